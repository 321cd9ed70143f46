// DefScanner.cpp: RMDefScanner's start-up, shutdown, files and result codes.
// The scanner itself is defscan.l; this file opens what it reads and writes.
#include "DefScanner.h"

#include <array>
#include <cerrno>
#include <string>

#include "catalog.h"
#include "crules.h"
#include "libraries.h"
#include "StringFuncs.h"
#include "skip.h"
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
               "Writes the names of the functions that SOURCE.c defines to OUTPUT, one a line.\n"
               "Ramulet runs it once for every source file it builds.\n"
               "\n"
               "  --rules NAME   the rule set: classic (the default) or modern\n"
               "  -h, --help     show this help and exit\n"
               "  --version      show the version and exit\n"
               "\n"
               "Exit status:\n"
               "   0  the names are written\n"
               "   2  a token does not fit the scanner's 16384-byte buffer: the list is cut\n"
               "  10  not two arguments, or rules other than classic and modern\n"
               "  other  the system's error code of a file that cannot be opened (205 not found,\n"
               "      212 not a regular file, 224 read protected, 221 disk full, ...)\n",
               stdout);
    return true;
}

int DefScanMain(int argc, char **argv) {
    int result = 0;
    if (answerQuery(argc, argv)) return 0;
    openThings();
    crules::RuleSet rules = crules::RuleSet::Classic;
    std::array<char *, 4> rest{};
    if (!takeRules(argc, argv, rest, rules)) {
        closeThings();
        return DEFSCAN_USAGE;
    }
    if (argc != 3) {
        std::fprintf(stderr, Msg(msg::Usage), argc > 0 && argv[0] ? argv[0] : "RMDefScanner");
        closeThings();
        return DEFSCAN_USAGE;
    }
    if (!(InputFP = OpenFile(argv[1], "r"))) {
        result = IoErr();
        std::fprintf(stderr, Msg(msg::CouldNotOpenRead), argv[1]);
    } else if (!(OutputFP = OpenFile(argv[2], "w"))) {
        result = IoErr();
        std::fprintf(stderr, Msg(msg::CouldNotOpenWrite), argv[2]);
    } else {
        errno = 0;
        result = rules == crules::RuleSet::Modern ? DefScanModernStream(InputFP, OutputFP)
                                                  : DefScanStream(InputFP, OutputFP, argv[1]);
    }
    if (OutputFP) {
        int closed = closeOutput(argv[2]);
        if (result == 0) result = closed;
    }
    if (InputFP) std::fclose(InputFP);
    InputFP = nullptr;
    closeThings();
    return result;
}
