// reports.h: the summary reports after the diagram: module statistics, the function index,
// the unused functions and the functions only referenced.
#pragma once
#include "engine/model/RMStructs.h"

void StartReportSection();  // a new page, or eight newlines without pagination
void PrintStats(LONG Mcount);
void PrintFuncIndex(LONG fcount);
void PrintUnusedFuncs(LONG fcount, CONST_STRPTR target);
// With --references: the functions only referenced, apart from the unused list, after it.
void PrintReferencedSection(LONG fcount);
void SetupPathName(STRPTR buffer, CONST_STRPTR Path_file, LONG size);
// Modern rules without a preprocessor: the macros that bodies use like functions (the macro
// table's names, which are no calls), each with who uses it where; nothing when there are none.
void PrintMacroSection();
