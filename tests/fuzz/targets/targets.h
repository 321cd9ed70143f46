// targets.h: the fuzz targets. Each takes one input, runs one reader or scanner on it in a
// private scratch directory, checks what it left behind and returns 0; a fault crashes.
// The fuzzers call them from libFuzzer, the robustness tests replay saved inputs through them.
#pragma once
#include <cstddef>
#include <cstdint>

// RMDefScanner's scanner on one source file (built against RMDefScanner's library).
int FuzzDefScan(const uint8_t *data, size_t size);
// The whole profile run on one source file: call scan, recording, tables, diagram, reports.
int FuzzCallScan(const uint8_t *data, size_t size);
// The call scanner against its rules as written (the tests' flex scanner), on one source file.
int FuzzCallRules(const uint8_t *data, size_t size);
// The defined-functions file readers and the writer.
int FuzzFuncFile(const uint8_t *data, size_t size);
// The list file readers: LoadFileList, ComputeStats and CallScan.
int FuzzListFile(const uint8_t *data, size_t size);
// The program icon: its tool types read into the settings, then written back.
int FuzzIcon(const uint8_t *data, size_t size);
// A translated catalog: every message fetched and formatted as the programs format it.
int FuzzCatalog(const uint8_t *data, size_t size);
// The text helpers: FGetS, TrimSpaces and OpenFile.
int FuzzText(const uint8_t *data, size_t size);
