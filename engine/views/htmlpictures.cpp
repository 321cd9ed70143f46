// htmlpictures.cpp: the neighbourhood pictures of the function pages: their DOT text, the dot
// runs (one a batch of pages, each graph drawn into a file of its own, dot's error stream read
// for its own words), and dot's SVG made elements of the pages.
#include "engine/views/htmlpictures.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <set>
#include <unordered_map>

#include "engine/ownedfile.h"
#include "engine/streams.h"
#include "engine/views/dotlang.h"
#include "engine/views/htmltext.h"
#include "platform/dos.h"

// Draws the picture on a function's page: the function with its direct callers and callees.
// DrawNeighbourhoods writes a DOT graph for each function within the size limit and hands them as
// one text to runDot, which runs dot once, reads back an SVG file a graph and passes it through
// InlineSvg. The stem of the page name ties the steps together: it names the graph, returns in
// dot's title comment as the key of the drawing, and follows p_ in a node's id, from which the
// script builds the page to open. A function left without a drawing gets a sentence saying why.
const char *const NEIGHBOURHOOD_SCRIPT =
    "document.querySelectorAll('figure svg g.node[id^=\"p_\"]').forEach(function (node) {\n"
    "  node.addEventListener('click', function () { location.href = node.id.substring(2) + '.html'; });\n"
    "});\n";

namespace {
constexpr const char *DOT_PROGRAM = "dot";
constexpr const char *TITLE_MARK = "<!-- Title: ";  // dot's comment before each graph's <svg>
constexpr size_t DOT_OUTPUT_LIMIT = 1 << 16;       // its drawings go to files: its standard output stays empty

// The set holds f once even when it calls itself, and runs in ascending order, so the same graph
// gives the same DOT text.
std::set<size_t> neighbours(const Site &site, size_t f) {
    const CallGraph &g = site.graph;
    std::set<size_t> around{f};
    for (size_t c : g.functions[f].callers) around.insert(g.calls[c].caller);
    for (size_t c : g.functions[f].calls) around.insert(g.calls[c].callee);
    return around;
}

// cycleOf is negative for a function in no cycle; without the first test two such functions would
// pass as members of one cycle.
bool sameCycle(const Site &site, size_t a, size_t b) { return site.cycleOf[a] >= 0 && site.cycleOf[a] == site.cycleOf[b]; }

// The 5 characters cut off are ".html": the page f12_table_add.html gives the id p_f12_table_add,
// and the script drops the p_ and puts .html back.
std::string node(const Site &site, size_t f, bool centre) {
    const GraphFunction &fn = site.graph.functions[f];
    std::string attributes = "id=\"p_" + site.functionPages[f].substr(0, site.functionPages[f].size() - 5) +
                             "\", label=" + DotQuoted(FunctionLabel(site.graph, site.labels, f));
    if (fn.library()) attributes += std::string(", ") + DOT_LIBRARY_STYLE;
    if (centre) attributes += std::string(", ") + DOT_ROOT_STYLE;
    return "    \"n" + std::to_string(f) + "\" [" + attributes + "];\n";
}

// One arrow stands for all calls from one function to the other, with their number as its label
// from two on. Red and bold mark an arrow that stays inside a cycle, a self-call included.
std::string edge(const Site &site, const GraphCall &call) {
    std::string attributes;
    if (call.count > 1) attributes = "label=\"" + std::to_string(call.count) + "\"";
    if (call.caller == call.callee || sameCycle(site, call.caller, call.callee))
        attributes += std::string(attributes.empty() ? "" : ", ") + "color=\"#c0392b\", fontcolor=\"#c0392b\", style=bold";
    return "    \"n" + std::to_string(call.caller) + "\" -> \"n" + std::to_string(call.callee) + "\"" +
           (attributes.empty() ? "" : " [" + attributes + "]") + ";\n";
}

// The name of the graph whose drawing a document of dot's output is.
std::string graphName(const std::string &document) {
    size_t at = document.find(TITLE_MARK);
    if (at == std::string::npos) return {};
    size_t name = at + std::char_traits<char>::length(TITLE_MARK);
    // A page stem holds only letters, digits and '_', so the first blank ends the name.
    size_t blank = document.find(' ', name);
    return blank == std::string::npos ? std::string() : document.substr(name, blank - name);
}

// One dot run over the graphs of a file, each drawn into a file of its own (dot -O names them
// FILE.svg, FILE.2.svg, ...); their SVG elements by graph name, or why there are none.
bool runDot(const std::string &dotText, size_t graphs, size_t run,
            std::unordered_map<std::string, std::string> &drawn, std::string &why) {
    std::string in = "T:ramulet-site-" + std::to_string(run) + ".dot";
    bool written = false;
    if (FILE *fp = Fopen(in.c_str(), "wb")) {
        written = std::fwrite(dotText.data(), 1, dotText.size(), fp) == dotText.size();
        // fclose stands first in the test so that the file is closed after a short write too;
        // buffered data may also fail only here.
        written = std::fclose(fp) == 0 && written;
    }
    CapturedRun dot;
    if (written) dot = RunProgram({DOT_PROGRAM, "-Tsvg", "-O", ResolvePath(in.c_str())}, "", DOT_OUTPUT_LIMIT);
    if (dot.noMemory) {
        DeleteFile(in.c_str());
        throw std::bad_alloc();  // the site fails as memory running out
    }
    // A run that fails gives up all its drawings: the loop below then opens none of the files but
    // still deletes them.
    int rc = dot.started && dot.status == 0 ? 0 : -1;
    if (rc != 0) {
        std::string said = dot.started ? DotSaid(dot.errors) : dot.problem;
        why = "Graphviz's dot could not draw the picture" + (said.empty() ? std::string(".") : ": " + said);
    }
    for (size_t i = 0; i < graphs; ++i) {
        // For run 3 the first graph's file is T:ramulet-site-3.dot.svg and the second's
        // T:ramulet-site-3.dot.2.svg.
        std::string out = in + (i == 0 ? std::string() : "." + std::to_string(i + 1)) + ".svg";
        std::string document;
        OwnedFile svg(rc == 0 ? Fopen(out.c_str(), "rb") : nullptr);
        // Filed under the name found in the document, not by position, so a graph whose file is
        // missing cannot shift the pictures of the others.
        if (svg && AppendStream(svg.get(), document)) drawn[graphName(document)] = InlineSvg(document);
        svg.reset();
        DeleteFile(out.c_str());
    }
    DeleteFile(in.c_str());
    return rc == 0;
}
}  // namespace

size_t NeighbourhoodSize(const Site &site, size_t f) { return neighbours(site, f).size(); }

std::string NeighbourhoodDot(const Site &site, size_t f) {
    const CallGraph &g = site.graph;
    std::string stem = site.functionPages[f].substr(0, site.functionPages[f].size() - 5);
    // This name is what runDot later finds in the drawing, so it must stay equal to the key
    // DrawNeighbourhoods looks up.
    std::string dot = "digraph \"" + stem + "\" {\n"
                      "    graph [fontname=\"Helvetica\", fontsize=11, newrank=true, rankdir=LR, bgcolor=transparent];\n"
                      "    node [fontname=\"Helvetica\", fontsize=10, shape=box];\n"
                      "    edge [fontname=\"Helvetica\", fontsize=9];\n";
    for (size_t n : neighbours(site, f)) dot += node(site, n, n == f);
    for (size_t c : g.functions[f].callers) dot += edge(site, g.calls[c]);
    for (size_t c : g.functions[f].calls)
        if (g.calls[c].callee != f) dot += edge(site, g.calls[c]);  // a call of itself is among the callers
    return dot + "}\n";
}

std::string InlineSvg(std::string_view document) {
    size_t start = document.find("<svg");
    size_t end = document.rfind("</svg>");
    if (start == std::string_view::npos || end == std::string_view::npos || end < start) return {};
    // The 6 is the length of the closing tag, which belongs to the element.
    std::string svg(document.substr(start, end + 6 - start));
    size_t tagEnd = svg.find('>');
    for (const char *attribute : {" width=\"", " height=\""}) {
        // The blank in front keeps stroke-width from matching; a match past the end of the first
        // tag belongs to an inner element and is left alone.
        size_t at = svg.find(attribute);
        if (at == std::string::npos || at > tagEnd) continue;
        size_t value = at + std::char_traits<char>::length(attribute);
        size_t close = svg.find('"', value);
        // Only a value that ends in "pt" is converted; the length test keeps close - 2 from
        // falling before the value.
        if (close == std::string::npos || close < value + 2 || svg.compare(close - 2, 2, "pt") != 0) continue;
        double points = std::strtod(svg.substr(value, close - 2 - value).c_str(), nullptr);
        // A point is 1/72 inch and a CSS pixel 1/96, hence 4/3: "134pt" comes to 178.67 and is
        // written as "179".
        svg.replace(value, close - value, std::to_string(static_cast<long>(std::lround(points * 4.0 / 3.0))));
        // The new value can differ in length, which moves the end of the tag.
        tagEnd = svg.find('>');
    }
    return svg + "\n";
}

std::vector<Picture> DrawNeighbourhoods(const Site &site, const std::vector<size_t> &functions, bool withDot, size_t run) {
    std::vector<Picture> pictures(functions.size());
    std::string dot;
    size_t graphs = 0;
    for (size_t i = 0; i < functions.size(); ++i) {
        size_t size = NeighbourhoodSize(site, functions[i]);
        // A limit of 0 or less means no limit. The size counts the function itself, and the limit
        // is still allowed: with 10, ten functions are drawn and eleven are not.
        if (site.settings.maxNodes > 0 && size > static_cast<size_t>(site.settings.maxNodes))
            pictures[i].none = "Its neighbourhood has " + std::to_string(size) + " functions, more than --max-nodes " +
                               std::to_string(site.settings.maxNodes) + ": no picture; the lists below name them all.";
        else if (!withDot)
            pictures[i].none = "No picture: Graphviz's dot program is not installed (Debian package graphviz).";
        else {
            dot += NeighbourhoodDot(site, functions[i]);
            ++graphs;
        }
    }
    if (graphs == 0) return pictures;
    std::unordered_map<std::string, std::string> svgs;
    std::string why;
    bool drawn = runDot(dot, graphs, run, svgs, why);
    for (size_t i = 0; i < functions.size(); ++i) {
        // An empty none marks a function whose graph went into the run; the others have their
        // sentence already.
        if (!pictures[i].none.empty()) continue;
        const std::string &page = site.functionPages[functions[i]];
        auto found = drawn ? svgs.find(page.substr(0, page.size() - 5)) : svgs.end();
        if (found != svgs.end() && !found->second.empty()) pictures[i].svg = found->second;
        else pictures[i].none = drawn ? "Graphviz's dot drew no picture of it." : why;
    }
    return pictures;
}
