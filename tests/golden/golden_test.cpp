// golden_test.cpp: the worked examples of the call-tree diagram and the summary reports, run
// from real C files through the real definition scanner, the readers, the statistics and the
// profile run, each report compared byte for byte with text derived by hand.
#include <sstream>

#include "engine/report/pagesettings.h"
#include "tests/golden/golden_fixture.h"
#include "tests/support/report_pieces.h"

using reportpieces::demoDiagram;
using reportpieces::eightNewlines;
using reportpieces::indent;
using reportpieces::onceLine;

namespace {
// work:demo.c, 12 lines and 150 bytes: main calls a and then b, a calls b, b calls printf.
const char *const demoSource =
    "#include <stdio.h>\n"
    "/* main calls a and then b */\n"
    "void b(void)\n"
    "{\n"
    "    printf(\"b\\n\");\n"
    "}\n"
    "void a(void)\n"
    "{\n"
    "    b();\n"
    "}\n"
    "int main(void)\n"
    "{ a(); b(); return 0; }\n";

// work:rec.c, 15 lines and 126 bytes: main calls f; f calls f and then g; g follows f.
const char *const recSource =
    "int g(void);\n"
    "int f(void)\n"
    "{\n"
    "    f();\n"
    "    g();\n"
    "    return 0;\n"
    "}\n"
    "int g(void)\n"
    "{\n"
    "    return 1;\n"
    "}\n"
    "int main(void)\n"
    "{\n"
    "    return f();\n"
    "}\n";

const std::string once = onceLine;

const std::string demoStats =
    "Module stat's \"Path = work:\":\n"
    "\n"
    "demo.c                           -     12 lines,     150 bytes\n"
    "\n"
    "Total source size = 150 bytes in 12 lines for 1 module\n";

std::string demoIndex(int a, int b, int main, int printf) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "Function index \"Path = work:\":\n"
                  "\n"
                  "a                                - demo.c                 used %4d\n"
                  "b                                - demo.c                 used %4d\n"
                  "main                             - demo.c                 used %4d\n"
                  "printf                           - (LIBRARY)              used %4d\n",
                  a, b, main, printf);
    return text;
}

const std::string nothingUnused =
    "Un-used function list :\n"
    "\n"
    "No non-used functions in the list.\n";

// A page header of the default page (width 70 inside margins of 5), page n.
std::string header(int n) { return reportpieces::header(n, 5, 70); }
}  // namespace

TEST_F(GoldenTest, WorkedExampleWithoutPages) {
    writeFile("work:demo.c", demoSource);
    ASSERT_EQ(readFile("work:demo.c").size(), 150u);
    ASSERT_EQ(build({"work:demo.c"}), 0);
    EXPECT_EQ(readFile("funcs.txt"), "\nwork:demo.c:\nb\na\nmain;\n");
    ASSERT_EQ(profile("demo", 0, 80, 0, 0), 0);
    EXPECT_EQ(statsResult, 0);
    EXPECT_EQ(report, demoDiagram(once) + eightNewlines + demoStats + eightNewlines + demoIndex(1, 2, 1, 1) +
                          eightNewlines + nothingUnused + "\f");
}

TEST_F(GoldenTest, WorkedExampleOnDefaultPages) {
    writeFile("work:demo.c", demoSource);
    ASSERT_EQ(build({"work:demo.c"}), 0);
    ASSERT_EQ(profile("demo", DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin), 0);
    EXPECT_EQ(statsResult, 0);
    EXPECT_EQ(report, header(1) + indent(demoDiagram(once), 5) +
                          "\f" + header(2) + indent(demoStats, 5) +
                          "\f" + header(3) + indent(demoIndex(1, 2, 1, 1), 5) +
                          "\f" + header(4) + indent(nothingUnused, 5) + "\f");
}

TEST_F(GoldenTest, SecondProfileAddsToTheFirst) {
    // The second run reads the built file again and the call scan adds to the first run.
    // main's box shows its defined record's count: 1 after the first run, +1 for the second
    // reading, +1 for its definition met by the second scan = 3. Each index count is the sum
    // of the first run's entry (set back to 0 by the second scan for a called name), the
    // entry of the second reading (the defined record's count then: a 3, b 4, main 2) and
    // the second diagram (a 1, b 2, main 3, printf 1): a 4, b 6, main 1+2+3 = 6, printf 1.
    writeFile("work:demo.c", demoSource);
    ASSERT_EQ(build({"work:demo.c"}), 0);
    ASSERT_EQ(profile("first", 0, 80, 0, 0), 0);
    EXPECT_EQ(statsResult, 0);
    ASSERT_EQ(profile("second", 0, 80, 0, 0), 0);
    EXPECT_EQ(statsResult, 0);
    EXPECT_EQ(report, demoDiagram(" |   Used =    3     |") + eightNewlines + demoStats + eightNewlines + demoIndex(4, 6, 6, 1) +
                          eightNewlines + nothingUnused + "\f");
}

TEST_F(GoldenTest, RecursionExample) {
    writeFile("work:rec.c", recSource);
    ASSERT_EQ(build({"work:rec.c"}), 0);
    EXPECT_EQ(readFile("funcs.txt"), "\nwork:rec.c:\nf\ng\nmain;\n");
    ASSERT_EQ(profile("rec", 0, 80, 0, 0), 0);
    EXPECT_EQ(statsResult, 0);
    const std::string diagram = reportpieces::recursionDiagram();
    const std::string stats =
        "Module stat's \"Path = work:\":\n"
        "\n"
        "rec.c                            -     15 lines,     126 bytes\n"
        "\n"
        "Total source size = 126 bytes in 15 lines for 1 module\n";
    const std::string index =
        "Function index \"Path = work:\":\n"
        "\n"
        "f                                - rec.c                  used    1\n"
        "main                             - rec.c                  used    1\n";
    const std::string unused =
        "Un-used function list :\n"
        "\n"
        "g                              - rec.c                    \n";
    EXPECT_EQ(report, diagram + eightNewlines + stats + eightNewlines + index + eightNewlines + unused + "\f");
}

TEST_F(GoldenTest, StatisticsOnlyOfTwoModules) {
    // Without a diagram nothing is reached: every function is in the unused list. Both
    // modules define main; the second reading of it names rec.c as the module of its entries.
    writeFile("work:demo.c", demoSource);
    writeFile("work:rec.c", recSource);
    ASSERT_EQ(build({"work:demo.c", "work:rec.c"}), 0);
    ASSERT_EQ(profile("stats", 0, 80, 0, 0, TRUE), 0);
    EXPECT_EQ(statsResult, 0);
    EXPECT_EQ(report, eightNewlines +
                          "Module stat's \"Path = work:\":\n"
                          "\n"
                          "demo.c                           -     12 lines,     150 bytes\n"
                          "rec.c                            -     15 lines,     126 bytes\n"
                          "\n"
                          "Total source size = 276 bytes in 27 lines for 2 modules\n" +
                          eightNewlines +
                          "Function index \"Path = work:\":\n"
                          "\n" +
                          eightNewlines +
                          "Un-used function list :\n"
                          "\n"
                          "a                              - demo.c                   \n"
                          "b                              - demo.c                   \n"
                          "f                              - rec.c                    \n"
                          "g                              - rec.c                    \n"
                          "main                           - rec.c                    \n"
                          "printf                         - (LIBRARY)                \n"
                          "\f");
}
