// diagram_test.cpp: the page model and the call-tree diagram.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "GlobalObjects/catalog.h"
#include "engine/report/diagram.h"
#include "tests/engine/model/fixture.h"
#include "tests/support/report_pieces.h"

namespace {
using reportpieces::banner;
using reportpieces::box;

using testsupport::splitLines;
using testsupport::splitPages;

// Counts boxes by their middle line, the one with the module name, so a box counts once whatever
// its depth. The blank in "-+ " matters: a border such as " +-------------------+" also holds
// "-+", but at the very end of the line, where no blank follows. "-+ x.c               |"
// therefore counts and the border does not.
size_t boxes(const std::string &text) {
    size_t n = 0;
    for (const std::string &l : splitLines(text)) n += l.find("-+ ") != std::string::npos;
    return n;
}

}  // namespace

// Fixture for printing models built by hand. prepare() comes after the last define() and call(),
// because it turns the finished model into the tables the printer looks functions up in, and it
// returns the function drawing starts from. openReport() sets the page length and margins and has
// to come before anything is drawn.
class DiagramTest : public EngineTest {
protected:
    // A target main that calls n library functions: n + 1 boxes, one level.
    Function *mainCallingLibrary(int n) {
        Module *m = module("work:wide.c");
        // Only main is defined. The lib names are merely called, so none of them has a body to
        // expand and the diagram stops one level down.
        Function *main = define(m, "main", 1);
        for (int i = 0; i < n; ++i) {
            names.push_back("lib" + std::to_string(i));
            call(main, names.back().c_str(), 1);
        }
        return prepare("main");
    }
    std::vector<std::string> names = std::vector<std::string>();
    void SetUp() override {
        EngineTest::SetUp();
        // Room for 64 names up front. A growing vector moves its strings, and a short string keeps
        // its characters inside the object itself, so a pointer taken earlier with c_str() would
        // dangle. The largest case, 13 boxes, needs 12 names.
        names.reserve(64);
    }
};

TEST_F(DiagramTest, WorkedExampleOfOneModule) {
    Module *m = demoModel();
    Function *main = FindFunction("main", m->deffncs);
    Function *a = FindFunction("a", m->deffncs);
    Function *b = FindFunction("b", m->deffncs);
    Function *target = prepare("main");
    // prepare() hands back the very object held in the module's list, so the later checks on
    // main->calls see what the printer did to it.
    ASSERT_EQ(target, main);
    openReport(0);
    EXPECT_EQ(PrintFunctionCalls(0, target), 0);
    EXPECT_EQ(report(), reportpieces::demoDiagram());
    EXPECT_EQ(FindFuncEntry("main")->Used, 1);
    EXPECT_EQ(FindFuncEntry("a")->Used, 1);
    EXPECT_EQ(FindFuncEntry("b")->Used, 2);
    EXPECT_EQ(FindFuncEntry("printf")->Used, 1);
    EXPECT_EQ(main->calls, nullptr);  // expanded lists are detached
    EXPECT_EQ(a->calls, nullptr);
    EXPECT_EQ(b->calls, nullptr);
    // Whatever is pushed on the way down is popped on the way back, so a finished diagram leaves
    // the stack empty for the next one.
    EXPECT_EQ(StkIndex, 0);
}

TEST_F(DiagramTest, WorkedExampleOfRecursion) {
    recursionModel();
    openReport(0);
    EXPECT_EQ(PrintFunctionCalls(0, prepare("main")), 0);
    EXPECT_EQ(report(), reportpieces::recursionDiagram());
    // Used grows as boxes are drawn, not as functions are defined; the walk from main does not
    // reach g, so it stays at 0.
    EXPECT_EQ(FindFuncEntry("g")->Used, 0);
    EXPECT_EQ(StkIndex, 0);
}

TEST_F(DiagramTest, BoxTexts) {
    struct Case {
        const char *what, *name, *module;
        LONG count;
        std::string expected;
    };
    // The module text loses everything up to its last '/' or ':', so "work:src/demo.c" becomes
    // "demo.c". Function and module names are both cut at 17 characters: "abcdefghijklmnopqrst"
    // ends at q, and "twenty_characters.c" loses just its ".c". The count is not cut: 1234 pushes
    // the right edge of its line out instead.
    const Case cases[] = {
        {"once", "main", "work:src/demo.c", 1, box(0, "main", "demo.c", 1)},
        {"three columns", "f", "demo.c", 12, box(0, "f", "demo.c", 12)},
        {"zero", "f", "demo.c", 0, box(0, "f", "demo.c", 0)},
        {"four digits widen the line", "f", "d/x.c", 1234, box(0, "f", "x.c", 1234)},
        {"names cut to 17", "abcdefghijklmnopqrst", "a/b/c:twenty_characters.c", 2,
         box(0, "abcdefghijklmnopq", "twenty_characters", 2)},
        {"library label whole", "puts", "(LIBRARY)  ", 1, box(0, "puts", "(LIBRARY)", 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openReport(0);
        pblock(0, c.name, c.module, c.count);
        EXPECT_EQ(report(), c.expected);
        // A box is five lines high. The count is 5 on each round, so nothing carries over from the
        // report before; page breaking depends on this number.
        EXPECT_EQ(lineCnt, 5);
        std::fclose(outputFP);
        outputFP = nullptr;
    }
}

TEST_F(DiagramTest, DeepBoxesAreDrawnAtNineteenLevels) {
    openReport(0);
    pblock(19, "deep", "x.c", 1);
    std::string at19 = report();
    std::fclose(outputFP);
    openReport(0);
    pblock(25, "deep", "x.c", 1);
    // Level 25 gives the same text as level 19, so the indent stops growing there while the box
    // itself is still drawn.
    EXPECT_EQ(report(), at19);
    std::string prefix;
    // One level of indent is four characters, so the deepest prefix is 19 * 4 = 76 characters
    // long.
    for (int i = 0; i < 19; ++i) prefix += "   |";
    EXPECT_EQ(splitLines(at19)[0], prefix + " +-------------------+");
    EXPECT_EQ(splitLines(at19)[2], prefix + "-+ x.c               |");

    // A call chain deeper than that draws without overrunning anything.
    std::fclose(outputFP);
    ResetModel();
    Module *m = module("chain.c");
    std::vector<std::string> chain;
    for (int i = 0; i < 30; ++i) chain.push_back("f" + std::to_string(i));
    std::vector<Function *> defs;
    // The chain is complete before the first c_str() is taken, so the strings no longer move and
    // the pointers stay valid.
    for (const std::string &n : chain) defs.push_back(define(m, n.c_str(), 1));
    for (int i = 0; i + 1 < 30; ++i) call(defs[i], chain[i + 1].c_str(), 1);
    openReport(0);
    EXPECT_EQ(PrintFunctionCalls(0, prepare("f0")), 0);
    std::vector<std::string> drawn = splitLines(report());
    // 30 functions in a row make 30 boxes of five lines each, 150 lines, with no extra lines
    // between them.
    ASSERT_EQ(drawn.size(), 150u);
    EXPECT_EQ(drawn.back(), splitLines(at19).back());
    // 76 characters of indent plus 22 for the box give 98, the widest line this chain may produce.
    for (const std::string &l : drawn) EXPECT_LE(l.size(), 76u + 22u);
}

TEST_F(DiagramTest, Pagination) {
    struct Case {
        LONG pageLength;
        int boxes;
        std::vector<size_t> perPage;  // boxes on every page
    };
    // A page takes another box until its line count exceeds the page length minus 11. With length
    // 20 the limit is 9: the header's 3 lines plus one box make 8, so a second box fits, and 13
    // then breaks the page. With length 66 the limit is 55: ten boxes make 53, an eleventh is
    // still drawn, and 58 breaks. Length 0 means a single endless page.
    const Case cases[] = {{20, 5, {2, 2, 1}}, {66, 13, {11, 2}}, {0, 13, {13}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pageLength);
        ResetModel();
        // This follows ResetModel(), so the old model is gone before the strings its functions
        // were named from. clear() keeps the reserved room, so the pointers of the next case stay
        // valid too.
        names.clear();
        openReport(c.pageLength, 80, 5, 5);
        EXPECT_EQ(PrintFunctionCalls(0, mainCallingLibrary(c.boxes - 1)), 0);
        std::vector<std::string> ps = splitPages(report());
        ASSERT_EQ(ps.size(), c.perPage.size());
        for (size_t i = 0; i < ps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(boxes(ps[i]), c.perPage[i]);
            if (c.pageLength == 0) {
                EXPECT_EQ(ps[i].find("Page:"), std::string::npos);
                continue;
            }
            std::vector<std::string> ls = splitLines(ps[i]);
            // Margins of 5 and 5 leave 70 of the 80 columns. "Page:" starts at column 60 of those,
            // ten before the end, and its number is right-aligned in four places.
            EXPECT_EQ(ls[0], "     " + banner + rep(60 - banner.size(), ' ') + "Page:   " + std::to_string(i + 1));
            EXPECT_EQ(ls[1], "     " + rep(70, '-'));
            EXPECT_EQ(ls[2], "");
            // The target's box opens the first page; later pages go on with its callees.
            EXPECT_EQ(ls[3], i == 0 ? "      +-------------------+" : "        | +-------------------+");
            EXPECT_LE(ls.size(), static_cast<size_t>(c.pageLength));
        }
        std::fclose(outputFP);
        outputFP = nullptr;
    }
}

TEST_F(DiagramTest, HeaderLayout) {
    struct Case {
        LONG pageWidth, leftMargin, rightMargin, page;
        std::string firstLine;
    };
    // The page number starts ten columns before the end of the usable width: 80 - 0 - 0 gives 70,
    // and 80 - 3 - 2 gives 65. At width 50 that would be column 40, which the banner already
    // covers, so no padding is written.
    const Case cases[] = {
        {80, 0, 0, 1, banner + rep(70 - banner.size(), ' ') + "Page:   1"},
        {80, 3, 2, 12, "   " + banner + rep(65 - banner.size(), ' ') + "Page:  12"},
        {50, 0, 0, 1234, banner + "Page:1234"},  // no room: the number follows at once
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pageWidth);
        openReport(66, c.pageWidth, c.leftMargin, c.rightMargin);
        page = c.page;
        // On a fresh report the header comes without a form feed, so the output does not begin
        // with an empty page.
        pagebreak(66);
        std::string expected = c.firstLine + "\n" + rep(static_cast<size_t>(c.leftMargin), ' ') +
                               rep(static_cast<size_t>(width), '-') + "\n\n";
        EXPECT_EQ(report(), expected);
        EXPECT_EQ(lineCnt, 3);
        // The number is printed first and raised afterwards, so page holds the number of the next
        // header.
        EXPECT_EQ(page, c.page + 1);
        pagebreak(66);  // no new page while there is room
        EXPECT_EQ(report(), expected);
        // 66 - 11 is 55 and the comparison is strict, so 56 is the smallest count that starts a
        // new page.
        lineCnt = 56;  // more than 66 - 11: a form feed, then the header
        pagebreak(66);
        EXPECT_EQ(report().substr(expected.size(), 1), "\f");
        std::fclose(outputFP);
        outputFP = nullptr;
    }
    openReport(0);
    // With page length 0 there are no headers or form feeds: a break writes eight newlines and
    // sets the count back to 0. The second call finds the count at 0 and writes nothing, so breaks
    // in a row do not pile up blank lines.
    lineCnt = 9999;
    pagebreak(0);
    EXPECT_EQ(report(), rep(8, '\n'));
    EXPECT_EQ(lineCnt, 0);
    pagebreak(0);
    EXPECT_EQ(report(), rep(8, '\n'));
}

TEST_F(DiagramTest, SingleBoxesAndFailures) {
    Module *m = module("work:one.c");
    Function *lonely = define(m, "lonely", 4);
    openReport(0);
    EXPECT_EQ(PrintFunctionCalls(0, prepare("lonely")), 0);
    EXPECT_EQ(report(), box(0, "lonely", "one.c", 4));

    // This function is built outside the model, so prepare() gave it no entry in the flat table.
    // Both printing calls look that entry up first and report -1 when it is absent.
    Function twice{};
    char name[] = "twice";
    twice.name = name;
    EXPECT_EQ(PrintFunctionCalls(0, &twice), -1);  // no flat-table entry
    EXPECT_EQ(PrintFunc(0, &twice, 1), -1);
    (void)lonely;
}

TEST_F(DiagramTest, CalleeWithoutEntryGivesMinusTwo) {
    Module *m = module("work:x.c");
    Function *main = define(m, "main", 1);
    call(main, "ghost", 1);
    Function *target = prepare("main");
    // The entry is copied, stripped of its name and written back to its own slot, whose index is
    // its distance from the start of SFuncs. It has to happen after prepare(). The lookup goes by
    // name, so "ghost" is no longer found, while main's call list still holds it.
    sfuncs gone = *FindFuncEntry("ghost");
    gone.Name = nullptr;  // the callee's entry is gone
    SetFuncEntry(static_cast<LONG>(FindFuncEntry("ghost") - SFuncs), gone);
    openReport(0);
    EXPECT_EQ(PrintFunc(0, target, 1), -2);
    // The failure comes back through the normal path, so what was pushed for main has been popped
    // again.
    EXPECT_EQ(StkIndex, 0);
}

TEST_F(DiagramTest, StackLimits) {
    Function f{};
    char name[] = "f";
    f.name = name;
    // Depths 0 to 99 fill the 100 places without a message. Depth 100 is refused and raises two
    // requesters, the overflow and the limit; depth 101 is refused in silence.
    for (int i = 0; i < 100; ++i) PushOnStack(&f, nullptr, nullptr, i);
    EXPECT_TRUE(requesters().empty());
    PushOnStack(&f, nullptr, nullptr, 100);
    PushOnStack(&f, nullptr, nullptr, 101);  // told once a run
    EXPECT_EQ(StkIndex, 100);
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].body, "Internal FElements stack overflow!");
    EXPECT_EQ(requesters()[0].title, "Input ERROR:");
    EXPECT_EQ(requesters()[1].body, "The classic rules draw calls at most 100 levels deep; --rules modern has no such limit.");
    EXPECT_EQ(requesters()[1].title, "User Advisement:");
    EXPECT_EQ(SearchStack("f"), &f);
    EXPECT_EQ(SearchStack("g"), nullptr);
    // The top is still depth 99, so the refused pushes have overwritten nothing.
    EXPECT_EQ(PopFromStack()->thisDepth, 99);
    // Emptying the stack by hand saves 99 pops and leads straight to the case of a pop with
    // nothing on it, which gives null and a requester of its own.
    StkIndex = 0;
    EXPECT_EQ(PopFromStack(), nullptr);
    ASSERT_EQ(requesters().size(), 3u);
    EXPECT_EQ(requesters()[2].title, "Program ERROR:");
}

// A call chain longer than the stack: the first push that does not fit is told with the limit,
// the diagram is drawn whole, and every level pops only what it pushed.
TEST_F(DiagramTest, FullStackDuringTheDiagram) {
    Module *m = module("chain.c");
    std::vector<std::string> chain;
    for (int i = 0; i < 110; ++i) chain.push_back("f" + std::to_string(i));
    std::vector<Function *> defs;
    for (const std::string &n : chain) defs.push_back(define(m, n.c_str(), 1));
    for (int i = 0; i + 1 < 110; ++i) call(defs[i], chain[i + 1].c_str(), 1);
    openReport(0);
    EXPECT_EQ(PrintFunctionCalls(0, prepare("f0")), 0);
    EXPECT_EQ(boxes(report()), 110u);
    EXPECT_EQ(StkIndex, 0);
    // 110 pushes are tried, one for the target and one for each of the 109 functions that have a
    // callee. Ten of them do not fit, yet the two texts appear once.
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].body, "Internal FElements stack overflow!");
    EXPECT_EQ(requesters()[0].title, "Input ERROR:");
    EXPECT_EQ(requesters()[1].body, "The classic rules draw calls at most 100 levels deep; --rules modern has no such limit.");
}

TEST_F(DiagramTest, CountsOfRepeatedCallsAndSecondBoxes) {
    Module *m = module("work:r.c");
    Function *main = define(m, "main", 1);
    Function *util = define(m, "util", 0);
    Function *other = define(m, "other", 0);
    call(main, "other", 1);
    call(main, "util", 2);  // called twice from one body: one box with 2
    call(other, "util", 5);
    call(util, "puts", 1);
    openReport(0);
    // other is drawn before util, so util is first expanded under other, with count 5, and its
    // call list is detached there. When main's own call to util follows, with count 2, no callees
    // are left to draw beneath it.
    EXPECT_EQ(PrintFunctionCalls(0, prepare("main")), 0);
    std::string text = report();
    EXPECT_EQ(boxes(text), 5u);  // main, other, util, puts, util again without children
    EXPECT_NE(text.find("   |   | |   Used =    5     |\n"), std::string::npos);
    EXPECT_NE(text.find("   |   |   |-+ (LIBRARY)         |\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("   | |   Used =    2     |\n   | +-------------------+\n"));
    // The total adds up the boxes, 5 + 2 = 7. puts stays at 1 because it is drawn once, under the
    // first util box; its count is not multiplied by util's.
    EXPECT_EQ(FindFuncEntry("util")->Used, 7);
    EXPECT_EQ(FindFuncEntry("puts")->Used, 1);
    (void)util;
    (void)other;
}

// The recursion test compares a function's first callee with the stack, which holds the
// first callees of the path: a sibling that was called first counts as well.
TEST_F(DiagramTest, RecursionTestLooksAtFirstCalleesOnly) {
    Module *m = module("work:s.c");
    Function *main = define(m, "main", 1);
    define(m, "a", 4);
    Function *b = define(m, "b", 2);
    call(main, "a", 1);
    call(main, "b", 1);
    call(b, "a", 1);
    call(b, "puts", 3);
    openReport(0);
    // main's first callee, a, is on the stack while b is drawn. b's first callee is a as well, so
    // it is labelled as recursive although a calls nothing. That box shows 4, the number a was
    // defined with, and not the 1 of b's call.
    EXPECT_EQ(PrintFunctionCalls(0, prepare("main")), 0);
    std::string text = report();
    EXPECT_NE(text.find("   |   |   | | a                 |\n   |   |   |-+ (RECURSIVE)       |\n"
                        "   |   |   | |   Used =    4     |\n"),
              std::string::npos);
    EXPECT_NE(text.find("   |   |   |-+ (LIBRARY)         |\n   |   |   | |   Used =    3     |\n"),
              std::string::npos);
    EXPECT_EQ(FindFuncEntry("a")->Used, 1);     // a recursive box adds nothing to a defined function
    EXPECT_EQ(FindFuncEntry("puts")->Used, 3);  // a library callee is still counted
}

// A translated banner longer than the 80-byte banner buffer: its first 79 characters are used.
TEST_F(DiagramTest, LongBannerIsCutTo79Characters) {
    std::string longBanner = rep(60, 'B') + rep(40, 'C');
    std::filesystem::create_directories(path("xx"));
    // The catalog line is a message number, a tab and the text; number 2 is the banner. The file
    // lies in a directory named after the language, which is why LANGUAGE is set to "xx" below.
    writeFile("xx/ramulet.catalog", "2\t" + longBanner + "\n");
    setenv("RAMULET_CATALOG_DIR", dir.c_str(), 1);
    setenv("LANGUAGE", "xx", 1);
    OpenProgramCatalog();
    ASSERT_NE(catalog, nullptr);
    openReport(66, 100);
    // The header has to be written while the catalog is open, since the banner text comes from it.
    pagebreak(66);
    CloseProgramCatalog();
    unsetenv("RAMULET_CATALOG_DIR");
    unsetenv("LANGUAGE");
    // Of the 100 characters, 60 B and 19 C remain. At width 100 the page number starts at column
    // 90, so 11 blanks follow the 79 characters.
    EXPECT_EQ(splitLines(report())[0], longBanner.substr(0, 79) + rep(11, ' ') + "Page:   1");
}

// A chain thousands of levels deep is drawn whole (the printer recurses once a level).
TEST_F(DiagramTest, ChainOfThousandsOfFunctions) {
    Module *m = module("chain.c");
    constexpr int n = 4000;
    std::vector<std::string> chain;
    chain.reserve(n);
    for (int i = 0; i < n; ++i) chain.push_back("f" + std::to_string(i));
    std::vector<Function *> defs;
    for (const std::string &name : chain) defs.push_back(define(m, name.c_str(), 1));
    for (int i = 0; i + 1 < n; ++i) call(defs[i], chain[i + 1].c_str(), 1);
    openReport(0);
    EXPECT_EQ(PrintFunctionCalls(0, prepare("f0")), 0);
    EXPECT_EQ(boxes(report()), static_cast<size_t>(n));
    EXPECT_EQ(StkIndex, 0);
    // n pushes are tried (the target and every function with a callee); 100 fit, and the first
    // that does not is told, with the limit.
    EXPECT_EQ(requesters().size(), 2u);
}
