// audit_fixture.cpp: the scratch project, its build and profile, and the report pieces.
#include "audit_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GlobalObjects/libraries.h"
#include "GlobalObjects/requesters.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "questions.h"

// The setting in force that the builder reads; the front end defines it in the program.
static char scannerOutput[NAME_BUFFER] = "scan.out";
// Points at the array above, so the setting begins as the relative name scan.out, which falls in
// the scratch directory once SetUp has changed to it.
STRPTR TTScannerOutput = scannerOutput;

namespace {
int scratchNumber = 0;
// Kept apart from RMWnd so that TearDown closes the window SetUp opened, whatever RMWnd holds by
// then.
Window *window = nullptr;

// Makes a writable, null-terminated copy for functions that take a STRPTR. The vector must outlive
// the call that uses its data().
std::vector<char> buffer(const std::string &text) {
    std::vector<char> b(text.begin(), text.end());
    b.push_back('\0');
    return b;
}

// Results longer than 1023 characters are cut off. Strings must be passed as c_str(), since the
// arguments go on to snprintf.
std::string format(const char *fmt, auto... args) {
    char text[1024];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}
}  // namespace

void AuditTest::SetUp() {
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
    // The process number and a running count keep tests apart: the third test of process 4711 uses
    // /tmp/ramulet-audit-4711-3. Leftovers under that name are removed next.
    dir = "/tmp/ramulet-audit-" + std::to_string(getpid()) + "-" + std::to_string(++scratchNumber);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    previousDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // "work:proj/a.c" is the file a.c of the drawer "work:proj"
}

void AuditTest::TearDown() {
    // The scratch directory must be left before it is removed; otherwise current_path() in the
    // next SetUp would throw.
    std::filesystem::current_path(previousDir);
    ResetModel();
    SetNotifyWindow(nullptr);
    CloseWindow(window);
    RMWnd = nullptr;
    CloseLibs();
    std::filesystem::remove_all(dir);
}

void AuditTest::writeFile(const std::string &name, const std::string &content) const {
    std::filesystem::path p(name);
    // A plain name such as a.c has no parent path, hence nothing to create.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(name, std::ios::binary) << content;
}

// Gives an empty string for a missing file too; exists() tells the two apart.
std::string AuditTest::readFile(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool AuditTest::exists(const std::string &name) { return std::filesystem::exists(name); }

// Writes one list line per entry and passes their number along. The result stays in funcs.txt and
// ramula.rm, which profile() reads, so build() has to come first.
LONG AuditTest::build(const std::vector<std::string> &listLines) {
    std::string text;
    for (const auto &line : listLines) text += line + "\n";
    writeFile("ramula.rm", text);
    auto temp = buffer("funcs.txt"), list = buffer("ramula.rm"), scanner = buffer(SCANNER_PATH);
    testing::internal::CaptureStderr();
    LONG result = BuildFuncs(temp.data(), static_cast<LONG>(listLines.size()), list.data(), scanner.data());
    err = testing::internal::GetCapturedStderr();
    return result;
}

LONG AuditTest::profile(const std::string &output, LONG length, LONG pageWidth, LONG right, LONG left,
                        BOOL statsOnly, const std::string &target) {
    auto temp = buffer("funcs.txt"), list = buffer("ramula.rm"), out = buffer(output),
         suffix = buffer(".diagram"), fname = buffer(target);
    // Dropped here so that only what this run shows is kept, without the requesters of build().
    Headless().titles.clear();
    Headless().requesters.clear();
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(temp.data());
    // The result is only recorded; the profile run follows whatever it is.
    statsResult = ComputeStats(list.data());
    LONG result = Ramulet(list.data(), out.data(), suffix.data(), fname.data(), length, pageWidth, right, left,
                          statsOnly);
    err = testing::internal::GetCapturedStderr();
    report = readFile(output + ".diagram");
    return result;
}

namespace audit {
const std::string banner = "RAMULET (C) 2026 the Ramulet authors - Linux edition";

std::string header(int page, int margin, int width) {
    std::string m(static_cast<size_t>(margin), ' ');
    // At width 80 the 52-character banner gets 18 spaces, and with the nine of "Page:%4d" the line
    // ends one column short of the rule. Below width 62 the padding would be negative, so none is
    // added.
    int pad = width - 10 - static_cast<int>(banner.size());
    return m + banner + std::string(pad > 0 ? static_cast<size_t>(pad) : 0, ' ') + format("Page:%4d\n", page) + m +
           std::string(static_cast<size_t>(width), '-') + "\n\n";
}

std::string box(int deep, const std::string &name, const std::string &module, long count) {
    std::string p;
    // Each level adds four characters, so 19 take 76 of the 80 bytes; deeper boxes are drawn at
    // the depth of level 19.
    for (int i = 0; i < deep && i < 19; ++i) p += "   |";  // 19 levels fill the 80-byte prefix
    std::string countLine = count == 1 ? p + " |   Used =  Once    |\n"
                                       : p + format(" |   Used =  %3u     |\n", static_cast<unsigned>(count));
    // Names are padded or cut to 17 characters, which keeps every row 22 wide. The module row
    // starts with "-+" to join the box to the bar on its left.
    return p + " +-------------------+\n" + p + format(" | %-17.17s |\n", name.c_str()) + p +
           format("-+ %-17.17s |\n", module.c_str()) + countLine + p + " +-------------------+\n";
}

std::string indent(const std::string &text, int margin) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // Empty lines and lines starting with a form feed stay as they are.
        if (!line.empty() && line[0] != '\f') line = std::string(static_cast<size_t>(margin), ' ') + line;
        out += line + "\n";
    }
    // The loop ends every line with a newline, so one is taken back if the text had none at its
    // end: with margin 2, "a\n\nb" becomes "  a\n\n  b".
    if (!text.empty() && text.back() != '\n') out.pop_back();
    return out;
}

std::string statLine(const std::string &file, unsigned lines, long bytes) {
    return format("%-32.32s - %6u lines, %7ld bytes\n", file.c_str(), lines, bytes);
}

std::string indexLine(const std::string &name, const std::string &module, int used) {
    return format("%-32.32s - %-22.22s used %4d\n", name.c_str(), module.c_str(), used);
}

std::string unusedLine(const std::string &name, const std::string &module) {
    // The name column is 30 wide here but 32 in indexLine(), so a 31-character name is whole there
    // and cut here.
    return format("%-30.30s - %-25.25s\n", name.c_str(), module.c_str());
}
}  // namespace audit
