// callscan_audit_test.cpp: tricky C texts through the call scan, each with the definitions and
// calls its thirteen rules give, worked out by hand, checked on the traces of the recording.
#include "audit_fixture.h"

namespace {
const std::string nul(1, '\0');

// Ends every body case: recognised as a definition only when the case's braces balanced.
const std::string sentinel = "int z(void)\n{\n    zz();\n}\n";

struct BodyCase {
    const char *what;
    std::string body;                 // the statements of f's body
    std::vector<std::string> calls;   // every call recorded, in order
    bool sentinelDefined = true;      // false: the sentinel stands inside f's body
};

const BodyCase bodyCases[] = {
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
}  // namespace

class CallScanAudit : public AuditTest {
protected:
    // Scans source as the module m.c that defines the given functions; the whole stderr text,
    // with "@" for the module, after the line of message 70.
    std::string scanSource(const std::string &source, std::initializer_list<const char *> defined) {
        std::string module = path("m.c");
        defineModule(module, defined);
        writeFile("m.c", source);
        EXPECT_EQ(scan({module}), 0);
        std::string processing = "Processing " + module + " functions...";
        EXPECT_EQ(err.substr(0, processing.size()), processing);
        std::string rest = err.substr(std::min(err.size(), processing.size()));
        for (size_t at; (at = rest.find(module)) != std::string::npos;) rest.replace(at, module.size(), "@");
        return rest;
    }
    void restart() {
        TearDown();
        SetUp();
    }
};

TEST_F(CallScanAudit, CallsInBodies) {
    for (const auto &c : bodyCases) {
        SCOPED_TRACE(c.what);
        restart();
        std::string trace = scanSource("int f(void)\n{\n    " + c.body + "\n}\n" + sentinel, {"f", "z"});
        std::string expected = defTrace("f") + traceOf(c.calls);
        if (c.sentinelDefined) expected += defTrace("z") + callTrace("zz");
        EXPECT_EQ(trace, expected);
    }
}

TEST_F(CallScanAudit, DefinitionHeaders) {
    for (const auto &c : headerCases) {
        SCOPED_TRACE(c.header);
        restart();
        std::string trace = scanSource(std::string(c.header) + "{\n    g();\n}\n" + sentinel, {"f", "z"});
        std::string expected = c.definition ? defTrace("f") + callTrace("g") : "";
        EXPECT_EQ(trace, expected + defTrace("z") + callTrace("zz"));
        EXPECT_EQ(callsOf("f"), c.definition ? "g:1" : "");
    }
}

// The keyword test is made on the token with its asterisks; a keyword header at file level
// opens a body whose calls go to the current function, the module's first at a file's start.
TEST_F(CallScanAudit, KeywordHeadersAtFileLevel) {
    std::string trace = scanSource("if (x)\n{\n    a();\n}\nint *sizeof(int x)\n{\n    b();\n}\n" + sentinel,
                                   {"f", "z"});
    EXPECT_EQ(trace, callTrace("a") + notInTrace("sizeof") + callTrace("b") + defTrace("z") + callTrace("zz"));
    EXPECT_EQ(callsOf("f"), "a:1 b:1");
    EXPECT_EQ(usedOf("f"), 0);  // never defined in this file
}

// Outside bodies a macro call is taken whole by the simple-call rule, where RMDefScanner would
// take it for a definition; the definition that follows is found.
TEST_F(CallScanAudit, MacroCallAtFileLevel) {
    std::string trace = scanSource("MODULE_INFO(x)\nint f(void)\n{\n    g();\n}\n", {"f"});
    EXPECT_EQ(trace, defTrace("f") + callTrace("g"));
}

// A file that ends inside a body, a string and a comment leaves no depth and no state to
// the next file; message 34 ends the first file's scan.
TEST_F(CallScanAudit, EveryFileStartsOutsideAtDepthZero) {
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
