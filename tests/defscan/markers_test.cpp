// markers_test.cpp: the recogniser on a preprocessor's output: line markers give every event
// its original file and line (fixed texts, and the real output of the C compiler's
// preprocessor on a small project); in a plain source the same lines are directives as ever.
#include <gtest/gtest.h>

#include "tests/defscan/crules_events.h"
#include "tests/support/process.h"
#include "tests/support/test_support.h"

namespace {
const crules::Input preprocessed{.quiet = true, .preprocessed = true};

struct MarkerCase {
    const char *name;
    std::string text;
    std::vector<std::string> events;
    std::initializer_list<const char *> words = {"file", "def", "call"};
};

const MarkerCase markerCases[] = {
    {"a header's static inline, then the source",
     "# 1 \"main.c\"\n# 1 \"<built-in>\"\n# 1 \"<command-line>\"\n# 1 \"main.c\"\n# 1 \"inc.h\" 1\n"
     "static inline int helper(int x)\n{\n  return twice(x);\n}\n# 2 \"main.c\" 2\n\nint main(void)\n{\n  return helper(1);\n}\n",
     {"file main.c", "file <built-in>", "file <command-line>", "file main.c", "file inc.h", "def helper 1 static",
      "call twice 3 helper", "file main.c", "def main 3", "call helper 5 main"}},
    {"#line with a file", "#line 40 \"gen.c\"\nint f(void)\n{\n  g();\n}\n", {"file gen.c", "def f 40", "call g 42 f"}},
    {"#line without a file changes the lines only", "# 1 \"a.c\"\nint f(void)\n{\n#line 100\n  g();\n}\n",
     {"file a.c", "def f 1", "call g 100 f"}},
    {"a marker of the same file in a statement: lines only, the call still read",
     "# 1 \"a.c\"\nint f(void)\n{\n  x = (h)\n# 20 \"a.c\"\n  (1, 2);\n}\n", {"file a.c", "def f 1", "call h 3 f"}},
    {"a name before another file's marker is told there, as no call",
     "# 1 \"a.c\"\nvoid f(void)\n{\n  g\n# 1 \"b.h\" 1\n(1);\n}\n", {"file a.c", "def f 1", "use g 3 f", "file b.h"},
     {"file", "def", "call", "use"}},
    {"escapes in the file name",
     "# 1 \"dir\\\\sub/a\\\"b.c\"\n# 1 \"x\\303\\251.c\" 1\n# 1 \"t\\tab\\x41.c\"\n",
     {"file dir\\sub/a\"b.c", "file x\xc3\xa9.c", "file t\tabA.c"}},
    {"a name too long for the room is cut", "# 1 \"" + std::string(5000, 'd') + ".c\"\n", {"file " + std::string(4095, 'd')}},
    {"an unterminated name ends with its line", "# 7 \"open.c\nint f(void)\n{\n}\n", {"file open.c", "def f 7"}},
    {"a spliced name is joined", "# 5 \"a\\\nb.c\"\nint f(void)\n{\n}\n", {"file ab.c", "def f 5"}},
    {"a number past the largest line is taken as 10^9", "# 99999999999 \"a.c\"\nint f(void)\n{\n}\n",
     {"file a.c", "def f 1000000000"}},
    {"flags after the name are read past", "# 3 \"a.c\" 1 3 4\nint f(void)\n{\n}\n", {"file a.c", "def f 3"}},
};
}  // namespace

TEST(LineMarkers, GiveTheOriginalFilesAndLines) {
    for (const MarkerCase &c : markerCases) EXPECT_EQ(only(eventsOf(c.text, preprocessed), c.words), c.events) << c.name;
}

// In a plain source a marker is a directive like any other: no file, the text's own lines.
TEST(LineMarkers, APlainSourceKeepsItsOwnLines) {
    const std::string text = "# 12 \"x.c\"\nint f(void)\n{\n#line 90 \"y.c\"\n  g();\n}\n";
    EXPECT_EQ(only(eventsOf(text), {"file", "def", "call"}), (std::vector<std::string>{"def f 2", "call g 5 f"}));
}

namespace {
// Every definition and call with the file it comes from.
class Sites : public crules::Listener {
public:
    void File(std::string_view path) override { file_ = path; }
    void Definition(std::string_view name, LONG line, bool isStatic) override {
        add("def " + std::string(name) + (isStatic ? " static" : ""), line);
    }
    void Call(std::string_view name, LONG line, std::string_view) override { add("call " + std::string(name), line); }
    std::vector<std::string> lines;

private:
    void add(const std::string &what, LONG line) { lines.push_back(file_ + ":" + std::to_string(line) + " " + what); }
    std::string file_;
};
}  // namespace

// The compiler's own preprocessor: a header's function, a macro call over ten lines (after which
// the preprocessor puts a marker of the same file) and the calls after it.
TEST(LineMarkers, TheCompilersPreprocessorOutput) {
    testsupport::TempDir dir;
    testsupport::writeFileIn(dir.path(), "inc.h", "/* inc.h */\nstatic inline int helper (int x)\n{\n  return twice (x);\n}\n");
    testsupport::writeFileIn(dir.path(), "main.c",
                             "#include \"inc.h\"\n"                   // 1
                             "#define LONG_CALL(a, b) total (a, b)\n"  // 2
                             "\n"                                     // 3
                             "int\n"                                  // 4
                             "main (void)\n"                          // 5
                             "{\n"                                    // 6
                             "  int n = LONG_CALL (1,\n"              // 7
                             "\n\n\n\n\n\n\n\n"                       // 8-15
                             "                     2);\n"             // 16
                             "  return helper (n);\n"                 // 17
                             "}\n");                                  // 18
    testsupport::ProgramRun run = testsupport::runProgram({"/usr/bin/cc", "-E", "main.c", "-o", "main.i"}, dir.path());
    if (run.status != 0) GTEST_SKIP() << "no C preprocessor: " << run.err;
    Sites sites;
    FILE *in = std::fopen((dir / "main.i").c_str(), "r");
    ASSERT_NE(in, nullptr);
    crules::Recognise(in, sites, preprocessed);
    std::fclose(in);
    EXPECT_EQ(sites.lines, (std::vector<std::string>{"inc.h:2 def helper static", "inc.h:4 call twice", "main.c:5 def main",
                                                     "main.c:7 call total", "main.c:17 call helper"}));
}
