// modulegraph.h: what the module graph draws, for its writer and for the size check: the
// edges between modules with their calls, and the modules that are drawn.
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "engine/graph/selection.h"

// (from, to) modules, the library's -1: the shown calls between them, each at least minCalls.
using ModuleEdges = std::map<std::pair<LONG, LONG>, LONG>;
ModuleEdges ModuleEdgesOf(const CallGraph &g, const GraphSelection &shown, const ViewSettings &v);
// By module index: drawn; every module, but with minCalls above 1 only those an edge touches.
std::vector<bool> DrawnModules(const CallGraph &g, const ModuleEdges &edges, const ViewSettings &v);
