// tree_test.cpp: --tree from batch mode on real sources, under both rule sets: the tree of the
// example program and of a recursive fixture, each written out by hand from the sources (the
// lines of definitions counted in the files) and the format's rules; its callers trees; and
// the size limit of the pictures with the options it suggests, counted by hand.
#include <string>
#include <vector>

#include "tests/batch/fixture.h"

namespace {
// rec.c: is_even and is_odd call each other, fact calls itself, main calls each once and printf
// twice.
const char *const REC_C = "/* rec.c: recursion, direct and mutual */\n"  // 1
                          "#include <stdio.h>\n"                          // 2
                          "\n"                                             // 3
                          "static int is_odd(int n);\n"                   // 4
                          "\n"                                             // 5
                          "static int is_even(int n)\n"                   // 6
                          "{\n"                                            // 7
                          "    return n == 0 ? 1 : is_odd(n - 1);\n"      // 8
                          "}\n"                                            // 9
                          "\n"                                             // 10
                          "static int is_odd(int n)\n"                    // 11
                          "{\n"                                            // 12
                          "    return n == 0 ? 0 : is_even(n - 1);\n"     // 13
                          "}\n"                                            // 14
                          "\n"                                             // 15
                          "static unsigned long fact(unsigned n)\n"       // 16
                          "{\n"                                            // 17
                          "    return n < 2 ? 1 : n * fact(n - 1);\n"     // 18
                          "}\n"                                            // 19
                          "\n"                                             // 20
                          "int main(void)\n"                              // 21
                          "{\n"                                            // 22
                          "    printf(\"%d\\n\", is_even(10));\n"          // 23
                          "    printf(\"%lu\\n\", fact(5));\n"             // 24
                          "    return is_odd(3);\n"                       // 25
                          "}\n";                                           // 26

// main of wordfreq.c (line 12) calls, in this order: usage, fopen, perror, table_init,
// read_words, sort_table, print_top, table_free; next_word calls getc and isalpha twice each.
const char *const EXAMPLE_TREE = "    1 main <wordfreq.c:12>\n"
                                 "    2     usage <wordfreq.c:6>\n"
                                 "    3         fprintf [library]\n"
                                 "    4         exit [library]\n"
                                 "    5     fopen [library]\n"
                                 "    6     perror [library]\n"
                                 "    7     table_init <table.c:6>\n"
                                 "    8     read_words <words.c:32>\n"
                                 "    9         next_word <words.c:17>\n"
                                 "   10             getc [library] (2 calls)\n"
                                 "   11             isalpha [library] (2 calls)\n"
                                 "   12             tolower [library]\n"
                                 "   13         table_add <table.c:35>\n"
                                 "   14             table_find <table.c:25>\n"
                                 "   15                 strcmp [library]\n"
                                 "   16             grow <table.c:13>\n"
                                 "   17                 realloc [library]\n"
                                 "   18             dupstr <words.c:8>\n"
                                 "   19                 malloc [library]\n"
                                 "   20                 strlen [library]\n"
                                 "   21                 strcpy [library]\n"
                                 "   22     sort_table <words.c:49>\n"
                                 "   23         qsort [library]\n"
                                 "   24     print_top <words.c:54>\n"
                                 "   25         printf [library]\n"
                                 "   26     table_free <table.c:51>\n"
                                 "   27         free [library] (2 calls)\n"
                                 "   28         table_init <table.c:6>\n";

class BatchTree : public Batch {
protected:
    void SetUp() override {
        Batch::SetUp();
        write("rec.c", REC_C);
    }
    // Ramulet --batch with the options and the sources; the standard output kept.
    Outcome batch(std::vector<std::string> options, const std::vector<std::string> &sources) const {
        options.insert(options.begin(), "--batch");
        options.insert(options.end(), sources.begin(), sources.end());
        return run(options, false);
    }
};
}  // namespace

TEST_F(BatchTree, TheTreeOfTheExampleProgram) {
    for (const char *rules : {"classic", "modern"}) {
        Outcome r = batch({"--rules", rules, "--tree", "-"}, examples());
        ASSERT_EQ(r.status, 0) << rules << r.err;
        EXPECT_EQ(r.out, EXAMPLE_TREE) << rules;
        r = batch({"--rules", rules, "--tree", "callers.txt", "--callers", "table_init"}, examples());
        ASSERT_EQ(r.status, 0) << rules << r.err;
        EXPECT_EQ(report("callers.txt"), "    1 table_init <table.c:6>\n"
                                         "    2     main <wordfreq.c:12>\n"
                                         "    3     table_free <table.c:51>\n"
                                         "    4         main <wordfreq.c:12>\n")
            << rules;
    }
}

TEST_F(BatchTree, TheTreeOfARecursiveProgram) {
    struct Case {
        std::vector<std::string> options;
        const char *tree;
    } cases[] = {
        {{}, "    1 main <rec.c:21>\n"
             "    2     printf [library] (2 calls)\n"
             "    3     is_even <rec.c:6>\n"
             "    4         is_odd <rec.c:11>\n"
             "    5             is_even <rec.c:6> [recursive: see 3]\n"
             "    6     fact <rec.c:16>\n"
             "    7         fact <rec.c:16> [recursive: see 6]\n"
             "    8     is_odd <rec.c:11> [see 4]\n"},
        {{"--depth", "1"}, "    1 main <rec.c:21>\n"
                           "    2     printf [library] (2 calls)\n"
                           "    3     is_even <rec.c:6> [...]\n"
                           "    4     fact <rec.c:16> [...]\n"
                           "    5     is_odd <rec.c:11> [...]\n"},
        {{"--no-library"}, "    1 main <rec.c:21>\n"
                           "    2     is_even <rec.c:6>\n"
                           "    3         is_odd <rec.c:11>\n"
                           "    4             is_even <rec.c:6> [recursive: see 2]\n"
                           "    5     fact <rec.c:16>\n"
                           "    6         fact <rec.c:16> [recursive: see 5]\n"
                           "    7     is_odd <rec.c:11> [see 3]\n"},
        {{"--exclude", "is_*"}, "    1 main <rec.c:21>\n"
                                "    2     printf [library] (2 calls)\n"
                                "    3     fact <rec.c:16>\n"
                                "    4         fact <rec.c:16> [recursive: see 3]\n"},
        {{"--callers", "is_even"}, "    1 is_even <rec.c:6>\n"
                                   "    2     is_odd <rec.c:11>\n"
                                   "    3         is_even <rec.c:6> [recursive: see 1]\n"
                                   "    4         main <rec.c:21>\n"
                                   "    5     main <rec.c:21>\n"},
    };
    for (const char *rules : {"classic", "modern"})
        for (const Case &c : cases) {
            std::vector<std::string> options = {"--rules", rules, "--tree", "-"};
            options.insert(options.end(), c.options.begin(), c.options.end());
            Outcome r = batch(options, {"rec.c"});
            ASSERT_EQ(r.status, 0) << rules << r.err;
            EXPECT_EQ(r.out, c.tree) << rules << " " << testing::PrintToString(c.options);
        }
}

TEST_F(BatchTree, TheTreeAndTheReportCannotBothGoToTheStandardOutput) {
    Outcome r = batch({"--output", "-", "--tree", "-"}, examples());
    EXPECT_EQ(r.status, 20);
    EXPECT_EQ(r.err, "Ramulet: --tree - and --output - would both write to the standard output\n");
}

// The example from main: 13 defined and 15 library functions, 28 calls and one reference
// (sort_table passes by_count). By depth 1, 9, 17 functions; without the library 1, 7, 10, 13;
// 3 modules and the library; table_init is the one function two others call (main and
// table_free), and its callers' picture holds 3.
TEST_F(BatchTree, APictureOverTheLimitIsNotDrawnAndTheLineSaysWhatWouldDrawIt) {
    Outcome r = batch({"--max-nodes", "10", "--graph", "g.svg"}, examples());
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ramulet: System PROBLEM: g.svg would have 28 nodes and 29 edges, more than --max-nodes 10: it is "
                     "not drawn. Drawable with --depth 1: 9 nodes, --no-library --depth 2: 10 nodes, --module-graph: 4 "
                     "modules, --callers table_init: 3 nodes; a .dot file is written at any size.\n");
    EXPECT_FALSE(fs::exists(dir / "g.svg"));
    EXPECT_FALSE(fs::exists(dir / "Ramula_Output.diagram"));  // a run that is not whole writes no report
    // module graph: wordfreq.c calls table.c twice, words.c three times, the library four
    // times; table.c calls words.c once and the library four times; words.c calls table.c
    // once and the library eleven times
    r = batch({"--max-nodes", "3", "--module-graph", "m.png"}, examples());
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ramulet: System PROBLEM: m.png would have 4 nodes and 7 edges, more than --max-nodes 3: it is not "
                     "drawn. Drawable with --min-calls 11: 2 modules; a .dot file is written at any size.\n");
    r = batch({"--max-nodes", "3", "--min-calls", "11", "--module-graph", "m.png", "--graph", "g.dot"}, examples());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "m.png"));
    EXPECT_TRUE(fs::exists(dir / "g.dot"));  // .dot text at any size
    r = batch({"--no-library", "--depth", "2", "--max-nodes", "10", "--graph", "g.svg"}, examples());
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char *wrong : {"--max-nodes=many", "--min-calls=0"}) {
        r = batch({wrong, "--graph", "g.dot"}, examples());
        EXPECT_EQ(r.status, 20) << wrong;
    }
}
