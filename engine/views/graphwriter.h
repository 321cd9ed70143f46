// graphwriter.h: the writers of the call graph's views, one record of callbacks per format
// and one file per writer; RunWriter calls the callbacks a writer has, in a fixed order, over
// what its selection shows. A new format is a new record and a row of GraphWriters.
#pragma once
#include <any>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/graph/callgraph.h"
#include "engine/graph/selection.h"

struct WriterContext {
    const CallGraph &graph;
    const GraphSelection &shown;
    const ViewSettings &settings;
    std::vector<size_t> trees;  // the functions whose callers trees the box callback receives
    FILE *out;                  // where the writer writes (the report for the callers tree)
    std::any state;             // the writer's own, from begin to end
};

struct GraphWriter {
    std::string_view name;
    void (*begin)(WriterContext &);
    void (*beginModule)(WriterContext &, size_t module);  // each module with a shown function
    void (*function)(WriterContext &, size_t function);   // shown: module by module, then the library's
    void (*endModule)(WriterContext &, size_t module);
    void (*call)(WriterContext &, size_t call);            // every shown call
    void (*reference)(WriterContext &, size_t reference);  // every shown reference
    void (*beginTree)(WriterContext &, size_t function);   // each function of trees, then its boxes
    void (*box)(WriterContext &, const TreeBox &);
    void (*end)(WriterContext &);
};

extern const GraphWriter DotWriter;          // dotwriter.cpp: Graphviz's language
extern const GraphWriter ModuleGraphWriter;  // modulegraph.cpp: modules and the calls between them
extern const GraphWriter JsonWriter;         // jsonwriter.cpp: the whole graph, see docs/callgraph-json.md
extern const GraphWriter CallersTreeWriter;  // callerstree.cpp: the report's boxes, from a function up
extern const GraphWriter TreeWriter;         // treewriter.cpp: the call tree (callers trees) as indented text
inline constexpr std::array<const GraphWriter *, 5> GraphWriters = {&DotWriter, &ModuleGraphWriter, &JsonWriter,
                                                                   &CallersTreeWriter, &TreeWriter};
const GraphWriter *FindGraphWriter(std::string_view name);  // null for an unknown name

// Runs every callback the writer has. False when the output stream reports an error.
bool RunWriter(const GraphWriter &writer, WriterContext &context);
