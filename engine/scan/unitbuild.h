// unitbuild.h: the build of a preprocessed run (preprocessing.h): the defined functions of every
// listed source as the compiler sees them, and those of the headers, in modules of their own.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/types.h"

// The result of a build stopped by a source whose preprocessing failed.
constexpr LONG BUILD_PREPROCESS_FAILED = 10;

// Writes the module blocks of the listed paths, then those of the headers, to out; keeps the
// units for the call scan. 0, BUILD_PREPROCESS_FAILED (told, with the compiler's first error
// line) or ERROR_NO_FREE_STORE.
LONG BuildUnits(const std::vector<std::string> &paths, FILE *out);
// One module block of the defined-functions file: the module line, then a name a line.
void WriteModuleBlock(FILE *out, const std::string &module, const std::vector<std::string> &names);
