// scanruns.h: the list builder's scanner runs: one command run and its output file read, and
// the runs of a whole list side by side (BUILDJOBS), each file's outcome taken in list order.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "RMStructs.h"
#include "jobs.h"

struct TagItem;

// What one scanner run left: the result of System (-1 also for a refused command), then the
// names its output file holds or why that file did not open, and in a job what the scanner
// wrote to its error stream.
struct ScanOutcome {
    LONG rc = -1;
    bool opened = false;
    LONG openCode = 0;       // IoErr of the failed open
    std::string outputName;  // the output file's name as it was opened (trimmed)
    std::vector<std::string> names;
    std::string errors;
};

// Runs one scanner command and reads its output file into o. Safe in a job's thread: it shows
// nothing and touches only o.
void RunScanner(const std::string &command, CONST_STRPTR output, const TagItem *tags, ScanOutcome &o);

// The scanner runs of a whole list, side by side: each file's command names its own output
// file (and error file) in the scratch directory; the runs start in list order as jobs come
// free. Every file is waited for, in list order, with Wait, and let go with Done.
class ParallelScans {
public:
    struct File {
        std::string source, output, errorFile, line;
        bool fits = false;  // the command was composed; one that was not never runs here
        ScanOutcome outcome;
    };

    // The builder's composition of a file's command line: false when it is refused.
    using Compose = std::function<bool(CONST_STRPTR source, CONST_STRPTR output, std::string &line)>;

    ParallelScans(const std::vector<std::string> &sources, const Compose &compose, LONG jobs);
    // False when the scratch directory cannot hold the files' outputs.
    static bool Possible();
    // The file at index (list order) once its run has ended.
    const File &Wait(size_t index);
    // Its outcome is used: the memory of its names goes.
    void Done(size_t index);

private:
    static std::vector<File> prepare(const std::vector<std::string> &sources, const Compose &compose);
    void run(size_t index);

    std::vector<File> files_;
    JobRunner runner_;  // last: its threads end before the files go
};
