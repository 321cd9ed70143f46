// dot_check.h: a small reader of Graphviz's language, as strict as dot about what the writers
// produce: one digraph, statements of nodes, edges, attributes and subgraphs, quoted strings
// read as dot reads them. It gives every node's attributes, so that labels can be compared
// with the names they show.
#pragma once
#include <map>
#include <string>

namespace fuzz {
struct DotGraph {
    std::map<std::string, std::map<std::string, std::string>> nodes;  // by node id: its attributes
    size_t edges = 0;
};

// Reads text as one digraph; false with the reason (and where) when dot would refuse it, when
// an edge names a node not declared before it, or when a node is declared twice.
bool ReadDot(const std::string &text, DotGraph &graph, std::string &why);

// What a label shows: dot's escapes undone (\\ is a backslash; \N, \G, \n and the like are
// not expected in a name and count as their letter).
std::string LabelText(const std::string &value);
}  // namespace fuzz
