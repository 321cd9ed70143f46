// modern_test.cpp: RMDefScanner's modern rules on hostile input (no limit, no result 2, every
// byte is input) and the --rules option of its command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "defscan/ctokens.h"
#include "tests/defscan/stream_scan.h"
#include "tests/support/test_support.h"

namespace {
// The modern rules.
template <class Write> Scan scanWritten(Write write) { return ::scanWritten(DefScanModernStream, write); }
Scan scan(const std::string &text) { return scanText(DefScanModernStream, text); }

// Built from a count and a character, because a string made from the literal "\0" would stop at
// the NUL and come out empty.
const std::string nul(1, '\0');
// Expected on stderr when the input ends inside a comment; the scan still gives result 0.
const std::string eofComment = "<EOF> found in Comment!\n";

using Case = SourceCase;

// In most rows a plain function follows the hostile piece, so a scanner that lost its place would
// show it by a missing name. In the character constant row, for instance, the brace in '{; must
// not count: if it did, the body of h would stay open and i would be taken for body text. In the
// unterminated comment row d must be absent, since it lies inside the comment.
const Case cases[] = {
    {"a 100 000-character line in a body", "int f(void)\n{\n  x = \"" + std::string(100000, 'x') + "\";\n}\nint g(void)\n{\n}\n",
     "f\ng\n"},
    {"a 100 000-character parameter list", "int p(" + std::string(100000, ' ') + "int a)\n{\n}\n", "p\n"},
    {"NUL bytes anywhere", "int " + nul + "a(void)\n{" + nul + "}\n" + nul + "int b(void)\n{\n}\n", "a\nb\n"},
    {"an unterminated comment", "int c(void)\n{\n}\n/* int d(void)\n{\n}\n", "c\n", eofComment},
    {"an unterminated string at the end", "int e(void)\n{\n  s = \"open", "e\n"},
    {"an unterminated character constant", "int h(void)\n{\n  c = '{;\n}\nint i(void)\n{\n}\n", "h\ni\n"},
    {"a name of 600 characters is cut to 511", "int " + std::string(600, 'n') + "(void)\n{\n}\n",
     std::string(511, 'n') + "\n"},
    {"CR LF line ends", "int crlf(void)\r\n{\r\n}\r\n", "crlf\n"},
    {"a brace after a blank", "int same_line(void) {\n}\n", "same_line\n"},
    {"a stray closing brace and parenthesis", "}\n)\nint j(void)\n{\n}\n", "j\n"},
    {"an unbalanced parenthesis at file level", "FOO(\nint k(void);\nint l(void)\n{\n}\n", "l\n"},
    {"binary bytes", std::string("\xff\xfe\x01(\x80\x7f", 6) + ";\nint m(void)\n{\n}\n", "m\n"},
    {"an empty file", "", ""},
    {"100 000 conditionals left open", [] {
         // No #endif follows, so 100 000 conditionals are still open when q is reached, and q must
         // be found all the same.
         std::string text;
         for (int i = 0; i < 100000; ++i) text += "#if A\n";
         return text + "int q(void)\n{\n}\n";
     }(), "q\n"},
    {"100 000 branches, each putting the depth back", [] {
         // Each branch opens one brace, and the next #else puts the depth back to its value at the
         // #if, which is 0. Were the braces added up instead, r would stand at depth 100 000 and
         // be missed.
         std::string text = "#if A\n";
         for (int i = 0; i < 100000; ++i) text += "{\n#else\n";
         // The last #else is followed by no brace, so the depth is 0 at the #endif as well.
         return text + "#endif\nint r(void)\n{\n}\n";
     }(), "r\n"},
    {"100 000 open parentheses", std::string(100000, '(') + ";\nint s(void)\n{\n}\n", "s\n"},
};
}  // namespace

TEST(ModernRules, HostileInputLosesNothingAndNeverFails) {
    for (const Case &c : cases) {
        Scan s = scan(c.source);
        EXPECT_EQ(s.result, 0) << c.name;
        EXPECT_EQ(s.names, c.names) << c.name;
        EXPECT_EQ(s.messages, c.messages) << c.name;
    }
}

// 100 MB in one function body, then one more function: read once, to the end.
TEST(ModernRules, AHundredMegabyteFunction) {
    // The text goes straight into the stream block by block, so the test never holds the 100 MB in
    // one string.
    Scan s = scanWritten([](FILE *in) {
        std::fputs("int big(void)\n{\n", in);
        std::string block;
        // The quoted brace must not end the body. A block is 4096 * 18 = 73 728 bytes.
        for (int i = 0; i < 4096; ++i) block += "  a = b(c) + '}';\n";  // 18 bytes a line
        // Whole blocks only, so the body ends at a line end: 1357 blocks, 100 048 896 bytes.
        for (long written = 0; written < 100L * 1000 * 1000; written += static_cast<long>(block.size()))
            std::fwrite(block.data(), 1, block.size(), in);
        std::fputs("}\nint after(void)\n{\n}\n", in);
    });
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.names, "big\nafter\n");
}

// A digit separator whose quote is the last byte of a read block (the file is read 64 KiB at a
// time) still belongs to its number: taken for a character literal, it would hide the rest of
// the line, here the definition of f.
TEST(ModernRules, ADigitSeparatorAtTheEndOfAReadBlockStaysInItsNumber) {
    const std::string start = "int v = 1";  // the quote follows it
    // The quote is put on the last byte of the first block, on the first byte of the second, and
    // one byte before the cut. With 65 536-byte blocks the first case needs 65 535 - 9 = 65 526
    // blanks before the nine characters of start.
    for (size_t quoteAt : {ctok::TOKEN_READ_BLOCK - 1, ctok::TOKEN_READ_BLOCK, ctok::TOKEN_READ_BLOCK - 2}) {
        SCOPED_TRACE(quoteAt);
        std::string text = std::string(quoteAt - start.size(), ' ') + start + "'000; int f(void) { return 0; }\n";
        // Guards the padding sum: with the quote elsewhere the test could pass without touching
        // the block boundary.
        ASSERT_EQ(text[quoteAt], '\'');
        Scan s = scan(text);
        EXPECT_EQ(s.result, 0);
        EXPECT_EQ(s.names, "f\n");
    }
}

// ---- the command line ----
namespace {
namespace fs = std::filesystem;

// Gives each test a source whose two functions differ only in where the brace stands, so the names
// found tell which rules were in force. The output file is not created here, which lets a test
// check that a refused command line leaves none.
class ModernCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        fs::path dir = scratch.path();
        source = (dir / "a.c").string();
        output = (dir / "out").string();
        FILE *f = std::fopen(source.c_str(), "w");
        std::fputs("int same_line(void) {\n}\nint next(void)\n{\n}\n", f);
        std::fclose(f);
    }
    int run(std::vector<std::string> args, std::string *err) {
        std::vector<char *> argv{const_cast<char *>("RMDefScanner")};
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStderr();
        // The closing null pointer is not counted: two arguments make four entries in argv and a
        // count of 3.
        int result = DefScanMain(static_cast<int>(argv.size()) - 1, argv.data());
        *err = testing::internal::GetCapturedStderr();
        return result;
    }
    // A missing file reads as empty text, so a test that nothing was created has to ask for the
    // file's existence instead.
    std::string output_() const {
        std::string text;
        if (FILE *f = std::fopen(output.c_str(), "r")) {
            for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
            std::fclose(f);
        }
        return text;
    }
    testsupport::TempDir scratch{"ramulet-modern"};  // this test's own, removed after it
    std::string source, output;
};
}  // namespace

TEST_F(ModernCommandLine, RulesChooseWhatIsRecognised) {
    struct Case {
        std::vector<std::string> rules;
        const char *names;
    } cases[] = {{{}, "next\n"},  // classic: a blank before the brace hides same_line
                 {{"--rules", "classic"}, "next\n"},
                 {{"--rules", "modern"}, "same_line\nnext\n"},
                 {{"--rules", "MODERN"}, "same_line\nnext\n"}};
    // All rows write to the same output, so each run must also replace the names left by the row
    // before.
    for (const Case &c : cases) {
        std::vector<std::string> args = c.rules;
        args.push_back(source);
        args.push_back(output);
        std::string err;
        EXPECT_EQ(run(args, &err), 0);
        EXPECT_EQ(err, "");
        EXPECT_EQ(output_(), c.names);
    }
}

TEST_F(ModernCommandLine, UnknownRulesOrAWrongCountGiveResult10AndCreateNothing) {
    std::string err;
    EXPECT_EQ(run({"--rules", "fancy", source, output}, &err), 10);
    EXPECT_EQ(err, "Unknown C rules fancy (classic or modern)!\n");
    // The option and its value do not count as file names: only one name is left here, which gives
    // the usage.
    EXPECT_EQ(run({"--rules", "modern", source}, &err), 10);
    EXPECT_EQ(err, "USAGE:  RMDefScanner InputFileName OutputFileName\n");
    EXPECT_FALSE(fs::exists(output));
}
