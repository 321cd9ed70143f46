// defscan_audit_test.cpp: tricky C texts through the real RMDefScanner, each with the names
// its ten rules give, worked out by hand from the rules and the matching discipline.
#include "audit_fixture.h"

namespace {
// Built by count, because a std::string made from the literal "\0" would stop at the zero byte and
// be empty. Joined with +, it puts a real NUL byte into a source.
const std::string nul(1, '\0');
// Expected for a line comment as well as for a block comment when the input ends before the
// comment does. The line end is part of the text, since the whole stream is compared.
const std::string eofComment = "<EOF> found in Comment!\n";
// Expected when no newline follows the typedef line. The semicolon does not end the skipping:
// "typedef int T;" as the last bytes of the input still gives this message.
const std::string eofTypedef = "<EOF> found in typedef line!\n";
// Expected when the input ends on the directive's line, with or without a backslash as its last
// character.
const std::string eofPreProc = "<EOF> found in #PreProc!\n";

// One row of the table. The source is a std::string, so that rows can append the tail and hold NUL
// bytes. The last member has a default, so that a row expecting silence can leave it out.
struct Case {
    const char *what;
    std::string source;
    // One name a line, in the order met and with repeats kept: a function defined in both branches
    // of a conditional gives "f\nf\n". An empty text says that the scanner must find no definition
    // at all.
    std::string names;              // the output file, byte for byte
    // The empty default is checked too: a row without this member fails if the scanner writes any
    // message.
    std::string messages = {};      // the standard error stream
};

// A definition after the case: found only when the case left the scanner outside a body.
const std::string tail = "int g(void)\n{\n}\n";

// The constants above must stay above this table, as objects of one file are initialised in the
// order they stand and the rows copy them. Rows ending in the tail show the brace depth through g.
// For the body with {'a','b'}; the depth goes to 1 at the body and 2 at the list; the list's
// closing brace is not counted, so the body's own brace only brings it back to 1. The tail then
// lies inside the body and g is missing from the names.
const Case cases[] = {
    // Headers.
    {"old-style parameters, then a prototype-style one",
     "int kr(a, b)\nint a; int b;\n{\n    return a;\n}\n" + tail, "g\n"},
    {"prototype, then its definition", "int p(int);\nint p(int x)\n{\n}\n", "p\n"},
    {"two headers, one brace: the first takes it", "int f(void)\nint h(void)\n{\n}\n", "f\n"},
    {"macro call without semicolon takes the next definition",
     "MODULE_INFO(x)\nint f(void)\n{\n}\n" + tail, "MODULE_INFO\ng\n"},
    {"function returning a function pointer is named by its type",
     "int (*getcb(void))(int)\n{\n}\n", "int\n"},
    {"asterisks on the line before the name", "char **\nfoo(void)\n{\n}\n", "foo\n"},
    {"newline between name and parenthesis", "int f\n(void)\n{\n}\n", ""},
    {"name at the start of its own line", "static int\nf (void)\n{\n}\n", "f\n"},
    {"tab before the parenthesis", "int f\t(void)\n{\n}\n", "f\n"},
    {"identifier of underscores and digits", "int _f2_(void)\n{\n}\n", "_f2_\n"},
    {"default argument with a semicolon in a string",
     "int f(char *s = \"x;\")\n{\n}\n" + tail, "g\n"},
    {"semicolon in a string ends only the first look-ahead",
     "X = CALL(\"a;b\") y(void)\n{\n}\n", "y\n"},
    {"failed header, then a definition on the same line", "int x = f(1); int h(void)\n{\n}\n", "h\n"},
    {"blank before the brace, then a definition on the same line",
     "int a(b) { } int c(void)\n{\n}\n", "c\n"},
    {"extern C block is not a body", "extern \"C\" {\nint f(void)\n{\n}\n}\n" + tail, "f\ng\n"},
    {"old-style main", "main()\n{\n}\n", "main\n"},
    {"closing brace in a parameter list takes the depth below zero for good",
     "FOO(x } y)\n{\n}\n" + tail, "FOO\n"},
    {"asterisks apart from the name", "int * *f(void)\n{\n}\n", "f\n"},
    {"bytes outside identifiers cut a name", "int caf\xc3\xa9(void)\n{\n}\nint a$b(void)\n{\n}\n", "b\n"},
    // Keywords: tested on the token with its asterisks.
    {"keyword with an asterisk is written", "int *while(int x)\n{\n}\n", "while\n"},
    {"return at file level opens a body", "return (a)\n{\n}\n" + tail, "g\n"},
    {"definition inside an if block is inside a body",
     "if (x)\n{\n    int h(void)\n    {\n    }\n}\n" + tail, "g\n"},
    // Comments.
    {"comment between type and name", "int /* c */ f(void)\n{\n}\n", "f\n"},
    {"comment between parenthesis and brace", "int f(void) /* c */\n{\n}\n" + tail, "g\n"},
    {"comment between name and parenthesis", "int f/**/(void)\n{\n}\n", ""},
    {"comment in the parameter list is look-ahead text", "int f(int a /* note */)\n{\n}\n", "f\n"},
    {"brace in a comment of the parameter list ends the look-ahead",
     "int f(int a /* { */)\n{\n}\n" + tail, "g\n"},
    {"braces in comments of a body", "int f(void)\n{\n    /* } */\n    // }\n}\n" + tail, "f\ng\n"},
    {"comments do not nest", "/* outer /* inner */ int f(void)\n{\n}\n */\n", "f\n"},
    {"asterisks before the closing slash", "/* a ** b **/int f(void)\n{\n}\n", "f\n"},
    {"line comment ending in a backslash", "// note \\\nint f(void)\n{\n}\n", "f\n"},
    // Strings and character constants in bodies.
    {"brace in a character constant", "int f(void)\n{\n    c = '{';\n}\n" + tail, "f\ng\n"},
    {"escaped backslash ends its string", "int f(void)\n{\n    s = \"\\\\\";\n    t = \"}\";\n}\n" + tail,
     "f\ng\n"},
    {"escaped backslash: the string runs to the next quote of the line",
     "int f(void)\n{\n    s = \"\\\\\"; t = \"}\";\nh(x)\n{\n}\n}\n", "f\nh\n"},
    {"escaped quotes around a brace", "int f(void)\n{\n    puts(\"say \\\"}\\\" now\");\n}\n" + tail,
     "f\ng\n"},
    {"double quote in a character constant", "int f(void)\n{\n    c = '\"'; d = \"}\";\n}\n" + tail,
     "f\ng\n"},
    {"escaped apostrophe and backslash constants",
     "int f(void)\n{\n    c = '\\''; d = '\\\\'; e = '}';\n}\n" + tail, "f\ng\n"},
    {"comment opener in a string", "int f(void)\n{\n    s = \"http://x\"; }\n" + tail, "f\ng\n"},
    {"closing brace right after a character constant is not counted",
     "int f(void)\n{\n    char v[] = {'a','b'};\n}\n" + tail, "f\n"},
    {"unpaired apostrophe in #if 0 text is scanned",
     "int f(void)\n{\n#if 0\n    it's { broken\n#endif\n}\n" + tail, "f\n"},
    // Directives and typedefs.
    {"function defined in both branches", "#ifdef A\nint f(void)\n{\n    return 1;\n}\n#else\n"
     "int f(void)\n{\n    return 2;\n}\n#endif\n" + tail, "f\nf\ng\n"},
    {"branches that open the body twice", "#ifdef A\nint f(int x)\n{\n#else\nint f(long x)\n{\n#endif\n"
     "    return 0;\n}\n" + tail, "f\n"},
    {"typedef struct block: only its first line is skipped",
     "typedef struct {\n    int (*cb)(int x);\n    char name[8];\n} S;\nint f(S *s)\n{\n}\n", "f\n"},
    {"typedef of a function pointer type",
     "typedef int (*cmp_t)(const void *, const void *);\nint cmp(const void *a, const void *b)\n{\n}\n",
     "cmp\n"},
    {"word holding typedef drops the rest of its line only",
     "int mytypedef_count;\nint h(void)\n{\n}\n", "h\n"},
    {"word holding typedef in a body drops a brace",
     "int f(void)\n{\n    x = mytypedefs; {\n}\n" + tail, "f\ng\n"},
    {"a name holding typedef can be defined", "int mytypedef_count(void)\n{\n}\n", "mytypedef_count\n"},
    {"blank after the number sign", "# define foo(x)\n{\n}\n", "foo\n"},
    {"continuation over empty lines", "#define A \\\n\n\nint f(void)\n{\n}\n" + tail, "g\n"},
    {"CR before the newline does not continue a directive", "#define X \\\r\nint f(void)\n{\n}\n", "f\n"},
    {"CR LF line ends", "int f(void)\r\n{\r\n}\r\n" + tail, "g\n"},
    // NUL bytes are ordinary characters.
    {"NUL in a parameter list", "int f(int" + nul + "a)\n{\n}\n", "f\n"},
    {"NUL in a comment", "/* " + nul + " */int f(void)\n{\n}\n", "f\n"},
    {"NUL and a brace in a string", "int f(void)\n{\n    s = \"" + nul + "}\";\n}\n" + tail, "f\ng\n"},
    {"brace right after a character constant of a NUL is not counted",
     "int f(void)\n{\n    c = '" + nul + "'{\n}\n" + tail, "f\ng\n"},
    // The end of the input.
    {"no newline at the end", "int f(void)\n{\n}", "f\n"},
    {"typedef line at the end", "int f(void)\n{\n}\ntypedef int T;", "f\n", eofTypedef},
    {"directive at the end", "int f(void)\n{\n}\n#define X 1", "f\n", eofPreProc},
    {"line comment at the end", "int f(void)\n{\n}\n// x", "f\n", eofComment},
    {"block comment after an asterisk at the end", "int f(void)\n{\n}\n/* x *", "f\n", eofComment},
    {"inside a body and an unterminated string", "int f(void)\n{\n    s = \"abc\n", "f\n"},
};
}  // namespace

// Each row is a scanner run of its own, and the checks are EXPECTs, so one wrong row does not hide
// the results of the rows after it.
TEST_F(AuditTest, DefinitionScannerTable) {
    for (const auto &c : cases) {
        // All rows share the same check lines, so only this label tells which row a failure
        // belongs to.
        SCOPED_TRACE(c.what);
        DefScan r = runScanner(c.source);
        // Zero is expected of the rows that end inside a comment, directive or typedef line as
        // well: the message does not change the exit code.
        EXPECT_EQ(r.code, 0);
        // The whole output is compared, so a name too many, a missing one, a repeat or a changed
        // order fails the row.
        EXPECT_EQ(r.names, c.names);
        EXPECT_EQ(r.messages, c.messages);
    }
}

// The end of the input inside a skipped text ends the scan with the routine's message only.
TEST_F(AuditTest, DefinitionScannerEndInsideSkippedText) {
    // The comment's last character is an ordinary letter here, where the table's row stops just
    // after an asterisk that could have begun the closing pair. Both must give the same message.
    DefScan r = runScanner("int f(void)\n{\n}\n/* open");
    EXPECT_EQ(r.messages, eofComment);
    // Two things are open at once: the body of f, and a directive whose final backslash has no
    // newline after it to continue over.
    r = runScanner("int f(void)\n{\n#define X \\");
    // The name is written although the body never closes, so it cannot depend on the closing
    // brace.
    EXPECT_EQ(r.names, "f\n");
    // Only the directive is reported; the open body adds no message of its own.
    EXPECT_EQ(r.messages, eofPreProc);
}
