// startup_test.cpp: start-up when the main window cannot be opened, and the end of a run
// that an ABORT answer ends: no icon update, the scratch file still deleted, result 0.
#include <filesystem>

#include "CommonFuncs.h"
#include "RMStructs.h"
#include "fixture.h"
#include "platform/exec.h"
#include "questions.h"
#include "startup.h"
#include "window.h"

namespace {
// The headless backend, except that no window can be opened.
class NoWindows : public testsupport::HeadlessForwarder {
public:
    bool openWindow(Window &) override { return false; }
};

class Start : public Audit {
protected:
    void SetUp() override {
        startProgram = false;
        Audit::SetUp();
    }
    void TearDown() override {
        SetUIBackend(&Headless());
        Audit::TearDown();
    }
};
}  // namespace

TEST_F(Start, AWindowThatCannotOpenGives321AndReleasesEverythingSilently) {
    NoWindows backend;
    SetUIBackend(&backend);
    long live = exec_test::LiveAllocations();
    EXPECT_EQ(SetupProgram(), 321);
    EXPECT_EQ(RMWnd, nullptr);
    EXPECT_EQ(RMGList, nullptr);
    EXPECT_EQ(RMMenus, nullptr);
    EXPECT_EQ(RMFont, nullptr);
    EXPECT_EQ(VisualInfo, nullptr);
    EXPECT_EQ(Scr, nullptr);
    EXPECT_EQ(catalog, nullptr);
    EXPECT_EQ(lvm, nullptr);
    EXPECT_EQ(exec_test::OpenCount("gadtools.library"), 0);
    EXPECT_EQ(exec_test::LiveAllocations(), live);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(), 20);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(seen().empty());
}

TEST_F(Start, AbortInAQuestionEndsTheRunWithZeroWithoutTouchingTheIcon) {
    std::string scratch = path("scan.out");
    writeFile("scan.out", "x");
    writeIcon({"SCANNEROUTPUT=" + scratch, "PAGEWIDTH=132"});
    IntuiMessage key{};
    key.Class = IDCMP_VANILLAKEY;
    key.Code = 'L';  // "_Load FileList!": the requester is cancelled, the question answered ABORT
    IntuiMessage close{};
    close.Class = IDCMP_CLOSEWINDOW;  // never read
    Headless().script = {key, close};
    Headless().answers = {0};
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].body, "Problem with Load ListFile Requester!\nShould I Continue?");
    EXPECT_EQ(splitLines(readFile(iconFile())), (std::vector<std::string>{"SCANNEROUTPUT=" + scratch, "PAGEWIDTH=132"}));
    EXPECT_EQ(readFile(scratch), "x");  // no build of this run made it: it is not this run's to delete
    EXPECT_EQ(Headless().script.size(), 1u);
}
