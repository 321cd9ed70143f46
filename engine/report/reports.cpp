// reports.cpp: the summary sections of the report: module statistics, function index and
// unused-function list, written through the page model of the diagram.
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/model/tables.h"
#include "engine/report/diagram.h"
#include "engine/report/reports.h"
#include "engine/report/roots.h"
#include "engine/scan/callscan.h"
#include "platform/dos.h"

namespace {
constexpr int STATS_PATH_BUFFER = 256;

LONG clamp(LONG n, LONG most) { return n < 0 ? 0 : n > most ? most : n; }

// A page-break check of the lists: a page is filled to exactly its length.
void continueAtPageEnd(LONG heading, CONST_STRPTR path) {
    if (lineCnt != _Page_Length) return;
    pagebreak(_Page_Length);
    LeftMargin(outputFP);
    if (path)
        std::fprintf(outputFP, Msg(heading), path);
    else
        std::fputs(Msg(heading), outputFP);
    lineCnt += 2;
}

// The graph's function of a flat-table entry: its definition's, or under the classic rules the
// one of its name; -1 when none.
LONG functionOfEntry(const sfuncs &f) {
    if (!HaveCallGraph() || !f.Name) return -1;
    if (!ModernModel()) return KeptCallGraph().find(f.Name);
    return f.Defined ? GraphFunctionOf(KeptCallGraph(), f.Defined) : -1;
}

// A function a header defines (modern rules with a preprocessor).
bool inHeader(const sfuncs &f) {
    return f.Defined && f.Defined->slot >= 0 && f.Defined->slot < ModuleSlots() && Modules[f.Defined->slot].header;
}

CONST_STRPTR moduleColumn(CONST_STRPTR moduleName) {
    if (moduleName == lib) return lib;
    return moduleName ? FilePart(moduleName) : "";
}
}  // namespace

// Every section starts on a new page (or after eight newlines without pagination).
void StartReportSection() {
    lineCnt = NEW_PAGE;
    pagebreak(_Page_Length);
}

void SetupPathName(STRPTR buffer, CONST_STRPTR Path_file, LONG size) {
    if (!buffer || size <= 0) return;
    buffer[0] = '\0';
    if (!Path_file) return;
    LONG n = static_cast<LONG>(FilePart(Path_file) - Path_file);
    StringNCopy(buffer, Path_file, n < size - 1 ? n : size - 1);
}

void PrintStats(LONG Mcount) {
    if (!outputFP) return;
    Mcount = clamp(Mcount, ModuleSlots());
    std::array<char, STATS_PATH_BUFFER> path{};
    ULONG bytes = 0, lines = 0;  // printed as the signed totals; unsigned sums cannot overflow
    SetupPathName(path.data(), Modules[0].name, STATS_PATH_BUFFER);
    StartReportSection();
    LeftMargin(outputFP);
    std::fprintf(outputFP, Msg(msg::StatsHeading), path.data());
    lineCnt += 2;
    LONG listed = 0;  // the modules of listed files: a header's module is no source of the list
    for (LONG i = 0; i < Mcount; ++i) {
        const Module &m = Modules[i];
        if (m.header) continue;
        ++listed;
        pagebreak(_Page_Length);
        LeftMargin(outputFP);
        if (m.name) std::fprintf(outputFP, Msg(msg::StatsLineFmt), FilePart(m.name), m.length, static_cast<long>(m.size));
        bytes += static_cast<ULONG>(m.size);
        lines += m.length;
        ++lineCnt;
        continueAtPageEnd(msg::StatsHeadingCont, path.data());
    }
    std::fputc('\n', outputFP);
    LeftMargin(outputFP);
    long byteTotal = static_cast<LONG>(bytes), lineTotal = static_cast<LONG>(lines);
    if (listed == 1)
        std::fprintf(outputFP, Msg(msg::TotalOneModule), byteTotal, lineTotal);
    else
        std::fprintf(outputFP, Msg(msg::TotalModules), byteTotal, lineTotal, static_cast<int>(listed));
}

void PrintFuncIndex(LONG fcount) {
    if (!outputFP) return;
    fcount = clamp(fcount, EntrySlots());
    std::array<char, NAME_BUFFER> path{};
    StartReportSection();
    LeftMargin(outputFP);
    SetupPathName(path.data(), Modules[0].name, NAME_BUFFER);
    std::fprintf(outputFP, Msg(msg::IndexHeading), path.data());
    lineCnt += 2;
    for (LONG i = 0; i < fcount; ++i) {
        const sfuncs &f = SFuncs[i];
        if (f.Name && f.Used > 0) {
            LeftMargin(outputFP);
            std::fprintf(outputFP, Msg(msg::IndexLineFmt), f.Name, moduleColumn(f.ModuleName), static_cast<int>(f.Used));
            ++lineCnt;
        }
        continueAtPageEnd(msg::IndexHeadingCont, path.data());
    }
}

void PrintUnusedFuncs(LONG fcount, CONST_STRPTR /*target*/) {
    if (!outputFP) return;
    fcount = clamp(fcount, EntrySlots());
    bool any = false;
    StartReportSection();
    LeftMargin(outputFP);
    std::fputs(Msg(msg::UnusedHeading), outputFP);
    lineCnt += 2;
    for (LONG i = 0; i < fcount; ++i) {
        const sfuncs &f = SFuncs[i];
        if (f.Used > 0 || ReferencedNeverCalled(functionOfEntry(f))) continue;  // --references: a section of their own
        if (inHeader(f)) continue;  // a header's functions are there for whoever includes it
        any = true;
        if (f.Name) {
            LeftMargin(outputFP);
            std::fprintf(outputFP, "%-30.30s - %-25.25s\n", f.Name, moduleColumn(f.ModuleName));
            ++lineCnt;
        }
        continueAtPageEnd(msg::UnusedHeadingCont, nullptr);
    }
    if (!any) {
        LeftMargin(outputFP);
        std::fputs(Msg(msg::NoUnused), outputFP);
    }
    std::fputc('\f', outputFP);  // the last byte of the report
}

namespace {
// One line under a function of the references section: who refers to it, and where.
void printReferrer(bool inBody, CONST_STRPTR who, LONG line) {
    LeftMargin(outputFP);
    LONG format = inBody ? (line == NO_LINE ? msg::ReferencedBy : msg::ReferencedByLine)
                         : (line == NO_LINE ? msg::ReferencedFileScope : msg::ReferencedFileScopeLine);
    std::fprintf(outputFP, Msg(format), who, static_cast<long>(line));
    ++lineCnt;
    continueAtPageEnd(msg::ReferencedCont, nullptr);
}

// The lines under one function of the references section: each referrer, with each line.
void printReferrers(const CallGraph &g, LONG function) {
    for (size_t i : g.functions[function].referencedBy) {
        const GraphReference &r = g.references[i];
        bool inBody = r.referrer != FILE_SCOPE;
        CONST_STRPTR who = inBody ? g.functions[r.referrer].name.c_str() : FilePart(g.modules[r.module].path.c_str());
        if (r.lines.empty()) printReferrer(inBody, who, NO_LINE);
        for (LONG line : r.lines) printReferrer(inBody, who, line);
    }
}
}  // namespace

void PrintReferencedSection(LONG fcount) {
    if (!outputFP || !Views.references) return;
    fcount = clamp(fcount, EntrySlots());
    const CallGraph &g = KeptCallGraph();
    lineCnt = _Page_Length ? 0 : NEW_PAGE;  // the unused list's form feed began the new page
    pagebreak(_Page_Length);
    LeftMargin(outputFP);
    std::fputs(Msg(msg::ReferencedHeading), outputFP);
    lineCnt += 2;
    bool any = false;
    for (LONG i = 0; i < fcount; ++i) {
        const sfuncs &f = SFuncs[i];
        if (f.Used > 0 || !ReferencedNeverCalled(functionOfEntry(f))) continue;
        any = true;
        LeftMargin(outputFP);
        std::fprintf(outputFP, "%-30.30s - %-25.25s\n", f.Name, moduleColumn(f.ModuleName));
        ++lineCnt;
        continueAtPageEnd(msg::ReferencedCont, nullptr);
        printReferrers(g, functionOfEntry(f));
    }
    if (!any) {
        LeftMargin(outputFP);
        std::fputs(Msg(msg::NoneOnlyReferenced), outputFP);
    }
    std::fputc('\f', outputFP);  // the last byte of the report again
}

void PrintMacroSection() {
    const ScanApart &apart = ApartOfLastScan();
    if (!outputFP || !ModernModel() || apart.macros.empty()) return;
    std::vector<std::string> names;  // in the order of their first use
    std::unordered_map<std::string, std::vector<const ApartSite *>> uses;
    for (const ApartSite &site : apart.macros) {
        auto [at, added] = uses.try_emplace(site.name);
        if (added) names.push_back(site.name);
        at->second.push_back(&site);
    }
    lineCnt = _Page_Length ? 0 : NEW_PAGE;  // the last section's form feed began the new page
    pagebreak(_Page_Length);
    LeftMargin(outputFP);
    std::fputs(Msg(msg::MacroHeading), outputFP);
    lineCnt += 2;
    for (const std::string &name : names) {
        LeftMargin(outputFP);
        std::fprintf(outputFP, "%s\n", name.c_str());
        ++lineCnt;
        continueAtPageEnd(msg::MacroHeadingCont, nullptr);
        for (const ApartSite *site : uses[name]) {
            std::string who = site->function;
            if (site->module >= 0 && site->module < ModuleSlots() && Modules[site->module].name)
                who += std::string(" (") + FilePart(Modules[site->module].name) + ")";
            LeftMargin(outputFP);
            std::fprintf(outputFP, Msg(msg::MacroUsedBy), who.c_str(), static_cast<long>(site->line));
            ++lineCnt;
            continueAtPageEnd(msg::MacroHeadingCont, nullptr);
        }
    }
    std::fputc('\f', outputFP);  // the last byte of the report again
}
