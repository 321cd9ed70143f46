// process.cpp: starting the real programs in a test's directory and collecting their output.
#include "tests/support/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "tests/support/test_support.h"

namespace testsupport {

// Runs programs as child processes and collects their exit status and output. startProgram
// prepares the environment and argument arrays and spawns through spawnIn, finishProgram waits and
// then reads the output files, and runProgram does both in turn. StartedProgram carries the
// directory and options across, so both halves agree on where the output went. Runs in one
// directory share the same output file names, so finish one before starting the next if its text
// matters.
void installPrograms(const std::string &dir, const std::string &program, const std::string &scanner) {
    fs::create_directories(fs::path(dir) / "bin");
    // copy_file carries the permission bits over, so the copy stays executable, and throws if the
    // target exists, so a directory can be set up only once.
    fs::copy_file(program, fs::path(dir) / "bin" / "Ramulet");
    fs::copy_file(scanner, fs::path(dir) / "bin" / "RMDefScanner");
}

namespace {
std::vector<std::string> environment(const std::string &dir, const RunOptions &options) {
    std::string tmpdir = options.tmpdir.empty() ? dir : options.tmpdir;
    // This list replaces the test's own environment instead of adding to it.
    std::vector<std::string> env = {"TMPDIR=" + tmpdir, "LANGUAGE=en", "PATH=" + options.path, "HOME=" + dir,
                                    "XDG_CONFIG_HOME=" + dir + "/config"};
    if (options.display)
        if (const char *d = std::getenv("DISPLAY")) env.push_back(std::string("DISPLAY=") + d);
    return env;
}

// The result points into words, which must stay alive and unchanged while it is used; the closing
// null marks the end of the array for posix_spawn.
std::vector<char *> pointers(std::vector<std::string> &words) {
    std::vector<char *> p;
    for (auto &w : words) p.push_back(w.data());
    p.push_back(nullptr);
    return p;
}

std::string outName(const StartedProgram &s) { return s.options.keepOutput ? s.dir + "/stdout" : "/dev/null"; }

// Starts the program in dir (the current directory is the process's own, so it is changed
// around the spawn and restored).
int spawnIn(const std::string &dir, char *const argv[], char *const envp[], const std::string &out, int errFd,
            const std::string &err, const std::vector<int> &closed, pid_t *pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    else posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so the closes come last: errFd can be closed
    // once it is duplicated, and a 2 in the list closes the stream just set up.
    for (int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
    fs::path previous = fs::current_path();
    // A relative argv[0] is therefore looked up from dir; posix_spawn does no PATH search.
    fs::current_path(dir);
    int spawned = posix_spawn(pid, argv[0], &actions, nullptr, argv, envp);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}
}  // namespace

StartedProgram startProgram(std::vector<std::string> argv, const std::string &dir, RunOptions options) {
    StartedProgram started{-1, dir, options};
    std::vector<std::string> env = environment(dir, options);
    std::vector<char *> args = pointers(argv), envp = pointers(env);
    // After a failed spawn the pid is unspecified, so it is set to -1, which finishProgram tests
    // for.
    if (spawnIn(dir, args.data(), envp.data(), outName(started), options.errFd, dir + "/stderr", options.closed,
                &started.pid) != 0)
        started.pid = -1;
    return started;
}

ProgramRun finishProgram(const StartedProgram &started) {
    if (started.pid <= 0) return {-1, "", ""};
    int status = 0;
    for (int waited = 0;; ++waited) {
        // With a timeout this polls about every 10 ms; with 0 waitpid blocks until the child ends.
        if (waitpid(started.pid, &status, started.options.timeoutSeconds ? WNOHANG : 0) == started.pid) break;
        // A timeout of 2 sends the signal at round 200, once; the loop then goes on until the
        // child is reaped.
        if (waited == started.options.timeoutSeconds * 100) kill(started.pid, SIGKILL);
        usleep(10000);
    }
    std::string err = started.options.errFd >= 0 ? "" : readFile(started.dir + "/stderr");
    // A child ended by SIGKILL (9) reports 137.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            started.options.keepOutput ? readFile(outName(started)) : "", err};
}

ProgramRun runProgram(std::vector<std::string> argv, const std::string &dir, RunOptions options) {
    return finishProgram(startProgram(std::move(argv), dir, options));
}

bool processRunning(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself hold spaces or parentheses, so the last ')' is sought;
    // the state letter stands two places after it, as in "42 (a) b) S". A process that is gone
    // reads as empty text and gives false.
    size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

}  // namespace testsupport
