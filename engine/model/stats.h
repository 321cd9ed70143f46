// stats.h: source statistics: the lines and bytes of every listed file, into its module slot.
#pragma once
#include "engine/model/RMStructs.h"

LONG ComputeStats(STRPTR ListFileName);
LONG GetFileSize(FILE *infile, LONG *linecount);
LONG FindNextEmptyModule(Module *mptr);
STRPTR MakeName(LONG length);
