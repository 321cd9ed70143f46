// problems_test.cpp: the real Ramulet in batch mode: every requester on the standard error
// stream as one line "Ramulet: TITLE BODY", the sources checked before the build, questions
// answered ABORT unless --continue, and the exit status.
#include <filesystem>
#include <string>
#include <vector>

#include <algorithm>

#include "tests/batch/fixture.h"

namespace {
// A project of one source, a.c, beside the examples; the program run without a display.
class OneSource : public Batch {
protected:
    void SetUp() override {
        Batch::SetUp();
        write("a.c", "int main(void)\n{\n    return 0;\n}\n");
    }
    Outcome run(std::vector<std::string> args) const { return Batch::run(std::move(args), false); }
};

// The lines on the standard error stream, each ended by a newline.
std::vector<std::string> lines(const std::string &err) { return testsupport::splitLines(err); }
}  // namespace

TEST_F(OneSource, NoSourceFilesIsAStartUpProblemAndNothingIsWritten) {
    Outcome r = run({"--batch", "--output", "x"});
    EXPECT_EQ(r.status, 20);
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{
                                "Ramulet: no source files: name them as arguments or in a list file (--list)",
                                "Ramulet: try 'Ramulet --help'."}));
    EXPECT_FALSE(fs::exists(dir / "Ramula.rm"));
    EXPECT_FALSE(fs::exists(dir / "x.diagram"));
}

// A source that cannot be opened is said as such, before the build starts, and nothing else.
TEST_F(OneSource, AMissingSourceIsToldByItsCauseBeforeTheBuild) {
    Outcome r = run({"--batch", "--output", "x", "a.c", "missing.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(lines(r.err), std::vector<std::string>{"Ramulet: cannot open missing.c: No such file or directory"});
    EXPECT_FALSE(fs::exists(dir / "x.diagram"));
}

// A name with control characters reaches the terminal made visible, not as the bytes that would
// steer it.
TEST_F(OneSource, AControlCharacterInANameIsShownEscaped) {
    Outcome r = run({"--batch", "--output", "x", "a.c", "gone\033[2J\033]0;title\a.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ramulet: cannot open gone\\x1b[2J\\x1b]0;title\\x07.c: No such file or directory\n");
}

// A scanner that fails: every requester of the window's chain, one line each, in order.
TEST_F(OneSource, AScannerThatFailsShowsTheWindowsRequestersAsLines) {
    Outcome r = run({"--batch", "--set", "SCANNERNAME=false", "--output", "x", "a.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{
                  "Ramulet: Invalid ToolType? false --rules modern a.c Sys:T/scan.out could NOT be run by the System, "
                  "check your spelling!",
                  "Ramulet: BuildFuncs() Problem: Cannot process a.c",
                  "Ramulet: What the $*@^&!?? Sys:T/Funcs.txt is EMPTY!!",
                  "Ramulet: User ERROR: main NOT found! Should I Continue?"}));
    EXPECT_FALSE(fs::exists(dir / "x.diagram"));
}

// Under the classic rules batch mode takes a source for every module slot: 1000, from the
// arguments and a list file; one more is refused before anything runs, saying that the modern
// rules, which take any number, have no such limit.
TEST_F(OneSource, AThousandSourcesAreProfiledAndOneMoreIsRefusedUnderTheClassicRules) {
    std::string list;
    std::vector<std::string> args = {"--batch", "--rules", "classic", "--stats-only", "--output", "full"};
    for (int i = 0; i < 1000; ++i) {
        std::string name = "f" + std::to_string(i) + ".c";
        write(name, i == 0 ? "int main(void)\n{\n}\n" : "int f" + std::to_string(i) + "(void)\n{\n}\n");
        if (i < 400) list += name + "\n";
        else args.push_back(name);
    }
    write("first.rm", list);
    args.insert(args.begin() + 1, {"--list", "first.rm"});
    Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 500);
    EXPECT_EQ(r.err, "");
    std::string report = readFile(dir / "full.diagram");
    EXPECT_NE(report.find("for 1000 modules"), std::string::npos);
    args.push_back("a.c");
    fs::remove(dir / "full.diagram");
    r = run(args);
    EXPECT_EQ(r.status, 20);
    EXPECT_EQ(lines(r.err).at(0), "Ramulet: 1001 source files are more than the 1000 the classic rules profile in "
                                  "one run; --rules modern has no such limit");
    EXPECT_FALSE(fs::exists(dir / "full.diagram"));
    auto rules = std::find(args.begin(), args.end(), "--rules");
    args.erase(rules, rules + 2);  // the modern rules
    r = run(args);
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 500);
    EXPECT_NE(readFile(dir / "full.diagram").find("for 1001 modules"), std::string::npos);
}

TEST_F(OneSource, AnUnreadableListFileEndsTheRunEvenWithContinue) {
    Outcome r = run({"--batch", "--continue", "--list", "new.rm", "--output", "x", "a.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(lines(r.err), std::vector<std::string>{"Ramulet: cannot open the list file new.rm: No such file or directory"});
    EXPECT_FALSE(fs::exists(dir / "new.rm"));
    EXPECT_FALSE(fs::exists(dir / "x.diagram"));
}

TEST_F(OneSource, AFunctionThatIsNotDefinedIsAskedAboutAndGivesTen) {
    Outcome r = run({"--batch", "--function", "nowhere", "--output", "nf", "a.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(lines(r.err), std::vector<std::string>{"Ramulet: User ERROR: nowhere NOT found! Should I Continue?"});
}

// Statistics draw no diagram: under the modern rules a library without main is profiled; the
// classic rules still look the target up, as the window always did.
TEST_F(OneSource, StatisticsOfALibraryWithoutMainNeedNoTargetUnderTheModernRules) {
    write("lib.c", "int twice(int x)\n{\n    return helper(x) * 2;\n}\nint helper(int x)\n{\n    return x;\n}\n");
    Outcome r = run({"--batch", "--stats-only", "--output", "lib", "lib.c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string report = readFile(dir / "lib.diagram");
    EXPECT_NE(report.find("twice"), std::string::npos);
    EXPECT_NE(report.find("helper"), std::string::npos);
    r = run({"--batch", "--rules", "classic", "--stats-only", "--output", "old", "lib.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(lines(r.err), std::vector<std::string>{"Ramulet: User ERROR: main NOT found! Should I Continue?"});
    r = run({"--batch", "--output", "tree", "lib.c"});  // a diagram needs its root
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(lines(r.err), std::vector<std::string>{"Ramulet: User ERROR: main NOT found! Should I Continue?"});
}

TEST_F(OneSource, ACleanRunShowsNothingGivesZeroAndLeavesNoScratchFile) {
    Outcome r = run({"--batch", "--output", "ok", "a.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(dir / "ok.diagram"));
    fs::path scratch = dir / ("ramulet-" + std::to_string(geteuid()));
    EXPECT_TRUE(fs::is_directory(scratch));
    EXPECT_TRUE(fs::is_empty(scratch));  // the run's own directory went with it
}
