// modulegraph.cpp: the module graph in Graphviz's language: every module a node, framed with
// the other modules of its directory (relative to the sources' common directory), an edge from
// one module to another weighted by the shown calls between their functions; the calls into
// library functions go to one library node. Calls within a module are not drawn. With
// minCalls above 1, edges of fewer calls are dropped, and so are the modules left without one.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/model/RMStructs.h"
#include "engine/views/dotlang.h"
#include "engine/views/graphwriter.h"
#include "engine/views/labels.h"
#include "engine/views/modulegraph.h"

namespace {
constexpr LONG LIBRARY_NODE = -1;

// The report's library label without the blanks that pad it in the boxes.
std::string libraryLabel() {
    std::string label = lib;
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

std::string nodeId(LONG m) { return m == LIBRARY_NODE ? "\"lib\"" : "\"m" + std::to_string(m) + "\""; }

void node(WriterContext &c, const ViewLabels &labels, size_t m, const char *indent) {
    const std::string &path = labels.modules[m];
    std::fprintf(c.out, "%s%s [label=%s, shape=folder];\n", indent, nodeId(static_cast<LONG>(m)).c_str(),
                 DotQuoted(path.substr(DirectoryOf(path).size())).c_str());
}

// The modules drawn, those of the common directory itself unframed, then one frame a
// directory in the order the directories first come.
void nodes(WriterContext &c, const ModuleEdges &edges) {
    ViewLabels labels = LabelsOf(c.graph);
    std::vector<bool> drawn = DrawnModules(c.graph, edges, c.settings);
    std::vector<std::string> directories;
    std::map<std::string, std::vector<size_t>> inDirectory;
    for (size_t m = 0; m < c.graph.modules.size(); ++m) {
        if (!drawn[m]) continue;
        std::string dir = DirectoryOf(labels.modules[m]);
        if (dir.empty()) {
            node(c, labels, m, "    ");
            continue;
        }
        auto [at, added] = inDirectory.try_emplace(dir);
        if (added) directories.push_back(dir);
        at->second.push_back(m);
    }
    for (size_t d = 0; d < directories.size(); ++d) {
        std::fprintf(c.out, "    subgraph \"cluster_d%zu\" {\n        label=%s;\n", d, DotQuoted(directories[d]).c_str());
        std::fputs("        style=rounded; color=gray55; fontcolor=gray25; labeljust=l;\n", c.out);
        for (size_t m : inDirectory[directories[d]]) node(c, labels, m, "        ");
        std::fputs("    }\n", c.out);
    }
}

void end(WriterContext &c) {
    DotBegin(c.out, "modules");
    ModuleEdges edges = ModuleEdgesOf(c.graph, c.shown, c.settings);
    nodes(c, edges);
    if (std::any_of(edges.begin(), edges.end(), [](const auto &w) { return w.first.second == LIBRARY_NODE; }))
        std::fprintf(c.out, "    %s [label=%s, shape=ellipse, style=dashed, color=gray45, fontcolor=gray30];\n",
                     nodeId(LIBRARY_NODE).c_str(), DotQuoted(libraryLabel()).c_str());
    for (const auto &[ends, count] : edges) {
        double pen = 1.0 + std::min(4.0, std::log2(static_cast<double>(count)));
        std::fprintf(c.out, "    %s -> %s [label=\"%ld\", weight=%ld, penwidth=%.1f];\n", nodeId(ends.first).c_str(),
                     nodeId(ends.second).c_str(), static_cast<long>(count), static_cast<long>(count), pen);
    }
    DotLegend(c.out, {
        "\"legend_module\" [label=\"module\", shape=folder]",
        "\"legend_other\" [label=\"module\", shape=folder]",
        std::string("\"legend_library\" [label=\"library\\nfunctions\", ") + DOT_LIBRARY_STYLE + "]",
        "\"legend_module\" -> \"legend_other\" [label=\"calls\"]",
        "\"legend_module\" -> \"legend_library\" [label=\"calls\"]",
    });
    std::fputs("}\n", c.out);
}
}  // namespace

ModuleEdges ModuleEdgesOf(const CallGraph &g, const GraphSelection &shown, const ViewSettings &v) {
    ModuleEdges edges;
    for (size_t i = 0; i < g.calls.size(); ++i) {
        if (!shown.call[i]) continue;
        const GraphCall &edge = g.calls[i];
        LONG from = g.functions[edge.caller].module, to = g.functions[edge.callee].module;
        if (from != to) edges[{from, to}] += edge.count;
    }
    for (auto e = edges.begin(); e != edges.end();) e = e->second < v.minCalls ? edges.erase(e) : std::next(e);
    return edges;
}

std::vector<bool> DrawnModules(const CallGraph &g, const ModuleEdges &edges, const ViewSettings &v) {
    std::vector<bool> drawn(g.modules.size(), v.minCalls <= 1);
    for (const auto &[ends, count] : edges)
        for (LONG m : {ends.first, ends.second})
            if (m >= 0) drawn[m] = true;
    return drawn;
}

const GraphWriter ModuleGraphWriter = {"modules", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, end};
