// builder.h: the defined-function list builder: the definition scanner run on every listed
// file, and what it writes gathered into one defined-functions file.
#pragma once
#include <cstdio>
#include <string>

#include "engine/model/RMStructs.h"

// The scanner command: three names of up to 511 characters, each quoted, two blanks, and the
// modern rules' " --rules modern".
constexpr int SCANNER_COMMAND_BYTES = 3 * (NAME_BUFFER + 2) + 15;

// The scanner's scratch output file: a setting in force (default "Sys:T/scan.out"), which the
// front end's configuration points at its own buffer.
extern STRPTR TTScannerOutput;
extern char gnCommand[SCANNER_COMMAND_BYTES];  // the scanner command of the file being built
LONG BuildFuncs(STRPTR tempfilename, LONG num_files, STRPTR Listfile, STRPTR scannerName);
LONG get_names_one_file(STRPTR Srcfilename, STRPTR scanner, FILE *fp_out);
// The scanner output file of the listed file at position (1 = the first) when the build runs
// files side by side (jobs.h: BUILDJOBS); its error stream goes to this name plus ".err".
// Empty when the scratch directory is not safe to use.
std::string ScannerJobOutput(LONG position);
