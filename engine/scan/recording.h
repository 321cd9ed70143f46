// recording.h: the call recording: what the call scanner does with the definitions and calls it
// recognises: current function, calls lists, use counts, flat-table entries.
#pragma once
#include "engine/model/RMStructs.h"

extern Module *CurrentModule;
extern Function *CurrentFuncDefn;
// With a line (the first line being 1), they also note where the definition or the recorded
// call stands in the scan locations (locations.h); line 0 notes nothing.
void SetCurrentFunc(STRPTR ttext, LONG line = 0);
void AddCalledFunc(STRPTR ttext, LONG line = 0);
void StripOffGarbage(STRPTR token);
LONG FindLastFuncEntry(sfuncs *FArray);
void IncrementUsedCount(CONST_STRPTR funcname, Function *flist);
BOOL ChkFuncList(CONST_STRPTR functionname, Function *flist);
