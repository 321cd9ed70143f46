// views.cpp: the view settings, the choice of the report's roots, and which functions only
// references reach.
#include "engine/graph/views.h"

#include <algorithm>
#include <unordered_set>

ViewSettings Views;

std::vector<std::string> AllRoots(const CallGraph &g) {
    std::vector<std::string> roots;
    std::unordered_set<std::string> named;  // a name is a root once, and only when no other function calls it
    for (const GraphFunction &f : g.functions) {
        if (f.library()) continue;
        size_t self = static_cast<size_t>(g.find(f.name));
        bool reached = false;
        for (size_t c : g.functions[self].callers) reached = reached || g.calls[c].caller != self;
        for (size_t r : g.functions[self].referencedBy) {
            LONG referrer = g.references[r].referrer;  // a table at file scope is no listed function
            reached = reached || (referrer != FILE_SCOPE && referrer != static_cast<LONG>(self));
        }
        if (!reached && named.insert(f.name).second) roots.push_back(f.name);
    }
    return roots;
}

std::vector<std::string> ChooseRoots(CONST_STRPTR target) {
    std::vector<std::string> roots;
    if (Views.allRoots) {
        roots = AllRoots(KeptCallGraph());
    } else {
        roots.push_back(target ? target : "");
        for (const std::string &more : Views.moreRoots)  // a root named twice gets one diagram
            if (std::find(roots.begin(), roots.end(), more) == roots.end()) roots.push_back(more);
    }
    KeepRoots(roots);
    return roots;
}

bool ReferencedNeverCalled(CONST_STRPTR name) {
    if (!Views.references || !name || !HaveCallGraph()) return false;
    const CallGraph &g = KeptCallGraph();
    LONG f = g.find(name);
    return f >= 0 && !g.functions[f].library() && g.functions[f].callers.empty() && !g.functions[f].referencedBy.empty();
}
