// builder_test.cpp: the defined-function list builder, running the real definition scanner on
// small source files and checking the defined-functions file, the titles and the requesters.
// Every case runs with the files built one after the other and side by side (BUILDJOBS): the
// file, the messages and the result are the same; only the output file a command names is
// the job's own when the files run side by side.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/scan/modernscan.h"
#include "engine/scan/outcome.h"
#include "engine/scan/scanruns.h"
#include "tests/engine/scan/scan_fixture.h"

using testsupport::commandOutput;

class BuilderTest : public ScanTest {
protected:
    // Runs the builder on a list file of the given lines.
    LONG build(const std::vector<std::string> &lines, LONG numFiles, std::string scanner = SCANNER_PATH,
               std::string output = "") {
        std::string text;
        for (const auto &l : lines) text += l + "\n";
        writeFile("list.rm", text);
        funcs = output.empty() ? path("funcs.txt") : output;
        auto temp = writable(funcs), listName = writable(list), scannerName = writable(scanner);
        testing::internal::CaptureStderr();
        LONG result = BuildFuncs(temp.data(), numFiles, listName.data(), scannerName.data());
        err = testing::internal::GetCapturedStderr();
        return result;
    }
    // The window title keeps at most 79 characters of a status text.
    bool titled(const std::string &title) const {
        const auto &t = Headless().titles;
        return std::find(t.begin(), t.end(), title.substr(0, 79)) != t.end();
    }
    // The progress titles ("...: i of n files"), in the order shown.
    static std::vector<std::string> progressTitles() {
        std::vector<std::string> shown;
        for (const std::string &t : Headless().titles)
            if (t.size() > 6 && t.compare(t.size() - 6, 6, " files") == 0) shown.push_back(t);
        return shown;
    }
    // The command of the listed file at position in a build of files files.
    static std::string command(const std::string &scanner, const std::string &source, LONG position, LONG files) {
        return scanner + " " + source + " " + commandOutput(position, files);
    }
    static std::string notRun(const std::string &command) {
        return command + "\n could NOT be run by the System,\ncheck your spelling!";
    }
    // Reads the defined-functions file of the last build into the model, as a profile does.
    void readBuiltFunctions() {
        auto name = writable(funcs);
        testing::internal::CaptureStderr();
        ReadInDefinedFuncs(name.data());
        testing::internal::GetCapturedStderr();
    }
    std::string funcs;
};

// The cases below, under each BUILDJOBS setting of kBuildJobSettings.
class BuilderJobs : public BuilderTest, public testing::WithParamInterface<LONG> {
protected:
    testsupport::BuildJobsSetting jobs{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Jobs, BuilderJobs, testing::ValuesIn(testsupport::kBuildJobSettings));

namespace {
const char *const twoDefinitions =
    "int main(int argc, char **argv)\n{\n    return 0;\n}\n"
    "static char *dupstr(const char *s)\n{\n    return 0;\n}\n";
}

TEST_P(BuilderJobs, NoFilesGiveAnEmptyFile) {
    EXPECT_EQ(build({}, 0), 0);
    EXPECT_TRUE(exists(funcs));
    EXPECT_EQ(readFile(funcs), "");
    EXPECT_TRUE(requesters().empty());
}

TEST_P(BuilderJobs, BlocksOfEveryFile) {
    std::string a = writeFile("a.c", twoDefinitions);
    std::string b = writeFile("b.c", "int x;\n");
    std::string c = writeFile("c.c", "void bar(void)\n{\n}\n");
    EXPECT_EQ(build({a, b, c}, 3), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nmain\ndupstr;\n\n" + b + ":;\n\n" + c + ":\nbar;\n");
    EXPECT_TRUE(titled("Creating " + funcs + "..."));
    EXPECT_TRUE(titled(b + ":   2 of   3 files"));
    EXPECT_TRUE(titled(command(SCANNER_PATH, c, 3, 3)));
    EXPECT_EQ(progressTitles(), (std::vector<std::string>{a + ":   1 of   3 files", b + ":   2 of   3 files",
                                                          c + ":   3 of   3 files"}));
    EXPECT_EQ(Headless().titles.back(), "Ramulet");
    EXPECT_TRUE(requesters().empty());
}

// Under the modern rules the scanner is told so: "SCANNER --rules modern SOURCE OUTPUT", and
// the brace on the header's line no longer hides a definition. Classic passes no option.
TEST_F(BuilderTest, TheModernRulesArePassedToTheScanner) {
    std::string a = writeFile("a.c", "int same_line(void) {\n}\nint next(void)\n{\n}\n");
    for (bool modern : {false, true}) {
        CRules = modern ? crules::RuleSet::Modern : crules::RuleSet::Classic;
        EXPECT_EQ(build({a}, 1), 0);
        CRules = crules::RuleSet::Classic;
        EXPECT_EQ(readFile(funcs), "\n" + a + (modern ? ":\nsame_line\nnext;\n" : ":\nnext;\n"));
        EXPECT_EQ(std::string(gnCommand),
                  std::string(SCANNER_PATH) + (modern ? " --rules modern " : " ") + a + " " + TTScannerOutput);
    }
}

TEST_P(BuilderJobs, CapitalsAreKeptEverywhere) {
    writeFile("caps.c", "int lower(void)\n{\n}\n");
    std::string typed = writeFile("CAPS.C", twoDefinitions);
    EXPECT_EQ(build({typed}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + typed + ":\nmain\ndupstr;\n");
    EXPECT_TRUE(titled(std::string(SCANNER_PATH) + " " + typed + " " + TTScannerOutput));
    EXPECT_TRUE(titled(typed + ":   1 of   1 files"));
}

TEST_P(BuilderJobs, TrailingBlanksAreTrimmedAsOpeningTrimsThem) {
    std::string a = writeFile("a.c", twoDefinitions);
    EXPECT_EQ(build({a + "  \t"}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nmain\ndupstr;\n");
}

TEST_P(BuilderJobs, BlankInAPathIsKeptInOneWord) {
    std::string a = writeFile("my file.c", "int main(void)\n{\n}\n");
    EXPECT_EQ(build({a}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nmain;\n");
}

TEST_P(BuilderJobs, ListShorterThanTheCount) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string b = writeFile("b.c", "int g(void)\n{\n}\n");
    std::string c = writeFile("c.c", "int h(void)\n{\n}\n");
    EXPECT_EQ(build({a, b, c}, 4), 10);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n\n" + b + ":\ng;\n\n" + c + ":\nh;\n");
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].title, "BuildFuncs() Problem:");
    EXPECT_EQ(requesters()[0].body, list + " missing an entry (S/B 4 entries)!");
}

TEST_P(BuilderJobs, ScannerThatNamesNoProgram) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    EXPECT_EQ(build({a}, 1, "NoSuchScanner"), -1);
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "Invalid ToolType?");
    EXPECT_EQ(requesters()[0].body, "NoSuchScanner " + a + " " + TTScannerOutput +
                                        "\n could NOT be run by the System,\ncheck your spelling!");
    EXPECT_EQ(requesters()[1].title, "BuildFuncs() Problem:");
    EXPECT_EQ(requesters()[1].body, "Cannot process " + a);
    EXPECT_EQ(readFile(funcs), "");
}

TEST_P(BuilderJobs, FailedFileKeepsTheEarlierBlocks) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string missing = path("missing.c");
    std::string c = writeFile("c.c", "int h(void)\n{\n}\n");
    EXPECT_EQ(build({a, missing, c}, 3), 205);  // the scanner's own result: the file is not found
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].body, notRun(command(SCANNER_PATH, missing, 2, 3)));
    EXPECT_EQ(requesters()[1].body, "Cannot process " + missing);
    EXPECT_EQ(progressTitles(), (std::vector<std::string>{a + ":   1 of   3 files", missing + ":   2 of   3 files"}));
    EXPECT_EQ(Headless().titles.back(), "Ramulet");
}

// A path of exactly length characters ending in leaf, made of directories below dir, which
// are created.
std::string longestPath(const std::string &dir, char letter, const std::string &leaf, size_t length) {
    std::string p = dir;
    while (p.size() + 101 + 1 + leaf.size() < length - 50) p += "/" + std::string(100, letter);
    p += "/" + std::string(length - p.size() - 2 - leaf.size(), letter);
    std::filesystem::create_directories(p);
    return p + "/" + leaf;
}

// The longest names: a source of 510 characters (its module line adds a colon and is read
// back in 511), a scanner and an output name of 511 (the most a setting holds), under both
// rule sets (the modern ones add their option).
TEST_P(BuilderJobs, ACommandOfTheLongestNamesRuns) {
    std::string a = longestPath(dir, 's', "a.c", SOURCE_PATH_MAX);
    testsupport::writeFile(a, "int f(void)\n{\n}\n");
    std::string scanner = longestPath(dir, 'p', "RMDefScanner", NAME_BUFFER - 1);
    std::filesystem::create_symlink(SCANNER_PATH, scanner);
    std::string output = longestPath(dir, 'o', "scan.out", NAME_BUFFER - 1);
    std::snprintf(TTScannerOutput, NAME_BUFFER, "%s", output.c_str());
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        CRules = modern ? crules::RuleSet::Modern : crules::RuleSet::Classic;
        EXPECT_EQ(build({a}, 1, scanner), 0);
        CRules = crules::RuleSet::Classic;
        EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
        EXPECT_STREQ(gnCommand, (scanner + (modern ? " --rules modern " : " ") + a + " " + output).c_str());
        EXPECT_TRUE(requesters().empty());
    }
}

TEST_P(BuilderJobs, QuoteThatWouldRegroupTheWordsIsRefused) {
    for (std::string typed : {std::string("\"q.c"), path("a \"b.c")}) {
        SCOPED_TRACE(typed);
        Headless().reset();
        EXPECT_EQ(build({typed}, 1), -1);
        ASSERT_EQ(requesters().size(), 2u);
        EXPECT_EQ(requesters()[0].title, "Invalid ToolType?");
        EXPECT_FALSE(exists(TTScannerOutput));  // nothing was run
    }
}

TEST_P(BuilderJobs, ScannerOutputThatCannotBeOpened) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    EXPECT_EQ(build({a}, 1, "true"), 205);  // runs, but writes no output file
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "Out of Memory??");
    EXPECT_EQ(requesters()[0].body, "get_names_one_file():\n\n" + std::string(TTScannerOutput) +
                                        "\n  did NOT open (ERROR = 205)!");
    EXPECT_EQ(requesters()[1].body, "Cannot process " + a);
}

TEST_P(BuilderJobs, FilesThatCannotBeOpened) {
    std::string temp = path("nodir/funcs.txt");
    EXPECT_NE(build({}, 0, SCANNER_PATH, temp), 0);
    EXPECT_EQ(Headless().titles.back(), "Could NOT open " + temp + " for writing!");
    EXPECT_TRUE(requesters().empty());

    Headless().reset();
    std::string good = path("funcs.txt");
    auto tempName = writable(good), missing = writable(path("none.rm")), scanner = writable("x");
    EXPECT_EQ(BuildFuncs(tempName.data(), 1, missing.data(), scanner.data()), 205);
    EXPECT_EQ(Headless().titles.back(), "Could NOT open " + path("none.rm") + " for reading!");
    EXPECT_EQ(readFile(good), "");  // created, then closed again
}

TEST_P(BuilderJobs, WriteFailureIsNoBuild) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    EXPECT_EQ(build({a}, 1, SCANNER_PATH, "/dev/full"), -1);
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].title, "BuildFuncs() Problem:");
    EXPECT_EQ(requesters()[0].body, "Could NOT open /dev/full for writing!");
}

TEST_P(BuilderJobs, PercentSignsAreWrittenUnchanged) {
    std::string a = writeFile("100%s.c", "int f(void)\n{\n}\n");
    EXPECT_EQ(build({a}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
    EXPECT_TRUE(titled(a + ":   1 of   1 files"));
}

TEST_P(BuilderJobs, OutputThatCannotBeOpenedStopsAtTheFirstFile) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string b = writeFile("b.c", "int g(void)\n{\n}\n");
    EXPECT_EQ(build({a, b}, 2, "true"), 205);  // runs, but writes no output file
    EXPECT_EQ(readFile(funcs), "");
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "Out of Memory??");
    EXPECT_EQ(requesters()[0].body,
              "get_names_one_file():\n\n" + commandOutput(1, 2) + "\n  did NOT open (ERROR = 205)!");
    EXPECT_EQ(requesters()[1].body, "Cannot process " + a);
}

// The seventh of twelve files cannot be scanned: the six blocks before it are kept, the
// messages name it, and no later file is shown or written, however far the jobs had got.
TEST_P(BuilderJobs, FailureInTheMiddleOfAListKeepsTheBlocksBeforeIt) {
    std::vector<std::string> lines;
    std::string expected;
    for (int i = 1; i <= 12; ++i) {
        std::string name = "f" + std::to_string(i);
        if (i == 7) {
            lines.push_back(path("missing.c"));
            continue;
        }
        lines.push_back(writeFile(name + ".c", "int " + name + "(void)\n{\n}\n"));
        if (i < 7) expected += "\n" + lines.back() + ":\n" + name + ";\n";
    }
    EXPECT_EQ(build(lines, 12), 205);
    EXPECT_EQ(readFile(funcs), expected);
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "Invalid ToolType?");
    EXPECT_EQ(requesters()[0].body, notRun(command(SCANNER_PATH, lines[6], 7, 12)));
    EXPECT_EQ(requesters()[1].body, "Cannot process " + lines[6]);
    std::vector<std::string> progress = progressTitles();
    ASSERT_EQ(progress.size(), 7u);
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], (lines[i] + ":" + std::string(i < 9 ? "   " : "  ") + std::to_string(i + 1) +
                                " of  12 files").substr(0, 79));
    EXPECT_EQ(err, "Could NOT open " + lines[6] + " for reading!");  // the scanner's own message
}

// A scanner of the user's own (SCANNERNAME): a script that takes every "def NAME" line of its
// source and says on its error stream which file it reads. Its messages come in list order,
// and a path with shell characters is one word, as the one-at-a-time build gives it.
TEST_P(BuilderJobs, OwnScannerProgram) {
    std::string scanner = writeFile("myscanner",
                                    "#!/bin/sh\n"
                                    "echo \"scanning $1\" >&2\n"
                                    "[ -r \"$1\" ] || exit 7\n"
                                    "sed -n 's/^def //p' \"$1\" > \"$2\"\n");
    chmod(scanner.c_str(), 0755);
    std::string a = writeFile("a.c", "def one\ndef two\n");
    std::string b = writeFile("b;touch made.c", "def three\n");
    std::string c = writeFile("c.c", "nothing\n");
    std::string d = writeFile("d.c", "def four\n");
    EXPECT_EQ(build({a, b, c, d}, 4, scanner), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\none\ntwo;\n\n" + b + ":\nthree;\n\n" + c + ":;\n\n" + d + ":\nfour;\n");
    EXPECT_EQ(err, "scanning " + a + "\nscanning " + b + "\nscanning " + c + "\nscanning " + d + "\n");
    EXPECT_FALSE(exists(path("made")));
    EXPECT_TRUE(requesters().empty());

    Headless().reset();
    std::string missing = path("gone.c");
    EXPECT_EQ(build({a, missing, c}, 3, scanner), 7);  // the script's own result
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\none\ntwo;\n");
    EXPECT_EQ(err, "scanning " + a + "\nscanning " + missing + "\n");
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].body, notRun(command(scanner, missing, 2, 3)));
}

// A build side by side leaves none of its scratch files behind.
TEST_P(BuilderJobs, JobFilesAreRemoved) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string b = writeFile("b.c", "int g(void)\n{\n}\n");
    EXPECT_EQ(build({a, b, path("missing.c")}, 3), 205);
    for (LONG position = 1; position <= 3; ++position) {
        EXPECT_FALSE(exists(ScannerJobOutput(position))) << position;
        EXPECT_FALSE(exists(ScannerJobOutput(position) + ".err")) << position;
    }
}

// The same lists built one after the other and side by side: the defined-functions file, the
// result, the requesters, the titles and the standard error stream are the same, byte for byte.
class BuildSideBySide : public ScanTest {
protected:
    struct Outcome {
        LONG result;
        std::string file, err;
        std::vector<HeadlessBackend::Shown> requesters;
        std::vector<std::string> titles;
    };
    Outcome build(const std::vector<std::string> &lines, LONG numFiles, LONG jobs, const std::string &scanner) {
        testsupport::BuildJobsSetting setting(jobs);
        Headless().reset();
        std::string funcs = path("funcs.txt");
        Outcome o;
        o.result = testsupport::buildFunctions(funcs, list, lines, scanner, &o.err, numFiles);
        o.file = readFile(funcs);
        o.requesters = Headless().requesters;
        o.titles = Headless().titles;
        return o;
    }
    // A message with each job's output file put back to the setting's.
    static std::string sameOutput(std::string text, LONG files) {
        for (LONG p = 1; p <= files; ++p)
            for (size_t at; (at = text.find(ScannerJobOutput(p))) != std::string::npos;)
                text.replace(at, ScannerJobOutput(p).size(), TTScannerOutput);
        return text;
    }
    // The titles with every command title (cut at 79 characters) as one mark.
    static std::vector<std::string> withoutCommands(std::vector<std::string> titles, const std::string &scanner) {
        for (std::string &t : titles)
            if (t.rfind(scanner.substr(0, 79), 0) == 0) t = "(command)";
        return titles;
    }
    // A scanner of the user's own: every "int NAME(" line's NAME, in a run of its own for each
    // file (it knows only "SOURCE OUTPUT"), which it says on its error stream.
    std::string ownScanner() {
        std::string scanner = writeFile("ownscanner",
                                        "#!/bin/sh\n"
                                        "[ $# = 2 ] || exit 9\n"
                                        "echo \"scanning $1\" >&2\n"
                                        "[ -r \"$1\" ] || exit 7\n"
                                        "sed -n 's/^int \\([a-z0-9_]*\\)(.*/\\1/p' \"$1\" > \"$2\"\n");
        chmod(scanner.c_str(), 0755);
        return scanner;
    }
    // Each case built one after the other, and side by side under three jobs and one per
    // processor: the same in every way but the job's output file.
    struct Case {
        const char *name;
        std::vector<std::string> lines;
        LONG numFiles;
    };
    void expectTheSame(const std::vector<Case> &cases, const std::string &scanner) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            Outcome one = build(c.lines, c.numFiles, 1, scanner);
            for (LONG jobs : {3, 0}) {
                SCOPED_TRACE(jobs);
                Outcome side = build(c.lines, c.numFiles, jobs, scanner);
                EXPECT_EQ(side.result, one.result);
                EXPECT_EQ(side.file, one.file);
                EXPECT_EQ(side.err, one.err);
                ASSERT_EQ(side.requesters.size(), one.requesters.size());
                for (size_t i = 0; i < one.requesters.size(); ++i) {
                    EXPECT_EQ(side.requesters[i].title, one.requesters[i].title);
                    EXPECT_EQ(sameOutput(side.requesters[i].body, c.numFiles), one.requesters[i].body);
                }
                EXPECT_EQ(withoutCommands(side.titles, scanner), withoutCommands(one.titles, scanner));
            }
        }
    }
};

TEST_F(BuildSideBySide, GivesTheFileAndMessagesOfTheOneAtATimeBuild) {
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i)
        files.push_back(writeFile("s" + std::to_string(i) + ".c",
                                  "int s" + std::to_string(i) + "(void)\n{\n}\n/* no end" + std::string(i % 5 == 0, '\n')));
    std::string broken = path("absent.c");
    std::string refused = path("q\"uote.c");  // its command is refused: the quote would regroup the words
    std::vector<Case> cases = {
        {"all", files, 20},
        {"first missing", {broken, files[0], files[1]}, 3},
        {"middle missing", {files[0], files[1], files[2], broken, files[3], files[4]}, 6},
        {"last missing", {files[0], files[1], broken}, 3},
        {"list shorter than the count", {files[0], files[1], files[2]}, 5},
        {"empty line", {files[0], "", files[1]}, 3},
        {"command refused", {files[0], refused, files[1]}, 3},
    };
    expectTheSame(cases, SCANNER_PATH);
    expectTheSame(cases, ownScanner());
}

// Sources large enough that the shipped scanner takes the list in several shares, each a run
// of its own (three jobs: about a third of the bytes each): a failure in any share, a message
// of one file in a share, a file no job runs between two shares, give what the one-at-a-time
// build gives; so does a scanner of the user's own, which runs once a file.
TEST_F(BuildSideBySide, SharesOfALongListGiveTheFileAndMessagesOfTheOneAtATimeBuild) {
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        std::string text;  // about 40 000 bytes of definitions
        for (int d = 0; d < 1000; ++d) text += "int f" + std::to_string(i) + "_" + std::to_string(d) + "(void)\n{\n}\n";
        files.push_back(writeFile("big" + std::to_string(i) + ".c", text));
    }
    std::string broken = path("absent.c");
    std::string unended = writeFile("unended.c", "int u(void)\n{\n}\n/* no end");  // a message, result 0
    std::string overflow = writeFile("overflow.c", "int o(void)\n{\n}\nint g(" + rep(20000, 'x') + ")\n{\n}\n");
    std::string fifo = path("pipe.c");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> middle = files, message = files, odd = files, cut = files, last = files;
    middle.insert(middle.begin() + 6, broken);
    message.insert(message.begin() + 5, unended);
    odd.insert(odd.begin() + 7, fifo);
    cut.insert(cut.begin() + 9, overflow);
    last.push_back(broken);
    std::vector<Case> cases = {
        {"all", files, 12},         {"missing in the middle", middle, 13}, {"a message in a share", message, 13},
        {"no regular file", odd, 13}, {"cut by an overflow", cut, 13},       {"missing at the end", last, 13},
    };
    expectTheSame(cases, SCANNER_PATH);
    expectTheSame(cases, ownScanner());
}

// With the program directory the test program's, SCANNERNAME starts the shipped scanner: the
// build side by side scans in this process (a small list in the builder's own thread, a larger
// one on several). Hostile files under both rules, and with the commands' error streams shown
// and not, give what the one-at-a-time build's processes give.
TEST_F(BuildSideBySide, ScansInProcessGiveTheFileAndMessagesOfTheOneAtATimeBuild) {
    PlatformInit(nullptr);
    ASSERT_TRUE(IsShippedProgram(SCANNER_PATH, SHIPPED_SCANNER));
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i)
        files.push_back(writeFile("s" + std::to_string(i) + ".c", "int s" + std::to_string(i) + "(void)\n{\n}\n"));
    std::string unended = writeFile("unended.c", "int u(void)\n{\n}\n/* no end");
    std::string opener = writeFile("opener.c", "int o(void)\n{\n    s = \"/*\";\n}\n");  // modern: run as the program
    std::string overflow = writeFile("overflow.c", "int o(void)\n{\n}\nint g(" + rep(20000, 'x') + ")\n{\n}\n");
    std::string endings = writeFile("endings.c", "int e(void)\n{\n}\ntypedef int t");
    std::string longName = writeFile("long.c", "int " + rep(511, 'n') + "(void)\n{\n}\n");
    std::string binary = writeFile("binary.c", std::string("int b(void)\n{\n\0\xff\x01}\n", 19));
    std::string fifo = path("pipe.c");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string broken = path("absent.c"), refused = path("q\"uote.c");
    std::vector<std::string> hostile = {files[0], unended, opener, overflow, endings, longName, binary, files[1], files[2]};
    std::vector<std::string> large = hostile;  // enough source for several threads (MIN_THREAD_BYTES)
    for (int i = 0; i < 8; ++i) {
        std::string text;
        for (int d = 0; d < 1000; ++d) text += "int f" + std::to_string(i) + "_" + std::to_string(d) + "(void)\n{\n}\n";
        large.insert(large.begin() + 2 * i, writeFile("big" + std::to_string(i) + ".c", text));
    }
    std::vector<Case> cases = {
        {"hostile files", hostile, 9},
        {"hostile files among large ones, on several threads", large, 17},
        {"missing in the middle", {files[0], files[1], broken, files[2]}, 4},
        {"no regular file", {files[3], fifo, files[4]}, 3},
        {"command refused", {files[5], refused, files[6]}, 3},
        {"empty line", {files[7], "", files[0]}, 3},
        {"list shorter than the count", {files[0], files[1]}, 4},
    };
    for (crules::RuleSet rules : {crules::RuleSet::Classic, crules::RuleSet::Modern}) {
        CRules = rules;
        for (bool shown : {true, false}) {
            SCOPED_TRACE(std::string(crules::RuleSetName(rules)) + (shown ? "" : ", errors not shown"));
            ShowCommandErrors(shown);
            expectTheSame(cases, SCANNER_PATH);
        }
    }
    ShowCommandErrors(true);
    CRules = crules::RuleSet::Classic;
}

// A job's output file lies in the scratch directory; one deep enough (TMPDIR) gives it a name
// longer than a command word holds (511 characters). Such a file takes the one-at-a-time step
// and is built all the same, its command naming the setting's output file.
TEST_P(BuilderJobs, AJobOutputNameTooLongForACommandWordFallsBackToTheSettings) {
    std::string deep = dir;  // directories of at most 200 characters, 495 in all
    while (deep.size() + 1 + 200 < 495) deep += "/" + rep(200, 't');
    deep += "/" + rep(495 - deep.size() - 1, 't');
    std::filesystem::create_directories(deep);
    testsupport::EnvVar tmpdir{"TMPDIR", deep.c_str()};
    ASSERT_GT(ScannerJobOutput(2).size(), 511u);
    std::snprintf(TTScannerOutput, NAME_BUFFER, "%s", "T:s");
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string b = writeFile("b.c", "int g(void)\n{\n}\n");
    EXPECT_EQ(build({a, b}, 2), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n\n" + b + ":\ng;\n");
    EXPECT_STREQ(gnCommand, (std::string(SCANNER_PATH) + " " + b + " T:s").c_str());
    EXPECT_TRUE(requesters().empty());
    DeleteFile("T:s");
}

// A source that is no regular file (a FIFO, which a scanner would wait on for ever) is refused
// in its turn, before any scanner reads it, and the files before it are kept; no job ever
// opens it, however far the jobs had got.
TEST_P(BuilderJobs, ASourceThatIsNoRegularFileIsRefusedInItsTurn) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string fifo = path("pipe.c");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string c = writeFile("c.c", "int h(void)\n{\n}\n");
    EXPECT_EQ(build({a, fifo, c}, 3), ERROR_OBJECT_WRONG_TYPE);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].body, fifo + " is not a regular file!");
    EXPECT_EQ(requesters()[1].body, "Cannot process " + fifo);
}

// --keep-going: a file the scanner cannot finish (result 2) is left out with one warning, and
// the files after it are built, in list order.
TEST_P(BuilderJobs, AFileTheScannerCannotFinishIsSkippedWhenAsked) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string big = writeFile("big.c", rep(20000, 'x') + "\n");  // one token past the 16384-byte buffer
    std::string c = writeFile("c.c", "int h(void)\n{\n}\n");
    ClearOutcome();
    SkipUnfinishedFiles(true);
    LONG result = build({a, big, c}, 3);
    SkipUnfinishedFiles(false);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n\n" + c + ":\nh;\n");
    EXPECT_EQ(SkippedFiles(), std::vector<std::string>{big});
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].body, "The scanner could not finish " + big + ": the report leaves it out.");
    ClearOutcome();
    EXPECT_EQ(build({a, big, c}, 3), SCANNER_UNFINISHED);  // without it the build stops there
}

// The defined-functions file the real RMDefScanner gives, and a profile's call scan reading it
// back, on texts where the two scanners' rules differ.
TEST_P(BuilderJobs, BlocksOfTwoFilesAndOfAFileWithoutDefinitions) {
    std::string a = writeFile("a.c", "int main(void)\n{\n}\nstatic char *foo(int x)\n{\n}\n");
    std::string b = writeFile("b.c", "void bar(void)\n{\n}\n");
    std::string c = writeFile("c.c", "int x;\n");
    ASSERT_EQ(build({a, b, c}, 3), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nmain\nfoo;\n\n" + b + ":\nbar;\n\n" + c + ":;\n");
    EXPECT_TRUE(requesters().empty());
}

// RMDefScanner lists a variadic function, which the call scan does not recognise: its body is
// outside any function there. A macro header with a plain parameter list is one to both.
TEST_P(BuilderJobs, ScannersThatDisagree) {
    std::string a = writeFile("a.c",
                              "int v(const char *fmt, ...)\n{\n    w();\n}\n"
                              "DEFINE(x)\n{\n    y();\n}\n"
                              "int main(void)\n{\n    v(\"x\");\n}\n");
    ASSERT_EQ(build({a}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nv\nDEFINE\nmain;\n");
    readBuiltFunctions();
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." + withModule(defTrace("DEFINE") + callTrace("y") + defTrace("main") + callTrace("v"), a));
    EXPECT_EQ(callsOf("v"), "");
    EXPECT_EQ(callsOf("DEFINE"), "y:1");
    EXPECT_EQ(callsOf("main"), "v:1");
    EXPECT_EQ(usedOf("v"), 1);  // the call in its module
    EXPECT_EQ(usedOf("main"), 1);
}

// A scanner run that fails (its source cannot be opened): message 122 with the command (which
// names path("scan.out") when the files are built one after the other), then message 111; the
// result is the scanner's, and the earlier block is kept.
TEST_P(BuilderJobs, FailedScannerRun) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string missing = path("missing.c");
    LONG result = build({a, missing}, 2);
    EXPECT_NE(result, 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
    std::string run = command(SCANNER_PATH, missing, 2, 2);
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "Invalid ToolType?");
    EXPECT_EQ(requesters()[0].body, notRun(run));
    EXPECT_EQ(requesters()[1].title, "BuildFuncs() Problem:");
    EXPECT_EQ(requesters()[1].body, "Cannot process " + missing);
}

// A small program of every feature, built and scanned: directives, a typedef block, braces
// in bodies, a return type on its own line, nested calls and a macro call.
TEST_P(BuilderJobs, SmallProgramEndToEnd) {
    std::string a = writeFile("util.c",
                              "/* util.c: helpers */\n"
                              "#include <stdio.h>\n"
                              "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
                              "\n"
                              "typedef struct node {\n"
                              "    struct node *next;\n"
                              "} Node;\n"
                              "\n"
                              "static int count(Node *n)\n"
                              "{\n"
                              "    int k = 0;\n"
                              "    while (n) { k++; n = n->next; }\n"
                              "    return k;\n"
                              "}\n"
                              "\n"
                              "char *\n"
                              "name_of(int i, const char *fallback)\n"
                              "{\n"
                              "    static const char *names[] = { \"zero\", \"one\" };\n"
                              "    if (i < 0 || i > 1) return (char *)fallback;\n"
                              "    return (char *)names[i];\n"
                              "}\n"
                              "\n"
                              "int main(int argc, char **argv)\n"
                              "{\n"
                              "    Node n = { 0 };\n"
                              "    printf(\"%d %s\\n\", count(&n), name_of(argc, \"none\"));\n"
                              "    return MAX(argc, 1) - 1;\n"
                              "}\n");
    ASSERT_EQ(build({a}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\ncount\nname_of\nmain;\n");
    readBuiltFunctions();
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(defTrace("count") + defTrace("name_of") + defTrace("main") +
                                      callTrace("printf") + callTrace("count") + callTrace("name_of") +
                                      callTrace("MAX"),
                                  a));
    EXPECT_EQ(callsOf("main"), "printf:1 count:1 name_of:1 MAX:1");
    EXPECT_EQ(usedOf("count"), 2);
    EXPECT_EQ(usedOf("name_of"), 2);
    EXPECT_EQ(usedOf("main"), 1);
}
