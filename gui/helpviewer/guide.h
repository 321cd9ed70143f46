// guide.h: the hypertext help document format: a database of named nodes whose text holds
// links to other nodes. Reading a document and walking it (contents, index, browse, retrace).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace guide {

constexpr size_t kTabWidth = 8;
constexpr size_t kMaxLineColumns = 500;  // longer lines are shown folded, nothing is lost

// One run of text with one style; link is the node it leads to (empty for plain text).
struct Span {
    std::string text;
    std::string link;
    bool bold = false, italic = false, underline = false;
    bool isLink() const { return !link.empty(); }
};
using Line = std::vector<Span>;

struct Node {
    std::string name;   // as written after @node
    std::string title;  // @node's second word or @title; the name when none is given
    std::string toc, next, prev;  // @toc, @next, @prev of the node (empty: the defaults)
    std::vector<Line> lines;
};

struct Document {
    std::string database;  // @database's name
    std::string index;     // the global @index node
    std::vector<Node> nodes;
    // The node of that name (names ignore letter case), or -1.
    int find(std::string_view name) const;
};

// Parses the text of a document. Text that does not start with @database is shown as it is,
// as one node "MAIN".
Document Parse(std::string_view text);

// Reads and parses a file; false with a one-line reason when it cannot be shown.
bool Load(const std::string &path, Document &doc, std::string &error);

// Splits one node line into spans: @{"label" link NODE}, @{b}/@{ub}, @{i}/@{ui}, @{u}/@{uu},
// @{plain}; other attribute commands are dropped, other actions show their label as text;
// \@ and \\ are escapes. Tabs are expanded.
Line ParseLine(std::string_view text);

// Walking the document: the node shown, the way back, and the buttons of the viewer.
class Reader {
public:
    explicit Reader(const Document &doc);
    const Node &current() const { return doc_.nodes[current_]; }
    int currentIndex() const { return current_; }
    // Goes to the named node; false (and nothing changes) when there is no such node.
    bool follow(std::string_view name);
    bool canRetrace() const { return !history_.empty(); }
    bool retrace();
    int contentsTarget() const;  // the node's @toc, else MAIN (or the first node); -1 none
    int indexTarget() const;     // the document's @index; -1 none
    int previousTarget() const;  // @prev, else the node before in the file; -1 none
    int nextTarget() const;      // @next, else the node after in the file; -1 none
    bool go(int node);           // goes to a node number, remembering the way back
private:
    const Document &doc_;
    int current_ = 0;
    std::vector<int> history_;
};

}  // namespace guide
