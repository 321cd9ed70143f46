// headermodules.cpp: the header modules of a run without a preprocessor: the headers the macro
// table read scanned with the modern rules for the functions they define, in the build and in
// the call scan.
#include "engine/scan/headermodules.h"

#include <new>
#include <unordered_set>

#include "engine/jobs.h"
#include "engine/model/RMStructs.h"
#include "engine/nomemory.h"
#include "engine/ownedfile.h"
#include "engine/scan/preprocessing.h"
#include "engine/scan/recording.h"
#include "engine/scan/unitbuild.h"
#include "platform/dos.h"

namespace {
constexpr size_t NO_SOURCE = static_cast<size_t>(-1);

// What the modern rules find in a file read as it stands; empty when it does not open.
ModernScanLog logOf(const std::string &path, const ModernScan &how) {
    ModernScanLog log;
    OwnedFile in(Fopen(path.c_str(), "r"));
    if (in) ModernScanLogged(in.get(), how, log);
    return log;
}

// The logs of paths, side by side when there are several.
std::vector<ModernScanLog> logsOf(const std::vector<std::string> &paths, const ModernScan &how) {
    std::vector<ModernScanLog> logs(paths.size());
    // Each job writes only its own element of logs, sized beforehand, so the results stand in the
    // order of paths whatever order the jobs finish in.
    LONG jobs = BuildJobCount(TTBuildJobs, static_cast<LONG>(paths.size()));
    JobRunner runner(paths.size(), jobs > 1 ? jobs : 0, [&](size_t i) { logs[i] = logOf(paths[i], how); });
    // Every job is waited for before logs is returned: the jobs hold logs, paths and how by
    // reference.
    for (size_t i = 0; i < paths.size(); ++i) runner.WaitFor(i);
    return logs;
}

// Declared ahead because BuildHeaderModules, outside the unnamed namespace, calls it before its
// body comes.
void writeHeaderModules(const std::vector<std::string> &paths, FILE *out, MacroTable table);

// Read as the call scan reads it, which then takes it (KeepMacroTable).
MacroSearch headerSearch() { return MacroSearch{.includeDirs = IncludeDirectories(), .headersBySource = true}; }

// The files the table read that are no listed path.
std::vector<std::string> headersRead(const MacroTable &table, const std::vector<std::string> &paths) {
    // Comparing the spellings as they stand is enough: the reader enters a file once, and a listed
    // one under the spelling of its first place in the list, even when another source includes it.
    std::unordered_set<std::string> listed(paths.begin(), paths.end());
    std::vector<std::string> headers;
    for (const std::string &file : table.read)
        if (!listed.count(file)) headers.push_back(file);
    return headers;
}
}  // namespace

MacroTableAhead::MacroTableAhead(const std::vector<std::string> &paths) {
    try {
        // The lambda owns copies of paths and of the search, so the reading does not depend on the
        // caller's vector. headerSearch() runs here, on the calling thread, before the reading
        // starts.
        reading_ = std::async(std::launch::async, [paths, search = headerSearch()] { return ReadMacros(paths, search); });
    } catch (...) {  // no thread or no memory for it: Take reads the table
    }
}

MacroTableAhead::~MacroTableAhead() {
    if (reading_.valid()) reading_.wait();
}

MacroTable MacroTableAhead::Take(const std::vector<std::string> &paths) {
    // get() rethrows what the reading threw and leaves the future invalid, so the destructor has
    // nothing left to wait for. When the reading was started, the paths given here are not looked
    // at.
    return reading_.valid() ? reading_.get() : ReadMacros(paths, headerSearch());
}

LONG BuildHeaderModules(const std::vector<std::string> &paths, FILE *out, MacroTableAhead &table) {
    try {
        // The catch below covers the background reading too, since Take passes its std::bad_alloc
        // on.
        writeHeaderModules(paths, out, table.Take(paths));
    } catch (const std::bad_alloc &) {
        TellOutOfMemory();
        return ERROR_NO_FREE_STORE;
    }
    return 0;
}

namespace {
void writeHeaderModules(const std::vector<std::string> &paths, FILE *out, MacroTable table) {
    std::vector<std::string> headers = headersRead(table, paths);
    std::vector<ModernScanLog> logs = logsOf(headers, ModernScan{});
    std::vector<std::string> modules;
    for (size_t h = 0; h < headers.size(); ++h) {
        std::vector<std::string> names;
        // has drops repeats while names keeps the order of first definition: f, g, f (f defined in
        // two #if branches, say) gives f, g.
        std::unordered_set<std::string> has;
        for (const ModernScanLog::Event &e : logs[h].events)
            if ((e.kind == ModernScanLog::Kind::Definition || e.kind == ModernScanLog::Kind::StaticDefinition) &&
                has.insert(e.name).second)
                names.push_back(e.name);
        // A header that defines no function gets no block and is not noted as a header module.
        if (names.empty()) continue;
        WriteModuleBlock(out, headers[h], names);
        modules.push_back(headers[h]);
    }
    NoteHeaderModules(std::move(modules));
    // Comes last because the table is moved away. The sources and the search are kept with it, as
    // KeptOrReadMacros hands the table over only when both equal its own; a search that differed
    // here would make the call scan read everything again.
    KeepMacroTable(std::move(table), paths, headerSearch());
}
}  // namespace

// table_ is a reference, so the table must outlive this object. slotOfRead_ and firstSource_ run
// parallel to table.read.
HeaderModules::HeaderModules(const MacroTable &table, const ModernScan &how)
    : slotOfRead_(table.read.size(), -1), firstSource_(table.read.size(), NO_SOURCE), table_(table) {
    std::vector<std::string> paths;
    // Ties the shorter list of header modules back to the table: if only files 2 and 5 read are
    // header modules, paths[1] has readIndex[1] == 5.
    std::vector<size_t> readIndex;
    for (size_t i = 0; i < table.read.size(); ++i) {
        LONG slot = FindModule(table.read[i].c_str());
        // The slot is checked against ModuleSlots() before it indexes Modules. A file passed over
        // here keeps -1 in slotOfRead_.
        if (slot >= ModuleSlots() || !Modules[slot].header) continue;
        slotOfRead_[i] = slot;
        paths.push_back(table.read[i]);
        readIndex.push_back(i);
    }
    std::vector<ModernScanLog> logs = logsOf(paths, how);
    for (size_t h = 0; h < paths.size(); ++h)
        headers_.push_back({slotOfRead_[readIndex[h]], readIndex[h], paths[h], std::move(logs[h])});
}

void HeaderModules::MarkStatics() const {
    for (const Header &h : headers_) {
        CurrentModule = &Modules[h.slot];
        MarkStaticDefinitions(h.log);
    }
    CurrentModule = nullptr;
}

// headersOf already holds the headers reached through other headers, so one pass finds the
// indirect ones too. Headers without a module are left out, and an index past the table gives an
// empty list.
std::vector<LONG> HeaderModules::headerSlots(size_t index) const {
    std::vector<LONG> slots;
    if (index < table_.headersOf.size())
        for (size_t r : table_.headersOf[index])
            if (slotOfRead_[r] >= 0) slots.push_back(slotOfRead_[r]);
    return slots;
}

void HeaderModules::Enter(LONG slot, size_t index) {
    std::vector<LONG> slots = headerSlots(index);
    if (slots.empty()) return;  // a source without them sees its own alone
    // Sources may be entered in any order: index 3 entered first makes four elements, the first
    // three -1.
    if (sourceSlot_.size() <= index) sourceSlot_.resize(index + 1, -1);
    sourceSlot_[index] = slot;
    // First means first in the order of the Enter calls. With header 5 included by sources 0 and
    // 2, entered in that order, firstSource_[5] stays 0.
    for (size_t r : table_.headersOf[index])
        if (firstSource_[r] == NO_SOURCE) firstSource_[r] = index;
    SetUnitModules(slot, std::move(slots));
}

// Must follow the Enter calls, which fill firstSource_ and sourceSlot_; a header that no entered
// source includes is recorded without unit modules.
void HeaderModules::Record(ScanApart *apart) const {
    for (const Header &h : headers_) {
        CurrentModule = &Modules[h.slot];
        CurrentFuncDefn = CurrentModule->deffncs;
        if (size_t source = firstSource_[h.read]; source != NO_SOURCE) {
            std::vector<LONG> visible = headerSlots(source);
            // Enter sets firstSource_ and sourceSlot_ together, so the source's slot is known
            // here. It goes first: a source in slot 4 with header modules 9 and 11 gives 4, 9, 11,
            // for header 9 as for header 11.
            visible.insert(visible.begin(), sourceSlot_[source]);
            SetUnitModules(h.slot, std::move(visible));
        }
        RecordModernScan(h.log, apart);
        // Ended for each header, so that the next one does not see this one's unit modules.
        EndUnitModules();
    }
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
}
