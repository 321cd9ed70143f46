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
#include <string>
#include <string_view>
#include <vector>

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
    bool zero = false;       // Kind::Number: the number 0 (0, 0u, 0L, ...)
    Cond cond = Cond::None;  // Kind::Directive: #if/#ifdef/#ifndef, #if 0, #elif, #else, #endif
    bool fileChanged = false;  // Kind::Directive: a line marker naming another file than the one before
    LONG line = 1;           // where the token starts, the first line being 1 (in preprocessed
                             // text: the line of the original file, as the last marker gives it)
    std::string_view text;   // Kind::Identifier: the name; valid until the identifier after the
                             // next one is read (two rooms in turn: a reader sees a name and
                             // the token after it, or the name after it, side by side)
    std::string_view file;   // fileChanged: the original file from here on, escapes resolved;
                             // valid until the next line marker
};

// What a #define, #include, #ifdef or #ifndef says, for a reader of macros (Tokenizer::KeepDirectives).
struct DirectiveDetail {
    enum class What : UBYTE { Other, Define, Include, Tested };  // Tested: #ifdef NAME, #ifndef NAME
    What what = What::Other;
    bool functionLike = false;  // Define: '(' right after the name ("#define F(x)"; "#define F (x)" is no such macro)
    bool angled = false;        // Include: <name> rather than "name"
    std::string_view text;      // Define, Tested: the macro's name; Include: the header's name as written;
                                // cut to NAME_BUFFER - 1 bytes; valid until the next directive
    // Define: the names its body writes as calls (a name followed by '('; not a parameter, a
    // keyword, nor a name pasted with ## or made a string with #), each once, the first
    // MAX_DEFINE_CALLS of them; valid until the next directive.
    const std::vector<std::string> *calls = nullptr;
    // Define: an object-like macro whose body is one name ("#define xfree free"): that name,
    // which a use of the macro as a call calls; else empty. Valid until the next directive.
    std::string_view alias = {};
};
constexpr size_t MAX_DEFINE_CALLS = 32;

class Tokenizer {
public:
    // Reads in from its current position. An unterminated comment is told on the standard
    // error stream with the classic scanners' message, unless quiet; EndedInComment says it too. A read asks for at most
    // block bytes, never fewer than the look-ahead needs (tests ask for a few, so that every
    // token somewhere straddles two reads). Preprocessed: the input is a preprocessor's output,
    // whose line markers ("# 123 \"file\" flags", "#line 123 \"file\"") give the original file
    // and line of what follows; elsewhere such a line is a directive like any other.
    explicit Tokenizer(FILE *in, bool quiet = false, size_t block = TOKEN_READ_BLOCK, bool preprocessed = false)
        : in_(in), quiet_(quiet), preprocessed_(preprocessed), block_(std::clamp(block, TOKEN_LOOK_AHEAD, TOKEN_READ_BLOCK)) {}
    Tokenizer(const Tokenizer &) = delete;
    Tokenizer &operator=(const Tokenizer &) = delete;

    Token Next();
    // From now on the #define and #include directives are read into Detail (a reader of macros
    // asks for it; the rules never do). Such a directive then ends at its line's end even when
    // a comment after an include's <name> runs on.
    void KeepDirectives(bool keep) { keepDirectives_ = keep; }
    // What the last directive said: valid until the next one is read.
    const DirectiveDetail &Detail() const { return detail_; }
    // The input ended inside a block comment.
    bool EndedInComment() const { return endedInComment_; }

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
    void readName(int first);        // an identifier into the next of the two rooms
    bool skipNumber();  // true when all it read is an integer suffix (u, l)
    bool separatesDigits();          // at a quote in a number
    void skipLiteral(int quote);     // after the opening quote
    Cond readDirective();            // after '#'
    int readMarker(int c, LONG *next);  // a line marker from its number: the character after its name
    int readDetail(std::string_view name, int c);  // a #define's or #include's words: the character after them
    int readDefineBody(int c);       // a #define's parameters and body, to its end: the calls it writes
    int directiveChar();             // the next character of a directive, comments as blanks; '\n' at its end

    FILE *in_;
    bool quiet_;
    bool preprocessed_;
    size_t block_;
    bool fileChanged_ = false;           // the directive just read changed the file
    bool keepDirectives_ = false;
    bool endedInComment_ = false;
    DirectiveDetail detail_;
    std::array<char, NAME_BUFFER> detailText_{};
    std::vector<std::string> defineParams_, defineCalls_;
    std::string defineAlias_;
    std::string file_, markerFile_;      // the original file; the one a marker is naming
    static constexpr size_t FILE_ROOM = 4095;  // the longest file name kept; a longer one is cut
    std::array<char, TOKEN_READ_BLOCK> buf_;  // filled by reading, never read beyond len_
    size_t pos_ = 0, len_ = 0;
    bool eof_ = false;
    LONG line_ = 1;
    bool lineStart_ = true;  // nothing but blanks and comments since the last newline
    bool column0_ = true;    // nothing at all since the last newline
    // Two rooms for names, used in turn: a name stays valid while the next token is read.
    std::array<std::array<char, NAME_BUFFER>, 2> names_{};
    int room_ = 0;
    int nameLen_ = 0;
};

// What a word is to the rules, as flags (0: an ordinary name).
enum WordFlag : UWORD {
    KEYWORD = 1,     // never names a function: types, storage classes, qualifiers, statements,
                     // operators such as sizeof, attribute words
    GROUP = 2,       // its parenthesised group belongs to it (__attribute__((...)), asm("..."),
                     // typeof(x), _Alignas(n), ...): the group names no function, declares nothing
    CONDITION = 4,   // if, while, for, switch
    SPECIFIER = 8,   // may begin a declaration: type words, qualifiers, storage classes, inline, attributes
    TYPE = 16,       // names a type: int, unsigned, struct, typeof, ...
    AGGREGATE = 32,  // struct, union, enum
    STATIC = 64,
    TYPEDEF = 128,
    GOTO = 256,
};
namespace detail {
// The table of the words, hashed: every identifier of a body is looked up, so the test costs
// one hash and, mostly, no comparison at all.
struct WordSlot {
    std::string_view word;
    UWORD flags = 0;
};
constexpr size_t WORD_SLOTS = 512;  // well over the words listed: short probe runs
constexpr size_t WordHash(std::string_view w) {
    return (w.size() * 131 + static_cast<unsigned char>(w[0]) * 31 + static_cast<unsigned char>(w[w.size() - 1]) * 7 +
            static_cast<unsigned char>(w[w.size() / 2])) % WORD_SLOTS;
}
extern const std::array<WordSlot, WORD_SLOTS> &WordSlots;
}  // namespace detail
inline UWORD WordClass(std::string_view word) {
    if (word.size() < 2 || word.size() > 16) return 0;  // no listed word is shorter or longer
    const std::array<detail::WordSlot, detail::WORD_SLOTS> &slots = detail::WordSlots;
    for (size_t h = detail::WordHash(word); !slots[h].word.empty(); h = (h + 1) % detail::WORD_SLOTS)
        if (slots[h].word == word) return slots[h].flags;
    return 0;
}
bool IsKeyword(std::string_view word);
bool TakesGroup(std::string_view word);

}  // namespace ctok
