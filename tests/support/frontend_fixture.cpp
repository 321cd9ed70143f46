// frontend_fixture.cpp: bringing the front end up and down around each test.
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "GlobalObjects/trace.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/viewmenu.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "tests/support/frontend_support.h"

namespace testsupport {

namespace {
// The file requester's tags as the program starts: commands change them for later commands.
std::array<TagItem, FILE_TAG_CNT> initialFileTags() {
    // The static is filled on the first call alone, so that call has to come before any command
    // changes FileTags; later calls return the same saved values.
    static const std::array<TagItem, FILE_TAG_CNT> tags = FileTags;
    return tags;
}
}  // namespace

void FrontEndTest::SetUp() {
    setenv("LANGUAGE", "en", 1);
    unsetenv("RAMULET_CATALOG_DIR");
    previousDir = fs::current_path();
    dir = makeTempDir(start_.dirPrefix);
    ASSERT_FALSE(dir.empty());
    fs::current_path(dir);
    setenv("TMPDIR", dir.c_str(), 1);  // the scratch files (T:, Sys:T/) of this test alone
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);  // and the user's settings
    programName = start_.programPrefix + uniquePart(dir);  // its icon goes beside the program
    PlatformInit(programName.c_str());
    CloseStartupLibraries();
    exec_test::ResetLibraries();
    exec_test::ResetAllocationCounters();
    OpenStartupLibraries();  // as the program's start-up code does
    Headless().reset();
    Headless().printRequesters = false;
    SetUIBackend(&Headless());
    DelayEnabled(false);
    SetTraceStream(stderr);  // as at start: a window run before may have silenced them
    ShowCommandErrors(true);
    FileTags = initialFileTags();
    if (start_.startButtons) userinfo.es.es_GadgetFormat = "CONTINUE|ABORT";
    ResetSettings();
    ResetCommandFlags();
    ForgetCallGraph();  // the views start without a profile
    Views = ViewSettings{};
    ResetModel();
    if (!startProgram) return;
    ASSERT_EQ(SetupProgram(), 0);
    SetNotifyWindow(RMWnd);
    DisableGadgets();
}

void releaseProgram() {
    ShutDownProgram();
    FreeDiskObject(diskobj);
    // Cleared so that no later code, a second release included, reaches the freed icon through it.
    diskobj = nullptr;
    SetNotifyWindow(nullptr);
    CloseStartupLibraries();
    exec_test::ResetLibraries();
}

void FrontEndTest::TearDown() {
    ForgetProfile();  // a picture still being drawn is given up, its dot ended
    releaseProgram();
    Headless().reset();
    fs::current_path(previousDir);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::remove(iconFile(), ignored);
}

std::vector<std::string> FrontEndTest::slots() const {
    std::vector<std::string> names;
    for (LONG i = 0; lvm && i < lvm->lvm_NumItems; ++i) names.emplace_back(lvm->lvm_Nodes[i].ln_Name);
    return names;
}

std::string FrontEndTest::writeFile(const std::string &name, const std::string &text) const {
    return writeFileIn(dir, name, text);
}

std::string FrontEndTest::iconFile() const { return ProgramDirectory() + "/" + programName + ".info"; }

void FrontEndTest::writeIcon(const std::vector<std::string> &lines) const {
    // iconFile() contains a slash, so writeFileIn takes it as a full path and doesn't put it under
    // dir.
    writeFile(iconFile(), joinLines(lines));
}

void FrontEndTest::addFiles(const std::vector<std::string> &names) {
    for (const std::string &n : names) TypeIntoField(GD_FileNameStr, n.c_str());
    // Empties the field after the last name, so that a later step doesn't find it still there.
    SetGadgetString(GD_FileNameStr, "");
}

int FrontEndTest::runProgram() {
    // main takes writable strings, hence a local string rather than a literal; the null entry ends
    // argv as the language requires.
    std::string argv0 = "/anywhere/" + programName;
    char *argv[] = {argv0.data(), nullptr};
    return RamuletWindowMain(1, argv);
}

}  // namespace testsupport
