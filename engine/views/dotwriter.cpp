// dotwriter.cpp: the call graph in Graphviz's language: one cluster per module labelled with
// its path (relative to the sources' common directory), library functions in their own style
// outside the clusters, call counts above 1 on the edges (external labels where dot could not
// lay out an ordinary one safely), calls back into the current path in red, the roots filled,
// references dotted, and a legend of these styles.
#include <string>

#include "engine/views/dotlang.h"
#include "engine/views/graphwriter.h"
#include "engine/views/labels.h"

namespace {
std::string nodeId(size_t f) { return "\"f" + std::to_string(f) + "\""; }
const ViewLabels &labels(WriterContext &c) { return std::any_cast<ViewLabels &>(c.state); }

void begin(WriterContext &c) {
    c.state = LabelsOf(c.graph);
    DotBegin(c.out, "calls");
}

void beginModule(WriterContext &c, size_t m) {
    std::fprintf(c.out, "    subgraph \"cluster_m%zu\" {\n        label=%s;\n", m,
                 DotQuoted(labels(c).modules[m]).c_str());
    std::fputs("        style=rounded; color=gray55; fontcolor=gray25; labeljust=l;\n", c.out);
}

void function(WriterContext &c, size_t f) {
    const GraphFunction &fn = c.graph.functions[f];
    bool root = c.shown.highlighted[f];
    std::string attributes = "label=" + DotQuoted(fn.name);
    if (fn.library()) {
        attributes += ", shape=ellipse, color=gray45, fontcolor=gray30";
        attributes += root ? ", style=\"filled,dashed\"" : ", style=dashed";
    } else {
        attributes += ", tooltip=" + DotQuoted(WhereDefined(c.graph, labels(c), f));
        if (root) attributes += ", style=\"filled,bold\", penwidth=2";
    }
    if (root) attributes += ", fillcolor=\"#ffe9a0\"";
    std::fprintf(c.out, "%s%s [%s];\n", fn.library() ? "    " : "        ", nodeId(f).c_str(), attributes.c_str());
}

void endModule(WriterContext &c, size_t) { std::fputs("    }\n", c.out); }

// Whether dot may lay the call out with both ends on one rank: a call back into the path does
// not rank its ends, and the ranks of two modules' clusters only weigh against each other. A
// label there becomes a node that dot's layout puts beside the edge and then frees twice, so
// the count is an external label on such a call, placed once the layout is done. A call within
// a module, or of a library function (which calls nothing), always goes down a rank.
bool mayLieFlat(const WriterContext &c, size_t i) {
    const GraphCall &edge = c.graph.calls[i];
    const GraphFunction &caller = c.graph.functions[edge.caller], &callee = c.graph.functions[edge.callee];
    return c.shown.backCall[i] || (!callee.library() && callee.module != caller.module);
}

void call(WriterContext &c, size_t i) {
    const GraphCall &edge = c.graph.calls[i];
    std::string attributes;
    auto add = [&](const std::string &a) { attributes += (attributes.empty() ? "" : ", ") + a; };
    if (edge.count > 1) add((mayLieFlat(c, i) ? "xlabel=" : "label=") + DotQuoted(std::to_string(edge.count)));
    if (c.shown.backCall[i]) add(DOT_BACK_CALL_STYLE);
    if (!edge.lines.empty()) add("tooltip=" + DotQuoted(LinesText(edge.lines)));
    std::fprintf(c.out, "    %s -> %s%s%s%s;\n", nodeId(edge.caller).c_str(), nodeId(edge.callee).c_str(),
                 attributes.empty() ? "" : " [", attributes.c_str(), attributes.empty() ? "" : "]");
}

void reference(WriterContext &c, size_t i) {
    const GraphReference &r = c.graph.references[i];
    std::string tooltip = r.lines.empty() ? "" : ", tooltip=" + DotQuoted(LinesText(r.lines));
    std::fprintf(c.out, "    %s -> %s [%s%s];\n", nodeId(static_cast<size_t>(r.referrer)).c_str(),
                 nodeId(r.referenced).c_str(), DOT_REFERENCE_STYLE, tooltip.c_str());
}

// Every style the graph uses, on four boxes: a root calls a function twice, which calls a
// library function, passes a callback and calls back into the root.
void end(WriterContext &c) {
    DotLegend(c.out, {
        std::string("\"legend_root\" [label=\"root\", ") + DOT_ROOT_STYLE + "]",
        "\"legend_defined\" [label=\"defined\\nfunction\"]",
        std::string("\"legend_library\" [label=\"library\\nfunction\", ") + DOT_LIBRARY_STYLE + "]",
        "\"legend_callback\" [label=\"referenced\\nfunction\"]",
        "\"legend_root\" -> \"legend_defined\" [label=\"2 calls\"]",
        "\"legend_defined\" -> \"legend_library\" [label=\"call\"]",
        std::string("\"legend_defined\" -> \"legend_callback\" [label=\"reference\", ") + DOT_REFERENCE_STYLE + "]",
        std::string("\"legend_defined\" -> \"legend_root\" [label=\"recursion\", ") + DOT_BACK_CALL_STYLE + "]",
    });
    std::fputs("}\n", c.out);
}
}  // namespace

const GraphWriter DotWriter = {"dot", begin, beginModule, function, endModule, call, reference, nullptr, nullptr, end};
