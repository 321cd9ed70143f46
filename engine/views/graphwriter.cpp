// graphwriter.cpp: the table of views and the one walk that feeds every writer.
#include "engine/views/graphwriter.h"

namespace {
using enum ViewTarget;
using enum ViewShows;

// Pairs each view's option with its writer, and runs a writer over the selected part of the graph.
// A caller takes a row from the table, fills a WriterContext and hands both writer and context to
// RunWriter, which passes that one context to each callback, so state set in begin is still there
// in end. Functions, calls and references go by their index in the graph, which also indexes the
// selection's flags.
const GraphView VIEWS[] = {
    {.name = "callers", .value = "", .target = Report, .trees = true, .writer = &CallersTreeWriter,
     .help = "the report's callers trees, after the diagrams"},
    {.name = "graph", .drawnByDot = true, .extensions = "dot svg png pdf", .shows = CallersOrRootsDown,
     .writer = &DotWriter,
     .help = "the call graph for Graphviz: FILE.dot as text, FILE.svg, FILE.png or FILE.pdf drawn by dot "
             "(Debian package graphviz); with --callers, the callers' graph"},
    {.name = "module-graph", .drawnByDot = true, .extensions = "dot svg png pdf", .shows = RootsDown,
     .writer = &ModuleGraphWriter, .help = "the modules and the calls between them, for Graphviz"},
    {.name = "json", .extensions = "json", .standardOutput = true, .trees = true, .writer = &JsonWriter,
     .help = "the whole call graph as JSON (- for standard output, not with --output -); the format is in "
             "docs/callgraph-json.md"},
    {.name = "tree", .extensions = "txt", .standardOutput = true, .trees = true, .writer = &TreeWriter,
     .help = "the call tree as text, one numbered line a call: the function, <file:line> or [library], a "
             "subtree already shown as [see N] (- for standard output); with --callers, the callers trees"},
    {.name = "html", .value = "DIR", .target = Directory, .writer = &HtmlWriter,
     .help = "the whole call graph as a browsable site in DIR: index.html, a page a module with its source, a page "
             "a function with its callers, calls and a picture; replaces only an empty directory or an older site"},
};
}  // namespace

std::span<const GraphView> GraphViews() { return VIEWS; }

// The match is exact, case included; the pointer leads into the static table and stays valid.
const GraphView *FindGraphView(std::string_view name) {
    for (const GraphView &v : VIEWS)
        if (v.name == name) return &v;
    return nullptr;
}

namespace {
// Lets a record leave callbacks null, as CallersTreeWriter does with all but two.
template <typename Callback, typename... Args> void call(Callback callback, WriterContext &c, Args... args) {
    if (callback) callback(c, args...);
}

// Defined functions come module by module, the library's after them (callgraph.h).
void writeFunctions(const GraphWriter &w, WriterContext &c) {
    const std::vector<GraphFunction> &fs = c.graph.functions;
    size_t f = 0;
    // Relies on that order: a module whose functions were not adjacent would be opened twice, and
    // a defined function after the first library one would get no module.
    while (f < fs.size() && !fs[f].library()) {
        LONG m = fs[f].module;
        bool opened = false;
        for (; f < fs.size() && fs[f].module == m; ++f) {
            if (!c.shown.function[f]) continue;
            // Opened only at its first shown function, so a module with none gets neither
            // beginModule nor endModule. With modules 0, 0, 1 and only the second function shown,
            // the calls are beginModule 0, function 1, endModule 0.
            if (!opened) call(w.beginModule, c, static_cast<size_t>(m));
            opened = true;
            call(w.function, c, f);
        }
        if (opened) call(w.endModule, c, static_cast<size_t>(m));
    }
    for (; f < fs.size(); ++f)
        if (c.shown.function[f]) call(w.function, c, f);
}
}  // namespace

bool RunWriter(const GraphWriter &w, WriterContext &c) {
    call(w.begin, c);
    if (w.beginModule || w.function || w.endModule) writeFunctions(w, c);
    // A null callback ends the loop before its first round.
    for (size_t i = 0; w.call && i < c.graph.calls.size(); ++i)
        if (c.shown.call[i]) w.call(c, i);
    for (size_t i = 0; w.reference && i < c.graph.references.size(); ++i)
        if (c.shown.reference[i]) w.reference(c, i);
    for (size_t f : c.trees) {
        call(w.beginTree, c, f);
        // The boxes come from walking the callers afresh under the settings; the selection's flags
        // play no part here.
        if (w.box) WalkCallers(c.graph, f, c.settings, [&](const TreeBox &b) { w.box(c, b); });
    }
    call(w.end, c);
    // The stream's error flag stays set, so one check here catches a failed write from any
    // callback. Text still in the buffer is not covered: the caller must check its own flush or
    // close.
    return !c.failed && (!c.out || !std::ferror(c.out));
}
