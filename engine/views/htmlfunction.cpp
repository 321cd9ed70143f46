// htmlfunction.cpp: a function's page of the site: where it is defined (a link to the line),
// its marks (root, library, recursion, unused), a picture of its neighbourhood, its callers
// and the functions it calls with the counts and the lines of the calls (each a link into the
// source), and the references it makes and that are made to it.
#include <string>
#include <vector>

#include "engine/views/htmlpages.h"
#include "engine/views/htmlpictures.h"
#include "engine/views/htmltext.h"

namespace {
// Joins the page of one function from fragments. FunctionPage calls the helpers in the order the
// reader sees their output, and each returns finished HTML for the function index f, or an empty
// string where it has nothing to show. The same index reads the graph, the labels and the
// per-function vectors of Site, so it must be valid in all of them. Library functions get a page
// too, with a sentence in place of the link to a definition.
constexpr size_t CYCLE_NAMED = 12;  // the most functions of a cycle the page names

// An empty kind gives the class "tag" alone, "rec" gives "tag rec". The text is not escaped here,
// so callers pass fixed words.
std::string tag(const char *kind, const std::string &text) {
    return std::string("<span class=\"tag") + (*kind ? " " : "") + kind + "\">" + text + "</span>";
}

// The first test matters: two functions outside every cycle both hold -1 and would otherwise count
// as sharing one.
bool sameCycle(const Site &site, size_t a, size_t b) { return site.cycleOf[a] >= 0 && site.cycleOf[a] == site.cycleOf[b]; }

std::string where(const Site &site, size_t f) {
    const GraphFunction &fn = site.graph.functions[f];
    if (fn.library()) return "<p>A library function: none of the listed modules defines it.</p>\n";
    // Left unescaped on purpose of SourceLink, which escapes its text; doing it here as well would
    // show entities to the reader.
    std::string text = site.labels.modules[fn.module] + (fn.line == NO_LINE ? "" : ", line " + std::to_string(fn.line));
    return "<p>Defined in " + SourceLink(site, fn.module, fn.line, text) + ".</p>\n";
}

std::string marks(const Site &site, size_t f) {
    std::string html;
    if (site.root[f]) html += tag("root", "root");
    if (site.graph.functions[f].library()) html += tag("lib", "library");
    if (site.unused[f]) html += tag("", "unused");
    if (site.onlyReferenced[f]) html += tag("", "referenced, never called");
    if (site.cycleOf[f] >= 0) html += tag("rec", "recursive");
    if (!html.empty()) html = "<p>" + html + "</p>\n";
    // Returns before the cast below, which would turn -1 into a huge index.
    if (site.cycleOf[f] < 0) return html;
    const std::vector<size_t> &cycle = site.cycles[static_cast<size_t>(site.cycleOf[f])];
    // A cycle of one member is a direct self-call, so there are no others to name.
    if (cycle.size() == 1) return html + "<p>It calls itself.</p>\n";
    std::string others;
    size_t named = 0;
    for (size_t g : cycle) {
        if (g == f || named == CYCLE_NAMED) continue;
        // The counter is tested before it grows, so the first name gets no comma.
        others += (named++ ? ", " : "") + FunctionLink(site, g);
    }
    // The cycle's size includes f itself, hence the 1 taken off. With 20 members there are 19
    // others: 12 are named and the text ends "and 7 more". With 13 members all 12 others are named
    // and nothing is added.
    if (cycle.size() - 1 > named) others += " and " + std::to_string(cycle.size() - 1 - named) + " more";
    return html + "<p>It calls itself through " + others + ".</p>\n";
}

std::string picture(const Picture &p) {
    // An empty svg selects the sentence. That sentence is escaped, while the drawing goes in as
    // markup.
    if (p.svg.empty()) return "<p class=\"none\">" + Escaped(p.none) + "</p>\n";
    return "<figure>\n" + p.svg +
           "<figcaption class=\"key\">Its callers on the left, the functions it calls on the right; "
           "library functions dashed, recursive calls red, a number the count of calls. "
           "Click a function to open its page.</figcaption>\n</figure>\n";
}

// One row a call: the function at the other end with its marks, the count, the lines in the
// source of the caller's module.
std::string callRows(const Site &site, size_t f, bool callers) {
    const CallGraph &g = site.graph;
    // Both lists hold indices into g.calls, not function indices, which is why one loop can serve
    // both tables.
    const std::vector<size_t> &calls = callers ? g.functions[f].callers : g.functions[f].calls;
    if (calls.empty())
        return callers ? "<p class=\"none\">No listed function calls it.</p>\n" : "<p class=\"none\">It calls no function.</p>\n";
    std::string html = "<table>\n<thead><tr><th scope=\"col\">Function</th><th scope=\"col\" class=\"n\">Calls</th>"
                       "<th scope=\"col\">Lines</th></tr></thead>\n<tbody>\n";
    for (size_t c : calls) {
        const GraphCall &call = g.calls[c];
        size_t other = callers ? call.caller : call.callee;
        html += "<tr><td>" + FunctionLink(site, other);
        // FunctionLink already marks a library function and adds the module to a shared name, so
        // the module is added here only in the remaining case and never appears twice.
        if (!g.functions[other].library() && !site.labels.sharedName[other])
            html += " <span class=\"file\">" + Escaped(site.labels.modules[g.functions[other].module]) + "</span>";
        // Tested before sameCycle, because a function that calls itself also shares a cycle with
        // itself.
        if (other == f) html += tag("rec", "itself");
        else if (sameCycle(site, f, other)) html += tag("rec", "recursive");
        // The lines belong to the caller's module in both tables, also where the row names the
        // callee.
        html += "</td><td class=\"n\">" + std::to_string(call.count) + "</td><td>" +
                LineLinks(site, g.functions[call.caller].module, call.lines) + "</td></tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string references(const Site &site, size_t f) {
    const CallGraph &g = site.graph;
    const GraphFunction &fn = g.functions[f];
    // Leaves out the heading too when there is nothing in either direction.
    if (fn.references.empty() && fn.referencedBy.empty()) return {};
    std::string html = "<h2 id=\"references\">References</h2>\n<p class=\"key\">A function named without being called: "
                       "passed as an argument, stored in a table, its address taken.</p>\n";
    if (!fn.references.empty()) {
        html += "<h3>It names</h3>\n<ul>\n";
        for (size_t r : fn.references) {
            const GraphReference &ref = g.references[r];
            html += "<li>" + FunctionLink(site, ref.referenced);
            if (!ref.lines.empty()) html += ", line " + LineLinks(site, ref.module, ref.lines);
            html += "</li>\n";
        }
        html += "</ul>\n";
    }
    if (!fn.referencedBy.empty()) {
        html += "<h3>Named by</h3>\n<ul>\n";
        for (size_t r : fn.referencedBy) {
            const GraphReference &ref = g.references[r];
            html += "<li>";
            // FILE_SCOPE stands for no function, so it must be ruled out before referrer is used
            // as a function index.
            if (ref.referrer == FILE_SCOPE)
                html += "outside any function in " + SourceLink(site, ref.module, NO_LINE, site.labels.modules[ref.module]);
            else
                html += FunctionLink(site, static_cast<size_t>(ref.referrer));
            if (!ref.lines.empty()) html += ", line " + LineLinks(site, ref.module, ref.lines);
            html += "</li>\n";
        }
        html += "</ul>\n";
    }
    return html;
}
}  // namespace

std::string FunctionPage(const Site &site, size_t f, const Picture &p) {
    const CallGraph &g = site.graph;
    const GraphFunction &fn = g.functions[f];
    // Passed on unescaped, since PageStart escapes both of its texts.
    std::string label = FunctionLabel(g, site.labels, f);
    std::string html = PageStart(site, label, label);
    html += "<h1>" + Escaped(fn.name) + "</h1>\n" + where(site, f) + marks(site, f);
    // Two different numbers: with uses at 5 and two entries in callers, this reads "Called 5 times
    // by 2 functions".
    html += "<p>Called " + Counted(static_cast<size_t>(fn.uses), "time", "times") + " by " +
            Counted(fn.callers.size(), "function", "functions") + "; it calls " +
            Counted(fn.calls.size(), "function", "functions") + ".</p>\n";
    html += picture(p);
    html += "<h2 id=\"callers\">Callers</h2>\n" + callRows(site, f, true);
    html += "<h2 id=\"calls\">Calls</h2>\n" + callRows(site, f, false);
    html += references(site, f);
    // Without a drawing the script has nothing to act on, and the empty text makes PageEnd leave
    // out the script element.
    return html + PageEnd(site, p.svg.empty() ? "" : NEIGHBOURHOOD_SCRIPT);
}
