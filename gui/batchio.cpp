// batchio.cpp: batch mode's problem lines, answers and progress line.
#include "gui/batchio.h"

#include <cstdio>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/userio.h"
#include "gui/programline.h"
#include "gui/questions.h"
#include "platform/dos.h"

namespace {
constexpr size_t TRACE_BUFFER = 1 << 16;  // the verbose trace is written in blocks this size
constexpr int PROGRESS_WIDTH = 70;        // the progress line stays within a narrow terminal

bool verboseRun = false, answerContinue = false;
LONG sources = 0;
bool problems = false;
bool onTerminal = false;
bool progressShown = false;  // a progress line stands on the terminal, not yet ended
LONG built = 0, scanned = 0;
bool scanning = false;

void eraseProgress() {
    if (!progressShown) return;
    std::fputs("\r\033[K", stderr);
    progressShown = false;
}

// "Ramulet: TEXT" on a line of its own, where the progress line stood.
void printLine(const std::string &text) {
    eraseProgress();
    SayProgramLine(text);
}

void showProblem(CONST_STRPTR msg, CONST_STRPTR title) {
    problems = true;
    printLine(std::string(title ? title : "") + " " + (msg ? msg : ""));
}

LONG ask(CONST_STRPTR msg, CONST_STRPTR title) {
    showProblem(msg, title);
    return answerContinue ? 1 : 0;
}

void advise(CONST_STRPTR msg, CONST_STRPTR title) {
    printLine(std::string(title ? title : "") + " " + (msg ? msg : ""));
}

// Where the run stands, from the status texts the engine shows on its way: the build shows
// each scanner command, the call scan starts with message 62 and shows each file, counting
// the modules (message 63) begins the writing of the report.
std::string progressOf(CONST_STRPTR status) {
    auto ofAll = [](LONG n) { return std::to_string(n) + " of " + std::to_string(sources); };
    if (status == gnCommand) return "build " + ofAll(++built);
    if (status == Msg(msg::ScanningCalls)) scanning = true;
    else if (scanning && status == ErrMsg) return "scan " + ofAll(++scanned);
    else if (status == Msg(msg::CountingModules)) {
        scanning = false;
        return "writing the report";
    }
    return {};
}

void status(CONST_STRPTR text) {
    if (!text || text == RMWdt) return;  // the window's own title says nothing
    if (verboseRun) {
        std::fprintf(stderr, "%.79s\n", text);
        std::fflush(stderr);
        return;
    }
    std::string progress = progressOf(text);
    if (!onTerminal || progress.empty()) return;
    std::fprintf(stderr, "\r\033[KRamulet: %.*s", PROGRESS_WIDTH, progress.c_str());
    std::fflush(stderr);
    progressShown = true;
}

void restoreTitle() {}

const UserIO batchIO = {ask, showProblem, advise, showProblem, status, restoreTitle};
}  // namespace

void InstallBatchUserIO(bool verbose, bool answer) {
    verboseRun = verbose;
    answerContinue = answer;
    problems = false;
    built = scanned = 0;
    onTerminal = IsInteractive(stderr);
    if (verbose) {
        std::setvbuf(stderr, nullptr, _IOFBF, TRACE_BUFFER);  // the trace is long: written in blocks
        SetTraceStream(stderr);
    } else {
        SetTraceStream(nullptr);
    }
    ShowCommandErrors(verbose);  // the scanner's own diagnostics are trace too
    SetUserIO(&batchIO);
}

void SetBatchSources(LONG count) { sources = count; }

bool BatchProblemShown() { return problems; }

void BatchProblem(const std::string &text) {
    problems = true;
    printLine(text);
}

void BatchWarning(const std::string &text) { printLine(text); }

void EndBatchProgress() { eraseProgress(); }
