// audit_fixture.cpp: the set-up of the scanner audit (see audit_fixture.h): scratch files,
// the model and window, RMDefScanner as a process, the call scan of a list file.
#include "audit_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GlobalObjects/libraries.h"
#include "GlobalObjects/requesters.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "questions.h"

// The setting in force that the builder reads; the front end defines it in the program.
static char scannerOutput[NAME_BUFFER];
STRPTR TTScannerOutput = scannerOutput;

namespace {
int scratchNumber = 0;
}

std::string withModule(std::string text, const std::string &module) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + module.size()))
        text.replace(at, 1, module);
    return text;
}

void AuditTest::SetUp() {
    ResetModel();
    exec_test::FailAllocationAt(0);
    DelayEnabled(false);
    Headless().reset();
    Headless().printRequesters = false;
    OpenLibs();
    LockPubScreen(nullptr);
    window = OpenWindowTags(nullptr, WA_Title, "t", WA_Flags, WFLG_ACTIVATE, TAG_DONE);
    RMWnd = window;
    RMWdt = "Ramulet";
    SetNotifyWindow(RMWnd);
    SetReqButtons(nullptr);
    // Lower case: listed paths are lower-cased to find their modules.
    dir = "/tmp/ramulet-audit-scan-" + std::to_string(getpid()) + "-" + std::to_string(++scratchNumber);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    list = path("list.rm");
    std::strcpy(scannerOutput, path("scan.out").c_str());
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
}

void AuditTest::TearDown() {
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

std::string AuditTest::writeFile(const std::string &name, const std::string &content) const {
    std::string full = path(name);
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

std::string AuditTest::readFile(const std::string &fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

AuditTest::DefScan AuditTest::runScanner(const std::string &source) {
    std::string in = writeFile("t.c", source), out = path("t.out"), messages = path("t.err");
    std::filesystem::remove(out);
    // The scratch paths hold no quote, so single quotes keep each one a single word.
    std::string command = "'" + std::string(SCANNER_PATH) + "' '" + in + "' '" + out + "' 2>'" + messages + "'";
    int status = std::system(command.c_str());
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {code, readFile(out), readFile(messages)};
}

Module *AuditTest::defineModule(const std::string &name, std::initializer_list<const char *> functions,
                                LONG entryUsed) {
    EXPECT_TRUE(AddModule(name.c_str()));
    Module *m = &Modules[FindModule(name.c_str())];
    for (const char *f : functions) {
        EXPECT_TRUE(AddFunction(m, f, m->deffncs));
        Function *record = FindFunction(f, m->deffncs);
        LONG i = FindBlankSFunc();
        EXPECT_GE(i, 0);
        SFuncs[i] = sfuncs{record->name, entryUsed, nullptr, m->name};
    }
    CountModules(Modules);
    return m;
}

LONG AuditTest::scan(const std::vector<std::string> &listLines) {
    std::string text;
    for (const auto &line : listLines) text += line + "\n";
    writeFile("list.rm", text);
    auto name = writable(list);
    testing::internal::CaptureStderr();
    LONG result = CallScan(name.data());
    err = testing::internal::GetCapturedStderr();
    return result;
}

std::string AuditTest::callsOf(const char *function) {
    Function *f = nullptr;
    for (auto &m : Modules)
        if (!f) f = FindFunction(function, m.deffncs);
    if (!f) return "-";
    std::string text;
    for (Function *c = f->calls; c; c = c->next)
        text += (text.empty() ? "" : " ") + std::string(c->name) + ":" + std::to_string(c->used);
    return text;
}

LONG AuditTest::usedOf(const char *function) {
    for (auto &m : Modules)
        if (Function *f = FindFunction(function, m.deffncs)) return f->used;
    return -1;
}
