// views_test.cpp: the views of the call graph from batch mode, run as a script runs it: the
// option checks (exit 20), the report's several roots and callers trees, and the graph, module
// graph and JSON files, every one checked by dot or against the schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "test_support.h"
#include "viewcheck.h"

namespace fs = std::filesystem;

namespace {
using testsupport::readFile;

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
size_t count(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const char *const LIBRARY_C = "int check(const char *s)\n{\n    return strlen(s) > 0;\n}\n"
                              "int lib_open(const char *s)\n{\n    return check(s);\n}\n"
                              "int lib_close(const char *s)\n{\n    return check(s);\n}\n";

class BatchViews : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("ramulet-views");
        ASSERT_FALSE(dir.empty());
        testsupport::installPrograms(dir, RAMULET_PROGRAM, RAMULET_SCANNER);
        for (const char *f : {"wordfreq.c", "table.c", "words.c", "wordfreq.h"})
            fs::copy_file(fs::path(RAMULET_EXAMPLES) / f, dir / f);
        testsupport::writeFile(dir / "lib.c", LIBRARY_C);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Ramulet --batch with the options on the example program.
    testsupport::ProgramRun run(std::vector<std::string> options, const std::string &path = "/usr/bin:/bin") {
        options.insert(options.begin(), {(dir / "bin" / "Ramulet").string(), "--batch"});
        for (const char *f : {"wordfreq.c", "table.c", "words.c"}) options.push_back(f);
        return testsupport::runProgram(options, dir, {.display = false, .keepOutput = true, .path = path});
    }
    std::string file(const std::string &name) const { return (dir / name).string(); }

    fs::path dir;
};
}  // namespace

TEST_F(BatchViews, HelpNamesEveryViewOption) {
    testsupport::ProgramRun r = testsupport::runProgram({(dir / "bin" / "Ramulet").string(), "--help"}, dir,
                                                        {.display = false, .keepOutput = true});
    EXPECT_EQ(r.status, 0);
    for (const char *option : {"--graph", "--module-graph", "--json", "--callers", "--depth", "--exclude",
                               "--no-library", "--roots", "--references"})
        EXPECT_TRUE(contains(r.out, std::string("  ") + option + " ")) << option;
    EXPECT_TRUE(contains(r.out, "graphviz"));
}

TEST_F(BatchViews, WrongViewOptionsEndWith20AndWriteNothing) {
    struct Case {
        std::vector<std::string> options;
        const char *says;
    } cases[] = {
        {{"--graph", "g.gif"}, "--graph g.gif: name the file .dot, .svg, .png or .pdf"},
        {{"--module-graph", "m"}, "--module-graph m: name the file .dot, .svg, .png or .pdf"},
        {{"--depth", "two"}, "--depth needs a whole number of levels, 0 or more, not 'two'"},
        {{"--depth", "-1"}, "--depth needs a whole number of levels, 0 or more, not '-1'"},
        {{"--roots", "some"}, "--roots takes only 'all', not 'some'"},
        {{"--roots", "all", "--function", "main"}, "--roots all and --function exclude each other"},
        {{"--json", ""}, "--json needs a file name, or - for the standard output"},
    };
    for (const Case &c : cases) {
        testsupport::ProgramRun r = run(c.options);
        EXPECT_EQ(r.status, 20) << c.says;
        EXPECT_TRUE(contains(r.err, std::string("Ramulet: ") + c.says)) << r.err;
        EXPECT_FALSE(fs::exists(dir / "Ramula_Output.diagram")) << c.says;
    }
}

TEST_F(BatchViews, APictureWithoutGraphvizEndsWith20NamingThePackage) {
    testsupport::ProgramRun r = run({"--graph", "g.png"}, "/nonexistent");
    EXPECT_EQ(r.status, 20);
    EXPECT_EQ(r.err, "Ramulet: g.png needs Graphviz's dot program to be drawn: install the Debian package graphviz\n");
    EXPECT_FALSE(fs::exists(dir / "Ramula_Output.diagram"));
    EXPECT_EQ(run({"--graph", "g.dot"}, "/nonexistent").status, 0);  // DOT text needs no dot
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
}

TEST_F(BatchViews, TheGraphModuleGraphAndJsonOfTheExampleProgram) {
    testsupport::ProgramRun r = run({"--graph", "g.dot", "--module-graph", "m.dot", "--json", "g.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
    EXPECT_EQ(testsupport::DotErrors(file("m.dot")), "");
    EXPECT_EQ(testsupport::SchemaErrors(file("g.json")), "");
    std::string graph = readFile(file("g.dot"));
    for (const char *module : {"wordfreq.c", "table.c", "words.c"})
        EXPECT_TRUE(contains(graph, std::string("label=\"") + module + "\";")) << module;
    EXPECT_TRUE(contains(graph, "[label=\"main\", tooltip=\"wordfreq.c"));  // with its line where one is known
    EXPECT_TRUE(contains(graph, "style=\"filled,bold\""));                    // the root
    EXPECT_TRUE(contains(graph, "[label=\"qsort\", shape=ellipse"));
    std::string modules = readFile(file("m.dot"));
    // main calls table_init and table_free (table.c); table_add calls dupstr (words.c).
    EXPECT_TRUE(contains(modules, "\"m0\" -> \"m1\" [label=\"2\""));
    EXPECT_TRUE(contains(modules, "\"m1\" -> \"m2\" [label=\"1\""));
    EXPECT_TRUE(contains(readFile(file("g.json")), "\"name\": \"by_count\""));
}

TEST_F(BatchViews, PicturesAreDrawnAndJsonCanGoToTheStandardOutput) {
    testsupport::ProgramRun r = run({"--graph", "g.svg", "--module-graph", "m.png", "--json", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(readFile(file("g.svg")), "<svg"));
    unsigned w = 0, h = 0;
    EXPECT_TRUE(testsupport::PngSize(file("m.png"), &w, &h));
    testsupport::writeFile(file("out.json"), r.out);
    EXPECT_EQ(testsupport::SchemaErrors(file("out.json")), "");
}

TEST_F(BatchViews, TheSelectionOptionsShapeThePicture) {
    ASSERT_EQ(run({"--graph", "g.dot", "--no-library", "--exclude", "table_*", "--depth", "1"}).status, 0);
    std::string graph = readFile(file("g.dot"));
    EXPECT_FALSE(contains(graph, "shape=ellipse"));  // no library function
    EXPECT_FALSE(contains(graph, "table_"));
    EXPECT_TRUE(contains(graph, "label=\"read_words\""));
    EXPECT_FALSE(contains(graph, "label=\"next_word\""));  // two calls below main
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
}

TEST_F(BatchViews, SeveralRootsGiveOneDiagramEachAndTheSummaryOnce) {
    ASSERT_EQ(run({"--output", "two", "--function", "main", "--function", "table_add"}).status, 0);
    std::string text = readFile(file("two.diagram"));
    EXPECT_EQ(count(text, "Module stat's"), 1u);
    EXPECT_EQ(count(text, "Function index"), 1u);
    size_t second = text.find("| table_add         |\n     -+ table.c");  // a box at depth 0
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(text.find("| main              |"), second);
    EXPECT_EQ(text.rfind('\f', second), text.rfind("RAMULET", second) - 5 - 1);  // a new page, its margin, the banner
}

TEST_F(BatchViews, ALibraryWithoutMainProfilesFromEveryRoot) {
    std::vector<std::string> args = {(dir / "bin" / "Ramulet").string(), "--batch", "--roots", "all", "--output", "lib",
                                     "--json", "lib.json", "lib.c"};
    testsupport::ProgramRun r = testsupport::runProgram(args, dir, {.display = false, .keepOutput = true});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = readFile(file("lib.diagram"));
    EXPECT_TRUE(contains(text, "| lib_open          |\n     -+ lib.c"));
    EXPECT_TRUE(contains(text, "| lib_close         |\n     -+ lib.c"));
    EXPECT_TRUE(contains(text, "No non-used functions in the list."));
    EXPECT_EQ(testsupport::SchemaErrors(file("lib.json")), "");
    EXPECT_TRUE(contains(readFile(file("lib.json")), "\"roots\": [\n    {\n      \"id\": 1,\n      \"name\": \"lib_open\""));
}

TEST_F(BatchViews, ACallersTreeComesAfterTheDiagram) {
    ASSERT_EQ(run({"--output", "c", "--callers", "table_find", "--graph", "c.dot"}).status, 0);
    std::string text = readFile(file("c.diagram"));
    size_t tree = text.find("Callers of table_find:");
    ASSERT_NE(tree, std::string::npos);
    EXPECT_LT(text.find("| main              |"), tree);
    EXPECT_LT(tree, text.find("Module stat's"));
    // table_find <- table_add <- read_words <- main
    size_t at = tree;
    for (const char *name : {"| table_find        |", "| table_add         |", "| read_words        |", "| main              |"}) {
        at = text.find(name, at);
        ASSERT_NE(at, std::string::npos) << name;
    }
    std::string graph = readFile(file("c.dot"));
    EXPECT_EQ(testsupport::DotErrors(file("c.dot")), "");
    EXPECT_FALSE(contains(graph, "label=\"printf\""));  // the callers' graph
    EXPECT_TRUE(contains(graph, "label=\"read_words\""));
}

TEST_F(BatchViews, AnUnknownCallersNameOrAnUnwritableViewIsAProblem) {
    testsupport::ProgramRun r = run({"--callers", "nothing", "--json", "g.json"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(contains(r.err, "nothing NOT found!")) << r.err;
    EXPECT_FALSE(fs::exists(dir / "g.json"));  // no view of a run that did not finish
    r = run({"--output", "w", "--json", "missing/g.json"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(contains(r.err, "Could NOT open missing/g.json for writing!")) << r.err;
    EXPECT_TRUE(fs::exists(dir / "w.diagram"));
}

TEST_F(BatchViews, ReferencesGetTheirSectionAtTheEnd) {
    ASSERT_EQ(run({"--output", "r", "--references"}).status, 0);
    std::string text = readFile(file("r.diagram"));
    size_t section = text.find("Referenced, never called:");
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(text.find("Un-used function list :"), section);
    EXPECT_EQ(text.back(), '\f');
}
