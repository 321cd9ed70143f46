// differential_test.cpp: the call scanner against its thirteen rules taken exactly as written
// (reference.l). Both scan the same text into the same model; what they leave must be the same:
// the result, every defined function's use count and calls list, the flat table, the current
// function, the lines of definitions and calls, and everything written to the standard error
// stream. On generated C-like texts (RAMULET_DIFF_ROUNDS sets how many: a longer one-off run),
// on texts around the look-ahead limit, and on every C file of the corpus of bench/corpus.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/callrules.h"
#include "engine/scan/recording.h"
#include "tests/engine/scan/callscan_outcome.h"
#include "tests/support/engine_support.h"

int ReferenceCallScanStream(FILE *in, const char *name);


namespace {
using Scanner = int (*)(FILE *, const char *);

struct Outcome {
    int result;
    std::string model, sites, messages;
};

class DifferentialTest : public testsupport::CallScanTest {
protected:
    DifferentialTest() : CallScanTest("ramulet-callscan-diff") {}

    // An empty model with the file's module defining these functions, as a build gives it.
    void defineFile(const std::vector<std::string> &functions) {
        ResetModel();
        EXPECT_TRUE(AddModule(fileName));
        Module *m = &Modules[FindModule(fileName)];
        for (const std::string &f : functions) {
            EXPECT_TRUE(AddFunction(m, f.c_str(), m->deffncs));
            Function *record = FindFunction(f.c_str(), m->deffncs);
            LONG i = FindBlankSFunc();
            if (i >= 0) SetFuncEntry(i, sfuncs{record->name, 0, nullptr, m->name});
        }
        CountModules(Modules);
        CurrentModule = m;
        CurrentFuncDefn = m->deffncs;
        ClearLocations();
    }

    Outcome run(Scanner scanner, FILE *in, const std::vector<std::string> &functions) {
        defineFile(functions);
        std::rewind(in);
        testing::internal::CaptureStderr();
        int result = scanner(in, fileName);
        std::string messages = testing::internal::GetCapturedStderr();
        return Outcome{result, callscan_outcome::ModelText(), callscan_outcome::SitesText(), messages};
    }

    // Both scanners on text, into a model defining functions; false when they differ.
    bool same(const std::string &text, const std::vector<std::string> &functions, const std::string &label) {
        FILE *in = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), in);
        Outcome fast = run(CallScanStream, in, functions), reference = run(ReferenceCallScanStream, in, functions);
        std::fclose(in);
        EXPECT_EQ(fast.result, reference.result) << label;
        EXPECT_EQ(fast.model, reference.model) << label;
        EXPECT_EQ(fast.sites, reference.sites) << label;
        EXPECT_EQ(fast.messages, reference.messages) << label;
        return fast.result == reference.result && fast.model == reference.model && fast.sites == reference.sites &&
               fast.messages == reference.messages;
    }

    // The names a file defines by the rules, found by a scan into a module without functions.
    std::vector<std::string> definedIn(const std::string &text) {
        FILE *in = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), in);
        run(CallScanStream, in, {});
        std::fclose(in);
        std::vector<std::string> names;
        for (const auto &d : Locations.definitions)
            if (std::find(names.begin(), names.end(), d.name) == names.end()) names.push_back(d.name);
        return names;
    }

    const char *fileName = "src/x.c";
};

// Generated texts: pieces of file text, among them calls with argument texts and definition
// headers with parameter lists, made of the elements of their patterns and of what breaks them.
const char *const filePieces[] = {
    "f", "ab", "x1", "_", "9", "FOO", "typedef", "mytypedefs", "if", "while", "sizeof", "return",
    "(", ")", "))", "(void)", ";", "{", "}", "{\n", "}\n", ",", "=", " ", "\t", "\n", "\n\n", "\r\n", "\f",
    "*", "**", "-", "->", "/", "[1]", "'", "'{", "a'}", "'{'", "'}'", "'\\''", "'\\012'", "'ab'", "\"", "\"{\"",
    "\"a\\\\\"", "\"\\\"\"", "//", "/*", "*/", "#define", "#x", "# x", "\\", "\\\n", "...", "NUL", "\xe9",
    "int f(void)\n{", "s.fn(x)", "p->cb(y)", "(*fp)(x)",
};
const char *const names[] = {"f", "ab", "x1", "a1b", "_", "FOO", "main", "g", "typedef", "typedefx", "mytypedefs",
                             "if", "while", "sizeof", "return", "switch", "for", "z9"};
const char *const argPieces[] = {
    "x", "1", " ", "\t", "\n", "+", ",", ".", "/", "-", "->", ">", "\"a\"", "\"\"", "\"\\\"\"", "\"a\\\\\"",
    "\"(\"", "\")\"", "\"{\"", "\"x\n", "\"", "'a'", "'\\''", "'('", "')'", "'\\\\'", "'{'", "'", "&x", "& x",
    "&", "*p", "**p", "* p", "*", "[1]", "[N]", "[*-9]", "[", "]", "(", ")", ";", "{", "}", "#x", "//", "/*",
    "*/", "typedef", "=", "NUL", "\xe9", "\r", "\f", "CALL",
};
const char *const parmPieces[] = {
    " ", "\t", "\n", "\f", "\r", ",", "*", "**x", "x", "int", "a1", "[3]", "[N]", "(*fp)(void)", "(fp)()",
    "(**a*b)(int, x)", "(* fp)(x)", "(*f)(int *)", "(a)(b)(c)", ";", "{", "\"", "'", "...", "/* c */", ")", "(",
};
const char *const closers[] = {")", "))", ")))", "", ";", ")\n{", ")\n\n{", ") {", ")\r\n{", "){", ")\n{\n"};
// The functions the file's module defines: some of the names, and one the texts never hold.
const std::vector<std::string> defined = {"f", "ab", "main", "FOO", "x1", "g", "typedefx", "zz"};

class TextMaker {
public:
    explicit TextMaker(unsigned seed) : random_(seed) {}
    std::string text() {
        std::string t;
        for (size_t n = 1 + random_() % 60; n > 0; --n) {
            switch (random_() % 4) {
            case 0: t += call(2); break;
            case 1: t += header(); break;
            default: t += piece(filePieces); break;
            }
        }
        return t;
    }

private:
    template <size_t N> std::string piece(const char *const (&list)[N]) {
        std::string p = list[random_() % N];
        return p == "NUL" ? std::string(1, '\0') : p;
    }
    std::string call(int depth) {
        std::string c = piece(names) + (random_() % 8 == 0 ? " (" : "(");
        for (size_t n = random_() % 7; n > 0; --n) {
            std::string a = piece(argPieces);
            c += a == "CALL" ? (depth > 0 ? call(depth - 1) : "y") : a;
        }
        return c + piece(closers);
    }
    std::string header() {
        std::string h = std::string(random_() % 3, '*') + piece(names) + std::string(random_() % 2, ' ') + "(";
        for (size_t n = random_() % 6; n > 0; --n) h += piece(parmPieces);
        return h + piece(closers);
    }
    std::mt19937 random_;
};

TEST_F(DifferentialTest, GeneratedTexts) {
    long rounds = 4000;
    if (const char *n = std::getenv("RAMULET_DIFF_ROUNDS")) rounds = std::atol(n);
    TextMaker maker(20260315);
    for (long round = 0; round < rounds; ++round) {
        std::string text = maker.text();
        if (!same(text, defined, "round " + std::to_string(round))) {
            ADD_FAILURE() << "text: " << text;
            return;
        }
    }
    if (rounds != 4000) std::printf("compared %ld generated texts\n", rounds);
}

// A match attempt that reads 16383 bytes ends the scan: strings, words, directives, argument
// texts and parameter lists of lengths around that, ending at the end of the input or not,
// after a little text, in and outside bodies. (Runs of letters are few and short: the rules
// read such a run again from each of its letters.)
TEST_F(DifferentialTest, AroundTheLookAheadLimit) {
    const std::string head = "int f(void)\n{\n    a();\n    ", tail = "\n    b();\n}\nint g(void)\n{\n    c();\n}\n";
    struct Shape {
        const char *what;
        std::string before, after;
        char fill;
        std::vector<long> lengths;
        bool cutShort = true;  // also ending the input right after the middle
    };
    std::vector<long> around;
    for (long n = 16376; n <= 16390; ++n) around.push_back(n);
    around.push_back(20000);
    const Shape shapes[] = {
        {"string", "s = \"", "\";", '.', around},
        {"unterminated string", "s = \"", "\n", '.', around},
        {"word", "", " = 1;", 'w', {16382, 16383}, false},
        {"call word", "", "(1);", 'w', {16378, 16379, 16380, 16381, 20000}, false},
        {"directive", "#", "\n", 'd', around},
        {"simple call", "h(", ");", ' ', around},
        {"call head", "h(", "(1));", ' ', around},
        {"second form", "hh(", "))", ' ', around},
        {"string argument", "h(\"", "\");", '.', around},
        {"comment", "/*", "*/", '.', {16383, 20000}},
        {"parameters", "int f(", ")\n{", ' ', around},
        {"asterisks", "**f(", ")\n{", ' ', around},
        {"prototype", "int f(", ");", ' ', around},
    };
    for (const Shape &s : shapes)
        for (long n : s.lengths) {
            std::string middle = s.before + std::string(static_cast<size_t>(n) - s.before.size(), s.fill);
            std::string label = std::string(s.what) + " " + std::to_string(n);
            if (!same(head + middle + s.after + tail, defined, label)) return;
            if (!same(middle + s.after + tail, defined, label + " outside")) return;
            if (!s.cutShort) continue;
            if (!same(head + middle, defined, label + " at the end")) return;
            if (!same(middle, defined, label + " outside at the end")) return;
        }
}

// A listed directory opens but cannot be read.
TEST_F(DifferentialTest, UnreadableInput) {
    FILE *in = std::fopen(dir.c_str(), "r");
    ASSERT_NE(in, nullptr);
    Outcome fast = run(CallScanStream, in, defined), reference = run(ReferenceCallScanStream, in, defined);
    std::fclose(in);
    EXPECT_EQ(fast.result, CALLSCAN_CUT);
    EXPECT_EQ(fast.result, reference.result);
    EXPECT_EQ(fast.messages, reference.messages);
    EXPECT_EQ(fast.model, reference.model);
}

// Every C file of the corpus, in shards that run side by side. The module defines what the
// file defines by the rules, but every fifth name, so that definitions no module knows occur.
class CorpusShard : public DifferentialTest, public testing::WithParamInterface<int> {};

constexpr int SHARDS = 16;

TEST_P(CorpusShard, EveryFile) {
    const std::string corpus = CORPUS_DIR;
    std::vector<std::string> files;
    std::error_code ec;
    for (const char *project : {"glibc", "linux"})
        for (auto it = std::filesystem::recursive_directory_iterator(corpus + "/" + project, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".c") files.push_back(it->path().string());
    if (files.empty()) GTEST_SKIP() << "no corpus in " << corpus << " (bench/corpus.sh makes it)";
    std::sort(files.begin(), files.end());
    long compared = 0;
    for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += SHARDS) {
        std::ifstream in(files[i], std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> names = definedIn(text), kept;
        for (size_t k = 0; k < names.size(); ++k)
            if (k % 5 != 4) kept.push_back(names[k]);
        if (!same(text, kept, files[i])) return;
        ++compared;
    }
    std::printf("compared %ld files\n", compared);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusShard, testing::Range(0, SHARDS));
}  // namespace
