// selection.h: what a view of the call graph shows: from the roots down, or from functions up
// to their callers, within the depth, without the excluded functions and what only they reach,
// and the calls that go back into the path that reached them (recursion).
#pragma once
#include <functional>
#include <vector>

#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"

struct GraphSelection {
    std::vector<bool> function;     // by function index: shown
    std::vector<bool> call;         // by call index: shown (both ends shown)
    std::vector<bool> backCall;     // shown, and back into the path that reached its caller
    std::vector<bool> reference;    // by reference index: shown
    std::vector<bool> highlighted;  // the roots, or the functions whose callers are shown
};

// From the roots down through calls and references.
GraphSelection SelectDown(const CallGraph &g, const std::vector<size_t> &roots, const ViewSettings &v);
// From the targets up through the calls made to them (the targets are always shown).
GraphSelection SelectUp(const CallGraph &g, const std::vector<size_t> &targets, const ViewSettings &v);
// The shortest number of calls from the starts to each function (-1: not reached), as
// SelectDown (up: SelectUp) reaches them with these settings but without their depth limit:
// the functions of depth K or less are those that depth K shows.
std::vector<LONG> ReachDepths(const CallGraph &g, const std::vector<size_t> &starts, const ViewSettings &v, bool up);
// The whole graph, nothing highlighted.
GraphSelection SelectAll(const CallGraph &g);
// Left out by the settings: a library function with noLibrary, or a name an exclude matches.
bool LeftOut(const GraphFunction &f, const ViewSettings &v);

// One box of a callers tree: the function, its depth below the tree's function, the count of
// the call it stands for (the function's uses at the top) and whether it is already on the path.
struct TreeBox {
    size_t function;
    LONG depth;
    LONG count;
    bool recursive;
};
// Walks the callers tree of target in drawing order: a function's callers are shown under its
// first box only, a caller already on the path is marked recursive and not expanded.
void WalkCallers(const CallGraph &g, size_t target, const ViewSettings &v,
                 const std::function<void(const TreeBox &)> &box);
