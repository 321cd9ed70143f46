// tooltypes.h: finding a program's icon and reading named values from its tool types.
// A value is a pointer into the icon's own text; the icon stays loaded for the whole run.
#pragma once
#include "platform/dos.h"
#include "platform/icon.h"
#include "platform/types.h"

// A routine that takes a tool-type list (possibly null) and gives a pointer-sized result.
using ToolTypeProcessor = APTR (*)(STRPTR *toolTypes);

// Loads the icon NAME (without ".info") from the directory lock; its tool-type list or null.
// The icon-object slot is neither read nor changed.
STRPTR *FindTools(DiskObject **slot, CONST_STRPTR name, BPTR lock);
// The named value, or defaultText when the list has no such entry; null when the icon
// library cannot be had.
STRPTR GetToolStr(STRPTR *toolTypes, CONST_STRPTR name, STRPTR defaultText);
// The named value converted as atoi does (saturated at the 32-bit limits), or defaultValue.
LONG GetToolInt(STRPTR *toolTypes, CONST_STRPTR name, LONG defaultValue);
// 1 for TRUE, YES, OK, OKAY or 1 (exactly, case-sensitive), 0 for any other value, and
// defaultValue (as a 16-bit value) when there is no such entry.
LONG GetToolBoolean(STRPTR *toolTypes, CONST_STRPTR name, LONG defaultValue);
// Finds the icon NAME in the program's own directory and hands its tool types to process.
APTR FindIcon(ToolTypeProcessor process, DiskObject **slot, CONST_STRPTR name);
