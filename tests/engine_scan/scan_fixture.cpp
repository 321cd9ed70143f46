// scan_fixture.cpp: the shared set-up of the call scanner, recording, builder and profile tests.
#include "scan_fixture.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GlobalObjects/libraries.h"
#include "GlobalObjects/requesters.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "questions.h"

// The settings in force that the engine reads; the front end defines them in the program.
static char scannerOutput[NAME_BUFFER];
STRPTR TTScannerOutput = scannerOutput;

namespace {
int scratchNumber = 0;
}

void ScanTest::SetUp() {
    ResetModel();
    exec_test::FailAllocationAt(0);
    DelayEnabled(false);
    Headless().reset();
    Headless().printRequesters = false;
    OpenLibs();  // as the program has them open, so that titles take no allocation
    LockPubScreen(nullptr);
    window = OpenWindowTags(nullptr, WA_Title, "t", WA_Flags, WFLG_ACTIVATE, TAG_DONE);
    RMWnd = window;
    RMWdt = "Ramulet";
    SetNotifyWindow(RMWnd);
    SetReqButtons(nullptr);
    // Lower case only: the engine lower-cases listed paths to find their modules.
    dir = "/tmp/ramulet-engine-scan-" + std::to_string(getpid()) + "-" + std::to_string(++scratchNumber);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    list = path("list.rm");
    std::strcpy(scannerOutput, path("scan.out").c_str());
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
}

void ScanTest::TearDown() {
    exec_test::FailAllocationAt(0);
    ResetModel();
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
    SetNotifyWindow(nullptr);
    CloseWindow(window);
    RMWnd = nullptr;
    CloseLibs();
    std::filesystem::remove_all(dir);
}

std::string ScanTest::writeFile(const std::string &name, const std::string &content) const {
    std::string full = path(name);
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

std::string ScanTest::readFile(const std::string &fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool ScanTest::exists(const std::string &fullPath) {
    std::error_code ec;  // a name too long for the system is a file that does not exist
    return std::filesystem::exists(fullPath, ec);
}

Module *ScanTest::defineModule(const std::string &name, std::initializer_list<const char *> functions) {
    EXPECT_TRUE(AddModule(name.c_str()));
    Module *m = &Modules[FindModule(name.c_str())];
    for (const char *f : functions) {
        EXPECT_TRUE(AddFunction(m, f, m->deffncs));
        Function *record = FindFunction(f, m->deffncs);
        LONG i = FindBlankSFunc();
        EXPECT_GE(i, 0);
        SFuncs[i] = sfuncs{record->name, record->used, nullptr, m->name};
    }
    CountModules(Modules);
    return m;
}

LONG ScanTest::scan(const std::vector<std::string> &listLines) {
    std::string text;
    for (const auto &line : listLines) text += line + "\n";
    writeFile("list.rm", text);
    auto name = buffer(list);
    testing::internal::CaptureStderr();
    LONG result = CallScan(name.data());
    err = testing::internal::GetCapturedStderr();
    return result;
}

std::string ScanTest::callsOf(const char *function) {
    Function *f = nullptr;
    for (auto &m : Modules)
        if (!f) f = FindFunction(function, m.deffncs);
    if (!f) return "-";
    std::string text;
    for (Function *c = f->calls; c; c = c->next)
        text += (text.empty() ? "" : " ") + std::string(c->name) + ":" + std::to_string(c->used);
    return text;
}

LONG ScanTest::usedOf(const char *function) {
    for (auto &m : Modules)
        if (Function *f = FindFunction(function, m.deffncs)) return f->used;
    return -1;
}
