// graphwriter.h: the writers of the call graph's views, one record of callbacks per format
// and one file per writer; RunWriter calls the callbacks a writer has, in a fixed order, over
// what its selection shows. The table GraphViews says how the program offers each writer: its
// batch option, its file, what it shows. A new view is a new writer file and a row of the table.
#pragma once
#include <any>
#include <cstdio>
#include <span>
#include <string>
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
    std::string directory{};    // a directory view's directory (out is null); empty for the others
    bool failed = false;        // set by a writer whose own files could not be written (it told why)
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
extern const GraphWriter TreeWriter;         // treewriter.cpp: the call tree (or callers trees) as indented text
extern const GraphWriter HtmlWriter;         // htmlwriter.cpp: the browsable site, a directory of pages

// Where a view goes.
enum class ViewTarget {
    Report,     // into the report, after the diagrams, when callers trees are asked for; no file
    File,       // one file, written whole or not at all
    Directory,  // the files the writer makes in one directory (WriterContext::directory)
};

// What a view shows of the graph.
enum class ViewShows {
    RootsDown,           // the roots and what they reach
    CallersOrRootsDown,  // with callers trees asked for, their functions and their callers up
    Everything,          // every function, call and reference
};

// A view as the program offers it. Batch mode gives each row but the report's an option
// --NAME VALUE, with its help text; the window offers a file view's extensions. Rows name
// their fields (designated initializers); what a row leaves out has the value given here.
struct GraphView {
    std::string_view name;                   // the option's name, also the view's: "graph" is --graph FILE
    std::string_view value = "FILE";         // what the option takes, as the help names it
    ViewTarget target = ViewTarget::File;
    bool drawnByDot = false;                 // the writer writes Graphviz's language and dot draws it in
                                             // the format of the file's extension (.dot: the text itself)
    std::string_view extensions = "";        // the extensions its file is offered with, blank-separated;
                                             // a drawn view's file must have one of them (its format)
    bool standardOutput = false;             // "-" writes it to the standard output
    ViewShows shows = ViewShows::Everything;
    bool trees = false;                      // the writer also receives the callers trees asked for
    const GraphWriter *writer = nullptr;
    std::string_view help = "";              // what it shows, for --help: words; '\n' starts a line
};

// Every view, in the order the help lists them and batch mode writes them.
std::span<const GraphView> GraphViews();
const GraphView *FindGraphView(std::string_view name);  // null for an unknown name

// Runs every callback the writer has. False when the output stream reports an error or the
// writer failed.
bool RunWriter(const GraphWriter &writer, WriterContext &context);
