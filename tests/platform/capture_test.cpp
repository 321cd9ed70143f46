// capture_test.cpp: RunProgram: programs run without a shell from a directory, their output
// taken in whole or cut at its limit, the start of their error stream kept, and ended with the
// program like System's commands.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/children.h"
#include "platform/dos.h"
#include "tests/support/process.h"
#include "tests/support/test_support.h"

namespace {
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using Words = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr size_t kLimit = size_t{64} << 20;

void writeScript(const std::string &path, const std::string &text) {
    writeFile(path, text);
    fs::permissions(path, fs::perms(0755));
}

TEST(RunProgram, OutputErrorsAndStatusAreThePrograms) {
    CapturedRun run = RunProgram({"/bin/sh", "-c", "printf out; printf err >&2; exit 3"}, "", kLimit);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.output, "out");
    EXPECT_EQ(run.errors, "err");
    EXPECT_FALSE(run.cut);
    EXPECT_EQ(run.problem, "");
}

TEST(RunProgram, WordsReachTheProgramAsTheyAreAndNoShellReadsThem) {
    TempDir tmp;
    std::string made = tmp / "made";
    CapturedRun run = RunProgram({"printf", "%s|", "a b", "$HOME", ";", "`touch " + made + "`", "$(touch " + made + ")",
                                  "> " + made},
                                 "", kLimit);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "a b|$HOME|;|`touch " + made + "`|$(touch " + made + ")|> " + made + "|");
    EXPECT_FALSE(fileExists(made));
    // a file without #! is no program: it is not handed to a shell to read
    writeScript(tmp / "no-interpreter", "touch " + made + "\n");
    CapturedRun script = RunProgram({tmp / "no-interpreter"}, "", kLimit);
    EXPECT_FALSE(script.started);
    EXPECT_EQ(script.problem, "cannot start " + tmp / "no-interpreter" + ": Exec format error");
    EXPECT_FALSE(fileExists(made));
}

// The standard input is empty: a program that reads it ends at once instead of waiting.
TEST(RunProgram, TheStandardInputIsEmpty) {
    CapturedRun run = RunProgram({"cat"}, "", kLimit);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
}

TEST(RunProgram, TheProgramRunsInTheDirectoryAndIsFoundAsMakeFindsIt) {
    TempDir tmp;
    fs::create_directories(tmp / "work/tools");
    writeScript(tmp / "work/tools/tool", "#!/bin/sh\necho tool \"$@\"\n");
    EXPECT_EQ(RunProgram({"pwd", "-P"}, tmp / "work", kLimit).output, tmp / "work\n");
    EXPECT_EQ(RunProgram({"./tools/tool", "x"}, tmp / "work", kLimit).output, "tool x\n");
    EXPECT_EQ(RunProgram({"tools/tool"}, tmp / "work", kLimit).output, "tool\n");
    testsupport::EnvVar path("PATH", (tmp / "work/tools:/usr/bin:/bin").c_str());
    EXPECT_EQ(RunProgram({"tool", "y"}, "", kLimit).output, "tool y\n");
}

TEST(RunProgram, AProgramThatCannotStartIsToldWithTheSystemsReason) {
    TempDir tmp;
    writeFile(tmp / "plain", "#!/bin/sh\n");
    fs::create_directory(tmp / "dir");
    struct Case {
        Words words;
        std::string directory, problem;
    } cases[] = {
        {{"no-such-program-here"}, "", "cannot start no-such-program-here: No such file or directory"},
        {{"./missing/prog"}, tmp.path(), "cannot start ./missing/prog: No such file or directory"},
        {{tmp / "plain"}, "", "cannot start " + tmp / "plain" + ": Permission denied"},
        {{tmp / "dir"}, "", "cannot start " + tmp / "dir" + ": Permission denied"},
        {{"pwd"}, tmp / "none", "cannot enter " + tmp / "none" + ": No such file or directory"},
        {{"pwd"}, tmp / "plain", "cannot enter " + tmp / "plain" + ": Not a directory"},
        {{}, "", "no program to run"},
    };
    for (const Case &c : cases) {
        CapturedRun run = RunProgram(c.words, c.directory, kLimit);
        EXPECT_FALSE(run.started) << c.problem;
        EXPECT_EQ(run.problem, c.problem);
        EXPECT_EQ(run.status, -1) << c.problem;
    }
    EXPECT_EQ(RunningCommands(), 0);
}

TEST(RunProgram, OutputPastTheLimitStopsTheProgram) {
    CapturedRun whole = RunProgram({"head", "-c", "10000000", "/dev/zero"}, "", 10000000);
    EXPECT_EQ(whole.status, 0);
    EXPECT_FALSE(whole.cut);
    EXPECT_EQ(whole.output, std::string(10000000, '\0'));
    CapturedRun endless = RunProgram({"yes"}, "", 1 << 20);
    EXPECT_TRUE(endless.started);
    EXPECT_TRUE(endless.cut);
    EXPECT_EQ(endless.output.size(), size_t{1} << 20);
    EXPECT_EQ(endless.output.substr(0, 4), "y\ny\n");
    EXPECT_EQ(endless.status, 128 + SIGKILL);
    EXPECT_EQ(endless.problem, "its output passed 1048576 bytes");
}

// A program that writes much to its error stream is not held up by it: the start is kept, the
// rest read and dropped.
TEST(RunProgram, OnlyTheStartOfTheErrorStreamIsKept) {
    CapturedRun run =
        RunProgram({"/bin/sh", "-c", "head -c 1000000 /dev/zero | tr '\\0' e >&2; echo done"}, "", kLimit);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "done\n");
    EXPECT_EQ(run.errors, std::string(RUN_ERROR_BYTES, 'e'));
}

// A program that runs is in the record of running commands until it ends, so that the signal
// clean-up can end it.
TEST(RunProgram, ARunningProgramIsRecordedAndCanBeSignalled) {
    EXPECT_EQ(RunningCommands(), 0);
    CapturedRun run;
    std::thread runner([&] { run = RunProgram({"sleep", "60"}, "", kLimit); });
    while (RunningCommands() == 0) std::this_thread::yield();
    SignalRunningCommands(SIGTERM);
    runner.join();
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_EQ(RunningCommands(), 0);
}

// The program is ending: what RunProgram started ends, what that started too, and the call
// never returns, so that nothing goes on with the result meanwhile.
TEST(RunProgram, EndingTheProgramEndsItsProgramsAndTheCallNeverReturns) {
    TempDir tmp;
    writeScript(tmp / "slow", "#!/bin/sh\n/bin/sleep 60 &\necho $! > \"$1\"\nwait\n");
    std::string started = tmp / "started";
    int code = testsupport::runInChild([&] {
        std::atomic<bool> returned{false};
        std::thread runner([&] {
            RunProgram({tmp / "slow", started}, "", kLimit);
            returned = true;
        });
        runner.detach();
        for (int i = 0; i < 500 && readFile(started).empty(); ++i) usleep(10000);
        pid_t sleeper = std::atoi(readFile(started).c_str());
        if (sleeper <= 0) return 1;
        EndRunningCommands();
        for (int i = 0; i < 100 && testsupport::processRunning(sleeper); ++i) usleep(10000);
        if (testsupport::processRunning(sleeper)) return 2;
        usleep(200000);
        return returned ? 3 : 0;
    });
    EXPECT_EQ(code, 0);
}

// The pipes of one program are closed in every other program started meanwhile (so that each
// read ends when its own program ends): a program started while another runs holds none of
// the pipes the running one writes to.
TEST(RunProgram, NoProgramGetsAnotherOnesPipes) {
    CapturedRun slow;
    std::thread runner([&] { slow = RunProgram({"sleep", "60"}, "", kLimit); });
    while (RunningCommands() == 0) std::this_thread::yield();
    std::set<pid_t> running = SignalRunningCommands(0);  // signal 0: only their numbers
    ASSERT_EQ(running.size(), 1u);
    std::vector<std::string> pipes;
    for (int stream : {1, 2}) {
        std::string link = "/proc/" + std::to_string(*running.begin()) + "/fd/" + std::to_string(stream);
        pipes.push_back(fs::read_symlink(link).string());
    }
    CapturedRun listing = RunProgram({"ls", "-l", "/proc/self/fd/"}, "", kLimit);
    SignalRunningCommands(SIGTERM);
    runner.join();
    EXPECT_EQ(listing.status, 0);
    for (const std::string &pipe : pipes) {
        EXPECT_EQ(pipe.rfind("pipe:", 0), 0u) << pipe;
        EXPECT_EQ(listing.output.find(pipe), std::string::npos) << pipe << " in\n" << listing.output;
    }
}

// With the program's own standard streams closed, a new pipe may get their numbers: the
// program run still writes to its pipe, not to a closed stream.
TEST(RunProgram, WorksWithTheStandardStreamsClosed) {
    int code = testsupport::runInChild([] {
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        CapturedRun run = RunProgram({"echo", "hi"}, "", kLimit);
        return run.output == "hi\n" && run.status == 0 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST(RunProgram, ProgramsRunFromSeveralThreadsAtOnce) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 10; ++k) {
                std::string word = std::to_string(t) + "-" + std::to_string(k);
                CapturedRun run = RunProgram({"echo", word}, "", kLimit);
                if (run.output != word + "\n" || run.status != 0) ++wrong;
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(RunningCommands(), 0);
}
}  // namespace
