// graph_views.h: what the call-graph fuzz targets share: the graph kept from the model, its
// invariants, the report's roots, the selections and callers trees checked, and the text of
// every writer's view.
#pragma once
#include <string>
#include <vector>

namespace fuzz {
struct WrittenViews {
    std::string calls;         // the DOT graph from the roots down
    std::string callersCalls;  // the DOT graph of the callers trees' functions up (when asked)
    std::string modules;       // the DOT module graph
    std::string json;          // the whole graph with the callers trees
    std::string report;        // the callers trees as the report prints them
    std::string tree;          // the call tree as text
    std::string callersTree;   // the callers trees as text (when asked)
    std::vector<size_t> trees;  // the functions of the callers trees
};

// Keeps the graph of the model as the profile run does, chooses the roots for target, checks
// the graph, the roots, the selections and the callers trees, and writes every view.
WrittenViews WriteEveryView(const char *name, const std::string &target);
}  // namespace fuzz
