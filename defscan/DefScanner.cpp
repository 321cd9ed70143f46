// DefScanner.cpp: RMDefScanner's start-up, shutdown, files and result codes.
// The rules themselves are defrules.cpp; this file opens what they read and write.
#include "defscan/DefScanner.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/libraries.h"
#include "GlobalObjects/trace.h"
#include "defscan/crules.h"
#include "defscan/skip.h"
#include "platform/dos.h"
#include "platform/exec.h"

constexpr ULONG GADTOOLS_VERSION = 50;

void SetCurrentFunction(FILE *out, CONST_STRPTR ttext) {
    if (CheckKeywords(ttext)) return;  // tested as matched, asterisks included
    CONST_STRPTR name = FilterStars(ttext);  // at most NAME_BUFFER - 1 characters
    std::fwrite(name, 1, std::strlen(name), out);
    std::fputc('\n', out);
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
static int closeOutput(FILE *out, CONST_STRPTR name) {
    bool failed = std::ferror(out) != 0;
    int err = errno;
    if (std::fclose(out) != 0 && !failed) {
        failed = true;
        err = errno;
    }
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

// Opens the source file (trimming its name in place, as the messages then show it); null when
// it cannot be opened, told on the error stream, result then its code. The message goes through
// the trace, which is this program's error stream, so that a scan run inside Ramulet keeps it.
static FILE *openSource(char *source, int &result) {
    if (FILE *in = OpenFile(source, "r")) return in;
    Trace(Msg(msg::CouldNotOpenRead), source);
    result = IoErr();
    return nullptr;
}

// The open source file scanned into the open output: the scanner's result.
static int scanOpen(FILE *in, FILE *out, const char *source, crules::RuleSet rules) {
    errno = 0;
    return rules == crules::RuleSet::Modern ? DefScanModernStream(in, out) : DefScanStream(in, out, source);
}

// The two-argument form: one source file, one output file.
static int scanOne(char *source, char *output, crules::RuleSet rules) {
    int result = 0;
    FILE *in = openSource(source, result), *out = nullptr;
    if (in && !(out = OpenFile(output, "w"))) {
        result = IoErr();
        std::fprintf(stderr, Msg(msg::CouldNotOpenWrite), output);
    } else if (in) {
        result = scanOpen(in, out, source, rules);
    }
    if (out) {
        int closed = closeOutput(out, output);
        if (result == 0) result = closed;
    }
    if (in) std::fclose(in);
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
    FILE *out = OpenFile(argv[output], "w");
    if (!out) {
        int result = IoErr();
        std::fprintf(stderr, Msg(msg::CouldNotOpenWrite), argv[output]);
        return result;
    }
    int result = 0;
    for (int i = output + 1; i < argc && result == 0; ++i) {
        FILE *in = openSource(argv[i], result);
        if (in && (result = scanOpen(in, out, argv[i], rules)) == 0) std::fprintf(out, "%s\n", SHARE_END);
        if (in) std::fclose(in);
    }
    int closed = closeOutput(out, argv[output]);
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

// ---- The first form run inside another program ----

namespace {
// This thread's trace kept in text while it lives.
class TraceInto {
public:
    explicit TraceInto(std::string &text) : saved_(TraceCapture()) { CaptureTrace(&text); }
    ~TraceInto() { CaptureTrace(saved_); }
    TraceInto(const TraceInto &) = delete;
    TraceInto &operator=(const TraceInto &) = delete;

private:
    std::string *saved_;
};

// Whether the modern tokenizer may end inside a block comment and say so: only where some "/*"
// has no "*/" beginning two or more bytes behind it (it opens comments at "/*" and closes them
// at the first "*/" after). Cautious: a "/*" inside a string counts too.
bool mayEndInComment(const std::string &text) {
    size_t close = text.rfind("*/");
    size_t from = close == std::string::npos ? 0 : (close == 0 ? 0 : close - 1);
    return text.find("/*", from) != std::string::npos;
}

// Everything the open source holds, read as the modern tokenizer reads it: to the first read
// that gives nothing (the end, or a failed read).
std::string readAll(FILE *in) {
    std::string text;
    char block[READ_BLOCK];
    for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
    return text;
}

// The scan of the open source under the rules into out, as scanOpen does it, the modern
// rules' text of the source left in text; false when it cannot vouch for the program's messages.
bool scanInProcess(FILE *in, FILE *out, const char *source, crules::RuleSet rules, int &result, std::string &text) {
    if (rules == crules::RuleSet::Classic) {
        result = scanOpen(in, out, source, rules);
        return true;
    }
    text = readAll(in);
    if (mayEndInComment(text)) return false;
    std::unique_ptr<FILE, int (*)(FILE *)> memory(OpenMemoryInput(text), &std::fclose);
    if (!text.empty() && !memory) return false;
    errno = 0;
    result = memory ? DefScanModernQuietly(memory.get(), out) : 0;  // nothing to read: no names
    return true;
}
}  // namespace

bool DefScanInProcess(const char *source, crules::RuleSet rules, const Catalog *messages, DefScanRun &run) {
    try {
        run = DefScanRun{};
        ThreadCatalog speaking(messages);
        TraceInto told(run.errors);
        std::string name = source ? source : "";  // trimmed in place, as the program's argument
        int result = 0;
        std::unique_ptr<FILE, int (*)(FILE *)> in(openSource(name.data(), result), &std::fclose);
        if (in) {
            MemoryOutput out;
            if (!out.stream() || !scanInProcess(in.get(), out.stream(), name.c_str(), rules, result, run.text))
                return false;
            if (!out.Take(run.output)) return false;
        }
        run.status = result & 0xFF;  // what the exit status keeps of it
        return true;
    } catch (...) {
        return false;
    }
}
