// conventions_test.cpp: batch mode as a Unix tool: --version and --help of both programs, the
// report on standard output, the trace only with --verbose, --keep-going, and an exit status
// that tells a complete report from one with files skipped or cut short.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/batch/fixture.h"

namespace {
// A file RMDefScanner cannot finish: one token longer than its 16384-byte input buffer.
const std::string TOO_LONG_TOKEN = std::string(20000, 'x') + "\n";
// A file RMDefScanner reads whole but whose call scan is cut: a call whose arguments do not
// fit the call scanner's buffer.
std::string longCall() {
    std::string args;
    for (int i = 0; i < 10000; ++i) args += "a,";
    return "int main(void)\n{\n    f(" + args + "a);\n}\nint g(void)\n{\n    h();\n}\n";
}

using Conventions = Batch;
}  // namespace

TEST_F(Conventions, BothProgramsTellTheirVersionAndHelpGnuStyle) {
    struct Case {
        std::vector<std::string> args;
        std::string out;  // its beginning
    };
    std::string scanner = (dir / "bin" / "RMDefScanner").string();
    const Case cases[] = {
        {{program().string(), "--version"}, "Ramulet 2.0\n"},
        {{program().string(), "--batch", "--version"}, "Ramulet 2.0\n"},
        {{program().string(), "-h"}, "Usage: Ramulet "},
        {{scanner, "--version"}, "RMDefScanner 2.0\n"},
        {{scanner, "--help"}, "Usage: RMDefScanner [--rules classic|modern] SOURCE.c OUTPUT\n"},
        {{scanner, "-h"}, "Usage: RMDefScanner [--rules classic|modern] SOURCE.c OUTPUT\n"},
    };
    testsupport::RunOptions keep;
    keep.keepOutput = true;
    for (const Case &c : cases) {
        Outcome r = testsupport::runProgram(c.args, dir, keep);
        EXPECT_EQ(r.status, 0) << c.args.back();
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << r.out;
        EXPECT_EQ(r.err, "");
    }
    Outcome help = testsupport::runProgram({scanner, "--help"}, dir, keep);
    for (const char *status : {"\n   0  ", "\n   2  ", "\n  10  "}) EXPECT_TRUE(contains(help.out, status)) << status;
}

TEST_F(Conventions, OutputDashWritesTheReportToStandardOutput) {
    ASSERT_EQ(runOnExamples({"--output", "file"}).status, 0);
    std::vector<std::string> before = testsupport::listDirectory(dir);
    Outcome r = runOnExamples({"--output", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, report("file.diagram"));
    EXPECT_EQ(testsupport::listDirectory(dir), before);  // no file of its own
}

// The engine's trace (definitions read, calls met) and the progress texts go to the standard
// error stream only with --verbose, as the window's run writes them.
TEST_F(Conventions, TheTraceIsWrittenOnlyWithVerbose) {
    write("a.c", "int main(void)\n{\n    helper();\n}\nint helper(void)\n{\n}\n");
    Outcome quiet = run({"--batch", "--rules", "classic", "--output", "q", "a.c"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    Outcome verbose = run({"--batch", "--rules", "classic", "--verbose", "--output", "v", "a.c"});
    EXPECT_EQ(verbose.status, 0);
    const std::vector<std::string> inOrder = {
        "Creating Sys:T/Funcs.txt...\n",
        "RMDefScanner a.c Sys:T/scan.out\n",
        "Setting up Modules...\n",
        "ReadInDefinedFuncs():\n\nMODULE:  a.c:\nmain\nhelper\n",
        "Scanning for Function Calls...\n",
        "Processing a.c functions...",
        "\nmain() // a.c\n{\n   CALL:  helper()\n\nhelper() // a.c\n{\n",
        "Generating Unused Function list...\n",
    };
    size_t at = 0;
    for (const std::string &part : inOrder) {
        size_t found = verbose.err.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n---\n" << verbose.err;
        at = found + part.size();
    }
    EXPECT_EQ(report("q.diagram"), report("v.diagram"));
}

// --keep-going: a source that cannot be opened, is no regular file or that RMDefScanner
// cannot finish is skipped with one warning; the report is the one of the rest; status 5.
TEST_F(Conventions, KeepGoingSkipsWhatCannotBeProfiledWithOneWarningEach) {
    write("long.c", TOO_LONG_TOKEN);
    fs::create_directory(dir / "folder.c");
    ASSERT_EQ(runOnExamples({"--rules", "classic", "--output", "rest"}).status, 0);
    Outcome r = run({"--batch", "--rules", "classic", "--keep-going", "--output", "kept", "wordfreq.c", "missing.c", "table.c", "long.c",
                     "/dev/zero", "folder.c", "words.c"});
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_EQ(testsupport::splitLines(r.err),
              (std::vector<std::string>{
                  "Ramulet: cannot open missing.c: No such file or directory; skipped",
                  "Ramulet: cannot open /dev/zero: not a regular file; skipped",
                  "Ramulet: folder.c holds no .c file",
                  "Ramulet: User Advisement: The scanner could not finish long.c: the report leaves it out.",
              }));
    EXPECT_EQ(report("kept.diagram"), report("rest.diagram"));
}

// The status tells a complete report from one with files skipped, however many: none gives 0,
// one or several give 5, whether the check before the build skipped them (a missing file, a
// directory) or the build did (a file RMDefScanner cannot finish).
TEST_F(Conventions, TheStatusIsFiveForOneSkippedFileAsForSeveral) {
    write("long.c", TOO_LONG_TOKEN);
    fs::create_directory(dir / "folder.c");
    struct Case {
        std::vector<std::string> skipped;
        int status;
    } cases[] = {
        {{}, 0},
        {{"missing.c"}, 5},
        {{"long.c"}, 5},
        {{"missing.c", "gone.c"}, 5},
        {{"missing.c", "folder.c", "long.c"}, 5},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"--batch", "--rules", "classic", "--keep-going", "--output", "s"};
        for (const std::string &e : examples()) args.push_back(e);
        args.insert(args.end(), c.skipped.begin(), c.skipped.end());
        Outcome r = run(args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.skipped) << "\n" << r.err;
        EXPECT_EQ(testsupport::splitLines(r.err).size(), c.skipped.size()) << r.err;  // one warning each
        EXPECT_TRUE(fs::exists(dir / "s.diagram"));
    }
}

// Without --keep-going a file RMDefScanner cannot finish ends the build there, as in the
// window; the status says the run is not complete, and its report does not replace the last
// good one. Built one file after the other the command (in the trace) names the setting's output
// file; side by side, the job's own file in the run's scratch directory.
TEST_F(Conventions, WithoutKeepGoingAnUnfinishedScanEndsTheBuild) {
    write("long.c", TOO_LONG_TOKEN);
    for (const char *jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        Outcome r = run({"--batch", "--rules", "classic", "--jobs", jobs, "--output", "x", "wordfreq.c", "long.c", "table.c"});
        EXPECT_EQ(r.status, 10);
        std::vector<std::string> lines = testsupport::splitLines(r.err);
        ASSERT_EQ(lines.size(), 3u) << r.err;
        EXPECT_EQ(lines[0], "Ramulet: Input ERROR: The scanner could not finish long.c: a token there is longer "
                            "than its buffer!");
        Outcome traced = run({"--batch", "--verbose", "--rules", "classic", "--jobs", jobs, "--output", "x",
                              "wordfreq.c", "long.c", "table.c"});
        std::string command = "\nRMDefScanner long.c ";
        if (std::string(jobs) == "1") {
            EXPECT_TRUE(contains(traced.err, command + "Sys:T/scan.out\n")) << traced.err;
        } else {
            std::string runs = (dir / ("ramulet-" + std::to_string(geteuid())) / "run-").string();
            EXPECT_TRUE(contains(traced.err, (command + runs).substr(0, 80))) << traced.err;  // a status line shows 79 bytes
        }
        EXPECT_EQ(lines[1], "Ramulet: BuildFuncs() Problem: Cannot process long.c");
        EXPECT_EQ(lines[2], "Ramulet: Input ERROR: The scan of long.c was cut short: the report lacks the calls "
                            "after that point!");
        EXPECT_FALSE(fs::exists(dir / "x.diagram"));
    }
}

// A call scan cut short leaves calls out of the report: never a status 0.
TEST_F(Conventions, ACallScanCutShortGivesTenAndNamesTheFile) {
    write("call.c", longCall());
    for (const std::vector<std::string> &options : {std::vector<std::string>{}, {"--keep-going"}}) {
        std::vector<std::string> args = {"--batch", "--rules", "classic", "--output", "cut"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("call.c");
        Outcome r = run(args);
        EXPECT_EQ(r.status, 10);
        EXPECT_EQ(r.err, "Ramulet: Input ERROR: The scan of call.c was cut short: the report lacks the calls after "
                         "that point!\n");
    }
}

// Started with its standard streams closed (0<&- 1>&- 2>&- in a script), the program holds
// /dev/null there from the start: its trace and diagnostics go nowhere, never into a file it
// opens, and a command it starts finds the three streams open (nowhere) too.
TEST_F(Conventions, ClosedStandardStreamsAreNowhereNeverAFileOfTheRun) {
    ASSERT_EQ(runOnExamples({"--rules", "classic", "--output", "plain"}).status, 0);
    // A scanner that notes where its three streams lead (a closed one: an empty line); the
    // classic rules give it no option before the source and the output.
    writeScript("wherescan", "s0=$(readlink /proc/$$/fd/0); s1=$(readlink /proc/$$/fd/1); s2=$(readlink /proc/$$/fd/2)\n"
                             "printf '%s\\n' \"$s0\" \"$s1\" \"$s2\" > \"$2.streams\"\n"
                             "exec \"$(dirname \"$0\")/RMDefScanner\" \"$@\"\n");
    for (std::vector<int> closed : {std::vector<int>{2}, std::vector<int>{0, 1, 2}}) {
        SCOPED_TRACE(closed.size());
        std::vector<std::string> args = {program().string(), "--batch", "--rules", "classic", "--verbose", "--jobs", "1",
                                         "--set", "SCANNERNAME=wherescan", "--set", "SCANNEROUTPUT=scan.out",
                                         "--output", "closed"};
        for (const std::string &e : examples()) args.push_back(e);
        testsupport::RunOptions options;
        options.closed = closed;
        EXPECT_EQ(testsupport::runProgram(args, dir, options).status, 0);
        EXPECT_EQ(report("closed.diagram"), report("plain.diagram"));
        std::string streams = readFile(dir / "scan.out.streams");  // its standard output is /dev/null here
        std::string input = closed.size() == 3 ? "/dev/null\n" : streams.substr(0, streams.find('\n') + 1);
        EXPECT_EQ(streams, input + "/dev/null\n/dev/null\n");
    }
}
