// children.cpp: the record of System's running child processes, for the signal clean-up.
#include "platform/children.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
std::mutex recordLock;
std::set<pid_t> running;
bool stopped = false;  // the program is ending: no command starts any more
int starting = 0;      // commands between their start and their record
std::condition_variable startsRecorded;
// A start returns once its program runs or has failed, so it is waited for; the bound is
// only against a start that cannot finish (an error-stream file that blocks its open).
constexpr auto START_WAIT = std::chrono::seconds(2);

std::set<pid_t> signalRecorded(int signal, bool stopping) {
    std::lock_guard<std::mutex> hold(recordLock);
    if (stopping) stopped = true;
    for (pid_t pid : running) kill(-pid, signal);
    return running;
}

// True when every process of the set has ended (a zombie not yet reaped counts as ended).
bool allEnded(const std::set<pid_t> &pids) {
    for (pid_t pid : pids) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0)
            return false;
    }
    return true;
}
}  // namespace

pid_t StartRecordedCommand(const std::function<int(pid_t *)> &spawn) {
    {
        std::lock_guard<std::mutex> hold(recordLock);
        if (stopped) return 0;
        ++starting;
    }
    pid_t pid = 0;
    bool started = spawn(&pid) == 0 && pid > 0;  // unlocked: commands start side by side
    std::lock_guard<std::mutex> hold(recordLock);
    --starting;
    if (started) {
        // The end came while it started: the clean-up could not see it, so it ends here, at once.
        if (stopped) kill(-pid, SIGKILL);
        running.insert(pid);
    }
    startsRecorded.notify_all();
    return started ? pid : 0;
}

int WaitForCommand(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
    ForgetRunningCommand(pid);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A program that cannot be executed is reported by its start (SpawnCommand), so every exit
    // code, 127 included, is the command's own.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void StayWhileProgramEnds() {
    while (RunningCommandsStopped()) std::this_thread::sleep_for(std::chrono::hours(1));
}

void ForgetRunningCommand(pid_t pid) {
    std::lock_guard<std::mutex> hold(recordLock);
    running.erase(pid);
}

std::set<pid_t> SignalRunningCommands(int signal) { return signalRecorded(signal, false); }

int RunningCommands() {
    std::lock_guard<std::mutex> hold(recordLock);
    return static_cast<int>(running.size());
}

void StopRunningCommands() { signalRecorded(SIGTERM, true); }

void EndRunningCommands() {
    {
        // A command whose start is under way is not in the record yet: without this wait the
        // program could die before the starting thread records (and kills) it, and the command
        // would outlive the program.
        std::unique_lock<std::mutex> hold(recordLock);
        stopped = true;
        startsRecorded.wait_for(hold, START_WAIT, [] { return starting == 0; });
    }
    std::set<pid_t> ending = signalRecorded(SIGTERM, true);
    for (int i = 0; i < 100 && !allEnded(ending); ++i) usleep(10000);  // a second to end on their own
    signalRecorded(SIGKILL, true);
}

bool RunningCommandsStopped() {
    std::lock_guard<std::mutex> hold(recordLock);
    return stopped;
}
