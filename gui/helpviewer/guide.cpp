// guide.cpp: reading hypertext help documents and walking their nodes.
#include "gui/helpviewer/guide.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace guide {

namespace {
// Turns the text of a help document into nodes of styled spans and keeps track of a reader's place
// among them. Load reads a file and hands its text to Parse, which sorts the lines into commands
// and node text; each text line goes through ParseLine for its inline commands and then through
// fold for its width. Parse leaves at least one node in its result, and Reader relies on that,
// because it indexes the node list without a check. Reader keeps a reference to the document, so
// the document must outlive it and keep its nodes while it is in use.
constexpr size_t kMaxFileBytes = 16u << 20;

// The size test comes first because this form of std::equal reads as many characters from b as a
// has. The casts matter because tolower is undefined for negative char values, which bytes above
// 127 can be.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The views point into text, which must outlive them. A line feed at the very end does not add an
// empty last line: "a\r\nb\n" gives "a" and "b", while an empty line in the middle is kept.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (end < text.size() || !line.empty()) lines.push_back(line);
        // At the end of the text this makes start one more than the size, which ends the loop.
        start = end + 1;
    }
    return lines;
}

// The words of a command's arguments; a double-quoted word may hold blanks.
std::vector<std::string> words(std::string_view args) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < args.size()) {
        while (i < args.size() && (args[i] == ' ' || args[i] == '\t')) ++i;
        if (i >= args.size()) break;
        std::string word;
        if (args[i] == '"') {
            size_t close = args.find('"', i + 1);
            // A quote that is never closed takes the rest of the arguments as its word.
            if (close == std::string_view::npos) close = args.size();
            word = args.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < args.size() && args[i] != ' ' && args[i] != '\t') word += args[i++];
        }
        // A quoted empty word "" is kept as an empty string, so the words after it keep their
        // positions.
        out.push_back(word);
    }
    return out;
}

// A command line: "@" and a letter or "$" in the first column (not "@{", which is text).
bool isCommand(std::string_view line) {
    // "@(" counts as a command too, so a line starting "@(c)" gets a name Parse does not know and
    // stays out of the node's text.
    return line.size() > 1 && line[0] == '@' && line[1] != '{' &&
           (std::isalpha(static_cast<unsigned char>(line[1])) || line[1] == '$' || line[1] == '(');
}

// Expects a line that isCommand accepted, since substr(1) throws on an empty one. The name is
// lowercased, so "@NODE" and "@node" compare alike in Parse.
std::string commandName(std::string_view line) {
    size_t end = 1;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    std::string name(line.substr(1, end - 1));
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string_view commandArgs(std::string_view line) {
    size_t end = line.find_first_of(" \t");
    return end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
}

std::string firstWord(std::string_view args) {
    auto w = words(args);
    return w.empty() ? std::string() : w[0];
}

// A link may name a node of another document as "file/node": only the node is kept.
std::string linkTarget(const std::string &target) {
    // "help.guide/Intro" gives "Intro". A target ending in a slash gives an empty name, and its
    // span then counts as plain text.
    size_t slash = target.find_last_of('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

struct Style {
    bool bold = false, italic = false, underline = false;
};

class LineBuilder {
public:
    void text(char c, const Style &s) {
        // A new span starts when the style differs from the last one's or when the last span is a
        // link; otherwise text following a link would become part of its label.
        if (line_.empty() || line_.back().isLink() || line_.back().bold != s.bold ||
            line_.back().italic != s.italic || line_.back().underline != s.underline)
            line_.push_back(Span{{}, {}, s.bold, s.italic, s.underline});
        if (c == '\t') {
            // The loop adds a blank before it tests, so a tab is at least one blank wide: from
            // column 3 it adds 5 and stops at 8, from column 8 it adds 8.
            do line_.back().text += ' ';
            while (++column_ % kTabWidth != 0);
            return;
        }
        // The unsigned cast keeps bytes above 127 from comparing as negative and turning into '?'.
        line_.back().text += static_cast<unsigned char>(c) < 32 ? '?' : c;  // no control codes on screen
        ++column_;
    }
    void link(const std::string &label, const std::string &target, const Style &s) {
        // A link without a label shows its target instead, so there is something to click.
        line_.push_back(Span{label.empty() ? target : label, target, s.bold, s.italic, s.underline});
        column_ += line_.back().text.size();
    }
    Line take() {
        // A link with neither label nor target leaves a span without text, which is dropped here.
        // The spans are then moved out, so the builder is finished after this call.
        std::erase_if(line_, [](const Span &s) { return s.text.empty(); });
        return std::move(line_);
    }
private:
    Line line_;
    size_t column_ = 0;
};

// Applies one attribute command of @{...}; unknown ones (colours, fonts) change nothing.
void attribute(const std::string &name, Style &s) {
    if (name == "b") s.bold = true;
    else if (name == "ub") s.bold = false;
    else if (name == "i") s.italic = true;
    else if (name == "ui") s.italic = false;
    else if (name == "u") s.underline = true;
    else if (name == "uu") s.underline = false;
    else if (name == "plain") s = Style{};
}

// Folds a line longer than the widest line shown into several.
std::vector<Line> fold(Line line) {
    // Starting with one line keeps an empty source line as an empty line on the page.
    std::vector<Line> out(1);
    size_t column = 0;
    for (Span &span : line) {
        if (span.isLink() || column + span.text.size() <= kMaxLineColumns) {
            // Only a link can be too wide here, and it moves whole to the next line, never cut.
            // The column > 0 test avoids leaving an empty line ahead of a link that is itself
            // wider than the limit.
            if (column > 0 && column + span.text.size() > kMaxLineColumns) {
                out.emplace_back();
                column = 0;
            }
            column += span.text.size();
            out.back().push_back(std::move(span));
            continue;
        }
        std::string rest = std::move(span.text);
        while (!rest.empty()) {
            // Text is cut at the exact column, not at a blank: with 480 columns used, a span of
            // 100 puts 20 characters on this line and 80 on the next.
            size_t room = kMaxLineColumns - column;
            // Copies the style of the span; its text was moved out above and is set anew for each
            // piece.
            Span piece = span;
            piece.text = rest.substr(0, room);
            rest.erase(0, room);
            column += piece.text.size();
            out.back().push_back(std::move(piece));
            if (!rest.empty()) {
                out.emplace_back();
                column = 0;
            }
        }
    }
    return out;
}

void addText(Node &node, std::string_view text) {
    for (Line &l : fold(ParseLine(text))) node.lines.push_back(std::move(l));
}
}  // namespace

int Document::find(std::string_view name) const {
    // When two nodes share a name, the first in the file is found.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (equalNoCase(nodes[i].name, name)) return static_cast<int>(i);
    return -1;
}

Line ParseLine(std::string_view text) {
    LineBuilder b;
    // The style lives only as long as this call, so an attribute left on at the end of a line does
    // not carry over to the next.
    Style style;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash before any other character, or at the end of the line, is shown as itself.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '@' || text[i + 1] == '\\')) {
            b.text(text[++i], style);
            continue;
        }
        size_t close = c == '@' && i + 1 < text.size() && text[i + 1] == '{' ? text.find('}', i + 2) : std::string_view::npos;
        if (close == std::string_view::npos) {  // plain text, or an unterminated command shown as it is
            b.text(c, style);
            continue;
        }
        std::string_view inner = text.substr(i + 2, close - i - 2);
        i = close;
        auto w = words(inner);
        if (w.empty()) continue;
        // words() strips the quotes, so the raw text has to tell a label from an attribute: @{"b"}
        // shows the letter b, @{b} switches to bold.
        bool quoted = !inner.empty() && inner.find_first_not_of(" \t") != std::string_view::npos &&
                      inner[inner.find_first_not_of(" \t")] == '"';
        if (!quoted) {
            std::string name = w[0];
            for (char &ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            attribute(name, style);
            continue;
        }
        std::string action = w.size() > 1 ? w[1] : "";
        for (char &ch : action) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // A link needs all three words: @{"Start" link help/Intro} gives the label "Start" leading
        // to "Intro". Without a target the label is shown as text.
        if ((action == "link" || action == "alink") && w.size() > 2) {
            b.link(w[0], linkTarget(w[2]), style);
        } else {
            for (char ch : w[0]) b.text(ch, style);  // commands are never run: the label stays text
        }
    }
    return b.take();
}

Document Parse(std::string_view text) {
    Document doc;
    std::vector<std::string_view> lines = splitLines(text);
    size_t first = 0;
    while (first < lines.size() && lines[first].find_first_not_of(" \t") == std::string_view::npos) ++first;
    // Blank lines ahead of @database are allowed; any other text first makes the whole file plain.
    bool isGuide = first < lines.size() && isCommand(lines[first]) && commandName(lines[first]) == "database";
    if (!isGuide) {
        Node node{"MAIN", "MAIN", {}, {}, {}, {}};
        for (std::string_view l : lines) {
            std::string escaped;
            // Each '@' and backslash is escaped because addText goes through ParseLine, which
            // would otherwise act on them: "a@{b}" becomes "a\@{b}" and is shown as written.
            for (char c : l) escaped += c == '@' || c == '\\' ? std::string("\\") + c : std::string(1, c);
            addText(node, escaped);
        }
        doc.nodes.push_back(std::move(node));
        return doc;
    }
    Node *node = nullptr;
    for (std::string_view l : lines) {
        if (!isCommand(l)) {
            // Text before the first @node or after an @endnode belongs to no node and is dropped.
            if (node) addText(*node, l);
            continue;
        }
        std::string name = commandName(l);
        std::string_view args = commandArgs(l);
        if (name == "database") doc.database = firstWord(args);
        else if (name == "index") doc.index = firstWord(args);
        else if (name == "node") {
            auto w = words(args);
            doc.nodes.push_back(Node{});
            // push_back may move the nodes in memory, so the pointer must be taken again after
            // each one.
            node = &doc.nodes.back();
            node->name = w.empty() ? "MAIN" : w[0];
            // A later @title in the node replaces this title.
            node->title = w.size() > 1 ? w[1] : node->name;
        } else if (name == "endnode") node = nullptr;
        else if (!node) continue;
        else if (name == "title") node->title = firstWord(args);
        else if (name == "toc") node->toc = firstWord(args);
        else if (name == "next") node->next = firstWord(args);
        else if (name == "prev") node->prev = firstWord(args);
    }
    // A document with @database but no @node gets one empty node, so that Reader has something to
    // stand on.
    if (doc.nodes.empty()) doc.nodes.push_back(Node{"MAIN", doc.database, {}, {}, {}, {}});
    return doc;
}

bool Load(const std::string &path, Document &doc, std::string &error) {
    // Binary mode leaves the bytes as they are; splitLines deals with the carriage returns.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (text.size() > kMaxFileBytes) {
        error = path + " is too large to show";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error = path + " is not a text document";
        return false;
    }
    // doc is assigned only after every check has passed, so a failed Load leaves the caller's
    // document as it was. An empty file passes and gives one MAIN node without lines.
    doc = Parse(text);
    return true;
}

Reader::Reader(const Document &doc) : doc_(doc) {
    int main = doc_.find("MAIN");
    // Without a node called MAIN, reading starts at the first node.
    current_ = main >= 0 ? main : 0;
}

// A rejected number changes neither the current node nor the history. The range test also turns
// down the -1 that find and the target methods return for "none".
bool Reader::go(int node) {
    if (node < 0 || node >= static_cast<int>(doc_.nodes.size())) return false;
    history_.push_back(current_);
    current_ = node;
    return true;
}

bool Reader::follow(std::string_view name) { return go(doc_.find(name)); }

// Goes back without recording the node it leaves, so repeated calls walk further back until the
// history is empty.
bool Reader::retrace() {
    if (history_.empty()) return false;
    current_ = history_.back();
    history_.pop_back();
    return true;
}

int Reader::contentsTarget() const {
    // A @toc that names a node not in the document is treated like a missing one and falls back to
    // MAIN.
    int toc = current().toc.empty() ? -1 : doc_.find(current().toc);
    if (toc >= 0) return toc;
    int main = doc_.find("MAIN");
    return main >= 0 ? main : 0;
}

int Reader::indexTarget() const { return doc_.index.empty() ? -1 : doc_.find(doc_.index); }

int Reader::previousTarget() const {
    // A @prev that names no node in the document gives -1; the neighbour in the file is used only
    // when the node has no @prev at all.
    if (!current().prev.empty()) return doc_.find(current().prev);
    return current_ > 0 ? current_ - 1 : -1;
}

int Reader::nextTarget() const {
    // The same rule as for @prev: a name that is not found gives -1 and does not fall back to the
    // following node.
    if (!current().next.empty()) return doc_.find(current().next);
    return current_ + 1 < static_cast<int>(doc_.nodes.size()) ? current_ + 1 : -1;
}

}  // namespace guide
