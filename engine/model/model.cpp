// model.cpp: the program model: the module table, the defined-function and call lists,
// the flat function table, and their lookup, insertion, counting and release.
#include <cstring>
#include <limits>
#include <new>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "platform/exec.h"

ModelTable<Module> Modules(MAX_MODULES);
ModelTable<sfuncs> SFuncs(MAX_SFUNCS);
LONG NumModules = 0, ModCnt = 0, fCount = 0;
crules::RuleSet CRules = crules::RuleSet::Classic;

namespace {
// Calls lists the diagram detached from their functions. Flat-table entries may still
// point at their names, so they live until the model is freed.
Function *retiredHead = nullptr;
Function *retiredTail = nullptr;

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

LONG clampedModCnt() { return ModCnt < 0 ? 0 : ModCnt > ModuleSlots() ? ModuleSlots() : ModCnt; }

// The slots of a module table given as its first record: Modules' own count, or the fixed
// count for any other array.
LONG slotsOf(const Module *mptr) { return mptr == Modules ? ModuleSlots() : MAX_MODULES; }

// The first-match scans of the tables: what every lookup answers, through the index or not.
LONG scanModules(CONST_STRPTR name) {
    for (LONG i = 0; i < ModuleSlots(); ++i)
        if (sameName(Modules[i].name, name)) return i;
    return ModuleSlots();
}

Function *scanDefined(CONST_STRPTR name, LONG below) {
    for (LONG i = 0; i < below; ++i)
        if (Function *f = FindFunction(name, Modules[i].deffncs)) return f;
    return nullptr;
}

LONG scanEntries(CONST_STRPTR name) {
    for (LONG i = 0; i < EntrySlots(); ++i)
        if (sameName(SFuncs[i].Name, name)) return i;
    return -1;
}

LONG scanEntriesOf(CONST_STRPTR name, const Function *defined) {
    for (LONG i = 0; i < EntrySlots(); ++i)
        if (sameName(SFuncs[i].Name, name) && SFuncs[i].Defined == defined) return i;
    return -1;
}

LONG scanBlank() {
    for (LONG i = 0; i < EntrySlots(); ++i)
        if (!SFuncs[i].Name) return i;
    return -1;
}

// Under the modern rules a full table grows (index first); false when it cannot or may not.
bool growEntries() {
    if (!ModernModel() || !model_index::EntriesGrowing(EntrySlots() * 2)) return false;
    try {
        SFuncs.grow();
    } catch (const std::bad_alloc &) {
        model_index::TableRewritten();  // the index back to the table's size
        return false;
    }
    model_index::TableRewritten();
    return true;
}

}  // namespace

void FunctionsExpected(LONG count) {
    if (!ModernModel() || count <= 0) return;
    LONG size = EntrySlots();
    while (size < count && size <= std::numeric_limits<LONG>::max() / 2) size *= 2;
    if (size > EntrySlots() && model_index::EntriesGrowing(size)) {
        try {
            SFuncs.growTo(static_cast<size_t>(size));
        } catch (const std::bad_alloc &) {  // the table grows as entries come, as before
        }
        model_index::TableRewritten();  // the index at the table's size
    }
    model_index::RecordsExpected(static_cast<size_t>(count));
}

namespace {
bool growSlots() {
    if (!ModernModel() || !model_index::SlotsGrowing(ModuleSlots() * 2)) return false;
    try {
        Modules.grow();
    } catch (const std::bad_alloc &) {
        model_index::ModulesChanged();
        return false;
    }
    model_index::ModulesChanged();
    return true;
}

// AddFunction's walk: the first record named name in the list from head, else the last record.
void walkList(Function *head, CONST_STRPTR name, Function **found, Function **last) {
    for (Function *f = head; f; f = f->next) {
        if (sameName(f->name, name)) {
            *found = f;
            return;
        }
        *last = f;
    }
}

// The same answer for a module's own list from the index, without the walk: a list of
// thousands of functions is read in linear time. False when mptr is not one of Modules.
bool indexedListEnds(Module *mptr, CONST_STRPTR name, Function **found, Function **last) {
    LONG slot = model_index::SlotOf(mptr);
    if (slot < 0) return false;
    *found = model_index::FindDefinedIn(slot, name);
    *last = *found ? nullptr : model_index::LastDefinedIn(slot);
    if (model_index::CrossCheck()) {
        Function *walkedFound = nullptr, *walkedLast = nullptr;
        walkList(mptr->deffncs, name, &walkedFound, &walkedLast);
        if (walkedFound != *found || (!walkedFound && walkedLast != *last)) model_index::Mismatch("AddFunction", name);
    }
    return true;
}

// The index's answer; with the cross-check on, a difference from the scan's ends the program.
template <typename T, typename Scan> T checked(T fromIndex, Scan scan, CONST_STRPTR lookup, CONST_STRPTR name) {
    if (model_index::CrossCheck() && scan() != fromIndex) model_index::Mismatch(lookup, name);
    return fromIndex;
}
}  // namespace

// ---- Modules ----

LONG FindModule(CONST_STRPTR ModuleName) {
    return checked(model_index::FindSlot(ModuleName), [=] { return scanModules(ModuleName); }, "FindModule",
                   ModuleName);
}

namespace {
// Slots fill from the first on and none is emptied until the model is: the search for the first
// empty one starts behind the last filled.
LONG filledSlots = 0;

LONG firstEmptySlot() {
    LONG slot = filledSlots;
    if (slot > ModuleSlots() || (slot > 0 && !Modules[slot - 1].name)) slot = 0;  // written some other way
    while (slot < ModuleSlots() && Modules[slot].name) ++slot;
    if (model_index::CrossCheck()) {
        LONG scanned = 0;
        while (scanned < ModuleSlots() && Modules[scanned].name) ++scanned;
        if (scanned != slot) model_index::Mismatch("firstEmptySlot", nullptr);
    }
    return slot;
}
}  // namespace

BOOL AddModule(CONST_STRPTR modulename) {
    if (!modulename) return FALSE;
    if (FindModule(modulename) != ModuleSlots()) return TRUE;
    LONG slot = firstEmptySlot();
    if (slot == ModuleSlots() && !growSlots()) return FALSE;  // table full: nothing is written past it
    STRPTR name = copyName(modulename);
    if (!name) return FALSE;
    Modules[slot].name = name;
    Modules[slot].header = false;
    filledSlots = slot + 1;
    model_index::ModuleAdded(slot);
    return TRUE;
}

LONG CountModules(Module *mptr) {
    LONG n = 0;
    for (LONG i = 0; mptr && i < slotsOf(mptr); ++i)
        if (mptr[i].name) ++n;
    ModCnt = n;
    return n;
}

Function *SearchModules(CONST_STRPTR fname) {
    LONG last = clampedModCnt();
    return checked(model_index::FindDefined(fname, last), [=] { return scanDefined(fname, last); }, "SearchModules",
                   fname);
}

Function *SearchAllModules(CONST_STRPTR fname) {
    return checked(model_index::FindDefined(fname, ModuleSlots()), [=] { return scanDefined(fname, ModuleSlots()); },
                   "SearchAllModules", fname);
}

Function *FindExternFunction(CONST_STRPTR fname) {
    auto scan = [=]() -> Function * {
        for (LONG i = 0; i < ModuleSlots(); ++i)
            for (Function *f = Modules[i].deffncs; f; f = f->next)
                if (sameName(f->name, fname) && !f->isStatic) return f;
        return nullptr;
    };
    return checked(model_index::FindExtern(fname, ModuleSlots()), scan, "FindExternFunction", fname);
}

Function *FindDefinedFunction(Module *mptr, CONST_STRPTR fname) {
    if (!mptr) return nullptr;
    LONG slot = model_index::SlotOf(mptr);
    if (slot < 0) return FindFunction(fname, mptr->deffncs);  // a module the index does not hold
    return checked(model_index::FindDefinedIn(slot, fname), [=] { return FindFunction(fname, mptr->deffncs); },
                   "FindDefinedFunction", fname);
}

void FreeModules(Module *mptr) {
    if (!mptr) return;
    for (LONG i = 0; i < slotsOf(mptr) && mptr[i].name; ++i) {
        FreeFunctions(mptr[i].deffncs);
        mptr[i].deffncs = nullptr;
        FreeVec(mptr[i].name);
        mptr[i].name = nullptr;
        mptr[i].header = false;
    }
    if (mptr == Modules) {
        freeRetiredCalls();
        filledSlots = 0;
    }
    if (model_index::SlotOf(mptr) >= 0) model_index::ModelFreed();  // entries may name what was freed
}

// ---- Function lists ----

Function *FindFunction(CONST_STRPTR FuncName, Function *searchThis) {
    for (Function *f = searchThis; f; f = f->next)
        if (sameName(f->name, FuncName)) return f;
    return nullptr;
}

BOOL AddFunction(Module *mptr, CONST_STRPTR fname, Function *fptr) {
    if (!mptr || !fname) return FALSE;
    bool ownList = fptr == mptr->deffncs;
    Function *found = nullptr, *last = nullptr;
    if (!ownList || !indexedListEnds(mptr, fname, &found, &last)) walkList(fptr, fname, &found, &last);
    if (found) {
        ++found->used;
        return TRUE;
    }
    auto *record = static_cast<Function *>(AllocVec(sizeof(Function), MEMF_SHARED | MEMF_CLEAR));
    if (!record) return FALSE;
    record->name = copyName(fname);
    if (!record->name) {  // nothing was linked yet, so the list is as it was
        FreeVec(record);
        return FALSE;
    }
    record->defined = record;
    if (last)
        last->next = record;
    else
        mptr->deffncs = record;
    LONG slot = model_index::SlotOf(mptr);
    if (!ownList)
        model_index::ModulesChanged();  // linked into a list that is not mptr's own
    else if (slot >= 0)
        model_index::FunctionAdded(slot, record);
    return TRUE;
}

void FreeFunctions(Function *fptr) {
    ForgetCallLists();  // the index must never outlive a record it names
    while (fptr) {
        Function *next = fptr->next;
        FreeFuncCalls(fptr->calls);
        FreeVec(fptr->name);
        FreeVec(fptr);
        fptr = next;
    }
}

void FreeFuncCalls(Function *fptr) {
    ForgetCallLists();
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
    retiredTail = list;
    while (retiredTail->next) retiredTail = retiredTail->next;
}

// ---- Flat table ----

sfuncs *FindFuncEntry(CONST_STRPTR fname) {
    LONG i = -1;
    bool indexed = model_index::FindEntry(fname, &i);  // not once the model was freed: the scan answers
    i = indexed ? checked(i, [=] { return scanEntries(fname); }, "FindFuncEntry", fname) : scanEntries(fname);
    return i < 0 ? nullptr : &SFuncs[i];
}

sfuncs *FindFuncEntryOf(CONST_STRPTR fname, const Function *defined) {
    if (!ModernModel()) return FindFuncEntry(fname);
    LONG i = -1;
    bool indexed = model_index::FindEntryOf(fname, defined, &i);
    i = indexed ? checked(i, [=] { return scanEntriesOf(fname, defined); }, "FindFuncEntryOf", fname)
                : scanEntriesOf(fname, defined);
    return i < 0 ? nullptr : &SFuncs[i];
}

bool SameFunction(const sfuncs &a, const sfuncs &b) {
    return sameName(a.Name, b.Name) && (!ModernModel() || a.Defined == b.Defined);
}

LONG FindBlankSFunc() {
    LONG i = -1;
    if (!model_index::FindBlank(&i)) {
        i = scanBlank();
    } else {
        i = checked(i, scanBlank, "FindBlankSFunc", nullptr);
    }
    if (i < 0 && growEntries()) i = FindBlankSFunc();
    return i;
}

void SetFuncEntry(LONG index, const sfuncs &entry) {
    if (index < 0 || index >= EntrySlots()) return;
    SFuncs[index] = entry;
    model_index::EntryWritten(index);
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
    }
    freeRetiredCalls();
    Modules.clear();
    SFuncs.clear();
    NumModules = ModCnt = fCount = 0;
    filledSlots = 0;
    model_index::ModelReset();
}
