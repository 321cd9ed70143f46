// jsonwriter.cpp: the whole call graph as JSON (docs/callgraph-json.md, docs/callgraph.schema.json):
// tool and version, rules and roots, modules, every function with its calls, callers and
// references and their lines, what the roots reach and what they do not, and the callers
// trees asked for. Written as the walk goes (jsonstream.h): memory running out on the way
// fails the view, never the program.
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/jobs.h"
#include "engine/views/graphwriter.h"
#include "engine/views/jsonstream.h"

#ifndef RAMULET_VERSION_TEXT
#define RAMULET_VERSION_TEXT "2.0"
#endif

namespace {
constexpr int FORMAT_VERSION = 2;  // 2: static and duplicate functions; a callers tree is a list of nodes with their parents

// A node of the callers tree being written that may still get callers: its depth and number.
struct OpenNode {
    LONG depth;
    size_t node;
};

// The functions' texts, written side by side a batch at a time ahead of their turn: the JSON of
// a whole project is a gigabyte, which one thread writes slowly. While one batch is placed in
// the document the next is being written.
struct Batch {
    std::vector<size_t> functions;  // in the order they are asked for
    std::vector<std::string> texts;
    std::atomic<bool> noMemory{false};
    std::unique_ptr<JobRunner> runner;  // last, so that it ends first: its tasks use the above
};
struct Ahead {
    std::shared_ptr<Batch> now, next;  // shared: the writer's state is copyable
    size_t placed = 0;                 // the next of now's to place
};

struct State {
    JsonStream json;
    Ahead ahead = {};
    bool inTrees = false;          // "functions" is closed, "callers_of" open
    size_t treeOf = 0;             // the function of the callers tree being written
    bool treeOpen = false;         // its "nodes" are open
    size_t nodes = 0;              // the nodes written of it
    std::vector<OpenNode> path{};  // from its top to the last node written
};
State &state(WriterContext &c) { return std::any_cast<State &>(c.state); }

void lineOrNull(JsonStream &j, LONG line) { line == NO_LINE ? j.Null() : j.Number(line); }
void moduleOrNull(JsonStream &j, LONG module) { module < 0 ? j.Null() : j.Number(module); }

void lines(JsonStream &j, const std::vector<LONG> &numbers) {
    j.Key("lines");
    j.BeginArray();
    for (LONG n : numbers) j.Number(n);
    j.EndArray();
}

void named(JsonStream &j, const CallGraph &g, size_t f) {
    j.Key("id");
    j.Unsigned(f);
    j.Key("name");
    j.String(g.functions[f].name);
}

void callEntry(JsonStream &j, const CallGraph &g, size_t other, const GraphCall &call) {
    j.BeginObject();
    named(j, g, other);
    j.Key("count");
    j.Number(call.count);
    lines(j, call.lines);
    j.EndObject();
}

void functionIds(JsonStream &j, const char *key, const std::vector<bool> &which) {
    j.Key(key);
    j.BeginArray();
    for (size_t f = 0; f < which.size(); ++f)
        if (which[f]) j.Unsigned(f);
    j.EndArray();
}

void begin(WriterContext &c) {
    const CallGraph &g = c.graph;
    c.state = State{JsonStream(c.out)};
    JsonStream &j = state(c).json;
    j.BeginObject();
    j.Key("tool");
    j.BeginObject();
    j.Key("name");
    j.String("Ramulet");
    j.Key("version");
    j.String(RAMULET_VERSION_TEXT);
    j.EndObject();
    j.Key("format_version");
    j.Number(FORMAT_VERSION);
    j.Key("rules");
    j.String(c.settings.rules);
    j.Key("roots");
    j.BeginArray();
    for (size_t r : g.roots) {
        j.BeginObject();
        named(j, g, r);
        j.EndObject();
    }
    j.EndArray();
    j.Key("modules");
    j.BeginArray();
    for (size_t m = 0; m < g.modules.size(); ++m) {
        j.BeginObject();
        j.Key("id");
        j.Unsigned(m);
        j.Key("path");
        j.String(g.modules[m].path);
        j.Key("lines");
        j.Unsigned(g.modules[m].lines);
        j.Key("bytes");
        j.Number(g.modules[m].bytes);
        if (g.modules[m].header) {  // only a header's module has the key
            j.Key("header");
            j.Bool(true);
        }
        j.EndObject();
    }
    j.EndArray();
    j.Key("functions");
    j.BeginArray();
}

void references(JsonStream &j, const CallGraph &g, const GraphFunction &fn) {
    j.Key("references");
    j.BeginArray();
    for (size_t i : fn.references) {
        j.BeginObject();
        named(j, g, g.references[i].referenced);
        lines(j, g.references[i].lines);
        j.EndObject();
    }
    j.EndArray();
    j.Key("referenced_by");
    j.BeginArray();
    for (size_t i : fn.referencedBy) {
        const GraphReference &r = g.references[i];
        bool inBody = r.referrer != FILE_SCOPE;  // a table at file scope has no referrer
        j.BeginObject();
        j.Key("id");
        inBody ? j.Number(r.referrer) : j.Null();
        j.Key("name");
        inBody ? j.String(g.functions[r.referrer].name) : j.Null();
        j.Key("module");
        moduleOrNull(j, r.module);
        lines(j, r.lines);
        j.EndObject();
    }
    j.EndArray();
}

// The names a body uses apart from its calls ("macros", "indirect"): only a function that has
// some has the key.
void apart(JsonStream &j, const char *key, const std::vector<GraphApart> &names) {
    if (names.empty()) return;
    j.Key(key);
    j.BeginArray();
    for (const GraphApart &a : names) {
        j.BeginObject();
        j.Key("name");
        j.String(a.name);
        lines(j, a.lines);
        j.EndObject();
    }
    j.EndArray();
}

// One function's object, into j.
void functionObject(JsonStream &j, const CallGraph &g, size_t f) {
    const GraphFunction &fn = g.functions[f];
    j.BeginObject();
    named(j, g, f);
    j.Key("library");
    j.Bool(fn.library());
    j.Key("static");
    j.Bool(fn.isStatic);
    j.Key("duplicate");
    j.Bool(fn.duplicate);
    j.Key("module");
    moduleOrNull(j, fn.module);
    j.Key("line");
    lineOrNull(j, fn.line);
    j.Key("uses");
    j.Number(fn.uses);
    j.Key("calls");
    j.BeginArray();
    for (size_t i : fn.calls) callEntry(j, g, g.calls[i].callee, g.calls[i]);
    j.EndArray();
    j.Key("callers");
    j.BeginArray();
    for (size_t i : fn.callers) callEntry(j, g, g.calls[i].caller, g.calls[i]);
    j.EndArray();
    references(j, g, fn);
    apart(j, "macros", fn.macros);
    apart(j, "indirect", fn.indirect);
    j.EndObject();
}

constexpr size_t BATCH = 4096;          // functions written ahead at a time
constexpr size_t FUNCTIONS_DEPTH = 2;  // the document's object, its "functions" array

// The batch of shown functions from f on, started side by side (by this thread when one job
// is all there may be). Memory running out in a job fails the view, as it would in the walk.
std::shared_ptr<Batch> startBatch(WriterContext &c, size_t f) {
    auto b = std::make_shared<Batch>();
    for (size_t i = f; i < c.graph.functions.size() && b->functions.size() < BATCH; ++i)
        if (c.shown.function[i]) b->functions.push_back(i);
    b->texts.assign(b->functions.size(), std::string());
    auto write = [&graph = c.graph, batch = b.get()](size_t k) {
        try {
            JsonStream apart(FUNCTIONS_DEPTH);
            functionObject(apart, graph, batch->functions[k]);
            batch->texts[k] = apart.Take();
        } catch (const std::bad_alloc &) {
            batch->noMemory = true;
        }
    };
    LONG jobs = BuildJobCount(TTBuildJobs, static_cast<LONG>(b->functions.size() / 64 + 1));
    if (jobs < 2) {
        for (size_t k = 0; k < b->functions.size(); ++k) write(k);
    } else {
        b->runner = std::make_unique<JobRunner>(b->functions.size(), jobs, write);
    }
    return b;
}

// Waits for the whole batch.
void finish(Batch &b) {
    if (b.runner)
        for (size_t k = 0; k < b.functions.size(); ++k) b.runner->WaitFor(k);
    b.runner.reset();
    if (b.noMemory) throw std::bad_alloc();
}

// The batch that begins with f made the current one, and the one after it started.
void writeAhead(WriterContext &c, size_t f) {
    Ahead &a = state(c).ahead;
    bool started = a.next && !a.next->functions.empty() && a.next->functions.front() == f;
    a.now = started ? std::move(a.next) : startBatch(c, f);
    a.next.reset();
    a.placed = 0;
    finish(*a.now);
    if (!a.now->functions.empty()) a.next = startBatch(c, a.now->functions.back() + 1);
}

void function(WriterContext &c, size_t f) {
    Ahead &a = state(c).ahead;
    auto placing = [&] { return a.now && a.placed < a.now->functions.size() && a.now->functions[a.placed] == f; };
    if (!placing()) writeAhead(c, f);
    if (!placing()) {  // not one the walk shows
        JsonStream apart(FUNCTIONS_DEPTH);
        functionObject(apart, c.graph, f);
        state(c).json.Raw(apart.Take());
        return;
    }
    state(c).json.Raw(a.now->texts[a.placed]);
    std::string().swap(a.now->texts[a.placed++]);
}

// A callers tree is written flat, one node after the other as the boxes come (each after its
// parent), with its parent's number: its size grows with the number of its nodes, and it nests
// no deeper than a tree of one node.
void finishTree(State &s) {
    if (!s.treeOpen) return;  // a tree without boxes is left out
    s.json.EndArray();
    s.json.EndObject();
    s.treeOpen = false;
}

void beginTree(WriterContext &c, size_t f) {
    State &s = state(c);
    finishTree(s);
    if (!s.inTrees) {
        s.json.EndArray();  // "functions"
        s.json.Key("callers_of");
        s.json.BeginArray();
        s.inTrees = true;
    }
    s.treeOf = f;
    s.nodes = 0;
    s.path.clear();
}

void box(WriterContext &c, const TreeBox &b) {
    State &s = state(c);
    JsonStream &j = s.json;
    if (!s.treeOpen) {
        j.BeginObject();
        j.Key("id");
        j.Unsigned(s.treeOf);
        j.Key("nodes");
        j.BeginArray();
        s.treeOpen = true;
    }
    while (!s.path.empty() && s.path.back().depth >= b.depth) s.path.pop_back();  // the parent is above it
    j.BeginObject();
    j.Key("node");
    j.Unsigned(s.nodes);
    j.Key("parent");
    s.path.empty() ? j.Null() : j.Unsigned(s.path.back().node);
    named(j, c.graph, b.function);
    j.Key("count");
    j.Number(b.count);
    j.Key("recursive");
    j.Bool(b.recursive);
    j.EndObject();
    s.path.push_back({b.depth, s.nodes++});
}

void end(WriterContext &c) {
    const CallGraph &g = c.graph;
    State &s = state(c);
    finishTree(s);
    s.json.EndArray();  // "functions" or "callers_of"
    GraphSelection reached = SelectDown(g, g.roots, ViewSettings{});
    std::vector<bool> unused(g.functions.size()), onlyReferenced(g.functions.size());
    for (size_t f = 0; f < g.functions.size(); ++f) {
        const GraphFunction &fn = g.functions[f];
        unused[f] = !fn.library() && !reached.function[f];
        onlyReferenced[f] = !fn.library() && fn.callers.empty() && !fn.referencedBy.empty();
    }
    functionIds(s.json, "reached", reached.function);
    functionIds(s.json, "unused", unused);
    functionIds(s.json, "referenced_never_called", onlyReferenced);
    s.json.EndObject();
    std::fputc('\n', c.out);
}
}  // namespace

const GraphWriter JsonWriter = {"json", begin, nullptr, function, nullptr, nullptr, nullptr, beginTree, box, end};
