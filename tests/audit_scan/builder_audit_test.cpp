// builder_audit_test.cpp: the defined-functions file that the list builder gathers from the
// real RMDefScanner, and a profile's call scan reading it back, on texts where the two
// scanners' rules differ; each case with the files built one after the other and side by side.
#include "audit_fixture.h"

class BuilderAudit : public AuditTest {
protected:
    LONG build(const std::vector<std::string> &lines, LONG numFiles) {
        std::string text;
        for (const auto &l : lines) text += l + "\n";
        writeFile("list.rm", text);
        funcs = path("funcs.txt");
        auto temp = writable(funcs), listName = writable(list), scanner = writable(SCANNER_PATH);
        testing::internal::CaptureStderr();
        LONG result = BuildFuncs(temp.data(), numFiles, listName.data(), scanner.data());
        err = testing::internal::GetCapturedStderr();
        return result;
    }
    std::string funcs;
};

// The cases below, under each BUILDJOBS setting of kBuildJobSettings.
class BuilderAuditJobs : public BuilderAudit, public testing::WithParamInterface<LONG> {
protected:
    testsupport::BuildJobsSetting jobs{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Jobs, BuilderAuditJobs, testing::ValuesIn(testsupport::kBuildJobSettings));

TEST_P(BuilderAuditJobs, BlocksOfTwoFilesAndOfAFileWithoutDefinitions) {
    std::string a = writeFile("a.c", "int main(void)\n{\n}\nstatic char *foo(int x)\n{\n}\n");
    std::string b = writeFile("b.c", "void bar(void)\n{\n}\n");
    std::string c = writeFile("c.c", "int x;\n");
    ASSERT_EQ(build({a, b, c}, 3), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nmain\nfoo;\n\n" + b + ":\nbar;\n\n" + c + ":;\n");
    EXPECT_TRUE(requesters().empty());
}

// RMDefScanner lists a variadic function, which the call scan does not recognise: its body is
// outside any function there. A macro header with a plain parameter list is one to both.
TEST_P(BuilderAuditJobs, ScannersThatDisagree) {
    std::string a = writeFile("a.c",
                              "int v(const char *fmt, ...)\n{\n    w();\n}\n"
                              "DEFINE(x)\n{\n    y();\n}\n"
                              "int main(void)\n{\n    v(\"x\");\n}\n");
    ASSERT_EQ(build({a}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nv\nDEFINE\nmain;\n");
    auto name = writable(funcs);
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(name.data());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." + withModule(defTrace("DEFINE") + callTrace("y") + defTrace("main") + callTrace("v"), a));
    EXPECT_EQ(callsOf("v"), "");
    EXPECT_EQ(callsOf("DEFINE"), "y:1");
    EXPECT_EQ(callsOf("main"), "v:1");
    EXPECT_EQ(usedOf("v"), 1);  // the call in its module
    EXPECT_EQ(usedOf("main"), 1);
}

// A scanner run that fails (its source cannot be opened): message 122 with the command (which
// names path("scan.out") when the files are built one after the other), then message 111; the
// result is the scanner's, and the earlier block is kept.
TEST_P(BuilderAuditJobs, FailedScannerRun) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string missing = path("missing.c");
    LONG result = build({a, missing}, 2);
    EXPECT_NE(result, 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
    std::string command = std::string(SCANNER_PATH) + " " + missing + " " + testsupport::commandOutput(2, 2);
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "Invalid ToolType?");
    EXPECT_EQ(requesters()[0].body, command + "\n could NOT be run by the System,\ncheck your spelling!");
    EXPECT_EQ(requesters()[1].title, "BuildFuncs() Problem:");
    EXPECT_EQ(requesters()[1].body, "Cannot process " + missing);
}

// A small program of every feature, built and scanned: directives, a typedef block, braces
// in bodies, a return type on its own line, nested calls and a macro call.
TEST_P(BuilderAuditJobs, SmallProgramEndToEnd) {
    std::string a = writeFile("util.c",
                              "/* util.c: helpers */\n"
                              "#include <stdio.h>\n"
                              "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
                              "\n"
                              "typedef struct node {\n"
                              "    struct node *next;\n"
                              "} Node;\n"
                              "\n"
                              "static int count(Node *n)\n"
                              "{\n"
                              "    int k = 0;\n"
                              "    while (n) { k++; n = n->next; }\n"
                              "    return k;\n"
                              "}\n"
                              "\n"
                              "char *\n"
                              "name_of(int i, const char *fallback)\n"
                              "{\n"
                              "    static const char *names[] = { \"zero\", \"one\" };\n"
                              "    if (i < 0 || i > 1) return (char *)fallback;\n"
                              "    return (char *)names[i];\n"
                              "}\n"
                              "\n"
                              "int main(int argc, char **argv)\n"
                              "{\n"
                              "    Node n = { 0 };\n"
                              "    printf(\"%d %s\\n\", count(&n), name_of(argc, \"none\"));\n"
                              "    return MAX(argc, 1) - 1;\n"
                              "}\n");
    ASSERT_EQ(build({a}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\ncount\nname_of\nmain;\n");
    auto name = writable(funcs);
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(name.data());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(defTrace("count") + defTrace("name_of") + defTrace("main") +
                                      callTrace("printf") + callTrace("count") + callTrace("name_of") +
                                      callTrace("MAX"),
                                  a));
    EXPECT_EQ(callsOf("main"), "printf:1 count:1 name_of:1 MAX:1");
    EXPECT_EQ(usedOf("count"), 2);
    EXPECT_EQ(usedOf("name_of"), 2);
    EXPECT_EQ(usedOf("main"), 1);
}
