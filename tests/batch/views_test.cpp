// views_test.cpp: the views of the call graph from batch mode, run as a script runs it: the
// option checks (exit 20), the report's several roots and callers trees, and the graph, module
// graph and JSON files, every one checked by dot or against the schema.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/batch/fixture.h"
#include "tests/support/viewcheck.h"

namespace {
using Json = nlohmann::json;

// The entry of a JSON array whose "name" is name (null when there is none).
Json named(const Json &entries, const std::string &name) {
    for (const Json &e : entries)
        if (e["name"] == name) return e;
    return nullptr;
}

size_t count(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const char *const LIBRARY_C = "int check(const char *s)\n{\n    return strlen(s) > 0;\n}\n"
                              "int lib_open(const char *s)\n{\n    return check(s);\n}\n"
                              "int lib_close(const char *s)\n{\n    return check(s);\n}\n";

// The batch tests' directory with a library without main beside the example program.
class BatchViews : public Batch {
protected:
    void SetUp() override {
        Batch::SetUp();
        write("lib.c", LIBRARY_C);
    }
    // Ramulet --batch with the options on the example program, seeing this PATH.
    Outcome run(std::vector<std::string> options, const std::string &path = "/usr/bin:/bin") const {
        options.insert(options.begin(), {program().string(), "--batch"});
        for (const std::string &e : examples()) options.push_back(e);
        testsupport::RunOptions kept;
        kept.keepOutput = true;
        kept.path = path;
        return testsupport::runProgram(options, dir, kept);
    }
    // Ramulet with exactly these arguments (no display).
    Outcome runAlone(const std::vector<std::string> &args) const { return runCommand(args, false); }
    std::string file(const std::string &name) const { return (dir / name).string(); }
};
}  // namespace

TEST_F(BatchViews, HelpNamesEveryViewOption) {
    Outcome r = runAlone({program().string(), "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char *head : {"      --graph FILE ", "      --module-graph FILE ", "      --json FILE ",
                             "  -r, --callers NAME ", "  -d, --depth N ", "      --exclude PATTERN ",
                             "      --no-library ", "      --roots all ", "      --references "})
        EXPECT_TRUE(contains(r.out, std::string("\n") + head)) << head;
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
        Outcome r = run(c.options);
        EXPECT_EQ(r.status, 20) << c.says;
        EXPECT_TRUE(contains(r.err, std::string("Ramulet: ") + c.says)) << r.err;
        EXPECT_FALSE(fs::exists(dir / "Ramula_Output.diagram")) << c.says;
    }
}

TEST_F(BatchViews, APictureWithoutGraphvizEndsWith20NamingThePackage) {
    Outcome r = run({"--graph", "g.png"}, "/nonexistent");
    EXPECT_EQ(r.status, 20);
    EXPECT_EQ(r.err, "Ramulet: g.png needs Graphviz's dot program to be drawn: install the Debian package graphviz\n");
    EXPECT_FALSE(fs::exists(dir / "Ramula_Output.diagram"));
    EXPECT_EQ(run({"--graph", "g.dot"}, "/nonexistent").status, 0);  // DOT text needs no dot
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
}

TEST_F(BatchViews, TheGraphModuleGraphAndJsonOfTheExampleProgram) {
    Outcome r = run({"--graph", "g.dot", "--module-graph", "m.dot", "--json", "g.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
    EXPECT_EQ(testsupport::DotErrors(file("m.dot")), "");
    EXPECT_EQ(testsupport::SchemaErrors(file("g.json")), "");
    std::string graph = readFile(file("g.dot"));
    for (const char *module : {"wordfreq.c", "table.c", "words.c"})
        EXPECT_TRUE(contains(graph, std::string("label=\"") + module + "\";")) << module;
    EXPECT_TRUE(contains(graph, "[label=\"main\", tooltip=\"wordfreq.c:12\""));  // with its line
    EXPECT_TRUE(contains(graph, "style=\"filled,bold\""));                    // the root
    EXPECT_TRUE(contains(graph, "[label=\"qsort\", shape=ellipse"));
    std::string modules = readFile(file("m.dot"));
    // main calls table_init and table_free (table.c); table_add calls dupstr (words.c).
    EXPECT_TRUE(contains(modules, "\"m0\" -> \"m1\" [label=\"2\""));
    EXPECT_TRUE(contains(modules, "\"m1\" -> \"m2\" [label=\"1\""));
    EXPECT_TRUE(contains(readFile(file("g.json")), "\"name\": \"by_count\""));
}

// The lines of the example's sources, counted by hand: main is defined in line 12 of wordfreq.c
// and calls read_words in line 24; table_add (table.c, line 35) calls table_find in line 37 and
// grow in line 43; by_count (words.c, line 40) is never called, and sort_table passes it to
// qsort in line 51. Both rule sets find the same.
TEST_F(BatchViews, TheJsonOfARealRunHoldsTheLinesAndTheCallbackReference) {
    for (const char *rules : {"classic", "modern"}) {
        Outcome r = run({"--rules", rules, "--json", "g.json", "--graph", "g.dot"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(testsupport::SchemaErrors(file("g.json")), "") << rules;
        Json j = Json::parse(readFile(file("g.json")));
        EXPECT_EQ(j["rules"], rules);
        const Json &functions = j["functions"];
        Json main = named(functions, "main"), add = named(functions, "table_add"), sort = named(functions, "sort_table");
        Json byCount = named(functions, "by_count");
        ASSERT_FALSE(main.is_null() || add.is_null() || sort.is_null() || byCount.is_null()) << rules;
        EXPECT_EQ(main["module"], 0);
        EXPECT_EQ(main["line"], 12);
        EXPECT_EQ(named(main["calls"], "read_words")["lines"], Json::array({24})) << rules;
        EXPECT_EQ(add["line"], 35);
        EXPECT_EQ(named(add["calls"], "table_find")["lines"], Json::array({37})) << rules;
        EXPECT_EQ(named(add["calls"], "grow")["lines"], Json::array({43})) << rules;
        EXPECT_EQ(byCount["module"], 2);
        EXPECT_EQ(byCount["line"], 40);
        EXPECT_TRUE(byCount["callers"].empty()) << rules;
        Json passed = named(byCount["referenced_by"], "sort_table");
        ASSERT_FALSE(passed.is_null()) << rules;
        EXPECT_EQ(passed["module"], 2);
        EXPECT_EQ(passed["lines"], Json::array({51}));
        EXPECT_EQ(named(sort["references"], "by_count")["lines"], Json::array({51})) << rules;
        EXPECT_EQ(named(sort["calls"], "qsort")["lines"], Json::array({51})) << rules;
        EXPECT_EQ(j["referenced_never_called"], Json::array({byCount["id"]})) << rules;
        std::string graph = readFile(file("g.dot"));
        EXPECT_TRUE(contains(graph, "[label=\"by_count\", tooltip=\"words.c:40\"")) << rules;
        EXPECT_TRUE(contains(graph, "style=dotted")) << rules;  // the reference's edge
    }
}

TEST_F(BatchViews, JsonAndTheReportCannotBothGoToTheStandardOutput) {
    Outcome r = run({"--output", "-", "--json", "-"});
    EXPECT_EQ(r.status, 20);
    EXPECT_EQ(r.err, "Ramulet: --json - and --output - would both write to the standard output\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(BatchViews, PicturesAreDrawnAndJsonCanGoToTheStandardOutput) {
    Outcome r = run({"--graph", "g.svg", "--module-graph", "m.png", "--json", "-"});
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
    EXPECT_EQ(count(graph, "shape=ellipse"), 1u);  // no library function: the legend's library box alone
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
    std::vector<std::string> args = {program().string(), "--batch", "--roots", "all", "--output", "lib",
                                     "--json", "lib.json", "lib.c"};
    Outcome r = runAlone(args);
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

TEST_F(BatchViews, AnUnknownCallersNameIsLeftOutAndAnUnwritableViewIsAProblem) {
    Outcome r = run({"--callers", "nothing", "--function", "main", "--function", "nosuch", "--json", "g.json"});
    EXPECT_EQ(r.status, 5);  // complete, but for what matched nothing
    EXPECT_EQ(r.err, "Ramulet: User Advisement: nosuch matches no function: it is left out.\n"
                     "Ramulet: User Advisement: nothing matches no function: it is left out.\n");
    EXPECT_TRUE(fs::exists(dir / "g.json"));
    r = run({"--output", "w", "--json", "missing/g.json"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(contains(r.err, "Could NOT open missing/g.json for writing!")) << r.err;
    EXPECT_FALSE(fs::exists(dir / "w.diagram"));  // the run is not whole: its report does not take the name
}

// A call scan cut short (a call whose arguments do not fit the call scanner's look-ahead) gives
// a report without some calls: no view shows that run.
TEST_F(BatchViews, ARunWithACallScanCutShortWritesNoViewFile) {
    std::string args;
    for (int i = 0; i < 10000; ++i) args += "a,";
    write("cut.c", "int main(void)\n{\n    f(" + args + "a);\n}\n");
    std::vector<std::string> argv = {program().string(), "--batch", "--rules", "classic", "--output", "cut",
                                     "--json", "cut.json", "--graph", "cut.dot", "cut.c"};
    Outcome r = runAlone(argv);
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(contains(r.err, "The scan of cut.c was cut short")) << r.err;
    EXPECT_FALSE(fs::exists(dir / "cut.json"));
    EXPECT_FALSE(fs::exists(dir / "cut.dot"));
}

TEST_F(BatchViews, ReferencesGetTheirSectionAtTheEnd) {
    ASSERT_EQ(run({"--output", "r", "--references"}).status, 0);
    std::string text = readFile(file("r.diagram"));
    size_t section = text.find("Referenced, never called:");
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(text.find("Un-used function list :"), section);
    EXPECT_EQ(text.back(), '\f');
}
