// batch_test.cpp: Ramulet --batch run as a separate process: its help, its reports and its
// exit codes. Each test runs a private copy of the programs (so the icon beside it is the
// test's own) in a private directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
using Outcome = testsupport::ProgramRun;
using testsupport::readFile;

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("ramulet-batch");
        ASSERT_FALSE(dir.empty());
        testsupport::installPrograms(dir, RAMULET_PROGRAM, RAMULET_SCANNER);
        for (const char *f : {"wordfreq.c", "table.c", "words.c", "wordfreq.h"})
            fs::copy_file(fs::path(RAMULET_EXAMPLES) / f, dir / f);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path program() const { return dir / "bin" / "Ramulet"; }
    std::vector<std::string> examples() const { return {"wordfreq.c", "table.c", "words.c"}; }

    // Runs the program with args in the test's directory; stdout and stderr are kept.
    Outcome run(std::vector<std::string> args, bool withDisplay = true) const {
        args.insert(args.begin(), program().string());
        return runCommand(args, withDisplay);
    }
    // Runs a command line (the program first) in the test's directory.
    Outcome runCommand(std::vector<std::string> args, bool withDisplay = true) const {
        return testsupport::runProgram(args, dir, {.display = withDisplay, .keepOutput = true});
    }
    Outcome runOnExamples(std::vector<std::string> options) const {
        for (const std::string &e : examples()) options.push_back(e);
        options.insert(options.begin(), "--batch");
        return run(options);
    }
    void write(const std::string &name, const std::string &text) const { testsupport::writeFile(dir / name, text); }
    std::string report(const std::string &name) const { return readFile(dir / name); }

    fs::path dir;
};
}  // namespace

TEST_F(Batch, HelpListsEveryOptionAndEveryToolType) {
    Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char *option : {"--batch", "--list", "--output", "--function", "--stats-only", "--rules", "--length",
                               "--width", "--right", "--left", "--set", "--continue", "--help"})
        EXPECT_TRUE(contains(r.out, std::string("  ") + option + " ")) << option;
    for (const char *tool : {"SCANNEROUTPUT", "SCANNERNAME", "TARGETFUNCTION", "OUTPUTSUFFIX", "TEMPFILENAME",
                             "LISTFILENAME", "DEFAULTOUTPUT", "HELPVIEWER", "PAGELENGTH", "PAGEWIDTH",
                             "RIGHTMARGIN", "LEFTMARGIN", "CRULES"})
        EXPECT_TRUE(contains(r.out, tool)) << tool;
    EXPECT_EQ(r.err, "");
}

// GNU-style C: the classic rules see main but neither helper's definition (its brace stands on
// the header's line) nor the call "helper ()"; the modern rules see both, in the build (the
// scanner runs with --rules modern) and in the call scan. --set CRULES=modern is the same.
TEST_F(Batch, TheModernRulesFindGnuStyleDefinitionsAndCalls) {
    write("gnu.c", "int\nmain (void)\n{\n  helper ();\n  return 0;\n}\n\nstatic void helper (void) {\n}\n");
    struct Case {
        std::vector<std::string> rules;
        bool modern;
    } cases[] = {{{}, false}, {{"--rules", "classic"}, false}, {{"--rules", "modern"}, true},
                 {{"--set", "CRULES=modern"}, true}};
    for (const Case &c : cases) {
        std::vector<std::string> args = {"--batch", "--output", "gnu"};
        args.insert(args.end(), c.rules.begin(), c.rules.end());
        args.push_back("gnu.c");
        Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string text = report("gnu.diagram");
        EXPECT_TRUE(contains(text, "| main ")) << text;
        EXPECT_EQ(contains(text, "| helper "), c.modern) << text;
    }
}

TEST_F(Batch, TheExampleProgramGivesAReportAndExitStatus0) {
    Outcome r = runOnExamples({"--output", "wordfreq"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = report("wordfreq.diagram");
    EXPECT_TRUE(contains(text, "| main              |")) << text;
    EXPECT_TRUE(contains(text, "| table_add         |"));
    EXPECT_TRUE(contains(text, "Module stat's"));
    EXPECT_TRUE(contains(text, "Function index"));
    EXPECT_TRUE(contains(text, "Un-used function list"));
    EXPECT_EQ(readFile(dir / "Ramula.rm"), "wordfreq.c\ntable.c\nwords.c\n");  // the list file, as the window writes it
    EXPECT_FALSE(contains(r.err, "Should I Continue?"));
}

TEST_F(Batch, WithoutAnOutputNameTheDefaultOutputSettingIsUsed) {
    Outcome r = runOnExamples({});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "Ramula_Output.diagram"));
}

TEST_F(Batch, StatisticsOnlyLeavesTheDiagramOut) {
    Outcome r = runOnExamples({"--stats-only", "--output", "stats"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = report("stats.diagram");
    EXPECT_TRUE(contains(text, "Total source size = 2999 bytes in 148 lines for 3 modules"));
    EXPECT_FALSE(contains(text, "+-------------------+"));
}

TEST_F(Batch, SettingsComeFromTheIconBesideTheProgramAndSetOverridesThem) {
    std::ofstream(dir / "bin" / "Ramulet.info") << "OUTPUTSUFFIX=.rep\nDEFAULTOUTPUT=fromicon\n";
    EXPECT_EQ(runOnExamples({}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "fromicon.rep"));
    EXPECT_EQ(runOnExamples({"--set", "OUTPUTSUFFIX=.first", "--set", "outputsuffix=.txt"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "fromicon.txt"));
    EXPECT_EQ(readFile(dir / "bin" / "Ramulet.info"), "OUTPUTSUFFIX=.rep\nDEFAULTOUTPUT=fromicon\n");  // never written
}

// The build's jobs (--jobs, or BUILDJOBS from --set or the icon) change nothing in the report.
TEST_F(Batch, EveryNumberOfBuildJobsGivesTheSameReport) {
    Outcome help = run({"--help"});
    EXPECT_TRUE(contains(help.out, "  --jobs N ")) << help.out;
    EXPECT_TRUE(contains(help.out, "BUILDJOBS")) << help.out;
    ASSERT_EQ(runOnExamples({"--output", "one", "--jobs", "1"}).status, 0);
    std::string one = report("one.diagram");
    EXPECT_TRUE(contains(one, "| table_add         |"));
    for (std::vector<std::string> options : {std::vector<std::string>{"--jobs", "3"}, {"--jobs", "0"}, {},
                                             {"--set", "BUILDJOBS=2"}, {"--jobs", "1", "--set", "buildjobs=64"}}) {
        options.insert(options.begin(), {"--output", "many"});
        Outcome r = runOnExamples(options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(report("many.diagram"), one) << options.back();
    }
    std::ofstream(dir / "bin" / "Ramulet.info") << "BUILDJOBS=2\n";
    EXPECT_EQ(runOnExamples({"--output", "icon"}).status, 0);
    EXPECT_EQ(report("icon.diagram"), one);
}

TEST_F(Batch, AListFileIsLoadedFirstAndBecomesTheListFile) {
    write("mine.rm", "wordfreq.c\ntable.c\n");
    Outcome r = run({"--batch", "--list", "mine.rm", "--output", "two", "words.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "mine.rm"), "wordfreq.c\ntable.c\nwords.c\n");
    EXPECT_TRUE(contains(report("two.diagram"), "for 3 modules"));
}

TEST_F(Batch, AFunctionOtherThanMainIsTheTarget) {
    Outcome r = runOnExamples({"--function", "table_add", "--output", "t"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = report("t.diagram");
    size_t first = text.find("| ");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.substr(first, 21), "| table_add         |");
}

TEST_F(Batch, ANumberOutOfRangeIsReplacedByTheSettingAndSaidSo) {
    Outcome r = runOnExamples({"--length", "301", "--output", "n"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "--length 301 is not accepted; the field holds 66."));
}

TEST_F(Batch, AProblemOnTheWayGivesExitStatus10) {
    struct Case {
        std::vector<std::string> args;
        const char *message;  // on the standard error stream
    };
    const Case cases[] = {
        {{"--batch", "--output", "x"}, "Could NOT open Ramula.rm list file!"},        // no sources
        {{"--batch", "--output", "x", "missing.c"}, "Should I Continue?"},             // cannot be scanned
        {{"--batch", "--continue", "--output", "x", "missing.c", "words.c"}, "Should I Continue?"},
        {{"--batch", "--list", "nolist.rm", "--output", "x"}, "Could NOT open nolist.rm file! "},
        {{"--batch", "--set", "SCANNERNAME=no-such-scanner", "--output", "x", "words.c"}, "could NOT be run"},
    };
    for (const Case &c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 10) << c.args.back() << "\n" << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
}

TEST_F(Batch, AStartUpProblemGivesExitStatus20AndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        const char *message;
    };
    const Case cases[] = {
        {{"--batch", "--frobnicate"}, "unknown option --frobnicate"},
        {{"--batch", "--length", "abc"}, "--length needs a whole number"},
        {{"--batch", "--output"}, "--output needs a value"},
        {{"--batch", "--set", "COLOUR=blue"}, "'COLOUR' is none of the thirteen tool types"},
        {{"--batch", "--rules", "fancy"}, "--rules needs classic or modern, not 'fancy'"},
        {{"--batch", "--rules"}, "--rules needs a value"},
        {{"--batch", "--set", "nonsense"}, "--set needs TOOLTYPE=VALUE"},
        {{"--batch", "--jobs", "65"}, "--jobs needs a whole number from 0 to 64, not '65'"},
        {{"--batch", "--jobs", "-1"}, "--jobs needs a whole number from 0 to 64, not '-1'"},
        {{"--batch", "--jobs", "two"}, "--jobs needs a whole number from 0 to 64, not 'two'"},
        {{"--batch", "--jobs"}, "--jobs needs a value"},
        {{"--batch", "--stats-only", "--function", "f"}, "exclude each other"},
        {{"--batch", std::string(600, 'p') + ".c"}, "longer than 511 characters"},
    };
    for (const Case &c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 20) << c.message;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
}

TEST_F(Batch, TheWindowWithoutADisplaySaysSoAndGives20) {
    Outcome r = run({}, false);
    EXPECT_EQ(r.status, 20);
    EXPECT_TRUE(contains(r.err, "no display")) << r.err;
}

TEST_F(Batch, ProgressGoesToTheErrorStreamOnlyOnATerminal) {
    Outcome r = runOnExamples({"--output", "p"});
    EXPECT_FALSE(contains(r.err, "Generating output..."));  // stderr is a file here
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to give the program a terminal";
    // script(1) runs the program on a pseudo-terminal; all it writes comes back on stdout.
    std::string command = program().string() + " --batch --stats-only --output q wordfreq.c table.c words.c";
    Outcome t = runCommand({"/usr/bin/script", "-qec", command, "/dev/null"});
    EXPECT_EQ(t.status, 0) << t.out;
    for (const char *line : {"Setting up Modules...\r\n", "Computing file statistics...\r\n", "Generating output...\r\n"})
        EXPECT_TRUE(contains(t.out, line)) << line << t.out;
}
