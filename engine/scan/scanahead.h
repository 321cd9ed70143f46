// scanahead.h: the call scan's files read side by side: each listed file is scanned on the job
// runner into a log of its own, away from the model, while the files before it are recorded;
// the call scan hands each log to the recording in the file's turn, in list order.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/jobs.h"
#include "engine/scan/callrules.h"
#include "engine/scan/modernscan.h"

// Bytes of source a job of the call scan has at least: reading less takes less time than
// starting the thread that reads it.
constexpr long long SCAN_JOB_BYTES = 256 * 1024;

class ScansAhead {
public:
    // The files of the list in order (as the list gives them, blanks and all), when worth
    // reading side by side: at least two jobs of SCAN_JOB_BYTES of regular files, and at most
    // jobs; otherwise null.
    static std::unique_ptr<ScansAhead> Start(const std::vector<std::string> &paths, LONG jobs);
    ScansAhead(const std::vector<std::string> &paths, std::vector<bool> regular, LONG jobs);
    // The log of the file at index once its scan has ended; null when it was not scanned ahead
    // (no regular file, not opened, no memory for the log): the call scan scans it in its turn.
    CallScanLog *Wait(size_t index);
    void Done(size_t index);  // its log let go

private:
    void scan(size_t index);

    std::vector<std::string> paths_;
    std::vector<bool> regular_;  // only a regular file is read here
    std::vector<std::unique_ptr<CallScanLog>> logs_;
    JobRunner runner_;  // last: its threads end before the logs go
};

// The modern scan's logs of every listed file, made before any is recorded (side by side on
// the job runner when more than one job may run): which definitions are static must be known
// before the first call is resolved.
class ModernScans {
public:
    // paths as the list gives them (blanks and all); scan: how each is scanned (it must outlive
    // the logs).
    ModernScans(const std::vector<std::string> &paths, LONG jobs, const ModernScan &scan);
    // The log of the file at index; null when it was not logged here (no regular file, not
    // opened): the call scan scans it in its turn. Throws std::bad_alloc when memory ran out
    // while it was logged.
    ModernScanLog *Log(size_t index);
    void Done(size_t index);  // its log let go

private:
    void scan(size_t index);

    std::vector<std::string> paths_;
    const ModernScan &scan_;
    std::vector<std::unique_ptr<ModernScanLog>> logs_;
    std::vector<char> noMemory_;  // per file: 1 when its log could not be kept
    std::unique_ptr<JobRunner> runner_;  // null: logged one after the other, here
};
