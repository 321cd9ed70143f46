// process.cpp: starting the real programs in a test's directory and collecting their output.
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "test_support.h"

namespace testsupport {

void installPrograms(const std::string &dir, const std::string &program, const std::string &scanner) {
    fs::create_directories(fs::path(dir) / "bin");
    fs::copy_file(program, fs::path(dir) / "bin" / "Ramulet");
    fs::copy_file(scanner, fs::path(dir) / "bin" / "RMDefScanner");
}

namespace {
std::vector<std::string> environment(const std::string &dir, bool display, const std::string &path) {
    std::vector<std::string> env = {"TMPDIR=" + dir, "LANGUAGE=en", "PATH=" + path};
    if (display)
        if (const char *d = std::getenv("DISPLAY")) env.push_back(std::string("DISPLAY=") + d);
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &words) {
    std::vector<char *> p;
    for (auto &w : words) p.push_back(w.data());
    p.push_back(nullptr);
    return p;
}

// Starts the program in dir (the current directory is the process's own, so it is changed
// around the spawn and restored).
int spawnIn(const std::string &dir, char *const argv[], char *const envp[], const std::string &out,
            const std::string &err, pid_t *pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    int spawned = posix_spawn(pid, argv[0], &actions, nullptr, argv, envp);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}
}  // namespace

ProgramRun runProgram(std::vector<std::string> argv, const std::string &dir, RunOptions options) {
    std::vector<std::string> env = environment(dir, options.display, options.path);
    std::vector<char *> args = pointers(argv), envp = pointers(env);
    std::string out = options.keepOutput ? dir + "/stdout" : "/dev/null", err = dir + "/stderr";
    pid_t pid = 0;
    if (spawnIn(dir, args.data(), envp.data(), out, err, &pid) != 0) return {-1, "", ""};
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            options.keepOutput ? readFile(out) : "", readFile(err)};
}

}  // namespace testsupport
