// messages_test.cpp: the lines batch mode prints say what happened: a scanner that could not
// finish a file, a scanner output that is no file, a standard output that failed, a depth of any
// size, a file that ends inside a comment; each told once.
#include <string>
#include <vector>

#include "tests/batch/fixture.h"

namespace {
class Messages : public Batch {
protected:
    // The program with args, its standard output a pipe whose reader has gone; its exit status
    // in the file "status".
    Outcome runIntoClosedPipe(const std::vector<std::string> &args) const {
        // The reader closes its end and says so before the program starts: its writes always
        // meet a pipe nobody reads.
        std::vector<std::string> line = {
            "/bin/sh", "-c",
            "{ while [ ! -e gone ]; do sleep 0.01; done; \"$0\" \"$@\"; echo $? > status; } | { exec 0<&-; : > gone; }",
            program().string()};
        line.insert(line.end(), args.begin(), args.end());
        return runCommand(line, false);
    }
};
}  // namespace

// A token longer than the classic scanner's buffer: the scanner could not finish the file. The
// setting is not at fault, and no command failed to run.
TEST_F(Messages, AFileTheScannerCannotFinishIsSaidSo) {
    write("long.c", "int f(void)\n{\n    return \"" + std::string(20000, 'x') + "\";\n}\n");
    for (const char *jobs : {"1", "3"}) {
        Outcome r = run({"--batch", "--rules", "classic", "--jobs", jobs, "--output", "x", "wordfreq.c", "long.c"});
        EXPECT_EQ(r.status, 10) << jobs;
        std::vector<std::string> lines = testsupport::splitLines(r.err);
        ASSERT_FALSE(lines.empty()) << jobs;
        EXPECT_EQ(lines[0], "Ramulet: Input ERROR: The scanner could not finish long.c: a token there is longer than "
                            "its buffer!")
            << jobs;
        EXPECT_FALSE(contains(r.err, "Invalid ToolType?")) << r.err;
    }
}

// The build reads back what the scanner wrote: a scanner output that is no regular file (a
// device) cannot be read back, and is refused before the run.
TEST_F(Messages, AScannerOutputThatIsNoFileIsRefusedBeforeTheRun) {
    for (const char *device : {"/dev/null", "/dev/zero"}) {
        Outcome r = runOnExamples({"--jobs", "1", "--set", std::string("SCANNEROUTPUT=") + device, "--output", "x"});
        EXPECT_EQ(r.status, 20) << device;
        EXPECT_EQ(r.err, std::string("Ramulet: SCANNEROUTPUT=") + device +
                             " is no regular file: the build writes it and reads it back\n");
        EXPECT_FALSE(fs::exists(dir / "x.diagram"));
    }
}

// A reader that has gone wants nothing more: a view on the standard output then fails quietly
// (the run is not whole); any other failure of the standard output is said with its cause.
TEST_F(Messages, AViewOnAStandardOutputThatFailsIsToldByItsCause) {
    Outcome r = runIntoClosedPipe({"--batch", "--output", "x", "--json", "-", "wordfreq.c", "table.c", "words.c"});
    EXPECT_EQ(readFile(dir / "status"), "10\n");
    EXPECT_EQ(readFile(dir / "stderr"), "");
    EXPECT_FALSE(fs::exists(dir / "x.diagram"));
    r = runCommand({"/bin/sh", "-c", "\"$0\" \"$@\" > /dev/full", program().string(), "--batch", "--output", "x",
                    "--tree", "-", "wordfreq.c", "table.c", "words.c"},
                   false);
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ramulet: System PROBLEM: The tree view could NOT be written to the standard output: No space "
                     "left on device!\n");
}

// A depth is a count of levels of any size: one deeper than any chain shows the whole tree.
TEST_F(Messages, ADepthOrNodeLimitOfAnySizeIsACount) {
    for (const char *option : {"--depth", "--max-nodes"}) {
        Outcome r = runOnExamples({option, "1000000000000", "--output", "x", "--tree", "t.txt"});
        EXPECT_EQ(r.status, 0) << option << ": " << r.err;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(contains(readFile(dir / "t.txt"), "table_init"));
}

// A file that ends inside a comment under the modern rules is told as a line of the program,
// naming the file, once.
TEST_F(Messages, AFileEndingInsideACommentIsToldAsTheProgramsLine) {
    write("open.c", "int opened(void)\n{\n    f();\n}\n/* never closed\nint g(void)\n{\n    h();\n}\n");
    for (const char *jobs : {"1", "4"}) {
        Outcome r = run({"--batch", "--jobs", jobs, "--output", "x", "wordfreq.c", "open.c"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "Ramulet: User Advisement: open.c ends inside a comment: no call after the comment's start "
                         "is seen.\n")
            << jobs;
    }
}
