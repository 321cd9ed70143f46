// RMStructs.h: the program model: modules, their functions and calls, the flat function
// table, and the routines that look them up, add to them, count and release them.
#pragma once
#include <cstdio>
#include <string>

#include "GlobalObjects/BufferSizes.h"
#include "platform/types.h"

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
    // record of the same hash bucket, and the slot whose list holds this one.
    Function *sameBucket = nullptr;
    LONG slot = 0;
};

struct Module {
    char *name;
    Function *deffncs;
    ULONG length;
    LONG size;
};

struct sfuncs {
    char *Name;
    LONG Used;
    Function *Parent;
    char *ModuleName;
};

extern Module Modules[MAX_MODULES];
extern sfuncs SFuncs[MAX_SFUNCS];
extern LONG NumModules, ModCnt, fCount;

LONG FindModule(CONST_STRPTR ModuleName);
BOOL AddModule(CONST_STRPTR modulename);
LONG CountModules(Module *mptr);
Function *SearchModules(CONST_STRPTR fname);
// SearchModules over all 1000 slots, whatever ModCnt says.
Function *SearchAllModules(CONST_STRPTR fname);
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
LONG FindBlankSFunc();
LONG CountSFuncs();
// Writes one flat-table entry. Entries' names are written only through this (and by the sort
// and the merge of the table), so that the model's lookup index stays current; their other
// fields may be written directly.
void SetFuncEntry(LONG index, const sfuncs &entry);
// Empties the whole model (tests; the program itself only frees it at shutdown).
void ResetModel();
