// batchoptions.cpp: batch mode's options, one row each (the views' rows come from batchviews.cpp):
// the command line read from the rows, and --help written from them.
#include "gui/batchoptions.h"

#include <cstdio>
#include <cstring>

#include "GlobalObjects/CommonFuncs.h"
#include "defscan/crules.h"
#include "engine/jobs.h"
#include "engine/model/RMStructs.h"
#include "engine/scan/cppcommand.h"
#include "gui/batch.h"
#include "gui/batchviews.h"
#include "gui/config.h"
#include "gui/programline.h"
#include "gui/window.h"
#include "platform/options.h"

namespace {
// The help text starts after 27 characters, and two of those must stay blank between head and
// help, so a head of up to 25 characters shares its line with the help and a longer one is written
// alone.
constexpr size_t HELP_COLUMN = 27;  // where an option's help begins
constexpr size_t HELP_WIDTH = 79;   // the longest line of the help

// Accepts an optional single minus and then digits only. The minus counts as a sign only when
// something follows it, so "-" alone is refused at the digit test and "" by the size test. Neither
// a plus sign nor blanks pass, and the size of the number is not looked at.
bool isNumber(const std::string &s) {
    size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// --jobs N: a whole number from 0 to MAX_BUILD_JOBS, in digits only.
bool isJobCount(const std::string &s) {
    // The length limit comes before std::stoi, which would throw on an empty string or on a number
    // too large for an int. Leading zeros count towards the four characters: "0064" is read as 64,
    // "00064" is refused.
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    return std::stoi(s) <= MAX_BUILD_JOBS;
}

// A row for an option that takes no value and sets a flag.
BatchOption flag(const char *name, char letter, const char *help, bool &set) {
    // The row keeps a reference to the flag, so the object that holds it must outlive the row. The
    // empty value name is what makes specsOf declare the option as one without a value, and the
    // assignment doubles as the "taken" result.
    return {name, letter, "", help, [&set](const std::string &, std::string &) { return set = true; }};
}

// Skips the two dashes of the stored name, "--length" becoming "length", while the error text uses
// the name whole. The text is stored before it is tested, so a refused value is still left in n.
// Only the form is tested here: "-5" and "999" both pass.
BatchOption numberRow(NumberOption &n, const char *help) {
    return {n.option + 2, 0, "N", help, [&n](const std::string &v, std::string &why) {
                n.value = v;
                if (!isNumber(v)) why = std::string(n.option) + " needs a whole number, not '" + v + "'";
                return why.empty();
            }};
}

// The options of the run itself, in the order --help lists them.
std::vector<BatchOption> runRows(BatchOptions &o) {
    // The rows write into o through references, so o must outlive them and must not move while
    // they are in use. A plain assignment lets the last use of an option win, while push_back and
    // emplace_back keep each use in the order given. The comma expressions assign and then return
    // true, meaning the value was accepted. The numbers are picked by position, so their order
    // here depends on the BatchOptions constructor.
    return {
        {"batch", 0, "", "run without a window", [](const std::string &, std::string &) { return true; }},
        {"list", 0, "LISTFILE",
         "read source paths from LISTFILE, one a line (blank lines are skipped), before the SOURCE arguments; the "
         "file is only read",
         [&o](const std::string &v, std::string &) { return o.list = v, true; }},
        {"output", 'o', "NAME",
         "the output name (default: the DEFAULTOUTPUT setting); - writes the report to standard output",
         [&o](const std::string &v, std::string &) { return o.output = v, true; }},
        {"function", 0, "NAME",
         "the target function (default: the TARGETFUNCTION setting); given again, one more root: each root has "
         "a diagram of its own, each on a new page; the summary sections come once",
         [&o](const std::string &v, std::string &) {
             // The first non-empty name becomes the target in o. Later ones go to AddFurtherRoot,
             // so with "--function main --function init" main is the target and init one more
             // root.
             if (o.function.empty()) o.function = v;
             else AddFurtherRoot(v);
             return true;
         }},
        flag("stats-only", 0, "statistics only: no call-tree diagram; under the modern rules no target is needed", o.statsOnly),
        numberRow(o.numbers[0], "page length, 0 to 300"),
        numberRow(o.numbers[1], "page width, 0 to 300"),
        numberRow(o.numbers[2], "right margin, 0 to 300"),
        numberRow(o.numbers[3], "left margin, 0 up to the right margin\n(a number out of range is replaced by the "
                                "setting)"),
        {"rules", 0, "classic|modern",
         "the C rules of the build and the call scan (default: modern; the window's CRULES setting is the "
         "window's own); modern finds definitions and calls in any layout, f (x) included, keeps each file's "
         "static functions apart and has no fixed limits; classic is the window's default (see the guide); "
         "letter case is ignored",
         [&o](const std::string &v, std::string &why) {
             // Kept as text so that an empty string can mean that no rules were given. The parsed
             // value only proves the word is known and is dropped; checkPreprocessing parses the
             // text again when it needs the rule set.
             o.rules = v;
             crules::RuleSet rules;
             if (!crules::ParseRuleSet(v, &rules)) why = "--rules needs classic or modern, not '" + v + "'";
             return why.empty();
         }},
        {"compile-commands", 0, "FILE|DIR",
         "read the sources as the compiler reads them: the C entries of the compilation database FILE (or "
         "DIR/compile_commands.json, as CMake, Meson, Bear or Linux's gen_compile_commands.py write it) are "
         "sources too, each preprocessed by its own command in its own directory, with -c, -o and the -M "
         "options taken out and -E added. This RUNS the compilers the file names, as make would (never "
         "through a shell): give only a database you trust. Implies --rules modern",
         [&o](const std::string &v, std::string &) { return o.compileCommands = v, true; }},
        {"cpp", 0, "COMMAND", "preprocess every source that no database entry names with COMMAND (default: "
         "cc -E), split into words as a shell splits them but never run through one; implies --rules modern",
         [&o](const std::string &v, std::string &) { return o.cpp = true, o.cppCommand = v, true; }, true},
        {"include-dir", 'I', "DIR",
         "with --cpp: -I DIR for the preprocessor; without one: where the macro table looks for headers",
         [&o](const std::string &v, std::string &) { return o.cppOptions.emplace_back('I', v), true; }},
        {"define", 'D', "NAME[=VALUE]", "with --cpp: -D NAME[=VALUE] for the preprocessor",
         [&o](const std::string &v, std::string &) { return o.cppOptions.emplace_back('D', v), true; }},
        {"undefine", 'U', "NAME", "with --cpp: -U NAME for the preprocessor",
         [&o](const std::string &v, std::string &) { return o.cppOptions.emplace_back('U', v), true; }},
        {"set", 0, "TOOLTYPE=VALUE",
         "override one of the thirteen tool types for this run (the last one given for a name wins):\n"
         "SCANNEROUTPUT SCANNERNAME TARGETFUNCTION OUTPUTSUFFIX TEMPFILENAME LISTFILENAME DEFAULTOUTPUT "
         "HELPVIEWER PAGELENGTH PAGEWIDTH RIGHTMARGIN LEFTMARGIN CRULES\n"
         "The list the build needs is written to the run's scratch directory unless LISTFILENAME names another "
         "place.",
         [&o](const std::string &v, std::string &) { return o.settings.push_back(v), true; }},
        {"jobs", 'j', "N",
         "run at most N scanner processes at once while building, 0 to 64: the tool type BUILDJOBS for this run "
         "(--set BUILDJOBS=N says the same); 0, the default, one per processor; 1 one file after the other "
         "(side by side each scanner writes a file of its own, and a SCANNEROUTPUT given is not used)",
         [&o](const std::string &v, std::string &why) {  // BUILDJOBS, in its place among the --set overrides
             // Stored as one more NAME=VALUE in the same list as the --set overrides, so
             // command-line order decides between them: after "--jobs 4 --set BUILDJOBS=2" the 2
             // stands later in the list. A refused count adds nothing.
             if (!isJobCount(v))
                 why = "--jobs needs a whole number from 0 to " + std::to_string(MAX_BUILD_JOBS) + ", not '" + v + "'";
             else o.settings.push_back(std::string(BuildJobsTool) + "=" + v);
             return why.empty();
         }},
        flag("continue", 0, "answer CONTINUE to \"Should I Continue?\" (default ABORT)", o.answerContinue),
        flag("keep-going", 0,
             "skip, with a warning, a source that cannot be opened, is not a regular file, or that RMDefScanner "
             "cannot finish; the report covers the rest",
             o.keepGoing),
        flag("verbose", 'v', "the engine's trace and every progress text on the standard error stream", o.verbose),
        flag("help", 'h', "show this help and exit", o.help),
        flag("version", 0, "show the version and exit", o.version),
    };
}

// Every option: the run's, then the views'.
std::vector<BatchOption> allRows(BatchOptions &o) {
    // A row's position in this list is the number by which ReadOptions names an option, so the
    // specs and the rows that are later looked up must come from the same list in the same order.
    std::vector<BatchOption> rows = runRows(o);
    for (BatchOption &row : ViewOptionRows()) rows.push_back(std::move(row));
    return rows;
}

// Makes one spec per row, in row order, because the option index in each OptionWord and the
// candidates of an ambiguous prefix are used directly as indexes into rows. Leaving out or
// reordering a row here would send values to the wrong option.
std::vector<OptionSpec> specsOf(const std::vector<BatchOption> &rows) {
    std::vector<OptionSpec> specs;
    for (const BatchOption &row : rows) specs.push_back({row.name, row.letter, !row.value.empty(), row.optional});
    return specs;
}

// "--a or --b", "--a, --b or --c": the options an ambiguous prefix may mean.
std::string alternatives(const std::vector<BatchOption> &rows, const std::vector<int> &candidates) {
    std::string list;
    for (size_t i = 0; i < candidates.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == candidates.size() ? " or " : ", ") + "--" +
                rows[static_cast<size_t>(candidates[i])].name;
    return list;
}

// Only an ambiguous prefix uses the candidate list; the other problems are told by the word alone.
// Any error without a case of its own is reported as an unknown option.
std::string problemText(const std::vector<BatchOption> &rows, const OptionProblem &p) {
    switch (p.error) {
    case OptionError::Ambiguous: return "ambiguous option " + p.word + ": " + alternatives(rows, p.candidates) + "?";
    case OptionError::NeedsValue: return p.word + " needs a value";
    case OptionError::TakesNoValue: return p.word + " takes no value";
    default: return "unknown option " + p.word;
    }
}

// Every word in order: an option's row takes its value, the others are sources.
bool readWords(int argc, char **argv, BatchOptions &o) {
    std::vector<BatchOption> rows = allRows(o);
    std::vector<OptionWord> words;
    OptionProblem problem;
    // The whole command line is read before any row takes a value, so a misspelt option at the end
    // leaves o as it was. A value refused further down is different: the options before it have
    // already been stored.
    if (!ReadOptions(argc, argv, specsOf(rows), words, problem)) return BatchUsageProblem(problemText(rows, problem));
    for (const OptionWord &w : words) {
        // OPERAND is no row number, so it has to be sorted out before the word's option is used as
        // an index.
        if (w.option == OPERAND) {
            o.sources.push_back(w.value);
            continue;
        }
        // A fresh string for each word: several rows return why.empty() as their result, so text
        // left from an earlier word would make a good value fail.
        std::string why;
        if (!rows[static_cast<size_t>(w.option)].take(w.value, why)) return BatchUsageProblem(why);
    }
    return true;
}

// The option's first line up to its help: "  -o, --output NAME", "      --batch".
std::string headOf(const BatchOption &row) {
    // Without a letter six blanks stand in for "  -o, ", which is also six characters, so the long
    // names line up below each other.
    std::string head = row.letter ? std::string("  -") + row.letter + ", " : std::string(6, ' ');
    head += "--" + row.name;
    // An optional value is shown as "[=COMMAND]", attached to the name, and a required one after a
    // blank.
    if (!row.value.empty()) head += row.optional ? "[=" + row.value + "]" : " " + row.value;
    return head;
}

// The row's lines of --help: its head, then its words from HELP_COLUMN on, up to HELP_WIDTH; a
// head too long for the column stands on a line of its own.
std::string helpLines(const BatchOption &row) {
    // Builds one output line at a time in line and moves it to text through endLine. Newlines in
    // the help separate paragraphs, each of which starts on a new line at the help column and is
    // wrapped on its own.
    std::string text, line = headOf(row);
    auto endLine = [&] {
        // Cuts the padding at the line's end. For a line of blanks only, find_last_not_of gives
        // npos, and npos + 1 wraps to 0, so an empty line is written.
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
        line.assign(HELP_COLUMN, ' ');
    };
    // "  -o, --output NAME" has 19 characters and keeps its help beside it. "
    // --compile-commands FILE|DIR" has 33, and 33 + 2 is over 27, so it is ended here and the help
    // starts on the next line.
    if (line.size() + 2 > HELP_COLUMN) endLine();
    line.resize(HELP_COLUMN, ' ');
    size_t start = 0;
    // The comparison includes the end of the string so that an empty help text still passes
    // through once and writes the head. A help text ending in a newline gets a last empty line in
    // the same way.
    while (start <= row.help.size()) {
        size_t end = row.help.find('\n', start);
        std::string paragraph = row.help.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (size_t at = 0; at < paragraph.size();) {
            size_t blank = paragraph.find(' ', at);
            std::string word = paragraph.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
            at = blank == std::string::npos ? paragraph.size() : blank + 1;
            // Two blanks in a row give an empty word. Skipping it collapses the blanks, and keeps
            // the length test below valid, as each word that is added makes the line longer.
            if (word.empty()) continue;
            // A line of exactly HELP_COLUMN characters holds no help word yet, only the padded
            // head or blanks.
            bool first = line.size() == HELP_COLUMN;
            // The 1 is the blank before the word: on a line of 70 characters a word of 8 ends at
            // 79 and fits, one of 9 would end at 80 and wraps. The first word is never wrapped, so
            // a word wider than the column is written past HELP_WIDTH rather than endlessly moved
            // on.
            if (!first && line.size() + 1 + word.size() > HELP_WIDTH) {
                endLine();
                first = true;
            }
            line += (first ? "" : " ") + word;
        }
        endLine();
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return text;
}

std::string helpOf(const std::vector<BatchOption> &rows) {
    std::string text;
    for (const BatchOption &row : rows) text += helpLines(row);
    return text;
}
// --compile-commands and --cpp read C as the compiler does, under the modern rules; -D and -U
// are for --cpp's command, which must split into words.
bool checkPreprocessing(const BatchOptions &o) {
    // Tests the flag o.cpp and not the command text, since --cpp may be given without a command.
    // The database has no such flag: an empty path counts as not given.
    bool preprocessing = o.cpp || !o.compileCommands.empty();
    crules::RuleSet rules = crules::RuleSet::Modern;
    // Only a classic named on the command line conflicts. With no --rules there is nothing to
    // contradict, and the preprocessing options imply the modern rules.
    if (preprocessing && !o.rules.empty() && crules::ParseRuleSet(o.rules, &rules) && rules == crules::RuleSet::Classic)
        return BatchUsageProblem("--compile-commands and --cpp read C by the modern rules, not --rules classic");
    for (const auto &[option, value] : o.cppOptions) {
        // -I is let through because without --cpp it still tells the macro table where to look for
        // headers. -D and -U have no such second use, and --compile-commands alone does not
        // satisfy them. As this runs after all words are read, --cpp may stand after the -D it
        // serves.
        if (option != 'I' && !o.cpp) return BatchUsageProblem(std::string("-") + option + " " + value + " needs --cpp");
        if (value.empty()) return BatchUsageProblem(std::string("-") + option + " needs a value that is not empty");
    }
    if (o.cpp) {
        // The command is built only to learn whether the text can be split into words, and is then
        // dropped, so a bad one is reported as a usage problem before any work starts.
        CppCommand command = MakeCppCommand(o.cppCommand);
        if (!command.error.empty()) return BatchUsageProblem("--cpp: " + command.error);
    }
    return true;
}
}  // namespace

// The order length, width, right, left is relied on by runRows, which takes these entries by index
// 0 to 3 and pairs each with its help text. A change of order here needs the same change there.
BatchOptions::BatchOptions()
    : numbers{{"--length", GD_PageLength, GD_LengthInt, {}},
              {"--width", GD_PageWidth, GD_WidthInt, {}},
              {"--right", GD_RightMargin, GD_RightInt, {}},
              {"--left", GD_LeftMargin, GD_LeftInt, {}}} {}

// The result is false in every case, so that a check can report and fail in one statement: return
// BatchUsageProblem(...).
bool BatchUsageProblem(const std::string &why) {
    SayProgramLine(why);
    SayProgramLine("try 'Ramulet --help'.");
    return false;
}

// Quotes no more than the first 60 characters, so that an overlong path does not flood the
// terminal.
std::string LongerThan(const std::string &what, const std::string &text, size_t limit) {
    return what + " is longer than " + std::to_string(limit) + " characters: " + text.substr(0, 60) + "...";
}

// Reads the words first and then checks what depends on several options together, so the order of
// options on the command line does not matter to these checks. The first problem found is reported
// and ends the checking. The list file is not opened here; only the length of its path is tested.
bool ParseBatchArguments(int argc, char **argv, BatchOptions &o) {
    if (!readWords(argc, argv, o)) return false;
    // Help and version skip the remaining checks, so "--help --stats-only --function f" still
    // succeeds. A caller must therefore look at these two flags before using the other options,
    // which may contradict each other. An unknown option beside --help has already failed in
    // readWords.
    if (o.help || o.version) return true;
    if (o.statsOnly && !o.function.empty()) return BatchUsageProblem("--function and --stats-only exclude each other");
    if (!checkPreprocessing(o)) return false;
    for (const std::string &s : o.sources)
        if (s.size() > SOURCE_PATH_MAX) return BatchUsageProblem(LongerThan("a source path", s, SOURCE_PATH_MAX));
    // A path may fill the buffer but for one character, the place of the terminating null.
    if (o.list.size() > NAME_BUFFER - 1)
        return BatchUsageProblem(LongerThan("the list file's path", o.list, NAME_BUFFER - 1));
    if (o.output.size() > NAME_BUFFER - 1)
        return BatchUsageProblem(LongerThan("the output name", o.output, NAME_BUFFER - 1));
    // The view rows are made without o and so keep their values elsewhere; the two facts about the
    // run that their check needs are handed over here.
    return CheckViewOptions(!o.function.empty(), o.output == TO_STANDARD_OUTPUT);
}

// Decides in two passes. The first finds the exact spellings anywhere in argv, even where the
// option reader would stop early; the second reads the words as batch mode does, which also finds
// shortened names and joined letters.
bool WantsBatchMode(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)  // wherever it stands
        for (CONST_STRPTR option : {"--batch", "--help", "-h", "--version"})
            if (std::strcmp(argv[i], option) == 0) return true;
    BatchOptions o;  // only read: no row takes its value here
    std::vector<BatchOption> rows = allRows(o);
    std::vector<OptionWord> words;
    OptionProblem problem;
    ReadOptions(argc, argv, specsOf(rows), words, problem);  // the words before a wrong one count
    for (const OptionWord &w : words) {
        if (w.option == OPERAND) continue;
        // Compared by the row's long name, so "-vh" and "--he" both arrive here as "help".
        // --verbose alone is not in the list, since it is also an option of the window.
        const std::string &name = rows[static_cast<size_t>(w.option)].name;
        if (name == "batch" || name == "help" || name == "version") return true;
    }
    return false;
}

// The empty options object serves only to build the rows. The texts go out through fputs, so a
// percent sign in a help text needs no escaping.
void PrintBatchUsage() {
    BatchOptions o;
    std::fputs(
        "Usage: Ramulet [--verbose]     opens the window (--verbose: the engine's trace on the\n"
        "                               standard error stream)\n"
        "       Ramulet --batch [OPTION]... [SOURCE.c]...\n"
        "Profiles C sources without a window: the window's commands run in order, as a user\n"
        "would give them: the sources are added to the source-file list, \"_Build Functions!\"\n"
        "and \"Make _Profile!\" run, and the report is written to NAME plus the OUTPUTSUFFIX\n"
        "setting (default \".diagram\"). Up to 1000 sources, from the arguments and a list file.\n"
        "Every source is checked before the build starts. Quiet unless something is wrong:\n"
        "each problem is one line \"Ramulet: TITLE BODY\" on the standard error stream; on a\n"
        "terminal one progress line shows the build, the scan and the writing, and is erased.\n"
        "The report and the view files replace older ones only when the run is whole (exit\n"
        "status 0 or 5): a run that ends with 10 leaves the last good ones as they were. No\n"
        "file the run writes may be a source, the list file or another output, named like a\n"
        "C file (.c, .h) or lie in the run's scratch directory (T:, RAM:, SYS:T/): such a\n"
        "name is refused before the run. A source name that ends in a blank, begins with a\n"
        "double quote or holds one and a blank is refused (skipped with --keep-going).\n"
        "\n"
        "A long option may be written --NAME=VALUE or shortened to any beginning that no\n"
        "other option shares (--out for --output); -- ends the options.\n"
        "\n",
        stdout);
    // Written from the same rows that read the command line, so a new row shows up in the help by
    // itself. The view rows are fetched separately, not through allRows, to stand under a heading
    // of their own.
    std::fputs(helpOf(runRows(o)).c_str(), stdout);
    std::fputs("\nViews of the call graph:\n", stdout);
    std::fputs(helpOf(ViewOptionRows()).c_str(), stdout);
    std::fputs(
        "\n"
        "Settings: $XDG_CONFIG_HOME/ramulet/Ramulet.info (default ~/.config/ramulet/), then the\n"
        "icon Ramulet.info beside the program, then the built-in defaults.\n"
        "\n"
        "Exit status:\n"
        "   0  the report (and every view file asked for) is complete\n"
        "   5  the same, but for the sources skipped or read without the preprocessor\n"
        "      that failed on them (--keep-going)\n"
        "  10  no complete report: a source, its preprocessor, a setting or a step\n"
        "      failed; or a view file could not be written (view files are written only\n"
        "      after a complete report), or a picture had more nodes than --max-nodes\n"
        "  20  could not start: a bad option (view options that do not go together, a\n"
        "      picture without Graphviz's dot, an output that would replace an input or\n"
        "      another output), an unsafe scratch directory, no display\n",
        stdout);
}
