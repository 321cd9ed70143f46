// defscan_bench.cpp: timing helper of bench/defscan: RMDefScanner's scanner over many files.
// Modes: --scan (every file through the scanner in this process), --read (a plain read of every
// file), --spawn PROGRAM (one RMDefScanner process per file), --empty PROGRAM N (N processes on
// an empty file). Files come from the command line, or one a line from -l LISTFILE.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "defscan/DefScanner.h"

// Passed to posix_spawn so that each child gets this process's environment.
extern char **environ;

namespace {
using Clock = std::chrono::steady_clock;

// A file that cannot be opened counts only as failed. One that overflowed, or whose process
// failed, still counts in files and bytes.
struct Totals {
    long files = 0, bytes = 0, failed = 0, overflowed = 0;
};

// Leaves the file at its start, so a scan that follows sees it from the first byte.
long fileSize(FILE *f) {
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::rewind(f);
    return size;
}

// The names found go to /dev/null, so the time covers opening, sizing and scanning but no real
// output. An overflowed file adds its full size, however far the scan got.
Totals scanAll(const std::vector<std::string> &files) {
    Totals t;
    FILE *sink = std::fopen("/dev/null", "w");
    for (const std::string &name : files) {
        FILE *in = std::fopen(name.c_str(), "r");
        if (!in) {
            ++t.failed;
            continue;
        }
        t.bytes += fileSize(in);
        if (DefScanStream(in, sink, name.c_str()) == DEFSCAN_OVERFLOW) ++t.overflowed;
        std::fclose(in);
        ++t.files;
    }
    std::fclose(sink);
    return t;
}

// The baseline for the scanner's speed: the same opens, with the contents read in 64 KiB blocks
// and dropped. Bytes are counted as they are read, not taken from the file size.
Totals readAll(const std::vector<std::string> &files) {
    Totals t;
    std::vector<char> buffer(1 << 16);
    for (const std::string &name : files) {
        FILE *in = std::fopen(name.c_str(), "r");
        if (!in) {
            ++t.failed;
            continue;
        }
        for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) t.bytes += static_cast<long>(n);
        std::fclose(in);
        ++t.files;
    }
    return t;
}

// Runs one child to its end and gives its exit code, or -1 when it could not be started or was
// ended by a signal. PATH is not searched, so program must be a path.
int spawnWait(const char *program, const char *input, const char *output) {
    const char *argv[] = {program, input, output, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program, nullptr, nullptr, const_cast<char **>(argv), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Totals spawnAll(const char *program, const std::vector<std::string> &files) {
    Totals t;
    for (const std::string &name : files) {
        // Opened here only for the size and to sort out unreadable files; the child opens the file
        // again by name.
        FILE *in = std::fopen(name.c_str(), "r");
        if (!in) {
            ++t.failed;
            continue;
        }
        t.bytes += fileSize(in);
        std::fclose(in);
        int result = spawnWait(program, name.c_str(), "/dev/null");
        // Relies on the program exiting with the scanner's own overflow result; any other non-zero
        // code, -1 included, is a failure.
        if (result == DEFSCAN_OVERFLOW) ++t.overflowed;
        else if (result != 0) ++t.failed;
        ++t.files;
    }
    return t;
}

std::vector<std::string> fileArguments(int argc, char **argv, int first) {
    std::vector<std::string> files;
    for (int i = first; i < argc; ++i) {
        // May appear repeatedly and between plain names; the order is kept. A last -l with nothing
        // after it is taken as a file name.
        if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc) {
            std::ifstream list(argv[++i]);
            for (std::string line; std::getline(list, line);)
                if (!line.empty()) files.push_back(line);
        } else {
            files.push_back(argv[i]);
        }
    }
    return files;
}

void report(const char *what, const Totals &t, double seconds) {
    // Megabytes are decimal: 50,000,000 bytes in 0.5 s give 100.0 MB/s. A time of zero prints 0.0
    // instead of dividing.
    std::printf("%s: %ld files, %ld bytes, %.3f s, %.1f MB/s, %ld overflowed, %ld failed\n", what,
                t.files, t.bytes, seconds, seconds > 0 ? t.bytes / seconds / 1e6 : 0.0,
                t.overflowed, t.failed);
}
}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s --scan|--read FILES | --spawn PROGRAM FILES | --empty PROGRAM N\n"
                             "       FILES: names, or -l LISTFILE\n", argv[0]);
        return 10;
    }
    std::string mode = argv[1];
    auto start = Clock::now();
    // Holds start by reference, so setting start again in a mode below restarts the measurement.
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    if (mode == "--empty" && argc == 4) {
        const char *empty = "/tmp/defscan_bench_empty.c";
        // Opening for writing creates or empties the file, so the runs measure little beyond
        // starting and ending a process.
        std::fclose(std::fopen(empty, "w"));
        int n = std::atoi(argv[3]);
        start = Clock::now();
        for (int i = 0; i < n; ++i)
            if (spawnWait(argv[2], empty, "/dev/null") != 0) return 1;
        std::printf("empty file: %d processes, %.3f ms each\n", n, seconds() * 1000 / n);
        std::remove(empty);
        return 0;
    }
    if (mode == "--spawn" && argc >= 4) {
        std::vector<std::string> files = fileArguments(argc, argv, 3);
        // Restarted here to keep the reading of list files out of the time.
        start = Clock::now();
        Totals t = spawnAll(argv[2], files);
        report("one process per file", t, seconds());
        return 0;
    }
    std::vector<std::string> files = fileArguments(argc, argv, 2);
    start = Clock::now();
    // Also reached by --spawn or --empty with the wrong number of arguments.
    if (mode != "--scan" && mode != "--read") return 10;
    // Kept in a variable because the order in which arguments are evaluated is unspecified: inside
    // the report call, seconds() could run before the work.
    Totals t = mode == "--scan" ? scanAll(files) : readAll(files);  // timed before reporting
    report(mode == "--scan" ? "scanning only" : "plain read", t, seconds());
    return 0;
}
