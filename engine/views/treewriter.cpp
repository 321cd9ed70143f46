// treewriter.cpp: the call tree as indented text, one line a call, numbered: from each root
// down through its calls or, with callers trees asked for, from each of those functions up
// through its callers. A function's calls (callers) are listed once, under its first line
// that can hold them; a later line says "[see N]" instead, a function already on the way from
// the tree's top "[recursive: see N]", one whose calls lie below the depth limit "[...]". The
// format is documented in the guide and the man page and kept stable: every call one line, a
// control character in a name or a path written \xNN.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/views/graphwriter.h"
#include "engine/views/labels.h"

namespace {
constexpr int NUMBER_WIDTH = 5;  // columns of the line number (more when it has more digits)
constexpr int INDENT = 4;        // blanks a level

class TreeText {
public:
    TreeText(WriterContext &c, bool up)
        : c_(c), g_(c.graph), up_(up), labels_(LabelsOf(c.graph)), listedAt_(g_.functions.size()),
          onPathAt_(g_.functions.size()), branches_(g_.functions.size(), UNKNOWN) {}
    void tree(size_t top);

private:
    enum : char { UNKNOWN, NONE, SOME };
    struct Frame {
        size_t function, next;
    };
    const std::vector<size_t> &edges(size_t f) const { return up_ ? g_.functions[f].callers : g_.functions[f].calls; }
    size_t other(size_t call) const { return up_ ? g_.calls[call].caller : g_.calls[call].callee; }
    bool shown(size_t f) const { return !LeftOut(g_.functions[f], c_.settings); }
    bool branches(size_t f);
    bool line(size_t f, LONG depth, LONG count);
    std::string location(size_t f) const;

    WriterContext &c_;
    const CallGraph &g_;
    bool up_;
    ViewLabels labels_;
    size_t number_ = 0;               // the last line written
    std::vector<size_t> listedAt_;    // by function: the line its calls are listed under, 0 none yet
    std::vector<size_t> onPathAt_;    // by function: its line on the way from the top, 0 when not on it
    std::vector<char> branches_;      // by function: whether a shown function is below it
    std::vector<Frame> path_;
};

// A name or a path on one line: a control character (a line break among them) as \xNN.
void appendShown(std::string &text, std::string_view part) {
    for (char c : part) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7f) {
            text += c;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", b);
        text += hex;
    }
}

bool TreeText::branches(size_t f) {
    if (branches_[f] == UNKNOWN) {
        branches_[f] = NONE;
        for (size_t e : edges(f))
            if (shown(other(e))) {
                branches_[f] = SOME;
                break;
            }
    }
    return branches_[f] == SOME;
}

std::string TreeText::location(size_t f) const {
    if (g_.functions[f].library()) return " [library]";
    std::string text = " <";
    appendShown(text, WhereDefined(g_, labels_, f));
    return text + ">";
}

// Writes f's line; true when its calls are to be listed below it.
bool TreeText::line(size_t f, LONG depth, LONG count) {
    ++number_;
    std::string text = std::to_string(number_);
    if (text.size() < NUMBER_WIDTH) text.insert(0, NUMBER_WIDTH - text.size(), ' ');
    text += ' ';
    text.append(static_cast<size_t>(depth) * INDENT, ' ');
    appendShown(text, g_.functions[f].name);
    text += location(f);
    if (count > 1) text += " (" + std::to_string(count) + " calls)";
    bool expand = false;
    if (onPathAt_[f]) text += " [recursive: see " + std::to_string(onPathAt_[f]) + "]";
    else if (!branches(f)) {}
    else if (listedAt_[f]) text += " [see " + std::to_string(listedAt_[f]) + "]";
    else if (c_.settings.depth != NO_DEPTH_LIMIT && depth >= c_.settings.depth) text += " [...]";
    else expand = true;
    text += '\n';
    std::fputs(text.c_str(), c_.out);
    if (expand) listedAt_[f] = onPathAt_[f] = number_;
    return expand;
}

void TreeText::tree(size_t top) {
    if (line(top, 0, 0)) path_.push_back({top, 0});
    while (!path_.empty()) {
        Frame &frame = path_.back();
        const std::vector<size_t> &below = edges(frame.function);
        if (frame.next == below.size()) {
            onPathAt_[frame.function] = 0;
            path_.pop_back();
            continue;
        }
        size_t e = below[frame.next++];
        size_t f = other(e);
        if (!shown(f)) continue;
        if (line(f, static_cast<LONG>(path_.size()), g_.calls[e].count)) path_.push_back({f, 0});
    }
}

void write(WriterContext &c) {
    bool up = !c.trees.empty();
    TreeText text(c, up);
    if (up) {
        for (size_t f : c.trees) text.tree(f);
    } else {
        for (size_t r : c.graph.roots)
            if (!LeftOut(c.graph.functions[r], c.settings)) text.tree(r);
    }
}
}  // namespace

const GraphWriter TreeWriter = {"tree", write, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
