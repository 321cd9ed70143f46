// tasksignals.cpp: the task's signals: allocated bits, signals received from any thread, and
// the wake-up of a Wait for them.
#include "platform/tasksignals.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/exec.h"
#include "platform/intuition.h"

namespace {
constexpr ULONG RESERVED = 0x0000FFFFu;  // the system's bits: the ports' and those never allocated

std::mutex lock;
std::condition_variable arrived;
ULONG allocated = RESERVED;
ULONG received = 0;
std::atomic<ULONG> waitedFor{0};

ULONG bit(BYTE number) { return number >= 0 && number < 32 ? 1u << number : 0; }
}  // namespace

BYTE AllocSignal(BYTE number) {
    std::lock_guard<std::mutex> hold(lock);
    if (number >= 0) {
        if (!bit(number) || (allocated & bit(number))) return -1;
        allocated |= bit(number);
        return number;
    }
    for (BYTE n = 31; n >= 16; --n)
        if (!(allocated & bit(n))) {
            allocated |= bit(n);
            received &= ~bit(n);
            return n;
        }
    return -1;
}

void FreeSignal(BYTE number) {
    if (!bit(number) || (RESERVED & bit(number))) return;
    std::lock_guard<std::mutex> hold(lock);
    allocated &= ~bit(number);
    received &= ~bit(number);
}

void Signal(ULONG signalSet) {
    {
        std::lock_guard<std::mutex> hold(lock);
        received |= signalSet & allocated & ~RESERVED;
    }
    arrived.notify_all();
    CurrentUIBackend().wake();  // a backend waiting for window messages looks again
}

ULONG SetSignal(ULONG newSignals, ULONG mask) {
    std::lock_guard<std::mutex> hold(lock);
    ULONG before = received;
    received = (received & ~mask) | (newSignals & mask & allocated & ~RESERVED);
    return before;
}

ULONG SignalsWaitedFor() { return waitedFor.load(); }
void WaitingForSignals(ULONG signalSet) { waitedFor.store(signalSet & ~RESERVED); }

void WaitForSignals(ULONG signalSet) {
    std::unique_lock<std::mutex> hold(lock);
    arrived.wait(hold, [&] { return (received & signalSet) != 0; });
}
