// target_ctokens.cpp: fuzz target of the modern rules' C tokenizer: every token well formed
// (a name is 1 to 511 name characters, lines never go back, every token takes a byte), the
// input read to its end, and the same tokens when the tokenizer reads the input a few bytes at
// a time, so that every token somewhere straddles two reads; read as a preprocessor's output,
// the same tokens but for their lines (a line marker sets them) and the files markers name.
#include <string>
#include <vector>

#include "defscan/ctokens.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "ctokens";

bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Seen {
    ctok::Kind kind;
    char punct;
    bool arrow, column0;
    ctok::Cond cond;
    LONG line;
    std::string text;
    bool operator==(const Seen &) const = default;
};

void checkName(const std::string &name) {
    fuzz::Check(!name.empty() && name.size() <= static_cast<size_t>(NAME_BUFFER - 1), NAME, "a name of no or too many characters");
    fuzz::Check(!(name[0] >= '0' && name[0] <= '9'), NAME, "a name starts with a digit");
    for (char c : name) fuzz::Check(nameCharacter(c), NAME, "a name holds a character no name has");
    ctok::IsKeyword(name);
    ctok::TakesGroup(name);
}

// The tokens of the input read block bytes at a time, checked one by one; lines counts the
// input's lines. Preprocessed: the lines are the markers' and left out.
std::vector<Seen> tokens(const uint8_t *data, size_t size, size_t block, LONG lines, bool preprocessed = false) {
    fuzz::File in = fuzz::ReadFrom(data, size);
    ctok::Tokenizer tokenizer(in.get(), true, block, preprocessed);
    std::vector<Seen> seen;
    LONG line = 1;
    for (;;) {
        ctok::Token t = tokenizer.Next();
        if (preprocessed) {
            fuzz::Check(t.line >= 0, NAME, "a marker's line below 0");
            fuzz::Check(t.file.size() <= 4095 && (t.fileChanged || t.file.empty()), NAME, "a marker's file too long or told unchanged");
            t.line = 0;
        } else {
            fuzz::Check(t.line >= line && t.line <= lines && !t.fileChanged, NAME, "a token's line goes back or lies past the end");
            line = t.line;
        }
        if (t.kind == ctok::Kind::End) break;
        fuzz::Check(seen.size() < size, NAME, "more tokens than bytes");
        Seen s{t.kind, t.punct, t.arrow, t.column0, t.cond, t.line, std::string(t.text)};
        if (t.kind == ctok::Kind::Identifier) checkName(s.text);
        seen.push_back(std::move(s));
    }
    fuzz::Check(tokenizer.Next().kind == ctok::Kind::End, NAME, "a token after the end");
    return seen;
}

// The #define and #include lines a reader of macros asks for: a define names a name, an
// include a header of 1 to 511 bytes.
void checkDirectives(const uint8_t *data, size_t size) {
    fuzz::File in = fuzz::ReadFrom(data, size);
    ctok::Tokenizer tokenizer(in.get(), true);
    tokenizer.KeepDirectives(true);
    for (ctok::Token t = tokenizer.Next(); t.kind != ctok::Kind::End; t = tokenizer.Next()) {
        const ctok::DirectiveDetail &d = tokenizer.Detail();
        if (t.kind != ctok::Kind::Directive) continue;
        if (d.what == ctok::DirectiveDetail::What::Define) checkName(std::string(d.text));
        else if (d.what == ctok::DirectiveDetail::What::Include)
            fuzz::Check(!d.text.empty() && d.text.size() <= static_cast<size_t>(NAME_BUFFER - 1), NAME, "a header name of no or too many bytes");
    }
}
}  // namespace

int FuzzCTokens(const uint8_t *data, size_t size) {
    LONG lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    std::vector<Seen> whole = tokens(data, size, ctok::TOKEN_READ_BLOCK, lines);
    for (size_t block : {3, 4, 5, 7})
        fuzz::Check(tokens(data, size, block, lines) == whole, NAME, "the tokens change with where a read ends");
    std::vector<Seen> marked = tokens(data, size, ctok::TOKEN_READ_BLOCK, lines, true);
    fuzz::Check(tokens(data, size, 3, lines, true) == marked, NAME, "preprocessed tokens change with where a read ends");
    for (Seen &s : whole) s.line = 0;
    fuzz::Check(marked == whole, NAME, "line markers change a token other than its line");
    checkDirectives(data, size);
    return 0;
}
