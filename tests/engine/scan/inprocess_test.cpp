// inprocess_test.cpp: the shipped scanner's scans run inside Ramulet against the program run as
// a process: the same exit status, output file bytes and error stream, under both rule sets, on
// hostile files, in the catalog's language, and over every C file of the corpus when it is
// there; and which program counts as the shipped one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "defscan/DefScanner.h"
#include "engine/scan/scanruns.h"
#include "platform/dos.h"
#include "platform/intuition.h"
#include "tests/support/test_support.h"

namespace {
namespace fs = std::filesystem;
using crules::RuleSet;

std::string readBytes(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InProcess : public ::testing::Test {
protected:
    // The program directory is the test program's, where the shipped scanner is built too.
    void SetUp() override { PlatformInit(nullptr); }

    std::string write(const std::string &name, const std::string &text) {
        std::string file = tmp / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // The program's first form run as a process: its status, output file and error stream.
    DefScanRun program(const std::string &source, RuleSet rules) {
        std::string output = tmp / "scan.out", errors = tmp / "scan.err";
        std::remove(output.c_str());
        std::vector<std::string> words{SCANNER_PATH};
        if (rules == RuleSet::Modern) words.insert(words.end(), {"--rules", "modern"});
        words.insert(words.end(), {source, output});
        std::string line = CommandLineOf(words);
        TagItem tags[] = {{SYS_Error, reinterpret_cast<uintptr_t>(errors.c_str())}, {TAG_DONE, 0}};
        DefScanRun run;
        run.status = System(line.c_str(), tags);
        run.output = readBytes(output);
        run.errors = readBytes(errors);
        return run;
    }

    // Both runs of source under rules; false when the one in process declined (it then starts
    // the program, so that is no difference).
    bool expectSame(const std::string &source, RuleSet rules, const Catalog *messages, const std::string &label) {
        DefScanRun here;
        if (!DefScanInProcess(source.c_str(), rules, messages, here)) return false;
        DefScanRun there = program(source, rules);
        EXPECT_EQ(here.status, there.status) << label;
        EXPECT_EQ(here.output, there.output) << label;
        EXPECT_EQ(here.errors, there.errors) << label;
        return true;
    }

    testsupport::TempDir tmp;
};

const std::string oneDefinition = "int f(void)\n{\n}\n";

struct Hostile {
    const char *name;
    std::string text;
    bool modernVouches = true;  // false: a comment may be open at the end, the program runs
};

std::vector<Hostile> hostileFiles() {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
    return {
        {"two definitions", oneDefinition + "static char *g(int a)\n{\n    return 0;\n}\n"},
        {"empty", ""},
        {"binary", binary},
        {"NUL bytes in a body", "int f(void)\n{\n" + std::string(3, '\0') + "}\nint g(void)\n{\n}\n"},
        {"a match too long for the buffer", oneDefinition + "int g(" + std::string(20000, 'x') + ")\n{\n}\n"},
        {"a comment open at the end", oneDefinition + "/* no end", false},
        {"a comment opener in a string after the last comment", "/* c */\nint f(void)\n{\n    s = \"/*\";\n}\n", false},
        {"a typedef line open at the end", oneDefinition + "typedef int t"},
        {"a directive continued at the end", oneDefinition + "#define X \\"},
        {"a name of 511 characters", "int " + std::string(511, 'n') + "(void)\n{\n}\n"},
        {"a name of 600 characters", "int " + std::string(600, 'n') + "(void)\n{\n}\n"},
        {"a line of 100000 characters", "int f(void)\n{\n" + std::string(100000, 'x') + "\n}\nint g(void)\n{\n}\n"},
        {"CR LF lines", "int f(void)\r\n{\r\n}\r\nint g(void)\n{\n}\n"},
        {"keywords and asterisks", "if (a) {}\n**h(int a)\n{\n}\n*sizeof(x)\n{\n}\n"},
    };
}

TEST_F(InProcess, HostileFilesGiveWhatTheProgramGives) {
    for (RuleSet rules : {RuleSet::Classic, RuleSet::Modern})
        for (const Hostile &h : hostileFiles()) {
            std::string label = std::string(h.name) + (rules == RuleSet::Modern ? " (modern)" : " (classic)");
            bool vouched = expectSame(write("hostile.c", h.text), rules, nullptr, label);
            EXPECT_EQ(vouched, rules == RuleSet::Classic || h.modernVouches) << label;
        }
}

// Runs side by side keep to their own state (the scanner, its window, its names, its trace, its
// catalog): many threads scanning the hostile files over and over give each what one run alone
// gives.
TEST_F(InProcess, RunsSideBySideGiveWhatEachGivesAlone) {
    std::vector<std::string> sources;
    std::vector<Hostile> files = hostileFiles();
    for (size_t i = 0; i < files.size(); ++i) sources.push_back(write("h" + std::to_string(i) + ".c", files[i].text));
    sources.push_back(tmp / "missing.c");
    for (RuleSet rules : {RuleSet::Classic, RuleSet::Modern}) {
        std::vector<DefScanRun> alone(sources.size());
        std::vector<bool> vouched(sources.size());
        for (size_t i = 0; i < sources.size(); ++i) vouched[i] = DefScanInProcess(sources[i].c_str(), rules, nullptr, alone[i]);
        std::atomic<int> differing{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < 20; ++round)
                    for (size_t k = 0; k < sources.size(); ++k) {
                        size_t i = (k + static_cast<size_t>(t)) % sources.size();  // each thread in its own order
                        DefScanRun run;
                        bool v = DefScanInProcess(sources[i].c_str(), rules, nullptr, run);
                        if (v != vouched[i] || (v && (run.status != alone[i].status || run.output != alone[i].output ||
                                                      run.errors != alone[i].errors)))
                            ++differing;
                    }
            });
        for (std::thread &t : threads) t.join();
        EXPECT_EQ(differing.load(), 0) << (rules == RuleSet::Modern ? "modern" : "classic");
    }
}

// Sources that do not open, or open as no regular file, and names as a command line gives them.
TEST_F(InProcess, SourcesThatFailGiveWhatTheProgramGives) {
    std::string blank = write(" padded.c ", oneDefinition);
    fs::create_directory(tmp / "dir.c");
    for (RuleSet rules : {RuleSet::Classic, RuleSet::Modern})
        for (const std::string &source : {tmp / "missing.c", tmp / "dir.c", blank, std::string(), tmp / "no/such/dir/x.c"})
            EXPECT_TRUE(expectSame(source, rules, nullptr, "source '" + source + "'"));
}

// The program reads its messages from the catalog of the user's language beside it; the run in
// process takes the same catalog, not Ramulet's built-in texts.
TEST_F(InProcess, MessagesInTheLanguageOfTheCatalog) {
    const char *saved = std::getenv("LANGUAGE");
    std::string before = saved ? saved : "";
    setenv("LANGUAGE", "de", 1);
    {
        ScannerCatalog german;
        ASSERT_NE(german.get(), nullptr) << "no German catalog beside the program";
        std::string unended = write("unended.c", oneDefinition + "/* no end");
        EXPECT_TRUE(expectSame(unended, RuleSet::Classic, german.get(), "unterminated comment"));
        EXPECT_TRUE(expectSame(tmp / "missing.c", RuleSet::Modern, german.get(), "missing source"));
        DefScanRun here;
        ASSERT_TRUE(DefScanInProcess(unended.c_str(), RuleSet::Classic, german.get(), here));
        EXPECT_NE(here.errors, "<EOF> found in Comment!\n");  // not the built-in English text
        EXPECT_FALSE(here.errors.empty());
    }
    if (saved) setenv("LANGUAGE", before.c_str(), 1);
    else unsetenv("LANGUAGE");
}

// The program found under SCANNERNAME is the shipped one when it is the very file beside this
// program, reached by any name; a copy elsewhere, however named, is not.
TEST_F(InProcess, TheShippedScannerIsTheFileBesideTheProgram) {
    EXPECT_TRUE(IsShippedProgram("RMDefScanner", SHIPPED_SCANNER));  // found beside it first
    EXPECT_TRUE(IsShippedProgram(SCANNER_PATH, SHIPPED_SCANNER));
    std::string link = tmp / "RMDefScanner";
    ASSERT_EQ(symlink(SCANNER_PATH, link.c_str()), 0);
    EXPECT_TRUE(IsShippedProgram(link.c_str(), SHIPPED_SCANNER));  // the same file, its real place beside
    std::string copy = tmp / "copy";
    fs::create_directory(copy);
    fs::copy_file(SCANNER_PATH, copy + "/RMDefScanner");
    EXPECT_FALSE(IsShippedProgram((copy + "/RMDefScanner").c_str(), SHIPPED_SCANNER));
    EXPECT_FALSE(IsShippedProgram("/bin/true", SHIPPED_SCANNER));
    EXPECT_FALSE(IsShippedProgram("no-such-program", SHIPPED_SCANNER));
    EXPECT_FALSE(IsShippedProgram("", SHIPPED_SCANNER));
}

// Every C file of the corpus under both rules, in shards that run side by side.
class InProcessCorpus : public InProcess, public testing::WithParamInterface<int> {};

constexpr int SHARDS = 16;

TEST_P(InProcessCorpus, EveryFile) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const char *project : {"glibc", "linux"})
        for (auto it = fs::recursive_directory_iterator(std::string(CORPUS_DIR) + "/" + project, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".c") files.push_back(it->path().string());
    if (files.empty()) GTEST_SKIP() << "no corpus in " << CORPUS_DIR << " (bench/corpus.sh makes it)";
    std::sort(files.begin(), files.end());
    long compared = 0, declined = 0;
    for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += SHARDS)
        for (RuleSet rules : {RuleSet::Classic, RuleSet::Modern}) {
            if (expectSame(files[i], rules, nullptr, files[i])) ++compared;
            else ++declined;
            if (HasFailure()) return;
        }
    std::printf("compared %ld runs, %ld left to the program\n", compared, declined);
}

INSTANTIATE_TEST_SUITE_P(Corpus, InProcessCorpus, testing::Range(0, SHARDS));
}  // namespace
