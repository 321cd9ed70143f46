// outcome.cpp: the files the last build skipped and those whose call scan was cut short.
#include "engine/scan/outcome.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/userio.h"

namespace {
std::mutex outcomeLock;  // several builds may run at once
// Each list is touched only with outcomeLock held. Entries keep the order they were noted in, and
// a path noted twice stands twice.
std::vector<std::string> cut, skipped, unmatched, unpreprocessed, unbuilt;
// Atomic because SkipUnfinishedFiles and SkippingUnfinished use it without taking outcomeLock.
std::atomic<bool> skipping{false};

// Both callers hold outcomeLock, so their messages cannot mix in ErrMsg between composing and
// showing. The lock is not recursive: show must not call back into a function here that takes it.
void tell(LONG message, LONG title, CONST_STRPTR path, void (*show)(CONST_STRPTR, CONST_STRPTR)) {
    ComposeMessage(message, path ? path : "");
    show(ErrMsg, Msg(title));
}
}  // namespace

// Empties all five lists but leaves the skipping setting as it was.
void ClearOutcome() {
    std::lock_guard<std::mutex> hold(outcomeLock);
    cut.clear();
    skipped.clear();
    unpreprocessed.clear();
    unbuilt.clear();
    // Swapping with a temporary also gives up the list's storage, which clear() would keep.
    std::vector<std::string>().swap(unmatched);
}

void NoteCutScan(CONST_STRPTR path) {
    std::lock_guard<std::mutex> hold(outcomeLock);
    cut.emplace_back(path ? path : "");
    tell(msg::ScanCutShort, msg::InputError, path, DisplayAarrgghh);
}

std::vector<std::string> CutScans() {
    std::lock_guard<std::mutex> hold(outcomeLock);
    // The copy is made before hold is released, so the caller can read it while other builds add
    // entries.
    return cut;
}

void SkipUnfinishedFiles(bool skip) { skipping = skip; }

bool SkipUnfinished(CONST_STRPTR path) {
    std::lock_guard<std::mutex> hold(outcomeLock);
    // With skipping off, nothing is recorded or told.
    if (!skipping) return false;
    skipped.emplace_back(path ? path : "");
    tell(msg::ScanSkipped, msg::UserAdvisement, path, DisplayAdvice);
    return true;
}

std::vector<std::string> SkippedFiles() {
    std::lock_guard<std::mutex> hold(outcomeLock);
    return skipped;
}

bool SkippingUnfinished() { return skipping; }

void NoteReadWithoutPreprocessor(CONST_STRPTR path) {
    std::lock_guard<std::mutex> hold(outcomeLock);
    unpreprocessed.emplace_back(path ? path : "");
}

std::vector<std::string> ReadWithoutPreprocessor() {
    std::lock_guard<std::mutex> hold(outcomeLock);
    return unpreprocessed;
}

void NotePreprocessFailure(CONST_STRPTR path) {
    std::lock_guard<std::mutex> hold(outcomeLock);
    unbuilt.emplace_back(path ? path : "");
}

std::vector<std::string> PreprocessFailures() {
    std::lock_guard<std::mutex> hold(outcomeLock);
    return unbuilt;
}

void NoteUnmatchedName(CONST_STRPTR name) {
    std::lock_guard<std::mutex> hold(outcomeLock);
    unmatched.emplace_back(name ? name : "");
}

// Drops this list alone, so the build's own records survive into a profile run.
void ClearUnmatchedNames() {
    std::lock_guard<std::mutex> hold(outcomeLock);
    std::vector<std::string>().swap(unmatched);
}

std::vector<std::string> UnmatchedNames() {
    std::lock_guard<std::mutex> hold(outcomeLock);
    return unmatched;
}
