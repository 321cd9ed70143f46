// report_test.cpp: the report's new parts in whole profile runs on small projects: one diagram
// per root (each on a new page), the roots of a library without main, a callers tree after the
// diagrams that changes no count, and the functions only referenced in a section of their own.
// Every run is without pagination and margins, so sections start after eight newlines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/scan/modernscan.h"
#include "engine/views/graphviews.h"
#include "tests/engine/graph/graph_fixture.h"
#include "tests/support/report_pieces.h"
#include "tests/support/test_support.h"

namespace {
const std::string SECTION = reportpieces::eightNewlines;

using reportpieces::box;

const char *const DEMO_C = "/* demo.c */\nint main(void)\n{\n    a();\n    b();\n    return 0;\n}\n"
                           "void a(void)\n{\n    b();\n}\nvoid b(void)\n{\n    printf(\"b\\n\");\n}\n";
const char *const LIB_C = "#include <string.h>\nint check(const char *s)\n{\n    return strlen(s) > 0;\n}\n"
                          "int lib_open(const char *s)\n{\n    return check(s);\n}\n"
                          "int lib_close(const char *s)\n{\n    return check(s) + lib_flush();\n}\n"
                          "int lib_flush(void)\n{\n    return 0;\n}\n";
const char *const SORT_C = "#include <stdlib.h>\nstatic int cmp(const void *a, const void *b)\n{ return 0; }\n"
                           "void sort(int *v, int n)\n{\n    /* by cmp */\n    qsort(v, n, sizeof *v, cmp);\n}\n"
                           "int main(void)\n{\n    sort(0, 0);\n    return 0;\n}\n";
const char *const PINGPONG_C = "int ping(int n)\n{\n    return n ? pong(n - 1) : 0;\n}\n"
                               "int pong(int n)\n{\n    return ping(n);\n}\n";
}  // namespace

class ReportTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        GraphTest::TearDown();
    }
    // One source file, its defined functions written as a build writes them, and the whole
    // profile run into out.diagram; the report is kept in report.
    LONG profile(const char *file, const char *source, std::initializer_list<const char *> defined,
                 const char *target = "main") {
        testsupport::writeFile(file, source);
        std::string funcs = std::string("\n") + file + ":";
        for (const char *name : defined) funcs += std::string("\n") + name;
        testsupport::writeFile("funcs.txt", funcs + ";\n");
        testsupport::writeFile("ramula.rm", std::string(file) + "\n");
        auto f = testsupport::writable("funcs.txt"), l1 = testsupport::writable("ramula.rm"),
             l2 = testsupport::writable("ramula.rm"), out = testsupport::writable("out"),
             suffix = testsupport::writable(".diagram"), t = testsupport::writable(target);
        testing::internal::CaptureStderr();  // the scanners' trace
        ReadInDefinedFuncs(f.data());
        ComputeStats(l1.data());
        LONG result = Ramulet(l2.data(), out.data(), suffix.data(), t.data(), 0, 80, 0, 0, FALSE);
        testing::internal::GetCapturedStderr();
        report = testsupport::readFile("out.diagram");
        return result;
    }
    // The report up to the module statistics (which start a section of their own).
    std::string diagrams() const { return report.substr(0, report.find("Module stat's")); }
    // The report from the function index on.
    std::string indexOn() const { return report.substr(report.find("Function index")); }

    std::filesystem::path previous;
    std::string report;
};

TEST_F(ReportTest, EachFurtherRootHasADiagramOfItsOwnOnANewPage) {
    Views.moreRoots = {"b"};
    ASSERT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
    std::string main = box(0, "main", "demo.c", 1) + box(1, "a", "demo.c", 1) +
                       "   |   | +-------------------+\n   |   | | b                 |\n   |   |-+ demo.c            |\n"
                       "   |   | |   Used =  Once    |\n   |   | +-------------------+\n"
                       "   |   |   | +-------------------+\n   |   |   | | printf            |\n"
                       "   |   |   |-+ (LIBRARY)         |\n   |   |   | |   Used =  Once    |\n"
                       "   |   |   | +-------------------+\n" +
                       box(1, "b", "demo.c", 1);
    // b's calls were drawn under a, so its own diagram is its box: its definition and two calls.
    EXPECT_EQ(diagrams(), main + SECTION + box(0, "b", "demo.c", 3) + SECTION);
    EXPECT_EQ(KeptCallGraph().roots, (std::vector<size_t>{0, 2}));
}

TEST_F(ReportTest, OneRootGivesTheReportOfTheTargetAlone) {
    ASSERT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
    std::string alone = report;
    ResetModel();
    ForgetCallGraph();
    Views.moreRoots = {"main"};  // the target again: no second diagram
    ASSERT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
    EXPECT_EQ(report, alone);
}

TEST_F(ReportTest, ALibraryWithoutMainHasADiagramForEveryRoot) {
    EXPECT_EQ(profile("lib.c", LIB_C, {"check", "lib_open", "lib_close", "lib_flush"}), 0);
    EXPECT_EQ(report, "");  // main NOT found: the run ends before the printout
    EXPECT_EQ(ToldByEngine, std::vector<std::string>{"User ERROR:|main NOT found!\nShould I Continue?"});
    ResetModel();
    ToldByEngine.clear();
    Views.allRoots = true;
    ASSERT_EQ(profile("lib.c", LIB_C, {"check", "lib_open", "lib_close", "lib_flush"}), 0);
    std::string open = box(0, "lib_open", "lib.c", 1) + box(1, "check", "lib.c", 1) +
                       "   |   | +-------------------+\n   |   | | strlen            |\n   |   |-+ (LIBRARY)         |\n"
                       "   |   | |   Used =  Once    |\n   |   | +-------------------+\n";
    std::string close = box(0, "lib_close", "lib.c", 1) + box(1, "check", "lib.c", 1) +
                        box(1, "lib_flush", "lib.c", 1);
    EXPECT_EQ(diagrams(), open + SECTION + close + SECTION);
    EXPECT_NE(report.find("No non-used functions in the list."), std::string::npos);
    EXPECT_TRUE(ToldByEngine.empty());
}

TEST_F(ReportTest, WithoutAnyRootTheRunAsks) {
    Views.allRoots = true;
    EXPECT_EQ(profile("pingpong.c", PINGPONG_C, {"ping", "pong"}), 0);
    EXPECT_EQ(ToldByEngine, std::vector<std::string>{
                                "User ERROR:|No function is a root: every defined function is called or referenced!\n"
                                "Should I Continue?"});
}

TEST_F(ReportTest, ACallersTreeFollowsTheDiagramAndChangesNoCount) {
    ASSERT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
    std::string classicIndex = indexOn(), classicDiagram = diagrams();
    ResetModel();
    Views.callers = {"b"};
    ASSERT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
    std::string tree = box(0, "b", "demo.c", 2) + box(1, "main", "demo.c", 1) + box(1, "a", "demo.c", 1) +
                       "   |   | +-------------------+\n   |   | | main              |\n   |   |-+ demo.c            |\n"
                       "   |   | |   Used =  Once    |\n   |   | +-------------------+\n";
    EXPECT_EQ(diagrams(), classicDiagram + "Callers of b:\n\n" + tree + SECTION);
    EXPECT_EQ(indexOn(), classicIndex);
}

TEST_F(ReportTest, ACallersTreeOfAnUnknownFunctionAsks) {
    Views.callers = {"nothing"};
    EXPECT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
    EXPECT_EQ(ToldByEngine, std::vector<std::string>{"User ERROR:|nothing NOT found!\nShould I Continue?"});
}

TEST_F(ReportTest, FunctionsOnlyReferencedLeaveTheUnusedListForASectionOfTheirOwn) {
    // The reference pass finds cmp passed to qsort in line 7 (the name in the comment of line 6
    // is no reference).
    ASSERT_EQ(profile("sort.c", SORT_C, {"cmp", "sort", "main"}), 0);
    std::string cmpLine = reportpieces::unusedLine("cmp", "sort.c");
    std::string unusedList = "Un-used function list :\n\n";
    EXPECT_EQ(report.substr(report.find(unusedList)), unusedList + cmpLine + "\f");  // the classic list
    ResetModel();
    Views.references = true;
    ASSERT_EQ(profile("sort.c", SORT_C, {"cmp", "sort", "main"}), 0);
    EXPECT_EQ(report.substr(report.find(unusedList)), unusedList + "No non-used functions in the list.\n\f" + SECTION +
                                                          "Referenced, never called:\n\n" + cmpLine +
                                                          "    referenced by sort, line 7\n\f");
}

TEST_F(ReportTest, TheReferencesSectionSaysWhenNoFunctionIsOnlyReferenced) {
    Views.references = true;
    ASSERT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
    std::string tail = "Referenced, never called:\n\nNo function is only referenced.\n\f";
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

TEST_F(ReportTest, AFailedRunLeavesNoGraphForTheViews) {
    ASSERT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
    EXPECT_TRUE(HaveCallGraph());
    EXPECT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}, "nothing"), 0);  // "nothing NOT found!", ABORT
    EXPECT_FALSE(HaveCallGraph());  // not the earlier run's either
}

// The JSON view names the rules the run's call scan read the sources by.
TEST_F(ReportTest, TheJsonViewNamesTheRulesOfTheRun) {
    for (crules::RuleSet rules : {crules::RuleSet::Modern, crules::RuleSet::Classic}) {
        ResetModel();
        CRules = rules;
        ASSERT_EQ(profile("demo.c", DEMO_C, {"main", "a", "b"}), 0);
        CRules = crules::RuleSet::Classic;
        ASSERT_TRUE(writeView("json", "run.json"));
        std::string json = testsupport::readFile("run.json");
        std::string want = rules == crules::RuleSet::Modern ? "\"rules\": \"modern\"" : "\"rules\": \"classic\"";
        EXPECT_NE(json.find(want), std::string::npos) << json.substr(0, 200);
    }
}
