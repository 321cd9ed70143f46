// runs_test.cpp: profile runs beyond the single report: a second run in the same program run
// building on the first, statistics-only mode, a saved and loaded function file standing in
// for a build, and the failed steps of the run with their questions, titles and report files.
#include "engine/report/diagram.h"
#include "tests/golden/golden_fixture.h"
#include "tests/golden/projects.h"
#include "tests/support/report_pieces.h"

using namespace projects;
using namespace reportpieces;

namespace {
const std::string FF = "\f";

// The ping-pong report without pages or margins; the counts that a second run changes are
// parameters: main's box, the two recursive boxes, and the index.
std::string pingPongReport(long mainCount, long pingRec, long helperRec, int helper, int main, int ping, int pong) {
    std::string diagram;
    for (const std::string &b : pingPongBoxes(mainCount, pingRec, helperRec)) diagram += b;
    return diagram + eightNewlines +
           "Module stat's \"Path = work:proj/\":\n\n" + statLine("main.c", 10, 153) + statLine("util.c", 10, 110) +
           statLine("io.c", 4, 42) + "\nTotal source size = 305 bytes in 24 lines for 3 modules\n" + eightNewlines +
           "Function index \"Path = work:proj/\":\n\n" + indexLine("helper", "io.c", helper) +
           indexLine("main", "main.c", main) + indexLine("ping", "util.c", ping) + indexLine("pong", "util.c", pong) +
           indexLine("puts", LIB, 1) + indexLine("write", LIB, 1) + eightNewlines +
           "Un-used function list :\n\nNo non-used functions in the list.\n\f";
}

const std::vector<std::string> scanTitles = {
    "Scanning for Function Calls...",           "Processing work:proj/main.c functions...",
    "Processing work:proj/util.c functions...", "Processing work:proj/io.c functions...",
    "Counting the Modules...",                  "Sorting the function list (6 entries)...",
    "Tagging Library functions...",
};
}  // namespace

using RunsTest = GoldenTest;

// The second "Make _Profile!" reads the built file again and scans again into the same model.
// Defined counts: main 1+1+1 = 3, ping 2+1+1+1 = 5 (reading, definition, pong's call), helper
// 1+1+1 = 3. Index: every name has its first run's entry (reset to 0 by the second scan when
// a new calls record of it is made, then raised by the second diagram) and the entry of the
// second reading (the defined count then): helper 2 + 2 = 4; main 1 (never reset) + 3 + 2 = 6;
// ping 1 + 3 = 4; pong 1 + 3 = 4; puts and write 1.
TEST_F(RunsTest, SecondRunBuildsOnTheFirst) {
    writeFiles(pingPong);
    ASSERT_EQ(build(pingPongList), 0);
    ASSERT_EQ(profile("first", 0, 80, 0, 0), 0);
    EXPECT_EQ(report, pingPongReport(1, 2, 1, 2, 1, 1, 1));
    ASSERT_EQ(profile("second", 0, 80, 0, 0), 0);
    EXPECT_EQ(report, pingPongReport(3, 5, 3, 4, 6, 4, 4));
    EXPECT_TRUE(requesters().empty());
    ASSERT_EQ(titles().size(), 11u);
    EXPECT_EQ(titles()[5], "Sorting the function list (10 entries)...");
    EXPECT_EQ(titles()[8], "Generating Function Index (6 entries)...");
    const std::string trace = "ReadInDefinedFuncs():\n\n"
                              "MODULE:  work:proj/main.c:\nFunction main found twice!\nmain\n"
                              "MODULE:  work:proj/util.c:\nFunction ping found twice!\nping\nFunction pong found twice!\npong\n"
                              "MODULE:  work:proj/io.c:\nFunction helper found twice!\nhelper\n";
    EXPECT_EQ(err.substr(0, trace.size()), trace);
}

// Without a diagram nothing is reached: the index is its heading, and every function is in
// the unused list, which fills its first page at length 12 (header, heading, seven lines)
// and ends with the continuation heading on a new page. The report starts with a form feed.
TEST_F(RunsTest, StatisticsOnlyWithPages) {
    writeFiles(shared);
    ASSERT_EQ(build(sharedList), 0);
    ASSERT_EQ(profile("stats", 12, 70, 5, 5, TRUE), 0);
    const std::string m(5, ' ');
    auto H = [](int page) { return header(page, 5, 60); };
    std::string expected = FF + H(1) + m + "Module stat's \"Path = work:multi/src/\":\n\n" + FF + H(2) + m +
                           statLine("app.c", 14, 156) + FF + H(3) + m + statLine("net.c", 11, 116) + FF + H(4) + m +
                           statLine("db.c", 9, 96) + FF + H(5) + m + statLine("data.c", 1, 28) + "\n" + m +
                           "Total source size = 396 bytes in 35 lines for 4 modules\n";
    expected += FF + H(6) + m + "Function index \"Path = work:multi/src/\":\n\n";
    expected += FF + H(7) + m + "Un-used function list :\n\n" + m + unusedLine("db_store", "db.c") + m +
                unusedLine("extra_fn", LIB) + m + unusedLine("fflush", LIB) + m + unusedLine("init", "net.c") + m +
                unusedLine("log_msg", "db.c") + m + unusedLine("main", "app.c") + m + unusedLine("net_send", "net.c");
    expected += FF + H(8) + m + "Un-used function list (cont'd):\n\n" + FF;
    EXPECT_EQ(report, expected);
    EXPECT_EQ(unusedLine("extra_fn", LIB), "extra_fn                       - (LIBRARY)                \n");
    ASSERT_EQ(titles().size(), 13u);
    EXPECT_EQ(titles()[8], "Starting the printout...");
    EXPECT_EQ(titles()[9], "Generating Statistics only...");
    EXPECT_EQ(titles()[10], "Generating Function Index (7 entries)...");
}

// A saved function file loaded into an empty model stands in for the build: the run's reader
// cannot open the built file, says so, and the run profiles the loaded model as the build
// would have.
TEST_F(RunsTest, LoadedFunctionFileWithoutABuild) {
    writeFiles(pingPong);
    ASSERT_EQ(build(pingPongList), 0);
    std::vector<char> funcs = {'f', 'u', 'n', 'c', 's', '.', 't', 'x', 't', '\0'};
    std::vector<char> saved = {'s', 'a', 'v', 'e', 'd', '\0'};
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(funcs.data());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(SaveFunctionFile(saved.data()), 0);
    EXPECT_EQ(readFile("saved"), "work:proj/main.c:\nmain;\nwork:proj/util.c:\nping\npong;\nwork:proj/io.c:\nhelper;\n");
    ResetModel();
    std::remove("funcs.txt");
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadFunctionFile(saved.data()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ModCnt, 0);  // only the built file's reader sets it; the run counts the modules
    ASSERT_EQ(profile("loaded", 0, 80, 0, 0), 0);
    EXPECT_EQ(report, pingPongReport(1, 2, 1, 2, 1, 1, 1));
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].title, "Typo-graphical ERROR??");
    EXPECT_EQ(requesters()[0].body, "Could NOT open funcs.txt for reading!");
}

// The failed steps of the run on a real build: the question and its title, the answer as the
// result, the report file left (empty, except when it could not be opened) and the window
// title showing the last progress text.
TEST_F(RunsTest, FailedSteps) {
    struct Case {
        const char *what;
        std::string output, target;
        LONG right, left;
        BOOL statsOnly;
        std::vector<std::string> list;  // the listed files; empty: the ping-pong list
        const char *removed;            // a source deleted after the build
        std::string title, body;
        bool hadReport;      // a good report of that name was there before, and stays
        size_t titlesShown;  // the first titles of a complete run that were shown
    };
    const Case cases[] = {
        {"report cannot be opened", "nodrawer/out", "main", 0, 0, FALSE, {}, nullptr, "System PROBLEM:",
         "Could NOT open output file: nodrawer/out.diagram!\nShould I Continue?", false, 0},
        {"width 39", "out", "main", 21, 20, FALSE, {}, nullptr, "User ERROR:",
         "Page width 39 is TOO Narrow!\nShould I Continue?", true, 0},
        {"a source is gone", "out", "main", 0, 0, FALSE, {}, "work:proj/util.c", "System PROBLEM:",
         "Problem in scanning ramula.rm!\nShould I Continue?", true, 2},
        {"target is a library function", "out", "write", 0, 0, FALSE, {}, nullptr, "User ERROR:",
         "write NOT found!\nShould I Continue?", true, 7},
        {"target of an unlisted file", "out", "extra_fn", 0, 0, FALSE, {}, nullptr, "User ERROR:",
         "extra_fn NOT found!\nShould I Continue?", true, 7},
        {"no such target", "out", "nosuch", 0, 0, FALSE, {}, nullptr, "User ERROR:",
         "nosuch NOT found!\nShould I Continue?", true, 7},
        {"statistics only without main", "out", "main", 0, 0, TRUE, {"work:proj/util.c", "work:proj/io.c"}, nullptr,
         "User ERROR:", "main NOT found!\nShould I Continue?", true, 0},
    };
    for (const Case &c : cases) {
        for (LONG answer : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (answer ? ": CONTINUE" : ": ABORT"));
            TearDown();
            SetUp();
            writeFiles(pingPong);
            ASSERT_EQ(build(c.list.empty() ? pingPongList : c.list), 0);
            if (c.removed) {
                std::remove(c.removed);
                Headless().answers.push_back(1);  // the statistics pass tells it first
            }
            Headless().answers.push_back(answer);
            if (c.hadReport) writeFile(c.output + ".diagram", "the last good report\n");
            std::vector<std::string> before = testsupport::listDirectory(".");
            EXPECT_EQ(profile(c.output, 0, 80, c.right, c.left, c.statsOnly, c.target), answer);
            ASSERT_FALSE(requesters().empty());
            EXPECT_EQ(requesters().back().title, c.title);
            EXPECT_EQ(requesters().back().body, c.body);
            EXPECT_EQ(exists(c.output + ".diagram"), c.hadReport);
            EXPECT_EQ(report, c.hadReport ? "the last good report\n" : "");
            EXPECT_EQ(testsupport::listDirectory("."), before);  // no temporary file is left
            EXPECT_EQ(outputFP, nullptr);
            if (!c.list.empty()) continue;  // another project: other titles
            EXPECT_EQ(titles(), std::vector<std::string>(scanTitles.begin(), scanTitles.begin() + c.titlesShown));
        }
    }
}

// A source deleted after the build is reported by the statistics pass first (the caller asks
// whether to go on; here the run goes on), then the call scan stops at it.
TEST_F(RunsTest, SourceGoneAfterTheBuild) {
    writeFiles(pingPong);
    ASSERT_EQ(build(pingPongList), 0);
    std::remove("work:proj/util.c");
    Headless().answers = {1, 1};
    ASSERT_EQ(profile("out", 0, 80, 0, 0), 1);
    EXPECT_EQ(statsResult, -3);
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "ATTENTION User:");
    EXPECT_EQ(requesters()[0].body, "Could NOT open work:proj/util.c for reading!");
    EXPECT_EQ(requesters()[1].title, "System PROBLEM:");
}

// A diagram that does not end where it began is told (message 99) and the run goes on with
// the sections. A stack already full when the run starts stands in for the fault: every push
// of the diagram is refused with its requester (main, ping, pong and ping again; write is a
// library function and is not pushed), so the recursion test never sees ping and pong's
// callees are expanded as a normal block: ping's list is gone (expanded above), helper is
// drawn here for the first time and expanded. The final pop takes an entry that is not main's.
TEST_F(RunsTest, DiagramThatFailsIsToldAndTheRunGoesOn) {
    writeFiles(pingPong);
    ASSERT_EQ(build(pingPongList), 0);
    static char stranger[] = "(none)";
    static Function nobody{stranger, 0, nullptr, nullptr};
    for (FElements &e : FncStack) e = FElements{&nobody, nullptr, nullptr, 0};
    StkIndex = MAX_STACK;
    ASSERT_EQ(profile("failed", 0, 80, 0, 0), 0);
    StkIndex = 0;
    EXPECT_EQ(report, box(0, "main", "main.c", 1) + box(1, "ping", "util.c", 1) + box(2, "pong", "util.c", 1) +
                          box(3, "ping", "util.c", 1) + box(3, "helper", "io.c", 1) + box(4, "write", LIB, 1) +
                          box(1, "helper", "io.c", 2) + box(1, "puts", LIB, 1) + eightNewlines +
                          "Module stat's \"Path = work:proj/\":\n\n" + statLine("main.c", 10, 153) +
                          statLine("util.c", 10, 110) + statLine("io.c", 4, 42) +
                          "\nTotal source size = 305 bytes in 24 lines for 3 modules\n" + eightNewlines +
                          "Function index \"Path = work:proj/\":\n\n" + indexLine("helper", "io.c", 3) +
                          indexLine("main", "main.c", 1) + indexLine("ping", "util.c", 2) +
                          indexLine("pong", "util.c", 1) + indexLine("puts", LIB, 1) + indexLine("write", LIB, 1) +
                          eightNewlines + "Un-used function list :\n\nNo non-used functions in the list.\n\f");
    ASSERT_EQ(requesters().size(), 3u);
    EXPECT_EQ(requesters()[0].title, "Input ERROR:");
    EXPECT_EQ(requesters()[0].body, "Internal FElements stack overflow!");
    EXPECT_EQ(requesters()[1].title, "User Advisement:");  // the limit, told once
    EXPECT_EQ(requesters()[2].title, "Program ERROR??:");
    EXPECT_EQ(requesters()[2].body, "-2 (depth) was NOT zero!");
    EXPECT_EQ(titles().back(), "Ramulet");
}
