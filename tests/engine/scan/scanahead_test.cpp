// scanahead_test.cpp: the call scan with its files read side by side (several jobs, no view
// keeping the graph) records and traces what it does reading them one after the other: the
// calls of every function, their counts, the trace in its order, the files cut short, the
// result, wherever in the list a file fails.
#include "engine/graph/views.h"
#include "engine/scan/outcome.h"
#include "tests/engine/scan/scan_fixture.h"

namespace {
struct Scanned {
    LONG result;
    std::string err;
    std::vector<std::string> calls;  // each function's, as callsOf gives them
    std::vector<LONG> used;
    std::vector<std::string> cut;
};

class ScanSideBySide : public ScanTest {
protected:
    // The files a.c ... f.c, each defining its functions; the list's lines name them.
    void SetUp() override {
        ScanTest::SetUp();
        files = {
            {"a.c", "int a1(void)\n{\n    b1(); c1(2);\n    b1();\n}\nint a2(int x)\n{\n    a1();\n}\n", {"a1", "a2"}},
            {"b.c", "int b1(void)\n{\n    puts(\"x\"); c1(1);\n}\n/* not ended", {"b1"}},  // a trace line
            {"c.c", "int c1(int n)\n{\n    if (n) c1(n - 1);\n    free(p);\n}\n", {"c1"}},
            {"d.c", "int d1(void)\n{\n    q(" + rep(20000, 'x') + ");\n}\n", {"d1"}},  // cut by its look-ahead
            {"e.c", "#include <stdio.h>\nint e1(void)\n{\n    a2(1); b1();\n}\n", {"e1"}},
            {"f.c", "int f1(void)\n{\n    e1(); e1(); e1();\n}\n", {"f1"}},
        };
        // Each file opens with a comment of 100 000 bytes: the list holds enough source to be
        // read by more than one job (SCAN_JOB_BYTES each).
        for (const File &f : files) writeFile(f.name, "/*" + rep(100000, ' ') + "*/\n" + f.text);
    }
    struct File {
        std::string name, text;
        std::vector<std::string> functions;
    };
    Scanned run(const std::vector<std::string> &lines, LONG jobs) {
        ResetModel();
        ClearOutcome();
        for (const File &f : files) defineModule(path(f.name), f.functions);
        testsupport::BuildJobsSetting setting(jobs);
        Views.keepGraph = false;  // as batch mode without a view
        Scanned s;
        s.result = scan(lines);
        Views.keepGraph = true;
        s.err = err;
        for (const File &f : files)
            for (const std::string &name : f.functions) {
                s.calls.push_back(callsOf(name.c_str()));
                s.used.push_back(usedOf(name.c_str()));
            }
        s.cut = CutScans();
        return s;
    }
    std::vector<File> files;
};
}  // namespace

TEST_F(ScanSideBySide, RecordsAndTracesWhatTheScanOneFileAfterTheOtherDoes) {
    auto p = [this](const char *name) { return path(name); };
    const struct {
        const char *why;
        std::vector<std::string> lines;
    } cases[] = {
        {"every file", {p("a.c"), p("b.c"), p("c.c"), p("d.c"), p("e.c"), p("f.c")}},
        {"a file twice", {p("a.c"), p("a.c"), p("f.c")}},
        {"missing in the middle", {p("a.c"), p("b.c"), p("gone.c"), p("e.c"), p("f.c")}},
        {"missing first", {p("gone.c"), p("a.c")}},
        {"an empty line ends the list", {p("a.c"), "", p("f.c")}},
        {"trailing blanks", {p("e.c") + "  ", p("f.c") + "\t"}},
        {"a file of no module", {p("a.c"), p("other.c"), p("f.c")}},
    };
    writeFile("other.c", "int o(void)\n{\n    a1();\n}\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        Scanned one = run(c.lines, 1), side = run(c.lines, 3);
        EXPECT_EQ(side.result, one.result);
        EXPECT_EQ(side.err, one.err);
        EXPECT_EQ(side.calls, one.calls);
        EXPECT_EQ(side.used, one.used);
        EXPECT_EQ(side.cut, one.cut);
    }
}

// The whole list side by side, checked against what the files say.
TEST_F(ScanSideBySide, EveryFilesCallsAndTheirOrder) {
    Scanned s = run({path("a.c"), path("b.c"), path("c.c"), path("d.c"), path("e.c"), path("f.c")}, 3);
    EXPECT_EQ(s.result, 0);
    // a1 a2 | b1 | c1 | d1 | e1 | f1
    EXPECT_EQ(s.calls, (std::vector<std::string>{"b1:2 c1:1", "a1:1", "puts:1 c1:1", "c1:1 free:1", "", "a2:1 b1:1",
                                                 "e1:3"}));
    EXPECT_EQ(s.cut, std::vector<std::string>{path("d.c")});
    EXPECT_NE(s.err.find("<EOF> found in Comment!"), std::string::npos) << s.err;
    EXPECT_LT(s.err.find(path("b.c")), s.err.find("<EOF> found in Comment!"));
    EXPECT_LT(s.err.find("<EOF> found in Comment!"), s.err.find(path("c.c")));
}
