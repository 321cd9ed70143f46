// htmlframe.cpp: the frame every page of the site shares, its style, and the links between pages.
#include <string>

#include "engine/views/htmlpages.h"
#include "engine/views/htmltext.h"

#ifndef RAMULET_VERSION_TEXT
// Supplies the shared pieces that the page builders join into whole pages. PageStart leaves the
// body and main elements open and PageEnd closes them, so a page needs both, in that order, with
// its content between. The link helpers turn function and module indices into anchors through the
// page names in Site; LineLinks hands each line to SourceLink. Nothing is kept between calls: each
// helper reads its arguments and returns a new string.
#define RAMULET_VERSION_TEXT "2.0"
#endif

namespace {
// Goes into the style element unescaped. The class names are an agreement with the page builders:
// renaming one here and not there loses its look without any error.
const char *const STYLE =
    "body{margin:0;font:15px/1.5 system-ui,sans-serif;color:#1d2733;background:#fbfbfa}"
    "header{background:#243447;color:#c9d6e3;padding:.5em 1.5em}"
    "header a{color:#fff;font-weight:600;text-decoration:none}"
    "main{max-width:75em;padding:.3em 1.5em 2em}"
    "h1{font-size:1.6em;margin:.5em 0 .2em;overflow-wrap:anywhere}"
    "h2{font-size:1.2em;margin:1.4em 0 .4em;border-bottom:1px solid #d9dee4}"
    "h3{font-size:1em;margin:1em 0 .2em}"
    "a{color:#1a5fb4}"
    "table{border-collapse:collapse}"
    "th,td{padding:.15em 1em .15em 0;text-align:left;vertical-align:top}"
    "th{font-weight:600;border-bottom:1px solid #c8ced6}"
    "td.n,th.n{text-align:right}"
    ".file{color:#5c6670;font-size:.9em}"
    ".tag{display:inline-block;font-size:.75em;line-height:1.5;padding:0 .5em;border-radius:.7em;margin-left:.35em;"
    "background:#e6e9ed;color:#3b4653}"
    ".tag.lib{background:#f3f3f3;color:#555;border:1px dashed #999}"
    ".tag.rec{background:#fbe3e0;color:#a42a1c}"
    ".tag.root{background:#ffe9a0;color:#5b4a00}"
    "ul.names{columns:17em;padding-left:1.2em;margin:.2em 0}"
    ".letters a{display:inline-block;min-width:1.3em}"
    "pre.source{background:#fff;border:1px solid #e0e3e7;padding:.5em 0;overflow-x:auto;"
    "font:13px/1.45 ui-monospace,monospace}"
    "pre.source .ln{display:inline-block;width:4.5em;padding-right:1em;text-align:right;color:#8a939d;"
    "text-decoration:none}"
    "pre.source span:target{background:#fff3b0}"
    "pre.source a.def{font-weight:700}"
    "figure{margin:1em 0;overflow-x:auto}"
    "figure svg{max-width:100%;height:auto}"
    "g.node[id^=\"p_\"]{cursor:pointer}"
    ".key,.none{color:#5c6670;font-size:.9em}"
    "input[type=search]{font:inherit;padding:.3em .5em;width:22em;max-width:100%}"
    "footer{color:#76808a;font-size:.85em;padding:1em 1.5em;border-top:1px solid #e3e6ea}";
}  // namespace

std::string PageStart(const Site &, std::string_view title, std::string_view heading) {
    // The version is joined in as an adjacent literal, so a build that defines the macro itself
    // must give it a quoted string.
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta name=\"generator\" content=\"Ramulet " RAMULET_VERSION_TEXT "\">\n<title>";
    AppendEscaped(html, title);
    html += "</title>\n<style>";
    html += STYLE;
    html += "</style>\n</head>\n<body>\n<header><a href=\"index.html\">Call graph</a>";
    // With an empty heading the header holds just the link to the index; otherwise the heading
    // follows it as a trail.
    if (!heading.empty()) {
        html += " &#8250; ";
        AppendEscaped(html, heading);
    }
    html += "</header>\n<main>\n";
    return html;
}

std::string PageEnd(const Site &site, std::string_view script) {
    std::string html = "</main>\n<footer>Written by Ramulet " RAMULET_VERSION_TEXT " from ";
    html += Counted(site.graph.modules.size(), "module", "modules");
    html += " under the ";
    AppendEscaped(html, site.settings.rules);
    html += " rules.</footer>\n";
    // The script is added raw, since escaping would break its operators and quotes. It comes after
    // the content, so the elements it looks up already exist when it runs.
    if (!script.empty()) {
        html += "<script>\n";
        html += script;
        html += "</script>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

// Only 1 takes the singular: 0 gives "0 modules", 1 gives "1 module".
std::string Counted(size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string FunctionLink(const Site &site, size_t f) {
    std::string html = "<a href=\"" + site.functionPages[f] + "\">";
    AppendEscaped(html, site.graph.functions[f].name);
    html += "</a>";
    const GraphFunction &fn = site.graph.functions[f];
    // The library case must be decided first: fn.module is used as an index only for a function
    // that a listed module defines.
    if (fn.library()) {
        html += "<span class=\"tag lib\">library</span>";
    } else if (site.labels.sharedName[f]) {
        html += " <span class=\"file\">";
        AppendEscaped(html, site.labels.modules[fn.module]);
        html += "</span>";
    }
    return html;
}

std::string SourceLink(const Site &site, LONG module, LONG line, std::string_view text) {
    std::string html;
    // Must precede the lookup in modulePages, where a negative index would read outside the
    // vector.
    if (module < 0) {
        AppendEscaped(html, text);
        return html;
    }
    html = "<a href=\"" + site.modulePages[module];
    if (line != NO_LINE && line <= site.sourceLines[module]) html += "#L" + std::to_string(line);
    html += "\">";
    AppendEscaped(html, text);
    html += "</a>";
    return html;
}

std::string LineLinks(const Site &site, LONG module, const std::vector<LONG> &lines) {
    std::string html;
    for (LONG line : lines) {
        if (!html.empty()) html += ", ";
        html += SourceLink(site, module, line, std::to_string(line));
    }
    return html;
}
