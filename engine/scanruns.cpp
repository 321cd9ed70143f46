// scanruns.cpp: the list builder's scanner runs: one command and its output file, and the
// runs of a whole list side by side on the job runner.
#include "scanruns.h"

#include <algorithm>
#include <cstdio>

#include "CommonFuncs.h"
#include "platform/dos.h"
#include "platform/intuition.h"

namespace {
// The names of the scanner output, one a line of at most 511 bytes (a longer line gives
// several names, as 512-byte reads cut it).
void readNames(FILE *in, std::vector<std::string> &names) {
    char name[NAME_BUFFER];
    for (;;) {
        std::fill(std::begin(name), std::end(name), '\0');
        if (!FGetS(name, NAME_BUFFER, in)) break;
        names.emplace_back(name);
    }
}

// What a job's scanner wrote to its error stream, as far as memory holds it.
void readErrors(const std::string &file, std::string &errors) {
    FILE *in = Fopen(file.c_str(), "r");
    if (!in) return;
    char block[4096];
    try {
        for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) errors.append(block, n);
    } catch (...) {}
    std::fclose(in);
}
}  // namespace

std::string ScannerJobOutput(LONG position) { return RunScratchName("scan-" + std::to_string(position) + ".out"); }

void RunScanner(const std::string &command, CONST_STRPTR output, const TagItem *tags, ScanOutcome &o) {
    char name[NAME_BUFFER];
    StringNCopy(name, output, NAME_BUFFER - 1);  // opening a file trims its name in place
    try {
        o.rc = System(command.c_str(), tags);
        if (o.rc != 0) return;
        FILE *in = OpenFile(name, "r");
        o.outputName = name;
        if (!in) {
            o.openCode = IoErr();
            return;
        }
        o.opened = true;
        try {
            readNames(in, o.names);
        } catch (...) {
            o.opened = false;
            o.openCode = ERROR_NO_FREE_STORE;
            o.names.clear();
        }
        std::fclose(in);
    } catch (...) {  // no memory to start the command
        o.rc = -1;
    }
}

ParallelScans::ParallelScans(const std::vector<std::string> &sources, const Compose &compose, LONG jobs)
    : files_(prepare(sources, compose)), runner_(files_.size(), jobs, [this](size_t i) { run(i); }) {}

// Every file's output names and command, composed before any job starts.
std::vector<ParallelScans::File> ParallelScans::prepare(const std::vector<std::string> &sources, const Compose &compose) {
    std::vector<File> files(sources.size());
    for (size_t i = 0; i < files.size(); ++i) {
        File &f = files[i];
        f.source = sources[i];
        f.output = ScannerJobOutput(static_cast<LONG>(i + 1));
        f.errorFile = f.output + ".err";
        f.fits = compose(f.source.c_str(), f.output.c_str(), f.line);
    }
    return files;
}

bool ParallelScans::Possible() { return !ScannerJobOutput(1).empty(); }

const ParallelScans::File &ParallelScans::Wait(size_t index) {
    runner_.WaitFor(index);
    return files_[index];
}

void ParallelScans::Done(size_t index) { files_[index].outcome = ScanOutcome{}; }

// One file's job: a fresh output file, the scanner run with its error stream kept aside, then
// both files read and removed.
void ParallelScans::run(size_t index) {
    File &f = files_[index];
    if (!f.fits) return;  // left to the builder in its turn
    try {
        DeleteFile(f.output.c_str());  // a file left by an earlier run is never taken for this one
        TagItem tags[] = {{SYS_Error, reinterpret_cast<uintptr_t>(f.errorFile.c_str())}, {TAG_DONE, 0}};
        RunScanner(f.line, f.output.c_str(), tags, f.outcome);
        readErrors(f.errorFile, f.outcome.errors);
        DeleteFile(f.errorFile.c_str());
        DeleteFile(f.output.c_str());
    } catch (...) {}  // out of memory around the run: what it got so far is reported in its turn
}
