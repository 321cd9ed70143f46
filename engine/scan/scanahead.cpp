// scanahead.cpp: the call scan's files read side by side on the job runner.
#include "engine/scan/scanahead.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <new>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/ownedfile.h"
#include "engine/scan/sourcetexts.h"
#include "platform/dos.h"

namespace {
// The name a listed path opens as (its blanks trimmed) in name.
CONST_STRPTR openedName(const std::string &path, char (&name)[NAME_BUFFER]) {
    StringNCopy(name, path.c_str(), NAME_BUFFER - 1);
    return TrimSpaces(name);
}
}  // namespace

std::unique_ptr<ScansAhead> ScansAhead::Start(const std::vector<std::string> &paths, LONG jobs) {
    std::vector<bool> regular(paths.size());
    long long bytes = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        char name[NAME_BUFFER] = {};
        FileFacts facts = ExamineFile(openedName(paths[i], name));
        regular[i] = facts.regular;
        bytes += facts.bytes;
    }
    jobs = static_cast<LONG>(std::min<long long>(jobs, bytes / SCAN_JOB_BYTES));
    if (jobs < 2) return nullptr;
    return std::make_unique<ScansAhead>(paths, std::move(regular), jobs);
}

ScansAhead::ScansAhead(const std::vector<std::string> &paths, std::vector<bool> regular, LONG jobs)
    : paths_(paths), regular_(std::move(regular)), logs_(paths.size()),
      runner_(paths.size(), jobs, [this](size_t i) { scan(i); }) {}

// One file, opened as its turn opens it. Only a regular file is read here: a FIFO or a device
// could wait for ever, and is left to its turn, as is anything that fails.
void ScansAhead::scan(size_t index) {
    if (!regular_[index]) return;
    try {
        char name[NAME_BUFFER] = {};
        openedName(paths_[index], name);  // name keeps leading blanks, as the turn's own copy does
        auto log = std::make_unique<CallScanLog>();
        FILE *in = OpenFile(name, "r");
        if (!in) return;
        if (CallScanLogged(in, name, *log)) logs_[index] = std::move(log);
        std::fclose(in);
    } catch (...) {}  // no memory: the file is scanned in its turn
}

CallScanLog *ScansAhead::Wait(size_t index) {
    if (!runner_.WaitFor(index)) return nullptr;
    return logs_[index].get();
}

void ScansAhead::Done(size_t index) { logs_[index].reset(); }

ModernScans::ModernScans(const std::vector<std::string> &paths, LONG jobs, const ModernScan &how)
    : paths_(paths), scan_(how), logs_(paths.size()), noMemory_(paths.size(), 0) {
    if (jobs > 1) runner_ = std::make_unique<JobRunner>(paths.size(), jobs, [this](size_t i) { scan(i); });
    else
        for (size_t i = 0; i < paths.size(); ++i) scan(i);
}

// One file, opened as its turn opens it, if it is a regular file: a FIFO or a device could
// wait for ever, and is left to its turn, as is anything that fails to open.
void ModernScans::scan(size_t index) {
    try {
        char name[NAME_BUFFER] = {};
        openedName(paths_[index], name);
        std::string path = TrimSpaces(std::string(name).data());  // as opening it trims it
        std::shared_ptr<const std::string> text;  // the build's, when it kept the file's (sourcetexts.h)
        OwnedFile in(OpenSourceText(path, text));
        if (!in && !ExamineFile(path.c_str()).regular) return;
        if (!in) in.reset(OpenFile(name, "r"));
        if (!in) return;
        auto log = std::make_unique<ModernScanLog>();
        ModernScanLogged(in.get(), scan_, *log);
        logs_[index] = std::move(log);
    } catch (const std::bad_alloc &) {
        noMemory_[index] = 1;
    }
}

ModernScanLog *ModernScans::Log(size_t index) {
    if (runner_ && !runner_->WaitFor(index)) return nullptr;
    if (noMemory_[index]) throw std::bad_alloc();
    return logs_[index].get();
}

void ModernScans::Done(size_t index) { logs_[index].reset(); }
