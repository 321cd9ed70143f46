// statics_test.cpp: which function a call reaches, as every output of one run tells it: under
// the modern rules a static function is its file's alone and calls resolve as the linker would;
// under the classic rules a name is one function. The report, the JSON and the DOT file agree.
#include <nlohmann/json.hpp>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/batch/fixture.h"
#include "tests/support/report_pieces.h"

using Json = nlohmann::json;
using reportpieces::box;
using reportpieces::eightNewlines;
using reportpieces::indent;
using reportpieces::indexLine;
using reportpieces::LIB;
using reportpieces::statLine;

namespace {
// a.c and b.c each have a static helper of their own; main in a.c calls both entries.
const char *const A_C =
    "#include <stdio.h>\n"           // 1
    "static int helper(int x)\n"     // 2
    "{\n"                            // 3
    "    return x + 1;\n"            // 4
    "}\n"                            // 5
    "int a_entry(int v)\n"           // 6
    "{\n"                            // 7
    "    return helper(v);\n"        // 8
    "}\n"                            // 9
    "int main(void)\n"               // 10
    "{\n"                            // 11
    "    printf(\"%d\\n\", a_entry(1) + b_entry(2));\n"  // 12
    "    return 0;\n"                // 13
    "}\n";                           // 14
const char *const B_C =
    "static int helper(int x)\n"     // 1
    "{\n"                            // 2
    "    return x * 2;\n"            // 3
    "}\n"                            // 4
    "int b_entry(int v)\n"           // 5
    "{\n"                            // 6
    "    return helper(v);\n"        // 7
    "}\n";                           // 8

// A function as the outputs name it: "file:name", or "(library):name".
using Edge = std::pair<std::string, std::string>;

std::string libraryOf(const std::string &name) { return "(library):" + name; }

// Every call edge of the JSON view, caller to callee.
std::set<Edge> jsonEdges(const Json &j) {
    auto nameOf = [&](const Json &f) {
        if (f["library"]) return libraryOf(f["name"]);
        return j["modules"][f["module"].get<size_t>()]["path"].get<std::string>() + ":" + f["name"].get<std::string>();
    };
    std::set<Edge> edges;
    for (const Json &f : j["functions"])
        for (const Json &c : f["calls"]) edges.insert({nameOf(f), nameOf(j["functions"][c["id"].get<size_t>()])});
    return edges;
}

// Every call edge of the DOT view: its nodes' labels and tooltips ("file:line") name them.
std::set<Edge> dotEdges(const std::string &dot) {
    std::map<std::string, std::string> nodes;
    std::regex node(R"re("(f\d+)" \[label="([^"]*)"(?:, tooltip="([^":]*)(?::\d+)?")?)re");
    std::regex edge(R"re("(f\d+)" -> "(f\d+)")re");
    std::istringstream lines(dot);
    std::set<Edge> edges;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, edge)) edges.insert({m[1], m[2]});
        else if (std::regex_search(line, m, node))
            nodes[m[1]] = m[3].matched && line.find("shape=ellipse") == std::string::npos ? m[3].str() + ":" + m[2].str()
                                                                                       : libraryOf(m[2]);
    }
    std::set<Edge> named;
    for (const Edge &e : edges) named.insert({nodes[e.first], nodes[e.second]});
    return named;
}

class Statics : public Batch {
protected:
    // One run of the sources under the rules; its report, JSON and DOT are read back.
    Outcome profile(const std::vector<std::string> &sources, const std::string &rules) {
        std::vector<std::string> args = {"--batch", "--rules", rules, "--output", "r", "--length", "0",
                                         "--json", "r.json", "--graph", "r.dot", "--roots", "all"};
        args.insert(args.end(), sources.begin(), sources.end());
        Outcome r = run(args);
        diagram = report("r.diagram");
        json = Json::parse(report("r.json"));
        dot = report("r.dot");
        return r;
    }
    std::string diagram, dot;
    Json json;
};
}  // namespace

TEST_F(Statics, TwoStaticHelpersOfOneNameAreTwoFunctionsInEveryOutput) {
    write("a.c", A_C);
    write("b.c", B_C);
    Outcome r = run({"--batch", "--output", "r", "--length", "0", "--json", "r.json",
                     "--graph", "r.dot", "a.c", "b.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string diagram = box(0, "main", "a.c", 1) + box(1, "printf", LIB, 1) + box(1, "a_entry", "a.c", 1) +
                                box(2, "helper", "a.c", 1) + box(1, "b_entry", "b.c", 1) + box(2, "helper", "b.c", 1);
    const std::string stats = "Module stat's \"Path = \":\n\n" + statLine("a.c", 14, 189) + statLine("b.c", 8, 92) +
                              "\nTotal source size = 281 bytes in 22 lines for 2 modules\n";
    const std::string index = "Function index \"Path = \":\n\n" + indexLine("a_entry", "a.c", 1) +
                              indexLine("b_entry", "b.c", 1) + indexLine("helper", "a.c", 1) +
                              indexLine("helper", "b.c", 1) + indexLine("main", "a.c", 1) +
                              indexLine("printf", LIB, 1);
    const std::string unused = "Un-used function list :\n\nNo non-used functions in the list.\n";
    EXPECT_EQ(report("r.diagram"),
              indent(diagram + eightNewlines + stats + eightNewlines + index + eightNewlines + unused, 5) + "\f");
    Json j = Json::parse(report("r.json"));
    EXPECT_EQ(j["rules"], "modern");  // batch mode's default
    std::set<Edge> want = {{"a.c:main", libraryOf("printf")}, {"a.c:main", "a.c:a_entry"}, {"a.c:main", "b.c:b_entry"},
                           {"a.c:a_entry", "a.c:helper"},     {"b.c:b_entry", "b.c:helper"}};
    EXPECT_EQ(jsonEdges(j), want);
    EXPECT_EQ(dotEdges(report("r.dot")), want);
    for (const Json &f : j["functions"]) {
        EXPECT_EQ(f["static"], f["name"] == "helper") << f["name"];
        EXPECT_EQ(f["duplicate"], false) << f["name"];
    }
    EXPECT_EQ(j["unused"], Json::array());
}

TEST_F(Statics, UnderTheClassicRulesANameIsOneFunctionInTheReportAndTheJson) {
    write("a.c", A_C);
    write("b.c", B_C);
    Outcome r = run({"--batch", "--rules", "classic", "--output", "r", "--length", "0",
                     "--json", "r.json", "a.c", "b.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The classic report: the entry of helper takes b.c, the module that named it last; the
    // diagram expands the first definition's calls under both boxes' names.
    std::string text = report("r.diagram");
    EXPECT_NE(text.find(indexLine("helper", "b.c", 2)), std::string::npos) << text;
    EXPECT_NE(text.find("No non-used functions in the list."), std::string::npos) << text;
    Json j = Json::parse(report("r.json"));
    size_t helpers = 0;
    for (const Json &f : j["functions"]) {
        if (f["name"] != "helper") continue;
        ++helpers;
        EXPECT_EQ(j["modules"][f["module"].get<size_t>()]["path"], "b.c");
        EXPECT_EQ(f["uses"], 2);
        EXPECT_EQ(f["static"], false);  // the classic rules know no static
    }
    EXPECT_EQ(helpers, 1u);
    EXPECT_EQ(j["unused"], Json::array());
}

// How calls resolve, case by case: the file's own definition first, then the one that is not
// static, the first in list order when several files define it so; a static one elsewhere is
// never reached.
TEST_F(Statics, CallsResolveAsTheLinkerResolvesThem) {
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;
        std::set<Edge> edges;
        std::string warning;  // the standard error stream
        std::set<std::string> duplicates;
    } cases[] = {
        {"own file first, else the one that is not static",
         {{"a.c", "static int h(void) { return 1; }\nint fa(void) { return h(); }\n"},
          {"b.c", "int h(void) { return 2; }\nint fb(void) { return h(); }\n"},
          {"c.c", "int main(void) { return fa() + fb() + h(); }\n"}},
         {{"a.c:fa", "a.c:h"}, {"b.c:fb", "b.c:h"}, {"c.c:main", "a.c:fa"}, {"c.c:main", "b.c:fb"}, {"c.c:main", "b.c:h"}},
         "",
         {}},
        {"several files define it without static: the first in list order, told once",
         {{"d1.c", "int g(void) { return 1; }\nint u1(void) { return g(); }\n"},
          {"d2.c", "int g(void) { return 2; }\nint u2(void) { return g(); }\n"},
          {"d3.c", "int main(void) { return g() + u1() + u2(); }\n"}},
         {{"d1.c:u1", "d1.c:g"}, {"d2.c:u2", "d2.c:g"}, {"d3.c:main", "d1.c:g"}, {"d3.c:main", "d1.c:u1"},
          {"d3.c:main", "d2.c:u2"}},
         "Ramulet: User Advisement: g is defined in d1.c, d2.c: calls from other files reach the one in d1.c.\n",
         {"d1.c:g", "d2.c:g"}},
        {"a static function of another file is never reached: a library function",
         {{"s1.c", "static int k(void) { return 1; }\nint x(void) { return k(); }\n"},
          {"s2.c", "int main(void) { return k() + x(); }\n"}},
         {{"s1.c:x", "s1.c:k"}, {"s2.c:main", libraryOf("k")}, {"s2.c:main", "s1.c:x"}},
         "",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> sources;
        for (const auto &[name, text] : c.files) {
            write(name, text);
            sources.push_back(name);
        }
        Outcome r = profile(sources, "modern");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.warning);
        EXPECT_EQ(jsonEdges(json), c.edges);
        EXPECT_EQ(dotEdges(dot), c.edges);
        std::set<std::string> duplicates;
        for (const Json &f : json["functions"])
            if (f["duplicate"])
                duplicates.insert(json["modules"][f["module"].get<size_t>()]["path"].get<std::string>() + ":" +
                                  f["name"].get<std::string>());
        EXPECT_EQ(duplicates, c.duplicates);
        for (const auto &[name, text] : c.files) fs::remove(dir / name);
    }
}
