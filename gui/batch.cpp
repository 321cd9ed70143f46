// batch.cpp: batch mode: the window opens on the headless backend and the user's steps are
// carried out on its gadgets, running the window's own handlers; requesters go to stderr.
#include "batch.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CommonFuncs.h"
#include "batchviews.h"
#include "commands.h"
#include "config.h"
#include "filelist.h"
#include "input.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "questions.h"
#include "startup.h"
#include "window.h"

namespace {
struct NumberOption {
    CONST_STRPTR option;
    int checkbox, field;
    std::string value;  // empty: not given
};

struct BatchOptions {
    std::string list, output, function;
    bool statsOnly = false, keepGoing = false, help = false;
    std::vector<NumberOption> numbers = {
        {"--length", GD_PageLength, GD_LengthInt, {}},
        {"--width", GD_PageWidth, GD_WidthInt, {}},
        {"--right", GD_RightMargin, GD_RightInt, {}},
        {"--left", GD_LeftMargin, GD_LeftInt, {}},
    };
    std::vector<std::string> settings;  // TOOLTYPE=VALUE, in the order given
    std::vector<std::string> sources;
};

constexpr size_t PATH_LIMIT = 511;  // a slot or a field holds 511 characters and the terminator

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
    if (arg == "--help") return o.help = true;
    if (arg == "--stats-only") return o.statsOnly = true;
    if (arg == "--continue") return o.keepGoing = true;
    if (arg == "--list") return takeValue(argc, argv, i, o.list);
    if (arg == "--output") return takeValue(argc, argv, i, o.output);
    if (arg == "--function") return takeValue(argc, argv, i, o.function);
    if (arg == "--set") {
        std::string value;
        if (!takeValue(argc, argv, i, value)) return false;
        o.settings.push_back(value);
        return true;
    }
    for (NumberOption &n : o.numbers)
        if (arg == n.option) {
            if (!takeValue(argc, argv, i, n.value)) return false;
            return isNumber(n.value) || fail(arg + " needs a whole number, not '" + n.value + "'");
        }
    return fail("unknown option " + arg);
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
    if (o.help) return true;
    if (o.statsOnly && !o.function.empty()) return fail("--function and --stats-only exclude each other");
    for (const std::string &s : o.sources)
        if (s.size() > PATH_LIMIT) return fail("a source path is longer than 511 characters: " + s.substr(0, 60) + "...");
    if (o.list.size() > PATH_LIMIT) return fail("the list file's path is longer than 511 characters");
    if (o.output.size() > PATH_LIMIT) return fail("the output name is longer than 511 characters");
    return CheckViewOptions(!o.function.empty());
}

// --set NAME=VALUE for one of the twelve tool types (names ignore case, as in the icon).
bool knownToolType(const std::string &setting) {
    size_t eq = setting.find('=');
    if (eq == std::string::npos || eq == 0) return fail("--set needs TOOLTYPE=VALUE, not '" + setting + "'");
    std::string name = setting.substr(0, eq);
    for (STRPTR known : ToolTypeNames())
        if (strcasecmp(known, name.c_str()) == 0) return true;
    return fail("--set: '" + name + "' is none of the twelve tool types");
}

// The overrides, the last given first, then the icon's entries: the first entry of a name
// is the one read.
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
    STRPTR *icon = ProgramIconToolTypes(argc, argv);
    if (keptOverrides.empty()) {
        processToolTypes(icon);
        return;
    }
    keptToolTypes = mergedToolTypes(keptOverrides, icon);
    processToolTypes(keptToolTypes.data());
}

// A number typed into its field after ticking its box; the field may put the setting back.
void enterNumber(const NumberOption &n) {
    ClickCheckbox(n.checkbox);
    TypeIntoField(n.field, n.value.c_str());
    if (std::to_string(GadgetNumber(n.field)) != n.value)
        std::fprintf(stderr, "Ramulet: %s %s is not accepted; the field holds %d.\n", n.option, n.value.c_str(),
                     static_cast<int>(GadgetNumber(n.field)));
}

// The user's steps, in the window's order; FALSE when a question was answered ABORT.
bool runSteps(BatchOptions &o) {
    for (const NumberOption &n : o.numbers)
        if (!n.value.empty()) enterNumber(n);
    if (!o.list.empty() && LoadChosenListFile(o.list.data()) == 0) return false;
    for (const std::string &s : o.sources) AddFileToList(s.c_str());
    TypeIntoField(GD_OutFileStr, o.output.empty() ? TTDefaultOutput : o.output.c_str());
    if (o.statsOnly) {
        ClickCheckbox(GD_StatsOnly);
    } else {
        ClickCheckbox(GD_TargetFunction);
        TypeIntoField(GD_FunctionStr, o.function.empty() ? TTTargetFunction : o.function.c_str());
    }
    if (PressGadget(GD_BuildFuncs) == 0) return false;
    return PressGadget(GD_MakeProfile) != 0;
}

void prepareBackend(const BatchOptions &o) {
    SetUIBackend(&Headless());
    Headless().defaultAnswer = o.keepGoing ? 1 : 0;  // "Should I Continue?": ABORT unless --continue
    Headless().printRequesters = true;
    DelayEnabled(false);
    EchoStatus(IsInteractive(stderr));
}
}  // namespace

bool WantsBatchMode(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--batch") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
    return false;
}

void PrintBatchUsage() {
    std::fputs(
        "Usage: Ramulet                 opens the window\n"
        "       Ramulet --batch [OPTION]... [SOURCE.c]...\n"
        "Profiles C sources without a window: the window's commands run in order, as a user\n"
        "would give them: the sources are added to the source-file list, \"_Build Functions!\"\n"
        "and \"Make _Profile!\" run, and the report is written to NAME plus the OUTPUTSUFFIX\n"
        "setting (default \".diagram\"). Requesters are printed to the standard error stream.\n"
        "\n"
        "  --batch              run without a window\n"
        "  --list LISTFILE      load a list file first (one source path a line), as\n"
        "                       \"_Load FileList!\" would; it becomes the list-file setting\n"
        "  --output NAME        the output name (default: the DEFAULTOUTPUT setting)\n"
        "  --function NAME      the target function (default: the TARGETFUNCTION setting)\n"
        "  --stats-only         statistics only: no call-tree diagram\n"
        "  --length N           page length, 0 to 300\n"
        "  --width N            page width, 0 to 300\n"
        "  --right N            right margin, 0 to 300\n"
        "  --left N             left margin, 0 up to the right margin\n"
        "                       (a number out of range is replaced by the setting)\n"
        "  --set TOOLTYPE=VALUE override one of the twelve tool types for this run (the\n"
        "                       last one given for a name wins):\n"
        "                       SCANNEROUTPUT SCANNERNAME TARGETFUNCTION OUTPUTSUFFIX\n"
        "                       TEMPFILENAME LISTFILENAME DEFAULTOUTPUT HELPVIEWER\n"
        "                       PAGELENGTH PAGEWIDTH RIGHTMARGIN LEFTMARGIN\n"
        "  --continue           answer CONTINUE to \"Should I Continue?\" (default ABORT)\n"
        "  --help               show this help\n"
        "\n"
        "Views of the call graph:\n",
        stdout);
    std::fputs(ViewOptionsHelp(), stdout);
    std::fputs(
        "\n"
        "Exit status: 0 when the report (and every view file asked for) was written and no\n"
        "requester reported a problem, 10 otherwise, 20 when start-up failed (the message\n"
        "says why).\n",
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
    prepareBackend(o);
    LONG setup = SetupProgram();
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
    readSettings(argc, argv, o);
    ApplyViewOptions();
    size_t shownBefore = Headless().requesters.size();
    bool finished = runSteps(o);
    bool written = finished && LastProfileResult >= 0 && LastProfileResult != PROFILE_NOT_RUN;
    written = written && Headless().requesters.size() == shownBefore && WriteViewFiles();  // views of a whole run only
    bool quiet = Headless().requesters.size() == shownBefore;
    EndProgram();
    return written && quiet ? BATCH_OK : BATCH_PROBLEM;
}
