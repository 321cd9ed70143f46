// stale.h: the temporary files and run directories a run makes carry its process number, so
// that what a run ended outright (kill -9, a crash, a power cut) left behind can be told from
// everything else and removed by a later run.
#pragma once
#include <string>

// The name of a new entry of this process for mkostemp or mkdtemp: prefix, the process
// number, '-' and XXXXXX.
std::string OwnedNamePattern(const char *prefix);
// Takes the lock by which the entry open as fd shows that its owner is alive (released when
// the owner ends, however it ends); true when taken.
bool HoldAsOwner(int fd);
// Removes the stale entries of dir whose names begin with prefix: files (or, with
// directories, directories with everything in them). An entry is stale only when it is
// provably a run's and that run is gone: its name is prefix, a process number other than
// this one's, '-' and six letters or digits; it is a regular file or a directory (never a
// link) of this user; no process of that number exists; and no process holds its owner's
// lock (an owner this process cannot see, in another process namespace).
void RemoveStaleEntries(const std::string &dir, const char *prefix, bool directories);

// The temporary files and directories of what is written whole (FopenTemp, MakeTempDirectory)
// are hidden names beside their targets: this prefix, the writing process's number, -XXXXXX.
constexpr const char *TEMP_PREFIX = ".ramulet-";
// The pattern of a new temporary beside path, in path's directory.
std::string TempPatternBeside(const std::string &path);
// Removes the stale temporaries (files, or directories) that runs ended outright left in
// path's directory; none in this run's own scratch directory or in a temporary directory,
// which are new.
void RemoveStaleTempsBeside(const std::string &path, bool directories);
