// DefScanner.h: RMDefScanner, the program that lists the functions a C source file defines.
// The program's logic is callable in-process, so tests and benchmarks run it without a process.
#pragma once
#include <cstdio>
#include <string>

#include "GlobalObjects/BufferSizes.h"
#include "defscan/crules.h"
#include "platform/types.h"

struct Catalog;


// Results besides 0 and the system's error code of a failed open.
constexpr int DEFSCAN_USAGE = 10;     // the number of arguments is not two
constexpr int DEFSCAN_OVERFLOW = 2;   // a match attempt did not fit the scanner's buffer

// The --into form's line after each source's names: no name is a semicolon.
constexpr const char *SHARE_END = ";";

// The whole program: argv[1] is the source file, argv[2] the output file; or argv[1] and
// argv[2] are "--rules" and classic or modern, and the file names follow. Or (after the
// rules, if any) "--into OUTPUT SOURCE...": every source in turn, each one's names followed
// by the line SHARE_END, into the one output file.
int DefScanMain(int argc, char **argv);

// Scans in to its end, writing the names of the definitions to out; name labels a fatal
// scanner error. 0, or 2 when a match attempt did not fit the input buffer.
int DefScanStream(FILE *in, FILE *out, const char *name);

// The same under the modern rules; always 0.
int DefScanModernStream(FILE *in, FILE *out);
// The same, telling nothing of an unterminated comment.
int DefScanModernQuietly(FILE *in, FILE *out);

// What one run of the program's first form ("RMDefScanner [--rules modern] SOURCE OUTPUT")
// leaves: its exit status, the bytes of its output file and what it writes to its error stream.
struct DefScanRun {
    int status = 0;
    std::string output;
    std::string errors;
    std::string text;  // under the modern rules, every byte the scan read of the source
};
// That run done in this thread instead of by starting the program, for the program started
// beside this one, whose messages come from messages (ScannerCatalog; null: the built-in
// texts): the same status, output and messages, the output kept in memory instead of a file.
// Safe beside other such runs on other threads. False when this run cannot vouch for being the
// program's (a modern scan that may meet the end of its input inside a comment, whose message
// the modern tokenizer writes to the error stream itself; no memory): start the program then.
bool DefScanInProcess(const char *source, crules::RuleSet rules, const Catalog *messages, DefScanRun &run);

// Writes the name in ttext (asterisks removed) as one line, unless it is a keyword.
void SetCurrentFunction(FILE *out, CONST_STRPTR ttext);

void openThings();
void closeThings();
