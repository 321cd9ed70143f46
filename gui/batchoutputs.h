// batchoutputs.h: the files a batch run reads and writes, and the check, before anything runs,
// that no file it writes is one it reads, another it writes, a C file or a file of its scratch
// directory.
#pragma once
#include <string>
#include <vector>

// A file the run writes: how the user named it ("--json", "the report", "TEMPFILENAME=") and
// the name it is opened by.
struct RunOutput {
    enum Kind {
        UserFile,       // a report or view the user keeps
        UserDirectory,  // a directory written whole (the HTML site)
        BuildFile,      // a file of the build, as a setting names it: its place may be the scratch directory
    };
    std::string said;  // "--json", "the report", "TEMPFILENAME="
    std::string name;
    Kind kind = UserFile;
};

// Why the outputs cannot be written as named, one line's text; empty when they can. Each output
// in turn is refused when it is a user's file in the run's scratch directory (which goes with
// the run), a file named like a C file (a file name left out: --json table.c wordfreq.c), a
// source (by its file: device and inode when it exists, by the place its name leads to when not
// yet) or the list file, or the file of an output before it; a directory output also when
// one of them lies inside it; a file of the build also when it is there and no regular file (a
// device: the build reads back what it writes).
std::string OutputsProblem(const std::vector<RunOutput> &outputs, const std::vector<std::string> &sources,
                           const std::string &listFile);
