// sizecheck.cpp: a picture's size, and the options that would make a picture too large drawable.
#include "engine/views/sizecheck.h"

#include <algorithm>
#include <cstddef>

#include "engine/views/modulegraph.h"

namespace {
constexpr size_t CALLERS_TRIED = 8;  // the most-called functions whose callers' pictures are sized

size_t count(const std::vector<bool> &which) { return static_cast<size_t>(std::count(which.begin(), which.end(), true)); }

std::string nodes(const std::string &options, size_t n, const char *what = "nodes") {
    return options + ": " + std::to_string(n) + " " + what;
}

// Meant for a positive maxNodes: Drawable treats zero or less as no limit and decides that before
// it gets here.
size_t limit(const ViewSettings &v) { return static_cast<size_t>(v.maxNodes); }

// The deepest depth below the one asked for (at least 1) whose picture fits, as "--depth K: N
// nodes" after the options before; nothing when none does.
void deepestThatFits(const CallGraph &g, const std::vector<size_t> &starts, const ViewSettings &v, bool up,
                     const std::string &before, std::vector<std::string> &options) {
    // A negative depth marks a function the walk did not reach; such functions are left out of the
    // counts.
    std::vector<LONG> depth = ReachDepths(g, starts, v, up);
    std::vector<size_t> at;  // functions by depth
    for (LONG d : depth) {
        if (d < 0) continue;
        // Depths may come in any order, so the table grows to the deepest seen so far: depths 0,
        // 1, 1, 2 and -1 give the counts 1, 2, 1.
        if (static_cast<size_t>(d) >= at.size()) at.resize(static_cast<size_t>(d) + 1);
        ++at[static_cast<size_t>(d)];
    }
    // Depth 0 holds the starts themselves, which are part of the picture at any depth, so the
    // running total begins with them.
    size_t shown = at.empty() ? 0 : at[0];
    LONG best = -1;
    size_t bestNodes = 0;
    // The depth asked for is not offered again, so the search stays below it; without a depth
    // limit it may go to the deepest level reached.
    LONG below = v.depth == NO_DEPTH_LIMIT ? static_cast<LONG>(at.size()) : v.depth;
    // With counts 1, 40, 200, 900 and a limit of 300 the totals are 41, 241, 1141: the loop stops
    // at depth 3 and "--depth 2: 241 nodes" is offered.
    for (LONG k = 1; k < below && static_cast<size_t>(k) < at.size(); ++k) {
        shown += at[static_cast<size_t>(k)];
        // Totals never shrink with depth, so no deeper level can fit once one is too large.
        if (shown > limit(v)) break;
        best = k;
        bestNodes = shown;
    }
    if (best > 0) options.push_back(nodes(before + "--depth " + std::to_string(best), bestNodes));
}

void withoutLibrary(const CallGraph &g, const std::vector<size_t> &roots, const ViewSettings &v,
                    std::vector<std::string> &options) {
    // The library is already left out, so the option would change nothing.
    if (v.noLibrary) return;
    ViewSettings without = v;
    without.noLibrary = true;
    // The selection is made anew under the changed copy of the settings; if that is still too
    // large, the depth search runs on the same copy and puts both options in one suggestion.
    PictureSize size = SizeOfPicture(g, SelectDown(g, roots, without), without, PictureKind::Calls);
    if (Drawable(size, without)) options.push_back(nodes("--no-library", size.nodes));
    else deepestThatFits(g, roots, without, false, "--no-library ", options);
}

void moduleGraph(const CallGraph &g, const std::vector<size_t> &roots, const ViewSettings &v,
                 std::vector<std::string> &options) {
    // Uses the same selection as the call picture, with its functions merged into their modules.
    PictureSize size = SizeOfPicture(g, SelectDown(g, roots, v), v, PictureKind::Modules);
    if (Drawable(size, v)) options.push_back(nodes("--module-graph", size.nodes, "modules"));
}

// The callers of the defined functions called from most places, the first whose picture fits.
void callersOfMostCalled(const CallGraph &g, const std::vector<size_t> &roots, const ViewSettings &v,
                         std::vector<std::string> &options) {
    GraphSelection shown = SelectDown(g, roots, v);
    std::vector<size_t> called;
    for (size_t f = 0; f < g.functions.size(); ++f)
        if (shown.function[f] && !g.functions[f].library() && g.functions[f].callers.size() > 1) called.push_back(f);
    // Caps the sorted range at the candidates there are, so that the middle iterator cannot pass
    // the end.
    size_t tried = std::min(called.size(), CALLERS_TRIED);
    // Only the first "tried" entries are put in order; those after them are in no particular order
    // and are not read.
    std::partial_sort(called.begin(), called.begin() + static_cast<std::ptrdiff_t>(tried), called.end(),
                      [&](size_t a, size_t b) {
                          size_t x = g.functions[a].callers.size(), y = g.functions[b].callers.size();
                          return x != y ? x > y : a < b;  // the first in list order among equals
                      });
    for (size_t i = 0; i < tried; ++i) {
        PictureSize size = SizeOfPicture(g, SelectUp(g, {called[i]}, v), v, PictureKind::Callers);
        if (!Drawable(size, v)) continue;
        options.push_back(nodes("--callers " + g.functions[called[i]].name, size.nodes));
        return;
    }
}

// The smallest --min-calls above the one given whose module graph fits.
void fewestCallsThatFit(const CallGraph &g, const std::vector<size_t> &roots, const ViewSettings &v,
                        std::vector<std::string> &options) {
    // One selection serves every threshold, because minCalls is applied later, when the module
    // edges are built.
    GraphSelection shown = SelectDown(g, roots, v);
    std::vector<LONG> weights;
    // Only weights that occur are worth trying: with edges of 1, 3 and 7 calls, thresholds 2 and 3
    // keep the same edges.
    for (const auto &[ends, calls] : ModuleEdgesOf(g, shown, v)) weights.push_back(calls);
    std::sort(weights.begin(), weights.end());
    weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
    for (LONG k : weights) {
        // A threshold of 1 drops no edge, and one not above the current setting would give the
        // same picture again.
        if (k <= std::max<LONG>(v.minCalls, 1)) continue;
        ViewSettings fewer = v;
        fewer.minCalls = k;
        PictureSize size = SizeOfPicture(g, shown, fewer, PictureKind::Modules);
        if (!Drawable(size, fewer)) continue;
        options.push_back(nodes("--min-calls " + std::to_string(k), size.nodes, "modules"));
        return;
    }
}
}  // namespace

PictureSize SizeOfPicture(const CallGraph &g, const GraphSelection &shown, const ViewSettings &v, PictureKind kind) {
    // Function pictures are counted straight from the selection's flags, with references counted
    // as edges beside the calls.
    if (kind != PictureKind::Modules) return {count(shown.function), count(shown.call) + count(shown.reference)};
    ModuleEdges edges = ModuleEdgesOf(g, shown, v);
    PictureSize size{count(DrawnModules(g, edges, v)), edges.size()};
    // DrawnModules covers real modules only, so the library node is added here, once however many
    // edges lead to it.
    if (std::any_of(edges.begin(), edges.end(), [](const auto &e) { return e.first.second < 0; })) ++size.nodes;
    return size;
}

// Only nodes count against the limit, and a picture of exactly maxNodes still passes.
bool Drawable(const PictureSize &size, const ViewSettings &v) { return v.maxNodes <= 0 || size.nodes <= limit(v); }

// Does not test whether the picture is too large already; the order of the calls below is the
// order of the suggestions.
std::vector<std::string> DrawableWith(const CallGraph &g, const std::vector<size_t> &starts, const ViewSettings &v,
                                      PictureKind kind) {
    std::vector<std::string> options;
    switch (kind) {
    case PictureKind::Calls:
        deepestThatFits(g, starts, v, false, "", options);
        withoutLibrary(g, starts, v, options);
        moduleGraph(g, starts, v, options);
        callersOfMostCalled(g, starts, v, options);
        break;
    case PictureKind::Callers:
        deepestThatFits(g, starts, v, true, "", options);
        break;
    case PictureKind::Modules:
        fewestCallsThatFit(g, starts, v, options);
        break;
    }
    return options;
}
