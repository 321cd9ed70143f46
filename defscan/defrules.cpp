// defrules.cpp: RMDefScanner's classic rules, worked out by hand instead of by tables.
//
// The rules are those of a flex scanner, which tests/defscan/reference.l keeps exactly as
// written ("the table-driven scanner" below); the differential tests hold this one to it. At
// each place every rule that can start there is tried for its longest match, the lower rule
// winning a tie; its action runs, and scanning goes on behind the token (behind the name for
// the definition rule, whose trailing context is scanned again, in the body). This scanner is
// faster because it looks only at what can match:
// - A run of characters at which no rule but "any character" can start is passed at once.
// - In a body a word means nothing but for typedef, which matches wherever it begins.
// - Outside bodies, a word that starts no definition is passed whole: a definition tried from
//   a later place inside it, or from a later word before the semicolon or brace that ended its
//   look-ahead, reads on to that same place and fails the same way (whether a closing
//   parenthesis and newlines stand before it does not depend on where the opening one was).
//   Only typedef can match inside such a word, and does where it begins.
// The table-driven scanner's input buffer holds 16384 bytes and cannot grow: a match attempt
// that reads 16383 bytes or more ends the scan of the file. An attempt reads for as long as
// some rule active there could still match what it has read, and then one character more.
// This scanner works that length out wherever it can be so long (a string, a directive's name,
// a word and its parameter list outside bodies) and ends the scan at the same place, with the
// same message.
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "GlobalObjects/trace.h"
#include "defscan/DefScanner.h"
#include "defscan/skip.h"

namespace {
constexpr long LOOK_AHEAD = 16383;         // a match attempt reading this much ends the scan
constexpr long KEEP = LOOK_AHEAD + 16;     // bytes kept readable ahead of a match attempt
constexpr size_t CHUNK = size_t{1} << 18;  // bytes read at once
// The reasons a scan is cut, in the table-driven scanner's own words, so both give one message.
constexpr const char *TOO_LONG = "input buffer overflow, can't enlarge buffer because scanner uses REJECT";
constexpr const char *READ_FAILED = "input in flex scanner failed";
constexpr const char *NO_MEMORY = "out of dynamic memory in yy_create_buffer()";
constexpr std::string_view TYPEDEF = "typedef";

constexpr bool idStartChar(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool idChar(int c) { return idStartChar(c) || (c >= '0' && c <= '9'); }

// What can start at a character: only the rules of its kind need trying.
enum Kind : unsigned char { PLAIN, APOSTROPHE, QUOTE, HASH, SLASH, OPEN, CLOSE, TEE, WORD, STAR };

constexpr Kind kindOf(int c, bool body) {
    switch (c) {
    case '\'': return APOSTROPHE;
    case '"': return QUOTE;
    case '#': return HASH;
    case '/': return SLASH;
    case '{': return body ? OPEN : PLAIN;  // the brace rules are active in bodies only
    case '}': return body ? CLOSE : PLAIN;
    case '*': return body ? PLAIN : STAR;  // a definition may start with asterisks
    case 't': return body ? TEE : WORD;    // in a body only typedef starts with a letter
    default: return idStartChar(c) && !body ? WORD : PLAIN;
    }
}
template <class Test> constexpr std::array<unsigned char, 256> table(Test test) {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(test(c));
    return t;
}
constexpr auto BODY_KINDS = table([](int c) { return kindOf(c, true); });
constexpr auto OUTSIDE_KINDS = table([](int c) { return kindOf(c, false); });
constexpr auto ID_START = table(idStartChar);
constexpr auto ID_CHAR = table(idChar);
constexpr auto STRING_PLAIN = table([](int c) { return c != '"' && c != '\\' && c != '\n'; });
constexpr auto LIST_PLAIN = table([](int c) { return c != ';' && c != '{'; });

inline unsigned char byte(const char *at) { return static_cast<unsigned char>(*at); }

// Sixteen bytes at a time (the compiler's vector types: SSE2 and the like, no header).
using Bytes = unsigned char __attribute__((vector_size(16)));
using Words = unsigned long long __attribute__((vector_size(16)));
constexpr long VECTOR = 16;

// The first byte of [p, end) at which a body rule but "any character" can start: a quote, '#',
// '/', a brace, or a 't' followed by 'y' (typedef; a 't' before anything else starts nothing).
const char *nextInBody(const char *p, const char *end) {
    for (; end - p > VECTOR; p += VECTOR) {  // the byte behind the sixteen is read too
        Bytes v, next;
        std::memcpy(&v, p, VECTOR);
        std::memcpy(&next, p + 1, VECTOR);
        auto hit = (v == '\'') | (v == '"') | (v == '#') | (v == '/') | (v == '{') | (v == '}') |
                   ((v == 't') & (next == 'y'));
        Words w = reinterpret_cast<Words>(hit);
        if (w[0]) return p + __builtin_ctzll(w[0]) / 8;
        if (w[1]) return p + 8 + __builtin_ctzll(w[1]) / 8;
    }
    while (p < end && BODY_KINDS[byte(p)] == PLAIN) ++p;
    return p;
}

// How far a rule's pattern was followed: behind its longest match (null: none), and the place
// of the character that ended the attempt (the end of input, or the limit, when none did).
struct Attempt {
    const char *match;
    const char *reach;
};

// \"([^"\n]|\\\")*\" from the opening quote, up to lim at most.
Attempt scanString(const char *at, const char *lim) {
    constexpr unsigned BODY = 1, PAIR = 2;  // in the body; after a backslash a quote may pair with
    Attempt m{nullptr, ++at};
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

// The definition's trailing context [ \t]*\([^;{]*\)\n*\{ from behind the name, up to lim at
// most. The list runs to the first semicolon or brace, which ends every attempt.
Attempt scanParameters(const char *at, const char *lim) {
    while (at < lim && (*at == ' ' || *at == '\t')) ++at;
    if (at == lim || *at != '(') return {nullptr, at};
    const char *open = at++;
    while (at < lim && LIST_PLAIN[byte(at)]) ++at;
    if (at == lim || *at != '{') return {nullptr, at};
    const char *before = at - 1;
    while (before > open && *before == '\n') --before;
    if (before == open || *before != ')') return {nullptr, at};
    return {at + 1, at + 1};  // nothing goes on from the brace
}

struct Cut {
    const char *reason;
};

// A scan's window onto its input, taken once a thread and kept from file to file. It is never
// cleared (only what was read into it is looked at), so a small file touches only the pages it
// fills. A thread that ends gives its window back for the next one: a build's threads come and
// go, and a window handed back to the system (a mapping of its own) costs every thread of the
// program a flush of its address translations.
struct Window {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    Window() = default;
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;
    ~Window();
};

class WindowsKept {
public:
    std::unique_ptr<char[]> take() {
        std::lock_guard<std::mutex> hold(lock_);
        if (kept_.empty()) return nullptr;
        std::unique_ptr<char[]> bytes = std::move(kept_.back());
        kept_.pop_back();
        return bytes;
    }
    void give(std::unique_ptr<char[]> bytes) {
        std::lock_guard<std::mutex> hold(lock_);
        kept_.push_back(std::move(bytes));
    }

private:
    std::mutex lock_;
    std::vector<std::unique_ptr<char[]>> kept_;
};

WindowsKept &windowsKept() {
    static WindowsKept kept;
    return kept;
}

Window::~Window() {
    if (!bytes) return;
    try {
        windowsKept().give(std::move(bytes));
    } catch (...) {}  // no room to keep it: it goes
}

class DefRules {
public:
    DefRules(FILE *in, FILE *out, Window &window);
    void run();
    int next();  // the character source of the skipping routines

private:
    bool fill();
    const char *limit() const { return p_ + std::min<long>(LOOK_AHEAD, end_ - p_); }
    void checkReach(const char *reach) const {
        if (reach - p_ >= LOOK_AHEAD) throw Cut{TOO_LONG};
    }
    long long offsetOf(const char *at) const { return shift_ + (at - (buf_ + 1)); }

    void plain(const std::array<unsigned char, 256> &kinds);
    void apostrophe();
    void quote();
    void hash();
    void slash();
    bool skipTo(char c);
    void skipComment();
    void skipLine(void (*atEnd)());
    void skipDirective();
    void tee();
    void word();
    void stars();
    bool definitionFails(const char *name, const char *end);
    void definition(const char *end);
    void passWord(const char *end);

    FILE *in_, *out_;
    char *buf_;             // buf_[0] holds the byte read before the window's first one
    size_t size_;
    const char *p_, *end_;  // the next byte to scan; the end of what was read
    long long shift_ = 0;   // the input offset of buf_[1]
    bool eof_ = false;
    bool body_ = false;     // in a function body (else between bodies)
    LONG curly_ = 0;        // brace depth inside the current function body
    // Definitions tried before this input offset fail: the semicolon or brace that ended the
    // look-ahead of a failed one (LLONG_MAX: the end of input did).
    long long doomedUntil_ = 0;
    std::string name_;      // the definition's name as SetCurrentFunction takes it
};

thread_local DefRules *active = nullptr;  // the scan the skipping routines read from

int activeSource() { return active ? active->next() : -1; }

DefRules::DefRules(FILE *in, FILE *out, Window &window) : in_(in), out_(out) {
    if (!window.bytes) {
        window.bytes = windowsKept().take();
        if (!window.bytes) window.bytes = std::make_unique_for_overwrite<char[]>(CHUNK + KEEP + 1);
        window.size = CHUNK + KEEP + 1;
    }
    buf_ = window.bytes.get();
    size_ = window.size;
    buf_[0] = '\0';  // before the input there is no byte: 0
    p_ = end_ = buf_ + 1;
}

// Keeps the byte before p_ and what follows it, and reads on behind them. False at the end.
bool DefRules::fill() {
    if (eof_) return false;
    const char *keep = p_ - 1;
    size_t kept = static_cast<size_t>(end_ - keep);
    shift_ += p_ - (buf_ + 1);
    std::memmove(buf_, keep, kept);
    p_ = buf_ + 1;
    size_t room = size_ - kept, got;
    for (;;) {
        errno = 0;
        got = std::fread(buf_ + kept, 1, room, in_);
        if (got > 0 || !std::ferror(in_)) break;
        if (errno != EINTR) throw Cut{READ_FAILED};
        std::clearerr(in_);
    }
    end_ = buf_ + kept + got;
    if (got < room && !std::ferror(in_)) eof_ = true;  // an error is met again by the next read
    return got > 0;
}

int DefRules::next() {
    if (p_ == end_ && !fill()) return -1;
    return byte(p_++);
}

void DefRules::run() {
    for (;;) {
        if (end_ - p_ < KEEP) fill();
        if (p_ == end_) return;
        const auto &kinds = body_ ? BODY_KINDS : OUTSIDE_KINDS;
        switch (kinds[byte(p_)]) {
        case PLAIN: plain(kinds); break;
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
        case TEE: tee(); break;
        case WORD: word(); break;
        case STAR: stars(); break;
        }
    }
}

void DefRules::plain(const std::array<unsigned char, 256> &kinds) {
    if (body_) {
        p_ = nextInBody(p_ + 1, end_);
        return;
    }
    do ++p_;
    while (p_ < end_ && kinds[byte(p_)] == PLAIN);
}

// '.' or '\\.' between apostrophes; else the apostrophe alone.
void DefRules::apostrophe() {
    long left = end_ - p_;
    int length = 1;
    if (left > 2 && p_[1] != '\n' && p_[2] == '\'') length = 3;
    if (left > 3 && p_[1] == '\\' && p_[2] != '\n' && p_[3] == '\'') length = 4;
    p_ += length;
}

void DefRules::quote() {
    Attempt m = scanString(p_, limit());
    checkReach(m.reach);
    p_ = m.match ? m.match : p_ + 1;
}

void DefRules::hash() {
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

void DefRules::slash() {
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
// exactly what the routine would. At the end of input the routine itself finds it and tells.

// Consumes up to the next c (not itself); false when the input ends first.
bool DefRules::skipTo(char c) {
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
void DefRules::skipComment() {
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
void DefRules::skipDirective() {
    const long long start = offsetOf(p_);
    char last = '\0';  // the last byte read that was no newline
    for (;;) {
        if (!skipTo('\n')) return DiscardPreProc();
        if (offsetOf(p_) > start && p_[-1] != '\n') last = p_[-1];
        ++p_;
        if (last != '\\') return;
    }
}

// Up to and including the next newline (DiscardCPlusComment, DiscardTypeDef).
void DefRules::skipLine(void (*atEnd)()) {
    if (!skipTo('\n')) return atEnd();
    ++p_;
}

// In a body: typedef where it begins, else the letter alone.
void DefRules::tee() {
    if (end_ - p_ >= static_cast<long>(TYPEDEF.size()) && std::string_view(p_, TYPEDEF.size()) == TYPEDEF) {
        p_ += TYPEDEF.size();
        skipLine(DiscardTypeDef);
        return;
    }
    p_ = nextInBody(p_ + 1, end_);  // the 't' alone, and the text behind it that starts nothing
}

// A word outside bodies: a definition, or else passed up to a typedef inside it, or whole.
void DefRules::word() {
    const char *lim = limit(), *r = p_;
    while (r < lim && ID_CHAR[byte(r)]) ++r;
    checkReach(r);
    if (definitionFails(p_, r)) passWord(r);
    else definition(r);
}

// Asterisks outside a body: a definition, or else each of them alone (the definition tried
// from the later ones fails the same way, and so it does from the word behind them).
void DefRules::stars() {
    const char *lim = limit(), *a = p_;
    while (a < lim && *a == '*') ++a;
    const char *r = a;
    while (r < lim && ID_CHAR[byte(r)] && (r > a || ID_START[byte(r)])) ++r;
    checkReach(r);
    if (r > a && !definitionFails(p_, r)) return definition(r);
    p_ = a;
}

// Whether the definition rule fails for the name [name, end): its parameter list followed up
// to the place that ends it, unless a failed look-ahead already passed this place.
bool DefRules::definitionFails(const char *name, const char *end) {
    if (offsetOf(name) < doomedUntil_) return true;
    Attempt m = scanParameters(end, limit());
    checkReach(m.reach);
    if (m.match) return false;
    // A '(' behind the name was followed to the semicolon or brace that ends every definition
    // tried before it too; without one (the attempt ended at the first character after the
    // blanks) nothing is learnt.
    const char *open = end;
    while (open < m.reach && (*open == ' ' || *open == '\t')) ++open;
    if (open < m.reach && *open == '(') doomedUntil_ = m.reach == end_ ? LLONG_MAX : offsetOf(m.reach);
    return true;
}

// The definition rule's action; the parameter list is scanned again, in the body.
void DefRules::definition(const char *end) {
    name_.assign(p_, end);
    SetCurrentFunction(out_, name_.c_str());  // writes nothing for a keyword
    curly_ = 0;
    body_ = true;
    p_ = end;
}

// A word no definition takes: passed up to a typedef inside it, or whole.
void DefRules::passWord(const char *end) {
    std::string_view text(p_, static_cast<size_t>(end - p_));
    size_t at = text.find(TYPEDEF);
    if (at == std::string_view::npos) {
        p_ = end;
        return;
    }
    p_ += at + TYPEDEF.size();
    skipLine(DiscardTypeDef);
}
}  // namespace

int DefScanStream(FILE *in, FILE *out, const char *name) {
    static thread_local Window window;  // kept from file to file: no allocation per file
    int result = 0;
    try {
        DefRules scan(in, out, window);
        active = &scan;
        SkipInput = activeSource;
        try {
            scan.run();
        } catch (const Cut &cut) {
            Trace("%s: %s\n", name ? name : "", cut.reason);
            result = DEFSCAN_OVERFLOW;
        }
    } catch (const std::bad_alloc &) {
        Trace("%s: %s\n", name ? name : "", NO_MEMORY);
        result = DEFSCAN_OVERFLOW;
    }
    active = nullptr;
    return result;
}
