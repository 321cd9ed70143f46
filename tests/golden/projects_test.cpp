// projects_test.cpp: whole reports of small multi-module projects, built with the real
// RMDefScanner and profiled; each expected report was worked out by hand from the rules of
// the model, the recording, the tables, the diagram and the summary sections.
#include "engine/report/pagesettings.h"
#include "tests/golden/golden_fixture.h"
#include "tests/golden/projects.h"
#include "tests/support/report_pieces.h"

using namespace projects;
using namespace reportpieces;

using ProjectReportTest = GoldenTest;

// Mutual recursion over two modules, a callee of main reached again from inside the
// recursion, library calls, a module path typed in capitals; no pages, no margins.
// The stack holds main and ping (main's first callee) when pong is expanded, so pong's first
// callee ping makes its whole list a recursive block: ping with its defined record's count 2
// (its definition and pong's call, both in util.c), helper with 1 (its definition; its
// callers are in other modules). helper's box under main shows main's two calls.
TEST_F(ProjectReportTest, MutualRecursionOverThreeModules) {
    writeFiles(pingPong);
    ASSERT_EQ(build(pingPongList), 0);
    EXPECT_EQ(readFile("funcs.txt"),
              "\nwork:proj/main.c:\nmain;\n\nwork:proj/util.c:\nping\npong;\n\nwork:proj/io.c:\nhelper;\n");
    ASSERT_EQ(profile("pp", 0, 80, 0, 0), 0);
    EXPECT_EQ(statsResult, 0);
    EXPECT_EQ(report,
        box(0, "main", "main.c", 1) +
        box(1, "ping", "util.c", 1) +
        box(2, "pong", "util.c", 1) +
        box(4, "ping", REC, 2) +
        box(4, "helper", REC, 1) +
        box(1, "helper", "io.c", 2) +
        box(2, "write", LIB, 1) +
        box(1, "puts", LIB, 1) +
        "\n\n\n\n\n\n\n\n"
        "Module stat's \"Path = work:proj/\":\n"
        "\n"
        "main.c                           -     10 lines,     153 bytes\n"
        "util.c                           -     10 lines,     110 bytes\n"
        "io.c                             -      4 lines,      42 bytes\n"
        "\n"
        "Total source size = 305 bytes in 24 lines for 3 modules\n"
        "\n\n\n\n\n\n\n\n"
        "Function index \"Path = work:proj/\":\n"
        "\n"
        "helper                           - io.c                   used    2\n"
        "main                             - main.c                 used    1\n"
        "ping                             - util.c                 used    1\n"
        "pong                             - util.c                 used    1\n"
        "puts                             - (LIBRARY)              used    1\n"
        "write                            - (LIBRARY)              used    1\n"
        "\n\n\n\n\n\n\n\n"
        "Un-used function list :\n"
        "\n"
        "No non-used functions in the list.\n"
        "\f");
    EXPECT_TRUE(requesters().empty());
    EXPECT_EQ(titles(), (std::vector<std::string>{
                            "Scanning for Function Calls...",
                            "Processing work:proj/main.c functions...",
                            "Processing work:proj/util.c functions...",
                            "Processing work:proj/io.c functions...",
                            "Counting the Modules...",
                            "Sorting the function list (6 entries)...",
                            "Tagging Library functions...",
                            "Starting the printout...",
                            "Generating Function Index (6 entries)...",
                            "Generating Unused Function list...",
                            "Ramulet",
                        }));
    // The reader's trace, then the call scan's.
    EXPECT_EQ(err,
              "ReadInDefinedFuncs():\n\n"
              "MODULE:  work:proj/main.c:\nmain\n"
              "MODULE:  work:proj/util.c:\nping\npong\n"
              "MODULE:  work:proj/io.c:\nhelper\n"
              "Processing work:proj/main.c functions..."
              "\nmain() // work:proj/main.c\n{\n"
              "   CALL:  ping()\n   CALL:  helper()\n   CALL:  helper()\n   CALL:  puts()\n"
              "Processing work:proj/util.c functions..."
              "\nping() // work:proj/util.c\n{\n   CALL:  pong()\n"
              "\npong() // work:proj/util.c\n{\n   CALL:  ping()\n   CALL:  helper()\n"
              "Processing work:proj/io.c functions..."
              "\nhelper() // work:proj/io.c\n{\n   CALL:  write()\n");
}

// A callee called from many places gets a box at each place, expanded only under its first;
// a function defined in two modules (init, in app.c and net.c) is drawn with the defined
// record of the first module but labelled with its first flat-table entry's module, which the
// second reading of the name set to net.c; the two entries merge into one for the index. A
// module that defines nothing (data.c) still gets its statistics line. Default pages: the
// eleven boxes fill the first page, and every section starts on a page of its own.
// db_store's first callee log_msg is on the stack (net_send's first callee), so its list is a
// recursive block; log_msg's defined count is 2: its definition and db_store's call in db.c.
TEST_F(ProjectReportTest, SharedCalleeAndFunctionDefinedTwiceOnDefaultPages) {
    writeFiles(shared);
    ASSERT_EQ(build(sharedList), 0);
    EXPECT_EQ(readFile("funcs.txt"),
              "\nwork:multi/src/app.c:\nmain\ninit;\n\nwork:multi/src/net.c:\ninit\nnet_send;\n"
              "\nwork:multi/src/db.c:\ndb_store\nlog_msg;\n\nwork:multi/src/data.c:;\n");
    ASSERT_EQ(profile("multi", DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin), 0);
    const std::string boxes =
    box(0, "main", "app.c", 1) +
    box(1, "init", "net.c", 1) +
    box(2, "log_msg", "db.c", 1) +
    box(3, "fflush", LIB, 1) +
    box(1, "net_send", "net.c", 1) +
    box(2, "log_msg", "db.c", 2) +
    box(2, "db_store", "db.c", 1) +
    box(4, "log_msg", REC, 2) +
    box(1, "db_store", "db.c", 1) +
    box(1, "log_msg", "db.c", 1) +
    box(1, "extra_fn", LIB, 1)
    ;
    const std::string stats =
    "Module stat's \"Path = work:multi/src/\":\n"
    "\n"
    "app.c                            -     14 lines,     156 bytes\n"
    "net.c                            -     11 lines,     116 bytes\n"
    "db.c                             -      9 lines,      96 bytes\n"
    "data.c                           -      1 lines,      28 bytes\n"
    "\n"
    "Total source size = 396 bytes in 35 lines for 4 modules\n"
    ;
    const std::string index =
    "Function index \"Path = work:multi/src/\":\n"
    "\n"
    "db_store                         - db.c                   used    2\n"
    "extra_fn                         - (LIBRARY)              used    1\n"
    "fflush                           - (LIBRARY)              used    1\n"
    "init                             - net.c                  used    1\n"
    "log_msg                          - db.c                   used    4\n"
    "main                             - app.c                  used    1\n"
    "net_send                         - net.c                  used    1\n"
    ;
    const std::string dashes(70, '-');
    EXPECT_EQ(report, "     RAMULET (C) 2026 the Ramulet authors - Linux edition        Page:   1\n"
                      "     " + dashes + "\n\n" +
                      indent(boxes, 5) + "\f" + header(2, 5, 70) + indent(stats, 5) + "\f" + header(3, 5, 70) +
                      indent(index, 5) + "\f" + header(4, 5, 70) +
                      "     Un-used function list :\n\n     No non-used functions in the list.\n\f");
    EXPECT_TRUE(requesters().empty());
    EXPECT_NE(err.find("MODULE:  work:multi/src/net.c:\nFunction init found twice!\ninit\n"), std::string::npos);
    ASSERT_EQ(titles().size(), 12u);
    EXPECT_EQ(titles()[5], "Counting the Modules...");
    EXPECT_EQ(titles()[6], "Sorting the function list (8 entries)...");  // init twice, extra_fn, fflush
    EXPECT_EQ(titles()[9], "Generating Function Index (7 entries)...");
}

// Counts of 1, 12, 999 and 1000 (a count of four digits widens its line by one), names of
// 17, 18, 30, 32 and 40 characters cut to 17 in the boxes, 32 in the index and 30 in the
// unused list, and a file part of 37 characters cut to 17, 22, 25 and 32.
TEST_F(ProjectReportTest, CountsAndLongNames) {
    writeFiles(counts);
    ASSERT_EQ(build(countsList), 0);
    ASSERT_EQ(profile("cnt", 0, 80, 0, 0), 0);
    EXPECT_EQ(report,
        box(0, "main", "main.c", 1) +
        box(1, "once_fn", "counts.c", 1) +
        box(1, "twelve", "counts.c", 12) +
        box(1, "nines", "counts.c", 999) +
        box(1, "thousand", "counts.c", 1000) +
        box(1, "seventeen_chars_1", "functions_with_ve", 1) +
        box(1, "eighteen_chars_ab", "functions_with_ve", 1) +
        box(2, "thirty_characters", "functions_with_ve", 1) +
        box(1, "thirty_two_charac", "functions_with_ve", 1) +
        box(1, "forty_characters_", "functions_with_ve", 1) +
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "Module stat's \"Path = work:cnt/\":\n"
        "\n"
        "main.c                           -   2020 lines,   29342 bytes\n"
        "counts.c                         -     12 lines,      90 bytes\n"
        "functions_with_very_long_names_h -     19 lines,     311 bytes\n"
        "\n"
        "Total source size = 29743 bytes in 2051 lines for 3 modules\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "Function index \"Path = work:cnt/\":\n"
        "\n"
        "eighteen_chars_ab1               - functions_with_very_lo used    1\n"
        "forty_characters_long_function_n - functions_with_very_lo used    1\n"
        "main                             - main.c                 used    1\n"
        "nines                            - counts.c               used  999\n"
        "once_fn                          - counts.c               used    1\n"
        "seventeen_chars_1                - functions_with_very_lo used    1\n"
        "thirty_characters_long_name_30   - functions_with_very_lo used    1\n"
        "thirty_two_characters_long_nm_32 - functions_with_very_lo used    1\n"
        "thousand                         - counts.c               used 1000\n"
        "twelve                           - counts.c               used   12\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "Un-used function list :\n"
        "\n"
        "forty_characters_long_function - functions_with_very_long_\n"
        "\f");
    EXPECT_TRUE(requesters().empty());
}

// The target defined in two modules. The second reading of main names b.c as the module of
// main's first flat-table entry, so the run takes b.c's record as the target (its count, 1,
// is its definition met by the scan); the diagram draws the first defined record in slot
// order, a.c's main, with the entry's module text b.c, and expands a.c's calls. b.c's main is
// never drawn, so y_fn is never reached. No pages, margins of 20 (width 40): every line that
// holds anything is indented, the eight newlines are not.
// a.c 9 lines 78 bytes, b.c 10 lines 90 bytes.
TEST_F(ProjectReportTest, TargetDefinedInTwoModules) {
    writeFile("work:two/a.c", "int main(void)\n{\n    x_fn();\n    return 0;\n}\nint x_fn(void)\n{\n    return 0;\n}\n");
    writeFile("work:two/b.c",
              "int main(void)\n{\n    y_fn();\n    y_fn();\n    return 0;\n}\nint y_fn(void)\n{\n    return 0;\n}\n");
    ASSERT_EQ(build({"work:two/a.c", "work:two/b.c"}), 0);
    ASSERT_EQ(profile("two", 0, 80, 20, 20), 0);
    const std::string m(20, ' ');
    EXPECT_EQ(report, m + " +-------------------+\n" +
                      m + " | main              |\n" +
                      m + "-+ b.c               |\n" +
                      m + " |   Used =  Once    |\n" +
                      m + " +-------------------+\n" +
                      m + "   | +-------------------+\n" +
                      m + "   | | x_fn              |\n" +
                      m + "   |-+ a.c               |\n" +
                      m + "   | |   Used =  Once    |\n" +
                      m + "   | +-------------------+\n" +
                      "\n\n\n\n\n\n\n\n" +
                      m + "Module stat's \"Path = work:two/\":\n" +
                      "\n" +
                      m + "a.c                              -      9 lines,      78 bytes\n" +
                      m + "b.c                              -     10 lines,      90 bytes\n" +
                      "\n" +
                      m + "Total source size = 168 bytes in 19 lines for 2 modules\n" +
                      "\n\n\n\n\n\n\n\n" +
                      m + "Function index \"Path = work:two/\":\n" +
                      "\n" +
                      m + "main                             - b.c                    used    1\n" +
                      m + "x_fn                             - a.c                    used    1\n" +
                      "\n\n\n\n\n\n\n\n" +
                      m + "Un-used function list :\n" +
                      "\n" +
                      m + "y_fn                           - b.c                      \n" +
                      "\f");
    EXPECT_TRUE(requesters().empty());
}

// A file listed twice: the build writes its block twice, the reader raises every defined
// count by one and makes a second entry for each name, and the scan goes through the file
// twice, attributing both passes to the same records. main's count: the second reading and
// two definitions = 3; work: the second reading, two calls and two definitions = 5, but its
// box shows main's two calls. The statistics count the module once. Index: main 3 (diagram)
// + 1 (second reading's entry) = 4, work 2 + 1 = 3. m.c is 9 lines, 78 bytes.
TEST_F(ProjectReportTest, FileListedTwice) {
    writeFile("work:dup/m.c", "int main(void)\n{\n    work();\n    return 0;\n}\nint work(void)\n{\n    return 0;\n}\n");
    ASSERT_EQ(build({"work:dup/m.c", "work:dup/m.c"}), 0);
    EXPECT_EQ(readFile("funcs.txt"), "\nwork:dup/m.c:\nmain\nwork;\n\nwork:dup/m.c:\nmain\nwork;\n");
    ASSERT_EQ(profile("dup", 0, 80, 0, 0), 0);
    EXPECT_EQ(report,
        box(0, "main", "m.c", 3) +
        box(1, "work", "m.c", 2) +
        "\n\n\n\n\n\n\n\n"
        "Module stat's \"Path = work:dup/\":\n"
        "\n"
        "m.c                              -      9 lines,      78 bytes\n"
        "\n"
        "Total source size = 78 bytes in 9 lines for 1 module\n"
        "\n\n\n\n\n\n\n\n"
        "Function index \"Path = work:dup/\":\n"
        "\n"
        "main                             - m.c                    used    4\n"
        "work                             - m.c                    used    3\n"
        "\n\n\n\n\n\n\n\n"
        "Un-used function list :\n"
        "\n"
        "No non-used functions in the list.\n"
        "\f");
    EXPECT_EQ(ModCnt, 1);
    ASSERT_EQ(titles().size(), 10u);
    EXPECT_EQ(titles()[1], "Processing work:dup/m.c functions...");
    EXPECT_EQ(titles()[2], "Processing work:dup/m.c functions...");
    EXPECT_EQ(titles()[4], "Sorting the function list (4 entries)...");
    EXPECT_EQ(titles()[7], "Generating Function Index (2 entries)...");
}

// Direct recursion whose recursive block holds a library function: the library callee is
// counted (its two calls) and labelled, the defined callees show their defined counts (walk:
// its definition and the calls from main and from itself, 3; step: its definition and walk's
// call, 2) and are never expanded, so step stays unused. Default page length with width 80
// and no margins: the header pads the banner to 70 characters.
// rec.c is 17 lines, 172 bytes.
TEST_F(ProjectReportTest, LibraryCallInARecursiveBlock) {
    writeFile("work:r/rec.c",
              "int main(void)\n{\n    walk(1);\n    return 0;\n}\n"
              "int walk(int n)\n{\n    walk(n);\n    printf(\"x\");\n    printf(\"y\");\n    step();\n    return 0;\n}\n"
              "int step(void)\n{\n    return 0;\n}\n");
    ASSERT_EQ(build({"work:r/rec.c"}), 0);
    ASSERT_EQ(profile("rec", 66, 80, 0, 0), 0);
    auto H = [](int page) { return header(page, 0, 80); };
    EXPECT_EQ(report, H(1) + box(0, "main", "rec.c", 1) + box(1, "walk", "rec.c", 1) + box(3, "walk", REC, 3) +
                          box(3, "printf", LIB, 2) + box(3, "step", REC, 2) +
        "\f" + H(2) +
        "Module stat's \"Path = work:r/\":\n"
        "\n"
        "rec.c                            -     17 lines,     172 bytes\n"
        "\n"
        "Total source size = 172 bytes in 17 lines for 1 module\n"
        "\f" + H(3) +
        "Function index \"Path = work:r/\":\n"
        "\n"
        "main                             - rec.c                  used    1\n"
        "printf                           - (LIBRARY)              used    2\n"
        "walk                             - rec.c                  used    1\n"
        "\f" + H(4) +
        "Un-used function list :\n"
        "\n"
        "step                           - rec.c                    \n"
        "\f");
}
