// roots.h: the functions the report's diagrams start from, as users name them (NAME, or
// FILE:NAME where FILE is a listed path or its ending after a '/'), found in the model, and the
// same functions in the call graph.
#pragma once
#include <string>
#include <vector>

#include "engine/graph/callgraph.h"
#include "engine/model/RMStructs.h"

struct NamedRecord {
    Function *record = nullptr;       // the defined record the diagram starts from; null: none
    std::vector<std::string> others;  // a bare name: the other modules that define it too
};
// The classic rules keep their own look-up for a bare name (the module of its flat-table
// entry); the modern rules take its first definition in module order.
NamedRecord FindNamedRecord(const std::string &spec);

// The graph's function of a defined record; -1 when the graph has none.
LONG GraphFunctionOf(const CallGraph &g, const Function *record);
// The defined record a diagram of a graph function starts from; null for a library function.
Function *RecordOfGraphFunction(const CallGraph &g, size_t function);
