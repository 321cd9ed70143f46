// preprocess_test.cpp: a small project's compilation database preprocessed for real by cc -E
// (each source with its own options, nothing written into the build), failing preprocessors
// told in the compiler's own words, and a list preprocessed side by side in order, never far
// ahead of the source waited for.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/scan/compiledb.h"
#include "engine/scan/cppcommand.h"
#include "engine/scan/preprocess.h"
#include "tests/support/test_support.h"

using namespace testsupport;

namespace {
using Words = std::vector<std::string>;

void writeScript(const std::string &path, const std::string &text) {
    writeFile(path, "#!/bin/sh\n" + text);
    fs::permissions(path, fs::perms(0755));
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// proj/include/greet.h, proj/src/a.c and b.c, and proj/build/compile_commands.json: a.c's entry
// with "arguments", b.c's with a "command" that quotes a definition; a -D decides which
// function a.c defines, and each entry asks for an object and a dependency file.
class ProjectTest : public ::testing::Test {
protected:
    TempDir tmp;
    EnvVar language{"LC_ALL", "C"};  // the compilers' messages in English
    std::string proj = tmp.path(), build = tmp / "build";

    void SetUp() override {
        for (const char *dir : {"include", "src", "build"}) fs::create_directory(tmp / dir);
        writeFile(tmp / "include/greet.h",
                  "#ifndef GREET_H\n#define GREET_H\nstatic inline int twice(int x)\n{\n    return 2 * x;\n}\n#endif\n");
        writeFile(tmp / "src/a.c",
                  "#include \"greet.h\"\n#ifdef WITH_FAST\nint fast_path(int x) { return twice(x); }\n#else\n"
                  "int slow_path(int x) { return x + x; }\n#endif\n");
        writeFile(tmp / "src/b.c", "const char *greeting(void) { return GREETING; }\n");
        writeFile(build + "/compile_commands.json", R"([
  {"directory": ")" + build + R"(", "file": "../src/a.c", "output": "a.o",
   "arguments": ["cc", "-c", "-I../include", "-DWITH_FAST", "-MD", "-MF", "a.d", "-o", "a.o", "../src/a.c"]},
  {"directory": ")" + build + R"(", "file": ")" + proj + R"(/src/b.c",
   "command": "cc -c -I../include '-DGREETING=\"hello, world\"' -MMD -MF b.d -o b.o )" + proj + R"(/src/b.c"}
])");
    }
};

TEST_F(ProjectTest, EachSourceIsPreprocessedWithItsOwnCommandAndNothingIsWritten) {
    CompileDatabase db = ReadCompileDatabase(build);
    ASSERT_EQ(db.error, "");
    ASSERT_EQ(db.entries.size(), 2u);
    EXPECT_EQ(db.entries[0].path, proj + "/src/a.c");
    EXPECT_EQ(db.entries[1].path, proj + "/src/b.c");
    Preprocessed a = Preprocess(EntryPreprocessCommand(db.entries[0]));
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_TRUE(has(a.text, "int fast_path(int x) { return twice(x); }"));
    EXPECT_FALSE(has(a.text, "slow_path"));
    EXPECT_TRUE(has(a.text, "static inline int twice(int x)"));
    EXPECT_TRUE(has(a.text, "# 1 \"../include/greet.h\" 1"));
    Preprocessed b = Preprocess(EntryPreprocessCommand(db.entries[1]));
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(has(b.text, "const char *greeting(void) { return \"hello, world\"; }"));
    EXPECT_EQ(listDirectory(build), Words{"compile_commands.json"});  // no object, no dependency file
}

TEST_F(ProjectTest, AListIsPreprocessedSideBySideAndHandedOnInOrder) {
    CompileDatabase db = ReadCompileDatabase(build + "/compile_commands.json");
    ASSERT_EQ(db.error, "");
    std::vector<PreprocessCommand> commands;
    for (int round = 0; round < 3; ++round)
        for (const CompileEntry &e : db.entries) commands.push_back(EntryPreprocessCommand(e));
    std::vector<size_t> order;
    bool all = PreprocessInOrder(commands, 4, [&](size_t i, Preprocessed &result) {
        order.push_back(i);
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(has(result.text, i % 2 == 0 ? "fast_path" : "hello, world")) << i;
        return true;
    });
    EXPECT_TRUE(all);
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

// The compiler's first error line is kept, the one that says what is wrong, also when the
// compiler first says where the header was included from.
TEST_F(ProjectTest, AFailingPreprocessorGivesTheCompilersFirstErrorLine) {
    writeFile(tmp / "src/broken.c", "#include \"missing.h\"\nint x;\n");
    writeFile(tmp / "src/outer.c", "#include \"inner.h\"\n");
    writeFile(tmp / "src/inner.h", "int y;\n#include \"missing.h\"\n");
    struct Case {
        PreprocessCommand command;
        std::string error;
    } cases[] = {
        {{{"cc", "-E", "broken.c"}, tmp / "src", "broken.c"}, "broken.c:1:10: fatal error: missing.h: No such file or directory"},
        {{{"cc", "-E", "outer.c"}, tmp / "src", "outer.c"}, "inner.h:2:10: fatal error: missing.h: No such file or directory"},
        {{{"cc", "-E", "none.c"}, tmp / "src", "none.c"}, "cc1: fatal error: none.c: No such file or directory"},
        {{{"no-such-compiler-here", "-E", "a.c"}, tmp / "src", "a.c"},
         "cannot start no-such-compiler-here: No such file or directory"},
        {{{"cc", "-E", "a.c"}, tmp / "no/such/dir", "a.c"}, "cannot enter " + tmp / "no/such/dir" + ": No such file or directory"},
        {{{"cc", "-E", "a.c"}, tmp / "src/a.c", "a.c"}, "cannot enter " + tmp / "src/a.c" + ": Not a directory"},
        {{{"false"}, "", "a.c"}, "false ended with status 1 and said nothing"},
        {{{}, "", "a.c"}, "no program to run"},
    };
    for (const Case &c : cases) {
        Preprocessed result = Preprocess(c.command);
        EXPECT_FALSE(result.ok) << c.error;
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.text, "") << c.error;
    }
}

// The compiler is looked up as make looks it up: a name with a slash from the entry's
// directory, any other in PATH only (not in the current or the entry's directory).
TEST_F(ProjectTest, TheCompilerIsFoundAsMakeFindsIt) {
    std::string echoWords = "for a in \"$@\"; do echo \"$a\"; done\n";
    fs::create_directory(tmp / "tools");
    fs::create_directory(tmp / "bin");
    writeScript(tmp / "tools/mycc", "echo tools; " + echoWords);
    writeScript(tmp / "bin/pathcc", "echo path; " + echoWords);
    writeScript(tmp / "src/localcc", echoWords);
    EnvVar path("PATH", (tmp / "bin:/usr/bin:/bin").c_str());
    CompileEntry entry;
    entry.directory = proj;
    entry.arguments = {"./tools/mycc", "-c", "-o", "x.o", "src/a.c"};
    Preprocessed relative = Preprocess(EntryPreprocessCommand(entry));
    ASSERT_TRUE(relative.ok) << relative.error;
    EXPECT_EQ(relative.text, "tools\nsrc/a.c\n-E\n");
    entry.arguments[0] = "pathcc";
    Preprocessed inPath = Preprocess(EntryPreprocessCommand(entry));
    ASSERT_TRUE(inPath.ok) << inPath.error;
    EXPECT_EQ(inPath.text, "path\nsrc/a.c\n-E\n");
    entry.directory = tmp / "src";
    entry.arguments[0] = "localcc";
    EXPECT_EQ(Preprocess(EntryPreprocessCommand(entry)).error, "cannot start localcc: No such file or directory");
}

TEST(FirstErrorLine, TheLineThatSaysWhatFailedIsChosenAndShownSafely) {
    struct Case {
        std::string errors, line;
    } cases[] = {
        {"In file included from a.c:1:\nh.h:2:10: fatal error: x.h: No such file or directory\ncompilation terminated.\n",
         "h.h:2:10: fatal error: x.h: No such file or directory"},
        {"a.c:1:2: warning: #warning hi [-Wcpp]\na.c:2:2: error: #error stop\n", "a.c:2:2: error: #error stop"},
        {"\x1b[01m\x1b[Ka.c:1:10:\x1b[m\x1b[K \x1b[01;31m\x1b[Kfatal error: \x1b[m\x1b[Kx.h: No such file\n",
         "a.c:1:10: fatal error: x.h: No such file"},
        {"\x1b]8;;file:///a.c\x1b\\a.c\x1b]8;;\x1b\\:1: error: e\n", "a.c:1: error: e"},
        {"In file included from a.c:1:\n                 from b.c:2:\nh.h:1: note: n\ncc1: out of luck\n", "cc1: out of luck"},
        {"a.c:1: warning: w\n", "a.c:1: warning: w"},
        {"\r\n  \nmy compiler gave up\r\n", "my compiler gave up"},
        {"no newline at the end", "no newline at the end"},
        {"", ""},
        {"error " + rep(1000, 'x'), "error " + rep(394, 'x') + "..."},
        {"error " + rep(392, 'x') + "\xc3\xa9\xc3\xa9", "error " + rep(392, 'x') + "\xc3\xa9..."},
    };
    for (const Case &c : cases) EXPECT_EQ(FirstErrorLine(c.errors), c.line) << c.errors;
}

// Commands run no further than a window of two per job past the one waited for, and none
// starts once the consumer stops: each command notes that it started in a file of its own.
TEST(PreprocessInOrder, CommandsRunOnlyAWindowAheadAndStopWithTheConsumer) {
    TempDir tmp;
    writeScript(tmp / "note", ": > \"$1\"\necho \"$1\"\n");
    const int count = 40;
    const LONG jobs = 4;
    std::vector<PreprocessCommand> commands;
    for (int i = 0; i < count; ++i) commands.push_back({{tmp / "note", tmp / ("started-" + std::to_string(i))}, "", ""});
    auto started = [&] { return listDirectory(tmp.path()).size() - 1; };  // the script itself
    std::vector<std::string> texts;
    bool all = PreprocessInOrder(commands, jobs, [&](size_t i, Preprocessed &result) {
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time to run ahead, were it let
        EXPECT_LE(started(), i + 2 * jobs) << i;
        texts.push_back(result.text);
        return i < 5;
    });
    EXPECT_FALSE(all);
    ASSERT_EQ(texts.size(), 6u);
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], tmp / ("started-" + std::to_string(i)) + "\n");
    size_t ran = started();
    EXPECT_LE(ran, 5 + 2 * jobs);
    EXPECT_EQ(started(), ran);  // all ended with the call, none starts later
}

// A failure is one result among the others: the list goes on unless the consumer stops it.
TEST(PreprocessInOrder, AFailureIsHandedOnInItsTurn) {
    std::vector<PreprocessCommand> commands = {
        {{"echo", "one"}, "", "1.c"}, {{"no-such-compiler-here"}, "", "2.c"}, {{"echo", "three"}, "", "3.c"}};
    std::vector<std::string> seen;
    EXPECT_TRUE(PreprocessInOrder(commands, 2, [&](size_t, Preprocessed &r) {
        seen.push_back(r.ok ? "text " + r.text : "error " + r.error);
        return true;
    }));
    EXPECT_EQ(seen, (Words{"text one\n", "error cannot start no-such-compiler-here: No such file or directory",
                           "text three\n"}));
    EXPECT_TRUE(PreprocessInOrder({}, 4, [](size_t, Preprocessed &) { return false; }));
}
}  // namespace
