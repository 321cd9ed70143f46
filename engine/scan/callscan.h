// callscan.h: the call scanner: every listed source file scanned for its definitions and the
// calls in their bodies, handed to the call recording (recording.h).
#pragma once
#include "engine/model/RMStructs.h"
#include "engine/scan/modernscan.h"

// Scans the files of the list file in order; 0, or the code of the file that failed to open.
// With keepLocations the lines of definitions and calls and the references are gathered too
// (locations.h), for the views; without, none are.
LONG CallScan(STRPTR ListFileName, bool keepLocations = true);
// The module slot of a listed path (the first slot of that name), 1000 when there is none.
LONG FindCurrentModule(CONST_STRPTR ModuleName);
// What the last call scan under the modern rules told apart from calls: the macro uses (a
// plain run's macro table of the listed files and their headers; none with a preprocessor,
// which expands them) and the calls through pointers. Emptied at the start of every call scan.
const ScanApart &ApartOfLastScan();
