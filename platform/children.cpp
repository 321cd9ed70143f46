// children.cpp: the record of System's running child processes, for the signal clean-up.
#include "platform/children.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
std::mutex recordLock;
std::set<pid_t> running;
bool stopped = false;  // the program is ending: no command starts any more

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
    }
    pid_t pid = 0;
    bool started = spawn(&pid) == 0 && pid > 0;  // unlocked: commands start side by side
    if (!started) return 0;
    std::lock_guard<std::mutex> hold(recordLock);
    // The end came while it started: the clean-up could not see it, so it ends here, at once.
    if (stopped) kill(-pid, SIGKILL);
    running.insert(pid);
    return pid;
}

CommandSpawn::CommandSpawn() {
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    posix_spawn_file_actions_init(&actions);
}

CommandSpawn::~CommandSpawn() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
}

int WaitForCommand(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
    ForgetRunningCommand(pid);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // posix_spawn itself reports a program that cannot be executed, so every exit code,
    // 127 included, is the command's own.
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
    std::set<pid_t> ending = signalRecorded(SIGTERM, true);
    for (int i = 0; i < 100 && !allEnded(ending); ++i) usleep(10000);  // a second to end on their own
    signalRecorded(SIGKILL, true);
}

bool RunningCommandsStopped() {
    std::lock_guard<std::mutex> hold(recordLock);
    return stopped;
}
