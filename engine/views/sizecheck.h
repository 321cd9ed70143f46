// sizecheck.h: the size of a picture before dot is given it. Graphviz takes minutes over a
// thousand nodes and often fails on them; a picture of more nodes than the limit
// (ViewSettings::maxNodes) is not drawn, and what it would have been is told with the options
// that make it drawable and the sizes they give ("--depth 2: 180 nodes").
#pragma once
#include <string>
#include <vector>

#include "engine/graph/callgraph.h"
#include "engine/graph/selection.h"
#include "engine/graph/views.h"

// What a picture shows: the calls from the roots down, the callers of the targets, or the
// modules and the calls between them.
enum class PictureKind { Calls, Callers, Modules };

struct PictureSize {
    size_t nodes = 0, edges = 0;
};
// The nodes and edges the writer of kind would draw for the selection.
PictureSize SizeOfPicture(const CallGraph &g, const GraphSelection &shown, const ViewSettings &v, PictureKind kind);
// True when a picture of that size may be drawn under the settings' limit.
bool Drawable(const PictureSize &size, const ViewSettings &v);
// The options that make the picture drawable, each with what it would give, in the order they
// are tried: "--depth 2: 180 nodes", "--no-library: 250 nodes", "--no-library --depth 3: 280
// nodes", "--module-graph: 40 modules", "--callers NAME: 25 nodes", "--min-calls 4: 120
// modules". starts are the roots (Calls, Modules) or the targets (Callers). Empty when none does.
std::vector<std::string> DrawableWith(const CallGraph &g, const std::vector<size_t> &starts, const ViewSettings &v,
                                      PictureKind kind);
