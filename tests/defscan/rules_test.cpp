// rules_test.cpp: RMDefScanner's recognition rules: source texts and the exact names they give.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "tests/defscan/stream_scan.h"

namespace {
// The classic rules, as the program runs them on a file named t.c.
Scan scan(const std::string &text) {
    // The scanner reads the text through one stream and writes names to the other. The file name
    // given here is what LongTexts expects at the front of its overflow line, so the two must be
    // changed together.
    return scanText([](FILE *in, FILE *out) { return DefScanStream(in, out, "t.c"); }, text);
}
using Case = SourceCase;

// One message serves both kinds of comment: an unclosed block comment and a line comment whose
// newline is absent at the end of input both expect it. These strings are compared whole, final
// newline included.
const std::string eofComment = "<EOF> found in Comment!\n";
// A typedef line ends at its newline, not at its semicolon, so "typedef int T;" as the very last
// bytes of a text still gives this message.
const std::string eofTypedef = "<EOF> found in typedef line!\n";
// Expected both for "#define X 1" without a newline and for "#define X \" followed by a newline,
// where the backslash carries the directive on into the end of input.
const std::string eofPreProc = "<EOF> found in #PreProc!\n";
// Built by count because a plain "\0" literal would turn into an empty string: the conversion from
// a C string stops at the first NUL. Joined with + it keeps its one byte in the middle of a
// source.
const std::string nul(1, '\0');

// A definition after a case: found only when the case left the scanner outside a body.
const std::string tail = "int g(void)\n{\n}\n";

// Must stay below the strings above, since objects in one file are initialised in order of
// definition and the entries copy them. A fourth value is given only where a message is expected.
// Where tail ends a source, a missing g shows that the brace depth was not zero. In "char v[] =
// {'a','b'};" the opening brace raises the depth from 1 to 2, the closing one follows an
// apostrophe and is not counted, and the body's own brace brings it back only to 1, so g counts as
// inside the body and just f is expected.
const Case cases[] = {
    // Definitions recognised.
    {"main", "int main(int argc, char **argv)\n{\n}\n", "main\n"},
    {"asterisk removed", "static char *dupstr(const char *s)\n{ return 0; }\n", "dupstr\n"},
    {"type on its own line", "unsigned long\n*ptrfunc(void)\n{\n}\n", "ptrfunc\n"},
    {"empty lines before brace", "int f(void)\n\n\n\n{\n}\n", "f\n"},
    {"blanks before parenthesis", "int g \t (void)\n{\n}\n", "g\n"},
    {"variadic", "int v(const char *fmt, ...)\n{\n}\n", "v\n"},
    {"first identifier whose group reaches the brace",
     "void (*signal(int sig, void (*func)(int)))(int)\n{\n}\n", "void\n"},
    {"macro at file level", "FOO(x)\n{\n}\n", "FOO\n"},
    {"keyword test is case-sensitive", "IF(x)\n{\n}\n", "IF\n"},
    {"parameters with quotes and braces", "int q(char c = '}', s = \")\")\n{\n}\n", "q\n"},
    {"in order, twice", "int a(void)\n{\n}\nint a(void)\n{\n}\nint b(void)\n{\n}\n", "a\na\nb\n"},
    {"NUL before a name", "int " + nul + "c(void)\n{\n}\n", "c\n"},
    {"name of 511 characters kept", "int " + std::string(511, 'n') + "(void)\n{\n}\n",
     std::string(511, 'n') + "\n"},
    {"longer name cut to 511", "int **" + std::string(600, 'n') + "(void)\n{\n}\n",
     std::string(511, 'n') + "\n"},

    // Not definitions.
    {"blank before brace, body scanned outside",
     "int same_line(void) {\n  x = g(1)\n{\n}\n}\n", "g\n"},
    {"comment before brace", "int c(void) /* x */\n{\n}\n", ""},
    {"CR LF line ends", "int w(void)\r\n{\r\n}\r\n", ""},
    {"prototype", "int proto(int a, char *b);\n", ""},
    {"old-style definition", "int kr(a, b)\nint a; int b;\n{\n}\n", ""},
    {"keyword, block still a body", "if (x)\n{\nx = g(1)\n{\n}\n}\nint z(void)\n{\n}\n", "z\n"},
    {"keywords never written",
     "while(x)\n{\n}\nsizeof(x)\n{\n}\nreturn(x)\n{\n}\nfor(x)\n{\n}\nswitch(x)\n{\n}\n", ""},
    {"near keywords written", "While(x)\n{\n}\nwhiles(x)\n{\n}\nelse(x)\n{\n}\n",
     "While\nwhiles\nelse\n"},
    {"keyword test sees the asterisks", "**while(x)\n{\n}\n", "while\n"},
    {"newline between name and parenthesis", "int\nn\n(void)\n{\n}\n", ""},

    // Bodies: braces counted, constants and strings stepped over.
    {"nested blocks", "int a(void)\n{\n{\n}\n}\nint b(void)\n{\n}\n", "a\nb\n"},
    {"brace constants and strings", "int a(void)\n{\n c = '{'; s = \"{\";\n}\nint b(void)\n{\n}\n",
     "a\nb\n"},
    {"escaped constants", "int a(void)\n{\n c = '\\'' + '\\\\'; d = '{';\n}\nint b(void)\n{\n}\n",
     "a\nb\n"},
    {"brace after apostrophe not counted", "int a(void)\n{\n c = '\\012','{';\n}\nint b(void)\n{\n}\n",
     "a\nb\n"},
    {"closing brace after apostrophe not counted", "int a(void)\n{\n c = 'x'}\n}\nint b(void)\n{\n}\n",
     "a\nb\n"},
    {"string keeps escaped quote", "int a(void)\n{\n s = \"\\\"{\";\n}\nint b(void)\n{\n}\n", "a\nb\n"},
    {"string runs to the last possible quote",
     "int a(void)\n{\n s = \"a\\\\\", \"{\";\n}\nint b(void)\n{\n}\n", "a\n"},
    {"string cannot span lines", "int a(void)\n{\n s = \"{\n\";\n}\nint b(void)\n{\n}\n", "a\n"},
    {"no definitions inside a body", "int a(void)\n{\nint b(void)\n{\n}\n}\n", "a\n"},
    {"NUL bytes in a body", "int a(void)\n{ " + nul + " }\n" + nul + nul + "int b(void)\n{ }\n",
     "a\nb\n"},

    // Directives, typedefs and comments.
    {"typedef inside a word", "int x = mytypedefs; int g(void)\n{\n}\nint h(void)\n{\n}\n", "h\n"},
    {"typedef skips one line", "typedef struct {\nint inner(void)\n{\n}\n", "inner\n"},
    {"continued directive", "#define A(x) \\\n  (x)\nint f(void)\n{\n}\n", "f\n"},
    {"empty line continues directive", "#define X \\\n\nint f(void)\n{\n}\nint g(void)\n{\n}\n",
     "g\n"},
    {"blank after number sign", "# define X\nint f(void)\n{\n}\n", "f\n"},
    {"comment in directive ends with the line", "#define A 1 /* note\nint g(void)\n{\n}\n*/\n",
     "g\n"},
    {"directive braces ignored", "int a(void)\n{\n#define L {\n}\nint b(void)\n{\n}\n", "a\nb\n"},
    {"line comment not continued", "// note \\\nint f(void)\n{\n}\n", "f\n"},
    {"comment hides a definition", "/* int f(void)\n{ */\n", ""},
    {"asterisk run ends comment", "/* a ** b **/int f(void)\n{\n}\n", "f\n"},
    {"comments do not nest", "/* outer /* inner */ int f(void)\n{\n}\n", "f\n"},
    {"comment with NUL", "/* " + nul + " */int f(void)\n{\n}\n", "f\n"},
    {"comment braces ignored in a body", "int a(void)\n{\n/* { */ // {\n}\nint b(void)\n{\n}\n",
     "a\nb\n"},

    // The end of input anywhere.
    {"empty file", "", ""},
    {"end inside a block comment", "int a(void)\n{\n}\n/* never closed", "a\n", eofComment},
    {"end inside a line comment", "int a(void)\n{\n}\n// last", "a\n", eofComment},
    {"end inside a directive", "#define X \\\n", "", eofPreProc},
    {"end inside a typedef line", "typedef int t", "", eofTypedef},
    {"end inside a string", "int a(void)\n{\n}\n\"abc", "a\n"},
    {"end inside a body", "int a(void)\n{\n{\n", "a\n"},
    {"end inside a partial definition", "int a(void)\n", ""},
    {"end after an apostrophe", "int a(void)\n{\n}\n'", "a\n"},

    // Tricky texts, each with the names the ten rules give, worked out by hand from the rules
    // and the matching discipline.
    // Tricky headers.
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

// One test runs the whole table, and its checks are EXPECT ones, so a failing case does not stop
// those after it.
TEST(DefinitionRules, TableOfSources) {
    for (const Case &c : cases) {
        // Adds the case name to the failure messages of this pass, which otherwise would show the
        // same line numbers for every case.
        SCOPED_TRACE(c.name);
        // Cases run one after another in one process, and some stop in the middle of a body: "end
        // inside a body" leaves two braces open, yet "end after an apostrophe", two entries later,
        // must still find a. So the expected names also depend on each scan starting at depth
        // zero.
        Scan r = scan(c.source);
        // Running out of input inside a comment, directive, string or body is still a normal end,
        // so 0 is expected for the whole table. Result 2 belongs to the overflow cases further
        // down.
        EXPECT_EQ(r.result, 0);
        // Compares the complete output, so order and repeats count: a function defined in both
        // branches of an #ifdef is expected twice.
        EXPECT_EQ(r.names, c.names);
        // Checked for quiet cases too, so an unexpected message fails a case even when its names
        // are right.
        EXPECT_EQ(r.messages, c.messages);
    }
}

// The end of the input inside a skipped text ends the scan with the routine's message only.
TEST(DefinitionRules, EndInsideSkippedText) {
    // The body of f is closed before the comment opens, so the unclosed comment is the one thing
    // left unfinished.
    Scan r = scan("int f(void)\n{\n}\n/* open");
    EXPECT_EQ(r.messages, eofComment);
    // Here the input stops right after the backslash, with no newline, and the body of f is still
    // open. Only the directive is reported; the open body adds no message of its own.
    r = scan("int f(void)\n{\n#define X \\");
    // The name is written once the header and its opening brace have matched, so what goes wrong
    // later in the body does not take it back.
    EXPECT_EQ(r.names, "f\n");
    EXPECT_EQ(r.messages, eofPreProc);
}

// Texts longer than the 16384-byte input buffer: skipped whole by the skipping routines, in a
// body, or refused with result 2 and one line when a single match attempt does not fit.
TEST(DefinitionRules, LongTexts) {
    // Each long text is placed between these two definitions. Finding b proves that the text was
    // passed in full and that the scanner came out of it at depth zero; a alone shows where a
    // refused scan stopped.
    const std::string before = "int a(void)\n{\n}\n", after = "int b(void)\n{\n}\n";
    // Names written before a refusal stay in the output. An overlong parameter list or identifier
    // outside a body leaves just a, while the overlong string sits inside c, whose header had
    // already matched, so a and c are both expected.
    const struct {
        const char *name;
        std::string middle;
        int result;
        std::string names;
    } cases[] = {
        {"100 KB comment", "/*" + std::string(100000, '{') + "*/\n", 0, "a\nb\n"},
        {"100 KB line comment", "//" + std::string(100000, '(') + "\n", 0, "a\nb\n"},
        {"100 KB continued directive", [] {
             // These 10 characters plus 16665 pieces of 6 make exactly 100000. The pieces hold
             // 16665 opening braces without a partner, so counting even one of them would hide b.
             std::string d = "#define X ";
             while (d.size() < 100000) d += "y { \\\n";
             // The last line has no backslash, so the directive ends at this newline and the
             // definition of b is read as ordinary text.
             return d + "z\n";
         }(), 0, "a\nb\n"},
        {"100 KB typedef line", "typedef " + std::string(100000, '{') + "\n", 0, "a\nb\n"},
        {"1 MB line of statements", [] {
             // Gives 500000 short statements on one line. The length of a line alone is no reason
             // for refusal: the semicolons break it into small pieces, whereas an unbroken
             // identifier of the same size outside a body is expected to give 2.
             std::string s;
             while (s.size() < 1000000) s += "x;";
             return s + "\n";
         }(), 0, "a\nb\n"},
        {"1 MB identifier in a body", "int c(void)\n{\n" + std::string(1000000, 'i') + "\n}\n", 0,
         "a\nc\nb\n"},
        {"look-ahead past the buffer", "int f(" + std::string(20000, 'x') + ")\n{\n}\n", 2, "a\n"},
        {"1 MB identifier outside", std::string(1000000, 'i') + "\n", 2, "a\n"},
        {"string longer than the buffer", "int c(void)\n{\n\"" + std::string(20000, 's') + "\"\n}\n", 2,
         "a\nc\n"},
    };
    // This is the wording flex uses for a scanner with REJECT, whose buffer cannot grow while a
    // match is being tried. The part before the colon is the file name passed in by scan.
    const std::string overflow =
        "t.c: input buffer overflow, can't enlarge buffer because scanner uses REJECT\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The long text starts at depth zero, right after the closing brace of a, so an entry that
        // needs a body has to open its own, as the two with c do.
        Scan r = scan(before + c.middle + after);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.names, c.names);
        // Ties the message to the result: a refusal must give exactly this one line, and a
        // completed scan must print nothing.
        EXPECT_EQ(r.messages, c.result == 2 ? overflow : "");
    }
}

// The scanner is reset after a refused file: the next file is scanned from its start.
TEST(DefinitionRules, ScannerUsableAfterOverflow) {
    // The 20000 characters between the parentheses exceed the 16384-byte buffer. Checking for 2
    // matters here, because without a real refusal the second scan would prove nothing about the
    // reset.
    EXPECT_EQ(scan("int f(" + std::string(20000, 'x') + ")\n{\n}\n").result, 2);
    // Unread x characters or an open match left from the first text would spoil this short one, so
    // finding g alone shows a fresh start.
    Scan r = scan("int g(void)\n{\n}\n");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.names, "g\n");
}

// Buffer refills may fall anywhere: between the apostrophe and the brace it guards, right after
// a skipped directive and before a brace, or on a NUL byte inside a comment.
TEST(DefinitionRules, TokensAcrossRefills) {
    // These 14 characters open a body, so in the first two texts b can be found only if the braces
    // after the padding are counted correctly.
    const std::string head = "int a(void)\n{\n";
    // Half the 16384-byte buffer and its multiples up to twice the buffer, so both the first
    // filling and later ones are covered.
    for (size_t at : {8192u, 16384u, 24576u, 32768u}) {
        // Seventeen shifts move the critical character one byte at a time from 8 bytes before the
        // chosen offset to 8 bytes after it.
        for (size_t shift = 0; shift < 17; ++shift) {
            // With the 14 characters of head, the byte after the padding lands at offset at - 8 +
            // shift. For at = 8192 the padding runs from 8170 to 8186, so the unsigned subtraction
            // cannot wrap.
            size_t pad = at - head.size() - 8 + shift;
            SCOPED_TRACE(pad);
            // At shift 7 the apostrophe is the byte at offset at - 1 and the brace the one at
            // offset at. The brace must stay uncounted, so that the single closing brace ends the
            // body; if it were counted, b would be taken as part of a.
            std::string apostrophe = head + std::string(pad, ' ') + "'{\n}\nint b(void)\n{\n}\n";
            EXPECT_EQ(scan(apostrophe).names, "a\nb\n");
            // The 7 characters of "#define" are taken off the padding, which puts the newline
            // where the apostrophe was and the closing brace one byte later. Losing that brace
            // after the skipped directive would leave the body open and hide b.
            std::string directive = head + "#define" + std::string(pad - 7, ' ') + "\n}\nint b(void)\n{\n}\n";
            EXPECT_EQ(scan(directive).names, "a\nb\n");
            // There is no head here, so the NUL is at offset pad + 2. At shift 16 that is at - 4,
            // the closing slash is at at - 1, and the definition begins exactly at offset at.
            std::string comment = "/*" + std::string(pad, ' ') + nul + "**/int b(void)\n{\n}\n";
            Scan r = scan(comment);
            EXPECT_EQ(r.names, "b\n");
            // An empty message shows that the comment was closed by its own slash and did not run
            // on to the end of input.
            EXPECT_EQ(r.messages, "");
        }
    }
}

// Any bytes at all: the scan ends with 0 or 2 and writes only identifiers.
TEST(DefinitionRules, BinaryInput) {
    std::string bytes;
    // A fixed start value gives the same bytes on every run, so a failure can be repeated.
    unsigned state = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps by definition, so the growing product is well defined; the
        // same step on a signed int would not be.
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state, because the lowest bits of such a generator repeat
        // after very short periods.
        bytes += static_cast<char>(state >> 16);
    }
    // Adds each byte value once, whatever the generator produced. The counter is an int because a
    // char could not reach 256 to end the loop.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // Whether the name tail comes out is not checked: the bytes before it may leave the scanner
    // inside a body or a string, or end the scan early with 2.
    Scan r = scan(bytes + "\nint tail(void)\n{\n}\n");
    EXPECT_TRUE(r.result == 0 || r.result == 2);
    size_t start = 0;
    // Walks the output line by line; start moves just past each newline, and the loop ends when no
    // newline is left.
    for (size_t nl; (nl = r.names.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = r.names.substr(start, nl - start);
        // ASSERT rather than EXPECT, because line[0] is read just below and needs a line with at
        // least one character.
        ASSERT_FALSE(line.empty());
        // The same limit as in the table, where a name of 600 characters is cut to 511.
        ASSERT_LE(line.size(), 511u);
        // The cast is needed because the character tests of the C library are undefined for
        // negative values, which a plain char above 127 may have.
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(line[0])));
        for (char ch : line) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
    }
    // Any bytes after the last newline would leave start short of the size. Empty output passes as
    // well, with 0 on both sides.
    EXPECT_EQ(start, r.names.size());  // the output ends with a full line
}
}  // namespace
