// profile.h: the profile run: one call turns the list file, the program model and the page
// settings into the whole report file.
#pragma once
#include "engine/model/RMStructs.h"

void setupCatalog();
LONG Ramulet(STRPTR ListFileName, STRPTR OutputFile, STRPTR OutputSuffix, STRPTR TargetFName,
             LONG pagelength, LONG pagewidth, LONG rightmargin, LONG leftmargin, BOOL StatsFlag);
