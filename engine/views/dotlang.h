// dotlang.h: pieces of Graphviz's language shared by the writers that speak it.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// text as a quoted DOT string: quotes and backslashes escaped, control characters as blanks.
std::string DotQuoted(std::string_view text);
// "line 12" or "lines 12, 14"; empty when there is none.
std::string LinesText(const std::vector<LONG> &lines);
// The header every graph starts with: its name, the fonts of graph, nodes and edges, and
// newrank (the ranking that also draws graphs whose clusters the older one gives up on).
void DotBegin(FILE *out, std::string_view name);
// What dot said of its failure, from its error stream: the first line that says "Error", else
// its first line; "" when it said nothing.
std::string DotSaid(std::string_view errors);
// A small frame "Legend" with the given lines (node and edge statements), in the legend's
// smaller type; its nodes are named "legend_...", which no graph node is.
void DotLegend(FILE *out, const std::vector<std::string> &statements);

// The styles the call graph and its legend share.
extern const char *const DOT_ROOT_STYLE;       // a root, or the function whose callers are shown
extern const char *const DOT_LIBRARY_STYLE;    // a library function
extern const char *const DOT_BACK_CALL_STYLE;  // a call back into the path that reached its caller
extern const char *const DOT_REFERENCE_STYLE;  // a reference: the function named, not called
