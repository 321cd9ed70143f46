// lines_test.cpp: the lines the call scan notes in the scan locations: of every definition it
// sees and of every call it records, the first line being 1, with the newlines of comments,
// directives and typedef lines that the skipping routines step over counted as well.
#include <string>
#include <vector>

#include "engine/model/locations.h"
#include "tests/support/engine_support.h"

namespace {
// The locations as "def MODULE NAME LINE" and "call MODULE CALLER CALLEE LINE" lines.
std::vector<std::string> sites() {
    std::vector<std::string> text;
    for (const auto &d : Locations.definitions)
        text.push_back("def " + std::to_string(d.module) + " " + d.name + " " + std::to_string(d.line));
    for (const auto &c : Locations.calls)
        text.push_back("call " + std::to_string(c.module) + " " + std::string(c.Caller()) + " " + std::string(c.Callee()) + " " +
                       std::to_string(c.line));
    return text;
}

struct LineCase {
    const char *what;
    std::string source;               // the file t.c, whose module defines f, g and h
    std::vector<std::string> sites;   // worked out by hand, line by line
};

const LineCase lineCases[] = {
    {"calls on their own lines and across lines",
     "int f(void)\n"             // 1
     "{\n"                       // 2
     "    a();\n"                // 3
     "    b(1,\n"                // 4: the call head b; its arguments are scanned again
     "      c(2));\n"            // 5
     "    a(); d(e(1));\n"       // 6
     "}\n",
     {"def 0 f 1", "call 0 f a 3", "call 0 f b 4", "call 0 f c 5", "call 0 f a 6", "call 0 f d 6", "call 0 f e 6"}},
    {"block and line comments",
     "/* a comment\n"            // 1
     "   of two lines */\n"      // 2
     "static char *g(char *s)\n" // 3: the token is *g
     "{\n"                       // 4
     "    // note x(1);\n"       // 5
     "    x(); /* y(2);\n"       // 6
     "    */ y();\n"             // 7
     "}\n",
     {"def 0 g 3", "call 0 g x 6", "call 0 g y 7"}},
    {"a directive with continuation lines, an empty one among them",
     "#define M(a) \\\n"         // 1
     "\n"                        // 2: continues the directive too
     "    m(a)\n"                // 3
     "int h(void)\n"             // 4
     "{\n"                       // 5
     "    z();\n"                // 6
     "}\n",
     {"def 0 h 4", "call 0 h z 6"}},
    {"a string continued on the next line is no string to the rules",
     "int f(void)\n"             // 1
     "{\n"                       // 2
     "    s = \"one \\\n"        // 3
     "two(3)\";\n"               // 4: two is a call
     "    k();\n"                // 5
     "}\n",
     {"def 0 f 1", "call 0 f two 4", "call 0 f k 5"}},
    {"a typedef line and a word holding typedef drop the rest of their line",
     "typedef int T; int x(void)\n"  // 1
     "{\n"                           // 2
     "int g(void)\n"                 // 3: outside any body still
     "{\n"                           // 4
     "    v = mytypedefs; a();\n"    // 5
     "    b();\n"                    // 6
     "}\n",
     {"def 0 g 3", "call 0 g b 6"}},
    {"the return type on a line of its own, blank lines before the brace",
     "unsigned long\n"           // 1
     "*h(void)\n"                // 2
     "\n"                        // 3
     "{\n"                       // 4
     "    p();\n"                // 5
     "}\n",
     {"def 0 h 2", "call 0 h p 5"}},
    {"a definition no module defines: its line is noted, its calls go to the current function",
     "int f(void)\n"             // 1
     "{\n"                       // 2
     "}\n"                       // 3
     "int ghost(void)\n"         // 4
     "{\n"                       // 5
     "    q();\n"                // 6
     "}\n",
     {"def 0 f 1", "def 0 ghost 4", "call 0 f q 6"}},
    {"a block behind a keyword at file level belongs to the module's first function",
     "if (x)\n"                  // 1
     "{\n"                       // 2
     "    k();\n"                // 3
     "}\n",
     {"call 0 f k 3"}},
    {"keywords, a blank before the parenthesis and calls outside bodies are not noted",
     "int x = init(3);\n"        // 1
     "int g(void)\n"             // 2
     "{\n"                       // 3
     "    if(a) puts (\"x\");\n" // 4
     "    while(b) w();\n"       // 5
     "}\n",
     {"def 0 g 2", "call 0 g w 5"}},
    {"CR LF line ends: the carriage return keeps the definition from being seen",
     "int f(void)\r\n{\r\n    a();\r\n}\r\nint g(void)\n{\n    b();\n}\n",
     {"def 0 g 5", "call 0 g b 7"}},
};
}  // namespace

class LinesTest : public testsupport::CallScanTest {
protected:
    LinesTest() : CallScanTest("ramulet-callscan-lines") {}
    void SetUp() override {
        CallScanTest::SetUp();
        source = path("t.c");
        defineModule(source, {"f", "g", "h"});
    }
    std::string source;
};

TEST_F(LinesTest, DefinitionAndCallLines) {
    for (const auto &c : lineCases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        writeFile("t.c", c.source);
        ASSERT_EQ(scan({source}), 0);
        EXPECT_EQ(sites(), c.sites);
    }
}

TEST_F(LinesTest, LongTextsBeforeACall) {
    // A comment of 1000 lines, then 40000 lines of body: past the scanner's buffered window.
    std::string comment = "/*";
    for (int i = 0; i < 1000; ++i) comment += " line\n";
    std::string body;
    for (int i = 0; i < 40000; ++i) body += "    x = 1;\n";
    writeFile("t.c", comment + "*/\nint f(void)\n{\n" + body + "    late();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    // The comment ends on line 1001; f on 1002, its brace on 1003, the body from 1004.
    EXPECT_EQ(sites(), (std::vector<std::string>{"def 0 f 1002", "call 0 f late 41004"}));
}

TEST_F(LinesTest, EveryFileCountsFromLineOneInItsModule) {
    std::string second = path("u.c");
    defineModule(second, {"u"});
    writeFile("t.c", "int f(void)\n{\n    a();\n");  // ends inside the body
    writeFile("u.c", "\nint u(void)\n{\n    b();\n}\n");
    ASSERT_EQ(scan({source, second}), 0);
    EXPECT_EQ(sites(), (std::vector<std::string>{"def 0 f 1", "def 1 u 2", "call 0 f a 3", "call 1 u b 4"}));
}

TEST_F(LinesTest, FileWithoutModuleNotesNothing) {
    std::string stray = path("stray.c");
    writeFile("stray.c", "int f(void)\n{\n    a();\n}\n");
    ASSERT_EQ(scan({stray}), 0);
    EXPECT_TRUE(sites().empty());
}

TEST_F(LinesTest, EachScanStartsWithNoLocations) {
    writeFile("t.c", "int f(void)\n{\n    a();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(sites(), (std::vector<std::string>{"def 0 f 1", "call 0 f a 3"}));
}
