// golden_fixture.cpp: the end-to-end set-up shared by the golden and real-code tests.
#include "golden_fixture.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GlobalObjects/libraries.h"
#include "GlobalObjects/requesters.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/headless.h"
#include "questions.h"

// The settings in force that the engine reads; the front end defines them in the program.
static char scannerOutput[NAME_BUFFER] = "scan.out";
STRPTR TTScannerOutput = scannerOutput;

namespace {
int scratchNumber = 0;
Window *window = nullptr;

std::vector<char> buffer(const std::string &text) {
    std::vector<char> b(text.begin(), text.end());
    b.push_back('\0');
    return b;
}
}  // namespace

void GoldenTest::SetUp() {
    ResetModel();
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
    dir = "/tmp/ramulet-golden-" + std::to_string(getpid()) + "-" + std::to_string(++scratchNumber);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    previousDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // the list names files as "work:demo.c" would read
}

void GoldenTest::TearDown() {
    std::filesystem::current_path(previousDir);
    ResetModel();
    SetNotifyWindow(nullptr);
    CloseWindow(window);
    RMWnd = nullptr;
    CloseLibs();
    std::filesystem::remove_all(dir);
}

void GoldenTest::writeFile(const std::string &name, const std::string &content) const {
    std::ofstream(name, std::ios::binary) << content;
}

std::string GoldenTest::readFile(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

LONG GoldenTest::build(const std::vector<std::string> &paths) {
    std::string text;
    for (const auto &p : paths) text += p + "\n";
    writeFile("ramula.rm", text);
    auto temp = buffer("funcs.txt"), list = buffer("ramula.rm"), scanner = buffer(SCANNER_PATH);
    testing::internal::CaptureStderr();
    LONG result = BuildFuncs(temp.data(), static_cast<LONG>(paths.size()), list.data(), scanner.data());
    err = testing::internal::GetCapturedStderr();
    return result;
}

LONG GoldenTest::profile(const std::string &output, LONG length, LONG width, LONG right, LONG left,
                         BOOL statsOnly, const std::string &target) {
    auto temp = buffer("funcs.txt"), list = buffer("ramula.rm"), out = buffer(output),
         suffix = buffer(".diagram"), fname = buffer(target);
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(temp.data());
    LONG stats = ComputeStats(list.data());
    LONG result = Ramulet(list.data(), out.data(), suffix.data(), fname.data(), length, width, right, left,
                          statsOnly);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stats, 0);
    report = readFile(output + ".diagram");
    return result;
}
