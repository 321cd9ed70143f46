// capture.cpp: a program run without a shell, its standard output read into memory (RunProgram).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <new>
#include <string_view>
#include <system_error>

#include "platform/capture.h"
#include "platform/children.h"
#include "platform/dos.h"
#include "platform/spawn.h"

namespace {
std::string systemWords(int err) { return std::error_code(err, std::generic_category()).message(); }

// A pipe whose ends close with it. Both ends are closed in every program started (by this
// thread or another), so the read end sees the end of the stream when this program's ends;
// neither is one of the standard streams, which a program started without them would get.
struct Pipe {
    int end[2] = {-1, -1};
    bool open() {
        if (pipe2(end, O_CLOEXEC) != 0) return false;
        for (int &fd : end) {
            if (fd > STDERR_FILENO) continue;
            int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            close(fd);
            fd = moved;
        }
        return end[0] >= 0 && end[1] >= 0;
    }
    void close(int &fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~Pipe() {
        close(end[0]);
        close(end[1]);
    }
};

// The two streams read until both end: the output up to limit (past it, or with no memory
// for it, the program is killed), the start of the errors (the rest read and dropped).
class Collector {
public:
    Collector(pid_t pid, Pipe &out, Pipe &err, size_t limit, int stopFd, CapturedRun &run)
        : pid_(pid), out_(out), err_(err), limit_(limit), stopFd_(stopFd), run_(run) {}

    // A byte on the stop stream (RunProgramWithStop) kills the program; its streams are read
    // to their end as they close.
    void run() {
        pollfd fds[3] = {{out_.end[0], POLLIN, 0}, {err_.end[0], POLLIN, 0}, {stopFd_, POLLIN, 0}};
        while (fds[0].fd >= 0 || fds[1].fd >= 0) {
            if (poll(fds, 3, -1) < 0) {
                if (errno == EINTR) continue;
                return stop(systemWords(errno));
            }
            if (fds[2].fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
                run_.stopped = true;
                stop("stopped");
                fds[2].fd = -1;  // asked once is enough
            }
            for (int s = 0; s < 2; ++s) {
                if (fds[s].fd < 0 || !(fds[s].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t got = read(fds[s].fd, buffer_, sizeof buffer_);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0 || !take(s, static_cast<size_t>(got))) {
                    Pipe &ended = s == 0 ? out_ : err_;
                    ended.close(ended.end[0]);
                    fds[s].fd = -1;
                }
            }
        }
    }

private:
    // False when the stream is read no further.
    bool take(int stream, size_t got) {
        try {
            if (stream == 1) {
                if (run_.errors.size() < RUN_ERROR_BYTES)
                    run_.errors.append(buffer_, std::min(got, RUN_ERROR_BYTES - run_.errors.size()));
                return true;
            }
            if (run_.output.size() + got > limit_) {
                run_.output.append(buffer_, limit_ - run_.output.size());
                run_.cut = true;
                stop("its output passed " + std::to_string(limit_) + " bytes");
                return false;
            }
            run_.output.append(buffer_, got);
            return true;
        } catch (const std::bad_alloc &) {
            run_.output.clear();
            run_.output.shrink_to_fit();
            run_.noMemory = true;
            stop("not enough memory for its output");
            return false;
        }
    }

    // Kills the program first: what is said of it may itself run out of memory.
    void stop(std::string_view why) {
        kill(-pid_, SIGKILL);
        try {
            if (run_.problem.empty()) run_.problem = why;
        } catch (const std::bad_alloc &) {}
    }

    pid_t pid_;
    Pipe &out_, &err_;
    size_t limit_;
    int stopFd_;  // -1: none
    CapturedRun &run_;
    char buffer_[64 * 1024];
};

// Why directory cannot be the program's working directory; empty when it can.
std::string directoryProblem(const std::string &directory) {
    if (directory.empty()) return {};
    struct stat st{};
    if (stat(directory.c_str(), &st) != 0) return "cannot enter " + directory + ": " + systemWords(errno);
    if (!S_ISDIR(st.st_mode)) return "cannot enter " + directory + ": " + systemWords(ENOTDIR);
    return {};
}

void runCaptured(const std::vector<std::string> &words, const std::string &directory, size_t limit, int stopFd,
                 CapturedRun &run) {
    if (words.empty()) return void(run.problem = "no program to run");
    if (!(run.problem = directoryProblem(directory)).empty()) return;
    std::vector<char *> argv;
    for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    Pipe out, err;
    if (!out.open() || !err.open()) return void(run.problem = "cannot start " + words[0] + ": " + systemWords(errno));
    SpawnPlan plan;
    plan.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    plan.Take(out.end[1], STDOUT_FILENO);
    plan.Take(err.end[1], STDERR_FILENO);
    if (!directory.empty()) plan.Enter(directory.c_str());
    plan.LookUpInPath();  // in the new process, after it has entered directory
    int spawnError = 0;
    pid_t pid = StartRecordedCommand(
        [&](pid_t *started) { return spawnError = SpawnCommand(argv[0], argv.data(), plan, started); });
    out.close(out.end[1]);
    err.close(err.end[1]);
    if (pid <= 0) {
        StayWhileProgramEnds();  // not started because the program is ending
        run.problem = "cannot start " + words[0] + ": " + systemWords(spawnError);
        return;
    }
    run.started = true;
    Collector(pid, out, err, limit, stopFd, run).run();
    run.status = WaitForCommand(pid);
    StayWhileProgramEnds();
}
}  // namespace

CapturedRun RunProgram(const std::vector<std::string> &words, const std::string &directory, size_t outputLimit) {
    return RunProgramWithStop(words, directory, outputLimit, -1);
}

CapturedRun RunProgramWithStop(const std::vector<std::string> &words, const std::string &directory,
                               size_t outputLimit, int stopFd) {
    CapturedRun run;
    try {
        runCaptured(words, directory, outputLimit, stopFd, run);
    } catch (const std::bad_alloc &) {
        run.noMemory = true;
        run.problem = "not enough memory to start it";
    }
    return run;
}
