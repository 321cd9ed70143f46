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
// The header every graph starts with: its name and the fonts of graph, nodes and edges.
void DotBegin(FILE *out, std::string_view name);
