// spawn.h: starting one program without a shell, as System's commands start: the leader of a
// process group of its own, the signals the program holds for its clean-up back at their
// defaults, its error stream where asked, and bound to the thread that started it, so that it
// never outlives the program (not even a kill -9 of it).
#pragma once
#include <sys/types.h>

// Where the started program's error stream goes.
enum class ErrorStream {
    Inherited,  // the program's own
    Nowhere,    // /dev/null
    File,       // errorFile, created or emptied
};

// Starts program (a path) with argv (null-terminated) and the program's environment; 0 with
// *pid set once the program runs, else the errno of what failed (nothing runs then). Everything
// it needs is made before the new process exists: between fork and exec it allocates nothing.
int SpawnCommand(const char *program, char *const argv[], ErrorStream error, const char *errorFile, pid_t *pid);
