// unitscan.h: the call scan of a preprocessed run (preprocessing.h): every listed source's
// translation unit recorded into the modules of its files, with their own lines.
#pragma once
#include <string>
#include <vector>

#include "engine/scan/modernscan.h"

// Scans the listed files (trimmed, as their modules are named) in order; the references to
// defined (null: none), the indirect calls and macro uses into apart (null: dropped). 0; throws
// std::bad_alloc when memory runs out, as the recording does.
LONG UnitCallScan(const std::vector<std::string> &files, const DefinedNames *defined, ScanApart *apart);
