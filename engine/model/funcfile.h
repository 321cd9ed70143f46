// funcfile.h: the defined-functions file: its two readers, the line handlers they share, and
// the writer of a saved file.
#pragma once
#include "engine/model/RMStructs.h"

LONG processModuleName(STRPTR InLine, BOOL flag);
LONG processFunctionName(STRPTR InLine);
void ReadInDefinedFuncs(STRPTR inputfilename);
LONG LoadFunctionFile(STRPTR inputfilename);
LONG SaveFunctionFile(STRPTR filename);
