// htmlpages.h: the pages of the HTML site (htmlsite.h) and what they share: the graph with
// what the site found out about it once (labels, page names, cycles, the unused functions),
// the page frame, and links to pages and source lines. Every page is self-contained: its
// style (and on the index its script) inline, nothing fetched from anywhere.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"
#include "engine/views/labels.h"

struct Site {
    const CallGraph &graph;
    const ViewSettings &settings;
    ViewLabels labels;
    std::vector<std::string> modulePages, functionPages;  // file names, by index
    std::vector<LONG> cycleOf;                 // by function: its index in cycles, or -1
    std::vector<std::vector<size_t>> cycles;   // functions that call round to themselves, each set once
    std::vector<bool> root, unused, onlyReferenced;  // by function
    std::vector<LONG> sourceLines;   // by module: the lines of its source as its page shows them (0: unreadable)
};
Site SiteOf(const CallGraph &g, const ViewSettings &v);

// What a function page shows of its neighbourhood: an SVG element drawn by dot, or why none.
struct Picture {
    std::string svg;
    std::string none;  // a sentence, when there is no picture
};

std::string IndexPage(const Site &site);
// The module's page with its source read from its path; a source that cannot be read is said.
std::string ModulePage(const Site &site, size_t module);
// The source of the module as its page shows it; false when it cannot be read (why in problem).
bool ReadSource(const GraphModule &module, std::string &text, std::string &problem);
// The lines of a source text: every line break ends one, and a last line may have none.
LONG LinesOf(const std::string &text);
std::string FunctionPage(const Site &site, size_t function, const Picture &picture);

// The frame: doctype, head with the title and the style, the header with its way back to the
// index; and the footer with the script (may be empty), closing the page.
std::string PageStart(const Site &site, std::string_view title, std::string_view heading);
std::string PageEnd(const Site &site, std::string_view script = {});
// <a href="page">label</a> of a function, with its library mark.
std::string FunctionLink(const Site &site, size_t function);
// <a href="module page#Lline">text</a>, or text alone when the module has no page; a line its
// page does not show (past the end of the source as read now) links to the page alone.
std::string SourceLink(const Site &site, LONG module, LONG line, std::string_view text);
// Lines as links into a module's source: "12, 14".
std::string LineLinks(const Site &site, LONG module, const std::vector<LONG> &lines);
// "1 function" / "2 functions".
std::string Counted(size_t n, std::string_view one, std::string_view many);
