// defscan_test.cpp: RMDefScanner's side: the saved inputs of its fuzz target replayed, a
// gadget library that cannot be opened, and an output file that cannot be written.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "defscan/DefScanner.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"
#include "tests/robustness/replay.h"

TEST(DefScanReplay, SavedInputs) {
    auto inputs = SavedInputs("defscan");
    EXPECT_FALSE(inputs.empty());
    for (const auto &file : inputs) {
        SCOPED_TRACE(file.string());
        std::vector<uint8_t> bytes = Bytes(file);
        EXPECT_EQ(FuzzDefScan(bytes.data(), bytes.size()), 0);
    }
}

namespace {
void replay(const char *target, int (*run)(const uint8_t *, size_t)) {
    auto inputs = SavedInputs(target);
    EXPECT_FALSE(inputs.empty()) << "no saved inputs for " << target;
    for (const auto &file : inputs) {
        SCOPED_TRACE(file.string());
        std::vector<uint8_t> bytes = Bytes(file);
        EXPECT_EQ(run(bytes.data(), bytes.size()), 0);
    }
}
}  // namespace

TEST(DefScanReplay, TokenizerInputs) { replay("ctokens", FuzzCTokens); }
TEST(DefScanReplay, RecogniserInputs) { replay("crules", FuzzCRules); }

namespace {
std::string source() {
    std::string path = fuzz::ScratchPath("f.c");
    std::string text = "int f(void)\n{\n}\n";
    fuzz::WriteFile(path, reinterpret_cast<const uint8_t *>(text.data()), text.size());
    return path;
}

int run(const std::string &in, const std::string &out, std::string *err) {
    std::string a = in, b = out;
    char program[] = "RMDefScanner";
    char *argv[] = {program, a.data(), b.data(), nullptr};
    testing::internal::CaptureStderr();
    int result = DefScanMain(3, argv);
    *err = testing::internal::GetCapturedStderr();
    return result;
}
}  // namespace

// Without gadtools.library (or its interface) RMDefScanner says so and scans all the same.
TEST(DefScanFaults, NoGadgetLibrary) {
    const struct {
        bool wholeLibrary;
        const char *message;
    } cases[] = {{true, "Could NOT open gadtools library (V50)! "},
                 {false, "Could NOT open GadToolsIFace library (V50)! "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        exec_test::ResetLibraries();
        if (c.wholeLibrary) exec_test::FailLibrary("gadtools.library", true);
        else exec_test::FailInterface("gadtools.library", true);
        long live = exec_test::LiveAllocations();
        std::string err, out = fuzz::ScratchPath("names.out");
        EXPECT_EQ(run(source(), out, &err), 0);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(fuzz::ReadFile(out), "f\n");
        EXPECT_EQ(exec_test::LiveAllocations(), live);
    }
    exec_test::ResetLibraries();
}

// Names that cannot be written: a full device, or a file-size limit of 1 byte in a child.
TEST(DefScanFaults, OutputThatCannotBeWritten) {
    std::string err;
    EXPECT_EQ(run(source(), "/dev/full", &err), ERROR_DISK_FULL);
    EXPECT_EQ(err, "Could NOT open /dev/full for writing!");
    std::string in = source(), out = fuzz::ScratchPath("cut.out");
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1, 1};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string ignored;
        _exit(run(in, out, &ignored) & 0xFF);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ERROR_DISK_FULL);
    EXPECT_EQ(fuzz::ReadFile(out), "f");  // what was written stays
}

// Found by the fuzzer: the keyword test sees the token as matched, asterisks included, so a
// keyword behind asterisks is written as a name (and only there).
TEST(DefScanFaults, AKeywordBehindAsterisksIsAName) {
    std::string in = fuzz::ScratchPath("k.c"), out = fuzz::ScratchPath("k.out"), err;
    std::string text = "static char *sizeof(const char *s)\n{\n}\nint *while(void)\n{\n}\nint while(void)\n{\n}\n";
    fuzz::WriteFile(in, reinterpret_cast<const uint8_t *>(text.data()), text.size());
    EXPECT_EQ(run(in, out, &err), 0);
    EXPECT_EQ(fuzz::ReadFile(out), "sizeof\nwhile\n");
}
