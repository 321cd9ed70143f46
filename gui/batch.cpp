// batch.cpp: batch mode: the window opens on the headless backend and the user's steps are
// carried out on its gadgets, running the window's own handlers. It behaves as a Unix tool:
// quiet unless something is wrong, each problem one line with its cause, the sources checked
// before the build, the user's files only read, and an exit status that says how it went.
#include "gui/batch.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/jobs.h"
#include "engine/model/RMStructs.h"
#include "engine/scan/outcome.h"
#include "engine/streams.h"
#include "gui/batchio.h"
#include "gui/batchviews.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/rulesmenu.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/headless.h"

namespace {
struct NumberOption {
    CONST_STRPTR option;
    int checkbox, field;
    std::string value;  // empty: not given
};

struct BatchOptions {
    std::string list, output, function, rules;
    bool statsOnly = false, answerContinue = false, keepGoing = false, verbose = false;
    bool help = false, version = false;
    std::vector<NumberOption> numbers = {
        {"--length", GD_PageLength, GD_LengthInt, {}},
        {"--width", GD_PageWidth, GD_WidthInt, {}},
        {"--right", GD_RightMargin, GD_RightInt, {}},
        {"--left", GD_LeftMargin, GD_LeftInt, {}},
    };
    std::vector<std::string> settings;  // TOOLTYPE=VALUE, in the order given
    std::vector<std::string> sources;
};

constexpr size_t SOURCES_MAX = MAX_MODULES;     // a module slot for each
constexpr CONST_STRPTR TO_STANDARD_OUTPUT = "-";
constexpr CONST_STRPTR REPORT_FOR_OUTPUT = "T:report";  // written whole, then copied out
constexpr CONST_STRPTR LIST_FOR_BUILD = "T:Ramula.rm";  // the list the build needs

bool fail(const std::string &why) {
    std::fprintf(stderr, "Ramulet: %s\nRamulet: try 'Ramulet --help'.\n", why.c_str());
    return false;
}

bool isNumber(const std::string &s) {
    size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// --jobs N: a whole number from 0 to MAX_BUILD_JOBS, in digits only.
bool isJobCount(const std::string &s) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    return std::stoi(s) <= MAX_BUILD_JOBS;
}

bool takeValue(int argc, char **argv, int &i, std::string &value) {
    if (i + 1 >= argc) return fail(std::string(argv[i]) + " needs a value");
    value = argv[++i];
    return true;
}

bool parseOption(int argc, char **argv, int &i, BatchOptions &o) {
    std::string arg = argv[i];
    std::string why;
    ViewOption view = TakeViewOption(argc, argv, i, why);
    if (view != ViewOption::NotOne) return view == ViewOption::Taken || fail(why);
    if (arg == "--function" && !o.function.empty()) {  // a further root
        std::string root;
        if (!takeValue(argc, argv, i, root)) return false;
        AddFurtherRoot(root);
        return true;
    }
    if (arg == "--batch") return true;
    if (arg == "--help" || arg == "-h") return o.help = true;
    if (arg == "--version") return o.version = true;
    if (arg == "--stats-only") return o.statsOnly = true;
    if (arg == "--continue") return o.answerContinue = true;
    if (arg == "--keep-going") return o.keepGoing = true;
    if (arg == "--verbose") return o.verbose = true;
    if (arg == "--list") return takeValue(argc, argv, i, o.list);
    if (arg == "--output") return takeValue(argc, argv, i, o.output);
    if (arg == "--function") return takeValue(argc, argv, i, o.function);
    if (arg == "--rules")
        return takeValue(argc, argv, i, o.rules) && (o.rules == "classic" || o.rules == "modern" ||
                                                      fail("--rules needs classic or modern, not '" + o.rules + "'"));
    if (arg == "--set") {
        std::string value;
        if (!takeValue(argc, argv, i, value)) return false;
        o.settings.push_back(value);
        return true;
    }
    if (arg == "--jobs") {  // BUILDJOBS for this run, as --set BUILDJOBS=N would give it
        std::string value;
        if (!takeValue(argc, argv, i, value)) return false;
        if (!isJobCount(value))
            return fail("--jobs needs a whole number from 0 to " + std::to_string(MAX_BUILD_JOBS) + ", not '" + value + "'");
        o.settings.push_back(std::string(BuildJobsTool) + "=" + value);
        return true;
    }
    for (NumberOption &n : o.numbers)
        if (arg == n.option) {
            if (!takeValue(argc, argv, i, n.value)) return false;
            return isNumber(n.value) || fail(arg + " needs a whole number, not '" + n.value + "'");
        }
    return fail("unknown option " + arg);
}

std::string tooLong(const std::string &what, const std::string &text, size_t limit) {
    return what + " is longer than " + std::to_string(limit) + " characters: " + text.substr(0, 60) + "...";
}

bool parseArguments(int argc, char **argv, BatchOptions &o) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!optionsEnd && arg == "--") optionsEnd = true;
        else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            if (!parseOption(argc, argv, i, o)) return false;
        } else o.sources.push_back(arg);
    }
    if (o.help || o.version) return true;
    if (o.statsOnly && !o.function.empty()) return fail("--function and --stats-only exclude each other");
    for (const std::string &s : o.sources)
        if (s.size() > SOURCE_PATH_MAX) return fail(tooLong("a source path", s, SOURCE_PATH_MAX));
    if (o.list.size() > NAME_BUFFER - 1) return fail(tooLong("the list file's path", o.list, NAME_BUFFER - 1));
    if (o.output.size() > NAME_BUFFER - 1) return fail(tooLong("the output name", o.output, NAME_BUFFER - 1));
    return CheckViewOptions(!o.function.empty(), o.output == TO_STANDARD_OUTPUT);
}

// The name of a TOOLTYPE=VALUE setting; empty when it has none.
std::string settingName(const std::string &setting) {
    size_t eq = setting.find('=');
    return eq == std::string::npos ? std::string() : setting.substr(0, eq);
}

// --set NAME=VALUE for one of the thirteen tool types or BUILDJOBS (names ignore case, as in
// the icon).
bool knownToolType(const std::string &setting) {
    std::string name = settingName(setting);
    if (name.empty()) return fail("--set needs TOOLTYPE=VALUE, not '" + setting + "'");
    if (strcasecmp(BuildJobsTool, name.c_str()) == 0) return true;
    for (STRPTR known : ToolTypeNames())
        if (strcasecmp(known, name.c_str()) == 0) return true;
    return fail("--set: '" + name + "' is none of the thirteen tool types");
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

// The sources of a list file, one a line (blank lines skipped): it is only read. False, after
// telling why, when it cannot be read or holds a path no slot takes.
bool readListFile(const std::string &name, std::vector<std::string> &sources) {
    std::string problem = ReadProblem(name.c_str());
    if (!problem.empty()) {
        BatchProblem("cannot open the list file " + name + ": " + problem);
        return false;
    }
    std::ifstream in(ResolvePath(name.c_str()), std::ios::binary);
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a line ended by CR LF
        size_t end = line.find_last_not_of(" \t");
        if (end == std::string::npos) continue;  // a blank line
        line.erase(end + 1);                       // trailing blanks, as opening trims them
        if (line.size() > SOURCE_PATH_MAX) {
            BatchProblem(name + ":" + std::to_string(number) + ": " + tooLong("the source path", line, SOURCE_PATH_MAX));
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

// Why a source cannot be profiled; empty when it can.
std::string sourceProblem(const std::string &source) {
    if (!AcceptableSourceName(source.c_str()))
        return "cannot profile '" + shown(source) + "': a source name must not begin with a blank or hold a line break";
    std::string problem = ReadProblem(source.c_str());
    return problem.empty() ? problem : "cannot open " + source + ": " + problem;
}

enum class Gathered { Ready, Problem, Unusable };

// The sources of the list file and of the arguments, each checked before the build starts:
// one that cannot be read stops the run, or is skipped with a warning (--keep-going).
Gathered gatherSources(const BatchOptions &o, std::vector<std::string> &sources, size_t &skipped) {
    std::vector<std::string> named;
    if (!o.list.empty() && !readListFile(o.list, named)) return Gathered::Problem;
    named.insert(named.end(), o.sources.begin(), o.sources.end());
    if (named.empty()) return fail("no source files: name them as arguments or in a list file (--list)"), Gathered::Unusable;
    if (named.size() > SOURCES_MAX)
        return fail(std::to_string(named.size()) + " source files are more than the " + std::to_string(SOURCES_MAX) +
                    " one run profiles"),
               Gathered::Unusable;
    for (const std::string &s : named) {
        std::string problem = sourceProblem(s);
        if (problem.empty()) {
            sources.push_back(s);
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
    for (const std::string &s : sources) AddFileToList(s.c_str());
    CONST_STRPTR output = o.output.empty() ? TTDefaultOutput : o.output.c_str();
    TypeIntoField(GD_OutFileStr, o.output == TO_STANDARD_OUTPUT ? REPORT_FOR_OUTPUT : output);
    if (o.statsOnly) {
        ClickCheckbox(GD_StatsOnly);
    } else {
        ClickCheckbox(GD_TargetFunction);
        TypeIntoField(GD_FunctionStr, o.function.empty() ? TTTargetFunction : o.function.c_str());
    }
    if (PressGadget(GD_BuildFuncs) == 0 || !dropSkippedFiles()) return false;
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

// The exit status once the steps ran. The view files are written only after a complete report,
// so that none of them shows a run that went wrong.
int outcome(const BatchOptions &o, bool finished, size_t skipped) {
    bool complete = finished && LastProfileResult == 0 && !BatchProblemShown() && CutScans().empty();
    if (complete && o.output == TO_STANDARD_OUTPUT) complete = copyReportToOutput();
    complete = complete && WriteViewFiles();
    if (!complete) return BATCH_PROBLEM;
    return skipped + SkippedFiles().size() > 0 ? BATCH_SKIPPED : BATCH_OK;
}
}  // namespace

bool WantsBatchMode(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        for (CONST_STRPTR option : {"--batch", "--help", "-h", "--version"})
            if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

void PrintBatchUsage() {
    std::fputs(
        "Usage: Ramulet                 opens the window\n"
        "       Ramulet --batch [OPTION]... [SOURCE.c]...\n"
        "Profiles C sources without a window: the window's commands run in order, as a user\n"
        "would give them: the sources are added to the source-file list, \"_Build Functions!\"\n"
        "and \"Make _Profile!\" run, and the report is written to NAME plus the OUTPUTSUFFIX\n"
        "setting (default \".diagram\"). Up to 1000 sources, from the arguments and a list file.\n"
        "Every source is checked before the build starts. Quiet unless something is wrong:\n"
        "each problem is one line \"Ramulet: TITLE BODY\" on the standard error stream; on a\n"
        "terminal one progress line shows the build, the scan and the writing, and is erased.\n"
        "The report replaces an older one only when it was written whole.\n"
        "\n"
        "  --batch              run without a window\n"
        "  --list LISTFILE      read source paths from LISTFILE, one a line (blank lines are\n"
        "                       skipped), before the SOURCE arguments; the file is only read\n"
        "  --output NAME        the output name (default: the DEFAULTOUTPUT setting);\n"
        "                       - writes the report to standard output\n"
        "  --function NAME      the target function (default: the TARGETFUNCTION setting)\n"
        "  --stats-only         statistics only: no call-tree diagram\n"
        "  --length N           page length, 0 to 300\n"
        "  --width N            page width, 0 to 300\n"
        "  --right N            right margin, 0 to 300\n"
        "  --left N             left margin, 0 up to the right margin\n"
        "                       (a number out of range is replaced by the setting)\n"
        "  --rules classic|modern  the C rules of the build and the call scan (default: the\n"
        "                       CRULES setting, classic); modern finds definitions and\n"
        "                       calls in any layout, f (x) included (see the guide)\n"
        "  --set TOOLTYPE=VALUE override one of the thirteen tool types for this run (the\n"
        "                       last one given for a name wins):\n"
        "                       SCANNEROUTPUT SCANNERNAME TARGETFUNCTION OUTPUTSUFFIX\n"
        "                       TEMPFILENAME LISTFILENAME DEFAULTOUTPUT HELPVIEWER\n"
        "                       PAGELENGTH PAGEWIDTH RIGHTMARGIN LEFTMARGIN CRULES\n"
        "                       The list the build needs is written to the run's scratch\n"
        "                       directory unless LISTFILENAME names another place.\n"
        "  --jobs N             run at most N scanner processes at once while building,\n"
        "                       0 to 64: the tool type BUILDJOBS for this run (--set\n"
        "                       BUILDJOBS=N says the same); 0, the default, one per\n"
        "                       processor; 1 one file after the other\n"
        "  --continue           answer CONTINUE to \"Should I Continue?\" (default ABORT)\n"
        "  --keep-going         skip, with a warning, a source that cannot be opened, is not\n"
        "                       a regular file, or that RMDefScanner cannot finish; the\n"
        "                       report covers the rest\n"
        "  --verbose            the engine's trace and every progress text on the standard\n"
        "                       error stream\n"
        "  -h, --help           show this help and exit\n"
        "  --version            show the version and exit\n"
        "\n"
        "Views of the call graph:\n",
        stdout);
    std::fputs(ViewOptionsHelp(), stdout);
    std::fputs(
        "\n"
        "Settings: $XDG_CONFIG_HOME/ramulet/Ramulet.info (default ~/.config/ramulet/), then the\n"
        "icon Ramulet.info beside the program, then the built-in defaults.\n"
        "\n"
        "Exit status:\n"
        "   0  the report (and every view file asked for) is complete\n"
        "   5  the same, but for the sources skipped (--keep-going)\n"
        "  10  no complete report: a source, a setting or a step failed; or a view file\n"
        "      could not be written (view files are written only after a complete report)\n"
        "  20  could not start: a bad option (view options that do not go together, a\n"
        "      picture without Graphviz's dot), an unsafe scratch directory, no display\n",
        stdout);
}

int RamuletBatchMain(int argc, char **argv) {
    BatchOptions o;
    ResetViewOptions();
    if (!parseArguments(argc, argv, o)) return BATCH_STARTUP_FAILED;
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
        std::fprintf(stderr, "%s\n", StartupFailureText(setup));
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
    if (!o.rules.empty()) SelectCRules(o.rules.c_str());
    ApplyViewOptions();
    Gathered gathered = gatherSources(o, sources, skipped);
    if (gathered != Gathered::Ready) {
        EndProgram();
        return gathered == Gathered::Unusable ? BATCH_STARTUP_FAILED : BATCH_PROBLEM;
    }
    SetBatchSources(static_cast<LONG>(sources.size()));
    SkipUnfinishedFiles(o.keepGoing);
    bool finished = runSteps(o, sources);
    EndBatchProgress();
    int status = outcome(o, finished, skipped);
    EndProgram();
    return status;
}
