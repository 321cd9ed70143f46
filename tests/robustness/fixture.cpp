// fixture.cpp: Ramulet brought up and down around each robustness test.
#include "tests/robustness/fixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "gui/config.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "tests/support/engine_support.h"
#include "tests/support/frontend_support.h"

namespace fs = std::filesystem;

const char *ScannerPath() { return SCANNER_PATH; }

namespace {
// Static storage because TTScannerOutput keeps pointing here after SetUp returns, while path()
// yields only a temporary string.
char scannerOutput[NAME_BUFFER];
}

// The order matters: the private directory and the environment come first, then the platform, then
// the libraries, then the program. Any ASSERT that fails here ends the set-up at that point.
void Robust::SetUp() {
    setenv("LANGUAGE", "en", 1);
    unsetenv("RAMULET_CATALOG_DIR");
    previousDir = fs::current_path();
    if (RMWnd) ShutDownProgram();  // a replay earlier in this process left the program up
    dir = testsupport::makeTempDir("ramulet-robust");
    ASSERT_FALSE(dir.empty());
    fs::current_path(dir);
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    programName = "robust-" + testsupport::uniquePart(dir);  // its icon goes beside the program
    PlatformInit(programName.c_str());
    // Closed and reopened around the reset, so library or allocation failures set by an earlier
    // test don't reach this start-up.
    CloseStartupLibraries();
    exec_test::ResetLibraries();
    exec_test::FailAllocationAt(0);
    OpenStartupLibraries();
    SetUIBackend(&Headless());
    Headless().reset();
    Headless().printRequesters = false;
    DelayEnabled(false);
    ResetSettings();
    ResetModel();
    ASSERT_EQ(SetupProgram(), 0);
    SetNotifyWindow(RMWnd);
    DisableGadgets();
    std::strcpy(scannerOutput, path("scan.out").c_str());
    TTScannerOutput = scannerOutput;
    funcs = path("funcs.txt");
    list = path("list.rm");
    report = path("out.diagram");
}

// Failure injection goes off first, so the clean-up's own allocations succeed. The process leaves
// dir before dir is removed, and the icon is removed separately because it lies outside dir.
void Robust::TearDown() {
    exec_test::FailAllocationAt(0);
    testsupport::releaseProgram();
    ResetSettings();
    Headless().reset();
    fs::current_path(previousDir);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::remove(iconFile(), ignored);
}

std::string Robust::write(const std::string &name, const std::string &text) const {
    return testsupport::writeFileIn(dir, name, text);
}

std::string Robust::iconFile() const { return ProgramDirectory() + "/" + programName + ".info"; }

// An empty scanner name selects the real one from ScannerPath().
LONG Robust::build(const std::vector<std::string> &sources, const std::string &scanner) {
    return testsupport::buildFunctions(funcs, list, sources, scanner.empty() ? ScannerPath() : scanner, nullptr);
}

LONG Robust::profile(const std::string &target, LONG pageLength, std::string *err) {
    // The base "out" and the suffix ".diagram" together name the file that report points to.
    testsupport::ProfileRun run =
        testsupport::runProfile(funcs, list, {path("out"), ".diagram", target, pageLength, 80, 5, 5, FALSE});
    if (err) *err = run.err;
    return run.result;
}

std::vector<std::string> Robust::shown() const {
    std::vector<std::string> texts;
    for (const auto &r : Headless().requesters) texts.push_back(r.title + "|" + r.body);
    return texts;
}

std::string Robust::underFileSizeLimit(long limit, const std::function<std::string()> &step) {
    int channel[2];
    if (pipe(channel) != 0) return "(no pipe)";
    // Output still buffered at the fork would be copied into the child and could appear twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return "(no fork)";
    if (child == 0) {
        close(channel[0]);
        // By default SIGXFSZ would kill the child at the first write past the limit.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        setrlimit(RLIMIT_FSIZE, &r);
        std::string text = step();
        ssize_t ignored = ::write(channel[1], text.data(), text.size());
        (void)ignored;
        // Skips the exit handlers and static destructors inherited from the test process.
        _exit(0);
    }
    // While the parent holds this write end open, read() would never return 0 and the loop below
    // would hang.
    close(channel[1]);
    std::string text;
    char buf[4096];
    // Drained before waitpid: a child whose text exceeds the pipe's capacity blocks in write until
    // someone reads.
    for (ssize_t n; (n = ::read(channel[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "(child ended abnormally)";
    return text;
}
