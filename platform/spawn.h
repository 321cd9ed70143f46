// spawn.h: starting one program without a shell, as every command of the program starts: the
// leader of a process group of its own, the signals the program holds for its clean-up back at
// their defaults, its streams and working directory as its plan says, and bound to the thread
// that started it, so that it never outlives the program (not even a kill -9 of it).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// What the new process does before the program runs, in the order given (as posix_spawn's
// file actions), and how the program is found. The texts it names must outlive the start.
class SpawnPlan {
public:
    void Open(int fd, const char *path, int flags, mode_t mode = 0);  // path opened as descriptor fd
    void Take(int from, int fd);                                      // descriptor from duplicated as fd
    void Enter(const char *directory);                                // the working directory
    // A program name without a slash is looked up in PATH (after Enter), as make looks it up;
    // without this (or with a slash) the name is the program's path.
    void LookUpInPath();

    struct Step {
        enum Kind { OpenFile, TakeDescriptor, EnterDirectory } kind;
        int fd, from, flags;
        mode_t mode;
        const char *path;
    };
    const std::vector<Step> &Steps() const { return steps_; }
    const char *SearchPath() const { return lookUp_ ? searchPath_.c_str() : nullptr; }

private:
    std::vector<Step> steps_;
    bool lookUp_ = false;
    std::string searchPath_;  // PATH when the plan was made
};

// Starts program with argv (null-terminated) and the program's environment; 0 with *pid set
// once the program runs, else the errno of what failed (nothing runs then). Everything the new
// process needs is made before it exists: between fork and exec nothing is allocated.
int SpawnCommand(const char *program, char *const argv[], const SpawnPlan &plan, pid_t *pid);
