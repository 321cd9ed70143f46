// callscan.cpp: the call scanner: finds the function definitions of every listed source file
// and the calls made in their bodies, and hands them to the call recording.
#include "engine/scan/callrules.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/jobs.h"
#include "engine/model/locations.h"
#include "engine/ownedfile.h"
#include "engine/scan/callscan.h"
#include "engine/scan/headermodules.h"
#include "engine/scan/modernscan.h"
#include "engine/scan/outcome.h"
#include "engine/scan/preprocessing.h"
#include "engine/scan/recording.h"
#include "engine/scan/scanahead.h"
#include "engine/scan/unitscan.h"
#include "engine/userio.h"


namespace {
// Scans one open source file from its start, outside any function with depth 0, and its
// references to the defined functions (none without defined). A match attempt too long for the
// classic rules' look-ahead ends only this file: CALLSCAN_CUT (told by CallScanStream). The
// modern rules have no such limit: always 0.
int scanFile(FILE *in, const char *path, const DefinedNames *defined) {
    if (CRules == crules::RuleSet::Modern) {
        ModernScanFile(in, defined);
        return 0;
    }
    int result = CallScanStream(in, path);
    if (defined) ScanReferences(in, *defined);
    return result;
}

// Makes the module of path the one recorded into; a path without a module is scanned
// without recording. Gives the module's slot, 1000 when there is none.
LONG enterModule(CONST_STRPTR path) {
    LONG slot = FindCurrentModule(path);
    CurrentModule = slot < ModuleSlots() ? &Modules[slot] : nullptr;
    CurrentFuncDefn = CurrentModule ? CurrentModule->deffncs : nullptr;
    return slot;
}
}  // namespace

// The same first-match search of all slots as FindModule's.
LONG FindCurrentModule(CONST_STRPTR ModuleName) { return FindModule(ModuleName); }

namespace {
// The list's files as the scan reads them (511 characters at most a read), up to the first
// empty line, where the scan ends; none when memory runs out.
std::vector<std::string> listedFiles(STRPTR listFileName) {
    std::vector<std::string> files;
    FILE *list = OpenFile(listFileName, "r");
    if (!list) return files;
    try {
        char path[NAME_BUFFER] = {};
        while (FGetS(path, NAME_BUFFER, list) && path[0]) files.emplace_back(path);
    } catch (const std::bad_alloc &) {
        files.clear();
    }
    std::fclose(list);
    return files;
}

// The files are read side by side when the scan needs nothing but the recording (the classic
// rules, no references) and more than one job may run (BUILDJOBS). The scan itself reads the
// list as it goes, as ever: this is only a look ahead.
std::unique_ptr<ScansAhead> scansAhead(STRPTR listFileName, bool references) {
    if (references || CRules != crules::RuleSet::Classic || BuildJobCount(TTBuildJobs, MAX_MODULES) < 2) return nullptr;
    try {
        std::vector<std::string> files = listedFiles(listFileName);
        LONG jobs = BuildJobCount(TTBuildJobs, static_cast<LONG>(files.size()));
        return jobs < 2 ? nullptr : ScansAhead::Start(files, jobs);
    } catch (const std::bad_alloc &) {
        return nullptr;  // no memory to look ahead: the scan reads one file after the other
    }
}
}  // namespace

namespace {
// The first lines of the list, as every scan reads them: an error code (0: the first path is in
// path) told in the trace.
LONG openList(STRPTR listFileName, OwnedFile &list, char (&path)[NAME_BUFFER]) {
    list.reset(OpenFile(listFileName, "r"));
    if (!list) {
        LONG code = IoErr();
        Trace(Msg(msg::CouldNotOpenRead), listFileName ? listFileName : "");
        return code;
    }
    if (!FGetS(path, NAME_BUFFER, list.get())) {
        Trace(Msg(msg::FileIsEmpty), listFileName);
        return 10;
    }
    return 0;
}

// The file's turn in the scan: its module entered and its name shown; false when it cannot be
// opened (*result the code). The caller's slot is the file's module slot.
void enterTurn(STRPTR path, LONG *slot) {
    *slot = enterModule(path);
    Trace(Msg(msg::ProcessingFile), path);
    ComposeMessage(msg::ProcessingFile, path);
    ShowStatus(ErrMsg);
}

bool takeTurn(STRPTR path, OwnedFile &source, LONG *slot, LONG *result) {
    source.reset(OpenFile(path, "r"));
    if (!source) {
        *result = IoErr();
        Trace(Msg(msg::CouldNotOpenRead), path);
        return false;
    }
    enterTurn(path, slot);
    return true;
}

LONG classicScan(STRPTR ListFileName, const DefinedNames *defined) {
    OwnedFile list;  // closed however the scan ends (nomemory.h)
    char path[NAME_BUFFER] = {};
    if (LONG code = openList(ListFileName, list, path)) return code;
    std::unique_ptr<ScansAhead> ahead = scansAhead(ListFileName, defined != nullptr);
    LONG result = 0;
    LONG slot = 0;  // the module of the previous file; the list ends after one without
    bool more = true;
    for (size_t i = 0; more && path[0] && slot < ModuleSlots(); ++i) {
        OwnedFile source;
        if (!takeTurn(path, source, &slot, &result)) break;
        CallScanLog *log = ahead ? ahead->Wait(i) : nullptr;
        int scanned = log ? ReplayCallScan(*log) : scanFile(source.get(), path, defined);
        if (scanned != 0) NoteCutScan(path);  // the report lacks some of its calls
        if (log) ahead->Done(i);
        more = FGetS(path, NAME_BUFFER, list.get()) != nullptr;
    }
    return result;
}

ScanApart apart;  // ApartOfLastScan

constexpr size_t RELEASE_ASIDE_FILES = 1000;  // a scan of this many files frees its tables aside

std::vector<std::string> trimmed(const std::vector<std::string> &files) {
    std::vector<std::string> paths;
    for (const std::string &f : files) {
        char path[NAME_BUFFER] = {};
        StringNCopy(path, f.c_str(), NAME_BUFFER - 1);
        paths.emplace_back(TrimSpaces(path));
    }
    return paths;
}

// The modern scan: every file's log first, then the static definitions marked, then each log
// recorded in the file's turn, which shows and traces what the scan of one file after the other
// does.
LONG modernScan(STRPTR ListFileName, const DefinedNames *defined) {
    OwnedFile list;
    char path[NAME_BUFFER] = {};
    if (LONG code = openList(ListFileName, list, path)) return code;
    std::vector<std::string> files;
    do files.emplace_back(path);
    while (FGetS(path, NAME_BUFFER, list.get()) && path[0]);
    if (PreprocessingOn()) return UnitCallScan(trimmed(files), defined, &apart);
    // Without a preprocessor the macros that the listed files and their headers define tell a
    // macro's use from a call; a name the listed files define as a function stays a call.
    MacroTable macros = KeptOrReadMacros(trimmed(files), MacroSearch{.includeDirs = IncludeDirectories(), .headersBySource = true});
    MarkHeaderModules();
    DefinedNames functions = DefinedNames::ReadListed();
    ModernScan how{.defined = defined, .macros = &macros, .functions = &functions, .apart = &apart};
    ModernScans logs(files, BuildJobCount(TTBuildJobs, static_cast<LONG>(files.size())), how);
    HeaderModules headers(macros, how);
    for (size_t i = 0; i < files.size(); ++i) {
        StringNCopy(path, files[i].c_str(), NAME_BUFFER - 1);
        LONG slot = enterModule(TrimSpaces(path));
        if (ModernScanLog *log = logs.Log(i)) MarkStaticDefinitions(*log);
        if (slot == ModuleSlots()) break;  // the scan ends after a file without a module
    }
    headers.MarkStatics();
    TellMultipleDefinitions();
    LONG result = 0;
    LONG slot = 0;
    for (size_t i = 0; i < files.size() && slot < ModuleSlots(); ++i) {
        StringNCopy(path, files[i].c_str(), NAME_BUFFER - 1);
        if (ModernScanLog *log = logs.Log(i)) {  // the file was opened and read for its log
            enterTurn(path, &slot);
            headers.Enter(slot, i);
            RecordModernScan(*log, how.apart);
        } else {
            OwnedFile source;
            if (!takeTurn(path, source, &slot, &result)) break;
            headers.Enter(slot, i);
            ModernScanFile(source.get(), how);
        }
        EndUnitModules();
        logs.Done(i);
    }
    headers.Record(how.apart);
    // The tables of a whole tree's headers are let go beside the steps that follow (those of a
    // smaller project here: they go in no time).
    if (files.size() >= RELEASE_ASIDE_FILES) {
        ReleaseAside(std::move(headers));
        ReleaseAside(std::move(macros));
    }
    return result;
}
}  // namespace

const ScanApart &ApartOfLastScan() { return apart; }

LONG CallScan(STRPTR ListFileName, bool keepLocations) {
    ClearLocations(keepLocations);
    ForgetUnitModules();
    apart = ScanApart{};
    // The references are for the views alone: read only when a view will read the graph.
    std::optional<DefinedNames> defined;
    if (LocationsKept()) defined = DefinedNames::Read();
    const DefinedNames *names = defined ? &*defined : nullptr;
    return ModernModel() ? modernScan(ListFileName, names) : classicScan(ListFileName, names);
}
