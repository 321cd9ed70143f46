// tables.h: table preparation between the call scan and the reports: sorting the flat table,
// tagging library functions, finding the target, merging entries of equal name.
#pragma once
#include "engine/model/RMStructs.h"

extern char lib[32];
int CompareFuncs(const void *f1, const void *f2);
void SortFunctions(LONG count);
void TagLibraryFuncs();
LONG FindTargetModule(CONST_STRPTR target);
Function *FindTargetFunction(CONST_STRPTR fname, Module *mptr);
BOOL CompareSFuncs(const sfuncs *f1, const sfuncs *f2);
BOOL ConsolidateFuncs(LONG howmany);
