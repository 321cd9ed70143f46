// scanruns.h: the list builder's scanner runs: one command run and its output file read, and
// the runs of a whole list side by side (BUILDJOBS), each file's outcome taken in list order.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GlobalObjects/catalog.h"
#include "defscan/crules.h"
#include "engine/jobs.h"
#include "engine/model/RMStructs.h"

struct TagItem;

// The definition scanner shipped beside Ramulet: it scans several files in one run into one
// output (its --into form: each file's names, then the line SHARE_END), which the build side
// by side uses when SCANNERNAME starts it.
constexpr CONST_STRPTR SHIPPED_SCANNER = "RMDefScanner";
// The most files one run of the shipped scanner is given, and the bytes of source a share has
// at least (when the list has as much): scanning less takes less time than starting the
// process that scans it, so a small list goes to fewer processes than there are jobs.
constexpr size_t MAX_SHARE_FILES = 128;
constexpr long long MIN_SHARE_BYTES = 64 * 1024;
// The bytes of source an in-process scan's thread has at least: a smaller list is scanned by
// fewer threads, one that small by none (the builder's own thread scans each file in its turn),
// as starting a thread and handing it files costs more than scanning so little.
constexpr long long MIN_THREAD_BYTES = 64 * 1024;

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
//
// With a share command (the shipped scanner), neighbouring files go to one scanner run as a
// share of the list, about an equal part of its bytes for each job (MIN_SHARE_BYTES at least):
// starting a process costs more than scanning a small file. A share whose run fails or writes
// to its error stream is run again file by file, so that every file's outcome is that of its
// own run, as the build one file after the other has it.
class ParallelScans {
public:
    struct File {
        std::string source, output, errorFile, line;
        bool fits = false;    // the command was composed; one that was not never runs here
        long long bytes = 0;  // the source's size, for the shares
        ScanOutcome outcome;
    };

    // The builder's composition of a file's command line: false when it is refused.
    using Compose = std::function<bool(CONST_STRPTR source, CONST_STRPTR output, std::string &line, long long &bytes)>;
    // The command line of one scanner run over several files (their sources) into one output;
    // empty when none can say it.
    using ComposeShare = std::function<std::string(const std::vector<const File *> &files, const std::string &output)>;

    // Without composeShare every file has a run of its own.
    ParallelScans(const std::vector<std::string> &sources, const Compose &compose, LONG jobs,
                  const ComposeShare &composeShare = {});
    // The shipped scanner's runs done in this process (DefScanInProcess) under rules, each file a
    // job: no process is started but for a file whose run cannot vouch for the program's, which
    // runs as the command composed for it.
    ParallelScans(const std::vector<std::string> &sources, const Compose &compose, LONG jobs, crules::RuleSet rules);
    // False when the scratch directory cannot hold the files' outputs.
    static bool Possible();
    // The file at index (list order) once its run has ended.
    const File &Wait(size_t index);
    // Its outcome is used: the memory of its names goes.
    void Done(size_t index);

private:
    struct Share {
        size_t first = 0, count = 0;  // files [first, first + count)
        std::string line;             // the run of them all; empty: each file runs on its own
        std::string output, errorFile;
    };
    static std::vector<File> prepare(const std::vector<std::string> &sources, const Compose &compose);
    static std::vector<Share> plan(std::vector<File> &files, LONG jobs, const ComposeShare &composeShare);
    static std::vector<Share> cut(const std::vector<File> &files, LONG jobs, bool together);
    static std::vector<size_t> sharesOfFiles(const std::vector<Share> &shares, size_t files);
    static LONG threadsFor(const std::vector<File> &files, LONG jobs);
    void runFile(size_t index);
    bool runInProcess(File &f);
    void runShare(size_t index);
    bool runTogether(const Share &share);
    bool readShare(const Share &share);

    std::vector<File> files_;
    std::vector<Share> shares_;
    std::vector<size_t> shareOf_;  // each file's share
    bool inProcess_ = false;
    crules::RuleSet rules_ = crules::RuleSet::Classic;
    std::unique_ptr<ScannerCatalog> messages_;  // the in-process runs' texts
    JobRunner runner_;                          // last: its threads end before the files and texts go
};
