// callscan_test.cpp: what the call scanner recognises: calls inside bodies, definitions
// outside them, and the loop over the listed files with its results and messages.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/scan/callscan.h"
#include "tests/engine/scan/scan_fixture.h"

namespace {
// Every case's file ends with this definition: when the brace depth of the case came back to
// 0, z is recognised and its call recorded.
const char *const sentinel = "int z(void)\n{\n    zz();\n}\n";
const std::string nul(1, '\0');

struct BodyCase {
    const char *what;                 // null: the body says it
    std::string body;                 // the statements of f's body
    std::vector<std::string> calls;   // every call recorded, in order
    bool sentinelDefined = true;      // false: the sentinel stands inside f's body
};

const BodyCase bodyCases[] = {
    {nullptr, "x = outer(inner(1), other(2));", {"outer", "inner", "other"}},
    {nullptr, "y = (int)g(x);", {"g"}},
    {nullptr, "h(a == b);", {"h"}},
    {nullptr, "m(w[i]);", {"m"}},
    {nullptr, "n(a * 2);", {"n"}},
    {nullptr, "k((char *)p);", {"k"}},
    {nullptr, "f1(f2(f3(1)));", {"f1", "f2", "f3"}},
    {nullptr, "obj->cb(x); s.fn(x);", {"cb", "fn"}},
    {nullptr, "a(); b(1, 2); a(); a();", {"a", "b", "a", "a"}},
    {nullptr, "puts (\"x\");", {}},                       // a blank hides the call
    {nullptr, "(*fp)(x);", {}},
    {nullptr, "if(x) y();", {"y"}},
    {nullptr, "return(w(2));", {"w"}},
    {nullptr, "sizeof(x); while(x) {} switch(x) {} for(;;) {}", {}},
    {nullptr, "FOO(1);", {"FOO"}},                        // the keyword test is case-sensitive
    {nullptr, "q(\"(\"); v(\"{\");", {"q", "v"}},          // the brace in the string is not counted
    {nullptr, "c = '{'; d();", {"d"}},                    // nor the one in a character constant
    {nullptr, "c = '\\012','{'; e();", {"e"}},            // nor one right after an apostrophe
    {nullptr, "s = \"str(1)\";", {}},
    {nullptr, "/* cmt(1) */ // line(2)\n", {}},
    {nullptr, "\n#define M(x) mac(x)\n", {}},
    {nullptr, "\n#define M(x) \\\n   mac(x)\nafter();", {"after"}},
    {nullptr, "x = mytypedefs; a();\nb();", {"b"}},       // typedef inside a name drops the line
    {nullptr, "if (x) { inner(); }", {"inner"}},
    // Tricky bodies, each with the calls the thirteen rules give, worked out by hand.
    {"members and pointers", "a = b->c.d(e); (*fp)(y); fns[2](y); (*ops->close)(fd);", {"d"}},
    {"escaped quotes and a call among the arguments", "printf(\"\\\"%s\\\"\\n\", name(x));",
     {"printf", "name"}},
    {"casts and nested calls", "p = (char *)malloc(n * sizeof(int)); q = (T)f2(g2(1));",
     {"malloc", "f2", "g2"}},
    {"nested calls of both call rules", "outer(inner(1), other(2)); g(h(i(j(1))));",
     {"outer", "inner", "other", "g", "h", "i", "j"}},
    {"escaped backslash: the string runs to the next quote of the line",
     "s = \"\\\\\"; t(); u = \"x\";", {}},
    {"escaped backslash ends a string alone on its line", "s = \"\\\\\";\n    t();", {"t"}},
    {"escaped quotes around a brace", "puts(\"say \\\"}\\\" now\"); e();", {"puts", "e"}},
    {"character constants holding parentheses and quotes",
     "c = '('; g(')'); h('\"'); k(\"'\");", {"g", "h", "k"}},
    {"operators, indexes and addresses in the arguments",
     "h(a == b); m(w[n-1]) + k(v[1]); g(-1); g(a->b); g(a-b); g(&x, & y); g(a && b);",
     {"h", "m", "k", "g", "g", "g", "g", "g"}},
    {"asterisks and indexes", "g(*p, **pp, a*b, w[2*3+1], w[-1]); g(a * b); g(w[ 1 ]);",
     {"g", "g", "g"}},
    {"arguments across lines; a name before a newline", "g(a,\n      b);\n    h\n    (c);", {"g"}},
    {"comments among the arguments",
     "g(a /* x(1) */, y(2)); k(a // m(b)\n    ); n(c, // note\n      d);", {"g", "y", "k", "n"}},
    {"comments, strings and constants hold braces and calls",
     "/* } c1() */ // } c2()\n    s = \"} c3()\"; c = '}'; d();", {"d"}},
    {"keywords are not calls",
     "if(a) b(); else c(); while(x(1)) y(); for(i = 0; i < n(); i++) {} switch(k(2)) {} "
     "return(w(2));",
     {"b", "c", "x", "y", "n", "k", "w"}},
    {"a blank hides a call; the keyword test is case-sensitive",
     "puts (\"x\"); sizeof (x); FOO(1); If(2);", {"FOO", "If"}},
    {"do while", "do { a(); } while (b());", {"a", "b"}},
    {"recursion", "f(n - 1);", {"f"}},
    {"character constants of other shapes", "c = '\\012'; g(); c = 'ab'; h(')');", {"g", "h"}},
    {"CR before the newline does not continue a directive", "#define M(x) \\\r\n    crlf();",
     {"crlf"}},
    {"typedef struct inside a body drops its line", "typedef struct { int x; } T; a();\n    b();",
     {"b"}},
    {"word holding typedef drops a brace and a call", "x = mytypedefs; { a();\n    b();", {"b"}},
    {"NUL bytes are ordinary", "a();" + nul + "b(); c = '" + nul + "'; d(\"" + nul + "}\");",
     {"a", "b", "d"}},
    // The sentinel is swallowed: its header and call are calls of f.
    {"the simple-call rule takes a comment opener, so a brace counts", "g(p/*x) { */);",
     {"g", "z", "zz"}, false},
    {"closing brace right after a character constant is not counted", "char v[] = {'a','b'};",
     {"z", "zz"}, false},
    {"unpaired apostrophe in #if 0 text is scanned",
     "\n#if 0\n    it's { broken(1);\n#endif\n    ok();", {"broken", "ok", "z", "zz"}, false},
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
    {"int f(int (**fpp)(void))\n", true},
    {"int f(int (fp)(void))\n", true},
    {"int f(int(*fp)(void))\n", true},
    {"int f(void (*cb)())\n", true},
    {"int f(int (*cmp)(const void *a, const void *b))\n", true},
    {"int f(int (*fp)(int (*)(void)))\n", false},
    {"int f(int (*)(void))\n", false},
    {"int f(int (*fp)(int, char *))\n", false},
    {"int f(int (* fp)(void))\n", false},
    {"int f(int a[ ])\n", false},
    {"int f(int a[2*3], char b[])\n", true},
    {"int f(const char *a,\r\n      int b)\n", true},
    {"int f(int\f\tx)\n", true},
    {"int f(void)\f\n", false},
    {"int f()\n", true},
    {"int f(int a = 1)\n", false},
    {"int f(char *s = \"x\")\n", false},
    {"int f(char c)\n\n\n", true},
    {"int *f(char **argv)\n", true},
    {"int f(a, b)\n", true},
    {"f(argc, argv)\nint argc;\nchar **argv;\n", false},
    {"int f(int a...)\n", false},
    {"int f(int a) \n", false},
    {"int f\n(void)\n", false},
    {"int /* c */ f(void)\n", true},
    {"int f/**/(void)\n", false},
    {"int f \t(void)\n", true},
};

std::string traceOf(const std::vector<std::string> &calls) {
    std::string text;
    for (const auto &c : calls) text += callTrace(c);
    return text;
}
// The calls list the calls give: each name once, in the order first called, with its count.
std::string callsListOf(const std::vector<std::string> &calls) {
    std::vector<std::pair<std::string, int>> counted;
    for (const auto &c : calls) {
        auto it = std::find_if(counted.begin(), counted.end(), [&](const auto &p) { return p.first == c; });
        if (it == counted.end()) counted.emplace_back(c, 1);
        else ++it->second;
    }
    std::string text;
    for (const auto &[name, n] : counted) text += (text.empty() ? "" : " ") + name + ":" + std::to_string(n);
    return text;
}
}  // namespace

class CallScanner : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        source = path("t.c");
        defineModule(source, {"f", "z"});
    }
    void restart() {
        TearDown();
        SetUp();
    }
    // The standard error text of the last scan after the line of message 70 for the source,
    // with "@" for the source's name.
    std::string traceOfScan() const {
        std::string processing = "Processing " + source + " functions...";
        EXPECT_EQ(err.substr(0, processing.size()), processing);
        std::string rest = err.substr(std::min(err.size(), processing.size()));
        for (size_t at; (at = rest.find(source)) != std::string::npos;) rest.replace(at, source.size(), "@");
        return rest;
    }
    std::string source;
};

TEST_F(CallScanner, CallsInBodies) {
    for (const auto &c : bodyCases) {
        SCOPED_TRACE(c.what ? c.what : c.body);
        restart();
        writeFile("t.c", "int f(void)\n{\n    " + c.body + "\n}\n" + sentinel);
        ASSERT_EQ(scan({source}), 0);
        std::string expected = defTrace("f") + traceOf(c.calls);
        if (c.sentinelDefined) expected += defTrace("z") + callTrace("zz");
        EXPECT_EQ(traceOfScan(), expected);
        EXPECT_EQ(callsOf("f"), callsListOf(c.calls));
        EXPECT_EQ(callsOf("z"), c.sentinelDefined ? "zz:1" : "");  // swallowed: never defined
    }
}

TEST_F(CallScanner, DefinitionHeaders) {
    for (const auto &c : headerCases) {
        SCOPED_TRACE(c.header);
        restart();
        writeFile("t.c", std::string(c.header) + "{\n    g();\n}\n" + sentinel);
        ASSERT_EQ(scan({source}), 0);
        std::string expected = c.definition ? defTrace("f") + callTrace("g") : "";
        EXPECT_EQ(traceOfScan(), expected + defTrace("z") + callTrace("zz"));
        EXPECT_EQ(usedOf("f"), c.definition ? 1 : 0);
        EXPECT_EQ(callsOf("f"), c.definition ? "g:1" : "");
        EXPECT_EQ(callsOf("z"), "zz:1");
    }
}

TEST_F(CallScanner, KeywordHeaderAtFileLevelOpensABodyOfTheCurrentFunction) {
    // At the start of a file the current function is the module's first one (f).
    writeFile("t.c", std::string("if (x)\n{\n    k();\n}\n") + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "k:1");
    EXPECT_EQ(usedOf("f"), 0);
}

TEST_F(CallScanner, CallsOutsideBodiesAreNotRecorded) {
    writeFile("t.c", std::string("int x = init(3);\nstatic int y[] = { g(1) };\n") + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "");
    EXPECT_EQ(callsOf("z"), "zz:1");
}

TEST_F(CallScanner, ParameterListIsNotScannedForCalls) {
    writeFile("t.c", "int f(int (*cb)(void))\n{\n    cb();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "cb:1");  // only the call in the body
}

TEST_F(CallScanner, FileEndingInsideABodyDoesNotCarryItsDepth) {
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n    if (x) {\n");
    writeFile("u.c", "b();\nint g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "c:1");
    EXPECT_EQ(FindFuncEntry("b"), nullptr);
}

TEST_F(CallScanner, ListEndsAtAnEmptyLine) {
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n}\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, "", second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "");
}

TEST_F(CallScanner, ListedPathsKeepTheirCaseAndAreTrimmed) {
    writeFile("t.c", "int f(void)\n{\n    a();\n}\n");
    std::string upper = writeFile("T.C", "int f(void)\n{\n    b();\n}\n");  // another file
    ASSERT_EQ(scan({upper + "  "}), 0);
    EXPECT_EQ(callsOf("f"), "");  // f is t.c's: T.C has no module
    EXPECT_NE(err.find("Processing " + upper + " functions..."), std::string::npos) << err;
    EXPECT_EQ(Headless().titles.back(), "Processing " + upper + " functions...");
    ASSERT_EQ(scan({source + "\t"}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
}

TEST_F(CallScanner, ListFileFailures) {
    EXPECT_EQ(scan({}), 10);  // an empty list file: message 105

    EXPECT_EQ(err, list + " is EMPTY!!");
    // No list file: its error code and message 108.
    std::string name = path("none.rm");
    auto missing = writable(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CallScan(missing.data()), 205);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could NOT open " + name + " for reading!");
}

TEST_F(CallScanner, UnreadableSourceStopsTheList) {
    std::string missing = path("missing.c"), third = path("u.c");
    defineModule(third, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n}\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    EXPECT_EQ(scan({source, missing, third}), 205);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "");
    EXPECT_NE(err.find("Could NOT open " + missing + " for reading!"), std::string::npos);
}

TEST_F(CallScanner, FileWithoutModuleIsScannedWithoutRecordingAndEndsTheList) {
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

TEST_F(CallScanner, LongCommentInsideABody) {
    writeFile("t.c", "int f(void)\n{\n    a();\n    /*" + rep(100 * 1024, 'x') + "*/\n    b();\n}\n" + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:1 b:1");
    EXPECT_EQ(callsOf("z"), "zz:1");
}

TEST_F(CallScanner, LongLineCommentAndDirective) {
    writeFile("t.c", "int f(void)\n{\n    a(); //" + rep(100 * 1024, 'y') + "\n#define X " +
                         rep(50 * 1024, 'x') + "\\\n" + rep(50 * 1024, 'x') + "\n    b();\n}\n" + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:1 b:1");
    EXPECT_EQ(callsOf("z"), "zz:1");
}

TEST_F(CallScanner, MatchLongerThanTheBufferEndsOnlyThatFile) {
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

TEST_F(CallScanner, LongTrailingContextEndsOnlyThatFile) {
    // The look-ahead of a call head runs over 20000 argument characters.
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n    h(" + rep(20000, 'v') + "(1));\n}\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "c:1");
}

TEST_F(CallScanner, BinaryAndOddBytes) {
    std::string bytes = "int f(void)\n{\n    a();\n";
    for (int c = 0; c < 256; ++c)
        if (c != '{' && c != '}' && c != '"' && c != '\'' && c != '/' && c != '#' && c != '\n') bytes += char(c);
    bytes += "\n    b();\n}\n";
    writeFile("t.c", bytes + sentinel);
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:1 b:1");
    EXPECT_EQ(callsOf("z"), "zz:1");
}

TEST_F(CallScanner, UnterminatedCommentEndsTheFileWithItsMessage) {
    std::string second = path("u.c");
    defineModule(second, {"g"});
    writeFile("t.c", "int f(void)\n{\n    a();\n/* never closed\n b();\n");
    writeFile("u.c", "int g(void)\n{\n    c();\n}\n");
    ASSERT_EQ(scan({source, second}), 0);
    EXPECT_EQ(callsOf("f"), "a:1");
    EXPECT_EQ(callsOf("g"), "c:1");
    EXPECT_NE(err.find("<EOF> found in Comment!\n"), std::string::npos);
}

TEST_F(CallScanner, FindCurrentModuleIsExact) {
    EXPECT_EQ(FindCurrentModule(source.c_str()), 0);
    std::string upper = source;
    upper.back() = 'C';
    EXPECT_EQ(FindCurrentModule(upper.c_str()), 1000);
    EXPECT_EQ(FindCurrentModule("nothing"), 1000);
}

// The keyword test is made on the token with its asterisks; a keyword header at file level
// opens a body whose calls go to the current function, the module's first at a file's start.
TEST_F(CallScanner, KeywordHeadersAtFileLevel) {
    writeFile("t.c", "if (x)\n{\n    a();\n}\nint *sizeof(int x)\n{\n    b();\n}\n" + std::string(sentinel));
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(traceOfScan(), callTrace("a") + notInTrace("sizeof") + callTrace("b") + defTrace("z") + callTrace("zz"));
    EXPECT_EQ(callsOf("f"), "a:1 b:1");
    EXPECT_EQ(usedOf("f"), 0);  // never defined in this file
}

// Outside bodies a macro call is taken whole by the simple-call rule, where RMDefScanner would
// take it for a definition; the definition that follows is found.
TEST_F(CallScanner, MacroCallAtFileLevel) {
    writeFile("t.c", "MODULE_INFO(x)\nint f(void)\n{\n    g();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(traceOfScan(), defTrace("f") + callTrace("g"));
}

// A file that ends inside a body, a string and a comment leaves no depth and no state to
// the next file; message 34 ends the first file's scan.
TEST_F(CallScanner, EveryFileStartsOutsideAtDepthZero) {
    std::string a = path("a.c"), b = path("b.c");
    defineModule(a, {"fa"});
    defineModule(b, {"fb"});
    writeFile("a.c", "int fa(void)\n{\n    {\n    s = \"open\n    x(); /* never closed");
    writeFile("b.c", "}\nint fb(void)\n{\n    y();\n}\n");
    ASSERT_EQ(scan({a, b}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." + withModule(defTrace("fa"), a) + callTrace("x") +
                       "<EOF> found in Comment!\n" + "Processing " + b + " functions..." +
                       withModule(defTrace("fb"), b) + callTrace("y"));
}
