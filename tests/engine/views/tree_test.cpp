// tree_test.cpp: the call tree as text on the worked examples, each tree written out by hand
// from the format's rules (docs/Ramulet.guide, "The call tree"): numbered lines, four blanks a
// level, <file:line> or [library], (N calls), and at most one of [recursive: see N], [see N]
// and [...].
#include <gtest/gtest.h>

#include "tests/engine/graph/graph_fixture.h"

class TreeTest : public GraphTest {
protected:
    std::string tree(const std::vector<size_t> &callersOf = {}) {
        return write(TreeWriter, SelectAll(KeptCallGraph()), callersOf);
    }
    static size_t at(const char *name) { return static_cast<size_t>(id(name)); }
};

TEST_F(TreeTest, TheDemoProgramListsBOnceAndThenRefersToIt) {
    demoProgram();
    keep();
    EXPECT_EQ(tree(), "    1 main <demo.c:2>\n"
                      "    2     a <demo.c:8>\n"
                      "    3         b <demo.c:12>\n"
                      "    4             printf [library]\n"
                      "    5     b <demo.c:12> [see 3]\n");
}

TEST_F(TreeTest, RecursionIsMarkedWithTheLineOfTheFunctionOnThePath) {
    struct Case {
        void (GraphTest::*program)();
        const char *tree;
    } cases[] = {
        // main calls f; f calls f and then g; no lines known
        {&GraphTest::recursionProgram, "    1 main <rec.c>\n"
                                       "    2     f <rec.c>\n"
                                       "    3         f <rec.c> [recursive: see 2]\n"
                                       "    4         g <rec.c>\n"},
        // main calls even; even calls odd; odd calls even twice
        {&GraphTest::mutualProgram, "    1 main <mutual.c>\n"
                                    "    2     even <mutual.c>\n"
                                    "    3         odd <mutual.c>\n"
                                    "    4             even <mutual.c> (2 calls) [recursive: see 2]\n"},
    };
    for (const Case &c : cases) {
        (this->*c.program)();
        keep();
        EXPECT_EQ(tree(), c.tree);
        TearDown();  // a fresh model for the next case
        SetUp();
    }
}

TEST_F(TreeTest, EachRootHasATreeAndAFunctionListedInAnEarlierOneIsReferredTo) {
    libraryProgram();
    keep({"lib_open", "lib_close"});
    EXPECT_EQ(tree(), "    1 lib_open <lib.c>\n"
                      "    2     check <lib.c>\n"
                      "    3         strlen [library]\n"
                      "    4 lib_close <lib.c>\n"
                      "    5     check <lib.c> [see 2]\n"
                      "    6     lib_flush <lib.c>\n");
}

TEST_F(TreeTest, DepthExcludesAndTheLibraryShapeTheTree) {
    struct Case {
        LONG depth;
        std::vector<std::string> excludes;
        bool noLibrary;
        const char *tree;
    } cases[] = {
        {1, {}, false, "    1 main <demo.c:2>\n"
                       "    2     a <demo.c:8> [...]\n"
                       "    3     b <demo.c:12> [...]\n"},
        // without printf, b calls nothing that is shown: nothing lies below the depth
        {1, {}, true, "    1 main <demo.c:2>\n"
                      "    2     a <demo.c:8> [...]\n"
                      "    3     b <demo.c:12>\n"},
        {0, {}, false, "    1 main <demo.c:2> [...]\n"},
        {NO_DEPTH_LIMIT, {"a"}, false, "    1 main <demo.c:2>\n"
                                       "    2     b <demo.c:12>\n"
                                       "    3         printf [library]\n"},
        {NO_DEPTH_LIMIT, {"print*"}, false, "    1 main <demo.c:2>\n"
                                            "    2     a <demo.c:8>\n"
                                            "    3         b <demo.c:12>\n"
                                            "    4     b <demo.c:12>\n"},
        {NO_DEPTH_LIMIT, {"m*"}, false, ""},  // the root left out: no tree
    };
    for (const Case &c : cases) {
        demoProgram();
        keep();
        Views.depth = c.depth;
        Views.excludes = c.excludes;
        Views.noLibrary = c.noLibrary;
        EXPECT_EQ(tree(), c.tree) << c.depth;
        TearDown();  // a fresh model for the next case
        SetUp();
    }
}

TEST_F(TreeTest, WithCallersTreesEachFunctionListsItsCallersInTheSameForm) {
    demoProgram();
    keep();
    EXPECT_EQ(tree({at("b")}), "    1 b <demo.c:12>\n"
                               "    2     main <demo.c:2>\n"
                               "    3     a <demo.c:8>\n"
                               "    4         main <demo.c:2>\n");
    TearDown();  // a fresh model
    SetUp();
    mutualProgram();
    keep();
    EXPECT_EQ(tree({at("even"), at("main")}), "    1 even <mutual.c>\n"
                                              "    2     main <mutual.c>\n"
                                              "    3     odd <mutual.c> (2 calls)\n"
                                              "    4         even <mutual.c> [recursive: see 1]\n"
                                              "    5 main <mutual.c>\n");
    Views.depth = 1;
    EXPECT_EQ(tree({at("even")}), "    1 even <mutual.c>\n"
                                  "    2     main <mutual.c>\n"
                                  "    3     odd <mutual.c> (2 calls) [...]\n");
}

// Paths are relative to the directory all the sources lie in; a line break in a name cannot
// break the one line of its call.
TEST_F(TreeTest, FilesAreRelativeToTheCommonDirectoryAndControlCharactersAreSpelledOut) {
    module("/src/app/main.c", {"main"});
    module("/src/app/util/str.c", {"we\nird"});
    body("/src/app/main.c", "main", {"we\nird", "we\nird", "puts"});
    RecordDefinitionLine(0, "main", 3);
    RecordDefinitionLine(1, "we\nird", 7);
    keep();
    EXPECT_EQ(tree(), "    1 main <main.c:3>\n"
                      "    2     we\\x0aird <util/str.c:7> (2 calls)\n"
                      "    3     puts [library]\n");
}
