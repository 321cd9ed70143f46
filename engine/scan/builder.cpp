// builder.cpp: the defined-function list builder: runs the definition scanner on every listed
// source file and gathers what it writes into one defined-functions file. The scanner runs go
// side by side (BUILDJOBS, scanruns.h); what each file gives is shown and written in list order.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/scan/builder.h"
#include "engine/scan/headermodules.h"
#include "engine/scan/modernscan.h"
#include "engine/scan/outcome.h"
#include "engine/scan/preprocessing.h"
#include "engine/scan/scanruns.h"
#include "engine/scan/sourcetexts.h"
#include "engine/scan/unitbuild.h"
#include "engine/userio.h"
#include "platform/dos.h"

char gnCommand[SCANNER_COMMAND_BYTES];

// The setting in force, pointed at the front end's own buffer when it reads its settings.
namespace {
char builtInScannerOutput[NAME_BUFFER] = "Sys:T/scan.out";
}
STRPTR TTScannerOutput = builtInScannerOutput;

namespace {

// The scanner's output file: a private copy, because opening a file trims its name in place.
void scannerOutputName(char (&name)[NAME_BUFFER]) {
    StringNCopy(name, TTScannerOutput ? TTScannerOutput : "", NAME_BUFFER - 1);
}

// The scanner and the rules it is told: the words every scanner command begins with.
std::vector<std::string> scannerWords(CONST_STRPTR scanner) {
    std::vector<std::string> words{scanner ? scanner : ""};
    if (CRules == crules::RuleSet::Modern) words.insert(words.end(), {"--rules", "modern"});
    return words;
}

// Composes "scanner source output" into gnCommand, which holds any three names of up to 511
// characters. False when a name is longer, or would change what the command means (a double
// quote regrouping the words): such a command is refused, never cut or run.
bool composeCommand(CONST_STRPTR scanner, CONST_STRPTR source, CONST_STRPTR output,
                    std::string &line) {
    std::vector<std::string> words = scannerWords(scanner);
    words.insert(words.end(), {source ? source : "", output});
    line = CommandWord(words[0]);
    for (size_t i = 1; i < words.size(); ++i) line += " " + CommandWord(words[i]);
    gnCommand[0] = '\0';
    for (const std::string &word : words)
        if (word.size() > NAME_BUFFER - 1) return false;
    if (SplitCommandLine(line.c_str()) != words) return false;
    StringCopy(gnCommand, line.c_str());
    return true;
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

// The rest of a file's step, after its scanner ran: a file the scanner could not finish skipped
// (--keep-going), a failure reported, or the module block of source appended to out. Returns
// 0, or the failure's code.
LONG finishFile(const ScanOutcome &o, const std::string &line, CONST_STRPTR source, FILE *out) {
    if (o.rc == SCANNER_UNFINISHED && SkipUnfinished(source)) return 0;
    if (o.rc == SCANNER_UNFINISHED) {  // it ran, and could not finish the file: no setting is at fault
        ComposeMessage(msg::ScannerUnfinished, source);
        TellUser(ErrMsg, Msg(msg::InputError));
        RestoreTitle();
        return o.rc;
    }
    if (o.rc != 0) {
        ComposeMessage(msg::CouldNotRun, line.c_str());
        TellUser(ErrMsg, Msg(msg::InvalidToolType));
        RestoreTitle();
        return o.rc;
    }
    if (!o.opened) {
        ComposeMessage(msg::ScannerOutputNotOpened, o.outputName.c_str(), static_cast<int>(o.openCode));
        TellUser(ErrMsg, Msg(msg::OutOfMemoryQuery));
        RestoreTitle();
        return o.openCode;
    }
    writeLine(out, source, ":");
    for (const std::string &name : o.names) writeLine(out, name.c_str(), "");
    std::fputs(";\n", out);
    return 0;
}

// True when source exists but is no regular file (a FIFO, a device, a directory): a scanner
// would wait on it or read it forever. A missing file is the scanner's to tell.
bool oddSource(const FileFacts &source) { return source.exists && !source.regular; }
bool oddSource(CONST_STRPTR source) { return oddSource(ExamineFile(source)); }

// The shipped scanner's run of several files: "scanner [--rules modern] --into OUTPUT SOURCE...".
std::string shareCommand(CONST_STRPTR scanner, const std::vector<const ParallelScans::File *> &files,
                         const std::string &output) {
    std::vector<std::string> words = scannerWords(scanner);
    words.insert(words.end(), {"--into", output});
    for (const ParallelScans::File *f : files) words.push_back(f->source);
    return CommandLineOf(words);
}

// The build side by side. The shipped scanner (SHIPPED_SCANNER: the program that SCANNERNAME
// starts is the one beside Ramulet, its real file there too, so it reads the same catalogs)
// scans in this process, its runs' results and messages being the program's; a program of that
// name that only links to the one beside Ramulet takes each job's share of the list in one run,
// into one output file (its --into form: another program need not know it); any other program
// runs once a file.
std::unique_ptr<ParallelScans> parallelScans(const std::vector<std::string> &paths, STRPTR scannerName, LONG jobs) {
    // An odd source never runs in a job: its turn refuses it as the one-at-a-time build does.
    auto command = [scannerName](CONST_STRPTR source, CONST_STRPTR output, std::string &line, long long &bytes) {
        FileFacts facts = ExamineFile(source);
        bytes = facts.bytes;
        return !oddSource(facts) && composeCommand(scannerName, source, output, line);
    };
    if (IsShippedProgram(scannerName, SHIPPED_SCANNER))
        return std::make_unique<ParallelScans>(paths, command, jobs, CRules);
    ParallelScans::ComposeShare share;
    if (IsOwnProgram(scannerName, SHIPPED_SCANNER))
        share = [scannerName](const std::vector<const ParallelScans::File *> &files, const std::string &output) {
            return shareCommand(scannerName, files, output);
        };
    return std::make_unique<ParallelScans>(paths, command, jobs, share);
}

// An odd source is refused with its cause, before any scanner runs: ERROR_OBJECT_WRONG_TYPE.
LONG refuseOddSource(CONST_STRPTR source) {
    if (!oddSource(source)) return 0;
    ComposeMessage(msg::NotARegularFile, source);
    TellUser(ErrMsg, Msg(msg::InputError));
    return ERROR_OBJECT_WRONG_TYPE;
}

bool closeChecked(FILE *file) {
    bool ok = !std::ferror(file);
    return std::fclose(file) == 0 && ok;
}

// The paths of the first count lines of the list, each trimmed as opening it trims it (so the
// modules match), letter case kept; fewer when the list ends first.
std::vector<std::string> listedPaths(FILE *list, LONG count) {
    std::vector<std::string> paths;
    for (LONG i = 0; i < count; ++i) {
        char path[NAME_BUFFER] = {};
        if (!FGetS(path, NAME_BUFFER, list)) break;
        TrimSpaces(path);
        paths.emplace_back(path);
    }
    return paths;
}

// The file at index of a build side by side: shown, told and written as the one-at-a-time
// build does it when the file's turn comes. A file whose command could not name its job's
// output file (too long, or a quote in the scratch path) takes the one-at-a-time step.
LONG takeParallel(ParallelScans &scans, size_t index, STRPTR path, STRPTR scanner, FILE *out) {
    const ParallelScans::File &f = scans.Wait(index);
    if (!f.fits) return get_names_one_file(path, scanner, out);
    StringCopy(gnCommand, f.line.c_str());  // it fits: it was composed as gnCommand
    ShowStatus(gnCommand);
    std::fwrite(f.outcome.errors.data(), 1, f.outcome.errors.size(), stderr);  // as the scanner wrote it
    LONG result = finishFile(f.outcome, f.line, f.source.c_str(), out);
    scans.Done(index);
    return result;
}
// The end of a preprocessed run's build: the file closed, a close that lost names told.
LONG finishUnits(LONG result, FILE *out, STRPTR tempfilename) {
    if (!closeChecked(out) && result == 0) {
        ComposeMessage(msg::CouldNotOpenWrite, tempfilename);
        TellUser(ErrMsg, Msg(msg::BuildProblem));
        result = -1;
    }
    RestoreTitle();
    return result;
}
}  // namespace

LONG get_names_one_file(STRPTR Srcfilename, STRPTR scanner, FILE *fp_out) {
    if (LONG refused = refuseOddSource(Srcfilename)) return refused;
    char output[NAME_BUFFER];
    scannerOutputName(output);
    std::string line;
    bool fits = composeCommand(scanner, Srcfilename, output, line);
    ScanOutcome outcome;  // a refused command counts as one that cannot be started
    if (fits) {
        ShowStatus(gnCommand);
        NoteFileToCreate(output);  // the end of the run removes it only when this run made it
        RunScanner(line, output, nullptr, outcome);
    }
    return finishFile(outcome, line, Srcfilename, fp_out);
}

LONG BuildFuncs(STRPTR tempfilename, LONG num_files, STRPTR Listfile, STRPTR scannerName) {
    ForgetSourceTexts();  // the sources are read afresh
    FILE *out = OpenFile(tempfilename, "w");
    if (!out) {
        LONG code = IoErr();
        ComposeMessage(msg::CouldNotOpenWrite, tempfilename ? tempfilename : "");
        ShowStatus(ErrMsg);
        return code;
    }
    FILE *list = OpenFile(Listfile, "r");
    if (!list) {
        LONG code = IoErr();
        ComposeMessage(msg::CouldNotOpenRead, Listfile ? Listfile : "");
        ShowStatus(ErrMsg);
        std::fclose(out);
        return code;
    }
    ComposeMessage(msg::Creating, tempfilename);
    ShowStatus(ErrMsg);
    std::vector<std::string> paths = listedPaths(list, num_files);
    std::fclose(list);
    if (PreprocessingOn()) return finishUnits(BuildUnits(paths, out), out, tempfilename);
    LONG jobs = BuildJobCount(TTBuildJobs, static_cast<LONG>(paths.size()));
    // Under the modern rules the headers' functions are modules of their own, as a preprocessed
    // run has them; the macro table that finds the headers is read beside the scans.
    bool headerModules = CRules == crules::RuleSet::Modern;
    std::optional<MacroTableAhead> macros;
    if (headerModules) macros.emplace(paths);
    std::unique_ptr<ParallelScans> parallel;
    if (jobs > 1 && ParallelScans::Possible()) parallel = parallelScans(paths, scannerName, jobs);
    LONG result = 0;
    for (LONG i = 1; i <= num_files && result == 0; ++i) {
        if (static_cast<size_t>(i) > paths.size()) {
            parallel.reset();
            closeChecked(out);
            ComposeMessage(msg::MissingEntry, Listfile, static_cast<int>(num_files));
            TellUser(ErrMsg, Msg(msg::BuildProblem));
            return 10;
        }
        char path[NAME_BUFFER] = {};
        StringCopy(path, paths[i - 1].c_str());
        ComposeMessage(msg::BuildProgress, path, static_cast<int>(i), static_cast<int>(num_files));
        ShowStatus(ErrMsg);
        result = parallel ? takeParallel(*parallel, static_cast<size_t>(i - 1), path, scannerName, out)
                          : get_names_one_file(path, scannerName, out);
        if (result != 0) {
            ComposeMessage(msg::CannotProcess, path);
            TellUser(ErrMsg, Msg(msg::BuildProblem));
        }
    }
    parallel.reset();  // the jobs still running end before the file is closed
    if (result == 0 && headerModules) result = BuildHeaderModules(paths, out, *macros);
    else NoteHeaderModules({});
    if (!closeChecked(out) && result == 0) {  // a file that lost names is no build
        ComposeMessage(msg::CouldNotOpenWrite, tempfilename);
        TellUser(ErrMsg, Msg(msg::BuildProblem));
        result = -1;
    }
    RestoreTitle();
    return result;
}
