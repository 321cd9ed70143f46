// callrules.cpp: the call scanner's thirteen rules, worked out by hand instead of by tables.
//
// The rules are those of a flex scanner, which tests/engine/scan/reference.l keeps exactly as
// written ("the table-driven scanner" below); the differential test holds this one to it, token
// for token. At each place, every rule that can start there is tried for its longest match; the
// longest wins, the lower rule on a tie; its action runs, and scanning goes on behind the token
// (behind the head for the call-head and definition rules, whose trailing context is scanned
// again). This scanner is faster because it looks only at what can match:
// - A run of characters at which no rule but "newline" and "any character" can start is passed
//   at once.
// - An identifier that no call rule (and, outside bodies, no definition rule) takes is passed
//   whole: a match tried from a later place inside it reads on to the same character behind
//   it, so it fails the same way. Only typedef can match inside it, and does where it begins.
// - The argument texts and parameter lists of the call and definition rules are followed as the
//   set of places their patterns can be at, one character at a time.
// - The head of the call-head and definition rules is the whole identifier (with the asterisks
//   before it): the table-driven scanner ends a head at the last place before the end of the
//   match where the head's pattern could end, and an identifier cannot go on past its '('.
// The table-driven scanner's input buffer holds 16384 bytes and cannot grow: a match attempt
// that reads 16383 bytes or more ends the scan of the file. An attempt reads for as long as some
// rule active there could still match what it has read (a text every rule has given up on is
// read one character further). This scanner works that length out wherever it can be so long
// and ends the scan at the same place, with the same message.
#include "engine/scan/callrules.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "GlobalObjects/trace.h"
#include "defscan/skip.h"
#include "engine/model/RMStructs.h"

namespace {
constexpr long LOOK_AHEAD = 16383;        // a match attempt reading this much ends the scan
constexpr long KEEP = LOOK_AHEAD + 16;    // bytes kept readable ahead of a match attempt
constexpr size_t CHUNK = size_t{1} << 18;  // bytes read at once
// The reasons a scan is cut, in the table-driven scanner's own words, so both give one message.
constexpr const char *TOO_LONG = "input buffer overflow, can't enlarge buffer because scanner uses REJECT";
constexpr const char *READ_FAILED = "input in flex scanner failed";
constexpr const char *NO_MEMORY = "out of dynamic memory in yy_create_buffer()";

// ---- Character classes ----

constexpr bool idStartChar(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool idChar(int c) { return idStartChar(c) || (c >= '0' && c <= '9'); }
// One element of a simple argument text by itself: tab, newline, blank, + , . / digit, letter, _.
constexpr bool argChar(int c) { return c == '\t' || c == '\n' || c == ' ' || c == '+' || c == ',' || c == '.' || c == '/' || idChar(c); }
constexpr bool bracketChar(int c) { return c >= '*' && c <= '9'; }  // inside [...]: * + , - . / 0-9
constexpr bool parmBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ','; }
constexpr bool stringPlain(int c) { return c != '"' && c != '\\' && c != '\n'; }

template <class Test>
constexpr std::array<bool, 256> table(Test test) {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = test(c);
    return t;
}
constexpr auto ID_START = table(idStartChar);
constexpr auto ID_CHAR = table(idChar);
constexpr auto ARG_CHAR = table(argChar);
constexpr auto BRACKET = table(bracketChar);
constexpr auto PARM_BLANK = table(parmBlank);
constexpr auto STRING_PLAIN = table(stringPlain);

// What can start at a character: only the rules of its kind need trying.
enum Kind : unsigned char { PLAIN, APOSTROPHE, QUOTE, HASH, OPEN, CLOSE, SLASH, WORD, STAR };

constexpr Kind kindOf(int c, bool body) {
    switch (c) {
    case '\'': return APOSTROPHE;
    case '"': return QUOTE;
    case '#': return HASH;
    case '/': return SLASH;
    case '{': return body ? OPEN : PLAIN;    // the brace rules are active in bodies only
    case '}': return body ? CLOSE : PLAIN;
    case '*': return body ? PLAIN : STAR;    // a definition may start with asterisks
    default: return idStartChar(c) ? WORD : PLAIN;
    }
}
constexpr std::array<Kind, 256> kinds(bool body) {
    std::array<Kind, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = kindOf(c, body);
    return t;
}
constexpr auto BODY_KINDS = kinds(true);
constexpr auto OUTSIDE_KINDS = kinds(false);

inline unsigned char byte(const char *at) { return static_cast<unsigned char>(*at); }

// ---- Argument texts: {ARG}* and the ')' of the simple call, or the '))' of the call head ----

constexpr unsigned A_DONE = 1u << 0;    // a whole number of elements read
constexpr unsigned A_DASH = 1u << 1;    // after '-', which '>' may follow
constexpr unsigned A_STR = 1u << 2;     // inside a string
constexpr unsigned A_STRBS = 1u << 3;   // inside a string, after a backslash that a quote may pair with
constexpr unsigned A_CHR1 = 1u << 4;    // after the opening apostrophe
constexpr unsigned A_CHR2 = 1u << 5;    // before the closing apostrophe
constexpr unsigned A_CHR3 = 1u << 6;    // after apostrophe and backslash, before the escaped character
constexpr unsigned A_AMP = 1u << 7;     // after '&'
constexpr unsigned A_STARS = 1u << 8;   // after asterisks
constexpr unsigned A_INDEX = 1u << 9;   // inside [...]
constexpr unsigned A_CLOSE1 = 1u << 10; // after the ')' behind the elements
constexpr unsigned A_CLOSE2 = 1u << 11; // after '))' behind them

unsigned argStep(unsigned s, unsigned char c, bool secondClose) {
    unsigned n = 0;
    if (s & A_DONE) {
        if (ARG_CHAR[c]) n |= A_DONE;
        else if (c == '-') n |= A_DONE | A_DASH;
        else if (c == '"') n |= A_STR;
        else if (c == '\'') n |= A_CHR1;
        else if (c == '&') n |= A_AMP;
        else if (c == '*') n |= A_STARS;
        else if (c == '[') n |= A_INDEX;
        else if (c == ')') n |= A_CLOSE1;
    }
    if ((s & A_DASH) && c == '>') n |= A_DONE;
    if (s & A_STR) {
        if (c == '"') n |= A_DONE;
        else if (c == '\\') n |= A_STR | A_STRBS;
        else if (c != '\n') n |= A_STR;
    }
    if ((s & A_STRBS) && c == '"') n |= A_STR;
    if ((s & A_CHR1) && c != '\n') n |= c == '\\' ? A_CHR2 | A_CHR3 : A_CHR2;
    if ((s & A_CHR3) && c != '\n') n |= A_CHR2;
    if ((s & A_CHR2) && c == '\'') n |= A_DONE;
    if ((s & A_AMP) && ID_START[c]) n |= A_DONE;
    if (s & A_STARS) {
        if (c == '*') n |= A_STARS;
        else if (ID_START[c]) n |= A_DONE;
    }
    if (s & A_INDEX) {
        if (BRACKET[c]) n |= A_INDEX;
        else if (c == ']') n |= A_DONE;
    }
    if ((s & A_CLOSE1) && c == ')' && secondClose) n |= A_CLOSE2;
    return n;
}

struct ArgScan {
    const char *done;    // the last end of whole elements (the call head's first form)
    const char *close;   // the last end of elements and ')' (the simple call), or null
    const char *close2;  // the last end of elements and '))' (the call head's second form), or null
    const char *reach;   // the end of the longest text some form could still go on from
};

// From at (just behind the '(') up to lim at most.
ArgScan scanArgs(const char *at, const char *lim, bool secondClose) {
    ArgScan m{at, nullptr, nullptr, at};
    unsigned s = A_DONE;
    while (at < lim) {
        if (s == A_DONE) {  // the common case: plain argument characters
            while (at < lim && ARG_CHAR[byte(at)]) ++at;
            m.done = m.reach = at;
            if (at == lim) break;
        } else if (s == A_STR) {
            while (at < lim && STRING_PLAIN[byte(at)]) ++at;
            m.reach = at;
            if (at == lim) break;
        }
        s = argStep(s, byte(at), secondClose);
        if (!s) break;
        m.reach = ++at;
        if (s & A_DONE) m.done = at;
        if (s & A_CLOSE1) m.close = at;
        if (s & A_CLOSE2) m.close2 = at;
    }
    return m;
}

// ---- Parameter lists: [ \t]*\({PARM}*\)\n*\{ behind a definition's name ----

constexpr unsigned P_DONE = 1u << 1;    // a whole number of parameter elements read
constexpr unsigned P_STARS = 1u << 2;   // asterisks before a name
constexpr unsigned P_NAME = 1u << 3;    // inside a name
constexpr unsigned P_INDEX = 1u << 4;   // inside [...]
constexpr unsigned P_FDONE = 1u << 5;   // in a function pointer's (...) group, a whole number of names read
constexpr unsigned P_FSTARS = 1u << 6;
constexpr unsigned P_FNAME = 1u << 7;
constexpr unsigned P_FNEXT = 1u << 8;   // behind that group: its parameter list's '(' must follow
constexpr unsigned P_GDONE = 1u << 9;   // in the function pointer's parameter list
constexpr unsigned P_GSTARS = 1u << 10;
constexpr unsigned P_GNAME = 1u << 11;
constexpr unsigned P_GINDEX = 1u << 12;
constexpr unsigned P_END = 1u << 13;    // behind the list's ')': newlines, then the brace
constexpr unsigned P_MATCH = 1u << 14;  // the brace

// One element of PARM2 (at a place where one may start, done marks the place after it).
unsigned parm2Start(unsigned char c, unsigned done, unsigned stars, unsigned name, unsigned index) {
    if (PARM_BLANK[c]) return done;
    if (ID_START[c]) return done | name;
    if (c == '*') return stars;
    if (c == '[') return index;
    return 0;
}

// The rest of a PARM2 element begun in the states given.
unsigned parm2Go(unsigned s, unsigned char c, unsigned done, unsigned stars, unsigned name, unsigned index) {
    unsigned n = 0;
    if (s & stars) n |= c == '*' ? stars : ID_START[c] ? done | name : 0;
    if ((s & name) && ID_CHAR[c]) n |= done | name;
    if (s & index) n |= BRACKET[c] ? index : c == ']' ? done : 0;
    return n;
}

unsigned parmStep(unsigned s, unsigned char c) {
    unsigned n = 0;
    if (s & P_DONE) {
        n |= parm2Start(c, P_DONE, P_STARS, P_NAME, P_INDEX);
        if (c == '(') n |= P_FDONE;
        if (c == ')') n |= P_END;
    }
    n |= parm2Go(s, c, P_DONE, P_STARS, P_NAME, P_INDEX);
    if (s & P_FDONE) n |= c == '*' ? P_FSTARS : ID_START[c] ? P_FDONE | P_FNAME : c == ')' ? P_FNEXT : 0;
    if (s & P_FSTARS) n |= c == '*' ? P_FSTARS : ID_START[c] ? P_FDONE | P_FNAME : 0;
    if ((s & P_FNAME) && ID_CHAR[c]) n |= P_FDONE | P_FNAME;
    if ((s & P_FNEXT) && c == '(') n |= P_GDONE;
    if (s & P_GDONE) {
        n |= parm2Start(c, P_GDONE, P_GSTARS, P_GNAME, P_GINDEX);
        if (c == ')') n |= P_DONE;
    }
    n |= parm2Go(s, c, P_GDONE, P_GSTARS, P_GNAME, P_GINDEX);
    if (s & P_END) n |= c == '\n' ? P_END : c == '{' ? P_MATCH : 0;
    return n;
}

struct ParmScan {
    const char *match;  // behind the brace, or null
    const char *reach;
};

// From at (just behind the name) up to lim at most.
ParmScan scanParms(const char *at, const char *lim) {
    while (at < lim && (*at == ' ' || *at == '\t')) ++at;  // the blanks before the '('
    ParmScan m{nullptr, at};
    if (at == lim || *at != '(') return m;
    m.reach = ++at;
    for (unsigned s = P_DONE; at < lim;) {
        if ((s | P_NAME) == (P_DONE | P_NAME)) {  // the common case: names and blanks
            for (; at < lim; ++at) {
                unsigned char c = byte(at);
                if (ID_START[c] || ((s & P_NAME) && ID_CHAR[c])) s = P_DONE | P_NAME;
                else if (PARM_BLANK[c]) s = P_DONE;
                else break;
            }
            m.reach = at;
            if (at == lim) break;
        }
        s = parmStep(s, byte(at));
        if (!s) break;
        m.reach = ++at;
        if (s & P_MATCH) {  // nothing goes on from the brace
            m.match = at;
            break;
        }
    }
    return m;
}

// ---- Strings: \"([^"\n]|\\\")*\" ----

struct StringScan {
    const char *match;  // behind the last closing quote, or null
    const char *reach;
};

StringScan scanString(const char *at, const char *lim) {  // at: the opening quote
    constexpr unsigned BODY = 1, PAIR = 2;  // in the body; after a backslash a quote may pair with
    StringScan m{nullptr, ++at};
    for (unsigned s = BODY; at < lim;) {
        if (s == BODY) {
            while (at < lim && STRING_PLAIN[byte(at)]) ++at;
            m.reach = at;
            if (at == lim) break;
        }
        unsigned char c = byte(at);
        bool closes = (s & BODY) && c == '"';
        unsigned n = 0;
        if (s & BODY) n |= c == '\\' ? BODY | PAIR : c != '"' && c != '\n' ? BODY : 0;
        if ((s & PAIR) && c == '"') n |= BODY;
        if (!closes && !n) break;
        m.reach = ++at;
        if (closes) m.match = at;
        s = n;
        if (!s) break;  // a closing quote nothing goes on from
    }
    return m;
}

// ---- The scanner ----

struct Cut {
    const char *reason;
};

// A scan's window onto its input, made once a thread and kept from file to file. It is never
// cleared (only what was read into it is looked at), so a small file touches only the pages it
// fills.
struct Window {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
};

class CallRules {
public:
    CallRules(FILE *in, Window &window);
    void run();
    int next();  // the character source of the skipping routines

private:
    bool fill();
    LONG lineAt(const char *at);
    const char *limit() const { return p_ + std::min<long>(LOOK_AHEAD, end_ - p_); }
    void checkReach(const char *reach) const {
        if (reach - p_ >= LOOK_AHEAD) throw Cut{TOO_LONG};
    }
    char *token(const char *from, const char *to);

    void word();
    void bodyWord(const char *r);
    void outsideWord(const char *r);
    void stars();
    void passWord(const char *r);
    void definition(const char *r);
    void quote();
    void apostrophe();
    void hash();
    void slash();
    bool skipTo(char c);
    void skipComment();
    void skipLine(void (*atEnd)());
    void skipDirective();

    FILE *in_;
    char *buf_;               // buf_[0] holds the byte read before the window's first one
    size_t size_;
    const char *p_, *end_;    // the next byte to scan; the end of what was read
    bool eof_ = false;
    const char *counted_;     // newlines before it are in line_
    LONG line_ = 1;
    bool body_ = false;       // in a function body (else between bodies)
    LONG curly_ = 0;          // brace depth inside the current function body
    std::string token_;       // the text handed to the recording
};

thread_local CallRules *active = nullptr;  // the scan the skipping routines read from
thread_local CallScanLog *logged = nullptr;  // where this thread's scan notes what it finds, if not the recording

// What the rules find: handed to the recording, or noted in the log of a scan run beside others.
void found(bool definition, char *name, LONG line) {
    if (!logged) return definition ? SetCurrentFunc(name, line) : AddCalledFunc(name, line);
    logged->finds.push_back({definition, name, line, logged->trace.size()});
}

int activeSource() { return active ? active->next() : -1; }

CallRules::CallRules(FILE *in, Window &window) : in_(in) {
    if (!window.bytes) {
        window.bytes = std::make_unique_for_overwrite<char[]>(CHUNK + KEEP + 1);
        window.size = CHUNK + KEEP + 1;
    }
    buf_ = window.bytes.get();
    size_ = window.size;
    buf_[0] = '\0';  // before the input there is no byte: 0
    p_ = end_ = counted_ = buf_ + 1;
}

// Keeps the byte before p_ and what follows it, and reads on behind them. False at the end.
bool CallRules::fill() {
    if (eof_) return false;
    char *base = buf_;
    const char *keep = p_ - 1;
    if (counted_ < keep) lineAt(keep);
    size_t kept = static_cast<size_t>(end_ - keep);
    std::memmove(base, keep, kept);
    counted_ = base + (counted_ - keep);
    p_ = base + 1;
    size_t room = size_ - kept, got;
    for (;;) {
        errno = 0;
        got = std::fread(base + kept, 1, room, in_);
        if (got > 0 || !std::ferror(in_)) break;
        if (errno != EINTR) throw Cut{READ_FAILED};
        std::clearerr(in_);
    }
    end_ = base + kept + got;
    if (got < room && !std::ferror(in_)) eof_ = true;  // an error is met again by the next read
    return got > 0;
}

int CallRules::next() {
    if (p_ == end_ && !fill()) return -1;
    return byte(p_++);
}

// The newlines in [from, to), eight bytes at a time: a byte of w ^ newlines is 0 exactly where
// w holds a newline, and of such a byte neither the low seven bits nor the high bit is set. The
// multiplication adds up the bytes' flags (0 or 1 each) in the top byte.
long newlines(const char *from, const char *to) {
    constexpr uint64_t NEWLINES = 0x0a0a0a0a0a0a0a0aULL, LOW7 = 0x7f7f7f7f7f7f7f7fULL, ONES = 0x0101010101010101ULL;
    long n = 0;
    for (; to - from >= 8; from += 8) {
        uint64_t w;
        std::memcpy(&w, from, 8);
        uint64_t x = w ^ NEWLINES;
        uint64_t flags = (~(((x & LOW7) + LOW7) | x) >> 7) & ONES;
        n += static_cast<long>((flags * ONES) >> 56);
    }
    for (; from < to; ++from) n += *from == '\n';
    return n;
}

LONG CallRules::lineAt(const char *at) {
    line_ += static_cast<LONG>(newlines(counted_, at));
    counted_ = at;
    return line_;
}

char *CallRules::token(const char *from, const char *to) {
    token_.assign(from, to);
    return token_.data();
}

void CallRules::run() {
    for (;;) {
        if (end_ - p_ < KEEP) fill();
        if (p_ == end_) return;
        const auto &kind = body_ ? BODY_KINDS : OUTSIDE_KINDS;
        switch (kind[byte(p_)]) {
        case PLAIN:
            do ++p_;
            while (p_ < end_ && kind[byte(p_)] == PLAIN);
            break;
        case APOSTROPHE: apostrophe(); break;
        case QUOTE: quote(); break;
        case HASH: hash(); break;
        case SLASH: slash(); break;
        case OPEN:
            if (p_[-1] != '\'') ++curly_;
            ++p_;
            break;
        case CLOSE:
            if (p_[-1] != '\'' && --curly_ == 0) body_ = false;
            ++p_;
            break;
        case WORD: word(); break;
        case STAR: stars(); break;
        }
    }
}

// '.' or '\\.' between apostrophes; else the apostrophe alone.
void CallRules::apostrophe() {
    long left = end_ - p_;
    int length = 1;
    if (left > 2 && p_[1] != '\n' && p_[2] == '\'') length = 3;
    if (left > 3 && p_[1] == '\\' && p_[2] != '\n' && p_[3] == '\'') length = 4;
    p_ += length;
}

void CallRules::quote() {
    StringScan m = scanString(p_, limit());
    checkReach(m.reach);
    p_ = m.match ? m.match : p_ + 1;
}

void CallRules::hash() {
    const char *lim = limit(), *r = p_ + 1;
    if (r == lim || !ID_START[byte(r)]) {
        ++p_;
        return;
    }
    while (r < lim && ID_CHAR[byte(r)]) ++r;
    checkReach(r);
    p_ = r;
    skipDirective();
}

void CallRules::slash() {
    char second = end_ - p_ > 1 ? p_[1] : '\0';
    if (second != '/' && second != '*') {
        ++p_;
        return;
    }
    p_ += 2;
    if (second == '/') skipLine(DiscardCPlusComment);
    else skipComment();
}

// The skipping routines, taken over the window instead of a character at a time: they consume
// exactly what the routine would (newlines are counted from the window as ever). At the end of
// input the routine itself finds it and tells.

// Consumes up to the next c (not itself); false when the input ends first.
bool CallRules::skipTo(char c) {
    for (;;) {
        if (const void *at = std::memchr(p_, c, static_cast<size_t>(end_ - p_))) {
            p_ = static_cast<const char *>(at);
            return true;
        }
        p_ = end_;
        if (!fill()) return false;
    }
}

// Up to and including the next asterisk-slash pair (DiscardComment).
void CallRules::skipComment() {
    for (;;) {
        if (!skipTo('*')) return DiscardComment();
        if (end_ - p_ < 2 && !fill()) {  // the input ends with the asterisk
            p_ = end_;
            return DiscardComment();
        }
        p_ += p_[1] == '/' ? 2 : 1;
        if (p_[-1] == '/') return;
    }
}

// Up to the newline that ends the directive (DiscardPreProc): the first one whose last byte
// before it that is no newline, read since the routine began, is no backslash.
void CallRules::skipDirective() {
    if (p_ == end_ && !fill()) return DiscardPreProc();
    if (*p_ == '\n') {  // nothing read before it
        ++p_;
        return;
    }
    char last = '\0';
    for (;;) {
        if (!skipTo('\n')) return DiscardPreProc();
        if (p_[-1] != '\n') last = p_[-1];
        ++p_;
        if (last != '\\') return;
    }
}

// Up to and including the next newline (DiscardCPlusComment, DiscardTypeDef).
void CallRules::skipLine(void (*atEnd)()) {
    if (!skipTo('\n')) return atEnd();
    ++p_;
}

void CallRules::word() {
    const char *lim = limit(), *r = p_;
    while (r < lim && ID_CHAR[byte(r)]) ++r;
    checkReach(r);
    if (body_) bodyWord(r);
    else outsideWord(r);
}

// A name followed by '(' is a simple call or a call head: one of the two always matches. The
// head's second form needs the name to split into two identifiers.
void CallRules::bodyWord(const char *r) {
    if (r == end_ || *r != '(') return passWord(r);
    bool secondForm = std::any_of(p_ + 1, r, [](char c) { return ID_START[static_cast<unsigned char>(c)]; });
    ArgScan m = scanArgs(r + 1, limit(), secondForm);
    checkReach(m.reach);
    const char *head = std::max(m.done, m.close2 ? m.close2 : m.done);
    bool simple = m.close && m.close >= head;  // the lower rule wins a tie
    const char *to = simple ? m.close : r;
    if (curly_ > 0) found(false, token(p_, to), lineAt(p_));
    p_ = to;
}

void CallRules::outsideWord(const char *r) {
    ParmScan def = scanParms(r, limit());
    ArgScan call{nullptr, nullptr, nullptr, r};
    if (r < end_ && *r == '(') call = scanArgs(r + 1, limit(), false);
    checkReach(std::max(def.reach, call.reach));
    // Against each other and typedef (7 characters): the longest, the lower rule on a tie.
    long typedefLength = std::string_view(p_, static_cast<size_t>(r - p_)).starts_with("typedef") ? 7 : 0;
    long callLength = call.close ? call.close - p_ : 0, defLength = def.match ? def.match - p_ : 0;
    if (defLength > callLength && defLength > typedefLength) return definition(r);
    if (callLength > 0 && callLength >= typedefLength) {  // a simple call records nothing out here
        p_ = call.close;
        return;
    }
    passWord(r);  // typedef, where it begins
}

// Asterisks outside a body: a definition, or else each of them alone (the definition tried
// from the later ones fails the same way).
void CallRules::stars() {
    const char *lim = limit(), *a = p_;
    while (a < lim && *a == '*') ++a;
    const char *r = a;
    if (r < lim && ID_START[byte(r)])
        while (r < lim && ID_CHAR[byte(r)]) ++r;
    ParmScan def{nullptr, r};
    if (r > a && r < lim) def = scanParms(r, lim);
    checkReach(def.reach);
    if (def.match) return definition(r);
    p_ = a;
}

// The definition rule's action; the parameter list is scanned again, in the body.
void CallRules::definition(const char *r) {
    found(true, token(p_, r), lineAt(p_));
    curly_ = 0;
    body_ = true;
    p_ = r;
}

// A word no call or definition rule takes: passed up to a typedef inside it, or whole.
void CallRules::passWord(const char *r) {
    constexpr std::string_view word = "typedef";
    std::string_view text(p_, static_cast<size_t>(r - p_));
    size_t at = text.find(word);
    if (at == std::string_view::npos) {
        p_ = r;
        return;
    }
    p_ += at + word.size();
    skipLine(DiscardTypeDef);
}

// The rules over in, their findings going where found sends them.
int scanWithRules(FILE *in, const char *name) {
    static thread_local Window window;  // kept from file to file: no allocation per file
    int result = 0;
    try {
        CallRules scan(in, window);
        active = &scan;
        SkipInput = activeSource;
        try {
            scan.run();
        } catch (const Cut &cut) {
            Trace("%s: %s\n", name ? name : "", cut.reason);
            result = CALLSCAN_CUT;
        }
        active = nullptr;
    } catch (const std::bad_alloc &) {
        active = nullptr;
        Trace("%s: %s\n", name ? name : "", NO_MEMORY);
        result = CALLSCAN_CUT;
    }
    return result;
}
}  // namespace

int CallScanStream(FILE *in, const char *name) {
    return scanWithRules(in, name);
}

bool CallScanLogged(FILE *in, const char *name, CallScanLog &log) {
    try {
        logged = &log;
        CaptureTrace(&log.trace);
        log.result = scanWithRules(in, name);
    } catch (...) {  // no memory for the log: the file is scanned again in its turn
        log.finds.clear();
        log.trace.clear();
        log.result = -1;
    }
    CaptureTrace(nullptr);
    logged = nullptr;
    return log.result >= 0;
}

int ReplayCallScan(CallScanLog &log) {
    size_t at = 0;
    for (CallScanLog::Find &f : log.finds) {
        TraceText(log.trace.substr(at, f.traceAt - at).c_str());
        at = f.traceAt;
        found(f.definition, f.name.data(), f.line);
    }
    TraceText(log.trace.c_str() + at);
    return log.result;
}
