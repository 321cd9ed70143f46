// batch_test.cpp: the real Ramulet in batch mode: every requester on the standard error
// stream as "TITLE BODY", questions answered ABORT unless --continue, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
using Outcome = testsupport::ProgramRun;
using testsupport::readFile;

// Every test works in a new directory holding copies of the programs and a small a.c. run() starts
// the copied program there, and a test judges it from outside: by exit status, the text on
// standard error and the files left behind.
class AuditBatch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("ramulet-audit-batch");
        ASSERT_FALSE(dir.empty());
        testsupport::installPrograms(dir, RAMULET_PROGRAM, RAMULET_SCANNER);  // no icon beside this copy
        write("a.c", "int main(void)\n{\n    return 0;\n}\n");
    }
    void TearDown() override {
        // With an error_code the removal cannot throw, so a failed clean-up does not fail a test
        // that has passed.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    void write(const std::string &name, const std::string &text) const { testsupport::writeFile(dir / name, text); }

    // The program with args in the test's directory, without a display; stderr is kept.
    Outcome run(std::vector<std::string> args) const {
        // args is a copy, so the program's path can be put in front while the tests list only the
        // options.
        args.insert(args.begin(), (dir / "bin" / "Ramulet").string());
        return testsupport::runProgram(args, dir);
    }

    fs::path dir;
};

// The requesters' "TITLE BODY" texts appear in this order (other lines may lie between).
::testing::AssertionResult inOrder(const std::string &err, const std::vector<std::string> &texts) {
    // Each search starts where the last match ended, so a text listed twice must also appear
    // twice. The added newline makes a text end its line, though it may start anywhere in one.
    size_t at = 0;
    for (const std::string &t : texts) {
        size_t found = err.find(t + "\n", at);
        if (found == std::string::npos) return ::testing::AssertionFailure() << "missing in order: " << t << "\n" << err;
        // For texts A and B in "A\nB\n", A is found at 0, at becomes 0 + 1 + 1 = 2, and B is found
        // there.
        at = found + t.size() + 1;
    }
    return ::testing::AssertionSuccess();
}

const std::string kEmptyListQ = "Help me out, User: Could NOT open Ramula.rm list file!\nShould I Continue?";
}  // namespace

TEST_F(AuditBatch, AnEmptyListIsAnsweredAbortAndNothingElseIsShown) {
    Outcome r = run({"--batch", "--output", "x"});
    EXPECT_EQ(r.status, 10);
    // Equality instead of inOrder(), so a single further line on the error stream fails the test.
    EXPECT_EQ(r.err, kEmptyListQ + "\n");
    EXPECT_EQ(readFile(dir / "Ramula.rm"), "");
    EXPECT_FALSE(fs::exists(dir / "x.diagram"));
}

TEST_F(AuditBatch, AFileThatCannotBeScannedIsReportedThenTheStatisticsQuestionIsAborted) {
    // SetUp writes only a.c, so missing.c does not exist and each later stage reports the
    // consequence in turn.
    Outcome r = run({"--batch", "--output", "x", "missing.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(inOrder(r.err, {"Invalid ToolType? RMDefScanner missing.c Sys:T/scan.out\n could NOT be run by the "
                                "System,\ncheck your spelling!",
                                "BuildFuncs() Problem: Cannot process missing.c",
                                "What the $*@^&!?? Sys:T/Funcs.txt is EMPTY!!",
                                "ATTENTION User: Could NOT open missing.c for reading!",
                                "Program ERROR: Internal Ramulet() ERROR in ComputeStats()!  Should I Continue?"}));
    EXPECT_FALSE(fs::exists(dir / "x.diagram"));
}

TEST_F(AuditBatch, TheHundredAndFirstSourceIsAdvisedAndTheReportIsStillWritten) {
    std::vector<std::string> args = {"--batch", "--stats-only", "--output", "full"};
    // One more than the list's 100 places. The names are all the same, so the count of lines below
    // shows the limit but not which entry was replaced.
    for (int i = 0; i < 101; ++i) args.push_back("a.c");
    Outcome r = run(args);
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(inOrder(r.err, {"User Advisement: You have filled up the Source Files List (max = 100)!\n"
                                "Over-writing the first item."}));
    EXPECT_TRUE(fs::exists(dir / "full.diagram"));
    std::string list = readFile(dir / "Ramula.rm");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 100);
}

TEST_F(AuditBatch, ContinueAfterAnUnreadableListFileStillMakesItTheListFile) {
    // new.rm does not exist yet. --continue answers the question, after which a.c must land in
    // new.rm and the default Ramula.rm must not appear.
    Outcome r = run({"--batch", "--continue", "--list", "new.rm", "--output", "x", "a.c"});
    EXPECT_EQ(r.status, 10);  // a requester reported a problem on the way
    EXPECT_TRUE(inOrder(r.err, {"ATTENTION User: Could NOT open new.rm file! ",
                                "Help me out, User: Could NOT open new.rm list file!\nShould I Continue?"}));
    EXPECT_EQ(readFile(dir / "new.rm"), "a.c\n");
    EXPECT_FALSE(fs::exists(dir / "Ramula.rm"));
    EXPECT_TRUE(fs::exists(dir / "x.diagram"));
}

TEST_F(AuditBatch, AFunctionThatIsNotDefinedIsAskedAboutAndGivesTen) {
    // a.c defines only main, so the name asked for cannot be found.
    Outcome r = run({"--batch", "--function", "nowhere", "--output", "nf", "a.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(inOrder(r.err, {"User ERROR: nowhere NOT found!\nShould I Continue?"})) << r.err;
}

TEST_F(AuditBatch, ACleanRunShowsNoRequesterAndGivesZero) {
    Outcome r = run({"--batch", "--output", "ok", "a.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Titles are looked for one by one, so a failure names the one that appeared; other output on
    // the error stream is allowed.
    for (const char *title : {"Help me out, User:", "Program ERROR:", "User ERROR:", "ATTENTION User:",
                              "Invalid ToolType?", "User Advisement:"})
        EXPECT_EQ(r.err.find(title), std::string::npos) << title;
    EXPECT_TRUE(fs::exists(dir / "ok.diagram"));
    // The directory name carries the effective user's number: for user 1000 it is ramulet-1000.
    EXPECT_FALSE(fs::exists(dir / ("ramulet-" + std::to_string(geteuid())) / "scan.out"));  // deleted at the end
}
