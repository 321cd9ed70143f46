// fixture.cpp: bringing the front end up and down around each audit test.
// Every test gets its own current and scratch directory and a fresh start-up.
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

void PrintTo(const Seen &s, std::ostream *os) {
    *os << "{\"" << s.title << "\", \"" << s.body << "\", \"" << s.buttons << "\"}";
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void Audit::SetUp() {
    static const std::array<TagItem, FILE_TAG_CNT> startTags = FileTags;  // as the program starts
    setenv("LANGUAGE", "en", 1);
    unsetenv("RAMULET_CATALOG_DIR");
    previousDir = fs::current_path();
    char tmpl[] = "/tmp/ramulet-audit-gui-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::current_path(dir);
    setenv("TMPDIR", dir.c_str(), 1);  // T: and Sys:T/ of this test alone
    programName = "audit_gui_" + std::to_string(getpid());
    PlatformInit(programName.c_str());
    CloseStartupLibraries();
    exec_test::ResetLibraries();
    exec_test::ResetAllocationCounters();
    OpenStartupLibraries();
    Headless().reset();
    Headless().printRequesters = false;
    SetUIBackend(&Headless());
    DelayEnabled(false);
    FileTags = startTags;
    userinfo.es.es_GadgetFormat = "CONTINUE|ABORT";  // the requester layer's buttons at start
    ResetSettings();
    ResetCommandFlags();
    ResetModel();
    if (!startProgram) return;
    ASSERT_EQ(SetupProgram(), 0);
    SetNotifyWindow(RMWnd);
    DisableGadgets();
    forget();
}

void Audit::TearDown() {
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

std::vector<Seen> Audit::seen() const {
    std::vector<Seen> all;
    for (const auto &s : Headless().requesters) all.push_back({s.title, s.body, s.buttons});
    return all;
}

void Audit::forget() const {
    Headless().requesters.clear();
    Headless().titles.clear();
}

std::vector<std::string> Audit::slots() const {
    std::vector<std::string> names;
    for (LONG i = 0; lvm && i < RM_FILE_SLOTS; ++i) names.emplace_back(lvm->lvm_Nodes[i].ln_Name);
    return names;
}

std::string Audit::writeFile(const std::string &name, const std::string &text) const {
    std::string p = name.find('/') == std::string::npos ? path(name) : name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

std::string Audit::readFile(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Audit::iconFile() const { return ProgramDirectory() + "/" + programName + ".info"; }

void Audit::writeIcon(const std::vector<std::string> &lines) const {
    std::string text;
    for (const std::string &l : lines) text += l + "\n";
    writeFile(iconFile(), text);
}

void Audit::addFiles(const std::vector<std::string> &names) {
    for (const std::string &n : names) TypeIntoField(GD_FileNameStr, n.c_str());
    SetGadgetString(GD_FileNameStr, "");
}
