// sources_test.cpp: sources as users give them (a directory for its C files, a list on the
// standard input, a file named twice) and projects beyond the classic rules' sizes.
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/batch/fixture.h"

namespace {
// A function file of its own name, calling nothing.
std::string unit(const std::string &name) { return "int " + name + "(void)\n{\n    return 0;\n}\n"; }

// The module lines of a report's statistics, in order (each starts with the file's name).
std::vector<std::string> modulesOf(const std::string &report) {
    std::vector<std::string> modules;
    size_t at = report.find("Module stat's");
    size_t end = report.find("Total source size", at);
    std::istringstream lines(report.substr(at, end - at));
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        modules.push_back(line.substr(first, line.find(' ', first) - first));
    }
    return modules;
}

class Sources : public Batch {};
}  // namespace

// A directory stands for its .c files, recursively and sorted; hidden directories and links to
// directories are left out (a link to a file is its file), other files too.
TEST_F(Sources, ADirectoryStandsForItsCFilesRecursivelyInSortedOrder) {
    fs::create_directories(dir / "proj/sub/deeper");
    fs::create_directories(dir / "proj/.git");
    fs::create_directories(dir / "elsewhere");
    write("proj/main.c", "int main(void)\n{\n    b();\n    a();\n    c();\n    d();\n    return 0;\n}\n");
    write("proj/b.c", unit("b"));
    write("proj/sub/a.c", unit("a"));
    write("proj/sub/deeper/c.c", unit("c"));
    write("proj/.git/hidden.c", unit("hidden"));
    write("proj/notes.txt", "not C\n");
    write("elsewhere/d.c", unit("d"));
    fs::create_directory_symlink(dir / "elsewhere", dir / "proj/linked");  // not followed
    fs::create_symlink(dir / "elsewhere/d.c", dir / "proj/sub/d.c");       // a file: taken
    Outcome r = run({"--batch", "--output", "p", "proj"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Bytewise order of the whole paths: "proj/b.c", "proj/main.c", "proj/sub/a.c", ...
    EXPECT_EQ(modulesOf(report("p.diagram")), (std::vector<std::string>{"b.c", "main.c", "a.c", "d.c", "c.c"}));
    std::string text = report("p.diagram");
    for (const char *called : {"| a ", "| b ", "| c ", "| d "}) EXPECT_TRUE(contains(text, called)) << called;
    EXPECT_FALSE(contains(text, "hidden"));
}

// A directory that holds no C file is said; one that cannot be read stops the run, or is skipped
// with --keep-going (exit 5).
TEST_F(Sources, AnEmptyOrUnreadableDirectoryIsToldTheRestIsProfiled) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "tree/closed");
    write("tree/ok.c", "int main(void)\n{\n    return 0;\n}\n");
    write("tree/closed/x.c", unit("x"));
    chmod((dir / "tree/closed").c_str(), 0);
    Outcome r = run({"--batch", "--output", "t", "empty", "tree"});
    chmod((dir / "tree/closed").c_str(), 0755);
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ramulet: empty holds no .c file\nRamulet: cannot read the directory tree/closed: Permission denied\n");
    chmod((dir / "tree/closed").c_str(), 0);
    r = run({"--batch", "--keep-going", "--output", "t", "empty", "tree"});
    chmod((dir / "tree/closed").c_str(), 0755);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.err, "Ramulet: empty holds no .c file\n"
                     "Ramulet: cannot read the directory tree/closed: Permission denied; skipped\n");
    EXPECT_EQ(modulesOf(report("t.diagram")), std::vector<std::string>{"ok.c"});
}

// --list - reads the list from the standard input; its lines may name directories too.
TEST_F(Sources, TheListComesFromTheStandardInput) {
    fs::create_directories(dir / "lib");
    write("lib/t.c", unit("t"));
    write("list.sh", "printf 'wordfreq.c\\n\\nlib\\ntable.c\\nwords.c\\n' | \"$1\" --batch --list - --output l\n");
    Outcome r = runCommand({"/bin/sh", "list.sh", program().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(modulesOf(report("l.diagram")), (std::vector<std::string>{"wordfreq.c", "t.c", "table.c", "words.c"}));
}

// One file named twice, by one path or by two (a link), is profiled once, with a warning; under
// the classic rules it is listed as often as it is named, as the window lists it.
TEST_F(Sources, AFileNamedTwiceIsProfiledOnce) {
    fs::create_symlink(dir / "table.c", dir / "alias.c");
    Outcome r = run({"--batch", "--output", "twice", "wordfreq.c", "table.c", "words.c", "table.c", "alias.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Ramulet: User Advisement: table.c is listed twice: it is profiled once.\n"
                     "Ramulet: User Advisement: alias.c is listed twice: it is profiled once.\n");
    ASSERT_EQ(runOnExamples({"--output", "once"}).status, 0);
    EXPECT_EQ(report("twice.diagram"), report("once.diagram"));
    r = run({"--batch", "--rules", "classic", "--output", "classic", "wordfreq.c", "table.c", "words.c", "table.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(run({"--batch", "--rules", "classic", "--output", "single", "wordfreq.c", "table.c", "words.c"}).status, 0);
    EXPECT_NE(report("classic.diagram"), report("single.diagram"));  // table.c's calls counted twice
}

// A call chain 10 000 deep: the modern rules draw it whole and write every view; the classic
// rules' stack holds 100 levels, which is told once, with what the modern rules do, and the run
// is no complete report.
TEST_F(Sources, ACallChainTenThousandDeep) {
    std::string source = "int main(void)\n{\n    f0();\n    return 0;\n}\n";
    const int depth = 10000;
    for (int i = 0; i < depth; ++i)
        source += "void f" + std::to_string(i) + "(void)\n{\n" + (i + 1 < depth ? "    f" + std::to_string(i + 1) + "();\n" : "") + "}\n";
    write("deep.c", source);
    Outcome r = run({"--batch", "--output", "deep", "--json", "deep.json", "deep.c"});
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 300);
    EXPECT_EQ(r.err, "");
    std::string text = report("deep.diagram");
    EXPECT_TRUE(contains(text, "| f9999             |"));
    EXPECT_TRUE(contains(text, "No non-used functions in the list."));
    EXPECT_TRUE(fs::exists(dir / "deep.json"));
    write("old.diagram", "old\n");
    r = run({"--batch", "--rules", "classic", "--output", "old", "--length", "0", "deep.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ramulet: System PROBLEM: Ran out of SFuncs[] space at:  f7999!\n"
                     "Ramulet: User Advisement: The classic rules hold at most 8000 functions; --rules modern has no "
                     "such limit.\n");
    EXPECT_EQ(report("old.diagram"), "old\n");  // the read stopped: no report of a part of it
}

// A chain deeper than the classic rules' stack but within their table: the overflow is told
// once with its size, the diagram is drawn whole as the classic rules draw it, and the status
// says the run is not whole.
TEST_F(Sources, AChainDeeperThanTheClassicStackIsToldOnce) {
    std::string source = "int main(void)\n{\n    f0();\n    return 0;\n}\n";
    for (int i = 0; i < 150; ++i)
        source += "void f" + std::to_string(i) + "(void)\n{\n" + (i + 1 < 150 ? "    f" + std::to_string(i + 1) + "();\n" : "") + "}\n";
    write("chain.c", source);
    Outcome r = run({"--batch", "--rules", "classic", "--output", "chain", "chain.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ramulet: Input ERROR: Internal FElements stack overflow!\n"
                     "Ramulet: User Advisement: The classic rules draw calls at most 100 levels deep; --rules modern "
                     "has no such limit.\n");
    r = run({"--batch", "--output", "chain", "chain.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}
