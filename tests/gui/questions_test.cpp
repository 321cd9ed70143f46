// questions_test.cpp: tests of Ramulet's question, alarm, advice and status-line calls.
#include <gtest/gtest.h>

#include <string>

#include "gui/questions.h"
#include "tests/support/ui_fixture.h"

using namespace testsupport;

namespace {

// Fixture that makes the base fixture's window the program's main window through the global RMWnd.
// The base SetUp has to run first because it supplies that window, and TearDown clears the global
// before the base cleans up.
class QuestionTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RMWnd = window;
        RMWdt = "Ramulet, a profiler of C sources (C) 2026:";
        InstallWindowUserIO();
    }
    void TearDown() override {
        RMWnd = nullptr;
        UiTest::TearDown();
    }
};

TEST_F(QuestionTest, AnAlarmAndAnAdviceShowTheirOwnSingleButton) {
    struct Case {
        void (*show)(CONST_STRPTR, CONST_STRPTR);
        const char *button;
    } cases[] = {{DisplayAarrgghh, "Aaarrgghh!!"}, {DisplayAdvice, " OKAY! "}};
    // Six combinations: whatever labels an earlier call left set, both calls must show their own
    // button.
    for (const Case &c : cases)
        for (const char *before : {"CONTINUE|ABORT", "YES|NO|MAYBE", "OKAY"}) {
            SetReqButtons(before);
            c.show("Could NOT open x.c for reading!", "System PROBLEM:");
            EXPECT_EQ(last().buttons, c.button) << before;
            EXPECT_EQ(last().title, "System PROBLEM:");
        }
}

// The order of the calls is the test. An alarm or advice leaves the next question with exclamation
// marks, an information requester brings back the plain labels, and a question leaves them as they
// were.
TEST_F(QuestionTest, TheButtonsOfAQuestionDependOnWhatWasShownBefore) {
    GetUserAnswer("first", "t");
    EXPECT_EQ(last().buttons, "CONTINUE|ABORT");  // as at program start
    DisplayAarrgghh("alarm", "t");
    GetUserAnswer("after an alarm", "t");
    EXPECT_EQ(last().buttons, "CONTINUE!|ABORT!");
    UserInfo("information", "t");
    GetUserAnswer("after information", "t");
    EXPECT_EQ(last().buttons, "CONTINUE|ABORT");
    DisplayAdvice("advice", "t");
    GetUserAnswer("after an advice", "t");
    EXPECT_EQ(last().buttons, "CONTINUE!|ABORT!");
    GetUserAnswer("and again", "t");
    EXPECT_EQ(last().buttons, "CONTINUE!|ABORT!");
}

TEST_F(QuestionTest, OnlyTheRightmostButtonAnswersAbort) {
    struct Case {
        const char *buttons;
        // Buttons count from 1 at the left, but the rightmost is 0: for A|B|C, A gives 1 and B
        // gives 2, both answering 1, while C gives 0.
        LONG button, result;
    } cases[] = {{"CONTINUE|ABORT", 1, 1}, {"CONTINUE|ABORT", 0, 0}, {"A|B|C", 1, 1}, {"A|B|C", 2, 1}, {"A|B|C", 0, 0}};
    for (const Case &c : cases) {
        SetReqButtons(c.buttons);
        answer({c.button});
        EXPECT_EQ(GetUserAnswer("Should I Continue?", "t"), c.result) << c.buttons << " " << c.button;
    }
}

TEST_F(QuestionTest, BodiesAreShownUnchanged) {
    // Used as a format string, this text would consume arguments that nobody passes.
    const char *body = "Could NOT open 100%s%d.c for reading!";
    DisplayAarrgghh(body, "%s");
    EXPECT_EQ(last().body, body);
    EXPECT_EQ(last().title, "%s");
    DisplayAdvice(body, "t");
    EXPECT_EQ(last().body, body);
    GetUserAnswer(body, "t");
    EXPECT_EQ(last().body, body);
}

TEST_F(QuestionTest, ShowStatusPutsAtMost79CharactersInTheWindowTitle) {
    std::string hundred(100, 's');
    // Index 78 is the 79th character, so a limit one too short would lose the L.
    hundred[78] = 'L';  // the last character kept
    ShowStatus(hundred.c_str());
    ASSERT_NE(window->Title, nullptr);
    EXPECT_EQ(std::string(window->Title), hundred.substr(0, 79));
    EXPECT_STREQ(window->ScreenTitle, "Screen title");
    ShowStatus("Scanning for Function Calls...");
    EXPECT_STREQ(window->Title, "Scanning for Function Calls...");
    ShowStatus(RMWdt);
    EXPECT_STREQ(window->Title, RMWdt);
}

// The fixture's window still exists here, so its untouched title shows that ShowStatus goes by
// RMWnd alone.
TEST_F(QuestionTest, WithoutTheMainWindowShowStatusChangesNothing) {
    RMWnd = nullptr;
    ShowStatus("Scanning...");
    EXPECT_STREQ(window->Title, "Window title");
}

}  // namespace
