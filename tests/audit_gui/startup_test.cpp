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
class NoWindows : public UIBackend {
public:
    bool openWindow(Window &) override { return false; }
    bool openScreen(Screen &s) override { return Headless().openScreen(s); }
    void closeScreen(Screen &s) override { Headless().closeScreen(s); }
    void closeWindow(Window &w) override { Headless().closeWindow(w); }
    void gadgetChanged(Window &w, Gadget &g) override { Headless().gadgetChanged(w, g); }
    void titleChanged(Window &w) override { Headless().titleChanged(w); }
    void menusChanged(Window &w) override { Headless().menusChanged(w); }
    void bevelsChanged(Window &w) override { Headless().bevelsChanged(w); }
    void waitForMessages(Window &w) override { Headless().waitForMessages(w); }
    LONG easyRequest(Window *w, const EasyStruct &es) override { return Headless().easyRequest(w, es); }
    bool fileRequest(Window *w, FileRequester &r) override { return Headless().fileRequest(w, r); }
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
    int runProgram() {
        std::string argv0 = "/anywhere/" + programName;
        char *argv[] = {argv0.data(), nullptr};
        return RamuletWindowMain(1, argv);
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
    EXPECT_EQ(Lines(readFile(iconFile())), (std::vector<std::string>{"SCANNEROUTPUT=" + scratch, "PAGEWIDTH=132"}));
    EXPECT_FALSE(std::filesystem::exists(scratch));
    EXPECT_EQ(Headless().script.size(), 1u);
}
