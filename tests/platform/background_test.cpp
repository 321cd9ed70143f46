// background_test.cpp: the task's signals (allocated, sent from other threads, waited for with
// a window port or without) and BackgroundProgram: a program run on a thread of its own whose
// end is signalled, stopped with its process group on request.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/children.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/headless.h"
#include "platform/intuition.h"
#include "tests/support/process.h"
#include "tests/support/test_support.h"

namespace {
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kLimit = size_t{1} << 20;

// A signal allocated for one test and freed after it.
struct OwnSignal {
    BYTE bit = AllocSignal(-1);
    ~OwnSignal() { FreeSignal(bit); }
    ULONG mask() const { return 1u << bit; }
};

TEST(TaskSignals, AllocatedBitsAreTheUsersOnesEachOnceAndComeBackWhenFreed) {
    EXPECT_EQ(AllocSignal(PORT_SIGNAL_BIT), -1);  // the ports' bit is the system's
    EXPECT_EQ(AllocSignal(3), -1);
    EXPECT_EQ(AllocSignal(40), -1);
    std::vector<BYTE> bits;
    for (BYTE b; (b = AllocSignal(-1)) >= 0;) bits.push_back(b);
    EXPECT_EQ(bits.size(), 16u);
    for (BYTE b : bits) EXPECT_TRUE(b >= 16 && b <= 31) << int(b);
    EXPECT_EQ(AllocSignal(bits[0]), -1);  // taken
    FreeSignal(bits[0]);
    EXPECT_EQ(AllocSignal(bits[0]), bits[0]);
    for (BYTE b : bits) FreeSignal(b);
}

TEST(TaskSignals, ASignalIsKeptUntilTakenAndOnlyAllocatedOnesAreReceived) {
    OwnSignal s;
    ASSERT_GE(s.bit, 16);
    Signal(s.mask() | 1u << 5);  // 5 was never allocated
    EXPECT_EQ(SetSignal(0, 0), s.mask());
    EXPECT_EQ(SetSignal(0, s.mask()), s.mask());  // taken
    EXPECT_EQ(SetSignal(0, 0), 0u);
    Signal(s.mask());
    FreeSignal(s.bit);  // forgotten with its bit
    EXPECT_EQ(SetSignal(0, 0), 0u);
    s.bit = AllocSignal(-1);
}

// Wait returns the signal another thread sends, without a window and with one whose port stays
// empty; a message on the port is returned as the port's bit.
TEST(TaskSignals, WaitReturnsASignalFromAnotherThreadOrAMessageOnThePort) {
    OwnSignal s;
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Signal(s.mask());
    });
    EXPECT_EQ(Wait(s.mask()), s.mask());
    sender.join();
    EXPECT_EQ(SetSignal(0, 0), 0u);  // Wait took it

    Headless().reset();
    Screen *screen = LockPubScreen(nullptr);
    Window *window = OpenWindowTags(nullptr, WA_Width, 100, WA_Height, 100, WA_CustomScreen, screen, TAG_DONE);
    ASSERT_NE(window, nullptr);
    ULONG port = 1u << window->UserPort->mp_SigBit;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Signal(s.mask());
    });
    EXPECT_EQ(Wait(port | s.mask()), s.mask());  // the headless script is empty: no "q" while a signal is awaited
    late.join();
    PostIntuiMessage(window, IDCMP_GADGETUP, 1, nullptr);
    Signal(s.mask());
    EXPECT_EQ(Wait(port | s.mask()), s.mask());  // a signal first, then the port
    EXPECT_EQ(Wait(port | s.mask()), port);
    GT_ReplyIMsg(GT_GetIMsg(window->UserPort));
    EXPECT_EQ(Wait(port), port);  // nothing awaited besides the port: the script's end, "q"
    IntuiMessage *q = GT_GetIMsg(window->UserPort);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Code, 'q');
    GT_ReplyIMsg(q);
    CloseWindow(window);
    UnlockPubScreen(nullptr, screen);
}

TEST(BackgroundProgram, ItsEndIsSignalledWithTheRunAsRunProgramGivesIt) {
    OwnSignal s;
    BackgroundProgram p({"/bin/sh", "-c", "sleep 0.2; printf out; printf err >&2; exit 4"}, "", kLimit, s.mask());
    EXPECT_FALSE(p.Ended());  // the caller goes on meanwhile
    EXPECT_EQ(Wait(s.mask()), s.mask());
    EXPECT_TRUE(p.Ended());
    const CapturedRun &run = p.Result();
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.output, "out");
    EXPECT_EQ(run.errors, "err");
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(RunningCommands(), 0);
}

TEST(BackgroundProgram, OneThatCannotStartIsSignalledToo) {
    OwnSignal s;
    BackgroundProgram p({"no-such-program-here"}, "", kLimit, s.mask());
    EXPECT_EQ(Wait(s.mask()), s.mask());
    EXPECT_FALSE(p.Result().started);
    EXPECT_EQ(p.Result().problem, "cannot start no-such-program-here: No such file or directory");
}

// Stop ends the program and what it started (its process group), at once, and its end is
// signalled like any other; destroying the record of a running program stops it too.
TEST(BackgroundProgram, StopEndsTheProgramAndItsChildren) {
    TempDir tmp;
    std::string started = tmp / "started";
    writeFile(tmp / "slow", "#!/bin/sh\n/bin/sleep 60 &\necho $! > \"$1\"\nwait\n");
    fs::permissions(tmp / "slow", fs::perms(0755));
    OwnSignal s;
    BackgroundProgram p({tmp / "slow", started}, "", kLimit, s.mask());
    for (int i = 0; i < 500 && readFile(started).empty(); ++i) usleep(10000);
    pid_t sleeper = std::atoi(readFile(started).c_str());
    ASSERT_GT(sleeper, 0);
    Clock::time_point asked = Clock::now();
    p.Stop();
    EXPECT_EQ(Wait(s.mask()), s.mask());
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(30));  // not the sleep's minute
    const CapturedRun &run = p.Result();
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.status, 128 + SIGKILL);
    EXPECT_EQ(run.problem, "stopped");
    for (int i = 0; i < 100 && testsupport::processRunning(sleeper); ++i) usleep(10000);
    EXPECT_FALSE(testsupport::processRunning(sleeper));
    p.Stop();  // after the end: nothing happens

    std::string second = tmp / "second";
    {
        BackgroundProgram q({tmp / "slow", second}, "", kLimit, s.mask());
        for (int i = 0; i < 500 && readFile(second).empty(); ++i) usleep(10000);
    }
    EXPECT_EQ(RunningCommands(), 0);
    SetSignal(0, s.mask());
}
}  // namespace
