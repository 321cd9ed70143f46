// skip_test.cpp: the skipping routines over a scripted character source, and the name routines.
#include <gtest/gtest.h>

#include <string>

#include "defscan/skip.h"

namespace {
// The character source: the bytes of one text, then the end of input.
std::string source;
// Index of the next unread byte. A test sets source and puts this back to 0 before calling a
// routine; afterwards source.substr(position) is what the routine left.
size_t position;
int fromText() {
    // The cast keeps bytes from 128 up positive, so 0xFF is read as 255 and not mistaken for the
    // -1 that marks the end. At the end position stays put, and further calls return -1 again.
    return position < source.size() ? static_cast<unsigned char>(source[position++]) : -1;
}

struct Skip {
    const char *name;
    void (*routine)();
    std::string input;
    std::string left;     // what the routine leaves unread
    std::string message;  // on the standard error stream
};

const std::string eofPre = "<EOF> found in #PreProc!\n";
const std::string eofTypedef = "<EOF> found in typedef line!\n";
const std::string eofComment = "<EOF> found in Comment!\n";

const Skip skips[] = {
    {"directive ends at newline", DiscardPreProc, " X 1\nint", "int", ""},
    {"continued directive", DiscardPreProc, " A(x) \\\n  (x)\nnext", "next", ""},
    {"empty lines continue", DiscardPreProc, " A \\\n\n\nint f(void)\nnext", "next", ""},
    {"comment does not continue", DiscardPreProc, " A 1 /* note\nend */", "end */", ""},
    {"backslash not last", DiscardPreProc, " A \\ x\nnext", "next", ""},
    {"directive at end of input", DiscardPreProc, " A \\\n", "", eofPre},
    {"directive NUL bytes", DiscardPreProc, std::string(" \0\\\n\0\n", 6) + "n", "n", ""},
    {"typedef line", DiscardTypeDef, " struct {\n int a;", " int a;", ""},
    {"typedef ignores backslash", DiscardTypeDef, " x \\\nnext", "next", ""},
    {"typedef at end of input", DiscardTypeDef, " int t;", "", eofTypedef},
    {"line comment", DiscardCPlusComment, " note \\\nnext", "next", ""},
    {"line comment at end of input", DiscardCPlusComment, " note", "", eofComment},
    {"block comment", DiscardComment, " a */b", "b", ""},
    {"asterisk run", DiscardComment, " a ** b **/c", "c", ""},
    {"no nesting", DiscardComment, " outer /* inner */ x */", " x */", ""},
    {"slash after dropped char", DiscardComment, " *x/ */y", "y", ""},
    {"slash then star is not an end", DiscardComment, "/ * / */z", "z", ""},
    {"comment with NUL", DiscardComment, std::string(" \0*\0/ */q", 9), "q", ""},
    {"comment at end of input", DiscardComment, " never closed", "", eofComment},
    {"comment ends in star", DiscardComment, " a **", "", eofComment},
    {"empty input comment", DiscardComment, "", "", eofComment},
};

TEST(SkippingRoutines, ConsumeExactlyTheirTextAndReportTheEnd) {
    for (const Skip &s : skips) {
        SCOPED_TRACE(s.name);
        source = s.input;
        position = 0;
        // The routines fetch their characters through this hook, so it must be set before one is
        // called.
        SkipInput = fromText;
        // Capturing must start before the routine runs and is ended by the matching Get call, once
        // per pass.
        testing::internal::CaptureStderr();
        s.routine();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), s.message);
        // When everything was read, position equals the size, and substr then gives an empty
        // string instead of throwing.
        EXPECT_EQ(source.substr(position), s.left);
    }
}

TEST(SkippingRoutines, LongTextsAreSkippedWhole) {
    // That is 1048576 letters, and "rest" must remain untouched behind the end mark.
    source = " " + std::string(1 << 20, 'x') + "*/rest";
    position = 0;
    SkipInput = fromText;
    DiscardComment();
    EXPECT_EQ(source.substr(position), "rest");
}

TEST(CheckKeywords, TheSixWordsExactly) {
    const struct {
        const char *name;
        BOOL keyword;
    } cases[] = {{"while", TRUE},  {"if", TRUE},      {"for", TRUE},    {"sizeof", TRUE},
                 {"switch", TRUE}, {"return", TRUE},  {"While", FALSE}, {"whiles", FALSE},
                 {"else", FALSE},  {"do", FALSE},     {"case", FALSE},  {"*while", FALSE},
                 {"", FALSE},      {"typedef", FALSE}, {"whil", FALSE}};
    // "*while" is no keyword because asterisks are not removed here; that is the job of
    // FilterStars.
    for (const auto &c : cases) EXPECT_EQ(CheckKeywords(c.name), c.keyword) << c.name;
    // The list ends with a null pointer, which is not a word.
    EXPECT_EQ(keywords.back(), nullptr);
}

// The limit of 511 applies to what is kept: two asterisks and 511 letters lose no letter, while
// 600 letters lose 89.
TEST(FilterStars, RemovesEveryAsteriskAndCuts) {
    const struct {
        std::string text, filtered;
    } cases[] = {{"**argv", "argv"}, {"a*b", "ab"}, {"", ""}, {"***", ""}, {"name", "name"},
                 {"*a*b*", "ab"},
                 {std::string(600, 'n'), std::string(511, 'n')},
                 {"**" + std::string(511, 'm'), std::string(511, 'm')},
                 {std::string(300, '*') + std::string(300, 'k'), std::string(300, 'k')}};
    for (const auto &c : cases) {
        EXPECT_EQ(std::string(FilterStars(c.text.c_str())), c.filtered);
        // The result lies in the shared FilteredName buffer, so the next call overwrites it; a
        // caller who needs it longer must copy it.
        EXPECT_EQ(FilterStars(c.text.c_str()), FilteredName.data());
    }
    // A null pointer is accepted and gives an empty string.
    EXPECT_STREQ(FilterStars(nullptr), "");
}
}  // namespace
