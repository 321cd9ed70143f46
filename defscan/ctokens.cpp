// ctokens.cpp: the C tokenizer of the modern rules: blocks of input, tokens, keywords.
#include "defscan/ctokens.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "GlobalObjects/catalog.h"

namespace ctok {

namespace {
constexpr bool isNameStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
constexpr bool isNameChar(int c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
// The bytes a name goes on with, as a table: a name's bytes are tested one by one.
constexpr std::array<bool, 256> nameBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = isNameChar(c);
    return table;
}();
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

constexpr std::string_view keywordList[] = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32",
    "_Decimal64", "_Float128", "_Float16", "_Float32", "_Float64", "_Generic", "_Imaginary", "_Noreturn",
    "_Pragma", "_Static_assert", "_Thread_local", "__alignof", "__alignof__", "__asm", "__asm__",
    "__attribute", "__attribute__", "__auto_type", "__builtin_va_arg", "__complex__", "__const",
    "__const__", "__declspec", "__extension__", "__imag__", "__inline", "__inline__", "__int128",
    "__label__", "__real__", "__restrict", "__restrict__", "__signed", "__signed__", "__thread",
    "__typeof", "__typeof__", "__volatile", "__volatile__", "alignas", "alignof", "asm", "auto",
    "bool", "break", "case", "char", "const", "constexpr", "continue", "default", "defined", "do",
    "double", "else", "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long",
    "register", "restrict", "return", "short", "signed", "sizeof", "static", "static_assert",
    "struct", "switch", "thread_local", "typedef", "typeof", "typeof_unqual", "union", "unsigned",
    "void", "volatile", "while",
};
constexpr std::string_view groupList[] = {
    "_Alignas", "_Alignof", "_Atomic", "_Generic", "_Pragma", "_Static_assert", "__alignof",
    "__alignof__", "__asm", "__asm__", "__attribute", "__attribute__", "__builtin_va_arg",
    "__declspec", "__typeof", "__typeof__", "alignas", "alignof", "asm", "sizeof", "static_assert",
    "typeof", "typeof_unqual",
};

// The declaration specifiers: type specifiers, qualifiers, storage classes, function
// specifiers and attribute words.
constexpr std::string_view typeWordList[] = {
    "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32", "_Decimal64", "_Float128", "_Float16",
    "_Float32", "_Float64", "__auto_type", "__complex__", "__int128", "__signed", "__signed__", "__typeof",
    "__typeof__", "bool", "char", "double", "enum", "float", "int", "long", "short", "signed", "struct",
    "typeof", "typeof_unqual", "union", "unsigned", "void",
};
constexpr std::string_view specifierList[] = {
    "_Alignas", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32", "_Decimal64",
    "_Float128", "_Float16", "_Float32", "_Float64", "_Noreturn", "_Thread_local", "__attribute",
    "__attribute__", "__auto_type", "__complex__", "__const", "__const__", "__declspec", "__extension__",
    "__inline", "__inline__", "__int128", "__restrict", "__restrict__", "__signed", "__signed__",
    "__thread", "__typeof", "__typeof__", "__volatile", "__volatile__", "alignas", "auto", "bool", "char",
    "const", "constexpr", "double", "enum", "extern", "float", "inline", "int", "long", "register",
    "restrict", "short", "signed", "static", "struct", "thread_local", "typedef", "typeof",
    "typeof_unqual", "union", "unsigned", "void", "volatile",
};

// The words and what each is, as the hash table WordClass reads.
class WordTable {
public:
    WordTable() {
        for (std::string_view w : keywordList) add(w, KEYWORD);
        for (std::string_view w : groupList) add(w, KEYWORD | GROUP);
        for (std::string_view w : specifierList) add(w, KEYWORD | SPECIFIER);
        for (std::string_view w : typeWordList) add(w, KEYWORD | SPECIFIER | TYPE);
        for (std::string_view w : {"if", "while", "for", "switch"}) add(w, KEYWORD | CONDITION);
        for (std::string_view w : {"struct", "union", "enum"}) add(w, KEYWORD | AGGREGATE);
        add("static", STATIC);
        add("typedef", TYPEDEF);
        add("goto", GOTO);
    }
    const std::array<detail::WordSlot, detail::WORD_SLOTS> &slots() const { return slots_; }

private:
    void add(std::string_view w, UWORD flags) {
        size_t h = detail::WordHash(w);
        while (!slots_[h].word.empty() && slots_[h].word != w) h = (h + 1) % detail::WORD_SLOTS;
        slots_[h].word = w;
        slots_[h].flags |= flags;
    }
    std::array<detail::WordSlot, detail::WORD_SLOTS> slots_{};
};

const WordTable words;
}  // namespace

const std::array<detail::WordSlot, detail::WORD_SLOTS> &detail::WordSlots = words.slots();

bool IsKeyword(std::string_view word) { return WordClass(word) & KEYWORD; }
bool TakesGroup(std::string_view word) { return WordClass(word) & GROUP; }

// Keeps the unread bytes and appends what the file gives; the next byte, or -1 at the end.
int Tokenizer::refill() {
    if (eof_) return pos_ < len_ ? static_cast<unsigned char>(buf_[pos_]) : -1;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
    }
    size_t n = std::fread(buf_.data() + len_, 1, std::min(block_, buf_.size() - len_), in_);
    if (n == 0) eof_ = true;  // the end, or a read error: what was read is scanned
    len_ += n;
    return pos_ < len_ ? static_cast<unsigned char>(buf_[pos_]) : -1;
}

// A backslash followed by a newline (LF or CR LF) joins two lines.
bool Tokenizer::atSplice() {
    if (pos_ + 2 >= len_) refill();
    if (pos_ >= len_ || buf_[pos_] != '\\') return false;
    size_t k = pos_ + 1;
    if (k < len_ && buf_[k] == '\r') ++k;
    if (k >= len_ || buf_[k] != '\n') return false;
    pos_ = k + 1;
    ++line_;
    return true;
}

void Tokenizer::skipBlockComment() {
    for (;;) {
        // Most of a comment is no asterisk: step to the next one at once, counting the lines.
        const char *at = buf_.data() + pos_, *end = buf_.data() + len_;
        const auto *star = static_cast<const char *>(std::memchr(at, '*', static_cast<size_t>(end - at)));
        const char *stop = star ? star : end;
        for (; (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(stop - at)))); ++at) ++line_;
        pos_ = static_cast<size_t>(stop - buf_.data());
        int c = get();
        if (c < 0) {
            endedInComment_ = true;
            if (!quiet_) std::fputs(Msg(msg::EofComment), stderr);
            return;
        }
        if (c == '\n') ++line_;
        else if (c == '*' && peek() == '/') {
            ++pos_;
            return;
        }
    }
}

// To the end of the line (not consumed); a backslash-newline continues the comment.
void Tokenizer::skipLineComment() {
    for (;;) {
        int c = peek();
        if (c < 0 || c == '\n') return;
        if (c == '\\' && atSplice()) continue;
        ++pos_;
    }
}

bool Tokenizer::skipBlanksAndComments() {
    bool newline = false;
    for (;;) {
        int c = peek();
        if (isBlank(c)) {
            ++pos_;
            while (pos_ < len_ && (buf_[pos_] == ' ' || buf_[pos_] == '\t')) ++pos_;
            column0_ = false;
        } else if (c == '\n') {
            ++pos_;
            ++line_;
            newline = lineStart_ = column0_ = true;
        } else if (c == '\\' && atSplice()) {
            column0_ = false;
        } else if (c == '/') {
            if (pos_ + 1 >= len_) refill();
            char next = pos_ + 1 < len_ ? buf_[pos_ + 1] : 0;
            if (next != '*' && next != '/') return newline;
            pos_ += 2;
            column0_ = false;
            if (next == '*') skipBlockComment();
            else skipLineComment();
        } else {
            return newline;
        }
    }
}

void Tokenizer::readName(int first) {
    room_ ^= 1;
    char *name = names_[room_].data();
    int length = 0;
    name[length++] = static_cast<char>(first);
    constexpr size_t SHORT = 16;  // most names: copied as one block of this size
    for (;;) {
        if (pos_ >= len_ && refill() < 0) break;
        size_t start = pos_, end = start;
        const char *bytes = buf_.data();
        while (end < len_ && nameBytes[static_cast<unsigned char>(bytes[end])]) ++end;
        pos_ = end;
        size_t n = end - start;
        size_t room = static_cast<size_t>(NAME_BUFFER - 1 - length);  // the rest is cut
        if (n < SHORT && room >= SHORT && start + SHORT <= buf_.size())
            std::memcpy(name + length, buf_.data() + start, SHORT);  // the bytes after it are overwritten or ignored
        else
            std::memcpy(name + length, buf_.data() + start, std::min(room, n));
        length += static_cast<int>(std::min(room, n));
        if (pos_ < len_) break;  // a character that ends the name
    }
    name[length] = '\0';
    nameLen_ = length;
}

// At a quote in a number: a digit separator when a name character follows (read first when the
// quote ends what was read: the number may go on in the next block).
bool Tokenizer::separatesDigits() {
    if (pos_ + 1 >= len_) refill();
    return pos_ + 1 < len_ && isNameChar(static_cast<unsigned char>(buf_[pos_ + 1]));
}

// A preprocessing number: digits, letters, '_', '.', and a sign after an exponent letter.
bool Tokenizer::skipNumber() {
    bool suffix = true;
    for (;;) {
        int c = peek();
        if (isNameChar(c) || c == '.') {
            ++pos_;
            suffix = suffix && (c == 'u' || c == 'U' || c == 'l' || c == 'L');
            if (c == 'e' || c == 'E' || c == 'p' || c == 'P') {
                int s = peek();
                if (s == '+' || s == '-') ++pos_;
            }
        } else if (c == '\'' && separatesDigits()) {
            ++pos_;  // a digit separator
            suffix = false;
        } else {
            return suffix;
        }
    }
}

// Up to the closing quote; a literal left open ends at the end of its line, as a compiler
// reports it, so one stray quote costs at most the rest of that line.
void Tokenizer::skipLiteral(int quote) {
    for (;;) {
        int c = peek();
        if (c < 0 || c == '\n') return;
        if (c == '\\') {
            if (atSplice()) continue;
            ++pos_;  // the backslash; the character after it is taken with it
            int e = peek();
            if (e >= 0 && e != '\n') ++pos_;
            continue;
        }
        ++pos_;
        if (c == quote) return;
    }
}

// The next character of a directive: a comment reads as a blank (a block comment may run over
// several lines, the directive with it), a splice as nothing; '\n' where the directive ends
// (the newline consumed), -1 at the end of input.
int Tokenizer::directiveChar() {
    for (;;) {
        int c = peek();
        if (c < 0) return -1;
        if (c == '\\' && atSplice()) continue;
        ++pos_;
        if (c == '\n') {
            ++line_;
            return '\n';
        }
        if (c == '/' && (peek() == '*' || peek() == '/')) {
            if (get() == '*') {
                skipBlockComment();
            } else {
                skipLineComment();
            }
            return ' ';
        }
        return c;
    }
}

Cond Tokenizer::readDirective() {
    fileChanged_ = false;
    detail_ = DirectiveDetail{};
    int c = directiveChar();
    while (isBlank(c)) c = directiveChar();
    bool marker = preprocessed_ && isDigit(c);  // "# 123 \"file\""
    char word[16] = {};  // include_next, the longest word read
    size_t n = 0;
    while (!marker && isNameChar(c)) {
        if (n < sizeof word - 1) word[n++] = static_cast<char>(c);
        else n = sizeof word;  // too long for any conditional
        c = directiveChar();
    }
    std::string_view name(word, n < sizeof word ? n : 0);
    if (preprocessed_ && name == "line") {  // "#line 123 \"file\""
        while (isBlank(c)) c = directiveChar();
        marker = isDigit(c);
    }
    LONG next = 0;
    if (marker) c = readMarker(c, &next);
    else if (keepDirectives_) c = readDetail(name, c);
    // The rest, literals taken whole; for #if only its first two non-blank characters matter.
    char rest[2] = {};
    int restLen = 0;
    while (c != '\n' && c >= 0) {
        if (!isBlank(c)) {
            if (restLen < 2) rest[restLen] = static_cast<char>(c);
            ++restLen;
        }
        if (c == '"' || c == '\'') skipLiteral(c);
        c = directiveChar();
    }
    lineStart_ = column0_ = true;
    if (marker) {
        line_ = next;  // the directive's newline is read: the line after it is the marker's
        return Cond::None;
    }
    if (name == "if") return restLen == 1 && rest[0] == '0' ? Cond::IfZero : Cond::If;
    if (name == "ifdef" || name == "ifndef") return Cond::If;
    if (name == "elif" || name == "elifdef" || name == "elifndef") return Cond::Elif;
    if (name == "else") return Cond::Else;
    if (name == "endif") return Cond::Endif;
    return Cond::None;
}

// The marker's line number and file name (a C string: \\, \", octal and the other escapes);
// a file other than the current one becomes the current one.
int Tokenizer::readMarker(int c, LONG *next) {
    constexpr LONG MOST = 1000000000;  // a larger number is taken as this one: the lines after it still count up
    for (*next = 0; isDigit(c); c = directiveChar()) *next = *next >= MOST / 10 ? MOST : std::min(MOST, *next * 10 + (c - '0'));
    while (isBlank(c)) c = directiveChar();
    if (c != '"') return c;
    markerFile_.clear();
    auto add = [this](int byte) {
        if (markerFile_.size() < FILE_ROOM) markerFile_.push_back(static_cast<char>(byte));
    };
    // Read as skipLiteral reads a literal (splices joined, a backslash taking the next byte), so
    // the directive ends where it ends in a plain source.
    for (int b = peek(); b >= 0 && b != '\n' && b != '"'; b = peek()) {
        if (b == '\\' && atSplice()) continue;
        ++pos_;
        if (b != '\\') {
            add(b);
            continue;
        }
        int e = peek();
        if (e < 0 || e == '\n') break;
        ++pos_;
        if (e >= '0' && e <= '7') {  // up to three octal digits
            int value = e - '0';
            for (int k = 1; k < 3 && peek() >= '0' && peek() <= '7'; ++k) value = value * 8 + (get() - '0');
            add(value & 0xff);
        } else if (e == 'x') {
            int value = 0;
            for (int h = peek(); isDigit(h) || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'); h = peek()) {
                ++pos_;
                value = value * 16 + (isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                value &= 0xff;
            }
            add(value);
        } else {
            constexpr std::string_view from = "abfnrtv", to = "\a\b\f\n\r\t\v";
            size_t k = from.find(static_cast<char>(e));
            add(k == std::string_view::npos ? e : to[k]);  // \\, \", \', \? and any other: the character
        }
    }
    if (peek() == '"') ++pos_;
    if (markerFile_ != file_) {
        file_.swap(markerFile_);
        fileChanged_ = true;
    }
    return directiveChar();
}

// "#define NAME" or "NAME(" right after it; "#ifdef NAME", "#ifndef NAME"; "#include \"name\""
// or <name> (read as they stand, splices joined, no escapes).
int Tokenizer::readDetail(std::string_view name, int c) {
    bool define = name == "define", tested = name == "ifdef" || name == "ifndef";
    if (!define && !tested && name != "include" && name != "include_next") return c;
    while (isBlank(c)) c = directiveChar();
    size_t n = 0;
    if (define || tested) {
        if (!isNameStart(c)) return c;
        for (; isNameChar(c); c = directiveChar())
            if (n < detailText_.size() - 1) detailText_[n++] = static_cast<char>(c);
        using What = DirectiveDetail::What;
        detail_ = DirectiveDetail{define ? What::Define : What::Tested, define && c == '(', false,
                                  std::string_view(detailText_.data(), n)};
        if (tested) return c;
        c = readDefineBody(c);
        detail_.calls = &defineCalls_;
        detail_.alias = defineAlias_;
        return c;
    }
    if (c != '"' && c != '<') return c;  // a macro naming the header: not followed
    char close = c == '"' ? '"' : '>';
    for (int b = peek(); b >= 0 && b != '\n'; b = peek()) {
        if (b == '\\' && atSplice()) continue;
        ++pos_;
        if (b == close) {
            if (n > 0) detail_ = DirectiveDetail{DirectiveDetail::What::Include, false, close == '>', std::string_view(detailText_.data(), n)};
            break;
        }
        if (n < detailText_.size() - 1) detailText_[n++] = static_cast<char>(b);
    }
    return directiveChar();
}

// The parameters of a function-like macro (c is its '('), then its body to the directive's
// end: a name followed by '(' is a call the macro makes, unless it is a parameter (called
// through), a keyword, or a name next to ## or after # (pasted or made a string).
int Tokenizer::readDefineBody(int c) {
    defineParams_.clear();
    defineCalls_.clear();
    std::string word;
    auto readWord = [&](int first) {
        word.assign(1, static_cast<char>(first));
        for (c = directiveChar(); isNameChar(c); c = directiveChar())
            if (word.size() < NAME_BUFFER - 1) word += static_cast<char>(c);
    };
    const bool functionLike = c == '(';
    if (functionLike) {
        for (c = directiveChar(); c != ')' && c != '\n' && c >= 0;) {
            if (!isNameStart(c)) {
                c = directiveChar();
                continue;
            }
            readWord(c);
            defineParams_.push_back(word);
        }
        if (c == ')') c = directiveChar();
    }
    bool pasted = false;  // the token before was # or ##
    size_t tokens = 0;    // an object-like macro of one name stands for it
    std::string alias;
    // A body that defines a function ("NAME (...) {", NAME no keyword) makes its calls in that
    // function, not where the macro is used: such a macro calls nothing.
    int depth = 0;                        // parentheses open
    std::string called, opener, closed;  // the name right before this '('; before the outermost
                                         // '(' open; before the one just closed
    bool defines = false;
    while (c != '\n' && c >= 0) {
        if (isBlank(c)) {
            c = directiveChar();
            continue;
        }
        ++tokens;
        if (c == '{' && !closed.empty() && !IsKeyword(closed)) defines = true;
        if (c == '(' && depth++ == 0) opener = called;
        called.clear();
        if (c == ')' && depth > 0 && --depth == 0) {
            closed = opener;
            c = directiveChar();
            continue;
        }
        closed.clear();
        if (c == '"' || c == '\'') {
            skipLiteral(c);
            c = directiveChar();
            pasted = false;
            continue;
        }
        if (isDigit(c)) {  // a number, its suffix and exponent: no name
            while (isNameChar(c) || c == '.') c = directiveChar();
            pasted = false;
            continue;
        }
        if (!isNameStart(c)) {
            pasted = c == '#';
            c = directiveChar();
            continue;
        }
        readWord(c);
        if (tokens == 1) alias = word;
        while (isBlank(c)) c = directiveChar();
        if (c == '(') called = word;
        bool call = c == '(' && !pasted && !IsKeyword(word) && word.rfind("__builtin_", 0) != 0 &&
                    std::find(defineParams_.begin(), defineParams_.end(), word) == defineParams_.end() &&
                    std::find(defineCalls_.begin(), defineCalls_.end(), word) == defineCalls_.end();
        if (call && defineCalls_.size() < MAX_DEFINE_CALLS) defineCalls_.push_back(word);
        pasted = false;
    }
    defineAlias_.clear();
    if (!functionLike && tokens == 1 && !alias.empty() && !IsKeyword(alias) && alias.rfind("__builtin_", 0) != 0)
        defineAlias_ = alias;  // "#define alloca __builtin_alloca" calls nothing
    if (defines) defineCalls_.clear();
    return c;
}

Token Tokenizer::Next() {
    skipBlanksAndComments();
    Token t;
    t.line = line_;
    t.column0 = column0_;
    bool lineStart = lineStart_;
    lineStart_ = column0_ = false;
    int c = get();
    if (c < 0) return t;  // Kind::End
    if (isNameStart(c)) {
        readName(c);
        int q = peek();
        bool prefix = (q == '"' || q == '\'') &&
                      (std::string_view(names_[room_].data(), nameLen_) == "L" || std::string_view(names_[room_].data(), nameLen_) == "u" ||
                       std::string_view(names_[room_].data(), nameLen_) == "U" || std::string_view(names_[room_].data(), nameLen_) == "u8");
        if (prefix) {
            ++pos_;
            skipLiteral(q);
            t.kind = q == '"' ? Kind::String : Kind::Char;
            return t;
        }
        t.kind = Kind::Identifier;
        t.text = std::string_view(names_[room_].data(), static_cast<size_t>(nameLen_));
        return t;
    }
    if (isDigit(c) || (c == '.' && isDigit(peek()))) {
        t.zero = skipNumber() && c == '0';
        t.kind = Kind::Number;
        return t;
    }
    if (c == '"' || c == '\'') {
        skipLiteral(c);
        t.kind = c == '"' ? Kind::String : Kind::Char;
        return t;
    }
    if (c == '#' && lineStart) {
        t.kind = Kind::Directive;
        t.cond = readDirective();
        if (fileChanged_) {
            t.fileChanged = true;
            t.file = file_;
        }
        return t;
    }
    t.kind = Kind::Punct;
    t.punct = static_cast<char>(c);
    if (c == '-' && peek() == '>') {
        ++pos_;
        t.punct = '>';
        t.arrow = true;
    }
    return t;
}

}  // namespace ctok
