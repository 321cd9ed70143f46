// linemarks_test.cpp: line markers read (forms, escapes, flags, what is no marker), and real
// cc -E output mapped back to its files and lines: a header with a static inline, a macro
// call over several lines, #if branches, a gap long enough that the compiler writes a marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan/linemarks.h"
#include "engine/scan/preprocess.h"
#include "tests/support/test_support.h"

using namespace testsupport;

namespace {
// Each row is parsed alone and compared field by field. The literals are unescaped twice: C++
// turns "caf\\303\\251.c" into caf\303\251.c, and the parser must then turn the two octal escapes
// into the bytes C3 A9.
TEST(ParseLineMarker, TheFormsCompilersWriteAreRead) {
    struct Case {
        std::string line;
        long long number;
        bool named;
        // The name after its escapes are undone. An unknown escape such as \q loses its backslash,
        // but \000 stays as four characters, so no NUL byte gets into a name.
        std::string file;
        // The digits after the name as bits: 1 is MARK_ENTER, 2 MARK_RETURN, 3 MARK_SYSTEM and 4
        // MARK_EXTERN_C, so "1 3 4" gives three bits set together.
        unsigned flags;
    } cases[] = {
        {"# 1 \"a.c\"", 1, true, "a.c", 0},
        {"# 0 \"<built-in>\"", 0, true, "<built-in>", 0},
        {"# 12 \"/usr/include/stdio.h\" 1 3 4", 12, true, "/usr/include/stdio.h", MARK_ENTER | MARK_SYSTEM | MARK_EXTERN_C},
        {"# 2 \"a.c\" 2", 2, true, "a.c", MARK_RETURN},
        {"  #  5  \"y.c\"  2 ", 5, true, "y.c", MARK_RETURN},
        {"#line 7 \"x.c\"", 7, true, "x.c", 0},
        {"#\tline\t7\t\"x.c\"", 7, true, "x.c", 0},
        {"#line 7", 7, false, "", 0},
        {"# 7", 7, false, "", 0},
        {"# 1 \"a.c\"\r", 1, true, "a.c", 0},
        {"# 2147483647 \"a.c\"", 2147483647, true, "a.c", 0},
        // escapes in the name: GCC's \\ and \", and the octal, \n and \t of other compilers
        {"# 3 \"dir\\\\a.c\"", 3, true, "dir\\a.c", 0},
        {"# 3 \"say \\\"hi\\\".c\"", 3, true, "say \"hi\".c", 0},
        {"# 3 \"caf\\303\\251.c\"", 3, true, "caf\xc3\xa9.c", 0},
        {"# 3 \"a\\tb\\nc\\7.c\"", 3, true, "a\tb\nc\a.c", 0},
        {"# 3 \"nul\\000x\"", 3, true, "nul\\000x", 0},
        {"# 3 \"odd\\q\"", 3, true, "oddq", 0},
        {"# 3 \"\"", 3, true, "", 0},
        // flags other than 1 to 4 are passed over
        {"# 3 \"a.c\" 5 x 3", 3, true, "a.c", MARK_SYSTEM},
    };
    for (const Case &c : cases) {
        std::optional<LineMarker> m = ParseLineMarker(c.line);
        // Must be an ASSERT: the lines below dereference m, which is undefined for an empty
        // optional. A row that fails here ends the test, so later rows are not tried.
        ASSERT_TRUE(m.has_value()) << c.line;
        EXPECT_EQ(m->line, c.number) << c.line;
        EXPECT_EQ(m->named, c.named) << c.line;
        EXPECT_EQ(m->file, c.file) << c.line;
        EXPECT_EQ(m->flags, c.flags) << c.line;
    }
}

// Near misses, each breaking one rule: the number must end at a blank or the line's end ("#
// 12abc"), "line" must stand apart from it ("#line12"), the name must be quoted and closed, and
// nothing may precede the '#'. The 19-digit number would fit in 64 bits and is still refused,
// while 2147483647 is accepted above.
TEST(ParseLineMarker, OtherLinesAreNoMarkers) {
    for (const std::string line :
         {"", "#", "# ", "#pragma once", "#pragma GCC diagnostic push", "#define X 1", "#include \"a.h\"", "# 12abc",
          "#line", "#line12 \"a.c\"", "#lines 12", "# \"a.c\"", "# -1 \"a.c\"", "x # 1 \"a.c\"", "int f(void);",
          "# 1 \"unterminated", "# 1 \"a.c", "# 1234567890123456789 \"a.c\"", "# 1 a.c"})
        EXPECT_FALSE(ParseLineMarker(line).has_value()) << line;
}

TEST(LineMapper, EachLineHasItsFileAndLine) {
    const std::string text =
        "before\n"                 // 1: the start file's line 1
        "# 1 \"a.c\"\n"            // 2
        "int a;\n"                 // 3: a.c 1
        "# 1 \"<built-in>\"\n"     // 4
        "# 1 \"h.h\" 1\n"          // 5
        "int h;\n"                 // 6: h.h 1
        "\n"                       // 7: h.h 2
        "# 1 \"/sys/s.h\" 1 3 4\n" // 8
        "int s;\n"                 // 9: /sys/s.h 1
        "# 4 \"h.h\" 2\n"          // 10
        "int h4;\n"                // 11: h.h 4
        "# 3 \"a.c\" 2\n"          // 12
        "#pragma once\n"           // 13: a.c 3 (a directive kept is a line of its file)
        "#line 20\n"               // 14
        "int a20;\n"               // 15: a.c 20
        "last";                    // 16: a.c 21, no newline
    LineTable table = MapLines(text, "start.c");
    // Markers have entries too, so a line's index in the output is its index in the table. The
    // last line counts though no newline ends it. The size must hold before place indexes the
    // table.
    ASSERT_EQ(table.lines.size(), 16u);
    auto place = [&](size_t line) {
        const SourcePlace &p = table.lines[line - 1];
        // A marker's entry has NO_FILE, which is no index into files, so it is tested before the
        // name is looked up.
        return p.file == NO_FILE ? std::string("marker") : table.files[p.file].name + ":" + std::to_string(p.line);
    };
    std::vector<std::string> expected = {"start.c:1", "marker", "a.c:1",  "marker", "marker", "h.h:1",
                                         "h.h:2",     "marker", "/sys/s.h:1", "marker", "h.h:4", "marker",
                                         "a.c:3",     "marker", "a.c:20", "a.c:21"};
    for (size_t line = 1; line <= expected.size(); ++line) EXPECT_EQ(place(line), expected[line - 1]) << line;
    // Files are numbered in the order they are first named: start.c, a.c, <built-in>, h.h,
    // /sys/s.h. Coming back to h.h and a.c adds no second entry, and the indexes below rely on
    // that.
    ASSERT_EQ(table.files.size(), 5u);
    EXPECT_EQ(table.files[0].name, "start.c");
    EXPECT_TRUE(table.files[2].pseudo);  // <built-in>
    EXPECT_FALSE(table.files[3].pseudo);
    // h.h was entered with flag 1 alone, /sys/s.h with 1 3 4; the 3 makes the difference.
    EXPECT_FALSE(table.files[3].system);  // h.h
    EXPECT_TRUE(table.files[4].system);   // /sys/s.h
    EXPECT_EQ(MapLines("", "x.c").lines.size(), 0u);
    // A final newline ends the last line and does not begin an empty one after it.
    EXPECT_EQ(MapLines("a\n", "x.c").lines.size(), 1u);
}

// A reader that finds the markers itself gets the same places from Mark and Next.
TEST(LineMapper, MarkAndNextGiveWhatFeedGives) {
    LineMapper fed("s.c"), marked("s.c");
    const std::vector<std::string> lines = {"x", "# 10 \"b.c\" 1", "y", "z", "# 5 \"s.c\" 2", "w"};
    for (const std::string &line : lines) {
        // Feed must see the markers as well, since it moves its position by them; it answers them
        // with an empty optional.
        std::optional<SourcePlace> got = fed.Feed(line);
        std::optional<LineMarker> marker = ParseLineMarker(line);
        if (marker) {
            marked.Mark(*marker);
            EXPECT_FALSE(got.has_value()) << line;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << line;
        // Peek comes before Next because it shows the coming line's place without using it up,
        // while Next returns that place and moves on.
        EXPECT_EQ(marked.Peek().line, got->line) << line;
        SourcePlace next = marked.Next();
        // Names are compared rather than file numbers, so the two mappers need not number their
        // files alike.
        EXPECT_EQ(marked.FileName(next.file), fed.FileName(got->file)) << line;
        EXPECT_EQ(next.line, got->line) << line;
    }
    EXPECT_EQ(fed.Peek().line, 6);
    EXPECT_EQ(fed.FileName(fed.Peek().file), "s.c");
    EXPECT_EQ(fed.FileName(NO_FILE), "");
}

// Real output of cc -E, mapped back. The places expected are those of the files as written here.
TEST(LineMapper, RealPreprocessorOutputMapsBackToTheSourcesLines) {
    TempDir tmp;
    writeFile(tmp / "greet.h",
              "#ifndef GREET_H\n"                    // 1
              "#define GREET_H\n"                    // 2
              "static inline int twice(int x)\n"     // 3
              "{\n"                                  // 4
              "    return 2 * x;\n"                  // 5
              "}\n"                                  // 6
              "#endif\n");                           // 7
    writeFile(tmp / "main.c",
              "#include <stddef.h>\n"                // 1
              "#include \"greet.h\"\n"               // 2
              "#define CALL3(f, a, b, c) \\\n"       // 3
              "    f(a); f(b); f(c)\n"               // 4
              "int g(int);\n"                        // 5
              "\n"                                   // 6
              "int main(void)\n"                     // 7
              "{\n"                                  // 8
              "    CALL3(g,\n"                       // 9
              "          1,\n"                       // 10
              "          2,\n"                       // 11
              "          3);\n"                      // 12
              "    size_t n = 0;\n"                  // 13
              "#if 0\n"                              // 14
              "    never();\n"                       // 15
              "#else\n"                              // 16
              "    n = twice(3);\n"                  // 17
              "#endif\n"                             // 18
              "#if 0\n"                              // 19
              "    a(); b(); c(); d();\n"            // 20
              "    e(); f(); g(); h();\n"            // 21
              "    i(); j(); k(); l();\n"            // 22
              "    m(); n(); o(); p();\n"            // 23
              "    q(); r(); s(); t();\n"            // 24
              "    u(); v(); w(); x();\n"            // 25
              "    y(); z();\n"                      // 26
              "#endif\n"                             // 27
              "    return after_gap(n);\n"           // 28
              "}\n");                                // 29
    // Runs the machine's own cc on a relative name, so the markers say main.c and greet.h without
    // the temporary directory.
    Preprocessed out = Preprocess({{"cc", "-E", "main.c"}, tmp.path(), "main.c"});
    ASSERT_TRUE(out.ok) << out.error;
    LineTable table = MapLines(out.text, "main.c");
    std::vector<std::string> lines = splitLines(out.text);
    // placeOf uses one index for both lists, so splitLines and MapLines must agree on what a line
    // is.
    ASSERT_EQ(lines.size(), table.lines.size());
    // The place of the one line of output that holds part.
    auto placeOf = [&](const std::string &part) {
        std::string found;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(part) == std::string::npos) continue;
            const SourcePlace &p = table.lines[i];
            // A part found twice gives a text no expectation matches, so an ambiguous search fails
            // instead of taking the first hit. The test works because a first hit never leaves
            // found empty.
            if (!found.empty()) return std::string("more than one line");
            found = p.file == NO_FILE ? "marker" : table.files[p.file].name + ":" + std::to_string(p.line);
        }
        return found;
    };
    EXPECT_EQ(placeOf("static inline int twice"), "greet.h:3");
    EXPECT_EQ(placeOf("return 2 * x;"), "greet.h:5");
    EXPECT_EQ(placeOf("int g(int);"), "main.c:5");
    EXPECT_EQ(placeOf("g(1); g(2); g(3)"), "main.c:9");  // the call's expansion is on its first line
    EXPECT_EQ(placeOf("size_t n = 0;"), "main.c:13");
    EXPECT_EQ(placeOf("n = twice(3);"), "main.c:17");
    // No output line holds the text under #if 0, and placeOf then returns the empty string.
    EXPECT_EQ(placeOf("never"), "");
    EXPECT_EQ(placeOf("return after_gap(n);"), "main.c:28");  // after the marker past the gap
    // Only the end of the path is checked, as the header's directory and line depend on the
    // compiler. The typedef's spelling is the one GCC gives where size_t is unsigned long.
    EXPECT_NE(placeOf("typedef long unsigned int size_t;").find("stddef.h:"), std::string::npos);
    bool systemHeader = false, builtIn = false;
    for (const MarkedFile &f : table.files) {
        if (f.name.find("stddef.h") != std::string::npos) systemHeader = f.system;
        if (f.name == "<built-in>") builtIn = f.pseudo;
    }
    EXPECT_TRUE(systemHeader);
    EXPECT_TRUE(builtIn);
    // Passes without checking anything if neither name is listed; the places expected above
    // already show that both are.
    for (const MarkedFile &f : table.files) {
        if (f.name == "greet.h" || f.name == "main.c") {
            EXPECT_FALSE(f.system) << f.name;
        }
    }
}
}  // namespace
