// batch.cpp: batch mode: the window opens on the headless backend and the user's steps are
// carried out on its gadgets, running the window's own handlers. It behaves as a Unix tool:
// quiet unless something is wrong, each problem one line with its cause, the sources checked
// before the build, the user's files only read, and an exit status that says how it went.
#include "gui/batch.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "defscan/crules.h"
#include "engine/jobs.h"
#include "engine/model/RMStructs.h"
#include "engine/report/profile.h"
#include "engine/scan/compiledb.h"
#include "engine/scan/cppcommand.h"
#include "engine/scan/outcome.h"
#include "engine/scan/preprocessing.h"
#include "engine/scan/scanruns.h"
#include "engine/streams.h"
#include "gui/batchio.h"
#include "gui/batchoptions.h"
#include "gui/batchoutputs.h"
#include "gui/batchviews.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/gadgetactions.h"
#include "gui/programline.h"
#include "gui/questions.h"
#include "gui/rulesmenu.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/dirwalk.h"
#include "platform/dos.h"
#include "platform/headless.h"

namespace {
constexpr size_t SOURCES_MAX = MAX_MODULES;     // a module slot for each
constexpr CONST_STRPTR REPORT_FOR_OUTPUT = "T:report";  // written whole, then copied out
constexpr CONST_STRPTR LIST_FOR_BUILD = "T:Ramula.rm";  // the list the build needs

// The name of a TOOLTYPE=VALUE setting; empty when it has none.
std::string settingName(const std::string &setting) {
    size_t eq = setting.find('=');
    return eq == std::string::npos ? std::string() : setting.substr(0, eq);
}

// --set NAME=VALUE for one of the thirteen tool types or BUILDJOBS (names ignore case, as in
// the icon).
bool knownToolType(const std::string &setting) {
    std::string name = settingName(setting);
    if (name.empty()) return BatchUsageProblem("--set needs TOOLTYPE=VALUE, not '" + setting + "'");
    if (strcasecmp(BuildJobsTool, name.c_str()) == 0) return true;
    for (STRPTR known : ToolTypeNames())
        if (strcasecmp(known, name.c_str()) == 0) return true;
    return BatchUsageProblem("--set: '" + name + "' is none of the thirteen tool types");
}

// The overrides, the last given first, then the user's settings and the icon's entries: the
// first entry of a name is the one read.
std::vector<STRPTR> mergedToolTypes(std::vector<std::string> &overrides, STRPTR *icon) {
    std::vector<STRPTR> tools;
    for (auto s = overrides.rbegin(); s != overrides.rend(); ++s) tools.push_back(s->data());
    for (STRPTR *t = icon; t && *t; ++t) tools.push_back(*t);
    tools.push_back(nullptr);
    return tools;
}

// The settings live for the whole run: their texts point into these.
std::vector<std::string> keptOverrides;
std::vector<STRPTR> keptToolTypes;

void readSettings(int argc, char **argv, const BatchOptions &o) {
    keptOverrides = o.settings;
    STRPTR *icon = SettingsToolTypes(argc, argv);
    if (keptOverrides.empty()) {
        processToolTypes(icon);
    } else {
        keptToolTypes = mergedToolTypes(keptOverrides, icon);
        processToolTypes(keptToolTypes.data());
    }
    // The list file is the build's own, in the scratch directory, unless --set names one.
    for (const std::string &s : o.settings)
        if (strcasecmp(settingName(s).c_str(), _ListFileName) == 0) return;
    StringCopy(DefListFileName, LIST_FOR_BUILD);
}

// The sources of a list file ("-": the standard input), one a line (blank lines skipped): it is
// only read. False, after telling why, when it cannot be read or holds a path no slot takes.
bool readListFile(const std::string &name, std::vector<std::string> &sources) {
    bool standardInput = name == "-";
    std::string problem = standardInput ? std::string() : ReadProblem(name.c_str());
    if (!problem.empty()) {
        BatchProblem("cannot open the list file " + name + ": " + problem);
        return false;
    }
    std::ifstream file;
    if (!standardInput) file.open(ResolvePath(name.c_str()), std::ios::binary);
    std::istream &in = standardInput ? std::cin : file;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a line ended by CR LF
        if (line.find_last_not_of(" \t") == std::string::npos) continue;  // a blank line
        TrimSpaces(line.data());                 // the blanks at its end, as opening trims them
        line.resize(std::strlen(line.c_str()));
        if (line.size() > SOURCE_PATH_MAX) {
            BatchProblem(name + ":" + std::to_string(number) + ": " +
                         LongerThan("the source path", line, SOURCE_PATH_MAX));
            return false;
        }
        sources.push_back(line);
    }
    return true;
}

// A name as one line says it: a line break as \n.
std::string shown(const std::string &name) {
    std::string said;
    for (char c : name) said += c == '\n' ? std::string("\\n") : std::string(1, c);
    return said;
}

// Why the build cannot take the name as it stands; empty when it can.
std::string nameProblem(const std::string &source) {
    switch (SourceNameFault(source.c_str())) {
    case NameFault::None: return {};
    case NameFault::TrailingBlank: return "a source name must not end with a blank, which opening the file would drop";
    case NameFault::Quote:
        return "a source name must not begin with a double quote or hold one and a blank, which the scanner's "
               "command line cannot pass";
    default: return "a source name must not begin with a blank or hold a line break";
    }
}

// The preprocessing the options ask for, without a database's entries: --cpp with its -I, -D
// and -U; without --cpp the -I directories alone, for the macro table.
PreprocessSettings preprocessSettings(const BatchOptions &o) {
    PreprocessSettings settings;
    settings.cpp = o.cpp;
    if (o.cpp) settings.command = MakeCppCommand(o.cppCommand);
    for (const auto &[option, value] : o.cppOptions) {
        if (o.cpp) AddCppOption(settings.command, option, value);
        if (option == 'I') settings.includeDirs.push_back(value);
    }
    return settings;
}

// Why a source cannot be profiled; empty when it can.
std::string sourceProblem(const std::string &source) {
    if (std::string why = nameProblem(source); !why.empty()) return "cannot profile '" + shown(source) + "': " + why;
    std::string problem = ReadProblem(source.c_str());
    return problem.empty() ? problem : "cannot open " + source + ": " + problem;
}

// The rules of the run: --rules, else the last --set CRULES=..., else the modern rules. The
// CRULES of the settings file is the window's: batch mode reads C with the modern rules.
crules::RuleSet rulesOf(const BatchOptions &o) {
    crules::RuleSet rules = crules::RuleSet::Modern;
    for (const std::string &s : o.settings)
        if (strcasecmp(settingName(s).c_str(), "CRULES") == 0) crules::ParseRuleSet(s.substr(7), &rules);
    if (!o.rules.empty()) crules::ParseRuleSet(o.rules, &rules);
    if (o.cpp || !o.compileCommands.empty()) rules = crules::RuleSet::Modern;  // what they read C by
    return rules;
}

enum class Gathered { Ready, Problem, Unusable };

// The C entries of the compilation database, after the other sources: each is preprocessed by
// its own command (SetPreprocessing). False, after telling why, when the file cannot be read.
bool readDatabase(const BatchOptions &o, std::vector<std::string> &sources) {
    CompileDatabase db = ReadCompileDatabase(o.compileCommands);
    if (!db.error.empty()) {
        BatchProblem("cannot use the compilation database: " + shown(db.error));
        return false;
    }
    std::string file = CompileDatabaseFile(o.compileCommands);
    if (db.entries.empty()) BatchWarning(file + " names no C source");
    for (const CompileEntry &entry : db.entries) {
        if (entry.path.size() > SOURCE_PATH_MAX) {
            BatchProblem(file + ": entry " + std::to_string(entry.number) + ": " +
                         LongerThan("the source path", entry.path, SOURCE_PATH_MAX));
            return false;
        }
        sources.push_back(entry.path);
    }
    PreprocessSettings settings = preprocessSettings(o);
    settings.entries = std::move(db.entries);
    SetPreprocessing(std::move(settings));
    return true;
}

// One thing a source stands for: a file to profile, or what was met on the way there.
struct Named {
    enum Kind { File, Unreadable, Note } kind;
    std::string text;  // the file's path, or the line to tell
};

// A source as it was named: a directory stands for the .c files in it, recursively, sorted
// (hidden directories and links to directories left out); a directory inside that cannot be
// read is Unreadable, one without .c files a Note.
void expandSource(const std::string &source, std::vector<Named> &named) {
    if (!AcceptableSourceName(source.c_str()) || !ExamineFile(source.c_str()).directory) {
        named.push_back({Named::File, source});
        return;
    }
    SourceTree tree;
    std::string why;
    if (!ListSourceTree(source, tree, &why)) tree.problems.push_back(source + ": " + why);
    for (const std::string &problem : tree.problems) named.push_back({Named::Unreadable, "cannot read the directory " + problem});
    if (tree.files.empty() && tree.problems.empty()) named.push_back({Named::Note, source + " holds no .c file"});
    for (const std::string &file : tree.files) named.push_back({Named::File, file});
}

// The problem of each file named (sourceProblem), the checks of a long list made side by side.
std::vector<std::string> checkedSideBySide(const std::vector<Named> &named) {
    constexpr size_t SIDE_BY_SIDE = 64;  // below this, threads cost more than they save
    std::vector<std::string> problems(named.size());
    auto check = [&](size_t i) {
        if (named[i].kind == Named::File) problems[i] = sourceProblem(named[i].text);
    };
    LONG jobs = named.size() < SIDE_BY_SIDE ? 1 : BuildJobCount(TTBuildJobs, static_cast<LONG>(named.size()));
    if (jobs <= 1) {
        for (size_t i = 0; i < named.size(); ++i) check(i);
        return problems;
    }
    JobRunner runner(named.size(), jobs, check);
    for (size_t i = 0; i < named.size(); ++i) runner.WaitFor(i);
    return problems;
}

// The sources of the list file and of the arguments, each directory expanded, in the order
// named.
Gathered nameSources(const BatchOptions &o, std::vector<Named> &named) {
    std::vector<std::string> given;
    if (!o.list.empty() && !readListFile(o.list, given)) return Gathered::Problem;
    given.insert(given.end(), o.sources.begin(), o.sources.end());
    if (!o.compileCommands.empty() && !readDatabase(o, given)) return Gathered::Problem;
    if (given.empty()) {
        BatchUsageProblem("no source files: name them as arguments or in a list file (--list)");
        return Gathered::Unusable;
    }
    for (const std::string &s : given) expandSource(s, named);
    size_t files = std::count_if(named.begin(), named.end(), [](const Named &n) { return n.kind == Named::File; });
    if (files > SOURCES_MAX && rulesOf(o) == crules::RuleSet::Classic) {
        BatchUsageProblem(std::to_string(files) + " source files are more than the " + std::to_string(SOURCES_MAX) +
                          " the classic rules profile in one run; --rules modern has no such limit");
        return Gathered::Unusable;
    }
    return Gathered::Ready;
}

// Each source checked before the build starts: one that cannot be read stops the run, or is
// skipped with a warning (--keep-going).
Gathered checkSources(const BatchOptions &o, const std::vector<Named> &named, std::vector<std::string> &sources,
                      size_t &skipped) {
    std::vector<std::string> problems = checkedSideBySide(named);
    for (size_t i = 0; i < named.size(); ++i) {  // each told or checked in the order named
        const Named &n = named[i];
        if (n.kind == Named::Note) {
            BatchWarning(n.text);
            continue;
        }
        std::string problem = n.kind == Named::Unreadable ? n.text : problems[i];
        if (problem.empty()) {
            sources.push_back(n.text);
        } else if (o.keepGoing) {
            BatchWarning(problem + "; skipped");
            ++skipped;
        } else {
            BatchProblem(problem);
            return Gathered::Problem;
        }
    }
    if (sources.empty()) return BatchProblem("no source file is left to profile"), Gathered::Problem;
    return Gathered::Ready;
}

// A name as opening a file takes it: trimmed (TrimSpaces).
std::string opened(const std::string &name) {
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    return TrimSpaces(text.data());
}

// Every file the run writes, in the order it is checked: the report (unless it goes to the
// standard output), the views' files, the files of the build that the settings name.
std::vector<RunOutput> runOutputs(const BatchOptions &o) {
    std::vector<RunOutput> outputs;
    if (o.output != TO_STANDARD_OUTPUT)
        outputs.push_back({"the report", opened((o.output.empty() ? std::string(TTDefaultOutput) : o.output) + TTOutputSuffix)});
    for (RunOutput &view : ViewOutputs()) outputs.push_back(std::move(view));
    auto setting = [](CONST_STRPTR tool, const std::string &name) {
        return RunOutput{std::string(tool) + "=", name, RunOutput::BuildFile};
    };
    outputs.push_back(setting(_TempFileName, opened(TTTempFileName)));
    outputs.push_back(setting(_ListFileName, opened(TTListFileName)));
    outputs.push_back(setting(_ScannerOutput, TTScannerOutput));  // the scanner writes it as named
    return outputs;
}

// No output may replace what the run reads or another output: false after one line saying why.
bool outputsWritable(const BatchOptions &o, const std::vector<Named> &named) {
    std::vector<std::string> files;
    for (const Named &n : named)
        if (n.kind == Named::File) files.push_back(n.text);
    std::string why = OutputsProblem(runOutputs(o), files, o.list == "-" ? std::string() : o.list);
    if (!why.empty()) SayProgramLine(why);
    return why.empty();
}

// SCANNEROUTPUT names the file of a build that runs one scanner at a time: side by side each
// scanner writes a file of its own, and a SCANNEROUTPUT the user gave is said to go unused.
void tellUnusedScannerOutput(const BatchOptions &o, size_t sources) {
    bool given = false;
    for (const std::string &s : o.settings) given = given || strcasecmp(settingName(s).c_str(), _ScannerOutput) == 0;
    if (!given || BuildJobCount(TTBuildJobs, static_cast<LONG>(sources)) < 2 || !ParallelScans::Possible()) return;
    BatchWarning(std::string(_ScannerOutput) + "=" + TTScannerOutput +
                 " is not used: the build runs its scanners side by side, each into a file of its own in the run's "
                 "scratch directory (--jobs 1 runs one at a time, into SCANNEROUTPUT)");
}

// A number typed into its field after ticking its box; the field may put the setting back.
void enterNumber(const NumberOption &n) {
    ClickCheckbox(n.checkbox);
    TypeIntoField(n.field, n.value.c_str());
    if (std::to_string(GadgetNumber(n.field)) != n.value)
        BatchWarning(std::string(n.option) + " " + n.value + " is not accepted; the field holds " +
                     std::to_string(GadgetNumber(n.field)) + ".");
}

// The files the build skipped (--keep-going) leave the list, and the list file is written
// again, so that the profile run measures and scans only what was built.
bool dropSkippedFiles() {
    std::vector<std::string> skipped = SkippedFiles();
    if (skipped.empty()) return true;
    for (const std::string &s : skipped)
        if (Node *slot = FindFileNodePtr(lvm->lvm_Nodes, s.c_str(), NAME_BUFFER)) slot->ln_Name[0] = '\0';
    if (MakeFileList(TTListFileName) > 0) return true;
    BatchProblem("no source file is left to profile");
    return false;
}

// The user's steps, in the window's order; FALSE when a question was answered ABORT.
bool runSteps(const BatchOptions &o, const std::vector<std::string> &sources) {
    for (const NumberOption &n : o.numbers)
        if (!n.value.empty()) enterNumber(n);
    AddFilesToList(sources);
    CONST_STRPTR output = o.output.empty() ? TTDefaultOutput : o.output.c_str();
    TypeIntoField(GD_OutFileStr, o.output == TO_STANDARD_OUTPUT ? REPORT_FOR_OUTPUT : output);
    if (o.statsOnly) {
        ClickCheckbox(GD_StatsOnly);
    } else {
        ClickCheckbox(GD_TargetFunction);
        TypeIntoField(GD_FunctionStr, o.function.empty() ? TTTargetFunction : o.function.c_str());
    }
    if (PressGadget(GD_BuildFuncs) == 0 || !PreprocessFailures().empty() || !dropSkippedFiles()) return false;
    HoldCommits(true);  // the report and views take their names only when the run is whole (outcome)
    return PressGadget(GD_MakeProfile) != 0;
}

// --output -: the report, written whole in the scratch directory, goes to standard output.
bool copyReportToOutput() {
    std::string name = std::string(REPORT_FOR_OUTPUT) + TTOutputSuffix;
    FILE *in = Fopen(name.c_str(), "rb");
    if (!in) return BatchProblem("the report " + name + " cannot be read back"), false;
    bool ok = CopyStream(in, stdout) && std::fflush(stdout) == 0;
    int err = errno;
    std::fclose(in);
    // A reader that has gone (the end of a pipe closed) wants nothing more: no message.
    if (!ok && err != EPIPE) BatchProblem(std::string("the report cannot be written to standard output: ") + std::strerror(err));
    return ok;
}


void prepareBackend() {
    SetUIBackend(&Headless());
    Headless().printRequesters = false;  // every requester reaches the user through batch mode's own lines
    DelayEnabled(false);
}

// The report and the views, written and held, take their names; false after saying which could not.
bool commitOutputs() {
    std::string failed, why;
    if (CommitHeld(failed, why) == 0) return true;
    BatchProblem("cannot put " + failed + " in place: " + why);
    return false;
}

// Whether the program ends itself after the run (LetBatchEndTheProcess).
bool endsTheProcess = false;

// A model of this many modules takes a second or more to free, function by function and call
// by call; one of fewer is freed as the program ends.
constexpr LONG LARGE_MODEL_MODULES = 1000;

// The exit status once the steps ran. The view files are written only after a complete report,
// so that none of them shows a run that went wrong; the report and the views take their names
// only when the run is whole, so that a run that is not leaves the last good ones as they were.
int outcome(const BatchOptions &o, bool finished, size_t skipped) {
    bool complete = finished && LastProfileResult == 0 && !BatchProblemShown() && CutScans().empty();
    if (complete && o.output == TO_STANDARD_OUTPUT) complete = copyReportToOutput();
    complete = complete && WriteViewFiles() && !BatchProblemShown();
    if (complete) {
        complete = commitOutputs();
    } else {
        AbandonHeld();
    }
    HoldCommits(false);
    if (!complete) return BATCH_PROBLEM;
    // Complete but for what was left out: skipped files, names that matched no function, sources
    // read without the preprocessor that failed on them.
    size_t partial = skipped + SkippedFiles().size() + UnmatchedNames().size() + ReadWithoutPreprocessor().size();
    return partial > 0 ? BATCH_SKIPPED : BATCH_OK;
}
}  // namespace

void LetBatchEndTheProcess() { endsTheProcess = true; }

int RamuletBatchMain(int argc, char **argv) {
    BatchOptions o;
    ResetViewOptions();
    if (!ParseBatchArguments(argc, argv, o)) return BATCH_STARTUP_FAILED;
    if (o.help) {
        PrintBatchUsage();
        return BATCH_OK;
    }
    if (o.version) {
        std::puts("Ramulet 2.0");
        return BATCH_OK;
    }
    if (!PrepareRun()) return BATCH_STARTUP_FAILED;
    prepareBackend();
    LONG setup = SetupProgram(SOURCES_MAX);
    if (setup != SETUP_OK) {
        SayProgramLine(StartupFailureText(setup));
        return BATCH_STARTUP_FAILED;
    }
    SetNotifyWindow(RMWnd);
    DisableGadgets();
    for (const std::string &s : o.settings)
        if (!knownToolType(s)) {
            EndProgram();
            return BATCH_STARTUP_FAILED;
        }
    std::vector<std::string> sources;
    size_t skipped = 0;
    InstallBatchUserIO(o.verbose, o.answerContinue);
    readSettings(argc, argv, o);
    SelectCRules(crules::RuleSetName(rulesOf(o)));
    ApplyViewOptions();
    SetPreprocessing(preprocessSettings(o));  // a database's entries join them as it is read
    std::vector<Named> named;
    Gathered gathered = nameSources(o, named);
    if (gathered == Gathered::Ready && !outputsWritable(o, named)) gathered = Gathered::Unusable;
    if (gathered == Gathered::Ready) gathered = checkSources(o, named, sources, skipped);
    if (gathered == Gathered::Ready && sources.size() > SOURCES_MAX && !ResizeFileList(static_cast<LONG>(sources.size()))) {
        BatchProblem("not enough memory for a list of " + std::to_string(sources.size()) + " source files");
        gathered = Gathered::Problem;
    }
    if (gathered != Gathered::Ready) {
        EndProgram();
        return gathered == Gathered::Unusable ? BATCH_STARTUP_FAILED : BATCH_PROBLEM;
    }
    SetBatchSources(static_cast<LONG>(sources.size()));
    tellUnusedScannerOutput(o, sources.size());
    SkipUnfinishedFiles(o.keepGoing);
    bool finished = runSteps(o, sources);
    EndBatchProgress();
    int status = outcome(o, finished, skipped);
    if (endsTheProcess && NumModules >= LARGE_MODEL_MODULES) EndProgramNow(status);
    EndProgram();
    return status;
}
