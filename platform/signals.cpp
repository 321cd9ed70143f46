// signals.cpp: the program's end on SIGINT, SIGTERM and SIGHUP: its commands are ended and
// its scratch and half-written files removed before it dies of the signal.
#include <pthread.h>

#include <csignal>
#include <thread>

#include "platform/children.h"
#include "platform/dos.h"
#include "platform/wholedirs.h"

namespace {
sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    return set;
}

// The clean-up runs in a thread of its own that waits for the signals, which every other thread
// holds: so it may take locks and remove files, as no signal handler could.
[[noreturn]] void awaitEndingSignal(sigset_t set) {
    int sig = 0;
    while (sigwait(&set, &sig) != 0) {}
    StopRunningCommands();  // first, so that no thread goes on with a command's result
    RemovePendingTemps();
    RemovePendingDirectories();
    RemoveScratchDirectory();
    EndRunningCommands();
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);  // dies of it, as the caller expects
    std::_Exit(128 + sig);
}
}  // namespace

void InstallSignalCleanup() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::signal(SIGPIPE, SIG_IGN);  // a closed output is a failed write, told like any other
    std::signal(SIGXFSZ, SIG_IGN);  // so is a file grown to the user's limit: its temporary file is removed
    sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);  // inherited by every thread started later
    std::thread(awaitEndingSignal, set).detach();
}
