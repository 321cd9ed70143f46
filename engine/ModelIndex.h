// ModelIndex.h: the lookup index of the program model: hash tables over the names of the
// flat function table, of the module slots and of the defined functions, kept in step with them.
#pragma once
#include "RMStructs.h"

// Every answer is the one the first-match scan of the tables gives: the lowest entry or slot,
// and within a slot the first record in list order. The index only ever answers for tables it
// has seen; whenever it cannot (it is being rebuilt, a rebuild ran out of memory, the model was
// freed), the caller scans as the model always did.
namespace model_index {

// Marks a stretch of engine work. The outermost scope first compares the tables with what the
// index last saw and takes in every change made without telling it (tests write SFuncs
// directly); inside, the tables change only through the model's writers, which tell it.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

// Lookups: true with the answer when the index can give it, false when the caller must scan.
bool FindEntry(CONST_STRPTR name, LONG *index);  // first occupied entry of that name, or -1
bool FindBlank(LONG *index);                     // first empty entry, or -1 when all are taken
bool FindSlot(CONST_STRPTR name, LONG *slot);    // first slot of that name, or MAX_MODULES
// First defined record of that name in the slots below `below`, slot by slot, list order.
bool FindDefined(CONST_STRPTR name, LONG below, Function **record);
// First record of that name in the defined-function list of one slot.
bool FindDefinedIn(LONG slot, CONST_STRPTR name, Function **record);
// The last record of the defined-function list of one slot (null when it is empty).
bool LastDefinedIn(LONG slot, Function **record);

// What the model's writers tell it.
void EntryWritten(LONG index);                           // SFuncs[index] may have a new Name
void TableRewritten();                                   // SFuncs rewritten as a whole (sort, merge)
void ModuleAdded(LONG slot);                             // Modules[slot] received its name
void FunctionAdded(LONG slot, Function *last, Function *record);  // record linked behind last
void ModulesChanged();                                   // lists changed otherwise: read them again
void ModelFreed();   // module names and records released; the flat table's names now dangle
void ModelReset();   // the whole model is empty again
void Rebuild();      // reads both tables afresh

// The slot of a module record, or -1 when it is not one of Modules.
LONG SlotOf(const Module *m);

// Debug switch: every lookup also scans, and a different answer ends the program with a
// message. On from the start in builds configured with RAMULET_INDEX_CHECK.
void SetCrossCheck(bool on);
bool CrossCheck();
[[noreturn]] void Mismatch(CONST_STRPTR lookup, CONST_STRPTR name);

// For tests.
namespace test {
void FailUpdateAt(long n);  // the nth allocation of the index from now fails (0: none fails)
bool Live();                // true while the index answers (both tables)
}  // namespace test
}  // namespace model_index
