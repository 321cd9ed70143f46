// children.cpp: the record of System's running child processes, for a signal handler.
#include "children.h"

#include <signal.h>

#include <array>
#include <atomic>

namespace {
// Slot values: 0 free, otherwise a running child's process id. Lock-free atomics, so that
// a handler interrupting a writer still reads whole values.
std::array<std::atomic<int>, RUNNING_COMMAND_SLOTS> running{};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

void RecordRunningCommand(int pid) {
    for (auto &slot : running) {
        int free = 0;
        if (slot.compare_exchange_strong(free, pid)) return;
    }
}

void ForgetRunningCommand(int pid) {
    for (auto &slot : running) {
        int mine = pid;
        if (slot.compare_exchange_strong(mine, 0)) return;
    }
}

void SignalRunningCommands(int signal) {
    for (auto &slot : running)
        if (int pid = slot.load(); pid > 0) kill(pid, signal);
}

int RunningCommands() {
    int n = 0;
    for (auto &slot : running)
        if (slot.load() > 0) ++n;
    return n;
}
