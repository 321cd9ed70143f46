// process.h: the real programs run as separate processes in a test's private directory
// (library ramulet_test_support).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Copies the program and the scanner into DIR/bin as Ramulet and RMDefScanner, so that the icon beside the program and
// the scanner it finds are the test's own.
void installPrograms(const std::string &dir, const std::string &program, const std::string &scanner);

struct ProgramRun {
    int status;       // the exit code; 128 + the signal when one ended it; -1 when it did not start
    std::string out;  // the standard output (kept only when asked for)
    std::string err;  // the standard error stream
};
struct RunOptions {
    bool display = false;     // pass DISPLAY on, so that a window could open
    bool keepOutput = false;  // keep the standard output (else it goes to /dev/null)
    std::string tmpdir;       // TMPDIR, when not the directory itself (runs sharing a scratch base)
    int errFd = -1;           // the standard error stream, when not DIR/stderr (a pipe, say)
    int timeoutSeconds = 0;   // ended with SIGKILL after this long (0: waited for however long)
    std::string path = "/usr/bin:/bin";  // the PATH it sees
    std::vector<int> closed;  // descriptors it starts without (2 for 2>&-), its streams' included
};
// Runs argv (the program first, by its path) with DIR as its current directory, in an
// environment of its own: TMPDIR=DIR, LANGUAGE=en, PATH (/usr/bin:/bin unless given), HOME=DIR
// and XDG_CONFIG_HOME=DIR/config (and DISPLAY when asked). Its streams go to DIR/stdout and
// DIR/stderr.
ProgramRun runProgram(std::vector<std::string> argv, const std::string &dir, RunOptions options = {});

// The same, started and waited for apart, so that a test can act while it runs.
struct StartedProgram {
    pid_t pid = -1;
    std::string dir;
    RunOptions options;
};
StartedProgram startProgram(std::vector<std::string> argv, const std::string &dir, RunOptions options = {});
ProgramRun finishProgram(const StartedProgram &started);
// True while the process exists and has not ended (an ended one nobody reaped yet is a zombie).
bool processRunning(pid_t pid);

}  // namespace testsupport
