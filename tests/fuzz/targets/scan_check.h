// scan_check.h: what the call-scan fuzz targets share: the one module the input is scanned
// into, the uses of its defined functions as the recogniser sees them, and the invariants of
// the scan locations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace fuzz {
// A fresh model: one module defining a few functions (main, a, b, f, g, h), current for the
// recording, the first function current, no locations.
void DefineScanModule(const char *target);
// The lines of the input (the last one need not end with a newline).
LONG LinesOf(const uint8_t *data, size_t size);
// The recogniser's uses of the defined functions in the input, one "referrer > name line" a
// line, and the same of the references the scan recorded: the two must be equal.
std::string UsesOfDefined(const uint8_t *data, size_t size);
std::string RecordedReferences();
// The recogniser's definitions in the input that the recording takes (no classic keyword),
// one a line, and the definitions the scan recorded.
std::string DefinitionsOf(const uint8_t *data, size_t size);
std::string RecordedDefinitions();
// Both of them from one reading of the input.
struct Recognised {
    std::string definitions, uses;
};
Recognised RecogniseInput(const uint8_t *data, size_t size);
// Every site in the module, on a line of the input; every call site a recorded call of a
// defined function, never more sites than the call's count.
void CheckSites(const char *target, LONG lines);
}  // namespace fuzz
