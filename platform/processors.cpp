// processors.cpp: how many processors this process may run on, and which process it is.
#include <sched.h>
#include <unistd.h>

#include <thread>

#include "platform/dos.h"

LONG ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    unsigned all = std::thread::hardware_concurrency();  // the machine's, when the set cannot be read
    return all > 0 ? static_cast<LONG>(all) : 1;
}

unsigned long ThisProcess() { return static_cast<unsigned long>(getpid()); }
