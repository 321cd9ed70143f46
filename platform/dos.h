// dos.h: files, paths, error codes, commands and delays of the platform layer.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

// Error codes as the original system numbers them (IoErr). Each thread has its own IoErr, as
// each process has on the original system.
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

// Paths: NAME: assigns (T:, SYS:T/, RAM:, PROGDIR:) are resolved, their names matched ignoring
// case; every other path passes unchanged and keeps its letter case: a file is opened by
// exactly the name given. Empty when the scratch directory cannot be had.
std::string ResolvePath(const char *path);

// The scratch directory behind T:, SYS:T/ and RAM:. A program that prepared one at start-up
// (PrepareScratchDirectory) has its own, made fresh for the run, so that two runs never share
// a scratch file; the commands it starts share it (RAMULET_SCRATCH). Any other program uses
// the private per-user directory $TMPDIR/ramulet-UID itself. Empty when that directory is not
// safe to use (a link, another user's, open to others).
std::string ScratchDirectory();
// The path of a scratch file of this run only. In the run's own directory it is name there; a
// program without one (the per-user or a handed-on directory, shared with other processes)
// puts its process number before name. Empty when the scratch directory is not safe to use.
std::string RunScratchName(const std::string &name);
// Start-up: makes this run's scratch directory (mkdtemp, 0700, named run-PID-XXXXXX) inside the
// per-user one, which is created 0700 when missing, after removing the run directories that
// runs ended outright left there (stale.h). It is removed with everything in it when the
// program ends. Empty when all is well, otherwise one text saying what is wrong and how to put
// it right.
std::string PrepareScratchDirectory();
// Removes this run's scratch directory now (the end of the program does it by itself); T:
// names no directory afterwards.
void RemoveScratchDirectory();
// Ends the process now with status, as returning from main would, but leaves the memory to the
// system instead of freeing it piece by piece: the standard streams are flushed and the scratch
// directory removed; nothing else that an exit runs (its handlers, destructors) runs. For the
// end of a run whose work is done and whose model is so large that taking it apart would take
// seconds.
[[noreturn]] void EndProcessNow(int status);
// True when path (resolved) lies in the scratch directory this program made for its run,
// which goes when the run ends.
bool InOwnScratchDirectory(const std::string &path);
// From now on SIGINT, SIGTERM and SIGHUP end the program tidily: the commands it started are
// ended, the files being written whole (FopenTemp) and the scratch directory are removed, and
// the program then dies of the signal. Called first thing in main, before any thread starts.
void InstallSignalCleanup();

// fopen with the platform's paths; sets IoErr on failure (never leaves it 0).
FILE *Fopen(const char *name, const char *mode);
// Writing a file whole or not at all: FopenTemp opens a new temporary file beside name
// (resolved like Fopen): a hidden name carrying this process's number, which fits beside a
// name of any length; CommitTemp checks every write, closes the stream and renames the
// temporary file over name; AbandonTemp closes and removes it. Null / the IoErr code on
// failure. An existing name this process may not write is refused as opening it would be
// (ERROR_WRITE_PROTECTED). FopenTemp removes the temporaries that runs ended outright left in
// the directory (stale.h). CommitTemp puts the bytes on the disk before the rename, so that a
// crash leaves the old file or the new one; a remade file (an output the program makes again
// from its sources: the report, a view) that replaces no file takes its name without waiting
// for the disk, as a crash can then lose no earlier version of it.
FILE *FopenTemp(const char *name, bool remade = false);
LONG CommitTemp(FILE *fp);
void AbandonTemp(FILE *fp);
// Outputs that take their names together, once a run knows it is whole: while HoldCommits(true)
// is in force, CommitTemp of a file outside the run's scratch directory checks every write and
// puts the bytes on the disk (failing as ever), but leaves the file open under its temporary
// name; CommitTempDirectory leaves a directory so too. CommitHeld then gives each its name, in
// the order they were committed, and AbandonHeld removes them all, leaving the old files as they
// were; the clean-up of a signal removes them as any temporary. CommitHeld gives 0, or the IoErr
// code of the first that could not take its name (its name and the system's words in failed and
// why), and then removes the rest. Files of the run's scratch directory, which other steps of
// the run read, take their names at once.
void HoldCommits(bool hold);
bool CommitsHeld();
LONG CommitHeld(std::string &failed, std::string &why);
void AbandonHeld();
// A stream written into memory, for what a command would write to a file; Take closes it and
// gives its bytes. stream() is null when no memory could be had.
class MemoryOutput {
public:
    MemoryOutput();
    ~MemoryOutput();
    MemoryOutput(const MemoryOutput &) = delete;
    MemoryOutput &operator=(const MemoryOutput &) = delete;
    FILE *stream() const { return stream_; }
    // False when the stream failed (no memory) and bytes were lost.
    bool Take(std::string &bytes);

private:
    FILE *stream_ = nullptr;
    char *data_ = nullptr;
    size_t size_ = 0;
};
// A stream reading bytes, which stay alive and unchanged while it is open; null when none
// could be made (an empty text needs none: nothing is read from it).
FILE *OpenMemoryInput(const std::string &bytes);
// Why name cannot be read as a source: empty when it opens as a regular file, otherwise the
// reason, as the system says it ("No such file or directory") or "not a regular file".
std::string ReadProblem(const char *name);
// What a look at name (resolved like Fopen, links followed) finds, without opening it.
struct FileFacts {
    bool exists = false;
    bool regular = false;    // a regular file, not a directory, FIFO or device
    bool directory = false;
    long long bytes = 0;     // a regular file's size
    unsigned long long device = 0, inode = 0;  // which file it is (links followed)
    long long modified = 0;  // its last change, in nanoseconds since the epoch
};
FileFacts ExamineFile(const char *name);
// True when both names lead to one file, however they are written: two existing files by their
// device and inode (links followed), names of files not there yet by the place they resolve to
// (links and "." and ".." of the part that exists resolved), so that a file about to be written
// is told apart from every other before it exists.
bool SameFile(const char *a, const char *b);
// True when name lies inside the directory (at any depth), by the places they resolve to as
// SameFile has them; the directory itself is not inside.
bool LiesInside(const char *name, const char *directory);
// Closes and removes every file and directory still being written whole, held or not: the
// clean-up of a run cut short in this process, which goes on (no stream is written any more).
void AbandonPendingTemps();
// Removes the temporary file of every FopenTemp not yet committed (the signal clean-up).
void RemovePendingTemps();
// Removes a file (resolved like Fopen); 0 on success, else the IoErr code.
LONG DeleteFile(const char *name);
// The program's own clean-up of a file that a command it starts will write: NoteFileToCreate
// before the command runs remembers name when no file of that name exists yet;
// DeleteCreatedFile removes it only when it was remembered so and is a regular file, never
// anything that was there before the run or a device, link or directory. 0 when removed.
void NoteFileToCreate(const char *name);
LONG DeleteCreatedFile(const char *name);

CONST_STRPTR FilePart(CONST_STRPTR path);
STRPTR PathPart(CONST_STRPTR path);

// First thing in main: each of the descriptors 0, 1 and 2 that the program was started without
// (2>&- in a script) is opened on /dev/null, so that no file the program opens later takes its
// number and receives what is meant for the standard streams.
void KeepStandardStreamsOpen();
// The program's name as started and its directory (set once from argv[0] by PlatformInit).
void PlatformInit(const char *argv0);
BOOL GetProgramName(STRPTR buffer, LONG length);
std::string ProgramDirectory();
// The process's current directory as an absolute path; empty when the system cannot tell it.
std::string CurrentDirectory();
// The user's configuration directory: $XDG_CONFIG_HOME when it is an absolute path, otherwise
// ~/.config (the home directory from $HOME, else the user database).
std::string ConfigDirectory();
// Makes a directory and every missing parent, each new one private (0700); 0 when it exists
// afterwards, otherwise the IoErr code.
LONG MakeDirectories(const char *path);
// Directory locks are paths here.
using BPTR = const char *;
BPTR GetProgramDir();
BPTR CurrentDir(BPTR lock);  // makes lock the current directory; returns the previous one

// Runs a command line synchronously without a shell: words split at blanks, double quotes
// group; the first word is the program, looked up in the program's own directory, then in
// PATH. Returns the command's return code, or -1 when it cannot be started. Several threads
// may run commands at once; each running command is in the record of children.h, and every
// command still running is ended with the program. Tags: SYS_Error, a path (BPTR): the
// command's error stream goes to that file, created or emptied, instead of the program's.
constexpr ULONG SYS_Dummy = 0x80000000u + 32;
constexpr ULONG SYS_Error = SYS_Dummy + 10;
LONG System(CONST_STRPTR command, const struct TagItem *tags);
// Whether commands started later write their error stream where the program does (the
// default) or nowhere (quiet batch mode: their diagnostics are the program's trace), a
// SYS_Error tag's file included: that file is then not written.
void ShowCommandErrors(bool shown);
// Splits a command line as System does (exposed for tests).
std::vector<std::string> SplitCommandLine(const char *command);
// One word as a command line says it: quoted when System would take it apart (a blank),
// drop it (empty) or read a quote at its start. The caller checks that the line splits back
// into its words, since a double quote inside the word cannot be said.
std::string CommandWord(const std::string &word);
// The command line that System splits into exactly these words; empty when none does (a word
// holds a double quote).
std::string CommandLineOf(const std::vector<std::string> &words);
// A program run with its standard output taken in (RunProgram).
struct CapturedRun {
    bool started = false;  // false: it could not be started, and problem says why
    int status = -1;       // its exit code, or 128 + the signal that ended it
    std::string output;    // its standard output
    bool cut = false;      // the output passed the limit: the program was killed, output holds the limit
    std::string errors;    // the start of its standard error stream (RUN_ERROR_BYTES at most)
    std::string problem;   // why it did not start or was stopped, in the system's words
    bool noMemory = false; // it did not start, or was stopped, for want of memory
    bool stopped = false;  // BackgroundProgram::Stop ended it
};
constexpr size_t RUN_ERROR_BYTES = 64 * 1024;
// Runs the program words[0] with the arguments words, in directory (empty: the current one),
// without a shell. The program is looked up as make looks it up: a name with a slash as it
// stands (from directory), any other in PATH. Its standard input is empty; its standard output
// is read into memory up to outputLimit bytes (past it the program is killed); the start of
// its error stream is kept. Like System's, the command is in the record of children.h, runs
// in a process group of its own and is ended with the program; several threads may run
// programs at once. It never throws: no memory for the output ends the program too.
CapturedRun RunProgram(const std::vector<std::string> &words, const std::string &directory, size_t outputLimit);
// A program run as RunProgram runs it, on a thread of its own, so that the caller goes on
// meanwhile (the window serves the user while dot draws). When the run has ended (or could not
// start) the thread sends endSignals to the task (Signal, exec.h); it touches nothing but the
// run's own record. Stop kills the program and its process group: the run says stopped.
// The destructor stops a program still running and waits for its thread.
class BackgroundProgram {
public:
    BackgroundProgram(std::vector<std::string> words, std::string directory, size_t outputLimit, ULONG endSignals);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram &) = delete;
    BackgroundProgram &operator=(const BackgroundProgram &) = delete;
    bool Ended() const;
    void Stop();
    const CapturedRun &Result();  // waits for the end

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The processors this process may run on (its affinity: a run under taskset gets its set), 1
// at least.
LONG ProcessorCount();
// This process's number: a process forked from this one has another (and none of its threads).
unsigned long ThisProcess();
// True when System would find the program: in the program's own directory or in PATH.
bool ProgramAvailable(CONST_STRPTR name);
// True when the program System would start for name is own, the program of that name in the
// program's own directory (the one shipped beside it), however name is written.
bool IsOwnProgram(CONST_STRPTR name, CONST_STRPTR own);
// True when IsOwnProgram is and the program's real file (links resolved) lies in the program's
// own directory under that name: then it finds what this program finds beside it (catalogs).
bool IsShippedProgram(CONST_STRPTR name, CONST_STRPTR own);
// Whether commands write their error stream (ShowCommandErrors).
bool CommandErrorsShown();
// Appends text to the command in buffer (size bytes in all) as one argument. FALSE, with the
// buffer unchanged, when it does not fit or cannot be said as one word (it holds a '"').
BOOL AppendArgument(STRPTR buffer, LONG size, CONST_STRPTR text);

// True when the stream is a terminal (batch mode echoes progress texts only there).
bool IsInteractive(FILE *stream);

// 50 ticks a second; DelayEnabled(false) makes it return at once (batch mode and tests).
void Delay(ULONG ticks);
void DelayEnabled(bool enabled);
