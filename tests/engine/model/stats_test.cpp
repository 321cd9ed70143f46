// stats_test.cpp: measuring the listed source files into their module slots.
#include <algorithm>
#include <cstring>

#include "engine/model/stats.h"
#include "platform/exec.h"
#include "tests/engine/model/fixture.h"

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return s;
}
}  // namespace

class StatsTest : public EngineTest {
protected:
    LONG computeWithList(const std::string &content) {
        listName = writeFile("Ramula.rm", content);
        return ComputeStats(listName.data());
    }
    std::string listName;
};

TEST_F(StatsTest, LinesAreNewlinesAndBytesAreEveryByte) {
    struct Case {
        const char *what;
        std::string content;
        ULONG lines;
        LONG bytes;
    };
    const Case cases[] = {
        {"three lines", "a;\nb;\nc;\n", 3, 9},
        {"last newline missing", "a;\nb;\nc;", 2, 8},
        {"empty", "", 0, 0},
        {"binary with NUL bytes", std::string("\0\n\xff\0\n", 5), 2, 5},
        {"carriage returns are bytes", "x\r\ny\r\n", 2, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetModel();
        std::string src = writeFile("src.c", c.content);
        Module *m = module(src.c_str());
        EXPECT_EQ(computeWithList(src + "\n"), 0);
        EXPECT_EQ(m->length, c.lines);
        EXPECT_EQ(m->size, c.bytes);
    }
    EXPECT_TRUE(requesters().empty());
}

TEST_F(StatsTest, ListedPathsFindTheirModules) {
    std::string a = writeFile("a.c", "1\n2\n");
    std::string b = writeFile("b.c", "1\n");
    std::string upper = writeFile("UPPER.C", "1\n2\n3\n");
    writeFile("upper.c", "1\n");  // another file
    Module *ma = module(a.c_str());
    Module *mb = module(b.c_str());
    Module *mu = module(upper.c_str());
    Module *ml = module(lower(upper).c_str());
    std::string list = "\n" + a + "   \n\n" + upper + "\n" + b + "\n" + b + "\n" + path("unbuilt.c") + "\n";
    writeFile("unbuilt.c", "x\n");
    LONG before = CountModules(Modules);
    EXPECT_EQ(computeWithList(list), 0);
    EXPECT_EQ(ma->length, 2u);  // trailing blanks are trimmed before opening and matching
    EXPECT_EQ(mu->length, 3u);  // a path written in capitals is the module of that name
    EXPECT_EQ(ml->length, 0u);  // not the one of the lower-cased name
    EXPECT_EQ(mb->size, 2);     // listed twice: measured twice, same values
    EXPECT_EQ(CountModules(Modules), before);  // a file without a slot is skipped
    EXPECT_TRUE(requesters().empty());
}

TEST_F(StatsTest, ListProblems) {
    std::string a = writeFile("a.c", "1\n");
    Module *ma = module(a.c_str());

    std::string missingList = path("nolist.rm");
    EXPECT_EQ(ComputeStats(missingList.data()), -1);
    EXPECT_TRUE(requesters().empty());  // no message for a missing list

    EXPECT_EQ(computeWithList(""), -2);
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].body, "List file '" + listName + "' is EMPTY!");
    EXPECT_EQ(requesters()[0].title, "ATTENTION User:");

    EXPECT_EQ(computeWithList("\n\n"), 0);  // only empty lines: nothing measured, no message
    EXPECT_EQ(ma->size, 0);

    std::string gone = path("gone.c");
    EXPECT_EQ(computeWithList(a + "\n" + gone + "\n" + a + "\n"), -3);
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[1].body, "Could NOT open " + gone + " for reading!");
    EXPECT_EQ(requesters()[1].title, "ATTENTION User:");
    EXPECT_EQ(ma->size, 2);  // counts stored before the failure stay

    std::string drawer = path("");
    EXPECT_EQ(computeWithList(drawer + "\n"), -3);  // a drawer is not a readable file
}

TEST_F(StatsTest, SlotHelpers) {
    EXPECT_EQ(FindNextEmptyModule(Modules), 0);
    module("a.c");
    EXPECT_EQ(FindNextEmptyModule(Modules), 1);
    STRPTR name = MakeName(8);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::memcmp(name, "\0\0\0\0\0\0\0\0", 8), 0);
    FreeVec(name);
    exec_test::FailAllocationAt(1);
    EXPECT_EQ(MakeName(8), nullptr);
    exec_test::FailAllocationAt(0);
    EXPECT_EQ(MakeName(0), nullptr);

    std::FILE *fp = std::tmpfile();
    std::fputs("a\nb\n", fp);
    std::rewind(fp);
    LONG lines = 5;
    EXPECT_EQ(GetFileSize(fp, &lines), 4);
    EXPECT_EQ(lines, 7);  // added to what the caller had
    std::fclose(fp);
}
