// selection.cpp: the parts of the call graph a view shows, and the walk of a callers tree.
#include "engine/graph/selection.h"

#include <deque>

#include "engine/graph/glob.h"

namespace {
using Edges = std::vector<size_t>;

// Every flag starts false. The initializers follow the field order of GraphSelection, and since
// all are the same vector type, a swapped pair would still compile with wrong sizes.
GraphSelection emptySelection(const CallGraph &g) {
    return {std::vector<bool>(g.functions.size()), std::vector<bool>(g.calls.size()),
            std::vector<bool>(g.calls.size()), std::vector<bool>(g.references.size()),
            std::vector<bool>(g.functions.size())};
}

// The function at the other end of an edge, walking down (callee, referenced) or up (caller).
struct Direction {
    bool up;
    size_t next(const CallGraph &g, size_t call) const { return up ? g.calls[call].caller : g.calls[call].callee; }
    const Edges &calls(const CallGraph &g, size_t f) const { return up ? g.functions[f].callers : g.functions[f].calls; }
};

// Breadth first from the starts, so that a function's depth is its shortest distance; gives
// the depths (-1: not reached).
std::vector<LONG> reach(const CallGraph &g, const std::vector<size_t> &starts, const ViewSettings &v, Direction dir,
                        GraphSelection &s) {
    // The depth doubles as the visited mark: anything but -1 is already queued and is not queued
    // again, so cycles end.
    std::vector<LONG> depth(g.functions.size(), -1);
    std::deque<size_t> todo;
    for (size_t f : starts) {
        if (depth[f] >= 0) continue;
        depth[f] = 0;
        // Starts are not tested against LeftOut here; a caller that wants them filtered passes
        // them through shownRoots first.
        s.function[f] = s.highlighted[f] = true;
        todo.push_back(f);
    }
    auto visit = [&](size_t from, size_t to) {
        // A left-out function is never queued, so whatever only it reaches stays hidden too. The
        // first visit sets the depth for good, which is the shortest because the queue runs in
        // order of depth.
        if (depth[to] >= 0 || LeftOut(g.functions[to], v)) return;
        depth[to] = depth[from] + 1;
        s.function[to] = true;
        todo.push_back(to);
    };
    while (!todo.empty()) {
        size_t f = todo.front();
        todo.pop_front();
        // A function at the limit is shown but not expanded: with depth 1, a root (0) shows its
        // callees (1), and theirs are not visited.
        if (v.depth != NO_DEPTH_LIMIT && depth[f] >= v.depth) continue;
        for (size_t c : dir.calls(g, f)) visit(f, dir.next(g, c));
        if (!dir.up)
            for (size_t r : g.functions[f].references) visit(f, g.references[r].referenced);
    }
    return depth;
}

std::vector<size_t> shownRoots(const CallGraph &g, const std::vector<size_t> &roots, const ViewSettings &v) {
    std::vector<size_t> kept;
    for (size_t r : roots)
        if (!LeftOut(g.functions[r], v)) kept.push_back(r);
    return kept;
}

// Depth first over the shown calls from the starts (then from every shown function not yet
// met): a call to a function on the current path goes back into it.
void markBackCalls(const CallGraph &g, const std::vector<size_t> &starts, Direction dir, GraphSelection &s) {
    enum : char { NEW, ON_PATH, DONE };
    std::vector<char> state(g.functions.size(), NEW);
    struct Frame {
        size_t function, next;
    };
    auto walkFrom = [&](size_t start) {
        if (state[start] != NEW || !s.function[start]) return;
        // The path is an explicit stack, so a long call chain does not deepen the program's own
        // stack.
        std::vector<Frame> path{{start, 0}};
        state[start] = ON_PATH;
        while (!path.empty()) {
            Frame &top = path.back();
            const Edges &calls = dir.calls(g, top.function);
            if (top.next == calls.size()) {
                state[top.function] = DONE;
                path.pop_back();
                continue;
            }
            // The index moves on before any push, so the walk resumes at the following call. The
            // push may reallocate path, after which top must not be used.
            size_t c = calls[top.next++];
            if (!s.call[c]) continue;
            size_t to = dir.next(g, c);
            // If A calls B and B calls A, a walk from A marks B's call. A function calling itself
            // is marked as well; a call to a DONE function only joins a finished branch and is
            // not.
            if (state[to] == ON_PATH) s.backCall[c] = true;
            if (state[to] != NEW) continue;
            state[to] = ON_PATH;
            path.push_back({to, 0});
        }
    };
    // The starts go first because the entry point decides which call of a cycle is marked. The
    // second loop picks up functions shown through references alone.
    for (size_t f : starts) walkFrom(f);
    for (size_t f = 0; f < g.functions.size(); ++f) walkFrom(f);
}

void showEdgesBetweenShown(const CallGraph &g, bool references, GraphSelection &s) {
    for (size_t c = 0; c < g.calls.size(); ++c) s.call[c] = s.function[g.calls[c].caller] && s.function[g.calls[c].callee];
    if (!references) return;
    for (size_t r = 0; r < g.references.size(); ++r) {
        const GraphReference &ref = g.references[r];
        // FILE_SCOPE is -1, so it must be ruled out before the referrer serves as an index.
        s.reference[r] = ref.referrer != FILE_SCOPE && s.function[ref.referrer] && s.function[ref.referenced];
    }
}
}  // namespace

bool LeftOut(const GraphFunction &f, const ViewSettings &v) {
    if (v.noLibrary && f.library()) return true;
    for (const std::string &pattern : v.excludes)
        if (GlobMatch(pattern, f.name)) return true;
    return false;
}

GraphSelection SelectDown(const CallGraph &g, const std::vector<size_t> &roots, const ViewSettings &v) {
    GraphSelection s = emptySelection(g);
    std::vector<size_t> kept = shownRoots(g, roots, v);
    reach(g, kept, v, {false}, s);
    showEdgesBetweenShown(g, true, s);
    // Runs last, since it follows only calls already flagged as shown.
    markBackCalls(g, kept, {false}, s);
    return s;
}

GraphSelection SelectUp(const CallGraph &g, const std::vector<size_t> &targets, const ViewSettings &v) {
    GraphSelection s = emptySelection(g);
    // Targets go in unfiltered, so one that an exclude matches is still shown.
    reach(g, targets, v, {true}, s);
    showEdgesBetweenShown(g, false, s);
    markBackCalls(g, targets, {true}, s);
    return s;
}

std::vector<LONG> ReachDepths(const CallGraph &g, const std::vector<size_t> &starts, const ViewSettings &v, bool up) {
    ViewSettings unlimited = v;
    unlimited.depth = NO_DEPTH_LIMIT;
    // Needed only because reach writes its flags somewhere; the depths are the result.
    GraphSelection s = emptySelection(g);
    return reach(g, up ? starts : shownRoots(g, starts, v), unlimited, {up}, s);
}

GraphSelection SelectAll(const CallGraph &g) {
    GraphSelection s = emptySelection(g);
    s.function.assign(g.functions.size(), true);
    showEdgesBetweenShown(g, true, s);
    return s;
}

void WalkCallers(const CallGraph &g, size_t target, const ViewSettings &v,
                 const std::function<void(const TreeBox &)> &box) {
    // expanded lasts for the whole walk, while onPath is cleared when a function's callers are
    // finished.
    std::vector<bool> expanded(g.functions.size()), onPath(g.functions.size());
    struct Frame {
        size_t function, next;
    };
    std::vector<Frame> path;
    auto enter = [&](size_t f, LONG count) {
        LONG depth = static_cast<LONG>(path.size());
        box({f, depth, count, false});
        bool deeper = v.depth == NO_DEPTH_LIMIT || depth < v.depth;
        // The box is already out, so a repeated function still appears, without its callers. One
        // cut off by depth is not marked expanded, so a later, shallower box can still open it.
        if (expanded[f] || !deeper) return;
        expanded[f] = onPath[f] = true;
        path.push_back({f, 0});
    };
    enter(target, g.functions[target].uses);
    while (!path.empty()) {
        Frame &top = path.back();
        const Edges &callers = g.functions[top.function].callers;
        if (top.next == callers.size()) {
            onPath[top.function] = false;
            path.pop_back();
            continue;
        }
        const GraphCall &c = g.calls[callers[top.next++]];
        if (LeftOut(g.functions[c.caller], v)) continue;
        // The path holds the ancestors, so its size is the new box's depth: 1 for a direct caller
        // of target.
        if (onPath[c.caller])
            box({c.caller, static_cast<LONG>(path.size()), c.count, true});
        else
            enter(c.caller, c.count);
    }
}
