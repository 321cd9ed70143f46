// fault_injection_test.cpp: a profile run in which one allocation fails, for every allocation
// the run makes; libraries that cannot be opened; a scanner that cannot be started.
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/funcfile.h"
#include "engine/report/diagram.h"
#include "engine/scan/builder.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/exec.h"
#include "tests/robustness/fixture.h"

namespace {
// main calls helper and puts; helper calls other; other (in b.c) calls printf and helper.
const char *A_C = "int main(void)\n{\n    helper(1);\n    puts(\"x\");\n}\n"
                  "int helper(int x)\n{\n    other(x);\n}\n";
const char *B_C = "int other(int y)\n{\n    printf(\"%d\", y);\n    helper(y);\n}\n";

const std::string NO_MEMORY = "System PROBLEM:|Ran out of memory at:  ";
}  // namespace

class FaultInjection : public Robust {
protected:
    void SetUp() override {
        Robust::SetUp();
        ASSERT_EQ(buildTwoFiles(A_C, B_C), 0);
        ResetModel();
    }
    // A profile run on a fresh model; the allocations it made and its report.
    LONG freshRun(long *allocations) {
        ResetModel();
        Headless().requesters.clear();
        exec_test::ResetAllocationCounters();
        LONG result = profile();
        *allocations = exec_test::AllocationsMade();
        return result;
    }
};

// The run's allocations, counted by hand: reading funcs.txt takes one per
// module name and two per defined function (record, name): a.c, main, helper, b.c, other;
// the call scan two per new calls record: main>helper, main>puts, helper>other, other>printf,
// other>helper; then the sort's working array and the merge's working array.
TEST_F(FaultInjection, EveryFailingAllocationOfAProfileRunIsToldAndLeavesNoTrace) {
    struct Expected {
        long first, last;
        std::vector<std::string> firstShown;  // the first requester, by allocation
        bool completes;                       // the run writes the whole report
    };
    const Expected phases[] = {
        {1, 1, {NO_MEMORY + "a.c!"}, false},
        {2, 3, {NO_MEMORY + "main!"}, false},
        {4, 5, {NO_MEMORY + "helper!"}, false},
        {6, 6, {NO_MEMORY + "b.c!"}, false},
        {7, 8, {NO_MEMORY + "other!"}, false},
        {9, 18, {"System PROBLEM:|Ran out of Memory!"}, true},
        {19, 19, {}, true},  // the sort falls back to sorting in place: nothing to tell
        {20, 20, {"System PROBLEM:|Ran out of Memory!\nShould I Continue?"}, false},
    };
    long baseline = exec_test::LiveAllocations();
    long total = 0;
    ASSERT_EQ(freshRun(&total), 0);
    ASSERT_TRUE(shown().empty());
    const std::string normal = read(report);
    ASSERT_EQ(total, 20);
    ResetModel();
    ASSERT_EQ(exec_test::LiveAllocations(), baseline);

    long covered = 0;
    for (const Expected &phase : phases) {
        for (long n = phase.first; n <= phase.last; ++n, ++covered) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            ResetModel();
            Headless().requesters.clear();
            exec_test::FailAllocationAt(n);
            LONG result = profile();
            exec_test::FailAllocationAt(0);
            std::vector<std::string> seen = shown();
            if (phase.firstShown.empty()) {
                EXPECT_TRUE(seen.empty());
            } else {
                ASSERT_FALSE(seen.empty());
                EXPECT_EQ(seen[0], phase.firstShown[0]);
            }
            if (phase.completes) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(seen.size(), phase.firstShown.size());
            }
            if (n == 19) {
                EXPECT_EQ(read(report), normal);
            }
            EXPECT_EQ(outputFP, nullptr);
            EXPECT_EQ(StkIndex, 0);
            ResetModel();
            EXPECT_EQ(exec_test::LiveAllocations(), baseline) << "leaked after allocation " << n;
            // Nothing of the failed run survives into the next: it reports as normal.
            long again = 0;
            EXPECT_EQ(freshRun(&again), 0);
            EXPECT_TRUE(shown().empty());
            EXPECT_EQ(read(report), normal);
        }
    }
    EXPECT_EQ(covered, total);
    // One past the last allocation fails nothing.
    ResetModel();
    Headless().requesters.clear();
    exec_test::FailAllocationAt(total + 1);
    EXPECT_EQ(profile(), 0);
    exec_test::FailAllocationAt(0);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(read(report), normal);
}

// A failed read leaves the model as far as it got, and the run goes on with it: without
// main's module the target is missing; without b.c other becomes a library function.
TEST_F(FaultInjection, ARunAfterAFailedReadWorksOnWhatWasRead) {
    const struct {
        long failing;
        std::vector<std::string> shown;
        const char *inReport;  // a text the report must hold ("" for an empty report)
    } cases[] = {
        {1, {NO_MEMORY + "a.c!", "User ERROR:|main NOT found!\nShould I Continue?"}, ""},
        {6, {NO_MEMORY + "b.c!"}, "(LIBRARY)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        ResetModel();
        Headless().requesters.clear();
        exec_test::FailAllocationAt(c.failing);
        profile();
        exec_test::FailAllocationAt(0);
        EXPECT_EQ(shown(), c.shown);
        if (*c.inReport)
            EXPECT_NE(read(report).find(c.inReport), std::string::npos);
        else
            EXPECT_EQ(read(report), "");
    }
}

// Libraries that cannot be opened: start-up ends (122), helpers fall back to their defaults.
TEST_F(FaultInjection, LibrariesThatCannotBeOpened) {
    ShutDownProgram();
    long live = exec_test::LiveAllocations();
    exec_test::FailLibrary("gadtools.library", true);
    EXPECT_EQ(SetupProgram(), SETUP_NOLIBRARY);
    EXPECT_EQ(exec_test::LiveAllocations(), live);
    EXPECT_EQ(exec_test::OpenCount("gadtools.library"), 0);
    exec_test::ResetLibraries();
    OpenStartupLibraries();
    ASSERT_EQ(SetupProgram(), 0);
    SetNotifyWindow(RMWnd);

    // No icon library (start-up opens it as the program's own code would): the icon's
    // settings cannot be read, the defaults stay.
    write(iconFile(), "PAGEWIDTH=132\nSCANNERNAME=other\n");
    CloseStartupLibraries();
    exec_test::FailLibrary("icon.library", true);
    OpenStartupLibraries();
    char *argv[] = {programName.data(), nullptr};
    ReadIconSettings(1, argv);
    EXPECT_EQ(TTPageWidth, 80);
    EXPECT_STREQ(TTScannerName, "RMDefScanner");
    exec_test::FailLibrary("icon.library", false);
    OpenStartupLibraries();
    ReadIconSettings(1, argv);
    EXPECT_EQ(TTPageWidth, 132);  // the same icon, once the library opens
    ResetSettings();

    // No file requester library: "_Add File" adds nothing; "_Load FileList!" asks.
    exec_test::FailLibrary("asl.library", true);
    Headless().fileAnswers.push_back({dir, "a.c"});
    SetGadgetString(GD_FileNameStr, "");
    EXPECT_EQ(AddFileClicked(0), 1);
    EXPECT_STREQ(lvm->lvm_Nodes[0].ln_Name, "");
    Headless().answers.push_back(1);
    EXPECT_EQ(LoadListFileClicked(0), 1);
    EXPECT_EQ(shown().back(), "Program ERROR:|Problem with Load ListFile Requester!\nShould I Continue?");
    exec_test::FailLibrary("asl.library", false);
}

// A scanner name that names no program: message 122 with the whole command, then 111; the
// build stops with result -1 and the defined-functions file holds nothing.
TEST_F(FaultInjection, AScannerThatCannotBeStarted) {
    Headless().requesters.clear();
    EXPECT_EQ(build({"a.c"}, "no-such-scanner"), -1);
    const std::vector<std::string> expected = {
        "Invalid ToolType?|no-such-scanner a.c " + path("scan.out") +
            "\n could NOT be run by the System,\ncheck your spelling!",
        "BuildFuncs() Problem:|Cannot process a.c"};
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(read(funcs), "");
}

// "Load Built Functions..": every allocation of the read failing in turn. A failed module
// line ends the read with -3, a failed function line with -5; message 113 names the line.
TEST_F(FaultInjection, EveryFailingAllocationOfALoadIsTold) {
    write("saved.txt", "a.c:\nmain\nhelper;\nb.c:\nother;\n");
    const struct {
        long failing;
        LONG result;
        const char *name;
    } cases[] = {{1, -3, "a.c"}, {2, -5, "main"}, {3, -5, "main"}, {4, -5, "helper"}, {5, -5, "helper"},
                 {6, -3, "b.c"}, {7, -5, "other"}, {8, -5, "other"}, {9, 0, nullptr}};
    long baseline = exec_test::LiveAllocations();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        ResetModel();
        Headless().requesters.clear();
        std::string name = path("saved.txt");
        exec_test::FailAllocationAt(c.failing);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadFunctionFile(name.data()), c.result);
        testing::internal::GetCapturedStderr();
        exec_test::FailAllocationAt(0);
        if (c.name)
            EXPECT_EQ(shown(), std::vector<std::string>{NO_MEMORY + c.name + "!"});
        else
            EXPECT_TRUE(shown().empty());
        ResetModel();
        EXPECT_EQ(exec_test::LiveAllocations(), baseline);
    }
}
