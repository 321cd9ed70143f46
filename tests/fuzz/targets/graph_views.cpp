// graph_views.cpp: the kept call graph, its roots, selections and callers trees checked, and
// every writer run into memory.
#include "tests/fuzz/targets/graph_views.h"

#include <algorithm>

#include "engine/graph/callgraph.h"
#include "engine/graph/selection.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/views/graphviews.h"
#include "engine/views/graphwriter.h"
#include "tests/fuzz/targets/support.h"

namespace fuzz {
namespace {
// Every call and reference indexes real functions, and is listed at both of its ends.
void checkGraph(const char *name, const CallGraph &g) {
    // Defined functions must come first: once a library function has been seen, each later one
    // must be a library function too.
    bool library = false;
    for (const GraphFunction &f : g.functions) {
        Check(!library || f.library(), name, "a defined function after the library's");
        library = library || f.library();
        Check(f.library() || (f.module >= 0 && static_cast<size_t>(f.module) < g.modules.size()), name,
              "a defined function of no module");
        // Calls are stored once per pair with a count, so a function called twice by one caller
        // and three times by another must show 5 uses.
        LONG uses = 0;
        for (size_t c : f.callers) uses += g.calls[c].count;
        Check(uses == f.uses, name, "a function's uses are not the counts of its callers");
    }
    for (size_t i = 0; i < g.calls.size(); ++i) {
        const GraphCall &c = g.calls[i];
        // Both ends are checked against the bounds first, because the lines below index the
        // function list with them.
        Check(c.caller < g.functions.size() && c.callee < g.functions.size(), name, "a call of no function");
        Check(!g.functions[c.caller].library(), name, "a library function makes a call");
        const auto &out = g.functions[c.caller].calls, &in = g.functions[c.callee].callers;
        // Counting, not just finding, also catches a call listed twice. A function that calls
        // itself has the call once in each of its two lists.
        Check(std::count(out.begin(), out.end(), i) == 1 && std::count(in.begin(), in.end(), i) == 1, name,
              "a call is not listed once at each end");
    }
    for (const GraphReference &r : g.references) {
        Check(r.referenced < g.functions.size() && !g.functions[r.referenced].library(), name,
              "a reference to no defined function");
        // FILE_SCOPE stands in for an index when the reference lies outside any function, so it
        // has to be allowed before the range test.
        Check(r.referrer == FILE_SCOPE || (r.referrer >= 0 && static_cast<size_t>(r.referrer) < g.functions.size()), name,
              "a reference from no function");
    }
    for (size_t r : g.roots) Check(r < g.functions.size(), name, "a root that is no function");
}

// With --roots all, every root is a defined function that no other function calls or references.
void checkRoots(const char *name, const CallGraph &g, const std::vector<std::string> &roots, const std::string &target) {
    // Without allRoots only the first root is fixed, as the target's name. It is compared as text
    // and not looked up, so it may name a function the graph does not have.
    if (!Views.allRoots) {
        Check(!roots.empty() && roots[0] == target, name, "the target is not the first root");
        return;
    }
    for (const std::string &root : roots) {
        LONG f = g.find(root);
        Check(f >= 0 && !g.functions[f].library(), name, "a root that is no defined function");
        // A call from the function to itself does not disqualify a root; the same goes for
        // references below, where file scope is accepted as well.
        for (size_t c : g.functions[f].callers)
            Check(g.calls[c].caller == static_cast<size_t>(f), name, "a root that another function calls");
        for (size_t r : g.functions[f].referencedBy) {
            LONG by = g.references[r].referrer;
            Check(by == FILE_SCOPE || by == f, name, "a root that another function references");
        }
    }
}

// A shown call or reference joins shown functions; what settings leave out is not shown,
// but for the starts of a view upwards.
void checkSelection(const char *name, const CallGraph &g, const GraphSelection &s, bool up) {
    // The selection's flags run parallel to the graph's lists: entry f of s.function belongs to
    // g.functions[f], and likewise for calls and references.
    for (size_t f = 0; f < g.functions.size(); ++f) {
        Check(!s.highlighted[f] || s.function[f], name, "a highlighted function is not shown");
        Check(!s.function[f] || !LeftOut(g.functions[f], Views) || (up && s.highlighted[f]), name,
              "a function left out is shown");
    }
    for (size_t c = 0; c < g.calls.size(); ++c) {
        bool ends = s.function[g.calls[c].caller] && s.function[g.calls[c].callee];
        // Equality tests both directions: a call between two shown functions must be shown.
        // References are held to one direction only, so one may stay hidden although both its ends
        // are shown.
        Check(s.call[c] == ends, name, "a call is shown without both ends, or not shown between them");
        Check(!s.backCall[c] || s.call[c], name, "a call back is not shown");
    }
    for (size_t r = 0; r < g.references.size(); ++r) {
        const GraphReference &ref = g.references[r];
        Check(!s.reference[r] || (ref.referrer != FILE_SCOPE && s.function[ref.referrer] && s.function[ref.referenced]),
              name, "a reference is shown without both ends");
    }
}

// Each box below the top stands for a call of the box above it (its count), by a function
// not left out, recursive exactly when it is on the path, within the depth.
void checkCallersTree(const char *name, const CallGraph &g, size_t target) {
    // Holds the functions from the top down to the last opened box, so path[d] is the one at depth
    // d.
    std::vector<size_t> path;
    size_t boxes = 0;
    WalkCallers(g, target, Views, [&](const TreeBox &b) {
        // The increment inside the test numbers the top box 1, which the next branch relies on.
        // The bound also catches a walk that keeps circling through recursion.
        Check(++boxes <= 1 + g.calls.size(), name, "a callers tree has more boxes than the graph has calls");
        if (boxes == 1) {
            Check(b.function == target && b.depth == 0 && b.count == g.functions[target].uses && !b.recursive, name,
                  "a callers tree does not start at its function");
        } else {
            // A box may be at most one level below the last opened one: with two functions on the
            // path, depths 1 and 2 are possible and 3 is a skipped level.
            Check(b.depth >= 1 && static_cast<size_t>(b.depth) <= path.size(), name, "a box skips a level");
            Check(Views.depth == NO_DEPTH_LIMIT || b.depth <= Views.depth, name, "a box below the depth");
            Check(!LeftOut(g.functions[b.function], Views), name, "a box of a function left out");
            // Cutting the path to the box's depth drops finished branches and leaves the parent at
            // the back. With three functions on the path, a box at depth 1 cuts it to the top
            // function alone.
            path.resize(static_cast<size_t>(b.depth));
            bool calls = false;
            for (size_t c : g.functions[path.back()].callers)
                calls = calls || (g.calls[c].caller == b.function && g.calls[c].count == b.count);
            Check(calls, name, "a box that stands for no call of the box above");
            // Searched after the cut, so only ancestors count; a function met in a sibling branch
            // is not recursion.
            bool onPath = std::find(path.begin(), path.end(), b.function) != path.end();
            Check(b.recursive == onPath, name, "a box is marked recursive when it is not on the path, or not when it is");
        }
        // A recursive box is not pushed. Anything the walk put below it would then be deeper than
        // the path is long and fail the level check, so such a box must be a leaf.
        if (!b.recursive) {
            path.resize(static_cast<size_t>(b.depth));
            path.push_back(b.function);
        }
    });
}

// The trees choose between views for a writer that serves both, as TreeWriter does: an empty list
// asks for the call tree, a filled one for the callers trees.
std::string written(const GraphWriter &writer, const GraphSelection &shown, const std::vector<size_t> &trees) {
    MemoryOutput out;
    WriterContext context{KeptCallGraph(), shown, Views, trees, out.stream(), {}};
    Check(RunWriter(writer, context), writer.name.data(), "a view could not be written");
    return out.Text();
}

// The callers trees as the report prints them, on an unpaginated page 80 wide.
std::string printedTrees() {
    // The report printer takes its stream and page layout from globals. The layout values stay set
    // afterwards, but outputFP is cleared because its stream belongs to out, which ends with this
    // function.
    MemoryOutput out;
    outputFP = out.stream();
    _Page_Length = 0;
    _Left_Margin = 5;
    width = 70;
    lineCnt = 0;
    PrintCallersTrees();
    outputFP = nullptr;
    return out.Text();
}
}  // namespace

// Views must be filled in beforehand, since the roots, selections and trees all depend on it. The
// graph is kept first, then the roots are chosen, and only then is g.roots used for the selection
// downwards.
WrittenViews WriteEveryView(const char *name, const std::string &target) {
    KeepCallGraph();
    Check(HaveCallGraph(), name, "no graph kept");
    Views.rules = "classic";
    std::vector<std::string> roots = ChooseRoots(target.c_str());
    const CallGraph &g = KeptCallGraph();
    checkGraph(name, g);
    checkRoots(name, g, roots, target);
    WrittenViews views;
    for (const std::string &callee : Views.callers) {
        // Names the graph does not know are dropped and repeats are merged: callers a, zz, a with
        // only a in the graph give one tree.
        LONG f = g.find(callee);
        if (f >= 0 && std::find(views.trees.begin(), views.trees.end(), static_cast<size_t>(f)) == views.trees.end())
            views.trees.push_back(static_cast<size_t>(f));
    }
    // The DOT views show what the roots reach, while the JSON and text views get the whole graph.
    GraphSelection down = SelectDown(g, g.roots, Views), all = SelectAll(g);
    checkSelection(name, g, down, false);
    views.calls = written(DotWriter, down, {});
    views.modules = written(ModuleGraphWriter, down, {});
    views.json = written(JsonWriter, all, views.trees);
    views.tree = written(TreeWriter, all, {});
    // Skipped when there are no trees, because an empty list would write the call tree a second
    // time; callersTree stays empty instead.
    if (!views.trees.empty()) views.callersTree = written(TreeWriter, all, views.trees);
    if (!views.trees.empty()) {
        GraphSelection up = SelectUp(g, views.trees, Views);
        checkSelection(name, g, up, true);
        views.callersCalls = written(DotWriter, up, {});
    }
    for (size_t t : views.trees) checkCallersTree(name, g, t);
    views.report = printedTrees();
    return views;
}
}  // namespace fuzz
