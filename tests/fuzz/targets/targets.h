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
// The modern rules' C tokenizer: well-formed tokens, the same wherever the read block ends.
int FuzzCTokens(const uint8_t *data, size_t size);
// The modern rules' recogniser, and RMDefScanner's modern scan giving its definitions.
int FuzzCRules(const uint8_t *data, size_t size);
// The modern call scanner with its recording into the model and the scan locations.
int FuzzModernScan(const uint8_t *data, size_t size);
// The reference pass after a classic call scan.
int FuzzReferences(const uint8_t *data, size_t size);
// The call graph of a model read from the input, its roots, selections and callers trees, and
// every writer (DOT and JSON read back).
int FuzzCallGraph(const uint8_t *data, size_t size);
// The same graphs' DOT views read, laid out and drawn by Graphviz's dot engine (slower).
int FuzzGraphviz(const uint8_t *data, size_t size);
// Batch mode's command line: an argument vector, NUL-separated.
int FuzzBatchArgs(const uint8_t *data, size_t size);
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
// What preprocessing reads: a compilation database, a command line split into words, the line
// markers of a preprocessed text, a --cpp command and its options (the first byte chooses).
int FuzzPreprocess(const uint8_t *data, size_t size);
// The macro table: the #define and #include lines of a small project's sources and headers.
int FuzzMacros(const uint8_t *data, size_t size);
// The directory walk over a tree the input builds: links, loops, closed directories, FIFOs.
int FuzzDirWalk(const uint8_t *data, size_t size);
// The static resolution of calls among modules with statics and shared names, and its recording.
int FuzzResolve(const uint8_t *data, size_t size);
// The HTML site's pages of a model read from the input, each read back.
int FuzzHtml(const uint8_t *data, size_t size);
