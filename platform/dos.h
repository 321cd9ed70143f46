// dos.h: files, paths, error codes, commands and delays of the platform layer.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "types.h"

// Error codes as the original system numbers them (IoErr).
constexpr LONG ERROR_NO_FREE_STORE = 103;
constexpr LONG ERROR_OBJECT_IN_USE = 202;
constexpr LONG ERROR_OBJECT_NOT_FOUND = 205;
constexpr LONG ERROR_DIR_NOT_FOUND = 204;
constexpr LONG ERROR_OBJECT_WRONG_TYPE = 212;
constexpr LONG ERROR_DISK_FULL = 221;
constexpr LONG ERROR_DELETE_PROTECTED = 222;
constexpr LONG ERROR_WRITE_PROTECTED = 223;
constexpr LONG ERROR_READ_PROTECTED = 224;
constexpr LONG ERROR_BAD_NUMBER = 115;    // a name that is empty or too long
constexpr LONG ERROR_IO_FAILURE = 233;    // any other failure of the host system

LONG IoErr();
LONG SetIoErr(LONG code);  // returns the previous code
LONG IoErrFromErrno(int err, bool writing);

// Paths: NAME: assigns (T:, SYS:T/, RAM:, PROGDIR:) are resolved; other paths pass unchanged,
// and a path that does not exist as written is looked up again ignoring letter case.
std::string ResolvePath(const char *path, bool forWriting);
std::string ScratchDirectory();  // the private per-user directory behind T: and RAM:

// fopen with the platform's paths; sets IoErr on failure (never leaves it 0).
FILE *Fopen(const char *name, const char *mode);
// Writing a file whole or not at all: FopenTemp opens a new temporary file beside name
// (resolved like Fopen); CommitTemp checks every write, closes the stream and renames the
// temporary file over name; AbandonTemp closes and removes it. Null / the IoErr code on failure.
FILE *FopenTemp(const char *name);
LONG CommitTemp(FILE *fp);
void AbandonTemp(FILE *fp);
// Removes a file (resolved like Fopen); 0 on success, else the IoErr code.
LONG DeleteFile(const char *name);

CONST_STRPTR FilePart(CONST_STRPTR path);
STRPTR PathPart(CONST_STRPTR path);

// The program's name as started and its directory (set once from argv[0] by PlatformInit).
void PlatformInit(const char *argv0);
BOOL GetProgramName(STRPTR buffer, LONG length);
std::string ProgramDirectory();
// Directory locks are paths here.
using BPTR = const char *;
BPTR GetProgramDir();
BPTR CurrentDir(BPTR lock);  // makes lock the current directory; returns the previous one

// Runs a command line synchronously without a shell: words split at blanks, double quotes
// group. "Delete NAME QUIET" is done in-process. Returns the command's return code, or -1
// when it cannot be started.
LONG System(CONST_STRPTR command, const struct TagItem *tags);
// Splits a command line as System does (exposed for tests).
std::vector<std::string> SplitCommandLine(const char *command);
// One word as a command line says it: quoted when System would take it apart (a blank),
// drop it (empty) or read a quote at its start. The caller checks that the line splits back
// into its words, since a double quote inside the word cannot be said.
std::string CommandWord(const std::string &word);
// The command line that System splits into exactly these words; empty when none does (a word
// holds a double quote).
std::string CommandLineOf(const std::vector<std::string> &words);
// True when System would find the program: in the program's own directory or in PATH.
bool ProgramAvailable(CONST_STRPTR name);
// Appends text to the command in buffer (size bytes in all) as one argument. FALSE, with the
// buffer unchanged, when it does not fit or cannot be said as one word (it holds a '"').
BOOL AppendArgument(STRPTR buffer, LONG size, CONST_STRPTR text);

// True when the stream is a terminal (batch mode echoes progress texts only there).
bool IsInteractive(FILE *stream);

// 50 ticks a second; DelayEnabled(false) makes it return at once (batch mode and tests).
void Delay(ULONG ticks);
void DelayEnabled(bool enabled);
