// agreement_defs.cpp: helper of bench/agreement: the definitions each rule set finds.
// agreement_defs classic|modern LISTFILE   prints "FILE<TAB>NAME" for every definition
// agreement_defs --speed LISTFILE          MB/s of a plain read and of both rule sets
// agreement_defs --scan classic|modern LISTFILE   the scan alone, names discarded (for timing
//                                          the whole process from outside)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "defscan/DefScanner.h"

namespace {
using Clock = std::chrono::steady_clock;

std::vector<std::string> readList(const char *name) {
    std::vector<std::string> files;
    std::ifstream in(name);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) files.push_back(line);
    return files;
}

// Scans every file with one rule set into out (null: discarded); the bytes read.
long scanAll(const std::vector<std::string> &files, bool modern, FILE *out, FILE *sink) {
    long bytes = 0;
    for (const std::string &name : files) {
        FILE *in = std::fopen(name.c_str(), "r");
        if (!in) continue;
        std::fseek(in, 0, SEEK_END);
        bytes += std::ftell(in);
        std::rewind(in);
        FILE *names = out ? std::tmpfile() : sink;
        if (modern) DefScanModernStream(in, names);
        else DefScanStream(in, names, name.c_str());
        std::fclose(in);
        if (!out) continue;
        std::rewind(names);
        char line[NAME_BUFFER + 2];
        while (std::fgets(line, sizeof line, names)) std::fprintf(out, "%s\t%s", name.c_str(), line);
        std::fclose(names);
    }
    return bytes;
}

long readAll(const std::vector<std::string> &files) {
    static char block[1 << 16];
    long bytes = 0;
    for (const std::string &name : files) {
        FILE *in = std::fopen(name.c_str(), "r");
        if (!in) continue;
        for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) bytes += static_cast<long>(n);
        std::fclose(in);
    }
    return bytes;
}

template <class Step> void timed(const char *what, Step step) {
    auto start = Clock::now();
    long bytes = step();
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-28s %10ld bytes %8.3f s %8.1f MB/s\n", what, bytes, s, bytes / s / 1e6);
}
}  // namespace

int main(int argc, char **argv) {
    bool scanOnly = argc == 4 && std::strcmp(argv[1], "--scan") == 0;
    if (argc != 3 && !scanOnly) {
        std::fprintf(stderr, "usage: agreement_defs classic|modern|--speed LISTFILE\n"
                             "       agreement_defs --scan classic|modern LISTFILE\n");
        return 2;
    }
    std::vector<std::string> files = readList(argv[argc - 1]);
    std::freopen("/dev/null", "w", stderr);  // the scanners' messages about the sources
    FILE *sink = std::fopen("/dev/null", "w");
    if (scanOnly) {
        scanAll(files, std::strcmp(argv[2], "modern") == 0, nullptr, sink);
        return 0;
    }
    if (std::strcmp(argv[1], "--speed") == 0) {
        readAll(files);  // the page cache
        timed("plain read", [&] { return readAll(files); });
        timed("definitions, classic", [&] { return scanAll(files, false, nullptr, sink); });
        timed("definitions, modern", [&] { return scanAll(files, true, nullptr, sink); });
        return 0;
    }
    scanAll(files, std::strcmp(argv[1], "modern") == 0, stdout, sink);
    return 0;
}
