// jsonwriter.cpp: the whole call graph as JSON (docs/callgraph-json.md, docs/callgraph.schema.json):
// tool and version, rules and roots, modules, every function with its calls, callers and
// references and their lines, what the roots reach and what they do not, and the callers
// trees asked for.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "graphwriter.h"

#ifndef RAMULET_VERSION_TEXT
// Builds one JSON document in memory and writes it to c.out in a single piece at the end. The
// table at the bottom hands out the callbacks: begin must run first, because it creates the State
// in c.state that the others work on. After that function appends one entry per call, and
// beginTree opens a callers tree that the following box calls fill. Functions are identified
// throughout by their index in g.functions, so an id in one section can be looked up in another.
#define RAMULET_VERSION_TEXT "2.0"
#endif

namespace {
using Json = nlohmann::ordered_json;
constexpr int FORMAT_VERSION = 1;

struct State {
    Json doc;
    // The callers tree being written: its nodes in drawing order with their depths.
    struct Node {
        Json json;
        LONG depth;
    };
    std::vector<Node> tree;
    size_t treeOf = 0;
};
// Returns a reference into c.state, so changes stay there; the cast throws std::bad_any_cast if
// begin has not stored a State.
State &state(WriterContext &c) { return std::any_cast<State &>(c.state); }

Json lineOrNull(LONG line) { return line == NO_LINE ? Json(nullptr) : Json(line); }
Json moduleOrNull(LONG module) { return module < 0 ? Json(nullptr) : Json(module); }

// other is the far end of the call: the callee under "calls", the caller under "callers". One call
// edge therefore shows up in two functions' entries.
Json callEntry(const CallGraph &g, size_t other, LONG count, const std::vector<LONG> &lines) {
    return Json{{"id", other}, {"name", g.functions[other].name}, {"count", count}, {"lines", lines}};
}

Json functionIds(const CallGraph &g, const std::vector<bool> &which) {
    Json ids = Json::array();
    for (size_t f = 0; f < g.functions.size(); ++f)
        if (which[f]) ids.push_back(f);
    return ids;
}

void begin(WriterContext &c) {
    const CallGraph &g = c.graph;
    c.state = State{};
    Json &doc = state(c).doc;
    doc["tool"] = {{"name", "Ramulet"}, {"version", RAMULET_VERSION_TEXT}};
    doc["format_version"] = FORMAT_VERSION;
    doc["rules"] = c.settings.rules;
    doc["roots"] = Json::array();
    for (size_t r : g.roots) doc["roots"].push_back({{"id", r}, {"name", g.functions[r].name}});
    doc["modules"] = Json::array();
    for (size_t m = 0; m < g.modules.size(); ++m)
        doc["modules"].push_back({{"id", m}, {"path", g.modules[m].path}, {"lines", g.modules[m].lines},
                                  {"bytes", g.modules[m].bytes}});
    doc["functions"] = Json::array();
}

void function(WriterContext &c, size_t f) {
    const CallGraph &g = c.graph;
    const GraphFunction &fn = g.functions[f];
    Json j = {{"id", f}, {"name", fn.name}, {"library", fn.library()}, {"module", moduleOrNull(fn.module)},
              {"line", lineOrNull(fn.line)}, {"uses", fn.uses}};
    // Each list starts as an explicit array, so that a function without calls gets [] rather than
    // a missing key.
    j["calls"] = Json::array();
    for (size_t i : fn.calls) j["calls"].push_back(callEntry(g, g.calls[i].callee, g.calls[i].count, g.calls[i].lines));
    j["callers"] = Json::array();
    for (size_t i : fn.callers) j["callers"].push_back(callEntry(g, g.calls[i].caller, g.calls[i].count, g.calls[i].lines));
    j["references"] = Json::array();
    for (size_t i : fn.references) {
        const GraphReference &r = g.references[i];
        j["references"].push_back({{"id", r.referenced}, {"name", g.functions[r.referenced].name}, {"lines", r.lines}});
    }
    j["referenced_by"] = Json::array();
    for (size_t i : fn.referencedBy) {
        const GraphReference &r = g.references[i];
        // FILE_SCOPE is no index into g.functions, so both id and name must be null for it; the
        // module still tells where the reference stands.
        bool inBody = r.referrer != FILE_SCOPE;
        j["referenced_by"].push_back({{"id", inBody ? Json(r.referrer) : Json(nullptr)},
                                      {"name", inBody ? Json(g.functions[r.referrer].name) : Json(nullptr)},
                                      {"module", moduleOrNull(r.module)}, {"lines", r.lines}});
    }
    state(c).doc["functions"].push_back(std::move(j));
}

// Folds the tree's nodes, deepest first, into their parents' "callers".
Json foldTree(std::vector<State::Node> &nodes) {
    // open is the path from the root to the latest node. With depths 0, 1, 2, 1 the last node
    // first folds the 2 into the earlier 1 and that into the root, then goes on the path itself.
    std::vector<State::Node> open;
    auto closeTo = [&](LONG depth) {
        // The bottom node has no parent to go into, so it is never folded.
        while (open.size() > 1 && open.back().depth >= depth) {
            Json done = std::move(open.back().json);
            open.pop_back();
            open.back().json["callers"].push_back(std::move(done));
        }
    };
    for (State::Node &n : nodes) {
        closeTo(n.depth);
        open.push_back(std::move(n));
    }
    closeTo(0);
    return open.empty() ? Json(nullptr) : std::move(open.front().json);
}

// A tree is closed by the next beginTree or by end. One that received no box leaves no entry, and
// the clear makes a second call harmless.
void finishTree(State &s) {
    if (s.tree.empty()) return;
    s.doc["callers_of"].push_back({{"id", s.treeOf}, {"tree", foldTree(s.tree)}});
    s.tree.clear();
}

void beginTree(WriterContext &c, size_t f) {
    State &s = state(c);
    // Must come before treeOf changes, or the previous tree would be written under the new
    // function's id.
    finishTree(s);
    if (!s.doc.contains("callers_of")) s.doc["callers_of"] = Json::array();
    s.treeOf = f;
}

void box(WriterContext &c, const TreeBox &b) {
    // "callers" starts empty for foldTree to append to, so a leaf keeps [].
    Json node = {{"id", b.function}, {"name", c.graph.functions[b.function].name}, {"count", b.count},
                 {"recursive", b.recursive}, {"callers", Json::array()}};
    state(c).tree.push_back({std::move(node), b.depth});
}

void end(WriterContext &c) {
    const CallGraph &g = c.graph;
    State &s = state(c);
    finishTree(s);
    // Default settings rather than c.settings: a depth limit or an exclude meant for the pictures
    // must not make a reached function look unused.
    GraphSelection reached = SelectDown(g, g.roots, ViewSettings{});
    std::vector<bool> unused(g.functions.size()), onlyReferenced(g.functions.size());
    for (size_t f = 0; f < g.functions.size(); ++f) {
        const GraphFunction &fn = g.functions[f];
        unused[f] = !fn.library() && !reached.function[f];
        // Tested apart from unused, so one function can stand in both lists.
        onlyReferenced[f] = !fn.library() && fn.callers.empty() && !fn.referencedBy.empty();
    }
    s.doc["reached"] = functionIds(g, reached.function);
    s.doc["unused"] = functionIds(g, unused);
    s.doc["referenced_never_called"] = functionIds(g, onlyReferenced);
    // The default error handler would throw on such bytes, and the whole document would be lost,
    // as nothing has been written yet.
    std::string text = s.doc.dump(2, ' ', false, Json::error_handler_t::replace);  // bytes that are no UTF-8 become U+FFFD
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), c.out);
}
}  // namespace

// Callbacks are matched by position; nullptr fills the places this writer has no step for.
const GraphWriter JsonWriter = {"json", begin, nullptr, function, nullptr, nullptr, nullptr, beginTree, box, end};
