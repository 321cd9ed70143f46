// wholedirs.h: a directory written whole or not at all, as FopenTemp writes a file: a new
// directory beside the final one is filled and then takes its place in one step, the old one
// going after; a run that fails or is ended by a signal leaves the old directory as it was.
#pragma once
#include <string>

#include "platform/types.h"

// What a look at name (resolved like Fopen, a final link not followed) finds.
struct DirectoryFacts {
    bool exists = false;
    bool directory = false;  // a directory, not a link to one
    bool link = false;       // a symbolic link
    bool empty = false;      // a directory with nothing in it
};
DirectoryFacts ExamineDirectory(const char *name);

// Makes a new private directory beside name (a hidden name carrying this process's number,
// stale.h) and gives its path, or "" with IoErr set. Until it is committed or abandoned, the
// clean-up of a signal removes it. It removes the temporary directories that runs ended
// outright left beside it.
std::string MakeTempDirectory(const char *name);
// Gives the temporary directory the final name, with the usual permissions (0777 less the
// umask): a directory of that name is exchanged with it in one step and then removed with
// everything in it. 0, else the IoErr code; the temporary directory is then removed and the
// old one left as it was.
LONG CommitTempDirectory(const std::string &temp, const char *name);
// The directories CommitTempDirectory held (dos.h, HoldCommits): each given its name in turn, or
// all removed. 0, or the IoErr code of the first that could not take its name (its path and
// the system's words in failed and why), the rest then removed.
LONG CommitHeldDirectories(std::string &failed, std::string &why);
void AbandonHeldDirectories();
// Removes the temporary directory and everything in it.
void AbandonTempDirectory(const std::string &temp);
// The clean-up of a signal: removes every temporary directory not yet committed or abandoned.
void RemovePendingDirectories();
