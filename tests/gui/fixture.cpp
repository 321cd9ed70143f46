// fixture.cpp: bringing the front end up and down around each test.
// Each test gets its own current and scratch directory and a fresh start-up.
#include "fixture.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommonFuncs.h"
#include "RMStructs.h"
#include "commands.h"
#include "config.h"
#include "filelist.h"
#include "input.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "questions.h"
#include "startup.h"
#include "window.h"

namespace fs = std::filesystem;

namespace {
// The file requester's tags as the program starts: commands change them for later commands.
std::array<TagItem, FILE_TAG_CNT> initialFileTags() {
    static const std::array<TagItem, FILE_TAG_CNT> tags = FileTags;
    return tags;
}
}  // namespace

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void FrontEnd::SetUp() {
    setenv("LANGUAGE", "en", 1);
    unsetenv("RAMULET_CATALOG_DIR");
    previousDir = fs::current_path();
    char tmpl[] = "/tmp/ramulet-gui-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::current_path(dir);
    setenv("TMPDIR", dir.c_str(), 1);  // the scratch files (T:, Sys:T/) of this test alone
    programName = "gui_tests_" + std::to_string(getpid());
    PlatformInit(programName.c_str());
    CloseStartupLibraries();
    exec_test::ResetLibraries();
    exec_test::ResetAllocationCounters();
    OpenStartupLibraries();  // as the program's start-up code does
    Headless().reset();
    Headless().printRequesters = false;
    SetUIBackend(&Headless());
    DelayEnabled(false);
    FileTags = initialFileTags();
    ResetSettings();
    ResetCommandFlags();
    ResetModel();
    if (!startProgram) return;
    ASSERT_EQ(SetupProgram(), 0);
    SetNotifyWindow(RMWnd);
    DisableGadgets();
}

void FrontEnd::TearDown() {
    ShutDownProgram();
    FreeDiskObject(diskobj);
    diskobj = nullptr;
    SetNotifyWindow(nullptr);
    CloseStartupLibraries();
    exec_test::ResetLibraries();
    Headless().reset();
    fs::current_path(previousDir);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::remove(iconFile(), ignored);
}

std::vector<std::string> FrontEnd::slots() const {
    std::vector<std::string> names;
    for (LONG i = 0; lvm && i < RM_FILE_SLOTS; ++i) names.emplace_back(lvm->lvm_Nodes[i].ln_Name);
    return names;
}

const HeadlessBackend::Shown &FrontEnd::last() const {
    static const HeadlessBackend::Shown none{"(none)", "(none)", "", -1};
    return shown().empty() ? none : shown().back();
}

std::string FrontEnd::writeFile(const std::string &name, const std::string &text) const {
    std::string p = name.find('/') == std::string::npos ? path(name) : name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

std::string FrontEnd::readFile(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string FrontEnd::iconFile() const { return ProgramDirectory() + "/" + programName + ".info"; }

void FrontEnd::writeIcon(const std::vector<std::string> &lines) const {
    std::string text;
    for (const std::string &l : lines) text += l + "\n";
    writeFile(iconFile(), text);
}

std::vector<std::string> FrontEnd::iconLines() const { return Lines(readFile(iconFile())); }

void FrontEnd::noHelpViewer() const { StringCopy(DefHelpViewer, path("no-such-viewer").c_str()); }

void FrontEnd::addFiles(const std::vector<std::string> &names) {
    for (const std::string &n : names) TypeIntoField(GD_FileNameStr, n.c_str());
    SetGadgetString(GD_FileNameStr, "");
}
