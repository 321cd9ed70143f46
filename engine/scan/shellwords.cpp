// shellwords.cpp: a command line split into words as a POSIX shell splits them, no expansion.
#include "engine/scan/shellwords.h"

#include <cstring>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

// What a shell would expand at a '$' outside single quotes; null when it keeps the '$' as it is.
const char *expansionAfterDollar(char next) {
    if (next == '(') return "a command substitution $(";
    if (next == '{') return "a parameter expansion ${";
    if (isNameChar(next) || (next != '\0' && std::strchr("@*#?-$!", next))) return "a variable $";
    return nullptr;
}

// What an unquoted character means to a shell when it is more than a letter of a word; null
// for an ordinary character. atWordStart: nothing of the word is read yet.
const char *unquotedMeaning(char c, bool atWordStart) {
    switch (c) {
    case '|': return "a pipe |";
    case '&': return "a background or && list &";
    case ';': return "a command separator ;";
    case '<': return "a redirection <";
    case '>': return "a redirection >";
    case '(': case ')': return "a subshell ( )";
    case '`': return "a command substitution `";
    case '*': case '?': case '[': return "a file-name pattern (*, ? or [)";
    case '~': return atWordStart ? "a home directory ~" : nullptr;
    case '#': return atWordStart ? "a comment #" : nullptr;
    default: return nullptr;
    }
}

// A word NAME=... that starts a command sets a variable for it instead of naming a program.
bool isAssignment(std::string_view raw) {
    if (raw.empty() || !isNameStart(raw[0])) return false;
    size_t i = 1;
    while (i < raw.size() && isNameChar(raw[i])) ++i;
    return i < raw.size() && raw[i] == '=';
}

class Splitter {
public:
    explicit Splitter(std::string_view line) : line_(line) {}

    SplitWords run() {
        while (i_ < line_.size() && out_.error.empty()) step();
        if (out_.error.empty()) endWord();
        if (!out_.error.empty()) out_.words.clear();
        return std::move(out_);
    }

private:
    void step() {
        char c = line_[i_];
        if (c == '\0') return fail("a NUL byte", i_);
        if (isBlank(c)) return endWord(), void(++i_);
        if (c == '\n') return newline();
        if (c == '\\') return backslash();
        if (c == '\'') return singleQuoted();
        if (c == '"') return doubleQuoted();
        if (c == '$') return dollar();
        if (const char *meaning = unquotedMeaning(c, !inWord_)) return fail(meaning, i_);
        take(c);
        ++i_;
    }

    // Newlines at the end close the line; one with more after it starts another command.
    void newline() {
        size_t rest = line_.find_first_not_of(" \t\n", i_);
        if (rest != std::string_view::npos) return fail("a newline before more words (another command)", i_);
        endWord();
        i_ = line_.size();
    }

    void backslash() {
        if (i_ + 1 >= line_.size()) return fail("a backslash at the end", i_);
        char next = line_[i_ + 1];
        if (next == '\0') return fail("a NUL byte", i_ + 1);
        if (next != '\n') take(next);  // backslash-newline joins the lines
        i_ += 2;
    }

    void singleQuoted() {
        size_t close = line_.find('\'', i_ + 1);
        if (close == std::string_view::npos) return fail("a single quote that is never closed", i_);
        std::string_view inside = line_.substr(i_ + 1, close - i_ - 1);
        if (inside.find('\0') != std::string_view::npos) return fail("a NUL byte", i_);
        begin();
        word_.append(inside);
        i_ = close + 1;
    }

    void doubleQuoted() {
        begin();
        size_t open = i_++;
        for (; i_ < line_.size(); ++i_) {
            char c = line_[i_];
            if (c == '"') return void(++i_);
            if (c == '\0') return fail("a NUL byte", i_);
            if (c == '`') return fail("a command substitution `", i_);
            if (c == '$') {
                char next = i_ + 1 < line_.size() ? line_[i_ + 1] : '\0';
                if (const char *meaning = expansionAfterDollar(next)) return fail(meaning, i_);
            }
            if (c == '\\' && i_ + 1 < line_.size() && line_[i_ + 1] != '\0' && std::strchr("$`\"\\\n", line_[i_ + 1])) {
                if (line_[++i_] != '\n') word_ += line_[i_];
                continue;
            }
            word_ += c;
        }
        fail("a double quote that is never closed", open);
    }

    void dollar() {
        char next = i_ + 1 < line_.size() ? line_[i_ + 1] : '\0';
        if (const char *meaning = expansionAfterDollar(next)) return fail(meaning, i_);
        take('$');
        ++i_;
    }

    // A word begins at i_ unless one has begun already.
    void begin() {
        if (!inWord_) wordStart_ = i_;
        inWord_ = true;
    }

    void take(char c) {
        begin();
        word_ += c;
    }

    void endWord() {
        if (!inWord_) return;
        if (out_.words.empty() && isAssignment(line_.substr(wordStart_)))
            return fail("a variable assignment before the program", wordStart_);
        out_.words.push_back(std::move(word_));
        word_.clear();
        inWord_ = false;
    }

    void fail(const char *what, size_t at) {
        if (!out_.error.empty()) return;
        out_.error = std::string(what) + " at character " + std::to_string(at + 1);
    }

    std::string_view line_;
    size_t i_ = 0;
    SplitWords out_;
    std::string word_;
    bool inWord_ = false;   // a word has begun (a quoted empty one too)
    size_t wordStart_ = 0;  // where the word being read starts in the line
};
}  // namespace

SplitWords SplitCommandWords(std::string_view line) { return Splitter(line).run(); }
