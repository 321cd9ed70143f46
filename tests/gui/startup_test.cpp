// startup_test.cpp: start-up in its order, its failures, and the end of a run.
// The program's icon and scratch file are the test's own.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "GlobalObjects/trace.h"
#include "engine/model/RMStructs.h"
#include "engine/report/profile.h"
#include "engine/scan/builder.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/funcmenu.h"
#include "gui/questions.h"
#include "gui/rulesmenu.h"
#include "gui/startup.h"
#include "gui/viewmenu.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "tests/gui/fixture.h"

namespace {
class StartUp : public FrontEnd {
protected:
    void SetUp() override {
        startProgram = false;
        FrontEnd::SetUp();
    }
    // Nothing of the program is held.
    static void expectNothingHeld() {
        EXPECT_EQ(lvm, nullptr);
        EXPECT_EQ(GadToolsBase, nullptr);
        EXPECT_EQ(IGadTools, nullptr);
        EXPECT_EQ(exec_test::OpenCount("gadtools.library"), 0);
        EXPECT_EQ(Scr, nullptr);
        EXPECT_EQ(VisualInfo, nullptr);
        EXPECT_EQ(RMWnd, nullptr);
        EXPECT_EQ(catalog, nullptr);
    }
};
}  // namespace

TEST_F(StartUp, BringsUpTheListTheLibraryTheScreenAndTheWindow) {
    long live = exec_test::LiveAllocations();
    ASSERT_EQ(SetupProgram(), 0);
    ASSERT_NE(lvm, nullptr);
    EXPECT_EQ(lvm->lvm_NumItems, 100);
    EXPECT_EQ(lvm->lvm_NodeLength, 512);
    EXPECT_EQ(FList.lh_Head, &lvm->lvm_Nodes[0]);
    EXPECT_EQ(exec_test::OpenCount("gadtools.library"), 1);
    EXPECT_NE(IGadTools, nullptr);
    ASSERT_NE(Scr, nullptr);
    EXPECT_EQ(Scr->name, "Workbench");
    EXPECT_TRUE(UnlockFlag);
    EXPECT_NE(VisualInfo, nullptr);
    EXPECT_EQ(Font, &Attr);
    EXPECT_NE(RMWnd, nullptr);
    EXPECT_EQ(userinfo.window, RMWnd);
    ShutDownProgram();
    expectNothingHeld();
    EXPECT_EQ(exec_test::LiveAllocations(), live);
    ShutDownProgram();  // nothing left to release twice
}

TEST_F(StartUp, SetupCatalogFillsTheLabelsTheMenuAndTheRequesterTexts) {
    ASSERT_EQ(SetupProgram(), 0);
    EXPECT_STREQ(RMNGad[GD_PageLength].ng_GadgetText, "page length");
    EXPECT_STREQ(RMNGad[GD_FilesLV].ng_GadgetText, "Source Files:");
    EXPECT_EQ(RMNGad[GD_FileNameStr].ng_GadgetText, nullptr);
    EXPECT_STREQ(RMNGad[GD_BuildFuncs].ng_GadgetText, "_Build Functions!");
    EXPECT_STREQ(RMNGad[GD_LoadListFile].ng_GadgetText, "_Load FileList!");
    auto entry = [](MenuHandler h) -> const NewMenu & {  // the menu entry that carries h
        for (const NewMenu &m : RMNewMenu)
            if (m.nm_UserData == reinterpret_cast<APTR>(h)) return m;
        return RMNewMenu.back();
    };
    EXPECT_STREQ(RMNewMenu.front().nm_Label, "PROJECT");
    EXPECT_STREQ(entry(RMLoadFuncsMI).nm_Label, "Load Built Functions..");
    EXPECT_EQ(entry(RMLoadFuncsMI).nm_CommKey, nullptr);
    EXPECT_STREQ(entry(RMAboutMI).nm_Label, "About..");
    EXPECT_STREQ(entry(RMAboutMI).nm_CommKey, "I");
    EXPECT_STREQ(entry(RMHelpMI).nm_CommKey, "H");
    EXPECT_STREQ(entry(RMModernRulesMI).nm_Label, "Modern C rules");
    EXPECT_STREQ(entry(RMSaveJsonMI).nm_Label, "Save JSON...");
    EXPECT_EQ(std::count_if(RMNewMenu.begin(), RMNewMenu.end(), [](const NewMenu &m) { return m.nm_Label == NM_BARLABEL; }),
              3);  // the bars keep their mark
    EXPECT_STREQ(_CRules, "CRULES");
    EXPECT_STREQ(_ScannerOutput, "SCANNEROUTPUT");
    EXPECT_STREQ(_LeftMargin, "LEFTMARGIN");
    EXPECT_STREQ(_HelpViewer, "HELPVIEWER");
    EXPECT_STREQ(ScrTitle, "Ramulet (Linux edition) (C) 2026 by the Ramulet authors:");
}

TEST_F(StartUp, NoMemoryForTheListGives103AndHoldsNothing) {
    exec_test::FailAllocationAt(1);
    EXPECT_EQ(SetupProgram(), 103);
    expectNothingHeld();
}

TEST_F(StartUp, NoGadgetLibraryOrInterfaceGives122AndReleasesEverything) {
    for (bool interfaceOnly : {false, true}) {
        long live = exec_test::LiveAllocations();
        if (interfaceOnly) exec_test::FailInterface("gadtools.library", true);
        else exec_test::FailLibrary("gadtools.library", true);
        EXPECT_EQ(SetupProgram(), 122);
        expectNothingHeld();
        EXPECT_EQ(exec_test::LiveAllocations(), live);
        exec_test::ResetLibraries();
        OpenStartupLibraries();
    }
}

TEST_F(StartUp, NoDisplayGives320AndTheProgramSaysSoOnceAndEndsWith20) {
    Headless().displayAvailable = false;
    EXPECT_EQ(SetupProgram(), 320);
    expectNothingHeld();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(), 20);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(splitLines(err).size(), 1u);
    EXPECT_NE(err.find("no display"), std::string::npos);
}

TEST_F(StartUp, OtherFailuresEndWith20Silently) {
    exec_test::FailLibrary("gadtools.library", true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(), 20);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(StartUp, AnActiveOtherScreenIsUsedWithoutALock) {
    Screen *other = LockPubScreen("Other");  // the screen of the active window
    ASSERT_EQ(GetActiveScreen(), other);
    ASSERT_EQ(SetupProgram(), 0);
    EXPECT_EQ(Scr, other);
    EXPECT_FALSE(UnlockFlag);
    EXPECT_EQ(RMWnd->WScreen, other);
    ShutDownProgram();
    EXPECT_EQ(GetActiveScreen(), other);  // not released by the program
    UnlockPubScreen(nullptr, other);
}

TEST_F(StartUp, QuitKeyEndsTheRunWith0AndLeavesTheIconAndFilesNoBuildOfItsMade) {
    std::string scratch = path("scan.out");
    writeFile("scan.out", "old scanner output");
    writeIcon({"SCANNEROUTPUT=" + scratch, "PAGEWIDTH=132"});
    EXPECT_EQ(runProgram(), 0);  // the headless script is empty: the user presses q
    EXPECT_EQ(readFile(scratch), "old scanner output");  // not this run's to delete
    EXPECT_EQ(iconLines(), (std::vector<std::string>{"SCANNEROUTPUT=" + scratch, "PAGEWIDTH=132"}));
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    EXPECT_EQ(diskobj, nullptr);
    EXPECT_EQ(RMWnd, nullptr);
    EXPECT_EQ(lvm, nullptr);
}

// A window started from a terminal keeps the engine's trace (and the scanner's own words) to
// itself; --verbose (or -v) sends them to the standard error stream.
TEST_F(StartUp, TheTraceGoesToTheTerminalOnlyWithVerbose) {
    struct Case {
        std::vector<std::string> args;
        bool traced;
    } cases[] = {{{}, false}, {{"--verbose"}, true}, {{"-v"}, true}, {{"--verb"}, false}, {{"x.c", "--verbose"}, true}};
    for (const Case &c : cases) {
        std::vector<std::string> words = {"/anywhere/" + programName};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char *> argv;
        for (std::string &w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        SetTraceStream(c.traced ? nullptr : stderr);  // the opposite of what the run should leave
        ShowCommandErrors(!c.traced);
        EXPECT_EQ(RamuletWindowMain(static_cast<int>(words.size()), argv.data()), 0);
        EXPECT_EQ(TraceStream(), c.traced ? stderr : nullptr) << testing::PrintToString(c.args);
        EXPECT_EQ(CommandErrorsShown(), c.traced) << testing::PrintToString(c.args);
    }
    SetTraceStream(stderr);
    ShowCommandErrors(true);
}

// The end of the run removes the scanner's output when this run's build made it, as one file
// whatever its name holds, and only a regular file: a setting may name a device.
TEST_F(StartUp, TheEndDeletesTheScannerOutputTheBuildMadeAndNothingElse) {
    std::string source = writeFile("a.c", "int main(void)\n{\n}\n");
    std::string scratch = path("my scan.out");
    writeFile("my", "must stay");
    ASSERT_EQ(SetupProgram(), 0);
    StringCopy(DefScannerOutput, scratch.c_str());
    AddFileToList(source.c_str());
    ASSERT_EQ(BuildFuncsClicked(0), 1);
    ASSERT_EQ(readFile(scratch), "main\n");
    EndProgram();
    EXPECT_FALSE(std::filesystem::exists(scratch));
    EXPECT_EQ(readFile(path("my")), "must stay");

    ASSERT_EQ(SetupProgram(), 0);
    StringCopy(DefScannerOutput, "/dev/null");  // SCANNEROUTPUT=/dev/null: the build reads nothing back
    AddFileToList(source.c_str());
    BuildFuncsClicked(0);
    EndProgram();
    struct stat st{};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(StartUp, TheDeleteRunsEvenWhenNoBuildMadeTheScratchFile) {
    writeIcon({"SCANNEROUTPUT=" + path("never-made.out")});
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(StartUp, CloseGadgetWritesTheIconAndTheRunStillEndsWith0) {
    writeIcon({"SCANNEROUTPUT=" + path("scan.out"), "PAGEWIDTH=132"});
    IntuiMessage close{};
    close.Class = IDCMP_CLOSEWINDOW;
    Headless().script = {close};
    EXPECT_EQ(runProgram(), 0);
    std::vector<std::string> icon = settingsLines();
    ASSERT_EQ(icon.size(), 13u);
    EXPECT_EQ(icon[7], "PAGEWIDTH=80");
    EXPECT_EQ(icon[11], "SCANNEROUTPUT=" + path("scan.out"));
    EXPECT_EQ(diskobj, nullptr);  // released at the end
}

TEST_F(StartUp, WithoutAnIconEverySettingKeepsItsDefault) {
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(TTPageWidth, 80);
    EXPECT_EQ(TTScannerOutput, DefScannerOutput);
    EXPECT_FALSE(std::filesystem::exists(iconFile()));
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

// Start-up when the main window cannot be opened, and the end of a run that an ABORT answer
// ends: no icon update, the scratch file still deleted, result 0.
namespace {
// The headless backend, except that no window can be opened.
class NoWindows : public testsupport::HeadlessForwarder {
public:
    bool openWindow(Window &) override { return false; }
};

class Start : public AsStarted {
protected:
    void SetUp() override {
        startProgram = false;
        AsStarted::SetUp();
    }
    void TearDown() override {
        SetUIBackend(&Headless());
        AsStarted::TearDown();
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
