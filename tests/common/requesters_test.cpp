// requesters_test.cpp: tests of the requester layer: buttons, results, texts shown as they
// are, the missing-window paths and the title line. Built against both copies of the library.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ui_fixture.h"

using namespace testsupport;

namespace {

#ifdef TESTING_RAMULET_LIBRARY
// The buttons that UserInfo and SanityCheck leave behind. They differ between the two copies of
// the library, while SetReqButtons(nullptr) gives the form with "!" in both.
constexpr const char *kRestoredButtons = "CONTINUE|ABORT";  // Ramulet's copy: no "!"
// What NotifyUser gives when intuition.library cannot be opened. In this copy it is the same value
// as an abort; in the other it is 122.
constexpr LONG kNoIntuition = -1;
#else
constexpr const char *kRestoredButtons = "CONTINUE|ABORT!";
constexpr LONG kNoIntuition = 122;
#endif

using RequesterTest = UiTest;

// UserInfo puts its own single button in place first, so no format set earlier, however odd, can
// reach the requester.
TEST_F(RequesterTest, UserInfoShowsOneOkayButtonWhateverWasSetBefore) {
    for (const char *before : {"CONTINUE|ABORT", "YES|NO|MAYBE", "Aaarrgghh!!"}) {
        SetReqButtons(before);
        UserInfo("The list file is empty.", "User Advisement:");
        EXPECT_EQ(last().buttons, "OKAY") << before;
        EXPECT_EQ(last().title, "User Advisement:");
        EXPECT_EQ(last().body, "The list file is empty.");
    }
}

// The format is read directly and then seen in a real requester, since the next Handle_Problem
// uses whatever was left behind. After SanityCheck the standard buttons come back, not the "A|B"
// set just before it.
TEST_F(RequesterTest, AfterUserInfoAndSanityCheckTheStandardButtonsAreBack) {
    UserInfo("body", "title");
    EXPECT_STREQ(userinfo.es.es_GadgetFormat, kRestoredButtons);
    Handle_Problem("next", "title", nullptr);
    EXPECT_EQ(last().buttons, kRestoredButtons);
    SetReqButtons("A|B");
    SanityCheck("Really?");
    EXPECT_STREQ(userinfo.es.es_GadgetFormat, kRestoredButtons);
}

// Showing a requester does not use up the format: both problems appear with "ONE|TWO".
TEST_F(RequesterTest, SetReqButtonsKeepsTheFormatUntilSetAgainAndNullMeansTheStandardOnes) {
    SetReqButtons("ONE|TWO");
    Handle_Problem("a", "t", nullptr);
    Handle_Problem("b", "t", nullptr);
    EXPECT_EQ(Headless().requesters[0].buttons, "ONE|TWO");
    EXPECT_EQ(Headless().requesters[1].buttons, "ONE|TWO");
    SetReqButtons(nullptr);
    EXPECT_STREQ(userinfo.es.es_GadgetFormat, "CONTINUE|ABORT!");
}

// Button 0 is the rightmost one and gives -1 even when a number was passed. Any other button gives
// the number behind the pointer, or 0 if the pointer is null: button 2 of three with seven gives
// 7.
TEST_F(RequesterTest, HandleProblemGivesTheProblemNumberOrMinusOneForAbort) {
    const LONG seven = 7;
    struct Case {
        const char *buttons;
        LONG button;
        const LONG *number;
        LONG result;
    } cases[] = {
        {"CONTINUE|ABORT", 1, &seven, 7},    {"CONTINUE|ABORT", 0, &seven, -1},
        {"CONTINUE|ABORT", 1, nullptr, 0},   {"CONTINUE|ABORT", 0, nullptr, -1},
        {"ONE|TWO|THREE", 2, &seven, 7},     {"ONE|TWO|THREE", 0, &seven, -1},
    };
    for (const Case &c : cases) {
        SetReqButtons(c.buttons);
        answer({c.button});
        EXPECT_EQ(Handle_Problem("Problem!", "Program ERROR:", c.number), c.result) << c.buttons << " " << c.button;
    }
}

// Buttons 1 and 2 both give 0, so the caller learns only whether the rightmost was chosen. The 5
// passed in does not come back.
TEST_F(RequesterTest, NotifyUserGivesMinusOneOnlyForTheRightmostButton) {
    SetReqButtons("ONE|TWO|THREE");
    for (auto [button, result] : {std::pair{1, 0}, {2, 0}, {0, -1}}) {
        answer({button});
        EXPECT_EQ(NotifyUser("body", "title", window, 5), result) << button;
    }
}

TEST_F(RequesterTest, TextsAreShownExactlyAsGiven) {
    Headless().printRequesters = true;
    // The text is full of printf directives, "%n" among them. Used as a format it would read
    // arguments that were never passed, so it has to be handled as plain data on the way to the
    // window and to stderr.
    const char *body = "Could NOT open 100%s %ld %d %n%%.c for reading!";
    ::testing::internal::CaptureStderr();
    Handle_Problem(body, "System PROBLEM:", nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("System PROBLEM: ") + body + "\n");
    EXPECT_EQ(last().body, body);
    UserInfo("50% done: %s", "%s title");
    EXPECT_EQ(last().body, "50% done: %s");
    EXPECT_EQ(last().title, "%s title");
}

TEST_F(RequesterTest, VerifyEventsAreOffWhileARequesterIsUpAndRestoredAfter) {
    // Notes the window's event flags at the moment the requester is up, then lets the headless
    // backend answer as usual.
    struct Recording : HeadlessBackend {
        ULONG during = 0;
        LONG easyRequest(Window *w, const EasyStruct &es) override {
            during = w->IDCMPFlags;
            return HeadlessBackend::easyRequest(w, es);
        }
    } recording;
    recording.printRequesters = false;
    // The three verify flags are added to the fixture's usual ones, so the difference during the
    // request is exactly these three.
    const ULONG flags = kIdcmp | IDCMP_SIZEVERIFY | IDCMP_REQVERIFY | IDCMP_MENUVERIFY;
    ModifyIDCMP(window, flags);
    SetUIBackend(&recording);
    NotifyUser("body", "title", window, 0);
    // The recording backend is a local object and must be out of use before the test returns.
    SetUIBackend(nullptr);
    EXPECT_EQ(recording.during, kIdcmp);
    EXPECT_EQ(window->IDCMPFlags, flags);
}

// NotifyUser first looks for the active window and reports that, then reports that there is none.
// The result is -1 although a problem number was given, so a question that nobody saw counts as
// refused.
TEST_F(RequesterTest, WithNoWindowAnywhereBothMessagesGoToStderrAndTheAnswerIsAbort) {
    userinfo.window = nullptr;
    const LONG seven = 7;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Handle_Problem("body", "title", &seven), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "NotifyUser() Calling GetActiveWindow()...\nGetActiveWindow() FAILED in NotifyUser()!\n");
    EXPECT_EQ(shown(), 0u);
}

TEST_F(RequesterTest, WithNoWindowGivenTheActiveWindowIsUsed) {
    // WFLG_ACTIVATE makes this the active window, which NotifyUser then finds by itself.
    Window *active = OpenWindowTags(nullptr, WA_Flags, WFLG_ACTIVATE, WA_CustomScreen, screen, TAG_DONE);
    ASSERT_NE(active, nullptr);
    answer({1});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(NotifyUser("body", "title", nullptr, 3), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "NotifyUser() Calling GetActiveWindow()...\n");
    EXPECT_EQ(shown(), 1u);
    EXPECT_EQ(GetActiveWindow(), active);
    SetNotifyWindow(nullptr);
    EXPECT_EQ(userinfo.window, active);
    // SetNotifyWindow(nullptr) has just stored the active window. The fixture's window is put back
    // first, so that userinfo does not keep a pointer to a closed one.
    userinfo.window = window;
    CloseWindow(active);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// A failed library is not an abort by the user, so the result is compared with the constant for
// this copy. The two lookups give null and print one line each.
TEST_F(RequesterTest, WithoutIntuitionNothingIsShown) {
    exec_test::FailLibrary("intuition.library", true);
    EXPECT_EQ(NotifyUser("body", "title", window, 0), kNoIntuition);
    EXPECT_EQ(shown(), 0u);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetActiveScreen(), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "FATAL ERROR: GetActiveWindow() found NO open Intuition library!\n"
              "FATAL ERROR: GetActiveScreen() found NO open Intuition library!\n");
}

TEST_F(RequesterTest, RequestersOpenIntuitionOnlyWhenNeededAndLeaveItAsTheyFoundIt) {
    Handle_Problem("body", "title", nullptr);
    // The requester opened the library for itself and closed it again, leaving the base null and
    // the count at 0.
    EXPECT_EQ(IntuitionBase, nullptr);
    EXPECT_EQ(exec_test::OpenCount("intuition.library"), 0);
    ASSERT_EQ(OpenIntuitionLib(), 0);  // as a program that opened it at start
    // OpenIntuitionLib was called by the test to stand in for the program. With the flag cleared,
    // the opening counts as the program's own and must survive the requesters.
    openedIntuitionLib = 0;
    Library *open = IntuitionBase;
    Handle_Problem("body", "title", nullptr);
    EXPECT_EQ(IntuitionBase, open);
    EXPECT_EQ(exec_test::OpenCount("intuition.library"), 1);
    exec_test::FailLibrary("intuition.library", true);  // an open library is not opened again
    Handle_Problem("body", "title", nullptr);
    // The third requester came up although opening would now fail, which shows that the base
    // already there was used.
    EXPECT_EQ(shown(), 3u);
}

// YES is button 1 and gives 1; NO is the rightmost, button 0, and gives 0.
TEST_F(RequesterTest, SanityCheckAsksYesOrNo) {
    for (auto [button, result] : {std::pair{1, 1}, {0, 0}}) {
        answer({button});
        EXPECT_EQ(SanityCheck("Delete everything?"), result);
        EXPECT_EQ(last().buttons, "YES|NO");
        EXPECT_EQ(last().title, "User SANITY CHECK:");
        EXPECT_EQ(last().body, "Delete everything?");
    }
}

// Unlike NotifyUser, this passes the button number through unchanged. With no window it gives 0,
// the same as the rightmost button, and prints nothing.
TEST_F(RequesterTest, GetUserResponseGivesThePlatformsButtonNumber) {
    SetReqButtons("A|B|C");
    for (LONG button : {1, 2, 0}) {
        answer({button});
        EXPECT_EQ(GetUserResponse("body", "title", nullptr), button);
    }
    userinfo.window = nullptr;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetUserResponse("body", "title", nullptr), 0);  // nowhere to show it
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(shown(), 3u);
}

TEST_F(RequesterTest, DisplayTitleKeepsAtMost79CharactersOfACopy) {
    std::string hundred;
    // Character i is the digit i % 10, so a title that is shifted or cut in the wrong place does
    // not match.
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 10);
    // The lengths lie on both sides of the limit: 79 is kept whole, while 80 and 100 are both cut
    // to 79.
    for (size_t length : {0u, 1u, 78u, 79u, 80u, 100u}) {
        std::string text = hundred.substr(0, length);
        DisplayTitle(window, text.c_str());
        ASSERT_NE(window->Title, nullptr);
        EXPECT_EQ(std::string(window->Title), hundred.substr(0, std::min<size_t>(length, 79))) << length;
        EXPECT_STREQ(window->ScreenTitle, "Screen title");
        text.assign(text.size(), 'x');  // the title is a copy, not the caller's text
        EXPECT_EQ(std::string(window->Title), hundred.substr(0, std::min<size_t>(length, 79))) << length;
    }
    // DisplayTitle opens the libraries it needs and gives them back, so all the calls above leave
    // nothing open.
    EXPECT_EQ(exec_test::OpenCount("intuition.library"), 0);
    EXPECT_EQ(exec_test::OpenCount("graphics.library"), 0);
    EXPECT_EQ(exec_test::OpenCount("gadtools.library"), 0);
}

// A null window or a null text leaves the old title alone. So does a failed gadtools.library, even
// though the window and the text are good.
TEST_F(RequesterTest, DisplayTitleWithoutWindowOrTextChangesNothing) {
    DisplayTitle(window, "before");
    DisplayTitle(nullptr, "ignored");
    DisplayTitle(window, nullptr);
    EXPECT_STREQ(window->Title, "before");
    exec_test::FailLibrary("gadtools.library", true);
    DisplayTitle(window, "no libraries");
    EXPECT_STREQ(window->Title, "before");
}

}  // namespace
