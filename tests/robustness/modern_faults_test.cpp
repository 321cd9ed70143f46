// modern_faults_test.cpp: a profile run with the views asked for, in which one allocation fails,
// for every allocation it makes (the platform's AllocVec and the standard library's operator
// new), counted from the read of the built functions, from the measuring and from the run; and
// each view written with one of its allocations failing.
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "GlobalObjects/trace.h"
#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/report/pagesettings.h"
#include "engine/scan/modernscan.h"
#include "engine/views/graphviews.h"
#include "platform/exec.h"
#include "tests/fuzz/targets/support.h"
#include "tests/robustness/fixture.h"
#include "tests/robustness/new_failure.h"

namespace {
// GNU layout, which only the modern rules read: main calls helper and puts; helper calls
// other; other (in b.c) calls printf and helper, and passes compare to qsort.
const char *A_C = "int\nmain (void)\n{\n    helper (1);\n    puts (\"x\");\n}\n"
                  "int\nhelper (int x)\n{\n    other (x);\n}\n";
const char *B_C = "static int\ncompare (const void *p, const void *q)\n{\n    return 0;\n}\n"
                  "int\nother (int y)\n{\n    printf (\"%d\", y);\n    qsort (0, 0, 0, compare);\n    helper (y);\n}\n";
const std::string OLD = "the report of an earlier run\n";
const std::string OLD_VIEW = "a view of an earlier run\n";
const std::string OUT_OF_MEMORY = "System PROBLEM:|Ran out of Memory!";
const std::string ASKED = OUT_OF_MEMORY + "\nShould I Continue?";
const std::string CLASSIC_TOLD = "System PROBLEM:|Ran out of ";  // "Memory!" or "memory at:  NAME!"

enum class Failing { Vec, New };
enum class Phase { Read, Measure, Run };  // the step whose allocations are counted and failed

void failAt(Failing what, long n) {
    if (what == Failing::Vec)
        exec_test::FailAllocationAt(n);
    else
        new_test::FailNewAt(n);
}

void resetCounters() {
    exec_test::ResetAllocationCounters();
    new_test::ResetNewCounters();
}

long made(Failing what) { return what == Failing::Vec ? exec_test::AllocationsMade() : new_test::NewsMade(); }

bool startsWith(const std::string &s, const std::string &head) { return s.compare(0, head.size(), head) == 0; }
}  // namespace

class ModernFaults : public Robust {
protected:
    void SetUp() override {
        Robust::SetUp();
        SetTraceStream(nullptr);
        CRules = crules::RuleSet::Modern;
        ASSERT_EQ(buildTwoFiles(A_C, B_C), 0);
        Views = ViewSettings{};
        Views.moreRoots = {"other"};
        Views.callers = {"helper"};
        Views.references = true;
    }
    void TearDown() override {
        failAt(Failing::New, 0);
        failAt(Failing::Vec, 0);
        Views = ViewSettings{};
        CRules = crules::RuleSet::Classic;
        forget();
        Robust::TearDown();
    }
    // What a run leaves that the next one replaces: the model, the graph, the locations, what
    // the user saw.
    static void forget() {
        ResetModel();
        ForgetCallGraph();
        ClearLocations();
        forgetRequesters();
    }
    // What the user saw, its memory given back.
    static void forgetRequesters() {
        std::vector<HeadlessBackend::Shown>().swap(Headless().requesters);
        std::vector<std::string>().swap(Headless().titles);
    }
    // "Make _Profile!" on a fresh model, the report's old text in place: the read of the built
    // functions, the measuring and the profile run, with the nth allocation of the given kind
    // failing in the given step (none with n 0). The run's result; total is what the step made.
    LONG run(Phase phase = Phase::Run, Failing what = Failing::New, long n = 0) {
        forget();
        write("out.diagram", OLD);
        std::string f = funcs, l = list, l2 = list, out = path("out"), suffix = ".diagram", t = "main";
        fuzz::QuietStderr quiet;
        auto step = [&](Phase p, const std::function<void()> &call) {
            if (p == phase) {
                resetCounters();
                failAt(what, n);
            }
            call();
            if (p == phase) {
                failAt(what, 0);
                total = made(what);
            }
        };
        LONG result = -1;
        try {
            step(Phase::Read, [&] { ReadInDefinedFuncs(f.data()); });
            step(Phase::Measure, [&] { ComputeStats(l.data()); });
            step(Phase::Run, [&] {
                result = Ramulet(l2.data(), out.data(), suffix.data(), t.data(),
                                 DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin, FALSE);
            });
        } catch (...) {
            failAt(what, 0);
            ADD_FAILURE() << "an exception left the engine";
        }
        return result;
    }
    // The live blocks of both kinds once a run is forgotten.
    static std::pair<long, long> live() {
        forget();
        return {exec_test::LiveAllocations(), new_test::LiveNews()};
    }
    // The process's open file descriptors (a stream left open by a failed step is a leak too).
    static long openFiles() {
        namespace fs = std::filesystem;
        return static_cast<long>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
    }
    // What a failed run gave, kept in no allocation (the test's own would count as leaks).
    enum class Outcome { Unchanged, AskedReportKept, Told, Wrong };
    struct Seen {
        Outcome outcome;
        bool sameDirectory;
        char first[256];  // the first requester, for the failure message
    };
    // Unchanged: nothing told, the report as normal. A failure in the profile run itself leaves
    // the old report and asks; one in the read or the measuring is told, and the run goes on
    // with what was read.
    Seen examine(LONG result, Phase phase, Failing what, const std::string &normal,
                 const std::vector<std::string> &listing) const {
        Seen seen{Outcome::Wrong, testsupport::listDirectory(dir) == listing, {}};
        std::vector<std::string> told = shown();
        std::string text = read(report);
        if (!told.empty()) StringNCopy(seen.first, told[0].c_str(), sizeof seen.first - 1);
        if (told.empty())
            seen.outcome = result == 0 && text == normal ? Outcome::Unchanged : Outcome::Wrong;
        else if (phase == Phase::Run && what == Failing::New)
            seen.outcome = told == std::vector<std::string>{ASKED} && text == OLD ? Outcome::AskedReportKept : Outcome::Wrong;
        else if (what == Failing::New)
            seen.outcome = told[0] == OUT_OF_MEMORY ? Outcome::Told : Outcome::Wrong;
        else
            seen.outcome = startsWith(told[0], CLASSIC_TOLD) ? Outcome::Told : Outcome::Wrong;
        if (outputFP || StkIndex != 0) seen.outcome = Outcome::Wrong;  // the printer's state is reset
        return seen;
    }
    long total = 0;
};

// Each failing allocation is told as running out of memory, or changes nothing (an index that
// could not be built: the search walks instead); a failure in the profile run itself leaves the
// old report and asks; nothing leaks, nothing is left in the directory, and the next run
// reports as normal.
TEST_F(ModernFaults, EveryFailingAllocationOfAModernRunIsToldAndLeavesNoTrace) {
    ASSERT_EQ(run(), 0);
    ASSERT_TRUE(shown().empty());
    const std::string normal = read(report);
    ASSERT_NE(normal.find("referenced by other"), std::string::npos);  // the references section
    ASSERT_NE(normal.find("helper"), std::string::npos);
    const std::vector<std::string> listing = testsupport::listDirectory(dir);
    const struct {
        Phase phase;
        Failing what;
        const char *name;
    } steps[] = {
        {Phase::Read, Failing::New, "read, operator new"},     {Phase::Read, Failing::Vec, "read, AllocVec"},
        {Phase::Measure, Failing::New, "measuring, operator new"}, {Phase::Measure, Failing::Vec, "measuring, AllocVec"},
        {Phase::Run, Failing::New, "profile run, operator new"},  {Phase::Run, Failing::Vec, "profile run, AllocVec"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(run(s.phase, s.what, 0), 0);
        const long count = total;
        long told = 0;
        for (long n = 1; n <= count; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            const std::pair<long, long> before = live();
            const long files = openFiles();
            const Seen seen = examine(run(s.phase, s.what, n), s.phase, s.what, normal, listing);
            EXPECT_EQ(live(), before) << "leaked";  // examine() keeps no allocation of its own
            EXPECT_EQ(openFiles(), files) << "a stream left open";
            EXPECT_NE(seen.outcome, Outcome::Wrong) << seen.first;
            EXPECT_TRUE(seen.sameDirectory);
            told += seen.outcome != Outcome::Unchanged;
            // Nothing of the failed run survives into the next.
            EXPECT_EQ(run(), 0);
            EXPECT_TRUE(shown().empty());
            EXPECT_EQ(read(report), normal);
        }
        if (count > 0) {
            EXPECT_GT(told, 0);
        }
        // One past the last allocation fails nothing.
        EXPECT_EQ(run(s.phase, s.what, count + 1), 0);
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(read(report), normal);
        RecordProperty(std::string(s.name), static_cast<int>(count));
    }
}

// Each view of the graph of a whole run, written with one of its allocations failing: either
// written whole, or told as running out of memory with the old file as it was and no temporary
// file beside it; nothing leaks, and the kept graph still gives the whole view afterwards. The
// picture the window shows is drawn in the scratch directory: drawn, or told.
TEST_F(ModernFaults, EveryFailingAllocationOfAViewIsToldAndLeavesTheOldFile) {
    ASSERT_EQ(run(), 0);
    ASSERT_TRUE(HaveCallGraph());
    auto picture = [](const std::string &) {  // allocates nothing after the view: its failures are the view's
        std::string png;
        return DrawViewPicture(*FindGraphView("graph"), png) && access(png.c_str(), R_OK) == 0;
    };
    auto writing = [](const char *view) {  // the view of that name, into the file p
        return [view](const std::string &p) { return WriteGraphView(*FindGraphView(view), p.c_str()); };
    };
    const struct {
        const char *file;  // null: the window's picture
        bool drawn;        // by Graphviz's dot
        std::function<bool(const std::string &)> write;
    } views[] = {
        {"graph.dot", false, writing("graph")},
        {"modules.dot", false, writing("module-graph")},
        {"graph.json", false, writing("json")},
        {"tree.txt", false, writing("tree")},
        {"graph.svg", true, writing("graph")},
        {"modules.svg", true, writing("module-graph")},
        {nullptr, true, picture},
    };
    for (const auto &v : views) {
        SCOPED_TRACE(v.file ? v.file : "the window's picture");
        if (v.drawn && !GraphvizAvailable()) continue;
        const std::string file = v.file ? path(v.file) : "";
        if (v.file) write(v.file, OLD_VIEW);
        forgetRequesters();
        resetCounters();
        ASSERT_TRUE(v.write(file));
        const long count = new_test::NewsMade();
        const std::string whole = v.file ? read(file) : "";
        ASSERT_NE(whole, OLD_VIEW);
        ASSERT_TRUE(shown().empty());
        const std::vector<std::string> listing = testsupport::listDirectory(dir);
        long told = 0;
        for (long n = 1; n <= count; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            if (v.file) write(v.file, OLD_VIEW);
            forgetRequesters();
            const long before = new_test::LiveNews();
            const long files = openFiles();
            bool ok = false;
            new_test::FailNewAt(n);
            try {
                ok = v.write(file);
            } catch (...) {
                ADD_FAILURE() << "an exception left the engine";
            }
            new_test::FailNewAt(0);
            const bool nothingShown = shown().empty();
            const bool toldOutOfMemory = shown() == std::vector<std::string>{OUT_OF_MEMORY};
            const bool wholeFile = !v.file || read(file) == whole;
            const bool oldFile = !v.file || read(file) == OLD_VIEW;
            const bool sameDirectory = testsupport::listDirectory(dir) == listing;
            forgetRequesters();
            EXPECT_EQ(new_test::LiveNews(), before) << "leaked";
            EXPECT_EQ(openFiles(), files) << "a stream left open";
            if (ok) {
                EXPECT_TRUE(wholeFile);
                EXPECT_TRUE(nothingShown);
            } else {
                ++told;
                EXPECT_TRUE(toldOutOfMemory);
                EXPECT_TRUE(oldFile);
            }
            EXPECT_TRUE(sameDirectory);
        }
        EXPECT_GT(told, 0);
        EXPECT_TRUE(v.write(file));
        if (v.file) {
            EXPECT_EQ(read(file), whole);
        }
        RecordProperty(v.file ? v.file : "picture", static_cast<int>(count));
    }
}

// The HTML site, written with one of its allocations failing (without dot, so that each write
// is quick; the pages are written side by side): either written whole, or told as running out
// of memory with the older site as it was and no directory left beside it; nothing leaks.
TEST_F(ModernFaults, EveryFailingAllocationOfTheSiteIsToldAndLeavesTheOldSite) {
    ASSERT_EQ(run(), 0);
    testsupport::EnvVar noDot("PATH", dir.c_str());
    const std::string site = path("site");
    auto writeSite = [&] { return WriteGraphView(*FindGraphView("html"), site.c_str()); };
    forgetRequesters();
    resetCounters();
    ASSERT_TRUE(writeSite());
    const long count = new_test::NewsMade();
    ASSERT_TRUE(shown().empty());
    const std::string index = read("site/index.html");
    const std::vector<std::string> pages = testsupport::listDirectory(site);
    const std::vector<std::string> listing = testsupport::listDirectory(dir);
    long told = 0;
    for (long n = 1; n <= count; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        forgetRequesters();
        const long before = new_test::LiveNews();
        const long files = openFiles();
        bool ok = false;
        new_test::FailNewAt(n);
        try {
            ok = writeSite();
        } catch (...) {
            ADD_FAILURE() << "an exception left the engine";
        }
        new_test::FailNewAt(0);
        const bool nothingShown = shown().empty();
        const bool toldOutOfMemory = shown() == std::vector<std::string>{OUT_OF_MEMORY};
        forgetRequesters();
        EXPECT_EQ(new_test::LiveNews(), before) << "leaked";
        EXPECT_EQ(openFiles(), files) << "a stream left open";
        if (!ok) {
            ++told;
            EXPECT_TRUE(toldOutOfMemory);
        } else {
            EXPECT_TRUE(nothingShown);
        }
        EXPECT_EQ(read("site/index.html"), index);  // the same graph: the old site and a new one are alike
        EXPECT_EQ(testsupport::listDirectory(site), pages);
        EXPECT_EQ(testsupport::listDirectory(dir), listing);  // no directory left beside it
    }
    EXPECT_GT(told, 0);
    RecordProperty("site", static_cast<int>(count));
}
