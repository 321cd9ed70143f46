// dot_check.cpp: the DOT reader of the graph fuzz targets: a tokenizer with dot's rules for
// identifiers and quoted strings, and a recursive reader of the statements.
#include "tests/fuzz/targets/dot_check.h"

#include <cctype>
#include <strings.h>
#include <vector>

namespace fuzz {
namespace {
// Id also carries numerals, so the reader takes 1.5 as a node name. Bad marks text that no token
// fits, and it is turned into a failure by the reader, not by the lexer.
enum class Tok { Id, Quoted, Punct, Arrow, End, Bad };

// For a Bad token, text holds the offending character or a reason, which the reader appends to its
// message; at is the byte where the token starts, not where the trouble was met.
struct Token {
    Tok kind;
    std::string text;  // an identifier, or a quoted string's value as dot reads it
    size_t at;
};

// Bytes from 0x80 up count as letters, so UTF-8 names pass unquoted. The unsigned parameter
// matters: isalpha is undefined for a negative char.
bool idStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool idChar(unsigned char c) { return idStart(c) || std::isdigit(c); }

class Lexer {
public:
    // Only a reference is kept, so the text must outlive the lexer.
    explicit Lexer(const std::string &text) : s_(text) {}
    // At the end of the text, and at a character that starts no token, the position stays put, so
    // asking again gives the same answer.
    Token next() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        size_t at = pos_;
        if (pos_ >= s_.size()) return {Tok::End, "", at};
        unsigned char c = s_[pos_];
        if (c == '"') return quoted(at);
        // This test has to come before the numerals, which may start with '-' too. A "--" falls
        // through to numeral() and comes back as Bad, having no digits.
        if (c == '-' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
            pos_ += 2;
            return {Tok::Arrow, "->", at};
        }
        if (idStart(c)) {
            while (pos_ < s_.size() && idChar(s_[pos_])) ++pos_;
            return {Tok::Id, s_.substr(at, pos_ - at), at};
        }
        if (std::isdigit(c) || c == '.' || c == '-') return numeral(at);
        if (std::string("{}[];,=").find(static_cast<char>(c)) != std::string::npos) {
            ++pos_;
            return {Tok::Punct, std::string(1, static_cast<char>(c)), at};
        }
        return {Tok::Bad, std::string(1, static_cast<char>(c)), at};
    }

private:
    // "..." as dot reads it: \" is a quote, a backslash before a newline joins the lines, any
    // other backslash stays with the character after it.
    Token quoted(size_t at) {
        std::string value;
        for (++pos_; pos_ < s_.size(); ++pos_) {
            char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                return {Tok::Quoted, value, at};
            }
            if (c == '\n') return {Tok::Bad, "a line break in a quoted string", at};
            if (c == '\\' && pos_ + 1 < s_.size()) {
                // The pair is consumed together, so in "a\\" the second backslash cannot escape
                // the closing quote. Both backslashes stay in the value, and LabelText later
                // reduces them to one.
                char n = s_[++pos_];
                if (n == '"') value += '"';
                else if (n != '\n') value += std::string{'\\', n};
                continue;
            }
            value += c;
        }
        return {Tok::Bad, "a quoted string without its end", at};
    }
    // A second point ends the numeral: 1.2.3 reads as 1.2 and then .3. A lone '-' or '.' has no
    // digits and is Bad, and so is 1a, where a name follows without a gap.
    Token numeral(size_t at) {
        if (s_[pos_] == '-') ++pos_;
        bool digits = false, point = false;
        for (; pos_ < s_.size(); ++pos_) {
            char c = s_[pos_];
            if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
            else if (c == '.' && !point) point = true;
            else break;
        }
        if (!digits) return {Tok::Bad, "a numeral without digits", at};
        if (pos_ < s_.size() && idStart(s_[pos_])) return {Tok::Bad, "a numeral run into a name", at};
        return {Tok::Id, s_.substr(at, pos_ - at), at};
    }
    const std::string &s_;
    size_t pos_ = 0;
};

// Case is ignored, so Node and NODE are reserved as well. Callers ask this for unquoted words
// only.
bool keyword(const std::string &word) {
    for (const char *k : {"node", "edge", "graph", "digraph", "subgraph", "strict"})
        if (strcasecmp(word.c_str(), k) == 0) return true;
    return false;
}

// Recursive descent with one token of lookahead: t_ is the next token not yet consumed, and each
// method that succeeds leaves it on the token after what it read.
class Reader {
public:
    Reader(const std::string &text, DotGraph &graph) : lex_(text), g_(graph) { advance(); }
    bool graph() {
        if (!word("digraph")) return fail("no digraph");
        if (!isId()) return fail("the digraph has no name");
        advance();
        return punct("{", "no { after the name") && statements() && punct("}", "no } at the end") &&
               (t_.kind == Tok::End || fail("text after the graph"));
    }
    std::string why;

private:
    void advance() { t_ = lex_.next(); }
    bool fail(const std::string &what) {
        // The first reason is kept, so a later call while the recursion unwinds cannot replace it.
        if (why.empty()) why = what + " at byte " + std::to_string(t_.at) + (t_.kind == Tok::Bad ? ": " + t_.text : "");
        return false;
    }
    // Quoting lifts the reservation: "node" in quotes is a name, node without them is not.
    bool isId() const { return t_.kind == Tok::Quoted || (t_.kind == Tok::Id && !keyword(t_.text)); }
    bool isPunct(const char *p) const { return t_.kind == Tok::Punct && t_.text == p; }
    // Nothing is consumed unless the word matches, which lets statement() try several words in a
    // row.
    bool word(const char *w) {
        if (t_.kind != Tok::Id || strcasecmp(t_.text.c_str(), w) != 0) return false;
        advance();
        return true;
    }
    bool punct(const char *p, const char *what) {
        if (!isPunct(p)) return fail(what);
        advance();
        return true;
    }
    bool id(std::string &value, const char *what) {
        if (!isId()) return fail(what);
        value = t_.text;
        advance();
        return true;
    }
    // A missing list counts as an empty one. With a null into, the list is checked for syntax and
    // its values are dropped.
    bool attributes(std::map<std::string, std::string> *into) {
        if (!isPunct("[")) return true;
        advance();
        while (!isPunct("]")) {
            std::string name, value;
            if (!id(name, "no attribute name") || !punct("=", "no = in an attribute") || !id(value, "no attribute value"))
                return false;
            // When a name is repeated in a list, its last value wins.
            if (into) (*into)[name] = value;
            if (isPunct(",") || isPunct(";")) advance();
        }
        advance();
        return true;
    }
    bool statements() {
        while (!isPunct("}")) {
            if (t_.kind == Tok::End || t_.kind == Tok::Bad) return fail("the statements end too early");
            if (!statement()) return false;
            if (isPunct(";")) advance();
        }
        return true;
    }
    bool statement() {
        if (word("graph") || word("node") || word("edge")) return isPunct("[") ? attributes(nullptr) : fail("no [ after graph, node or edge");
        if (word("subgraph")) {
            // The subgraph's name is optional. Its statements go into the same graph, so a node
            // declared inside it is known outside and may not be declared again there.
            if (isId()) advance();
            return punct("{", "no { after subgraph") && statements() && punct("}", "no } after a subgraph");
        }
        std::string first;
        if (!id(first, "no statement")) return false;
        if (isPunct("=")) {
            advance();
            std::string value;
            return id(value, "no value after =");
        }
        if (t_.kind != Tok::Arrow) {
            // The lookup must precede the operator[] below, which creates the entry even for a
            // node without attributes; that entry is what exposes a second declaration and allows
            // later edges.
            if (g_.nodes.count(first)) return fail("the node " + first + " is declared twice");
            return attributes(&g_.nodes[first]);
        }
        if (!g_.nodes.count(first)) return fail("an edge from the undeclared node " + first);
        // A chain counts one edge per arrow: a -> b -> c adds two, and each name in it must
        // already be declared.
        while (t_.kind == Tok::Arrow) {
            advance();
            std::string to;
            if (!id(to, "no node after ->")) return false;
            if (!g_.nodes.count(to)) return fail("an edge to the undeclared node " + to);
            ++g_.edges;
        }
        return attributes(nullptr);
    }
    Lexer lex_;
    DotGraph &g_;
    Token t_{Tok::End, "", 0};
};
}  // namespace

// The graph is filled as the text is read and is not emptied first; after a failure it holds what
// came before the error.
bool ReadDot(const std::string &text, DotGraph &graph, std::string &why) {
    Reader reader(text, graph);
    bool ok = reader.graph();
    why = reader.why;
    return ok;
}

std::string LabelText(const std::string &value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // Skipping the backslash makes the next character literal, so two backslashes give one. A
        // single backslash at the very end has nothing to escape and is kept.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        text += value[i];
    }
    return text;
}
}  // namespace fuzz
