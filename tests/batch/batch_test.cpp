// batch_test.cpp: Ramulet --batch run as a separate process: its help, its reports and its
// exit codes. Each test runs a private copy of the programs (so the icon beside it is the
// test's own) in a private directory.
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tests/batch/fixture.h"

// Both spellings must pass the same checks. The help belongs on the standard output, so the error
// stream has to stay empty.
TEST_F(Batch, HelpListsEveryOptionEveryToolTypeAndTheExitStatus) {
    for (const char *help : {"--help", "-h"}) {
        Outcome r = run({"--batch", help});
        EXPECT_EQ(r.status, 0);
        // The blanks put around each option make it match as a whole word, so a longer option
        // beginning with the same letters would not do. The short form carries its comma because
        // the text searched for is then " -h, ".
        for (const char *option : {"--batch", "--list", "--output", "--function", "--stats-only", "--rules",
                                   "--length", "--width", "--right", "--left", "--set", "--jobs", "--continue",
                                   "--keep-going", "--verbose", "--help", "-h,", "--version"})
            EXPECT_TRUE(contains(r.out, std::string(" ") + option + " ")) << option;
        for (const char *tool : {"SCANNEROUTPUT", "SCANNERNAME", "TARGETFUNCTION", "OUTPUTSUFFIX", "TEMPFILENAME",
                                 "LISTFILENAME", "DEFAULTOUTPUT", "HELPVIEWER", "PAGELENGTH", "PAGEWIDTH",
                                 "RIGHTMARGIN", "LEFTMARGIN", "CRULES", "BUILDJOBS"})
            EXPECT_TRUE(contains(r.out, tool)) << tool;
        // The leading newline and the right-aligned number tie each status to the start of a line
        // in the help, so a 5 or a 10 elsewhere in the text does not count.
        for (const char *status : {"\n   0  ", "\n   5  ", "\n  10  ", "\n  20  "})
            EXPECT_TRUE(contains(r.out, status)) << status;
        EXPECT_EQ(r.err, "");
    }
}

// GNU-style C: the classic rules see main but neither helper's definition (its brace stands on
// the header's line) nor the call "helper ()"; the modern rules, batch mode's default, see both,
// in the build (the scanner runs with --rules modern) and in the call scan. --set CRULES=... is
// the same as --rules; the CRULES of the settings file is the window's and is not read here.
TEST_F(Batch, TheModernRulesFindGnuStyleDefinitionsAndCalls) {
    write("gnu.c", "int\nmain (void)\n{\n  helper ();\n  return 0;\n}\n\nstatic void helper (void) {\n}\n");
    struct Case {
        std::vector<std::string> rules;
        bool modern;
    } cases[] = {{{}, true},
                 {{"--rules", "classic"}, false},
                 {{"--rules", "modern"}, true},
                 {{"--rules", "Classic"}, false},
                 {{"--set", "CRULES=modern"}, true},
                 {{"--set", "crules=classic"}, false}};
    std::ofstream(dir / "bin" / "Ramulet.info") << "CRULES=classic\n";  // the window's setting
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

TEST_F(Batch, TheExampleProgramGivesAReportExitStatus0AndNothingElse) {
    Outcome r = runOnExamples({"--output", "wordfreq"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = report("wordfreq.diagram");
    EXPECT_TRUE(contains(text, "| main              |")) << text;
    EXPECT_TRUE(contains(text, "| table_add         |"));
    EXPECT_TRUE(contains(text, "Module stat's"));
    EXPECT_TRUE(contains(text, "Function index"));
    EXPECT_TRUE(contains(text, "Un-used function list"));
    EXPECT_EQ(r.err, "");  // quiet: nothing went wrong
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "Ramula.rm"));  // the list the build needs is the run's own
}

// A project of a thousand modules and more is not taken apart at the end (the process ends at
// once): its report on standard output and its JSON are whole all the same, and the run leaves
// nothing behind.
TEST_F(Batch, ALargeProjectEndsWithEveryOutputWholeAndNothingLeft) {
    std::vector<std::string> args = {"--batch", "--output", "-", "--json", "calls.json", "main.c"};
    std::string calls;
    for (int i = 0; i < 1000; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "f%04d", i);
        write(std::string(name) + ".c", "void " + std::string(name) + "(void) { puts(\"x\"); }\n");
        args.push_back(std::string(name) + ".c");
        calls += "    " + std::string(name) + "();\n";
    }
    write("main.c", "int main(void) {\n" + calls + "    return 0;\n}\n");
    Outcome r = run(args);  // its streams are kept in the directory: stdout, stderr
    const std::vector<std::string> kept = {"calls.json", "ramulet-" + std::to_string(geteuid()), "stdout", "stderr"};
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "| f0999             |")) << r.out.size();
    const std::string end = "No non-used functions in the list.\n\f";  // the last page ends
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), end.size())), end);
    std::string json = report("calls.json");
    EXPECT_TRUE(contains(json, "\"f0999\"")) << json.size();
    EXPECT_EQ(json.substr(json.size() > 2 ? json.size() - 2 : 0), "}\n");
    EXPECT_TRUE(runDirectories(dir).empty());
    std::vector<std::string> left;  // what the run left beside the sources, its outputs and the scratch base
    for (const std::string &name : testsupport::listDirectory(dir))
        if (fs::path(name).extension() != ".c" && name != "wordfreq.h" && name != "bin" &&
            std::find(kept.begin(), kept.end(), name) == kept.end())
            left.push_back(name);
    EXPECT_EQ(left, std::vector<std::string>{});
}

TEST_F(Batch, WithoutAnOutputNameTheDefaultOutputSettingIsUsed) {
    Outcome r = runOnExamples({});
    EXPECT_EQ(r.status, 0) << r.err;
    // The file name is the default output name with the output suffix joined to it.
    EXPECT_TRUE(fs::exists(dir / "Ramula_Output.diagram"));
}

TEST_F(Batch, StatisticsOnlyLeavesTheDiagramOut) {
    Outcome r = runOnExamples({"--stats-only", "--output", "stats"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = report("stats.diagram");
    // These totals are those of the three example sources, so a change to any of them needs new
    // numbers here.
    EXPECT_TRUE(contains(text, "Total source size = 2999 bytes in 148 lines for 3 modules"));
    // This is the edge of a function's box; its absence shows that no diagram was drawn.
    EXPECT_FALSE(contains(text, "+-------------------+"));
}

TEST_F(Batch, SettingsComeFromTheIconBesideTheProgramAndSetOverridesThem) {
    // The stream is a temporary, closed at the end of this statement, so the settings are on disk
    // before the program starts.
    std::ofstream(dir / "bin" / "Ramulet.info") << "OUTPUTSUFFIX=.rep\nDEFAULTOUTPUT=fromicon\n";
    EXPECT_EQ(runOnExamples({}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "fromicon.rep"));
    // The later of two --set options for one tool type wins, and its name may be typed in either
    // case: .first gives way to .txt. The base name is not overridden and still comes from the
    // icon, hence fromicon.txt.
    EXPECT_EQ(runOnExamples({"--set", "OUTPUTSUFFIX=.first", "--set", "outputsuffix=.txt"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "fromicon.txt"));
    EXPECT_EQ(readFile(dir / "bin" / "Ramulet.info"), "OUTPUTSUFFIX=.rep\nDEFAULTOUTPUT=fromicon\n");  // never written
}

// The build's jobs (--jobs, or BUILDJOBS from --set or the icon) change nothing in the report.
TEST_F(Batch, EveryNumberOfBuildJobsGivesTheSameReport) {
    Outcome help = run({"--help"});
    EXPECT_TRUE(contains(help.out, "  -j, --jobs N ")) << help.out;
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

TEST_F(Batch, AListFileIsReadFirstAndLeftAsItWas) {
    const std::string list = "wordfreq.c\n\n   \ntable.c\n";  // blank lines are skipped
    write("mine.rm", list);
    Outcome r = run({"--batch", "--list", "mine.rm", "--output", "two", "words.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The source named on the command line joins the run but must not be added to the user's list
    // file.
    EXPECT_EQ(readFile(dir / "mine.rm"), list);
    // Two modules from the list and one from the command line; a blank line taken for a name would
    // spoil the count.
    EXPECT_TRUE(contains(report("two.diagram"), "for 3 modules"));
}

// A list file written on another system ends its lines with CR LF: the carriage return is no
// part of a name.
TEST_F(Batch, AListFileWithCrLfLinesNamesTheSameFiles) {
    write("unix.rm", "wordfreq.c\ntable.c\nwords.c\n");
    write("dos.rm", "wordfreq.c\r\ntable.c\r\n\r\nwords.c\r\n");
    ASSERT_EQ(run({"--batch", "--list", "unix.rm", "--output", "unix"}).status, 0);
    Outcome r = run({"--batch", "--list", "dos.rm", "--output", "dos"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(report("dos.diagram"), report("unix.diagram"));
}

TEST_F(Batch, TheListTheBuildNeedsGoesWhereListFileNameSays) {
    Outcome r = runOnExamples({"--set", "LISTFILENAME=built.rm", "--output", "x"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With a name set for it, the list stays behind after the run, one source a line.
    EXPECT_EQ(readFile(dir / "built.rm"), "wordfreq.c\ntable.c\nwords.c\n");
    EXPECT_FALSE(fs::exists(dir / "Ramula.rm"));
}

TEST_F(Batch, AFunctionOtherThanMainIsTheTarget) {
    Outcome r = runOnExamples({"--function", "table_add", "--output", "t"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = report("t.diagram");
    size_t first = text.find("| ");
    // Has to stop the test: substr with npos as its start would throw.
    ASSERT_NE(first, std::string::npos);
    // The first box of the report must be the target's. A box line is 21 characters wide, bars
    // included, so the padding is compared along with the name.
    EXPECT_EQ(text.substr(first, 21), "| table_add         |");
}

TEST_F(Batch, ANumberOutOfRangeIsReplacedByTheSettingAndSaidSo) {
    // A whole number outside the accepted range is only warned about: the run goes on with 66 and
    // ends with 0. A value that is no number, such as abc, is a start-up problem with status 20.
    Outcome r = runOnExamples({"--length", "301", "--output", "n"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "--length 301 is not accepted; the field holds 66."));
}

TEST_F(Batch, AProblemOnTheWayGivesExitStatus10) {
    struct Case {
        std::vector<std::string> args;
        const char *message;  // the first line on the standard error stream
    };
    const Case cases[] = {
        {{"--batch", "--output", "x", "missing.c"}, "Ramulet: cannot open missing.c: No such file or directory\n"},
        {{"--batch", "--continue", "--output", "x", "words.c", "missing.c"},
         "Ramulet: cannot open missing.c: No such file or directory\n"},
        {{"--batch", "--list", "nolist.rm", "--output", "x"},
         "Ramulet: cannot open the list file nolist.rm: No such file or directory\n"},
        {{"--batch", "--set", "SCANNERNAME=no-such-scanner", "--output", "x", "words.c"},
         "Ramulet: Invalid ToolType? no-such-scanner --rules modern words.c Sys:T/scan.out could NOT be run by the "
         "System, check your spelling!\n"},
        {{"--batch", "--output", "x", "words.c"}, "Ramulet: User ERROR: main NOT found! Should I Continue?\n"},
    };
    for (const Case &c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 10) << c.args.back() << "\n" << r.err;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message) << r.err;
        EXPECT_FALSE(fs::exists(dir / "x.diagram"));
    }
}

TEST_F(Batch, AStartUpProblemGivesExitStatus20AndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        const char *message;
    };
    // Each message is a fragment looked for anywhere in the error text. For the number of jobs, 65
    // is one above the highest accepted value, and -1 must be read as the option's value, not as
    // another option. The long name has 511 + 2 = 513 characters, over the limit of 510.
    const Case cases[] = {
        {{"--batch", "--frobnicate"}, "unknown option --frobnicate"},
        {{"--batch", "--length", "abc"}, "--length needs a whole number"},
        {{"--batch", "--output"}, "--output needs a value"},
        {{"--batch", "--set", "COLOUR=blue", "words.c"}, "'COLOUR' is none of the thirteen tool types"},
        {{"--batch", "--rules", "fancy", "words.c"}, "--rules needs classic or modern, not 'fancy'"},
        {{"--batch", "--rules"}, "--rules needs a value"},
        {{"--batch", "--set", "nonsense", "words.c"}, "--set needs TOOLTYPE=VALUE"},
        {{"--batch", "--jobs", "65", "words.c"}, "--jobs needs a whole number from 0 to 64, not '65'"},
        {{"--batch", "--jobs", "-1", "words.c"}, "--jobs needs a whole number from 0 to 64, not '-1'"},
        {{"--batch", "--jobs", "two", "words.c"}, "--jobs needs a whole number from 0 to 64, not 'two'"},
        {{"--batch", "--jobs"}, "--jobs needs a value"},
        {{"--batch", "--stats-only", "--function", "f"}, "exclude each other"},
        {{"--batch", std::string(511, 'p') + ".c"}, "longer than 510 characters"},
        {{"--batch", "--output", "x"}, "no source files"},
    };
    for (const Case &c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 20) << c.message;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
}

TEST_F(Batch, TheWindowWithoutADisplaySaysSoAndGives20) {
    // Without --batch among the arguments the program goes for its window.
    Outcome r = run({}, false);
    EXPECT_EQ(r.status, 20);
    EXPECT_TRUE(contains(r.err, "no display")) << r.err;
}

// On a terminal one progress line, erased at the end; on anything else nothing; with
// --verbose every status text, a line each.
TEST_F(Batch, ProgressIsOneErasableLineOnATerminalAndOnlyThere) {
    Outcome r = runOnExamples({"--output", "p"});
    EXPECT_EQ(r.err, "");  // stderr is a file here
    // Skipping comes after the check above, so the silent case is tested even on a machine without
    // script(1).
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to give the program a terminal";
    // script(1) runs the program on a pseudo-terminal; all it writes comes back on stdout.
    auto onTerminal = [&](const std::string &options) {
        std::string command = program().string() + " --batch " + options + " --output q wordfreq.c table.c words.c";
        // The option q keeps script's own start and end lines out of the output, e hands back the
        // program's exit status instead of script's, and c takes the command as one string. The
        // typescript file is not wanted and goes to /dev/null.
        return runCommand({"/usr/bin/script", "-qec", command, "/dev/null"});
    };
    Outcome t = onTerminal("--stats-only");
    EXPECT_EQ(t.status, 0) << t.out;
    std::string expected;
    // Each stage begins with a carriage return and the sequence that erases to the end of the
    // line, so it replaces the stage before it, even a longer one.
    for (const char *stage : {"build 1 of 3", "build 2 of 3", "build 3 of 3", "scan 1 of 3", "scan 2 of 3",
                              "scan 3 of 3", "writing the report"})
        expected += std::string("\r\033[KRamulet: ") + stage;
    // An exact comparison: the stages in this order, then one last erase without a newline, which
    // leaves the terminal's line empty.
    EXPECT_EQ(t.out, expected + "\r\033[K");
    Outcome v = onTerminal("--verbose --stats-only");
    EXPECT_EQ(v.status, 0) << v.out;
    // The program's newline arrives as CR LF because the pseudo-terminal translates it on output.
    for (const char *line : {"Setting up Modules...\r\n", "Computing file statistics...\r\n", "Generating output...\r\n"})
        EXPECT_TRUE(contains(v.out, line)) << line << v.out;
    EXPECT_FALSE(contains(v.out, "\033[K"));
}
