// views.cpp: the view settings, the functions that are roots, and which functions only
// references reach.
#include "engine/graph/views.h"

#include <algorithm>

// Picks the functions a report starts from and tells which ones are reached by reference alone,
// using the caller and reference lists of the call graph. Views must be filled before
// ChooseGraphRoots or ReferencedNeverCalled runs, since both read it on every call. Roots are
// returned as indices into g.functions.
ViewSettings Views;

std::vector<size_t> AllRoots(const CallGraph &g) {
    std::vector<size_t> roots;
    for (size_t self = 0; self < g.functions.size(); ++self) {
        const GraphFunction &f = g.functions[self];
        if (f.library()) continue;
        bool reached = false;
        // Self calls are skipped, but two functions that call only each other are both reached, so
        // neither becomes a root.
        for (size_t c : f.callers) reached = reached || g.calls[c].caller != self;
        for (size_t r : f.referencedBy) {
            LONG referrer = g.references[r].referrer;  // a table at file scope is no listed function
            reached = reached || (referrer != FILE_SCOPE && referrer != static_cast<LONG>(self));
        }
        if (!reached) roots.push_back(self);
    }
    return roots;
}

std::vector<size_t> ChooseGraphRoots(const CallGraph &g, CONST_STRPTR target) {
    if (Views.allRoots) return AllRoots(g);
    std::vector<size_t> roots;
    std::vector<std::string> names{target ? target : ""};
    names.insert(names.end(), Views.moreRoots.begin(), Views.moreRoots.end());
    for (const std::string &name : names) {
        LONG f = FindNamedFunction(g, name);
        if (f < 0 || g.functions[f].library()) continue;
        // A repeated name keeps its first place: target a with moreRoots b, a gives a, b.
        if (std::find(roots.begin(), roots.end(), static_cast<size_t>(f)) == roots.end()) roots.push_back(static_cast<size_t>(f));
    }
    return roots;
}

bool ReferencedNeverCalled(LONG function) {
    if (!Views.references || function < 0 || !HaveCallGraph()) return false;
    const CallGraph &g = KeptCallGraph();
    if (static_cast<size_t>(function) >= g.functions.size()) return false;
    const GraphFunction &f = g.functions[function];
    // Unlike in AllRoots, a self call counts as a caller here.
    return !f.library() && f.callers.empty() && !f.referencedBy.empty();
}
