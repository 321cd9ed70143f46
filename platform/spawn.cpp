// spawn.cpp: fork and exec of the program's commands, with a parent-death signal set in between
// (which posix_spawn cannot set): a command is killed when the thread waiting for it ends,
// however the program ends.
#include "platform/spawn.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern char **environ;

namespace {
constexpr const char *DEFAULT_SEARCH_PATH = "/bin:/usr/bin";  // with no PATH, as the C library's

// From here on only calls that are safe between fork and exec in a program with threads.
[[noreturn]] void failChild(int report, int err) {
    while (write(report, &err, sizeof err) < 0 && errno == EINTR) {}
    _exit(127);
}

int takeSteps(const SpawnPlan &plan) {
    for (const SpawnPlan::Step &s : plan.Steps()) {
        switch (s.kind) {
        case SpawnPlan::Step::OpenFile: {
            int fd = open(s.path, s.flags, s.mode);
            if (fd < 0) return errno;
            if (fd != s.fd && (dup2(fd, s.fd) < 0 || close(fd) != 0)) return errno;
            break;
        }
        case SpawnPlan::Step::TakeDescriptor:
            if (dup2(s.from, s.fd) < 0) return errno;
            break;
        case SpawnPlan::Step::EnterDirectory:
            if (chdir(s.path) != 0) return errno;
            break;
        }
    }
    return 0;
}

// Runs program from each directory of the search path in turn, as posix_spawnp does: a file
// that cannot be executed as it is (no #! line) is never handed to a shell. Gives the errno.
int execSearched(const char *program, char *const argv[], const char *search) {
    size_t length = std::strlen(program);
    if (length == 0) return ENOENT;
    bool denied = false;
    for (const char *dir = search;; ++dir) {
        const char *end = std::strchr(dir, ':');
        size_t dirLength = end ? static_cast<size_t>(end - dir) : std::strlen(dir);
        char candidate[PATH_MAX];
        if (dirLength + 1 + length < sizeof candidate) {
            std::memcpy(candidate, dir, dirLength);
            size_t at = dirLength;
            if (at > 0) candidate[at++] = '/';  // an empty entry is the current directory
            std::memcpy(candidate + at, program, length + 1);
            execve(candidate, argv, environ);
            if (errno == EACCES) denied = true;
            else if (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG && errno != ELOOP) return errno;
        }
        if (!end) return denied ? EACCES : ENOENT;
        dir = end;
    }
}

[[noreturn]] void runChild(int report, pid_t parent, const char *program, char *const argv[], const SpawnPlan &plan) {
    if (setpgid(0, 0) != 0) failChild(report, errno);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) failChild(report, errno);
    if (getppid() != parent) _exit(127);  // the program ended before the signal was set: nobody waits for it
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) sigaction(sig, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (int err = takeSteps(plan)) failChild(report, err);
    if (plan.SearchPath() && !std::strchr(program, '/')) failChild(report, execSearched(program, argv, plan.SearchPath()));
    execve(program, argv, environ);
    failChild(report, errno);
}
}  // namespace

void SpawnPlan::Open(int fd, const char *path, int flags, mode_t mode) {
    steps_.push_back({Step::OpenFile, fd, -1, flags, mode, path});
}

void SpawnPlan::Take(int from, int fd) { steps_.push_back({Step::TakeDescriptor, fd, from, 0, 0, nullptr}); }

void SpawnPlan::Enter(const char *directory) { steps_.push_back({Step::EnterDirectory, -1, -1, 0, 0, directory}); }

void SpawnPlan::LookUpInPath() {
    lookUp_ = true;
    const char *path = std::getenv("PATH");
    searchPath_ = path ? path : DEFAULT_SEARCH_PATH;
}

namespace {
// A pipe whose ends are above the standard streams (which the plan may give the program: a
// program started without them would get them), closed by any exec.
bool reportPipe(int report[2]) {
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        if (report[i] > STDERR_FILENO) continue;
        int moved = fcntl(report[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close(report[i]);
        report[i] = moved;
    }
    if (report[0] >= 0 && report[1] >= 0) return true;
    int err = errno;
    for (int i = 0; i < 2; ++i)
        if (report[i] >= 0) close(report[i]);
    errno = err;
    return false;
}
}  // namespace

int SpawnCommand(const char *program, char *const argv[], const SpawnPlan &plan, pid_t *pid) {
    int report[2];  // the child's errno when it cannot run the program; closed by the exec
    if (!reportPipe(report)) return errno;
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        int err = errno;
        close(report[0]);
        close(report[1]);
        return err;
    }
    if (child == 0) runChild(report[1], parent, program, argv, plan);
    close(report[1]);
    int err = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {}
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof err)) {  // it never ran: reaped here, as posix_spawn does
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
        return err ? err : ENOEXEC;
    }
    *pid = child;
    return 0;
}
