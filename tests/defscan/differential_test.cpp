// differential_test.cpp: RMDefScanner's scanner against the rules taken one character at a time.
// Generated C-like texts, and real sources when RAMULET_CORPUS_LIST names a list of files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "defscan/DefScanner.h"

// The signature matches DefScanStream, so run() can take either scanner through one function
// pointer.
int ReferenceScanStream(FILE *in, FILE *out, const char *name);

namespace {
// What one scan shows its caller: the return value, the text written to the output and the text
// sent to stderr. Two scanners count as equal only when all three agree.
struct Outcome {
    int result;
    std::string output, messages;
    bool operator==(const Outcome &) const = default;
};

std::string contents(FILE *f) {
    std::rewind(f);
    std::string s;
    // c is an int so that the byte 0xFF, which occurs in real input, is not mistaken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

Outcome run(int (*scanner)(FILE *, FILE *, const char *), FILE *in) {
    // Both scanners read the same stream one after the other, so each run must start from the
    // first byte again.
    std::rewind(in);
    FILE *out = std::tmpfile();
    testing::internal::CaptureStderr();
    // The file name is the same for both scanners; otherwise messages that contain it could never
    // match.
    int result = scanner(in, out, "x.c");
    std::string messages = testing::internal::GetCapturedStderr();
    Outcome o{result, contents(out), messages};
    std::fclose(out);
    return o;
}

void expectSame(const std::string &text, const std::string &label) {
    FILE *in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    // The two initialisers run from left to right, so the runs do not overlap and each has its own
    // stderr capture.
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
    // The fixed seed makes mt19937 repeat its sequence, so a failing round can be run again. How
    // uniform_int_distribution maps these numbers is up to the standard library, and another one
    // may build other texts.
    std::mt19937 random(20260101);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        size_t length = 1 + random() % 120;
        for (size_t i = 0; i < length; ++i) {
            std::string p = pieces[piece(random)];
            // A NUL cannot stand in the table of C strings, since it would end its entry at once;
            // the word "NUL" marks the place and is replaced by the real byte.
            text += p == "NUL" ? std::string(1, '\0') : p;
        }
        expectSame(text, "round " + std::to_string(round));
        // One failing text is enough to work on, so it is printed and the remaining rounds are
        // dropped.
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
    // The function behind the table shows whether both scanners leave it in the same state, with a
    // semicolon, without one, or at the end of input.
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
    // The padding grows one character at a time from 240 to 529, so each word starts before, at
    // and after 256 and again 512, the length of two full runs.
    for (size_t pad = 240; pad < 530; ++pad) {
        std::string run(pad, 'x');
        // A NUL a third of the way in, at index 80 for a padding of 240, checks that a run does
        // not end there as a C string would.
        run[pad / 3] = '\0';
        for (const char *word : {"typedef int q;\n", "typedefs {\n", "{", "t'{", "type}\n"})
            expectSame(head + run + word + tail, std::to_string(pad) + " " + word);
        if (HasFailure()) return;
    }
}

// The table-driven scanner's buffer cannot grow: a match attempt that reads 16383 bytes or more
// ends the scan. Each text makes one attempt of about that length (the fillers start no rule of
// their own, so the reference does not try it again from every character), at the end of input
// or before the character that ends it, behind prefixes that put it at different places of the
// buffer.
TEST(Differential, MatchAttemptsAtTheBufferLimit) {
    using Text = std::string (*)(size_t n);
    const struct {
        const char *what;
        Text text;
    } attempts[] = {
        {"a name outside bodies, then a blank and a word", [](size_t n) { return "a" + std::string(n, '1') + " x;"; }},
        {"a name outside bodies to the end", [](size_t n) { return "a" + std::string(n, '1'); }},
        {"a directive's name", [](size_t n) { return "#a" + std::string(n, '1') + "\n"; }},
        {"a string cut by its line", [](size_t n) { return "\"" + std::string(n, ' ') + "\n"; }},
        {"a closed string", [](size_t n) { return "\"" + std::string(n, ' ') + "\"\n"; }},
        {"a string to the end", [](size_t n) { return "\"" + std::string(n, ' '); }},
        {"a string with an escaped quote", [](size_t n) { return "\"\\\"" + std::string(n, ' ') + "\"\n"; }},
        {"a parameter list to a semicolon", [](size_t n) { return "f(" + std::string(n, ',') + ");\n"; }},
        {"a parameter list to a brace", [](size_t n) { return "f(" + std::string(n, ',') + "){}\n"; }},
        {"a parameter list, newlines and a brace", [](size_t n) { return "f(" + std::string(n, ',') + ")\n\n{}\n"; }},
        {"a parameter list to a brace without ')'", [](size_t n) { return "f(" + std::string(n, ',') + "{}\n"; }},
        {"a parameter list to the end", [](size_t n) { return "f (" + std::string(n, ','); }},
        {"blanks before the list", [](size_t n) { return "f" + std::string(n, ' ') + "(){}\n"; }},
        {"asterisks before a name", [](size_t n) { return std::string(n, '*') + "f(){}\n"; }},
    };
    const std::string prefixes[] = {"", "int p(void)\n{\n" + std::string(9000, ' ') + "}\n",
                                    "/*" + std::string(16000, ' ') + "*/\n"};
    for (const auto &a : attempts)
        for (const std::string &prefix : prefixes)
            for (size_t n = 16372; n < 16388; ++n) {
                expectSame(prefix + a.text(n), std::string(a.what) + " " + std::to_string(n));
                if (HasFailure()) return;
            }
}

// Words, asterisks and parameter lists outside bodies, in mixtures the generated texts seldom
// make: a failed definition's look-ahead, and words behind it before and after its end.
TEST(Differential, DefinitionsTriedAgain) {
    const char *const texts[] = {
        "X(a) Y(b);\nZ(c)\n{\n}\n",       "X(a) /* ; */ Y(b)\n{\n}\n", "X(a {\nY(b)\n{\n}\n",
        "X(a) \"{\" Y(b)\n{\n}\n",        "X(a) 'b' typedef Y(b)\n{\n}\n", "X(a ( ) Y(b) {}\n",
        "**X(a) *Y(b) {}\n",                "* X(a) {}\n",                  "*9X(a) {}\n",
        "X(a)\r\n{}\nY(b)\n\n\n{}\n",     "mytypedefs(a) {}\n",            "typedef(a) {}\n",
        "xtypedef y(a) {}\nz(b) {}\n",      "X\t \t(a) {}\n",               "X\n(a) {}\nY (b) {}\n",
        "X(a) # define Y(b) {\nZ(c) {}\n",  "X(a) // ;\nY(b) {}\n",         "if (a) {}\nwhile(b) {}\n*if(c) {}\n",
    };
    for (const char *text : texts) expectSame(text, text);
}

TEST(Differential, Corpus) {
    const char *list = std::getenv("RAMULET_CORPUS_LIST");
    if (!list) GTEST_SKIP() << "RAMULET_CORPUS_LIST is not set";
    std::ifstream files(list);
    int compared = 0;
    for (std::string name; std::getline(files, name);) {
        // Binary mode hands CR LF line ends to the scanners as they are on every platform.
        std::ifstream in(name, std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as the
        // declaration of a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        expectSame(text, name);
        ++compared;
        if (HasFailure()) return;
    }
    // The count shows how much was really compared, as an empty list would pass too.
    std::printf("compared %d files\n", compared);
}
}  // namespace
