// diagram.cpp: the report's page model (margin, page header, page break) and the
// call-tree diagram drawn in boxes from the target function down.
#include <algorithm>
#include <array>
#include <cstdio>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/limits.h"
#include "engine/model/tables.h"
#include "engine/report/diagram.h"
#include "engine/userio.h"
#include "platform/dos.h"

FILE *outputFP = nullptr;
LONG _Left_Margin = 0, _Page_Length = 0, width = 0, lineCnt = 0, page = 1;
char use[32] = "  Used = ";
ModelTable<FElements> FncStack(MAX_STACK);
LONG StkIndex = 0;

namespace {
constexpr int BANNER_BUFFER = 80;
constexpr int PREFIX_BUFFER = 80;
constexpr LONG MAX_BOX_LEVELS = 19;  // "   |" a level: 76 bytes and the terminator fit 80
constexpr LONG PAGE_RESERVE = 11;    // a new page starts when fewer lines than this are left
constexpr LONG PAGE_COLUMN = 10;     // the page number's room at the end of the header line
constexpr CONST_STRPTR tline = "+-------------------+";

void putRepeated(char c, LONG n) {
    std::array<char, 64> run;
    run.fill(c);
    for (LONG left = n; left > 0; left -= static_cast<LONG>(run.size()))
        std::fwrite(run.data(), 1, std::min<size_t>(static_cast<size_t>(left), run.size()), outputFP);
}

void writeHeader() {
    std::array<char, BANNER_BUFFER> banner{};
    StringNCopy(banner.data(), Msg(msg::Banner), BANNER_BUFFER - 1);
    LeftMargin(outputFP);
    std::fputs(banner.data(), outputFP);
    putRepeated(' ', width - PAGE_COLUMN - StringLength(banner.data()));
    std::fprintf(outputFP, Msg(msg::PageFmt), static_cast<int>(page));
    LeftMargin(outputFP);
    putRepeated('-', width);
    std::fputs("\n\n", outputFP);
    lineCnt = 3;
    ++page;
}

CONST_STRPTR orEmpty(CONST_STRPTR text) { return text ? text : ""; }

bool pushed(Function *fptr, Module *mptr, sfuncs *sptr, LONG depth) {
    LONG before = StkIndex;
    PushOnStack(fptr, mptr, sptr, depth);
    return StkIndex > before;
}

// The definition a calls record reaches: by its name under the classic rules, the one the
// recording resolved under the modern rules (null: a library function).
Function *definitionOf(const Function *call) { return ModernModel() ? call->defined : SearchModules(call->name); }

// The module slot of a function the diagram expands, -1 for a library function.
LONG moduleOf(const Function *f) {
    if (!ModernModel()) return FindTargetModule(f->name);
    return f->defined ? f->defined->slot : -1;
}

// A callee that no listed module defines: counted, labelled and drawn without children.
void libraryBox(LONG deep, const Function *callee) {
    if (sfuncs *entry = FindFuncEntryOf(callee->name, nullptr)) {
        entry->Used += callee->used;
        entry->ModuleName = lib;
    }
    pblock(deep, callee->name, lib, callee->used);
}

// A call back into the path being expanded: every callee one level further in, no children.
void recursiveBlock(LONG deep, const Function *calls) {
    for (const Function *c = calls; c; c = c->next) {
        if (const Function *defined = definitionOf(c))
            pblock(deep + 1, defined->name, Msg(msg::Recursive), defined->used);
        else
            libraryBox(deep + 1, c);
    }
}

// Expands every callee below the box of a function; -2 when the first callee has no entry.
LONG normalBlock(LONG deep, Function *calls) {
    sfuncs *first = FindFuncEntryOf(calls->name, calls->defined);
    if (!first) return -2;
    LONG m = moduleOf(calls);
    bool didPush = m >= 0 && pushed(calls, &Modules[m], first, deep);
    for (Function *c = calls; c; c = c->next) {
        if (Function *defined = definitionOf(c))
            PrintFunc(deep, defined, c->used);
        else
            libraryBox(deep, c);
    }
    if (didPush) PopFromStack();
    return 0;
}
}  // namespace

void LeftMargin(FILE *output) {
    if (output) putRepeated(' ', _Left_Margin);
}

void pagebreak(LONG PageLen) {
    if (!outputFP) return;
    if (PageLen == 0) {
        if (lineCnt == NEW_PAGE) {
            putRepeated('\n', 8);
            lineCnt = 0;
        }
        return;
    }
    if (lineCnt > PageLen - PAGE_RESERVE) {
        std::fputc('\f', outputFP);
        lineCnt = 0;
    }
    if (lineCnt == 0) writeHeader();
}

void pblock(LONG deep, CONST_STRPTR fName, CONST_STRPTR mptr, LONG cnt) {
    std::array<char, PREFIX_BUFFER> prefix{};
    LONG levels = deep < 0 ? 0 : deep > MAX_BOX_LEVELS ? MAX_BOX_LEVELS : deep;
    for (LONG i = 0; i < levels; ++i) StringCopy(prefix.data() + 4 * i, "   |");
    pagebreak(_Page_Length);
    if (!outputFP) return;
    CONST_STRPTR p = prefix.data();
    LeftMargin(outputFP);
    std::fprintf(outputFP, "%s %s\n", p, tline);
    LeftMargin(outputFP);
    std::fprintf(outputFP, "%s | %-17.17s |\n", p, orEmpty(fName));
    LeftMargin(outputFP);
    std::fprintf(outputFP, "%s-+ %-17.17s |\n", p, orEmpty(FilePart(orEmpty(mptr))));
    LeftMargin(outputFP);
    if (cnt == 1)
        std::fprintf(outputFP, "%s | %-9.9s Once    |\n", p, use);
    else
        std::fprintf(outputFP, "%s | %-9.9s %3u     |\n", p, use, static_cast<unsigned>(cnt));
    LeftMargin(outputFP);
    std::fprintf(outputFP, "%s %s\n", p, tline);
    lineCnt += 5;
}

void PushOnStack(Function *fptr, Module *mptr, sfuncs *sptr, LONG depth) {
    if (StkIndex >= FncStack.size() && ModernModel()) FncStack.grow();  // the path is as deep as the calls
    if (StkIndex < 0 || StkIndex >= FncStack.size()) {  // only the classic rules' stack is full
        TellLimitReached(Msg(msg::StackOverflow), msg::InputError, msg::LimitDepth, MAX_STACK);
        return;
    }
    FncStack[StkIndex++] = FElements{fptr, sptr, mptr, depth};
}

FElements *PopFromStack() {
    if (StkIndex <= 0) {
        DisplayAarrgghh(Msg(msg::StackOverflow), Msg(msg::ProgramError));
        return nullptr;
    }
    return &FncStack[--StkIndex];
}

Function *SearchStack(CONST_STRPTR fname) {
    for (LONG i = 0; i < StkIndex && i < FncStack.size(); ++i)
        if (FncStack[i].thisFunc && StringComp(FncStack[i].thisFunc->name, fname) == 0)
            return FncStack[i].thisFunc;
    return nullptr;
}

Function *SearchStackFor(const Function *f) {
    if (!ModernModel()) return SearchStack(f->name);
    for (LONG i = 0; i < StkIndex && i < FncStack.size(); ++i) {
        Function *on = FncStack[i].thisFunc;
        if (on && on->defined == f->defined && StringComp(on->name, f->name) == 0) return on;
    }
    return nullptr;
}

LONG PrintFunc(LONG deep, Function *fptr, LONG count) {
    sfuncs *entry = fptr ? FindFuncEntryOf(fptr->name, fptr->defined) : nullptr;
    if (!entry) return -1;
    if (!entry->Parent && StkIndex > 0) entry->Parent = FncStack[StkIndex - 1].thisFunc;
    pblock(deep, fptr->name, entry->ModuleName, count);
    entry->Used += count;
    Function *calls = fptr->calls;
    if (!calls) return deep;
    ++deep;
    fptr->calls = nullptr;  // a function's calls are expanded under its first box only
    LONG result = 0;
    if (SearchStackFor(calls))
        recursiveBlock(deep, calls);
    else
        result = normalBlock(deep, calls);
    RetireCalls(calls);  // only now: retiring links the list's tail to later lists
    return result < 0 ? result : deep - 1;
}

LONG PrintFunctionCalls(LONG deep, Function *fptr) {
    sfuncs *entry = fptr ? FindFuncEntryOf(fptr->name, fptr->defined) : nullptr;
    if (!entry) return -1;
    pagebreak(_Page_Length);
    LONG m = moduleOf(fptr);
    if (m < 0) return -3;
    Function *defined = ModernModel() ? fptr->defined : SearchModules(fptr->name);
    if (!defined) {
        pblock(0, fptr->name, lib, fptr->used);
        return deep;
    }
    PushOnStack(fptr, &Modules[m], entry, deep);
    PrintFunc(deep, defined, fptr->used);
    FElements *top = PopFromStack();
    return top && top->thisFunc == fptr ? deep : -2;
}
