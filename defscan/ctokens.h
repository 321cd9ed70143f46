// ctokens.h: the C tokenizer of the modern rules, shared by RMDefScanner and the call scanner.
// It reads a source file once, front to back, in fixed-size blocks, and hands out tokens:
// comments and blanks are dropped, literals of every form are single tokens, and a
// preprocessor directive (continuation lines, comments and literals in it included) is one
// token that says which conditional it is. Any byte sequence is input: there is no look-ahead
// beyond the token being read, and a token never needs more memory than its name's 511 bytes.
#pragma once
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "GlobalObjects/BufferSizes.h"
#include "platform/types.h"

namespace ctok {

constexpr size_t TOKEN_READ_BLOCK = 1 << 16;  // bytes read from the file at a time
constexpr size_t TOKEN_LOOK_AHEAD = 3;        // the most bytes a decision looks at: a backslash, CR, LF

enum class Kind : UBYTE {
    End,         // end of input
    Identifier,  // text holds the name (cut to NAME_BUFFER - 1)
    Punct,       // one character of punctuation (or any other byte); "->" is punct '>' with arrow set
    Number,      // a preprocessing number
    String,      // "..." with any prefix (L, u, U, u8), ended at its quote or at the end of the line
    Char,        // '...' likewise
    Directive,   // a whole preprocessor directive; see Cond
};

// What a directive means to the brace-depth bookkeeping.
enum class Cond : UBYTE { None, If, IfZero, Elif, Else, Endif };

struct Token {
    Kind kind = Kind::End;
    char punct = 0;          // Kind::Punct: the character
    bool arrow = false;      // Kind::Punct: "->" rather than '>'
    bool column0 = false;    // the token starts in the first column of its line
    Cond cond = Cond::None;  // Kind::Directive: #if/#ifdef/#ifndef, #if 0, #elif, #else, #endif
    LONG line = 1;           // where the token starts, the first line being 1
    std::string_view text;   // Kind::Identifier: the name; valid until the next call of Next
};

class Tokenizer {
public:
    // Reads in from its current position. An unterminated comment is told on the standard
    // error stream with the classic scanners' message, unless quiet. A read asks for at most
    // block bytes, never fewer than the look-ahead needs (tests ask for a few, so that every
    // token somewhere straddles two reads).
    explicit Tokenizer(FILE *in, bool quiet = false, size_t block = TOKEN_READ_BLOCK)
        : in_(in), quiet_(quiet), block_(std::clamp(block, TOKEN_LOOK_AHEAD, TOKEN_READ_BLOCK)) {}
    Tokenizer(const Tokenizer &) = delete;
    Tokenizer &operator=(const Tokenizer &) = delete;

    Token Next();

private:
    int peek() { return pos_ < len_ ? static_cast<unsigned char>(buf_[pos_]) : refill(); }
    int get() {
        int c = peek();
        if (c >= 0) ++pos_;
        return c;
    }
    int refill();
    bool atSplice();                 // a backslash-newline here (consumed, the line counted)
    void skipBlockComment();         // after "/*"
    void skipLineComment();          // after "//"
    bool skipBlanksAndComments();    // true when a newline was passed
    void readName(int first);        // an identifier into name_
    void skipNumber();
    bool separatesDigits();          // at a quote in a number
    void skipLiteral(int quote);     // after the opening quote
    Cond readDirective();            // after '#'
    int directiveChar();             // the next character of a directive, comments as blanks; '\n' at its end

    FILE *in_;
    bool quiet_;
    size_t block_;
    std::array<char, TOKEN_READ_BLOCK> buf_;  // filled by reading, never read beyond len_
    size_t pos_ = 0, len_ = 0;
    bool eof_ = false;
    LONG line_ = 1;
    bool lineStart_ = true;  // nothing but blanks and comments since the last newline
    bool column0_ = true;    // nothing at all since the last newline
    std::array<char, NAME_BUFFER> name_{};
    int nameLen_ = 0;
};

// True for the words of C (and of its common extensions) that never name a function: types,
// storage classes, qualifiers, statements, operators such as sizeof, and attribute words.
bool IsKeyword(std::string_view word);
// The keywords whose parenthesised group belongs to the word (__attribute__((...)), asm("..."),
// typeof(x), _Alignas(n), ...): the group names no function and declares nothing.
bool TakesGroup(std::string_view word);

}  // namespace ctok
