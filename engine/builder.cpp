// builder.cpp: the defined-function list builder: runs the definition scanner on every listed
// source file and gathers what it writes into one defined-functions file. The scanner runs go
// side by side (BUILDJOBS); what each file gives is taken, shown and written in list order.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CommonFuncs.h"
#include "RMStructs.h"
#include "jobs.h"
#include "platform/dos.h"
#include "platform/intuition.h"
#include "userio.h"

char gnCommand[NAME_BUFFER];

namespace {
template <typename... Args> void compose(LONG number, Args... args) {
    std::snprintf(ErrMsg, sizeof ErrMsg, Msg(number), args...);
}

// The scanner's output file: a private copy, because opening a file trims its name in place.
void scannerOutputName(char (&name)[NAME_BUFFER]) {
    StringNCopy(name, TTScannerOutput ? TTScannerOutput : "", NAME_BUFFER - 1);
}

// Composes "scanner source output" into line. False when it does not fit gnCommand, or when a
// name would change what the command means (a double quote regrouping the words): such a
// command is refused, never cut or run.
bool composeCommand(CONST_STRPTR scanner, CONST_STRPTR source, CONST_STRPTR output, std::string &line) {
    std::vector<std::string> words{scanner ? scanner : "", source ? source : "", output};
    line = CommandWord(words[0]) + " " + CommandWord(words[1]) + " " + CommandWord(words[2]);
    return line.size() <= NAME_BUFFER - 1 && SplitCommandLine(line.c_str()) == words;
}

// gnCommand holds the command of the file being built, or nothing when it was refused.
void setCommand(bool fits, const std::string &line) {
    gnCommand[0] = '\0';
    if (fits) StringCopy(gnCommand, line.c_str());
}

// Writes a newline, then text + tail through a 512-byte line, cut so that it never exceeds
// it. The newline stays out of the line: a name of 511 characters (the most a reader keeps)
// is written whole, as the call scanner will look for it.
void writeLine(FILE *out, CONST_STRPTR text, CONST_STRPTR tail) {
    char line[NAME_BUFFER] = {};
    LONG room = NAME_BUFFER - 1 - StringLength(tail);
    std::snprintf(line, sizeof line, "%.*s%s", static_cast<int>(room), text, tail);
    std::fputc('\n', out);
    std::fputs(line, out);
}

// What one scanner run left: the result of System (-1 also for a refused command), then the
// names its output file holds or why that file did not open, and in a job what the scanner
// wrote to its error stream.
struct ScanOutcome {
    LONG rc = -1;
    bool opened = false;
    LONG openCode = 0;        // IoErr of the failed open
    std::string outputName;   // the output file's name as it was opened (trimmed)
    std::vector<std::string> names;
    std::string errors;
};

// The names of the scanner output, one a line of at most 511 bytes (a longer line gives
// several names, as 512-byte reads cut it).
void readNames(FILE *in, std::vector<std::string> &names) {
    char name[NAME_BUFFER];
    for (;;) {
        std::fill(std::begin(name), std::end(name), '\0');
        if (!FGetS(name, NAME_BUFFER, in)) break;
        names.emplace_back(name);
    }
}

// Runs one scanner command and reads its output file. Safe in a job's thread: it shows
// nothing and touches only its own outcome.
void runScanner(const std::string &command, CONST_STRPTR output, const TagItem *tags, ScanOutcome &o) {
    char name[NAME_BUFFER];
    StringNCopy(name, output, NAME_BUFFER - 1);
    try {
        o.rc = System(command.c_str(), tags);
        if (o.rc != 0) return;
        FILE *in = OpenFile(name, "r");
        o.outputName = name;
        if (!in) {
            o.openCode = IoErr();
            return;
        }
        o.opened = true;
        try {
            readNames(in, o.names);
        } catch (...) {
            o.opened = false;
            o.openCode = ERROR_NO_FREE_STORE;
            o.names.clear();
        }
        std::fclose(in);
    } catch (...) {  // no memory to start the command
        o.rc = -1;
    }
}

// The rest of a file's step, after its scanner ran: a failure reported, or the module block of
// source appended to out. Returns 0, or the failure's code.
LONG finishFile(const ScanOutcome &o, const std::string &line, CONST_STRPTR source, FILE *out) {
    if (o.rc != 0) {
        compose(122, line.c_str());
        TellUser(ErrMsg, Msg(93));
        RestoreTitle();
        return o.rc;
    }
    if (!o.opened) {
        compose(109, o.outputName.c_str(), static_cast<int>(o.openCode));
        TellUser(ErrMsg, Msg(97));
        RestoreTitle();
        return o.openCode;
    }
    writeLine(out, source, ":");
    for (const std::string &name : o.names) writeLine(out, name.c_str(), "");
    std::fputs(";\n", out);
    return 0;
}

bool closeChecked(FILE *file) {
    bool ok = !std::ferror(file);
    return std::fclose(file) == 0 && ok;
}

// The paths of the first count lines of the list, each trimmed as opening it trims it (so the
// modules match) and lower-cased; fewer when the list ends first.
std::vector<std::string> listedPaths(FILE *list, LONG count) {
    std::vector<std::string> paths;
    for (LONG i = 0; i < count; ++i) {
        char path[NAME_BUFFER] = {};
        if (!FGetS(path, NAME_BUFFER, list)) break;
        TrimSpaces(path);
        strlwr(path);
        paths.emplace_back(path);
    }
    return paths;
}

// The scanner runs of a whole list, side by side: each file's command names its own output
// file (and error file) in the scratch directory; the runs start in list order as jobs come
// free, and Take gives each file's outcome in list order, shown as the one-at-a-time build
// shows it.
class ParallelScans {
public:
    ParallelScans(const std::vector<std::string> &sources, CONST_STRPTR scanner, LONG jobs)
        : files_(prepare(sources, scanner)), runner_(files_.size(), jobs, [this](size_t i) { run(i); }) {}

    // False when the scratch directory cannot hold the files' outputs.
    static bool Possible() { return !ScannerJobOutput(1).empty(); }

    LONG Take(size_t i, FILE *out) {
        runner_.WaitFor(i);
        File &f = files_[i];
        setCommand(f.fits, f.line);
        if (f.fits) ShowStatus(gnCommand);
        std::fwrite(f.outcome.errors.data(), 1, f.outcome.errors.size(), stderr);
        LONG result = finishFile(f.outcome, f.line, f.source.c_str(), out);
        f.outcome = ScanOutcome{};  // its names are written: no need to hold them
        return result;
    }

private:
    struct File {
        std::string source, output, errorFile, line;
        bool fits = false;
        ScanOutcome outcome;
    };

    static std::vector<File> prepare(const std::vector<std::string> &sources, CONST_STRPTR scanner) {
        std::vector<File> files(sources.size());
        for (size_t i = 0; i < files.size(); ++i) {
            File &f = files[i];
            f.source = sources[i];
            f.output = ScannerJobOutput(static_cast<LONG>(i + 1));
            f.errorFile = f.output + ".err";
            f.fits = composeCommand(scanner, f.source.c_str(), f.output.c_str(), f.line);
        }
        return files;
    }

    // One file's job: a fresh output file, the scanner run with its error stream kept aside,
    // then both files read and removed.
    void run(size_t i) {
        File &f = files_[i];
        if (!f.fits) return;  // refused: never run, reported in its turn
        DeleteFile(f.output.c_str());  // a file left by an earlier run is never taken for this one
        TagItem tags[] = {{SYS_Error, reinterpret_cast<uintptr_t>(f.errorFile.c_str())}, {TAG_DONE, 0}};
        runScanner(f.line, f.output.c_str(), tags, f.outcome);
        if (FILE *errors = Fopen(f.errorFile.c_str(), "r")) {
            char block[4096];
            try {
                for (size_t n; (n = std::fread(block, 1, sizeof block, errors)) > 0;) f.outcome.errors.append(block, n);
            } catch (...) {}  // what does not fit in memory is not shown
            std::fclose(errors);
        }
        DeleteFile(f.errorFile.c_str());
        DeleteFile(f.output.c_str());
    }

    std::vector<File> files_;
    JobRunner runner_;  // last: its threads end before the files go
};
}  // namespace

std::string ScannerJobOutput(LONG position) { return RunScratchName("scan-" + std::to_string(position) + ".out"); }

LONG get_names_one_file(STRPTR Srcfilename, STRPTR scanner, FILE *fp_out) {
    char output[NAME_BUFFER];
    scannerOutputName(output);
    std::string line;
    bool fits = composeCommand(scanner, Srcfilename, output, line);
    setCommand(fits, line);
    ScanOutcome outcome;  // a refused command counts as one that cannot be started
    if (fits) {
        ShowStatus(gnCommand);
        runScanner(line, output, nullptr, outcome);
    }
    return finishFile(outcome, line, Srcfilename, fp_out);
}

LONG BuildFuncs(STRPTR tempfilename, LONG num_files, STRPTR Listfile, STRPTR scannerName) {
    FILE *out = OpenFile(tempfilename, "w");
    if (!out) {
        LONG code = IoErr();
        compose(107, tempfilename ? tempfilename : "");
        ShowStatus(ErrMsg);
        return code;
    }
    FILE *list = OpenFile(Listfile, "r");
    if (!list) {
        LONG code = IoErr();
        compose(108, Listfile ? Listfile : "");
        ShowStatus(ErrMsg);
        std::fclose(out);
        return code;
    }
    compose(112, tempfilename);
    ShowStatus(ErrMsg);
    std::vector<std::string> paths = listedPaths(list, num_files);
    std::fclose(list);
    LONG jobs = BuildJobCount(TTBuildJobs, static_cast<LONG>(paths.size()));
    std::unique_ptr<ParallelScans> parallel;
    if (jobs > 1 && ParallelScans::Possible()) parallel = std::make_unique<ParallelScans>(paths, scannerName, jobs);
    LONG result = 0;
    for (LONG i = 1; i <= num_files && result == 0; ++i) {
        if (static_cast<size_t>(i) > paths.size()) {
            parallel.reset();
            closeChecked(out);
            compose(116, Listfile, static_cast<int>(num_files));
            TellUser(ErrMsg, Msg(100));
            return 10;
        }
        char path[NAME_BUFFER] = {};
        StringCopy(path, paths[i - 1].c_str());
        compose(123, path, static_cast<int>(i), static_cast<int>(num_files));
        ShowStatus(ErrMsg);
        result = parallel ? parallel->Take(static_cast<size_t>(i - 1), out) : get_names_one_file(path, scannerName, out);
        if (result != 0) {
            compose(111, path);
            TellUser(ErrMsg, Msg(100));
        }
    }
    parallel.reset();  // the jobs still running end before the file is closed
    if (!closeChecked(out) && result == 0) {  // a file that lost names is no build
        compose(107, tempfilename);
        TellUser(ErrMsg, Msg(100));
        result = -1;
    }
    RestoreTitle();
    return result;
}
