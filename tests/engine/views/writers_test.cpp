// writers_test.cpp: every writer's output on the worked examples, derived by hand from its
// rules; every DOT text is read by Graphviz's dot, every JSON text checked against the schema.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/report/diagram.h"
#include "tests/engine/graph/graph_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/viewcheck.h"

namespace {
using Json = nlohmann::json;

const char *const HEADER = "    graph [fontname=\"Helvetica\", fontsize=11, newrank=true];\n"
                           "    node [fontname=\"Helvetica\", fontsize=10, shape=box];\n"
                           "    edge [fontname=\"Helvetica\", fontsize=9];\n";
const char *const CLUSTER_STYLE = "        style=rounded; color=gray55; fontcolor=gray25; labeljust=l;\n";
const char *const ROOT_STYLE = ", style=\"filled,bold\", penwidth=2, fillcolor=\"#ffe9a0\"";
const char *const LIBRARY_STYLE = ", shape=ellipse, color=gray45, fontcolor=gray30, style=dashed";
const char *const LEGEND_FRAME =
    "    subgraph \"cluster_legend\" {\n"
    "        label=\"Legend\"; style=rounded; color=gray75; fontcolor=gray40; fontsize=9; labeljust=l;\n"
    "        node [fontsize=8]; edge [fontsize=8];\n";
// The call graph's legend: a root calls a defined function twice, which calls a library
// function, names a callback and calls back into the root.
const std::string CALLS_LEGEND = std::string(LEGEND_FRAME) +
    "        \"legend_root\" [label=\"root\", style=\"filled,bold\", penwidth=2, fillcolor=\"#ffe9a0\"];\n"
    "        \"legend_defined\" [label=\"defined\\nfunction\"];\n"
    "        \"legend_library\" [label=\"library\\nfunction\", shape=ellipse, color=gray45, fontcolor=gray30, style=dashed];\n"
    "        \"legend_callback\" [label=\"referenced\\nfunction\"];\n"
    "        \"legend_root\" -> \"legend_defined\" [label=\"2 calls\"];\n"
    "        \"legend_defined\" -> \"legend_library\" [label=\"call\"];\n"
    "        \"legend_defined\" -> \"legend_callback\" [label=\"reference\", style=dotted, arrowhead=empty];\n"
    "        \"legend_defined\" -> \"legend_root\" [label=\"recursion\", color=\"#c0392b\", fontcolor=\"#c0392b\", "
    "style=bold, constraint=false];\n"
    "    }\n";
// The module graph's: a module calls another and the library.
const std::string MODULES_LEGEND = std::string(LEGEND_FRAME) +
    "        \"legend_module\" [label=\"module\", shape=folder];\n"
    "        \"legend_other\" [label=\"module\", shape=folder];\n"
    "        \"legend_library\" [label=\"library\\nfunctions\", shape=ellipse, color=gray45, fontcolor=gray30, style=dashed];\n"
    "        \"legend_module\" -> \"legend_other\" [label=\"calls\"];\n"
    "        \"legend_module\" -> \"legend_library\" [label=\"calls\"];\n"
    "    }\n";
}  // namespace

class WritersTest : public GraphTest {
protected:
    // Writes text to a file of the scratch directory and returns its path.
    std::string saved(const std::string &name, const std::string &text) const {
        return testsupport::writeFileIn(dir, name, text);
    }
    void expectDotReads(const std::string &text) { EXPECT_EQ(testsupport::DotErrors(saved("view.dot", text)), ""); }
    // The JSON view of the kept graph, checked against the schema.
    Json json(const std::vector<size_t> &trees = {}) {
        std::string text = write(JsonWriter, SelectAll(KeptCallGraph()), trees);
        EXPECT_EQ(testsupport::SchemaErrors(saved("view.json", text)), "") << text;
        return Json::parse(text);
    }
};

TEST_F(WritersTest, TheDemoProgramsGraphHasItsModuleClusterTheLibraryOutsideAndTheLines) {
    demoProgram();
    const CallGraph &g = keep();
    std::string want = std::string("digraph \"calls\" {\n") + HEADER +
                       "    subgraph \"cluster_m0\" {\n"
                       "        label=\"demo.c\";\n" +
                       CLUSTER_STYLE +
                       "        \"f0\" [label=\"main\", tooltip=\"demo.c:2\"" + ROOT_STYLE + "];\n"
                       "        \"f1\" [label=\"a\", tooltip=\"demo.c:8\"];\n"
                       "        \"f2\" [label=\"b\", tooltip=\"demo.c:12\"];\n"
                       "    }\n"
                       "    \"f3\" [label=\"printf\"" + LIBRARY_STYLE + "];\n"
                       "    \"f0\" -> \"f1\" [tooltip=\"line 4\"];\n"
                       "    \"f0\" -> \"f2\" [tooltip=\"line 5\"];\n"
                       "    \"f1\" -> \"f2\" [tooltip=\"line 10\"];\n"
                       "    \"f2\" -> \"f3\" [tooltip=\"line 14\"];\n" +
                       CALLS_LEGEND + "}\n";
    std::string text = write(DotWriter, SelectDown(g, g.roots, Views));
    EXPECT_EQ(text, want);
    expectDotReads(text);
}

TEST_F(WritersTest, RecursionCountsAndReferencesHaveTheirOwnEdgeStyles) {
    mutualProgram();  // odd calls even twice, back into the path main, even, odd
    callbackProgram();
    body("sort.c", "cmp", {"cmp"});  // and cmp calls itself
    const CallGraph &g = keep({"main"});
    // main is one function (mutual.c's, the first): sort.c's part is drawn from sort.
    std::string text = write(DotWriter, SelectDown(g, {static_cast<size_t>(id("main")), static_cast<size_t>(id("sort"))}, Views));
    const char *const BACK = "color=\"#c0392b\", fontcolor=\"#c0392b\", style=bold, constraint=false";
    EXPECT_NE(text.find("    \"f2\" -> \"f1\" [xlabel=\"2\", " + std::string(BACK) + "];\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    \"f0\" -> \"f1\";\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    \"f3\" -> \"f3\" [" + std::string(BACK) + "];\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    \"f4\" -> \"f3\" [style=dotted, arrowhead=empty, tooltip=\"line 7\"];\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("subgraph \"cluster_m1\""), std::string::npos);
    expectDotReads(text);
}

TEST_F(WritersTest, TheCallersGraphHighlightsItsFunction) {
    demoProgram();
    const CallGraph &g = keep();
    std::string text = write(DotWriter, SelectUp(g, {static_cast<size_t>(id("b"))}, Views));
    EXPECT_NE(text.find("\"f2\" [label=\"b\", tooltip=\"demo.c:12\"" + std::string(ROOT_STYLE) + "];"),
              std::string::npos) << text;
    EXPECT_NE(text.find("\"f0\" [label=\"main\", tooltip=\"demo.c:2\"];"), std::string::npos) << text;
    EXPECT_EQ(text.find("printf"), std::string::npos);
    expectDotReads(text);
}

TEST_F(WritersTest, NamesAndPathsAreQuotedForGraphviz) {
    module("we\"ird\\dir/x.c", {"main"});
    module("plain/y.c", {});  // in another directory: no common one to leave out of the labels
    body("we\"ird\\dir/x.c", "main", {"puts"});
    const CallGraph &g = keep();
    std::string text = write(DotWriter, SelectDown(g, g.roots, Views));
    EXPECT_NE(text.find("label=\"we\\\"ird\\\\dir/x.c\";"), std::string::npos) << text;
    EXPECT_NE(text.find("tooltip=\"we\\\"ird\\\\dir/x.c\""), std::string::npos) << text;
    expectDotReads(text);
}

// dot may lay out a call between two modules' clusters (their ranks only weigh against each
// other) or a call back into the path (it does not rank its ends) with both ends on one rank;
// a count there as an ordinary label made dot's layout free a block twice (here: sort's calls
// of helper). Such counts are external labels, placed once the layout is done; a count on a
// call within one module or of a library function stays an ordinary label. (Calls back into
// the path: RecursionCountsAndReferencesHaveTheirOwnEdgeStyles.)
TEST_F(WritersTest, CountsOnCallsThatMayLieFlatAreExternalLabels) {
    module("m0.c", {"put", "spare"});
    module("m1.c", {"top", "helper", "other"});
    module("m2.c", {"uber", "sort", "node"});
    module("m3.c", {"b", "a"});
    body("m1.c", "top", {"helper", "helper", "helper", "helper", "sort"});
    body("m1.c", "helper", {"put", "printf", "printf"});
    body("m2.c", "sort", {"helper", "helper", "helper", "put"});
    const CallGraph &g = keep({"spare", "top", "other", "uber", "node", "b", "a"});
    std::string text = write(DotWriter, SelectDown(g, g.roots, Views));
    EXPECT_NE(text.find("    \"f2\" -> \"f3\" [label=\"4\"];\n"), std::string::npos) << text;  // within m1.c
    EXPECT_NE(text.find("    \"f6\" -> \"f3\" [xlabel=\"3\"];\n"), std::string::npos) << text;  // from m2.c
    EXPECT_NE(text.find("    \"f3\" -> \"f0\";\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    \"f3\" -> \"f10\" [label=\"2\"];\n"), std::string::npos) << text;  // printf
    expectDotReads(text);
}

TEST_F(WritersTest, TheModuleGraphWeighsTheCallsBetweenModules) {
    module("m.c", {"main", "local"});
    module("h.c", {"helper"});
    body("m.c", "main", {"helper", "helper", "local", "printf"});
    body("h.c", "helper", {"puts"});
    const CallGraph &g = keep();
    std::string nodes = std::string("digraph \"modules\" {\n") + HEADER +
                        "    \"m0\" [label=\"m.c\", shape=folder];\n"
                        "    \"m1\" [label=\"h.c\", shape=folder];\n";
    std::string text = write(ModuleGraphWriter, SelectDown(g, g.roots, Views));
    EXPECT_EQ(text, nodes +
                        "    \"lib\" [label=\"(LIBRARY)\", shape=ellipse, style=dashed, color=gray45, fontcolor=gray30];\n"
                        "    \"m0\" -> \"lib\" [label=\"1\", weight=1, penwidth=1.0];\n"
                        "    \"m0\" -> \"m1\" [label=\"2\", weight=2, penwidth=2.0];\n"
                        "    \"m1\" -> \"lib\" [label=\"1\", weight=1, penwidth=1.0];\n" +
                        MODULES_LEGEND + "}\n");
    expectDotReads(text);
    Views.noLibrary = true;
    text = write(ModuleGraphWriter, SelectDown(g, g.roots, Views));
    EXPECT_EQ(text, nodes + "    \"m0\" -> \"m1\" [label=\"2\", weight=2, penwidth=2.0];\n" + MODULES_LEGEND + "}\n");
    expectDotReads(text);
}

TEST_F(WritersTest, TheJsonViewHoldsTheWholeGraphWithLinesAndWhatIsReached) {
    demoProgram();
    Modules[0].length = 15;
    Modules[0].size = 150;
    module("spare.c", {"unused_one"});
    keep();
    Json j = json();
    EXPECT_EQ(j["tool"]["name"], "Ramulet");
    EXPECT_EQ(j["format_version"], 2);
    EXPECT_EQ(j["rules"], "classic");
    EXPECT_EQ(j["roots"], Json::parse(R"([{"id": 0, "name": "main"}])"));
    EXPECT_EQ(j["modules"], Json::parse(R"([{"id": 0, "path": "demo.c", "lines": 15, "bytes": 150},
                                            {"id": 1, "path": "spare.c", "lines": 0, "bytes": 0}])"));
    ASSERT_EQ(j["functions"].size(), 5u);
    EXPECT_EQ(j["functions"][2], Json::parse(R"({"id": 2, "name": "b", "library": false, "static": false, "duplicate": false, "module": 0, "line": 12,
        "uses": 2, "calls": [{"id": 4, "name": "printf", "count": 1, "lines": [14]}],
        "callers": [{"id": 0, "name": "main", "count": 1, "lines": [5]}, {"id": 1, "name": "a", "count": 1, "lines": [10]}],
        "references": [], "referenced_by": []})"));
    EXPECT_EQ(j["functions"][4]["library"], true);
    EXPECT_EQ(j["functions"][4]["module"], nullptr);
    EXPECT_EQ(j["functions"][4]["line"], nullptr);
    EXPECT_EQ(j["functions"][3]["line"], nullptr);  // unused_one: no line known
    EXPECT_EQ(j["reached"], Json::parse("[0, 1, 2, 4]"));
    EXPECT_EQ(j["unused"], Json::parse("[3]"));
    EXPECT_EQ(j["referenced_never_called"], Json::array());
    EXPECT_FALSE(j.contains("callers_of"));
}

TEST_F(WritersTest, TheJsonViewCountsACallbackAsReachedAndReferencedNeverCalled) {
    callbackProgram();
    RecordReference(0, "", "cmp", 20);
    keep();
    Json j = json();
    EXPECT_EQ(j["functions"][0]["referenced_by"], Json::parse(R"([{"id": 1, "name": "sort", "module": 0, "lines": [7]},
        {"id": null, "name": null, "module": 0, "lines": [20]}])"));
    EXPECT_EQ(j["functions"][1]["references"], Json::parse(R"([{"id": 0, "name": "cmp", "lines": [7]}])"));
    EXPECT_EQ(j["reached"], Json::parse("[0, 1, 2, 3]"));
    EXPECT_EQ(j["unused"], Json::array());
    EXPECT_EQ(j["referenced_never_called"], Json::parse("[0]"));
}

TEST_F(WritersTest, TheJsonViewOfALibraryStartsFromEveryRoot) {
    libraryProgram();
    keep({"lib_open", "lib_close"});
    Json j = json();
    EXPECT_EQ(j["roots"], Json::parse(R"([{"id": 1, "name": "lib_open"}, {"id": 2, "name": "lib_close"}])"));
    EXPECT_EQ(j["unused"], Json::array());
    EXPECT_EQ(j["functions"][0]["uses"], 2);  // check, from lib_open and lib_close
}

// A callers tree is a flat list of its nodes, each after its parent, with its parent's number.
TEST_F(WritersTest, TheJsonViewHoldsTheCallersTreesAskedFor) {
    mutualProgram();
    keep();
    Json j = json({static_cast<size_t>(id("even")), static_cast<size_t>(id("main"))});
    EXPECT_EQ(j["format_version"], 2);
    EXPECT_EQ(j["callers_of"], Json::parse(R"([
        {"id": 1, "nodes": [
            {"node": 0, "parent": null, "id": 1, "name": "even", "count": 3, "recursive": false},
            {"node": 1, "parent": 0, "id": 0, "name": "main", "count": 1, "recursive": false},
            {"node": 2, "parent": 0, "id": 2, "name": "odd", "count": 2, "recursive": false},
            {"node": 3, "parent": 2, "id": 1, "name": "even", "count": 1, "recursive": true}]},
        {"id": 0, "nodes": [
            {"node": 0, "parent": null, "id": 0, "name": "main", "count": 0, "recursive": false}]}])"));
}

// The callers tree of a long chain has a node for each function of the chain: written flat, its
// size grows with the chain's length and its nesting does not (nested, it grew as the square of
// the length and went deeper than JSON readers go).
TEST_F(WritersTest, TheJsonCallersTreeOfALongChainIsFlat) {
    constexpr int LENGTH = 3000;
    chain("chain.c", LENGTH);
    keep({"c0"});
    std::string last = "c" + std::to_string(LENGTH - 1);
    std::string text = write(JsonWriter, SelectAll(KeptCallGraph()), {static_cast<size_t>(id(last.c_str()))});
    EXPECT_EQ(testsupport::SchemaErrors(saved("chain.json", text)), "");
    size_t deepest = 0;  // the indentation: two blanks a level
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
        deepest = std::max(deepest, text.find_first_not_of(' ', at) - at);
    EXPECT_LE(deepest, 12u);  // a call's lines in "functions" are the deepest
    Json nodes = Json::parse(text)["callers_of"][0]["nodes"];
    ASSERT_EQ(nodes.size(), static_cast<size_t>(LENGTH));
    for (int n = 0; n < LENGTH; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(nodes[n]["node"], n);
        EXPECT_EQ(nodes[n]["parent"], n == 0 ? Json(nullptr) : Json(n - 1));
        EXPECT_EQ(nodes[n]["name"], "c" + std::to_string(LENGTH - 1 - n));
        EXPECT_EQ(nodes[n]["count"], 1);  // the top's uses, then each the call it stands for
    }
}

// A function called from a thousand others: its object, written apart, is far longer than the
// blocks the document is handed on in, and reaches the document whole.
TEST_F(WritersTest, AFunctionWhoseObjectIsLongerThanABlockIsWrittenWhole) {
    constexpr int CALLERS = 1200;
    ASSERT_TRUE(AddModule("star.c"));
    Module *m = &Modules[FindModule("star.c")];
    ASSERT_TRUE(AddFunction(m, "hub", m->deffncs));
    for (int i = 0; i < CALLERS; ++i) ASSERT_TRUE(AddFunction(m, ("f" + std::to_string(i)).c_str(), m->deffncs));
    for (int i = 0; i < CALLERS; ++i) body("star.c", ("f" + std::to_string(i)).c_str(), {"hub"});
    keep({"f0"});
    std::string text = write(JsonWriter, SelectAll(KeptCallGraph()));
    Json doc = Json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << text.substr(0, 2000);
    Json hub = doc["functions"][static_cast<size_t>(id("hub"))];
    EXPECT_EQ(hub["name"], "hub");
    ASSERT_EQ(hub["callers"].size(), static_cast<size_t>(CALLERS));
    for (int i = 0; i < CALLERS; ++i) EXPECT_EQ(hub["callers"][i]["name"], "f" + std::to_string(i)) << i;
}

TEST_F(WritersTest, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    module("caf\xe9.c", {"main"});
    keep();
    Json j = json();
    EXPECT_EQ(j["modules"][0]["path"], "caf\xef\xbf\xbd.c");
}

TEST_F(WritersTest, TheCallersTreeIsDrawnWithTheReportsBoxes) {
    mutualProgram();
    keep();
    outputFP = std::tmpfile();
    std::string text = write(CallersTreeWriter, SelectAll(KeptCallGraph()), {static_cast<size_t>(id("even"))}, outputFP);
    // Without pagination a section starts after eight newlines.
    EXPECT_EQ(text, std::string(8, '\n') +
                        "Callers of even:\n\n"
                        " +-------------------+\n"
                        " | even              |\n"
                        "-+ mutual.c          |\n"
                        " |   Used =    3     |\n"
                        " +-------------------+\n"
                        "   | +-------------------+\n"
                        "   | | main              |\n"
                        "   |-+ mutual.c          |\n"
                        "   | |   Used =  Once    |\n"
                        "   | +-------------------+\n"
                        "   | +-------------------+\n"
                        "   | | odd               |\n"
                        "   |-+ mutual.c          |\n"
                        "   | |   Used =    2     |\n"
                        "   | +-------------------+\n"
                        "   |   | +-------------------+\n"
                        "   |   | | even              |\n"
                        "   |   |-+ (RECURSIVE)       |\n"
                        "   |   | |   Used =  Once    |\n"
                        "   |   | +-------------------+\n");
}

TEST_F(WritersTest, TheDocumentedExampleIsWhatTheDemoProgramGives) {
    std::string doc = testsupport::readFile(RAMULET_SOURCE_DIR "/docs/callgraph-json.md");
    size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    start += 8;
    std::string example = doc.substr(start, doc.find("```", start) - start);
    EXPECT_EQ(testsupport::SchemaErrors(saved("example.json", example)), "");
    size_t tree = doc.find("```json\n", start);  // the callers tree that --callers b adds
    ASSERT_NE(tree, std::string::npos);
    tree += 8;
    Json trees = Json::parse("{" + doc.substr(tree, doc.find("```", tree) - tree) + "}");
    demoProgram();
    Modules[0].length = 15;
    Modules[0].size = 150;
    keep();
    Json j = json();
    j["tool"]["version"] = "2.0";
    EXPECT_EQ(j, Json::parse(example));
    EXPECT_EQ(json({static_cast<size_t>(id("b"))})["callers_of"], trees["callers_of"]);
}

TEST_F(WritersTest, TheViewTableFindsEveryViewAndItsWriterByName) {
    struct Case {
        const char *view;
        const GraphWriter *writer;
        ViewTarget target;
    } cases[] = {
        {"callers", &CallersTreeWriter, ViewTarget::Report},
        {"graph", &DotWriter, ViewTarget::File},
        {"module-graph", &ModuleGraphWriter, ViewTarget::File},
        {"json", &JsonWriter, ViewTarget::File},
        {"tree", &TreeWriter, ViewTarget::File},
        {"html", &HtmlWriter, ViewTarget::Directory},
    };
    for (const Case &c : cases) {
        const GraphView *v = FindGraphView(c.view);
        ASSERT_NE(v, nullptr) << c.view;
        EXPECT_EQ(v->name, c.view);
        EXPECT_EQ(v->writer, c.writer) << c.view;
        EXPECT_EQ(v->target, c.target) << c.view;
    }
    EXPECT_EQ(FindGraphView("xml"), nullptr);
    EXPECT_EQ(GraphViews().size(), std::size(cases));
    for (const GraphView &v : GraphViews()) {  // what the front ends need to offer it
        EXPECT_NE(v.writer, nullptr) << v.name;
        EXPECT_FALSE(v.help.empty()) << v.name;
        EXPECT_EQ(v.value.empty(), v.target == ViewTarget::Report) << v.name;
    }
}

// Labels leave out the directory every source lies in: /p/src/main.c is main.c.
TEST_F(WritersTest, LabelsAreRelativeToTheSourcesCommonDirectory) {
    module("/p/src/main.c", {"main"});
    module("/p/src/util.c", {"helper"});
    body("/p/src/main.c", "main", {"helper"});
    RecordDefinitionLine(0, "main", 3);
    RecordDefinitionLine(1, "helper", 7);
    const CallGraph &g = keep();
    std::string text = write(DotWriter, SelectDown(g, g.roots, Views));
    for (const char *part : {"        label=\"main.c\";\n", "        label=\"util.c\";\n",
                             "\"f0\" [label=\"main\", tooltip=\"main.c:3\"", "\"f1\" [label=\"helper\", tooltip=\"util.c:7\"]"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.find("/p/"), std::string::npos) << text;
    expectDotReads(text);
}

// Modules are framed by their directory below the common one, labelled with their file's name;
// with --min-calls the edges of fewer calls go, and with them the modules left without one.
TEST_F(WritersTest, TheModuleGraphFramesEachDirectoryAndCanDropTheSmallEdges) {
    module("/p/src/main.c", {"main"});
    module("/p/src/io/read.c", {"rd"});
    module("/p/src/io/write.c", {"wr"});
    module("/p/lib/util.c", {"u"});
    body("/p/src/main.c", "main", {"rd", "rd", "wr"});
    body("/p/src/io/read.c", "rd", {"u", "u", "u"});
    body("/p/src/io/write.c", "wr", {"u"});
    body("/p/lib/util.c", "u", {"puts"});
    const CallGraph &g = keep();
    auto frame = [](int d, const char *label, const std::string &nodes) {
        return "    subgraph \"cluster_d" + std::to_string(d) + "\" {\n        label=\"" + label + "\";\n" + CLUSTER_STYLE +
               nodes + "    }\n";
    };
    auto node = [](int m, const char *label) {
        return "        \"m" + std::to_string(m) + "\" [label=\"" + label + "\", shape=folder];\n";
    };
    std::string text = write(ModuleGraphWriter, SelectDown(g, g.roots, Views));
    EXPECT_EQ(text, std::string("digraph \"modules\" {\n") + HEADER + frame(0, "src/", node(0, "main.c")) +
                        frame(1, "src/io/", node(1, "read.c") + node(2, "write.c")) + frame(2, "lib/", node(3, "util.c")) +
                        "    \"lib\" [label=\"(LIBRARY)\", shape=ellipse, style=dashed, color=gray45, fontcolor=gray30];\n"
                        "    \"m0\" -> \"m1\" [label=\"2\", weight=2, penwidth=2.0];\n"
                        "    \"m0\" -> \"m2\" [label=\"1\", weight=1, penwidth=1.0];\n"
                        "    \"m1\" -> \"m3\" [label=\"3\", weight=3, penwidth=2.6];\n"
                        "    \"m2\" -> \"m3\" [label=\"1\", weight=1, penwidth=1.0];\n"
                        "    \"m3\" -> \"lib\" [label=\"1\", weight=1, penwidth=1.0];\n" +
                        MODULES_LEGEND + "}\n");
    expectDotReads(text);
    Views.minCalls = 2;
    text = write(ModuleGraphWriter, SelectDown(g, g.roots, Views));
    EXPECT_EQ(text, std::string("digraph \"modules\" {\n") + HEADER + frame(0, "src/", node(0, "main.c")) +
                        frame(1, "src/io/", node(1, "read.c")) + frame(2, "lib/", node(3, "util.c")) +
                        "    \"m0\" -> \"m1\" [label=\"2\", weight=2, penwidth=2.0];\n"
                        "    \"m1\" -> \"m3\" [label=\"3\", weight=3, penwidth=2.6];\n" +
                        MODULES_LEGEND + "}\n");
    expectDotReads(text);
}
