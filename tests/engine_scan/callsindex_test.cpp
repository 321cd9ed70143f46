// callsindex_test.cpp: the calls lists a scan records through its lookup index are the lists
// the walk of each list gives: one record per callee in the order of the first call, counts,
// lists that existed before the scan, and the recording outside any scan.
#include <string>

#include "callsindex.h"
#include "scan_fixture.h"

class CallsIndexTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        source = path("w.c");
        defineModule(source, {"f", "g"});
    }
    std::string source;
};

TEST_F(CallsIndexTest, ManyCalleesInFirstCallOrder) {
    // 3000 distinct callees, each called once, then again backwards, then the first one again.
    std::string body, expected;
    for (int i = 0; i < 3000; ++i) body += "    c" + std::to_string(i) + "();\n";
    for (int i = 2999; i >= 0; --i) body += "    c" + std::to_string(i) + "(1);\n";
    body += "    c0(2);\n";
    for (int i = 0; i < 3000; ++i) expected += (i ? " c" : "c") + std::to_string(i) + (i ? ":2" : ":3");
    writeFile("w.c", "int f(void)\n{\n" + body + "}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), expected);
}

TEST_F(CallsIndexTest, ListsFromAnEarlierScanGrowAtTheirEnd) {
    writeFile("w.c", "int f(void)\n{\n    a(); b();\n}\nint g(void)\n{\n    b();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    writeFile("w.c", "int f(void)\n{\n    c(); b(); a();\n}\nint g(void)\n{\n    d();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:2 b:2 c:1");
    EXPECT_EQ(callsOf("g"), "b:1 d:1");
}

TEST_F(CallsIndexTest, SameAnswersWithAndWithoutTheIndex) {
    Module *m = &Modules[FindModule(source.c_str())];
    Function *f = FindFunction("f", m->deffncs);
    CurrentModule = m;
    CurrentFuncDefn = f;
    const char *calls[] = {"x", "y", "x", "z", "y", "x"};
    auto record = [&] {
        for (const char *c : calls) {
            std::string token = std::string(c) + "()";
            AddCalledFunc(token.data());
        }
    };
    testsupport::withStderrCaptured(nullptr, [&] {
        record();  // no scan open: the list is walked
        calls_index::Scope scope;
        record();  // the index reads the list in and goes on from it
        return 0;
    });
    EXPECT_EQ(callsOf("f"), "x:6 y:4 z:2");
}
