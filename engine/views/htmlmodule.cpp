// htmlmodule.cpp: a module's page of the site: its statistics, the functions it defines, and
// its source, each line with an anchor (#L12) and its number as a link to itself; on a line
// where the call graph has a call, a reference or a definition, the function's name (outside
// comments, strings and character constants) links to that function's page.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ownedfile.h"
#include "engine/streams.h"
#include "engine/views/htmlpages.h"
#include "engine/views/htmltext.h"
#include "platform/dos.h"

namespace {
// Joins the call graph to the text of a module. linksOf gathers, by line number, the names that
// may become links; source splits the text into lines numbered from 1 and gives each to a
// SourceLine, whose write cuts it into pieces and sends only identifiers outside comments and
// literals to name. Whether a block comment is still open is the one thing passed from line to
// line, so lines must be written in order. The names are views into the graph's strings, so the
// graph must outlive the map and stay unchanged meanwhile.
struct Link {
    std::string_view name;
    size_t function;
    bool definition;
};
using LinksByLine = std::unordered_map<LONG, std::vector<Link>>;

// Entries without a line are dropped, as no source line could show them.
void add(LinksByLine &links, LONG line, const CallGraph &g, size_t f, bool definition) {
    if (line != NO_LINE) links[line].push_back({g.functions[f].name, f, definition});
}

// What each line of the module links to: the definitions in it, the calls and references
// made in it.
LinksByLine linksOf(const Site &site, size_t m) {
    const CallGraph &g = site.graph;
    LinksByLine links;
    for (size_t f = 0; f < g.functions.size(); ++f) {
        const GraphFunction &fn = g.functions[f];
        if (fn.library() || static_cast<size_t>(fn.module) != m) continue;
        // Added before the function's own calls, because name takes the first match: if a
        // definition and a recursive call share a line, the definition comes first.
        add(links, fn.line, g, f, true);
        for (size_t c : fn.calls)
            for (LONG line : g.calls[c].lines) add(links, line, g, g.calls[c].callee, false);
    }
    // Taken from the whole graph instead of from each function, since a reference may stand
    // outside any function and carries its own module.
    for (const GraphReference &r : g.references)
        if (r.module == static_cast<LONG>(m))
            for (LONG line : r.lines) add(links, line, g, r.referenced, false);
    return links;
}

// Plain ASCII ranges, independent of the locale; other bytes are written as ordinary text.
bool identifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool identifierPart(char c) { return identifierStart(c) || (c >= '0' && c <= '9'); }

// One line of source as HTML; inComment carries a block comment from line to line.
class SourceLine {
public:
    // Appends to the caller's string and keeps only references, so it must not outlive them. A
    // null links means that the line has nothing to link.
    SourceLine(const Site &site, std::string &html, const std::vector<Link> *links)
        : site_(site), html_(html), links_(links) {}
    void write(std::string_view text, bool &inComment);

private:
    void plain(std::string_view text) { AppendEscaped(html_, text); }
    void name(std::string_view word);
    const Site &site_;
    std::string &html_;
    const std::vector<Link> *links_;
};

void SourceLine::name(std::string_view word) {
    // Compares whole words, so "foobar" is no match for "foo".
    if (links_)
        for (const Link &l : *links_)
            if (l.name == word) {
                html_ += "<a href=\"" + site_.functionPages[l.function] + "\" class=\"" + (l.definition ? "def" : "call") + "\">";
                plain(word);
                html_ += "</a>";
                return;
            }
    plain(word);
}

// Each pass moves i forward and writes exactly what it passed over, so the text shown equals the
// source line.
void SourceLine::write(std::string_view text, bool &inComment) {
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        if (inComment) {
            size_t end = text.find("*/", i);
            i = end == std::string_view::npos ? text.size() : end + 2;
            // Stays true when no end is found, and the next line then starts inside the comment.
            inComment = end == std::string_view::npos;
            plain(text.substr(start, i - start));
        } else if (text.compare(i, 2, "/*") == 0) {
            inComment = true;
            i += 2;
            // Only the two opening characters are written. The next pass looks for the end after
            // them, so their star can't also serve as part of the closing mark.
            plain(text.substr(start, 2));
        } else if (text.compare(i, 2, "//") == 0) {
            plain(text.substr(i));
            return;
        } else if (text[i] == '"' || text[i] == '\'') {
            char quote = text[i++];
            while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
            // Steps over the closing quote. A backslash at the end of the line moves i one past
            // the end, and an unclosed literal has no quote to step over; the limit covers both.
            i = std::min(i + 1, text.size());
            plain(text.substr(start, i - start));
        } else if (identifierStart(text[i])) {
            while (i < text.size() && identifierPart(text[i])) ++i;
            name(text.substr(start, i - start));
        } else {
            while (i < text.size() && !identifierStart(text[i]) && text[i] != '"' && text[i] != '\'' && text[i] != '/') ++i;
            // Without this step the outer loop would stay at the same '/' for ever, as in "a / b".
            if (i == start) ++i;  // a '/' that starts no comment
            plain(text.substr(start, i - start));
        }
    }
}

std::string source(const Site &site, size_t m, const std::string &text) {
    LinksByLine links = linksOf(site, m);
    std::string html = "<pre class=\"source\">";
    bool inComment = false;
    LONG number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        // The file is read in binary, so lines ending in CR LF still carry the CR here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string n = std::to_string(++number);
        html += "<span id=\"L" + n + "\"><a class=\"ln\" href=\"#L" + n + "\">" + n + "</a>";
        auto found = links.find(number);
        SourceLine(site, html, found == links.end() ? nullptr : &found->second).write(line, inComment);
        html += "</span>\n";
        // Steps over the line break. A text ending in one leaves the loop here, so "a\nb\n" shows
        // two lines and no empty third, as LinesOf counts it.
        at = end + 1;
    }
    return html + "</pre>\n";
}

std::string defines(const Site &site, size_t m) {
    std::string html;
    for (size_t f = 0; f < site.graph.functions.size(); ++f) {
        const GraphFunction &fn = site.graph.functions[f];
        if (fn.library() || static_cast<size_t>(fn.module) != m) continue;
        html += html.empty() ? "" : ", ";
        html += "<a href=\"" + site.functionPages[f] + "\">";
        AppendEscaped(html, fn.name);
        html += "</a>";
    }
    return html.empty() ? "<p class=\"none\">It defines no function.</p>\n" : "<p>Defines " + html + ".</p>\n";
}
}  // namespace

std::string ModulePage(const Site &site, size_t m) {
    const GraphModule &module = site.graph.modules[m];
    const std::string &label = site.labels.modules[m];
    std::string html = PageStart(site, label, label);
    html += "<h1>" + Escaped(label) + "</h1>\n<p><span class=\"file\">" + Escaped(module.path) + "</span>: " +
            Counted(module.lines, "line", "lines") + ", " + Counted(static_cast<size_t>(std::max<LONG>(module.bytes, 0)), "byte", "bytes") +
            ".</p>\n";
    html += defines(site, m);
    std::string text, problem;
    // A failed read still gives a complete page, with the statistics and the functions; the reason
    // is added only when there is one.
    if (!ReadSource(module, text, problem))
        html += "<p class=\"none\">Its source could not be read" + (problem.empty() ? std::string() : ": " + Escaped(problem)) + ".</p>\n";
    else
        html += source(site, m, text);
    return html + PageEnd(site);
}

bool ReadSource(const GraphModule &module, std::string &text, std::string &problem) {
    problem = ReadProblem(module.path.c_str());
    // Opens the file only when ReadProblem reported nothing. If Fopen itself fails, the result is
    // false with problem left empty.
    OwnedFile in(problem.empty() ? Fopen(module.path.c_str(), "rb") : nullptr);
    return in && AppendStream(in.get(), text);
}

LONG LinesOf(const std::string &text) {
    LONG lines = static_cast<LONG>(std::count(text.begin(), text.end(), '\n'));
    // A last line without a break counts as well: "" gives 0, "a\n" gives 1, "a\nb" gives 2. This
    // must agree with the numbering in source, or links would point to anchors the page lacks.
    return text.empty() || text.back() == '\n' ? lines : lines + 1;
}
