// profile.cpp: the profile run: one call turns the list file, the program model and the page
// settings into the whole report file, with progress texts, pauses and questions.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/model/funcfile.h"
#include "engine/model/limits.h"
#include "engine/model/stats.h"
#include "engine/model/tables.h"
#include "engine/nomemory.h"
#include "engine/ownedfile.h"
#include "engine/report/diagram.h"
#include "engine/report/profile.h"
#include "engine/report/reports.h"
#include "engine/report/roots.h"
#include "engine/scan/callscan.h"
#include "engine/scan/modernscan.h"
#include "engine/scan/outcome.h"
#include "engine/scan/sourcetexts.h"
#include "engine/userio.h"
#include "engine/views/graphviews.h"
#include "platform/dos.h"

namespace {
constexpr ULONG PAUSE_TICKS = 50;  // one second, so that the progress texts can be read
constexpr LONG NARROWEST = 39;     // a usable width of this or less is refused


// The report file's name: OutputFile followed by OutputSuffix, in a 512-byte buffer. A name
// that does not fit is refused (false) rather than cut into the name of another file.
bool reportName(char (&name)[NAME_BUFFER], CONST_STRPTR file, CONST_STRPTR suffix) {
    if (StringLength(file) + StringLength(suffix) > NAME_BUFFER - 1) return false;
    StringCopy(name, file ? file : "");
    StringCopy(name + StringLength(name), suffix ? suffix : "");
    return true;
}

// The report is written to a temporary file beside it and takes its name only when the run
// has written it whole: a run that ends early or fails leaves the last good report as it was.
// A write or the close that failed is told at once: the user must not take a cut report for
// a whole one.
bool closeReport(CONST_STRPTR name) {
    bool ok = CommitTemp(outputFP) == 0;
    outputFP = nullptr;
    if (!ok) {
        ForgetCallGraph();  // the views show whole runs only
        ComposeMessage(msg::CouldNotOpenWrite, name);
        DisplayAarrgghh(ErrMsg, Msg(msg::SystemProblem));
    }
    return ok;
}

// A failed step: drop the report and the views' graph, and return the user's answer to the
// question in ErrMsg.
LONG failedStep(LONG title) {
    AbandonTemp(outputFP);
    outputFP = nullptr;
    ForgetCallGraph();
    return GetUserAnswer(ErrMsg, Msg(title));
}

// True when the report's name is that of a listed source file: the report never replaces one.
bool reportIsASource(CONST_STRPTR report, STRPTR listFile) {
    FileFacts old = ExamineFile(report);
    if (!old.exists) return false;  // no file yet: none of the sources
    OwnedFile list(OpenFile(listFile, "r"));
    if (!list) return false;  // the call scan tells it
    char path[NAME_BUFFER] = {};
    bool same = false;
    while (!same && FGetS(path, NAME_BUFFER, list.get())) {
        FileFacts source = ExamineFile(TrimSpaces(path));
        same = source.exists && source.device == old.device && source.inode == old.inode;
    }
    return same;
}
}  // namespace

void setupCatalog() {
    StringNCopy(lib, Msg(msg::LibraryColumn), sizeof lib - 1);
    StringNCopy(use, Msg(msg::UsedColumn), sizeof use - 1);
}

// Tells that a bare name several modules define stands for the first of them.
static void tellSeveral(const std::string &name, const NamedRecord &found) {
    if (found.others.empty() || !found.record) return;
    std::string modules = Modules[found.record->slot].name;
    for (const std::string &m : found.others) modules += ", " + m;
    ComposeMessage(msg::SeveralDefinitions, name.c_str(), modules.c_str(), Modules[found.record->slot].name);
    DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
}

// A further root or callers name that matches nothing: told, left out, and the run goes on.
static void tellUnmatched(const std::string &name) {
    ComposeMessage(msg::MatchesNothing, name.c_str());
    DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
    NoteUnmatchedName(name.c_str());
}

static void addTarget(std::vector<Function *> &targets, Function *record) {
    if (std::find(targets.begin(), targets.end(), record) == targets.end()) targets.push_back(record);
}

// The defined records of the report's roots: the target (which must be found), the further
// roots, or with allRoots every root of the graph; the roots recorded in the kept graph, and
// each callers name checked. 0, or the title of the question composed in ErrMsg. Statistics
// under the modern rules draw no diagram and need no target: a program without it is profiled.
static LONG findTargets(CONST_STRPTR target, BOOL statsOnly, std::vector<Function *> &targets) {
    const CallGraph &g = KeptCallGraph();
    if (Views.allRoots) {
        for (size_t root : AllRoots(g))
            if (Function *record = RecordOfGraphFunction(g, root)) addTarget(targets, record);
        if (targets.empty()) {
            StringNCopy(ErrMsg, Msg(msg::NoRoots), sizeof ErrMsg - 1);
            return msg::UserError;
        }
    } else {
        std::string name = target ? target : "";
        NamedRecord found = FindNamedRecord(name);
        if (!found.record && !(statsOnly && ModernModel())) {
            ComposeMessage(msg::FunctionNotFound, name.c_str());
            return msg::UserError;
        }
        if (found.record) {
            tellSeveral(name, found);
            addTarget(targets, found.record);
        }
        for (const std::string &more : Views.moreRoots) {  // a root named twice gets one diagram
            NamedRecord further = FindNamedRecord(more);
            if (!further.record) {
                tellUnmatched(more);
                continue;
            }
            tellSeveral(more, further);
            addTarget(targets, further.record);
        }
    }
    std::vector<size_t> roots;
    for (Function *record : targets)
        if (LONG f = GraphFunctionOf(g, record); f >= 0) roots.push_back(static_cast<size_t>(f));
    KeepRoots(roots);
    for (const std::string &callee : Views.callers) {
        std::vector<size_t> others;
        LONG f = FindNamedFunction(g, callee, &others);
        if (f < 0) tellUnmatched(callee);
        else if (!others.empty()) {
            NamedRecord named;
            named.record = RecordOfGraphFunction(g, static_cast<size_t>(f));
            for (size_t o : others) named.others.push_back(g.modules[g.functions[o].module].path);
            tellSeveral(callee, named);
        }
    }
    return 0;
}

// The call-tree diagram of every root, each on a new page (none with statsOnly), then the
// callers trees asked for.
static void printDiagrams(const std::vector<Function *> &targets, BOOL statsOnly) {
    ShowStatus(Msg(msg::StartingPrintout));
    if (statsOnly) ShowStatus(Msg(msg::StatsOnlyStatus));
    for (size_t i = 0; !statsOnly && i < targets.size(); ++i) {
        if (i > 0) StartReportSection();
        LONG depth = PrintFunctionCalls(0, targets[i]);
        if (depth != 0) {
            ComposeMessage(msg::DepthNotZero, static_cast<int>(depth));
            DisplayAarrgghh(ErrMsg, Msg(msg::ProgramErrorQuery));
        }
    }
    PrintCallersTrees();
}

namespace {
// The request's texts as the routines take them: writable copies.
struct RunNames {
    explicit RunNames(const ProfileRequest &r)
        : list(copy(r.listFile)), output(copy(r.output)), suffix(copy(r.suffix)), target(copy(r.target)) {}
    static std::vector<char> copy(const std::string &s) { return std::vector<char>(s.c_str(), s.c_str() + s.size() + 1); }
    std::vector<char> list, output, suffix, target;
};
}  // namespace

static LONG profileRun(const ProfileRequest &request) {
    RunNames names(request);
    STRPTR ListFileName = names.list.data(), OutputFile = names.output.data(), OutputSuffix = names.suffix.data(),
           TargetFName = names.target.data();
    LONG pagelength = request.pageLength, pagewidth = request.pageWidth, rightmargin = request.rightMargin,
         leftmargin = request.leftMargin;
    char name[NAME_BUFFER] = {};
    ForgetCallGraph();  // the views' graph is that of the last whole report: none until this one is
    ClearUnmatchedNames();
    setupCatalog();
    page = 1;
    _Page_Length = pagelength;
    _Left_Margin = leftmargin;
    bool fits = reportName(name, OutputFile, OutputSuffix);
    STRPTR report = TrimSpaces(name);  // as opening a file trims its name
    if (fits && reportIsASource(report, ListFileName)) {
        ComposeMessage(msg::ReportIsASource, report);
        return GetUserAnswer(ErrMsg, Msg(msg::UserError));
    }
    outputFP = fits ? FopenTemp(report, true) : nullptr;  // remade: see FopenTemp
    if (!outputFP) {
        if (fits)
            ComposeMessage(msg::NoOutputFile, name);
        else
            ComposeMessage(msg::NoOutputFile, (std::string(OutputFile ? OutputFile : "") +
                                                           (OutputSuffix ? OutputSuffix : "")).c_str());
        return GetUserAnswer(ErrMsg, Msg(msg::SystemProblem));
    }
    width = pagewidth - leftmargin - rightmargin;
    if (width <= NARROWEST) {
        ComposeMessage(msg::PageTooNarrow, static_cast<int>(width));
        return failedStep(msg::UserError);
    }
    ShowStatus(Msg(msg::ScanningCalls));
    if (CallScan(ListFileName, request.keepGraph) != 0) {
        ComposeMessage(msg::ScanProblem, ListFileName ? ListFileName : "");
        return failedStep(msg::SystemProblem);
    }
    ShowStatus(Msg(msg::CountingModules));
    CountModules(Modules);
    CountSFuncs();
    ComposeMessage(msg::SortingFunctions, static_cast<int>(fCount));
    ShowStatus(ErrMsg);
    SortFunctions(fCount);
    ShowStatus(Msg(msg::TaggingLibrary));
    TagLibraryFuncs();
    if (request.keepGraph) KeepCallGraph();  // the views' graph, before the printer changes the model
    Views.rules = crules::RuleSetName(CRules);  // the rules this scan read the sources by
    std::vector<Function *> targets;
    if (LONG title = findTargets(TargetFName, request.statsOnly, targets)) return failedStep(title);
    lineCnt = 0;
    printDiagrams(targets, request.statsOnly);
    Delay(PAUSE_TICKS);
    PrintStats(ModCnt);
    if (!ConsolidateFuncs(fCount)) {
        ComposeOutOfMemory();
        return failedStep(msg::SystemProblem);
    }
    ComposeMessage(msg::GeneratingIndex, static_cast<int>(fCount));
    ShowStatus(ErrMsg);
    PrintFuncIndex(fCount);
    Delay(PAUSE_TICKS);
    ShowStatus(Msg(msg::GeneratingUnused));
    PrintUnusedFuncs(fCount, TargetFName);
    PrintReferencedSection(fCount);
    PrintMacroSection();
    if (!closeReport(name)) return 0;  // told; the report is not whole
    RestoreTitle();
    return 0;
}

// The run as a whole: when memory runs out anywhere in it the report being written is dropped
// (the last good one stays), the views have no graph, and the user is asked as for any
// failed step.
template <typename Run> static LONG guardedRun(const Run &run) {
    return GuardMemory(run, [] {
        ComposeOutOfMemory();
        return failedStep(msg::SystemProblem);
    });
}

LONG Ramulet(STRPTR ListFileName, STRPTR OutputFile, STRPTR OutputSuffix, STRPTR TargetFName,
             LONG pagelength, LONG pagewidth, LONG rightmargin, LONG leftmargin, BOOL StatsFlag) {
    return guardedRun([&] {
        auto text = [](CONST_STRPTR s) { return std::string(s ? s : ""); };
        ProfileRequest request;
        request.listFile = text(ListFileName);
        request.output = text(OutputFile);
        request.suffix = text(OutputSuffix);
        request.target = text(TargetFName);
        request.pageLength = pagelength;
        request.pageWidth = pagewidth;
        request.rightMargin = rightmargin;
        request.leftMargin = leftmargin;
        request.statsOnly = StatsFlag;
        request.keepGraph = Views.keepGraph;
        return profileRun(request);
    });
}

ProfileOutcome RunProfile(const ProfileRequest &request) {
    ProfileOutcome outcome;
    ClearLimitReached();
    char name[NAME_BUFFER] = {};  // the routines take writable names; no allocation before the guard
    if (!request.functionFile.empty()) {
        ShowStatus(Msg(msg::SettingUpModules));
        StringNCopy(name, request.functionFile.c_str(), NAME_BUFFER - 1);
        ReadInDefinedFuncs(name);
        // A limit of the classic rules reached in the read (told there): the model lacks what the
        // file holds beyond it, and a report of it would only mislead.
        if (LimitReached()) {
            outcome.result = 1;
            return outcome;
        }
    }
    if (request.measure) {
        ShowStatus(Msg(msg::ComputingStats));
        StringNCopy(name, request.listFile.c_str(), NAME_BUFFER - 1);
        outcome.stats = ComputeStats(name);
        if (outcome.stats != 0 && GetUserAnswer(Msg(msg::InternalStatsError), Msg(msg::ProgramError)) == 0) {
            outcome.aborted = true;
            return outcome;
        }
    }
    if (!request.functionFile.empty() || request.measure) ShowStatus(Msg(msg::GeneratingOutput));
    outcome.result = guardedRun([&] { return profileRun(request); });
    ForgetSourceTexts();  // a later profile run reads the sources as they are then
    return outcome;
}
