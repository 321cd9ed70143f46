// recording.h: the call recording: what the call scanner does with the definitions and calls it
// recognises: current function, calls lists, use counts, flat-table entries.
#pragma once
#include <vector>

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

// The definition a call or reference of name in the module of slot reaches. Under the modern
// rules, as the linker resolves it: the module's own definition of the name, else the first
// definition in slot order that is not static, else none (a library function). Under the
// classic rules a name is one function: the first definition in slot order below ModCnt.
Function *ResolveCall(CONST_STRPTR name, LONG slot);
// A preprocessed source is a translation unit of several files: its own and the headers it
// defines functions in, each a module. While its calls are recorded, the static functions of
// these modules (slots) are visible to every call of the unit, after the calling module's own
// (as the compiler sees one text); afterwards, to every name resolved for the source's own
// module (own: its slot), as the graph's references are. Empty, as between units, for a source
// read alone. ForgetUnitModules forgets every unit's (a call scan's start).
void SetUnitModules(LONG own, std::vector<LONG> slots);
void EndUnitModules();
void ForgetUnitModules();
// Under the modern rules: one warning (user advice) for each name that several modules define
// without static, naming the modules; calls from other modules reach the first.
void TellMultipleDefinitions();
