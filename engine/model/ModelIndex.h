// ModelIndex.h: the lookup index of the program model: hash chains over the names of the flat
// function table, of the module slots and of the defined functions, kept in step by the
// model's writers.
#pragma once
#include "engine/model/RMStructs.h"

// Every answer is the one the first-match scan of the tables gives: the lowest entry or slot,
// and within a slot the first record in list order. The tables' names change only through the
// model's routines (AddModule, AddFunction, SetFuncEntry, the sort and the merge of the flat
// table, the release routines), and each tells the index as it writes. The index allocates
// only when a table grows (modern rules), before the table does: its links are arrays beside
// the tables and two fields of each defined record, so it can neither run out of memory in a
// lookup nor fall behind.
namespace model_index {

// Flat-table lookups: true with the answer, false once the model was freed (the flat table's
// names dangle then, and only a reset makes them readable again).
bool FindEntry(CONST_STRPTR name, LONG *index);  // first occupied entry of that name, or -1
// First occupied entry of that name whose Defined is defined, or -1.
bool FindEntryOf(CONST_STRPTR name, const Function *defined, LONG *index);
bool FindBlank(LONG *index);                     // first empty entry, or -1 when all are taken
// Module lookups.
LONG FindSlot(CONST_STRPTR name);  // first slot of that name, or ModuleSlots()
// First defined record of that name in the slots below `below`, slot by slot, list order.
Function *FindDefined(CONST_STRPTR name, LONG below);
// First record of that name that is not static, in the slots below `below`.
Function *FindExtern(CONST_STRPTR name, LONG below);
// First record of that name in the defined-function list of one slot (0 <= slot < ModuleSlots()).
Function *FindDefinedIn(LONG slot, CONST_STRPTR name);
// The last record of the defined-function list of one slot (null when it is empty).
Function *LastDefinedIn(LONG slot);

// What the model's writers tell it. Before a table grows: false when the index cannot grow
// with it (no memory), and the table must not grow then.
bool EntriesGrowing(LONG size);
bool SlotsGrowing(LONG size);
void EntryWritten(LONG index);                    // SFuncs[index] was written
void TableRewritten();                            // SFuncs rewritten as a whole (sort, merge)
void ModuleAdded(LONG slot);                      // Modules[slot] received its name
void FunctionAdded(LONG slot, Function *record);  // record linked at the end of slot's list
void ModulesChanged();                            // lists changed otherwise: read them again
void RecordsExpected(size_t count);               // about count defined records will be linked
void ModelFreed();  // module names and records released; the flat table's names now dangle
void ModelReset();  // the whole model is empty again

// The slot of a module record, or -1 when it is not one of Modules.
LONG SlotOf(const Module *m);

// Debug switch: every lookup also scans, and a different answer ends the program with a
// message. On from the start in builds configured with RAMULET_INDEX_CHECK.
void SetCrossCheck(bool on);
bool CrossCheck();
[[noreturn]] void Mismatch(CONST_STRPTR lookup, CONST_STRPTR name);

// For tests.
namespace test {
bool Live();  // true while the index answers for both tables
}  // namespace test
}  // namespace model_index
