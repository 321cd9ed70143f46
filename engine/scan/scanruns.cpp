// scanruns.cpp: the list builder's scanner runs: one command and its output file, and the
// runs of a whole list side by side on the job runner.
#include "engine/scan/scanruns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "GlobalObjects/CommonFuncs.h"
#include "defscan/DefScanner.h"
#include "engine/scan/sourcetexts.h"
#include "engine/streams.h"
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
    try {
        AppendStream(in, errors);
    } catch (...) {}
    std::fclose(in);
}

// The names of one source's part of a share's output, up to the line that ends it, as
// readNames reads them from a file of their own: false when the output ends first.
bool readPart(FILE *in, std::vector<std::string> &names) {
    char name[NAME_BUFFER];
    for (;;) {
        std::fill(std::begin(name), std::end(name), '\0');
        if (!FGetS(name, NAME_BUFFER, in)) return false;
        if (std::strcmp(name, SHARE_END) == 0) return true;
        names.emplace_back(name);
    }
}

// A job's files are the run's scratch files "scan-POSITION.out" (and ".err"), and a share's
// "scan-share-POSITION.out" and ".err" for its first file: names that differ only in their
// ends, so the scratch directory is looked up once for a whole list.
std::string jobStem() { return RunScratchName("scan-"); }
std::string jobOutput(const std::string &stem, size_t position) { return stem + std::to_string(position) + ".out"; }

// Reads the output file of a run that gave 0 into o.
void readOutput(CONST_STRPTR output, ScanOutcome &o) {
    char name[NAME_BUFFER];
    StringNCopy(name, output, NAME_BUFFER - 1);  // opening a file trims its name in place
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
}
}  // namespace

std::string ScannerJobOutput(LONG position) {
    std::string stem = jobStem();
    return stem.empty() ? stem : jobOutput(stem, static_cast<size_t>(position));
}

void RunScanner(const std::string &command, CONST_STRPTR output, const TagItem *tags, ScanOutcome &o) {
    try {
        o.rc = System(command.c_str(), tags);
        if (o.rc == 0) readOutput(output, o);
    } catch (...) {  // no memory to start the command
        o.rc = -1;
    }
}

ParallelScans::ParallelScans(const std::vector<std::string> &sources, const Compose &compose, LONG jobs,
                             const ComposeShare &composeShare)
    : files_(prepare(sources, compose)),
      shares_(plan(files_, jobs, composeShare)),
      shareOf_(sharesOfFiles(shares_, files_.size())),
      runner_(shares_.size(), jobs, [this](size_t i) { runShare(i); }) {}

ParallelScans::ParallelScans(const std::vector<std::string> &sources, const Compose &compose, LONG jobs,
                             crules::RuleSet rules)
    : files_(prepare(sources, compose)),
      shares_(plan(files_, jobs, {})),
      shareOf_(sharesOfFiles(shares_, files_.size())),
      inProcess_(true),
      rules_(rules),
      messages_(std::make_unique<ScannerCatalog>()),
      runner_(shares_.size(), threadsFor(files_, jobs), [this](size_t i) { runShare(i); }) {}

// The threads of in-process scans: one for every MIN_THREAD_BYTES of the files that run, jobs at
// most; none (the waiting thread scans) where one would do.
LONG ParallelScans::threadsFor(const std::vector<File> &files, LONG jobs) {
    long long bytes = 0;
    for (const File &f : files) bytes += f.fits ? f.bytes : 0;
    long long threads = std::min<long long>(jobs, (bytes + MIN_THREAD_BYTES - 1) / MIN_THREAD_BYTES);
    return threads > 1 ? static_cast<LONG>(threads) : 0;
}

// Every file's output names and command, composed before any job starts.
std::vector<ParallelScans::File> ParallelScans::prepare(const std::vector<std::string> &sources, const Compose &compose) {
    std::vector<File> files(sources.size());
    std::string stem = jobStem();
    for (size_t i = 0; i < files.size(); ++i) {
        File &f = files[i];
        f.source = sources[i];
        f.output = stem.empty() ? stem : jobOutput(stem, i + 1);
        f.errorFile = f.output + ".err";
        f.fits = compose(f.source.c_str(), f.output.c_str(), f.line, f.bytes);
    }
    return files;
}

// The shares of the list: runs of neighbouring files whose commands fit, closed when they hold
// a job's part of the bytes (MIN_SHARE_BYTES at least), so that there are never more shares
// of several files than jobs; a file whose command does not fit is a share of its own (its
// turn takes it), and without composeShare so is every file.
std::vector<ParallelScans::Share> ParallelScans::plan(std::vector<File> &files, LONG jobs,
                                                      const ComposeShare &composeShare) {
    std::vector<Share> shares = cut(files, jobs, static_cast<bool>(composeShare));
    std::string stem = jobStem();
    for (Share &share : shares) {
        if (share.count < 2) continue;  // one file runs as the one-at-a-time build runs it
        std::vector<const File *> members;
        for (size_t i = share.first; i < share.first + share.count; ++i) members.push_back(&files[i]);
        share.output = stem + "share-" + std::to_string(share.first + 1) + ".out";
        share.line = composeShare(members, share.output);
        share.errorFile = stem + "share-" + std::to_string(share.first + 1) + ".err";
    }
    return shares;
}

// Where the list is cut into shares (together: files may share a run at all).
std::vector<ParallelScans::Share> ParallelScans::cut(const std::vector<File> &files, LONG jobs, bool together) {
    long long total = 0;
    for (const File &f : files) total += f.fits ? f.bytes : 0;
    const long long ways = std::max<LONG>(jobs, 1);
    const long long part = std::max((total + ways - 1) / ways, MIN_SHARE_BYTES);
    std::vector<Share> shares;
    long long bytes = 0;  // in the last share
    bool open = false;    // the last share takes more files
    for (size_t i = 0; i < files.size(); ++i) {
        bool joins = together && files[i].fits;
        if (!joins || !open || bytes >= part || shares.back().count >= MAX_SHARE_FILES) {
            shares.push_back(Share{i, 0, {}, {}, {}});
            bytes = 0;
        }
        ++shares.back().count;
        bytes += files[i].bytes;
        open = joins;
    }
    return shares;
}

std::vector<size_t> ParallelScans::sharesOfFiles(const std::vector<Share> &shares, size_t files) {
    std::vector<size_t> of(files, 0);
    for (size_t s = 0; s < shares.size(); ++s)
        for (size_t i = shares[s].first; i < shares[s].first + shares[s].count; ++i) of[i] = s;
    return of;
}

bool ParallelScans::Possible() { return !ScannerJobOutput(1).empty(); }

const ParallelScans::File &ParallelScans::Wait(size_t index) {
    runner_.WaitFor(shareOf_[index]);
    return files_[index];
}

void ParallelScans::Done(size_t index) { files_[index].outcome = ScanOutcome{}; }

// One file's run: a fresh output file, the scanner run with its error stream kept aside, then
// both files read and removed.
void ParallelScans::runFile(size_t index) {
    File &f = files_[index];
    if (!f.fits) return;  // left to the builder in its turn
    if (inProcess_ && runInProcess(f)) return;
    try {
        f.outcome = ScanOutcome{};
        DeleteFile(f.output.c_str());  // a file left by an earlier run is never taken for this one
        TagItem tags[] = {{SYS_Error, reinterpret_cast<uintptr_t>(f.errorFile.c_str())}, {TAG_DONE, 0}};
        RunScanner(f.line, f.output.c_str(), tags, f.outcome);
        readErrors(f.errorFile, f.outcome.errors);
        DeleteFile(f.errorFile.c_str());
        DeleteFile(f.output.c_str());
    } catch (...) {}  // out of memory around the run: what it got so far is reported in its turn
}

// The shipped scanner's run of the file done here: the outcome its process would leave, its
// names read from the output as from the file it would write. False: the file runs as a command.
bool ParallelScans::runInProcess(File &f) {
    try {
        DefScanRun run;
        bool keep = rules_ == crules::RuleSet::Modern;  // its text is read whole, for the profile run to keep
        FileFacts before = keep ? ExamineFile(f.source.c_str()) : FileFacts{};
        if (!DefScanInProcess(f.source.c_str(), rules_, messages_->get(), run)) return false;
        if (keep && run.status == 0) KeepSourceText(f.source, std::move(run.text), before, ExamineFile(f.source.c_str()));
        ScanOutcome o;
        o.rc = run.status;
        if (o.rc == 0) {
            o.opened = true;
            o.outputName = f.output;
            std::unique_ptr<FILE, int (*)(FILE *)> names(OpenMemoryInput(run.output), &std::fclose);
            if (!run.output.empty() && !names) return false;
            if (names) readNames(names.get(), o.names);
        }
        if (CommandErrorsShown()) o.errors = std::move(run.errors);  // else the command's went nowhere
        f.outcome = std::move(o);
        return true;
    } catch (...) {
        return false;  // no memory: the command tells what it can
    }
}

// A share's job: its files in one run, or (a single file, a run that cannot be said, or one
// that failed or said something) each in a run of its own.
void ParallelScans::runShare(size_t index) {
    const Share &share = shares_[index];
    if (!share.line.empty() && runTogether(share)) return;
    for (size_t i = share.first; i < share.first + share.count; ++i) runFile(i);
}

// The share's files in one run: true when it gave 0, wrote nothing to its error stream and
// its output holds every file's part, each file's names then as its own run gives them.
bool ParallelScans::runTogether(const Share &share) {
    try {
        DeleteFile(share.output.c_str());  // a file left by an earlier run is never taken for this one
        TagItem tags[] = {{SYS_Error, reinterpret_cast<uintptr_t>(share.errorFile.c_str())}, {TAG_DONE, 0}};
        LONG rc = System(share.line.c_str(), tags);
        std::string errors;
        readErrors(share.errorFile, errors);
        DeleteFile(share.errorFile.c_str());
        bool whole = rc == 0 && errors.empty() && readShare(share);
        DeleteFile(share.output.c_str());
        return whole;
    } catch (...) {
        return false;  // out of memory: the files' own runs tell what they can
    }
}

// Every file's part of the share's output, as the outcome of a run of its own that gave 0.
bool ParallelScans::readShare(const Share &share) {
    FILE *in = Fopen(share.output.c_str(), "r");
    if (!in) return false;
    bool whole = true;
    for (size_t i = share.first; whole && i < share.first + share.count; ++i) {
        ScanOutcome &o = files_[i].outcome;
        o = ScanOutcome{};
        o.rc = 0;
        o.opened = true;
        o.outputName = files_[i].output;
        whole = readPart(in, o.names);
    }
    std::fclose(in);
    return whole;
}
