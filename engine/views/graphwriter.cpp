// graphwriter.cpp: the writer table and the one walk that feeds every writer.
#include "engine/views/graphwriter.h"

const GraphWriter *FindGraphWriter(std::string_view name) {
    for (const GraphWriter *w : GraphWriters)
        if (w->name == name) return w;
    return nullptr;
}

namespace {
template <typename Callback, typename... Args> void call(Callback callback, WriterContext &c, Args... args) {
    if (callback) callback(c, args...);
}

// Defined functions come module by module, the library's after them (callgraph.h).
void writeFunctions(const GraphWriter &w, WriterContext &c) {
    const std::vector<GraphFunction> &fs = c.graph.functions;
    size_t f = 0;
    while (f < fs.size() && !fs[f].library()) {
        LONG m = fs[f].module;
        bool opened = false;
        for (; f < fs.size() && fs[f].module == m; ++f) {
            if (!c.shown.function[f]) continue;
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
    for (size_t i = 0; w.call && i < c.graph.calls.size(); ++i)
        if (c.shown.call[i]) w.call(c, i);
    for (size_t i = 0; w.reference && i < c.graph.references.size(); ++i)
        if (c.shown.reference[i]) w.reference(c, i);
    for (size_t f : c.trees) {
        call(w.beginTree, c, f);
        if (w.box) WalkCallers(c.graph, f, c.settings, [&](const TreeBox &b) { w.box(c, b); });
    }
    call(w.end, c);
    return !c.out || !std::ferror(c.out);
}
