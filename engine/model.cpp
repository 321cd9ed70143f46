// model.cpp: the program model: the module table, the defined-function and call lists,
// the flat function table, and their lookup, insertion, counting and release.
#include <cstring>

#include "CommonFuncs.h"
#include "RMStructs.h"
#include "platform/exec.h"

// Holds the program model in two fixed tables, with linked lists of functions hanging from the
// module slots. Names and records added here are heap copies that the model owns until its release
// routines free them. Lookups are linear scans that compare names and return the first match.
// Counts are not kept up by insertion: the counting routines rescan a table and store the result
// in the globals. Calls lists handed over for retirement form one chain, which is freed together
// with the model.
Module Modules[MAX_MODULES];
sfuncs SFuncs[MAX_SFUNCS];
LONG NumModules = 0, ModCnt = 0, fCount = 0;

namespace {
// Calls lists the diagram detached from their functions. Flat-table entries may still
// point at their names, so they live until the model is freed.
Function *retiredHead = nullptr;
Function *retiredTail = nullptr;

// A null name matches nothing, not even another null, so empty slots never turn up in a lookup.
bool sameName(CONST_STRPTR a, CONST_STRPTR b) { return a && b && StringComp(a, b) == 0; }

STRPTR copyName(CONST_STRPTR name) {
    auto *copy = static_cast<STRPTR>(AllocVec(static_cast<ULONG>(StringLength(name)) + 1,
                                              MEMF_SHARED | MEMF_CLEAR));
    if (copy) StringCopy(copy, name);
    return copy;
}

void freeRetiredCalls() {
    FreeFuncCalls(retiredHead);
    retiredHead = retiredTail = nullptr;
}
}  // namespace

// ---- Modules ----

LONG FindModule(CONST_STRPTR ModuleName) {
    for (LONG i = 0; i < MAX_MODULES; ++i)
        if (sameName(Modules[i].name, ModuleName)) return i;
    return MAX_MODULES;
}

BOOL AddModule(CONST_STRPTR modulename) {
    if (!modulename) return FALSE;
    // A module already present counts as success, so callers cannot tell it from a new one.
    if (FindModule(modulename) != MAX_MODULES) return TRUE;
    LONG slot = 0;
    while (slot < MAX_MODULES && Modules[slot].name) ++slot;
    if (slot == MAX_MODULES) return FALSE;  // table full: nothing is written past it
    STRPTR name = copyName(modulename);
    if (!name) return FALSE;
    Modules[slot].name = name;
    return TRUE;
}

LONG CountModules(Module *mptr) {
    LONG n = 0;
    for (LONG i = 0; mptr && i < MAX_MODULES; ++i)
        if (mptr[i].name) ++n;
    ModCnt = n;
    return n;
}

Function *SearchModules(CONST_STRPTR fname) {
    // Adding a module leaves ModCnt alone, so a slot at or beyond it is not searched until the
    // count is raised. The clamp keeps a bad count inside the table.
    LONG last = ModCnt < 0 ? 0 : ModCnt > MAX_MODULES ? MAX_MODULES : ModCnt;
    for (LONG i = 0; i < last; ++i)
        if (Function *f = FindFunction(fname, Modules[i].deffncs)) return f;
    return nullptr;
}

void FreeModules(Module *mptr) {
    if (!mptr) return;
    // Stops at the first unnamed slot, so it relies on modules filling the table from the front
    // without gaps.
    for (LONG i = 0; i < MAX_MODULES && mptr[i].name; ++i) {
        FreeFunctions(mptr[i].deffncs);
        mptr[i].deffncs = nullptr;
        FreeVec(mptr[i].name);
        mptr[i].name = nullptr;
    }
    if (mptr == Modules) freeRetiredCalls();
}

// ---- Function lists ----

Function *FindFunction(CONST_STRPTR FuncName, Function *searchThis) {
    for (Function *f = searchThis; f; f = f->next)
        if (sameName(f->name, FuncName)) return f;
    return nullptr;
}

// fptr must be the head of mptr's own list: when the walk finds no record, the new one becomes
// that head. A new record starts with used at 0, and adding the same name again raises it to 1.
BOOL AddFunction(Module *mptr, CONST_STRPTR fname, Function *fptr) {
    if (!mptr || !fname) return FALSE;
    Function *last = nullptr;
    for (Function *f = fptr; f; f = f->next) {
        if (sameName(f->name, fname)) {
            ++f->used;
            return TRUE;
        }
        last = f;
    }
    auto *record = static_cast<Function *>(AllocVec(sizeof(Function), MEMF_SHARED | MEMF_CLEAR));
    if (!record) return FALSE;
    record->name = copyName(fname);
    if (!record->name) {  // nothing was linked yet, so the list is as it was
        FreeVec(record);
        return FALSE;
    }
    if (last)
        last->next = record;
    else
        mptr->deffncs = record;
    return TRUE;
}

void FreeFunctions(Function *fptr) {
    while (fptr) {
        // The link is read first because the record holding it is freed below.
        Function *next = fptr->next;
        FreeFuncCalls(fptr->calls);
        FreeVec(fptr->name);
        FreeVec(fptr);
        fptr = next;
    }
}

void FreeFuncCalls(Function *fptr) {
    while (fptr) {
        Function *next = fptr->next;
        FreeVec(fptr->name);
        FreeVec(fptr);
        fptr = next;
    }
}

void RetireCalls(Function *list) {
    if (!list) return;
    if (retiredTail)
        retiredTail->next = list;
    else
        retiredHead = list;
    // The list may hold several records, so the tail moves to its real end. Retiring A, B and then
    // C gives the chain A, B, C.
    retiredTail = list;
    while (retiredTail->next) retiredTail = retiredTail->next;
}

// ---- Flat table ----

sfuncs *FindFuncEntry(CONST_STRPTR fname) {
    for (LONG i = 0; i < MAX_SFUNCS; ++i)
        if (sameName(SFuncs[i].Name, fname)) return &SFuncs[i];
    return nullptr;
}

LONG FindBlankSFunc() {
    for (LONG i = 0; i < MAX_SFUNCS; ++i)
        if (!SFuncs[i].Name) return i;
    return -1;
}

LONG CountSFuncs() {
    LONG n = 0;
    for (const sfuncs &entry : SFuncs)
        if (entry.Name) ++n;
    fCount = n;
    return n;
}

void ResetModel() {
    for (Module &m : Modules) {
        FreeFunctions(m.deffncs);
        FreeVec(m.name);
        m = Module{};
    }
    freeRetiredCalls();
    // Only the pointers are cleared; the names they referred to are not freed through this table.
    std::memset(SFuncs, 0, sizeof SFuncs);
    NumModules = ModCnt = fCount = 0;
}
