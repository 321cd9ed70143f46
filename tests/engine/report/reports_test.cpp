// reports_test.cpp: module statistics, function index and unused-function list.
#include <sstream>

#include "engine/report/pagesettings.h"
#include "tests/engine/model/fixture.h"

namespace {
using testsupport::splitLines;
using testsupport::splitPages;

// Moves on by one character after each hit, so overlapping occurrences count as well.
size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The gap that opens a section when the page length is 0 and no form feed is written.
const std::string eight = std::string(8, '\n');
}  // namespace

class ReportsTest : public EngineTest {
protected:
    // Everything after the diagram, as the profile run writes it.
    void summaries() {
        PrintStats(ModCnt);
        ASSERT_TRUE(ConsolidateFuncs(fCount));
        PrintFuncIndex(fCount);
        PrintUnusedFuncs(fCount, "main");
    }
    std::vector<std::string> storage = std::vector<std::string>();
};

TEST_F(ReportsTest, WorkedExampleSections) {
    demoModel();
    openReport(0);
    ASSERT_EQ(PrintFunctionCalls(0, prepare("main")), 0);
    // The diagram's length is noted before the other sections are added, so the comparison can
    // start right behind it.
    size_t diagram = report().size();
    summaries();
    EXPECT_EQ(report().substr(diagram),
              eight +
                  "Module stat's \"Path = work:\":\n\n"
                  "demo.c                           -     12 lines,     150 bytes\n"
                  "\n"
                  "Total source size = 150 bytes in 12 lines for 1 module\n" +
                  eight +
                  "Function index \"Path = work:\":\n\n"
                  "a                                - demo.c                 used    1\n"
                  "b                                - demo.c                 used    2\n"
                  "main                             - demo.c                 used    1\n"
                  "printf                           - (LIBRARY)              used    1\n" +
                  eight +
                  "Un-used function list :\n\n"
                  "No non-used functions in the list.\n"
                  "\f");
}

TEST_F(ReportsTest, RecursionExampleListsTheUnreachedFunction) {
    recursionModel();
    openReport(0);
    ASSERT_EQ(PrintFunctionCalls(0, prepare("main")), 0);
    summaries();
    std::string text = report();
    // The unused list pads names to 30 columns and modules to 25, while the index pads them to 32
    // and 22. The wider gap in the last check therefore matches an index line only.
    std::string unused = "g" + rep(29, ' ') + " - " + "rec.c" + rep(20, ' ') + "\n";
    EXPECT_TRUE(text.ends_with("Un-used function list :\n\n" + unused + "\f"));
    EXPECT_EQ(count(text, " used "), 2u);  // main and f in the index, g only in the unused list
    EXPECT_EQ(text.find("g                                - "), std::string::npos);
}

TEST_F(ReportsTest, TotalsAndPaths) {
    struct Case {
        const char *what;
        std::vector<std::string> modules;
        std::string heading, total;
    };
    // The n-th module gets n lines and 10 * n bytes, so two modules add up to 1 + 2 = 3 lines and
    // 10 + 20 = 30 bytes. The heading takes its path from the first module alone, and "module" has
    // its plural only when there is more than one.
    const Case cases[] = {
        {"one module", {"work:src/demo.c"}, "Module stat's \"Path = work:src/\":",
         "Total source size = 10 bytes in 1 lines for 1 module"},
        {"two modules", {"x/a.c", "y/b.c"}, "Module stat's \"Path = x/\":",
         "Total source size = 30 bytes in 3 lines for 2 modules"},
        {"no drawer", {"demo.c"}, "Module stat's \"Path = \":",
         "Total source size = 10 bytes in 1 lines for 1 module"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetModel();
        LONG i = 0;
        for (const std::string &name : c.modules) {
            Module *m = module(name.c_str());
            m->length = static_cast<ULONG>(++i);
            m->size = 10 * i;
        }
        openReport(0, 80, 2, 0);
        PrintStats(CountModules(Modules));
        std::vector<std::string> ls = splitLines(report());
        // Eight blank lines, the heading and a blank line, one line for each module, then a blank
        // line and the total.
        ASSERT_EQ(ls.size(), 8 + 2 + c.modules.size() + 2);
        EXPECT_EQ(ls[8], "  " + c.heading);
        EXPECT_EQ(ls.back(), "  " + c.total);
        std::fclose(outputFP);
        outputFP = nullptr;
    }
}

TEST_F(ReportsTest, IndexAndUnusedListAreDisjointAndCutLongNames) {
    Module *m = module("work:long.c");
    // 36 letters and "_40c" make 40 characters, ten more than the name column of the unused list
    // holds.
    std::string forty = rep(36, 'n') + "_40c";
    define(m, forty.c_str(), 0)->used = 0;
    define(m, "reached", 0);
    // Entry 1 is "reached", the second function defined. The index holds only until
    // SortFunctions() reorders the table, so the count is set before that.
    SFuncs[1].Used = 3;
    static char library[] = "strlen";
    entry(library, lib, 0);
    CountModules(Modules);
    CountSFuncs();
    SortFunctions(fCount);
    openReport(0);
    PrintFuncIndex(fCount);
    PrintUnusedFuncs(fCount, "main");
    std::string text = report();
    EXPECT_NE(text.find("reached" + rep(25, ' ') + " - long.c" + rep(16, ' ') + " used    3\n"), std::string::npos);
    EXPECT_NE(text.find("\n" + forty.substr(0, 30) + " - long.c" + rep(19, ' ') + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nstrlen" + rep(24, ' ') + " - (LIBRARY)" + rep(16, ' ') + "\n"), std::string::npos);
    // Used alone decides the section: above 0 a function goes to the index, at 0 to the unused
    // list. One hit for each name shows that neither section repeats the other.
    EXPECT_EQ(count(text, forty.substr(0, 30)), 1u);
    EXPECT_EQ(count(text, "reached"), 1u);
    EXPECT_EQ(text.find(forty.substr(0, 31)), std::string::npos);
}

TEST_F(ReportsTest, IndexFillsEveryPageToItsLength) {
    Module *m = module("work:many.c");
    for (int i = 0; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d", i);
        define(m, name, 0);
    }
    // Counts are set by hand because no diagram is drawn here; at 0 the functions would be left
    // out of the index.
    for (LONG i = 0; i < 100; ++i) SFuncs[i].Used = 1;
    CountModules(Modules);
    CountSFuncs();
    openReport(66);
    PrintFuncIndex(fCount);
    std::vector<std::string> ps = splitPages(report());
    ASSERT_EQ(ps.size(), 3u);  // the section opens with a form feed; then two pages
    EXPECT_EQ(ps[0], "");
    std::vector<std::string> first = splitLines(ps[1]), second = splitLines(ps[2]);
    // 3 header lines, the heading and a blank line leave 61 of the 66 lines, which take f000 to
    // f060. The other 39 functions go to the second page under the repeated heading.
    ASSERT_EQ(first.size(), 66u);
    EXPECT_EQ(first[3], "Function index \"Path = work:\":");
    EXPECT_EQ(first[4], "");
    EXPECT_TRUE(first[65].starts_with("f060 "));  // 61 function lines on the first page
    ASSERT_EQ(second.size(), 3u + 2u + 39u);
    EXPECT_TRUE(second[0].ends_with("Page:   2"));
    EXPECT_EQ(second[3], "Function index \"Path = work:\" (cont'd):");
    EXPECT_TRUE(second[5].starts_with("f061 "));

    // The unused list breaks the same way, under its own continuation heading.
    for (LONG i = 0; i < 100; ++i) SFuncs[i].Used = 0;
    std::fclose(outputFP);
    openReport(66);
    PrintUnusedFuncs(fCount, "main");
    ps = splitPages(report());
    // An empty part before the opening form feed, two filled pages, and another empty part after
    // the form feed that ends the report.
    ASSERT_EQ(ps.size(), 4u);  // ends with its form feed
    EXPECT_EQ(splitLines(ps[1]).size(), 66u);
    EXPECT_EQ(splitLines(ps[2])[3], "Un-used function list (cont'd):");
    EXPECT_EQ(ps[3], "");
}

TEST_F(ReportsTest, StatisticsPagesBreakBeforeTheCountReachesTheLength) {
    for (int i = 0; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d/m%02d.c", i);
        module(name);
    }
    openReport(66);
    PrintStats(CountModules(Modules));
    std::vector<std::string> ps = splitPages(report());
    ASSERT_EQ(ps.size(), 3u);
    // The break comes once the count exceeds 66 - 11 = 55. Header, heading and blank line take 5,
    // so 51 modules, m00 to m50, bring it to 56, and m51 opens the next page.
    EXPECT_EQ(splitLines(ps[1]).size(), 5u + 51u);
    EXPECT_TRUE(splitLines(ps[2])[3].starts_with("m51.c "));  // a page header, no continuation heading
    EXPECT_EQ(count(report(), "cont'd"), 0u);

    // Only a very short page reaches its length inside the loop.
    std::fclose(outputFP);
    ResetModel();
    module("d/only.c");
    openReport(4);
    PrintStats(CountModules(Modules));
    EXPECT_EQ(count(report(), "Module stat's \"Path = d/\" (cont'd):\n\n"), 1u);
}

TEST_F(ReportsTest, SectionsStartOnNewPagesAndTheReportEndsWithAFormFeed) {
    module("a.c");
    openReport(DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin);
    // 20 lines are far from the end of a page, yet the section still starts a new one: any text
    // already on the page is enough.
    lineCnt = 20;
    PrintStats(1);
    std::string text = report();
    EXPECT_EQ(text.substr(0, 1), "\f");
    EXPECT_TRUE(splitLines(text.substr(1))[0].ends_with("Page:   1"));
    // With no functions at all the section still prints its closing sentence and the final form
    // feed.
    PrintUnusedFuncs(0, "main");
    EXPECT_TRUE(report().ends_with("     No non-used functions in the list.\n\f"));
}

TEST_F(ReportsTest, PathPartsAreCutToTheirBuffers) {
    struct Case {
        size_t drawer;  // length of the path part
        LONG size;      // of the composing buffer
        size_t kept;
    };
    // The path part keeps at most size - 1 bytes, as the last one is needed for the terminating
    // zero. In a buffer of 16, a path of 15 fits whole and one of 16 loses its final '/'.
    const Case cases[] = {{5, 16, 5}, {15, 16, 15}, {16, 16, 15}, {300, 256, 255}, {0, 16, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drawer);
        std::string pathPart = c.drawer ? rep(c.drawer - 1, 'd') + "/" : "";
        std::string name = pathPart + "file.c";
        // Eight marker bytes behind the stated size show whether anything is written past the end
        // of the buffer.
        std::vector<char> buffer(static_cast<size_t>(c.size) + 8, '#');
        SetupPathName(buffer.data(), name.c_str(), c.size);
        EXPECT_EQ(std::string(buffer.data()), pathPart.substr(0, c.kept));
        for (size_t i = static_cast<size_t>(c.size); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#');
    }
    // In the sections: 255 bytes of a long drawer in the statistics, all of it in the index.
    std::string longName = rep(299, 'd') + "/x.c";
    module(longName.c_str());
    openReport(0);
    PrintStats(1);
    // A count of 0 lists no functions but still writes the heading, which is all this check needs.
    PrintFuncIndex(0);
    std::string text = report();
    EXPECT_NE(text.find("Path = " + rep(255, 'd') + "\":"), std::string::npos);
    EXPECT_NE(text.find("Path = " + rep(299, 'd') + "/\":"), std::string::npos);
}
