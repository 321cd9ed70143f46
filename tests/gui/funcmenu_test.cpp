// funcmenu_test.cpp: "Load Built Functions.." and "Save Built Functions..".
// The file requester's answers are scripted on the headless backend.
#include <sys/stat.h>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "gui/commands.h"
#include "gui/filelist.h"
#include "gui/funcmenu.h"
#include "gui/questions.h"
#include "tests/gui/fixture.h"

using FuncMenu = FrontEnd;

namespace {
// Needs at least one file request. It gives null for a missing tag, which EXPECT_STREQ reports as
// a difference.
const char *lastFileTag(ULONG tag) {
    const TagItem *t = FindTagItem(tag, Headless().fileRequests.back().data());
    return t ? reinterpret_cast<const char *>(t->ti_Data) : nullptr;
}
}  // namespace

struct CancelCase {
    LONG (*command)();
    const char *title;     // the requester's title
    const char *question;  // asked when it is cancelled
};

inline void PrintTo(const CancelCase &c, std::ostream *os) { *os << c.title; }

class CancelledFunctionRequester : public FrontEnd, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledFunctionRequester, AsksAndContinueLeavesEverythingAsItWas) {
    const CancelCase &c = GetParam();
    // Set to FALSE first, so that the check further down proves that the cancelled command did not
    // set it.
    Functions_Built = FALSE;
    Headless().answers = {1};
    EXPECT_EQ(c.command(), 1);
    EXPECT_STREQ(lastFileTag(ASLFR_TitleText), c.title);
    EXPECT_STREQ(lastFileTag(ASLFR_InitialPattern), "#?");
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "Program ERROR:");
    EXPECT_EQ(last().body, c.question);
    EXPECT_FALSE(Functions_Built);
    // The same command runs a second time with the other answer: its result is the user's choice,
    // 1 to go on and 0 to end.
    Headless().answers = {0};
    EXPECT_EQ(c.command(), 0);
}

// Loading and saving share one test because they differ only in the requester's title and the
// question's text.
INSTANTIATE_TEST_SUITE_P(
    Both, CancelledFunctionRequester,
    ::testing::Values(CancelCase{RMLoadFuncsMI, "Load a Function File... ",
                                 "Problem with Load Functions Requester!\nShould I Continue?"},
                      CancelCase{RMSaveFuncsMI, "Save a Function File... ",
                                 "Problem with Save Functions Requester!\nShould I Continue?"}));

TEST_F(FuncMenu, LoadingAFileThatCannotBeOpenedAsksAndContinueStillAllowsAProfile) {
    Headless().fileAnswers = {{dir, "missing.txt"}};
    // The default answer serves every requester without a scripted one, so the test need not know
    // how many appear. For the same reason the loop searches all of them for the question instead
    // of looking at the last.
    Headless().defaultAnswer = 1;
    EXPECT_EQ(RMLoadFuncsMI(), 1);
    bool asked = false;
    for (const auto &s : shown())
        asked = asked || (s.title == "Help me out, User:" &&
                          s.body == "Could NOT open " + dir + "/missing.txt function file!\nShould I Continue?");
    EXPECT_TRUE(asked);
    // CONTINUE sets the flag although no function was read; with ABORT it stays FALSE.
    EXPECT_TRUE(Functions_Built);
    EXPECT_STREQ(RMWnd->Title, RMWdt);
}

TEST_F(FuncMenu, LoadingAFileThatCannotBeOpenedAndAbortEndsTheProgram) {
    Headless().fileAnswers = {{dir, "missing.txt"}};
    Headless().defaultAnswer = 0;
    EXPECT_EQ(RMLoadFuncsMI(), 0);
    EXPECT_FALSE(Functions_Built);
}

TEST_F(FuncMenu, SavingRightAfterStartUpWritesAnEmptyFile) {
    Headless().fileAnswers = {{dir, "saved.txt"}};
    EXPECT_EQ(RMSaveFuncsMI(), 1);
    EXPECT_TRUE(shown().empty());
    struct stat st{};
    // Calling stat proves that the file was created; its size alone shows that nothing was written
    // into it.
    ASSERT_EQ(stat(path("saved.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(FuncMenu, ASavedFileLoadsBackAndAllowsAProfile) {
    writeFile("funcs.txt", "work/a.c:\nalpha\nbeta;\n");
    // The first answer is used by the load, the second by the save, so the result goes into a new
    // file and the source stays unchanged.
    Headless().fileAnswers = {{dir, "funcs.txt"}, {dir, "again.txt"}};
    EXPECT_EQ(RMLoadFuncsMI(), 1);
    EXPECT_TRUE(Functions_Built);
    ASSERT_NE(Modules[0].name, nullptr);
    // The colon marks the module line in the file and is not part of the stored name. The check
    // for null before it must be an ASSERT, since it ends the test before the name is compared.
    EXPECT_STREQ(Modules[0].name, "work/a.c");
    EXPECT_EQ(RMSaveFuncsMI(), 1);
    EXPECT_NE(readFile(path("again.txt")).find("alpha"), std::string::npos);
    EXPECT_TRUE(shown().empty()) << last().body;
}

TEST_F(FuncMenu, SavingWhereNoFileCanBeWrittenAsks) {
    // The drawer does not exist, so opening the file for writing fails; the answer 0 then becomes
    // the command's result.
    Headless().fileAnswers = {{dir + "/no-such-dir", "x.txt"}};
    Headless().defaultAnswer = 0;
    EXPECT_EQ(RMSaveFuncsMI(), 0);
    EXPECT_EQ(last().body, "Could NOT open " + dir + "/no-such-dir/x.txt function file!\nShould I Continue?");
}
