// spawn.cpp: fork and exec of System's commands, with a parent-death signal set in between
// (which posix_spawn cannot set): a command is killed when the thread waiting for it ends,
// however the program ends.
#include "platform/spawn.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

extern char **environ;

namespace {
// Only calls that are safe between fork and exec in a program with threads.
[[noreturn]] void failChild(int report, int err) {
    while (write(report, &err, sizeof err) < 0 && errno == EINTR) {}
    _exit(127);
}

[[noreturn]] void runChild(int report, pid_t parent, const char *program, char *const argv[], ErrorStream error,
                           const char *errorFile) {
    if (setpgid(0, 0) != 0) failChild(report, errno);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) failChild(report, errno);
    if (getppid() != parent) _exit(127);  // the program ended before the signal was set: nobody waits for it
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) sigaction(sig, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (error != ErrorStream::Inherited) {
        int fd = error == ErrorStream::Nowhere ? open("/dev/null", O_WRONLY)
                                               : open(errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) failChild(report, errno);
        if (fd != STDERR_FILENO && (dup2(fd, STDERR_FILENO) < 0 || close(fd) != 0)) failChild(report, errno);
    }
    execve(program, argv, environ);
    failChild(report, errno);
}
}  // namespace

int SpawnCommand(const char *program, char *const argv[], ErrorStream error, const char *errorFile, pid_t *pid) {
    int report[2];  // the child's errno when it cannot run the program; closed by the exec
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        int err = errno;
        close(report[0]);
        close(report[1]);
        return err;
    }
    if (child == 0) runChild(report[1], parent, program, argv, error, errorFile);
    close(report[1]);
    int err = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {}
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof err)) {  // it never ran: reaped here, as posix_spawn would
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
        return err ? err : ENOEXEC;
    }
    *pid = child;
    return 0;
}
