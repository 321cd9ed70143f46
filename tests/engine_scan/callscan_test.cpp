// callscan_test.cpp: what the call scanner recognises: calls inside bodies, definitions
// outside them, and the loop over the listed files with its results and messages.
#include "scan_fixture.h"

namespace {
// Every case's file ends with this definition: when the brace depth of the case came back to
// 0, z is recognised and its call recorded.
const char *const sentinel = "int z(void)\n{\n    zz();\n}\n";

struct BodyCase {
    const char *body;   // the statements inside f's body
    const char *calls;  // f's calls list afterwards
};

const BodyCase bodyCases[] = {
    {"x = outer(inner(1), other(2));", "outer:1 inner:1 other:1"},
    {"y = (int)g(x);", "g:1"},
    {"h(a == b);", "h:1"},
    {"m(w[i]);", "m:1"},
    {"n(a * 2);", "n:1"},
    {"k((char *)p);", "k:1"},
    {"f1(f2(f3(1)));", "f1:1 f2:1 f3:1"},
    {"obj->cb(x); s.fn(x);", "cb:1 fn:1"},
    {"a(); b(1, 2); a(); a();", "a:3 b:1"},
    {"puts (\"x\");", ""},                       // a blank hides the call
    {"(*fp)(x);", ""},
    {"if(x) y();", "y:1"},
    {"return(w(2));", "w:1"},
    {"sizeof(x); while(x) {} switch(x) {} for(;;) {}", ""},
    {"FOO(1);", "FOO:1"},                        // the keyword test is case-sensitive
    {"q(\"(\"); v(\"{\");", "q:1 v:1"},          // the brace in the string is not counted
    {"c = '{'; d();", "d:1"},                    // nor the one in a character constant
    {"c = '\\012','{'; e();", "e:1"},            // nor one right after an apostrophe
    {"s = \"str(1)\";", ""},
    {"/* cmt(1) */ // line(2)\n", ""},
    {"\n#define M(x) mac(x)\n", ""},
    {"\n#define M(x) \\\n   mac(x)\nafter();", "after:1"},
    {"x = mytypedefs; a();\nb();", "b:1"},       // typedef inside a name drops the line
    {"if (x) { inner(); }", "inner:1"},
};

struct HeaderCase {
    const char *header;  // what stands before the body "{ g(); }"
    bool definition;     // recognised as f's definition
};

const HeaderCase headerCases[] = {
    {"int f(char *s)\n", true},
    {"int f(char * s)\n", false},
    {"int f(char* s)\n", false},
    {"int f(int (*fp)(void))\n", true},
    {"int f(int (*fp)(int, char *))\n", false},
    {"int f(int (* fp)(void))\n", false},
    {"int f(int a, ...)\n", false},
    {"int f(int a[10], char **argv)\n", true},
    {"int f(int a[N])\n", false},
    {"int f(int a /* count */)\n", false},
    {"static char *f(void)\n", true},
    {"unsigned long\n*f(void)\n", true},
    {"int f  (void)\n\n\n", true},               // blanks before the list, newlines after it
    {"int f(void) ", false},                      // a blank before the brace
    {"int f(void)\r\n", false},                   // a carriage return before it
    {"int f(a, b)\nint a; int b;\n", false},      // old-style parameter declarations
};
}  // namespace

class CallScanTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        source = path("t.c");
        defineModule(source, {"f", "z"});
    }
    std::string source;
};

TEST_F(CallScanTest, CallsInBodies) {
    for (const auto &c : bodyCases) {
        SCOPED_TRACE(c.body);
        TearDown();
        SetUp();
        writeFile("t.c", std::string("int f(void)\n{\n    ") + c.body + "\n}\n" + sentinel);
        ASSERT_EQ(scan({source}), 0);
        EXPECT_EQ(callsOf("f"), c.calls);
        EXPECT_EQ(callsOf("z"), "zz:1");
    }
}

TEST_F(CallScanTest, DefinitionHeaders) {
    for (const auto &c : headerCases) {
        SCOPED_TRACE(c.header);
        TearDown();
        SetUp();
        writeFile("t.c", std::string(c.header) + "{\n    g();\n}\n" + sentinel);
        ASSERT_EQ(scan({source}), 0);
        EXPECT_EQ(usedOf("f"), c.definition ? 1 : 0);
        EXPECT_EQ(callsOf("f"), c.definition ? "g:1" : "");
        EXPECT_EQ(callsOf("z"), "zz:1");
    }
}

TEST_F(CallScanTest, KeywordHeaderAtFileLevelOpensABodyOfTheCurrentFunction) {
    // At the start of a file the current function is the module's first one (f).
    writeFile("t.c", std::string("if (x)\n{\n    k();\n}\n") + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "k:1");
    EXPECT_EQ(usedOf("f"), 0);
}

TEST_F(CallScanTest, CallsOutsideBodiesAreNotRecorded) {
    writeFile("t.c", std::string("int x = init(3);\nstatic int y[] = { g(1) };\n") + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "");
    EXPECT_EQ(callsOf("z"), "zz:1");
}

TEST_F(CallScanTest, ParameterListIsNotScannedForCalls) {
    writeFile("t.c", "int f(int (*cb)(void))\n{\n    cb();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "cb:1");  // only the call in the body
}

TEST_F(CallScanTest, FileEndingInsideABodyDoesNotCarryItsDepth) {
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n    if (x) {\n");
    writeFile("u.c", "b();\nint g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "c:1");
    EXPECT_EQ(FindFuncEntry("b"), nullptr);
}

TEST_F(CallScanTest, ListEndsAtAnEmptyLine) {
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n}\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, "", second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "");
}

TEST_F(CallScanTest, ListedPathsKeepTheirCaseAndAreTrimmed) {
    writeFile("t.c", "int f(void)\n{\n    a();\n}\n");
    std::string upper = writeFile("T.C", "int f(void)\n{\n    b();\n}\n");  // another file
    ASSERT_EQ(scan({upper + "  "}), 0);
    EXPECT_EQ(callsOf("f"), "");  // f is t.c's: T.C has no module
    EXPECT_NE(err.find("Processing " + upper + " functions..."), std::string::npos) << err;
    EXPECT_EQ(Headless().titles.back(), "Processing " + upper + " functions...");
    ASSERT_EQ(scan({source + "\t"}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
}

TEST_F(CallScanTest, ListFileFailures) {
    EXPECT_EQ(scan({}), 10);  // an empty list file: message 105

    EXPECT_EQ(err, list + " is EMPTY!!");
    // No list file: its error code and message 108.
    std::string name = path("none.rm");
    auto missing = writable(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CallScan(missing.data()), 205);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could NOT open " + name + " for reading!");
}

TEST_F(CallScanTest, UnreadableSourceStopsTheList) {
    std::string missing = path("missing.c"), third = path("u.c");
    defineModule(third, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n}\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    EXPECT_EQ(scan({source, missing, third}), 205);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "");
    EXPECT_NE(err.find("Could NOT open " + missing + " for reading!"), std::string::npos);
}

TEST_F(CallScanTest, FileWithoutModuleIsScannedWithoutRecordingAndEndsTheList) {
    std::string stray = path("stray.c"), third = path("u.c");
    defineModule(third, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n}\n");
    writeFile("stray.c", "int f(void)\n{\n    b();\n}\nint s(void)\n{\n    c();\n}\n");
    writeFile("u.c", "int g(void)\n{\n    d();\n}\n");
    ASSERT_EQ(scan({source, stray, third}), 0);
    LONG entries = 0;
    for (const auto &e : SFuncs) entries += e.Name != nullptr;
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(usedOf("f"), 1);
    EXPECT_EQ(callsOf("g"), "");
    EXPECT_EQ(entries, 4);  // f, z, g and a
    EXPECT_NE(err.find("Processing " + stray + " functions..."), std::string::npos);
    EXPECT_EQ(err.find("Processing " + third), std::string::npos);
}

TEST_F(CallScanTest, LongCommentInsideABody) {
    writeFile("t.c", "int f(void)\n{\n    a();\n    /*" + rep(100 * 1024, 'x') + "*/\n    b();\n}\n" + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:1 b:1");
    EXPECT_EQ(callsOf("z"), "zz:1");
}

TEST_F(CallScanTest, LongLineCommentAndDirective) {
    writeFile("t.c", "int f(void)\n{\n    a(); //" + rep(100 * 1024, 'y') + "\n#define X " +
                         rep(50 * 1024, 'x') + "\\\n" + rep(50 * 1024, 'x') + "\n    b();\n}\n" + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:1 b:1");
    EXPECT_EQ(callsOf("z"), "zz:1");
}

TEST_F(CallScanTest, MatchLongerThanTheBufferEndsOnlyThatFile) {
    // A string literal of 20000 characters cannot be held by the 16384-byte input buffer.
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n    s = \"" + rep(20000, 's') + "\";\n    b();\n}\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");  // what was recorded before stays
    EXPECT_EQ(callsOf("g"), "c:1");  // and the next file is scanned
    size_t at = err.find(source + ": ");
    ASSERT_NE(at, std::string::npos) << err.substr(0, 400);
    EXPECT_NE(err.find('\n', at), std::string::npos);
}

TEST_F(CallScanTest, LongTrailingContextEndsOnlyThatFile) {
    // The look-ahead of a call head runs over 20000 argument characters.
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n    h(" + rep(20000, 'v') + "(1));\n}\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "c:1");
}

TEST_F(CallScanTest, BinaryAndOddBytes) {
    std::string bytes = "int f(void)\n{\n    a();\n";
    for (int c = 0; c < 256; ++c)
        if (c != '{' && c != '}' && c != '"' && c != '\'' && c != '/' && c != '#' && c != '\n') bytes += char(c);
    bytes += "\n    b();\n}\n";
    writeFile("t.c", bytes + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:1 b:1");
    EXPECT_EQ(callsOf("z"), "zz:1");
}

TEST_F(CallScanTest, UnterminatedCommentEndsTheFileWithItsMessage) {
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n/* never closed\n b();\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "c:1");
    EXPECT_NE(err.find("<EOF> found in Comment!\n"), std::string::npos);
}

TEST_F(CallScanTest, FindCurrentModuleIsExact) {
    EXPECT_EQ(FindCurrentModule(source.c_str()), 0);
    std::string upper = source;
    upper.back() = 'C';
    EXPECT_EQ(FindCurrentModule(upper.c_str()), 1000);
    EXPECT_EQ(FindCurrentModule("nothing"), 1000);
}
