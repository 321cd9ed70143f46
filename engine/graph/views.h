// views.h: what the views of the call graph are asked for: the report's roots, the callers
// trees, the references section, and what a picture leaves out. Batch mode sets it from its
// options; the window keeps the defaults (the target alone, everything shown).
#pragma once
#include <string>
#include <vector>

#include "engine/graph/callgraph.h"
#include "platform/types.h"

constexpr LONG NO_DEPTH_LIMIT = -1;
constexpr LONG DEFAULT_MAX_NODES = 300;  // a larger picture is not given to dot (0: no limit)

struct ViewSettings {
    std::vector<std::string> moreRoots;  // roots after the target, each with a diagram of its own
    bool allRoots = false;               // every function that no other one calls or references
    bool references = false;             // "Referenced, never called" apart from the unused list
    std::vector<std::string> callers;    // a callers tree for each, after the diagrams
    LONG depth = NO_DEPTH_LIMIT;         // call levels shown below a root (above a callers tree's function)
    std::vector<std::string> excludes;   // globs on names: left out with what only they reach
    bool noLibrary = false;              // library functions left out of the pictures
    LONG maxNodes = DEFAULT_MAX_NODES;   // the most nodes a picture dot draws may have; 0: any number
    LONG minCalls = 1;                   // module graph: edges of fewer calls (and modules left alone) dropped
    std::string rules = "classic";       // the rule set of the last call scan (set by the profile run)
    // The run keeps its call graph, with the lines and references behind it, for the views and
    // the report's sections that read it. Batch mode keeps none when it asks for no view.
    bool keepGraph = true;
};
extern ViewSettings Views;

// The report's roots for a run with this target: the target and the further roots, or with
// allRoots the graph's own roots. Recorded in the kept graph for the views. Out of memory:
// std::bad_alloc, for the profile run to fail as a whole (never fewer diagrams than asked for).
std::vector<std::string> ChooseRoots(CONST_STRPTR target);
// Every defined function that no other listed function calls or references, once per name, in
// module and list order (a function that only calls itself is one).
std::vector<std::string> AllRoots(const CallGraph &g);
// The defined function of that name that only references reach (the unused list leaves it to
// the references section), with --references.
bool ReferencedNeverCalled(CONST_STRPTR name);
