// DefScanner.cpp: RMDefScanner's start-up, shutdown, files and result codes.
// The rules themselves are defrules.cpp; this file opens what they read and write.
#include "defscan/DefScanner.h"

#include <array>
#include <cerrno>
#include <string>

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/libraries.h"
#include "defscan/crules.h"
#include "defscan/skip.h"
#include "platform/dos.h"
#include "platform/exec.h"

constexpr ULONG GADTOOLS_VERSION = 50;

static FILE *InputFP = nullptr;   // the source file
static FILE *OutputFP = nullptr;  // the output file: one name a line

void SetCurrentFunction(FILE *out, CONST_STRPTR ttext) {
    if (CheckKeywords(ttext)) return;  // tested as matched, asterisks included
    std::array<char, NAME_BUFFER> line{};
    StringNCopy(line.data(), FilterStars(ttext), NAME_BUFFER - 1);
    std::fprintf(out, "%s\n", line.data());
}

void openThings() {
    OpenProgramCatalog();  // a missing catalog means the built-in texts
    GadToolsBase = OpenLibrary("gadtools.library", GADTOOLS_VERSION);
    if (!GadToolsBase) {
        std::fprintf(stderr, Msg(msg::CouldNotOpenLibrary), "gadtools", GADTOOLS_VERSION);
        return;
    }
    IGadTools = GetInterface(GadToolsBase, "main", 1, nullptr);
    if (!IGadTools) {
        CloseLibrary(GadToolsBase);
        GadToolsBase = nullptr;
        std::fprintf(stderr, Msg(msg::CouldNotOpenLibrary), "GadToolsIFace", GADTOOLS_VERSION);
    }
}

void closeThings() {
    if (catalog) CloseProgramCatalog();
    if (IGadTools) DropInterface(IGadTools);
    if (GadToolsBase) CloseLibrary(GadToolsBase);
    IGadTools = nullptr;
    GadToolsBase = nullptr;
}

// Closes the output; a name list that could not be written completely is a failure, never
// a result 0 that would make the caller take a cut list for the whole one.
static int closeOutput(CONST_STRPTR name) {
    bool failed = std::ferror(OutputFP) != 0;
    int err = errno;
    if (std::fclose(OutputFP) != 0 && !failed) {
        failed = true;
        err = errno;
    }
    OutputFP = nullptr;
    if (!failed) return 0;
    std::fprintf(stderr, Msg(msg::CouldNotOpenWrite), name);
    return IoErrFromErrno(err ? err : EIO, true);
}

// "--rules NAME" before the file names: the rule set; argv then holds the program and files.
static bool takeRules(int &argc, char **&argv, std::array<char *, 4> &rest, crules::RuleSet &rules) {
    if (argc != 5 || StringComp(argv[1], "--rules") != 0) return true;
    if (!crules::ParseRuleSet(argv[2], &rules)) {
        std::fprintf(stderr, Msg(msg::UnknownRules), argv[2]);
        return false;
    }
    rest = {argv[0], argv[3], argv[4], nullptr};
    argc = 3;
    argv = rest.data();
    return true;
}

// "--help" or "-h", or "--version", as the only argument: told on the standard output.
static bool answerQuery(int argc, char **argv) {
    if (argc != 2 || !argv[1]) return false;
    std::string arg = argv[1];
    if (arg == "--version") {
        std::puts("RMDefScanner 2.0");
        return true;
    }
    if (arg != "--help" && arg != "-h") return false;
    std::fputs("Usage: RMDefScanner [--rules classic|modern] SOURCE.c OUTPUT\n"
               "       RMDefScanner [--rules classic|modern] --into OUTPUT SOURCE.c...\n"
               "Writes the names of the functions that SOURCE.c defines to OUTPUT, one a line.\n"
               "Ramulet runs it for the source files it builds, several files a run.\n"
               "\n"
               "  --rules NAME   the rule set: classic (the default) or modern\n"
               "  --into OUTPUT  every SOURCE.c in turn into the one file OUTPUT: what the first\n"
               "                 form writes for each, then a line \";\"; the first source whose\n"
               "                 status is not 0 ends the run with it\n"
               "  -h, --help     show this help and exit\n"
               "  --version      show the version and exit\n"
               "\n"
               "Exit status:\n"
               "   0  the names are written\n"
               "   2  a token does not fit the scanner's 16384-byte buffer: the list is cut\n"
               "  10  not two arguments (nor --into, an output and sources), or rules other\n"
               "      than classic and modern\n"
               "  other  the system's error code of a file that cannot be opened (205 not found,\n"
               "      212 not a regular file, 224 read protected, 221 disk full, ...)\n",
               stdout);
    return true;
}

// Opens the source file (trimming its name in place, as the messages then show it); its
// result when it cannot be opened, told on the standard error stream.
static int openSource(char *source) {
    if ((InputFP = OpenFile(source, "r"))) return 0;
    std::fprintf(stderr, Msg(msg::CouldNotOpenRead), source);
    return IoErr();
}

// The open source file scanned into the open output: the scanner's result.
static int scanOpen(const char *source, crules::RuleSet rules) {
    errno = 0;
    return rules == crules::RuleSet::Modern ? DefScanModernStream(InputFP, OutputFP)
                                            : DefScanStream(InputFP, OutputFP, source);
}

static void closeSource() {
    if (InputFP) std::fclose(InputFP);
    InputFP = nullptr;
}

// The two-argument form: one source file, one output file.
static int scanOne(char *source, char *output, crules::RuleSet rules) {
    int result = openSource(source);
    if (result == 0 && !(OutputFP = OpenFile(output, "w"))) {
        result = IoErr();
        std::fprintf(stderr, Msg(msg::CouldNotOpenWrite), output);
    } else if (result == 0) {
        result = scanOpen(source, rules);
    }
    if (OutputFP) {
        int closed = closeOutput(output);
        if (result == 0) result = closed;
    }
    closeSource();
    return result;
}

// "[--rules NAME] --into OUTPUT SOURCE..." (a command line that the two-argument form
// refuses): the index of OUTPUT, the rules read; 0 when the line is not of this form.
static int intoForm(int argc, char **argv, crules::RuleSet &rules, bool &badRules) {
    int at = argc > 3 && StringComp(argv[1], "--rules") == 0 ? 3 : 1;
    if (argc <= at || StringComp(argv[at], "--into") != 0) return 0;
    if (at == 3 && !crules::ParseRuleSet(argv[2], &rules)) {
        std::fprintf(stderr, Msg(msg::UnknownRules), argv[2]);
        badRules = true;
        return 0;
    }
    return argc > at + 2 ? at + 1 : 0;  // the output and at least one source
}

// The --into form: every source in turn into the one output, each source's names ended by
// the line SHARE_END; the first result that is not 0 ends the run.
static int scanAllInto(int argc, char **argv, int output, crules::RuleSet rules) {
    if (!(OutputFP = OpenFile(argv[output], "w"))) {
        int result = IoErr();
        std::fprintf(stderr, Msg(msg::CouldNotOpenWrite), argv[output]);
        return result;
    }
    int result = 0;
    for (int i = output + 1; i < argc && result == 0; ++i) {
        if ((result = openSource(argv[i])) == 0 && (result = scanOpen(argv[i], rules)) == 0)
            std::fprintf(OutputFP, "%s\n", SHARE_END);
        closeSource();
    }
    int closed = closeOutput(argv[output]);
    return result == 0 ? closed : result;
}

static int usage(int argc, char **argv) {
    std::fprintf(stderr, Msg(msg::Usage), argc > 0 && argv[0] ? argv[0] : "RMDefScanner");
    return DEFSCAN_USAGE;
}

int DefScanMain(int argc, char **argv) {
    if (answerQuery(argc, argv)) return 0;
    openThings();
    crules::RuleSet rules = crules::RuleSet::Classic;
    std::array<char *, 4> rest{};
    int result = 0;
    bool badRules = false;
    if (!takeRules(argc, argv, rest, rules)) {
        result = DEFSCAN_USAGE;
    } else if (argc == 3) {
        result = scanOne(argv[1], argv[2], rules);
    } else if (int output = intoForm(argc, argv, rules, badRules)) {
        result = scanAllInto(argc, argv, output, rules);
    } else {
        result = badRules ? DEFSCAN_USAGE : usage(argc, argv);
    }
    closeThings();
    return result;
}
