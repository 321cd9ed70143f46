// filehelpers.h: small file and command routines of the common library that neither program
// calls.
#pragma once
#include <cstdio>

#include "platform/types.h"

// 1 when name holds ':' or '/' after its first character, else 0.
LONG pathIncluded(CONST_STRPTR name);
// Runs command; a result other than 0 is written to the standard error stream and shown.
LONG RunMyCommand(CONST_STRPTR command);
// Counts the newlines of file from its start; the file is rewound before and after.
LONG countFileLines(FILE *file);
// 1 when name opens for reading, or when it fails for a reason other than being absent.
LONG FileExists(CONST_STRPTR name);
