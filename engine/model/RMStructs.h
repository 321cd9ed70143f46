// RMStructs.h: the program model: modules, their functions and calls, the flat function
// table, and the routines that look them up, add to them, count and release them.
#pragma once
#include <cstdio>
#include <string>

#include "GlobalObjects/BufferSizes.h"
#include "defscan/crules.h"
#include "engine/model/table.h"
#include "platform/types.h"

// The tables' sizes under the classic rules; the modern rules let both grow with the project.
constexpr int MAX_MODULES = 1000;
constexpr int MAX_SFUNCS = 8000;
// The longest source path: its module line in the defined-functions file adds a colon and is
// read back into a 512-byte line.
constexpr int SOURCE_PATH_MAX = NAME_BUFFER - 2;

struct Function {
    char *name;
    LONG used;
    Function *calls;
    Function *next;
    // Kept by the model's lookup index for the records of the modules' own lists: the next
    // record of the same hash bucket (by name; by slot and name), and the slot whose list holds
    // this one.
    Function *sameBucket = nullptr;
    Function *sameSlotBucket = nullptr;
    LONG slot = 0;
    // The definition the record stands for: a module's own record is its own; a calls record
    // holds the definition the call reaches under the modern rules (null: a library function;
    // the classic rules go by name and leave it null).
    Function *defined = nullptr;
    BOOL isStatic = FALSE;  // a module's record: the call scan met its definition as static
    ULONG callsIndex = 0;   // kept by the calls lists' index: where its entry is (0: none yet)
    // Kept by the call graph's builder: the number it gave the record, valid while graphMark is
    // the mark of the builder's map (0: none).
    mutable ULONG graphMark = 0;
    mutable ULONG graphNumber = 0;
};

struct Module {
    char *name;
    Function *deffncs;
    ULONG length;
    LONG size;
    // Modern rules with a preprocessor: the module of a header that defines functions (a static
    // inline, say), which no list names; its length and size stay 0 (only listed files are measured).
    bool header = false;
};

struct sfuncs {
    char *Name;
    LONG Used;
    Function *Parent;
    char *ModuleName;
    // The definition the entry stands for (its module's record); null for a library function.
    // Under the modern rules two entries of one name are one function only when this is the same.
    Function *Defined = nullptr;
};

extern ModelTable<Module> Modules;
extern ModelTable<sfuncs> SFuncs;
extern LONG NumModules, ModCnt, fCount;

// The rules the build, the call scan and the model follow: the CRULES setting (classic by
// default). Under the classic rules a name is one function and the tables keep their fixed
// sizes; under the modern rules a static function is its file and name, calls reach
// definitions as the linker would (recording.h: ResolveCall), and the tables grow.
extern crules::RuleSet CRules;
inline bool ModernModel() { return CRules == crules::RuleSet::Modern; }
// The slots of Modules and the entries of SFuncs there are now: 1000 and 8000 under the classic
// rules, as many as the project needs under the modern ones. FindModule gives ModuleSlots() for
// a name that no slot holds.
inline LONG ModuleSlots() { return Modules.size(); }
inline LONG EntrySlots() { return SFuncs.size(); }

LONG FindModule(CONST_STRPTR ModuleName);
BOOL AddModule(CONST_STRPTR modulename);
LONG CountModules(Module *mptr);
Function *SearchModules(CONST_STRPTR fname);
// SearchModules over all slots, whatever ModCnt says.
Function *SearchAllModules(CONST_STRPTR fname);
// The first record of that name that is not static, in slot order (every slot).
Function *FindExternFunction(CONST_STRPTR fname);
// FindFunction(fname, mptr->deffncs): the first record of that name in the module's list.
Function *FindDefinedFunction(Module *mptr, CONST_STRPTR fname);
void FreeModules(Module *mptr);
Function *FindFunction(CONST_STRPTR FuncName, Function *searchThis);
BOOL AddFunction(Module *mptr, CONST_STRPTR fname, Function *fptr);
void FreeFunctions(Function *fptr);
void FreeFuncCalls(Function *fptr);
// Calls lists through their index (callsindex.cpp): FindCall is FindFunction(name,
// caller->calls); AppendCall links record behind the list's last record (or as its head).
// A list changes only by records linked at its end, by being detached whole (the diagram) or
// by being freed; ForgetCallLists, which the model's release routines call, empties the index.
Function *FindCall(Function *caller, CONST_STRPTR name);
void AppendCall(Function *caller, Function *record);
void ForgetCallLists();
// Keeps a calls list detached by the diagram until FreeModules(Modules): flat-table entries
// may still point at its names.
void RetireCalls(Function *list);
sfuncs *FindFuncEntry(CONST_STRPTR fname);
// The first entry of the function a record stands for: under the classic rules the first of
// its name (FindFuncEntry); under the modern rules the first of its name and definition.
sfuncs *FindFuncEntryOf(CONST_STRPTR fname, const Function *defined);
// True when the two entries are one function: the same name, and under the modern rules the
// same definition.
bool SameFunction(const sfuncs &a, const sfuncs &b);
// The first empty entry; -1 when all are taken under the classic rules. The modern rules grow
// the table instead, so a pointer into it taken before may no longer be good.
LONG FindBlankSFunc();
LONG CountSFuncs();
// Writes one flat-table entry. Entries' names are written only through this (and by the sort
// and the merge of the table), so that the model's lookup index stays current; their other
// fields may be written directly.
void SetFuncEntry(LONG index, const sfuncs &entry);
// Empties the whole model (tests; the program itself only frees it at shutdown).
void ResetModel();
// Under the modern rules about count functions are coming (a whole tree's function file): the
// flat table and the index are made large enough at once instead of doubling again and again.
void FunctionsExpected(LONG count);
