// htmlindex.cpp: the site's index.html: what was profiled, a search box over the function
// names, the roots, the modules with their statistics, the unused functions, those only
// referenced, and every function A-Z. The search filters the A-Z list as one types; a query
// in the address (index.html?q=NAME, what the box's form sends) is searched when the page opens.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/views/htmlpages.h"
#include "engine/views/htmltext.h"

namespace {
// Builds the index page and the search that works on it. IndexPage joins the summary, three lists
// picked by flags in Site, the module table and the alphabetical list. The script finds its
// elements by id, class and attribute: summary writes "search" and "found", alphabetical writes
// "names" and the "letter" groups, and item writes data-name, so these must change together. The
// other lists use item too, but lie outside "names" and are not filtered.
const char *const SEARCH_SCRIPT =
    "(function () {\n"
    "  var box = document.getElementById('search'), found = document.getElementById('found');\n"
    "  var items = document.querySelectorAll('#names li'), groups = document.querySelectorAll('#names .letter');\n"
    "  function show() {\n"
    "    var q = box.value.trim().toLowerCase(), n = 0, i;\n"
    "    for (i = 0; i < items.length; i++) {\n"
    "      var hit = items[i].getAttribute('data-name').toLowerCase().indexOf(q) >= 0;\n"
    "      items[i].hidden = !hit;\n"
    "      if (hit) n++;\n"
    "    }\n"
    "    for (i = 0; i < groups.length; i++) groups[i].hidden = !groups[i].querySelector('li:not([hidden])');\n"
    "    found.textContent = q ? n + ' of ' + items.length + ' names' : items.length + ' names';\n"
    "  }\n"
    "  var asked = new URLSearchParams(location.search).get('q');\n"
    "  if (asked) box.value = asked;\n"
    "  box.addEventListener('input', show);\n"
    "  show();\n"
    "})();\n";

// A name's group in the A-Z list: its first letter, '_', or "other".
std::string groupOf(const std::string &name) {
    // An empty name gives 0 and ends up in "other". The unsigned type is needed because isalpha is
    // undefined for negative values other than EOF.
    unsigned char c = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    // The limit keeps letters of a wider locale out, so a group is plain ASCII and can serve in an
    // id and a link. Both "main" and "Main" give "M".
    if (std::isalpha(c) && c < 0x80) return std::string(1, static_cast<char>(std::toupper(c)));
    return c == '_' ? "_" : "other";
}

// Works byte by byte; the cast keeps bytes above 0x7F from reaching tolower as negative values.
std::string lowered(const std::string &s) {
    std::string low = s;
    for (char &c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return low;
}

std::string item(const Site &site, size_t f) {
    const GraphFunction &fn = site.graph.functions[f];
    // The search compares against this bare name, so the module shown after the link does not
    // match a query.
    std::string html = "<li data-name=\"" + Escaped(fn.name) + "\">" + FunctionLink(site, f);
    if (!fn.library()) {
        html += " <span class=\"file\">";
        AppendEscaped(html, WhereDefined(site.graph, site.labels, f));
        html += "</span>";
    }
    return html + "</li>\n";
}

// A list of the functions marked in which, or the sentence none when there is none.
std::string listOf(const Site &site, const std::vector<bool> &which, const char *none) {
    // Entries keep the order of the graph's functions; only the A-Z list is sorted.
    std::string html;
    for (size_t f = 0; f < which.size(); ++f)
        if (which[f]) html += item(site, f);
    if (html.empty()) return std::string("<p class=\"none\">") + none + "</p>\n";
    return "<ul class=\"names\">\n" + html + "</ul>\n";
}

std::string summary(const Site &site) {
    const CallGraph &g = site.graph;
    unsigned long long lines = 0, bytes = 0;
    for (const GraphModule &m : g.modules) {
        lines += m.lines;
        // A negative size counts as 0, so it can't wrap round to a huge unsigned total: 1200, -1
        // and 300 add up to 1500.
        bytes += static_cast<unsigned long long>(std::max<LONG>(m.bytes, 0));
    }
    // The graph keeps library functions among the defined ones, so they are counted here and
    // subtracted below: 50 functions with 8 from libraries read "42 functions defined, 8 library
    // functions".
    size_t library = static_cast<size_t>(std::count_if(g.functions.begin(), g.functions.end(),
                                                       [](const GraphFunction &f) { return f.library(); }));
    std::string html = "<h1>Call graph</h1>\n<p>";
    html += Counted(g.modules.size(), "module", "modules") + " (" + Counted(lines, "line", "lines") + ", " +
            Counted(bytes, "byte", "bytes") + ")";
    if (!site.labels.common.empty()) {
        html += " in <span class=\"file\">";
        AppendEscaped(html, site.labels.common);
        html += "</span>";
    }
    html += ": " + Counted(g.functions.size() - library, "function", "functions") + " defined, " +
            Counted(library, "library function", "library functions") + ", " +
            Counted(g.calls.size(), "call", "calls") + " between them, " +
            Counted(g.references.size(), "reference", "references") + ".</p>\n";
    // The field's name must stay "q", the parameter the script reads from the address.
    html += "<form action=\"index.html\" method=\"get\" role=\"search\">\n"
            "<label for=\"search\">Find a function:</label>\n"
            "<input type=\"search\" id=\"search\" name=\"q\" placeholder=\"a name or a part of it\" autocomplete=\"off\">\n"
            "<span id=\"found\" class=\"key\"></span>\n</form>\n";
    return html;
}

std::string modules(const Site &site) {
    const CallGraph &g = site.graph;
    // Starts at zero for each module and is filled in one pass over the functions. Library
    // functions are skipped because their module is no index into this vector.
    std::vector<size_t> defined(g.modules.size());
    for (const GraphFunction &f : g.functions)
        if (!f.library()) ++defined[f.module];
    std::string html = "<h2 id=\"modules\">Modules</h2>\n<table>\n<thead><tr><th scope=\"col\">Module</th>"
                       "<th scope=\"col\" class=\"n\">Lines</th><th scope=\"col\" class=\"n\">Bytes</th>"
                       "<th scope=\"col\" class=\"n\">Functions</th></tr></thead>\n<tbody>\n";
    // NO_LINE makes the link lead to the module's page without a line anchor.
    for (size_t m = 0; m < g.modules.size(); ++m)
        html += "<tr><td>" + SourceLink(site, static_cast<LONG>(m), NO_LINE, site.labels.modules[m]) +
                "</td><td class=\"n\">" + std::to_string(g.modules[m].lines) + "</td><td class=\"n\">" +
                std::to_string(g.modules[m].bytes) + "</td><td class=\"n\">" + std::to_string(defined[m]) + "</td></tr>\n";
    return html + "</tbody>\n</table>\n";
}

std::string alphabetical(const Site &site) {
    const CallGraph &g = site.graph;
    std::vector<size_t> order(g.functions.size());
    // Lowered once for each function, since the sort compares the same names many times.
    std::vector<std::string> keys(g.functions.size());
    for (size_t f = 0; f < order.size(); ++f) {
        order[f] = f;
        keys[f] = lowered(g.functions[f].name);
    }
    // Compares without case, then by exact name, then by index. "Main" comes before "main" because
    // 'M' sorts lower, and equal names keep graph order although std::sort is not stable.
    // Comparing exact names first would put '_' between 'M' and 'm' and open the group "M" twice.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (keys[a] != keys[b]) return keys[a] < keys[b];
        if (g.functions[a].name != g.functions[b].name) return g.functions[a].name < g.functions[b].name;
        return a < b;
    });
    std::string letters = "<p class=\"letters\">", groups;
    // The group now open. groupOf never returns an empty string, so empty means that none has been
    // opened yet.
    std::string open;
    for (size_t f : order) {
        std::string group = groupOf(g.functions[f].name);
        if (group != open) {
            // The group before must be closed first, or the new one would be nested in it.
            if (!open.empty()) groups += "</ul>\n</div>\n";
            open = group;
            // The link here and the id on the next line must be spelled alike for the jump to
            // work.
            letters += "<a href=\"#letter-" + group + "\">" + group + "</a> ";
            groups += "<div class=\"letter\" id=\"letter-" + group + "\">\n<h3>" + group + "</h3>\n<ul class=\"names\">\n";
        }
        groups += item(site, f);
    }
    // The loop closes a group only when another follows, so the last is closed here; with no
    // functions there is none to close.
    if (!open.empty()) groups += "</ul>\n</div>\n";
    return "<h2 id=\"functions\">Functions A&#8211;Z</h2>\n" + letters + "</p>\n<div id=\"names\">\n" + groups + "</div>\n";
}
}  // namespace

std::string IndexPage(const Site &site) {
    // No heading, since the header's own link already reads "Call graph".
    std::string html = PageStart(site, "Call graph", "");
    html += summary(site);
    html += "<h2 id=\"roots\">Roots</h2>\n" + listOf(site, site.root, "No function is a root.");
    html += modules(site);
    html += "<h2 id=\"unused\">Unused</h2>\n" + listOf(site, site.unused, "Every defined function is reached from the roots.");
    html += "<h2 id=\"referenced\">Referenced, never called</h2>\n" +
            listOf(site, site.onlyReferenced, "No function is only referenced.");
    html += alphabetical(site);
    // The script filters once on loading, which fills in the count. An empty box shows every name,
    // because indexOf finds an empty string at 0.
    return html + PageEnd(site, SEARCH_SCRIPT);
}
