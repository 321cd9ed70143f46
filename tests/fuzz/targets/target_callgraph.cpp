// target_callgraph.cpp: fuzz target of the call graph and its views: a model read from the
// input (graph_input.h) is kept as the profile run keeps it, and every writer runs on it. The
// JSON view parses and holds the graph (read back on a sampled share of the inputs) (every function, call and callers tree, names as they
// are where they are UTF-8); each DOT view is read back by a strict reader (dot_check.h), its
// labels show the names (the legend's boxes aside); the call trees as text number their lines,
// indent them by levels and refer only to earlier ones (a recursive call to a line above it); the report's callers trees are written whole.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "tests/fuzz/targets/dot_check.h"
#include "tests/fuzz/targets/graph_input.h"
#include "tests/fuzz/targets/graph_views.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "callgraph";
constexpr uint64_t JSON_SHARE = 8;  // the JSON view parsed back and compared on one input in 8
using Json = nlohmann::json;

// The name as JSON keeps it: itself when it is UTF-8 (else bytes were replaced).
bool utf8(const std::string &name) {
    try {
        (void)Json(name).dump();
        return true;
    } catch (const Json::exception &) {
        return false;
    }
}

void checkJson(const std::string &text, const std::vector<size_t> &trees) {
    const CallGraph &g = KeptCallGraph();
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception &) {
        fuzz::Fail(NAME, "the JSON view does not parse");
    }
    fuzz::Check(doc["modules"].size() == g.modules.size(), NAME, "the JSON view has other modules");
    fuzz::Check(doc["functions"].size() == g.functions.size(), NAME, "the JSON view has other functions");
    for (size_t f = 0; f < g.functions.size(); ++f) {
        const Json &j = doc["functions"][f];
        const GraphFunction &fn = g.functions[f];
        fuzz::Check(j["id"] == f && j["library"] == fn.library(), NAME, "a JSON function is not the graph's");
        fuzz::Check(!utf8(fn.name) || j["name"] == fn.name, NAME, "a JSON function's name is not the graph's");
        fuzz::Check(j["calls"].size() == fn.calls.size() && j["callers"].size() == fn.callers.size() &&
                        j["references"].size() == fn.references.size() &&
                        j["referenced_by"].size() == fn.referencedBy.size(),
                    NAME, "a JSON function has other calls, callers or references");
    }
    fuzz::Check(doc["roots"].size() == g.roots.size(), NAME, "the JSON view has other roots");
    size_t defined = 0;
    for (const GraphFunction &fn : g.functions) defined += !fn.library();
    size_t reachedDefined = 0;
    for (const Json &id : doc["reached"]) reachedDefined += !g.functions.at(id.get<size_t>()).library();
    fuzz::Check(reachedDefined + doc["unused"].size() == defined, NAME, "reached and unused do not split the defined functions");
    if (trees.empty()) return;
    fuzz::Check(doc["callers_of"].size() == trees.size(), NAME, "the JSON view has other callers trees");
    for (size_t t = 0; t < trees.size(); ++t) {
        const Json &nodes = doc["callers_of"][t]["nodes"];
        fuzz::Check(doc["callers_of"][t]["id"] == trees[t] && !nodes.empty() && nodes[0]["id"] == trees[t] &&
                        nodes[0]["parent"].is_null(),
                    NAME, "a JSON callers tree does not start at its function");
        for (size_t n = 1; n < nodes.size(); ++n)
            fuzz::Check(nodes[n]["node"] == n && nodes[n]["parent"].is_number_unsigned() && nodes[n]["parent"] < n,
                        NAME, "a JSON callers tree's node does not come after its parent");
    }
}

// A DOT view reads back; the call graph's nodes show the names of their functions.
void checkDot(const std::string &text, bool functionNodes) {
    fuzz::DotGraph dot;
    std::string why;
    if (!fuzz::ReadDot(text, dot, why)) fuzz::Fail(NAME, ("a DOT view does not read: " + why).c_str());
    if (!functionNodes) return;
    const CallGraph &g = KeptCallGraph();
    for (const auto &[id, attributes] : dot.nodes) {
        if (id.rfind("legend_", 0) == 0) continue;  // the legend's boxes
        bool function = id.size() > 1 && id[0] == 'f' && id.find_first_not_of("0123456789", 1) == std::string::npos;
        fuzz::Check(function && std::stoul(id.substr(1)) < g.functions.size(), NAME, "a DOT node is no function");
        size_t f = std::stoul(id.substr(1));
        std::string shown = g.functions[f].name;
        for (char &c : shown)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        fuzz::Check(attributes.count("label") && fuzz::LabelText(attributes.at("label")) == shown, NAME,
                    "a DOT node's label does not show its function's name");
    }
}
// The tag that ends a tree line, " [see N]" or " [recursive: see N]" (a name may hold "see "
// and brackets of its own: only a tag of that form at the end counts), names an earlier line,
// and a recursive call's a line on the way from the tree's top to it.
void checkSee(const std::string &line, size_t number, const std::vector<size_t> &path) {
    size_t open = line.rfind(" [");
    if (open == std::string::npos || line.back() != ']') return;
    std::string tag = line.substr(open + 2, line.size() - open - 3);
    bool recursive = tag.compare(0, 15, "recursive: see ") == 0;
    size_t digits = recursive ? 15 : tag.compare(0, 4, "see ") == 0 ? 4 : std::string::npos;
    if (digits == std::string::npos || digits == tag.size() ||
        tag.find_first_not_of("0123456789", digits) != std::string::npos)
        return;
    size_t shown = std::strtoul(tag.c_str() + digits, nullptr, 10);
    fuzz::Check(shown >= 1 && shown < number, NAME, "a tree line refers to no earlier line");
    if (recursive)
        fuzz::Check(std::find(path.begin(), path.end(), shown) != path.end(), NAME,
                    "a recursive call refers to a line that is not on its way down");
}

// The call tree's lines are numbered 1, 2, ... and each [see N] names an earlier line; a line is
// indented by whole levels, at most one deeper than the line before, never below the depth
// asked for; a [recursive: see N] names a line on the way from the tree's top to it; no line
// holds a control character.
void checkTree(const std::string &text) {
    size_t number = 0;
    std::vector<size_t> path;  // the line number at each level of the way down to this line
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        fuzz::Check(end != std::string::npos, NAME, "a tree line without its line break");
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        for (char c : line) fuzz::Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, NAME, "a control character in a tree line");
        size_t digits = line.find_first_not_of(' ');
        fuzz::Check(digits != std::string::npos && std::strtoul(line.c_str() + digits, nullptr, 10) == number, NAME,
                    "a tree line does not start with its number");
        size_t name = line.find(' ', digits);
        fuzz::Check(name != std::string::npos, NAME, "a tree line without a name");
        size_t start = line.find_first_not_of(' ', name + 1);
        size_t blanks = start == std::string::npos ? 0 : start - name - 1;
        if (blanks % 4 == 1 && (line[start] == '<' || line[start] == '[')) --blanks;  // a function of no name
        fuzz::Check(blanks % 4 == 0, NAME, "a tree line indented by no whole level");
        size_t depth = blanks / 4;
        fuzz::Check(depth <= path.size(), NAME, "a tree line more than one level below the line before");
        fuzz::Check(Views.depth == NO_DEPTH_LIMIT || depth <= static_cast<size_t>(Views.depth), NAME,
                    "a tree line below the depth asked for");
        path.resize(depth);
        checkSee(line, number, path);
        path.push_back(number);
    }
}
}  // namespace

int FuzzCallGraph(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    fuzz::NoIndexCrossCheck fast;
    std::string target = fuzz::ModelFromInput(data, size);
    fuzz::WrittenViews views = fuzz::WriteEveryView(NAME, target);
    if (fuzz::Sampled(data, size, JSON_SHARE)) checkJson(views.json, views.trees);
    checkDot(views.calls, true);
    checkDot(views.modules, false);
    if (!views.trees.empty()) checkDot(views.callersCalls, true);
    checkTree(views.tree);
    checkTree(views.callersTree);
    fuzz::Check(views.report.empty() == views.trees.empty(), NAME, "the report's callers trees are missing");
    Views = ViewSettings{};
    fuzz::CheckModel(NAME, true);
    ForgetCallGraph();
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
