// dotlang.cpp: quoting, the common header and the legend of the Graphviz writers.
#include "engine/views/dotlang.h"

#include <algorithm>

// Builds the pieces of DOT text that the graph writers print, and picks the line of dot's error
// output worth showing. The functions keep no state: text goes back as strings or straight to the
// given stream. The styles are bare attribute lists, which the writers set between brackets after
// a node or edge.
const char *const DOT_ROOT_STYLE = "style=\"filled,bold\", penwidth=2, fillcolor=\"#ffe9a0\"";
const char *const DOT_LIBRARY_STYLE = "shape=ellipse, color=gray45, fontcolor=gray30, style=dashed";
const char *const DOT_BACK_CALL_STYLE = "color=\"#c0392b\", fontcolor=\"#c0392b\", style=bold, constraint=false";
const char *const DOT_REFERENCE_STYLE = "style=dotted, arrowhead=empty";

std::string DotQuoted(std::string_view text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, compare below 0x20 and turn into a blank.
        q += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return q + '"';
}

std::string LinesText(const std::vector<LONG> &lines) {
    std::string text;
    for (LONG line : lines) text += (text.empty() ? (lines.size() > 1 ? "lines " : "line ") : ", ") + std::to_string(line);
    return text;
}

// Leaves the graph's brace open; the writer's end callback must close it.
void DotBegin(FILE *out, std::string_view name) {
    std::fprintf(out, "digraph %s {\n", DotQuoted(name).c_str());
    std::fputs("    graph [fontname=\"Helvetica\", fontsize=11, newrank=true];\n"
               "    node [fontname=\"Helvetica\", fontsize=10, shape=box];\n"
               "    edge [fontname=\"Helvetica\", fontsize=9];\n",
               out);
}

void DotLegend(FILE *out, const std::vector<std::string> &statements) {
    std::fputs("    subgraph \"cluster_legend\" {\n"
               "        label=\"Legend\"; style=rounded; color=gray75; fontcolor=gray40; fontsize=9; labeljust=l;\n"
               "        node [fontsize=8]; edge [fontsize=8];\n",
               out);
    for (const std::string &s : statements) std::fprintf(out, "        %s;\n", s.c_str());
    std::fputs("    }\n", out);
}

std::string DotSaid(std::string_view errors) {
    std::string first;
    for (size_t at = 0; at < errors.size();) {
        // A last line without a newline ends at the text's size, since find then gives npos.
        size_t end = std::min(errors.find('\n', at), errors.size());
        std::string line(errors.substr(at, end - at));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.find("Error") != std::string::npos) return line;
        if (first.empty()) first = line;
        at = end + 1;
    }
    return first;
}
