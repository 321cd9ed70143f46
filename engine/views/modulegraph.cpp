// modulegraph.cpp: the module graph in Graphviz's language: every module a node, an edge from
// one module to another weighted by the shown calls between their functions; the calls into
// library functions go to one library node. Calls within a module are not drawn.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/model/RMStructs.h"
#include "engine/model/tables.h"
#include "engine/views/dotlang.h"
#include "engine/views/graphwriter.h"

namespace {
constexpr LONG LIBRARY_NODE = -1;
using Weights = std::map<std::pair<LONG, LONG>, LONG>;  // (from, to) modules: the calls

// The report's library label without the blanks that pad it in the boxes.
std::string libraryLabel() {
    std::string label = lib;
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

std::string nodeId(LONG m) { return m == LIBRARY_NODE ? "\"lib\"" : "\"m" + std::to_string(m) + "\""; }

void begin(WriterContext &c) {
    DotBegin(c.out, "modules");
    for (size_t m = 0; m < c.graph.modules.size(); ++m)
        std::fprintf(c.out, "    %s [label=%s, shape=folder];\n", nodeId(static_cast<LONG>(m)).c_str(),
                     DotQuoted(c.graph.modules[m].path).c_str());
    c.state = Weights{};
}

void call(WriterContext &c, size_t i) {
    const GraphCall &edge = c.graph.calls[i];
    LONG from = c.graph.functions[edge.caller].module, to = c.graph.functions[edge.callee].module;
    if (from != to) std::any_cast<Weights &>(c.state)[{from, to}] += edge.count;
}

void end(WriterContext &c) {
    const Weights &weights = std::any_cast<Weights &>(c.state);
    if (std::any_of(weights.begin(), weights.end(), [](const auto &w) { return w.first.second == LIBRARY_NODE; }))
        std::fprintf(c.out, "    %s [label=%s, shape=ellipse, style=dashed, color=gray45, fontcolor=gray30];\n",
                     nodeId(LIBRARY_NODE).c_str(), DotQuoted(libraryLabel()).c_str());
    for (const auto &[ends, count] : weights) {
        double pen = 1.0 + std::min(4.0, std::log2(static_cast<double>(count)));
        std::fprintf(c.out, "    %s -> %s [label=\"%ld\", weight=%ld, penwidth=%.1f];\n", nodeId(ends.first).c_str(),
                     nodeId(ends.second).c_str(), static_cast<long>(count), static_cast<long>(count), pen);
    }
    std::fputs("}\n", c.out);
}
}  // namespace

const GraphWriter ModuleGraphWriter = {"modules", begin, nullptr, nullptr, nullptr, call, nullptr, nullptr, nullptr, end};
