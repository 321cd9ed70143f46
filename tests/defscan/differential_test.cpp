// differential_test.cpp: RMDefScanner's scanner against the rules taken one character at a time.
// Generated C-like texts, and real sources when RAMULET_CORPUS_LIST names a list of files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "defscan/DefScanner.h"

int ReferenceScanStream(FILE *in, FILE *out, const char *name);

namespace {
struct Outcome {
    int result;
    std::string output, messages;
    bool operator==(const Outcome &) const = default;
};

std::string contents(FILE *f) {
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

Outcome run(int (*scanner)(FILE *, FILE *, const char *), FILE *in) {
    std::rewind(in);
    FILE *out = std::tmpfile();
    testing::internal::CaptureStderr();
    int result = scanner(in, out, "x.c");
    std::string messages = testing::internal::GetCapturedStderr();
    Outcome o{result, contents(out), messages};
    std::fclose(out);
    return o;
}

void expectSame(const std::string &text, const std::string &label) {
    FILE *in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    Outcome fast = run(DefScanStream, in), reference = run(ReferenceScanStream, in);
    std::fclose(in);
    EXPECT_EQ(fast.result, reference.result) << label;
    EXPECT_EQ(fast.output, reference.output) << label;
    EXPECT_EQ(fast.messages, reference.messages) << label;
}

// Pieces that exercise every rule, including their mixtures inside one word.
const char *const pieces[] = {
    "f", "ab", "typedef", "mytypedefs", "typedefx", "*", "**", "(", ")", "(void)", ";", "{", "}",
    " ", "\t", "\n", "\n\n", "\r\n", "'", "'{'", "'\\''", "'\\012'", "\"", "\"{\"", "\"a\\\\\"",
    "//", "/*", "*/", "#define", "# x", "\\\n", "if", "while", "sizeof", "x1", "_", "9",
    ",", "=", "FOO(x)", "int f(void)\n{", "}\n", "NUL", "\xe9", "...", "typedef(x)\n{",
};

TEST(Differential, GeneratedTexts) {
    std::mt19937 random(20260101);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        size_t length = 1 + random() % 120;
        for (size_t i = 0; i < length; ++i) {
            std::string p = pieces[piece(random)];
            text += p == "NUL" ? std::string(1, '\0') : p;
        }
        expectSame(text, "round " + std::to_string(round));
        if (HasFailure()) {
            ADD_FAILURE() << "text: " << text;
            return;
        }
    }
}

// Long tables of macro calls outside any body, where the shortcut matters.
TEST(Differential, TablesOutsideBodies) {
    std::string table = "static const struct pin pins[] = {\n";
    for (int i = 0; i < 700; ++i) table += "\tPIN(" + std::to_string(i) + ", \"P" + std::to_string(i) + "\"),\n";
    expectSame(table + "};\nint after(void)\n{\n}\n", "semicolon after the table");
    expectSame(table + "}\nint after(void)\n{\n}\n", "no semicolon after the table");
    expectSame(table, "table to the end of input");
    expectSame("X(a) /* ; */ Y(b)\n{\n}\n", "semicolon in a comment ends the look-ahead");
    expectSame("X(a) /* ) */\n{\n}\nY(b)\n{\n}\n", "comment consumed past the place");
}

// Body text is taken in runs of at most 256 characters: typedef, NUL bytes and braces at and
// around the cut.
TEST(Differential, RunsInBodies) {
    const std::string head = "int a(void)\n{\n", tail = "}\nint b(void)\n{\n}\n";
    for (size_t pad = 240; pad < 530; ++pad) {
        std::string run(pad, 'x');
        run[pad / 3] = '\0';
        for (const char *word : {"typedef int q;\n", "typedefs {\n", "{", "t'{", "type}\n"})
            expectSame(head + run + word + tail, std::to_string(pad) + " " + word);
        if (HasFailure()) return;
    }
}

TEST(Differential, Corpus) {
    const char *list = std::getenv("RAMULET_CORPUS_LIST");
    if (!list) GTEST_SKIP() << "RAMULET_CORPUS_LIST is not set";
    std::ifstream files(list);
    int compared = 0;
    for (std::string name; std::getline(files, name);) {
        std::ifstream in(name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        expectSame(text, name);
        ++compared;
        if (HasFailure()) return;
    }
    std::printf("compared %d files\n", compared);
}
}  // namespace
