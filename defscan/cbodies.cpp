// cbodies.cpp: the modern rules in a function body: calls, calls through pointers and members,
// uses of names, and the local declarations that make a name a pointer to a function.
//
// A name followed by '(' is a call, unless it is a member (p->fn(x), s.fn(x)) or a parameter,
// local or file-scope name declared as a pointer to a function: then it is an indirect call.
// The innermost parenthesis is followed as a postfix chain ('*'... name, members, brackets):
// closed and followed by '(' it calls: "(*fp)(x)", "(p->fn)(x)", "(fp[i])(x)" through a pointer,
// "(f)(x)" the function f, unless f is a type ("(size_t)(x)" is a cast). After a declaration's
// type the same chain declares a pointer: "int (*cmp)(const void *, const void *);" and
// "T (*p)(int);", where T's call waits for the token after its '(' (a '*' there makes T a type
// or a call with a pointer argument: what follows is held until the chain is decided).
// Each name gives one event at most, but "a[i](x)" and "(a[i])(x)" tell a's use, then the
// indirect call through it. Most decisions wait one token only, while the name is still the
// tokenizer's last.
#include "defscan/crecogniser.h"

namespace crules::detail {

namespace {
bool isPunct(const Token &t, char c) { return t.kind == Kind::Punct && t.punct == c && !t.arrow; }
constexpr UWORD MAX_OPENS = 64;   // opens_'s size: deeper parentheses follow a group
constexpr UWORD MAX_INDEXES = 8;  // indexNames_'s size: deeper brackets follow no name
}  // namespace

void Recogniser::beginBody(std::vector<std::string> pointers) {
    bodyPointers_.clear();
    for (std::string &p : pointers) bodyPointers_.insert(std::move(p));
    st_ = Statement{};
    zeroIf_ = ZeroIf::None;
    dead_ = ifNext_ = false;
}

void Recogniser::endBody() {
    s_.inBody = false;
    s_.function.clear();
    endDeclaration();
    s_.kr.clear();
    bodyPointers_.clear();
}

// Whatever waits is told as it stands: at a statement's end, a directive, the end of input.
void Recogniser::settleWaiting() {
    if (st_.awaitStar) {
        st_.awaitStar = false;
        emit(EventKind::Call, name_, nameLine_);
    }
    breakChain();
    if (st_.closed) {
        st_.closed = false;
        releaseChain();
        if (st_.useWaits) emit(EventKind::Use, chainLastName(), chainLine_);
        st_.useWaits = false;
    }
    if (st_.castWaits) decideCast(false);
    flush();
}

// "(f) (x)" with f unknown: a call when its arguments are none or more than one, otherwise a
// cast ("(mchunkptr) (p + 1)"); its use and the events of its arguments wait until then.
void Recogniser::decideCast(bool call) {
    st_.castWaits = false;
    if (call) held_[heldCast_].kind = EventKind::Call;
    flush();
}

// The chain ends undecided: what it held is told as it was.
void Recogniser::endChain() {
    st_.chain = Chain::None;
    releaseChain();
    if (st_.useWaits) {
        st_.useWaits = false;
        emit(EventKind::Use, chainLastName(), chainLine_);
    }
}

void Recogniser::bodyName(const Token &next) {
    bool paren = isPunct(next, '(');
    Prev prev = st_.prev;
    bool tag = prev == Prev::Tag;
    bool first = st_.specifiersOnly && statementLevel();
    if (UWORD word = ctok::WordClass(name_); word & ctok::KEYWORD) return bodyKeyword(word, paren);
    st_.specifiersOnly = false;
    st_.prev = Prev::Other;
    if (tag) {  // struct s (*get)(void);
        breakChain();
        if (inDeclarator()) st_.prev = Prev::Specifier;
        return;
    }
    if (name_.size() >= 10 && name_.compare(0, 10, "__builtin_") == 0) {  // the compiler's: no call
        breakChain();
        if (paren) st_.prev = Prev::Group;
        return;
    }
    bool waits = false;  // the chain's last name: its use waits for the token after ')'
    if (st_.chain != Chain::None && st_.chainBrackets == 0) {
        if (chainHere() && (st_.chain == Chain::Start || st_.chain == Chain::Member) && !paren) {
            st_.chainMember = st_.chain == Chain::Member;
            st_.chain = Chain::Name;
            chainLine_ = nameLine_;
            // "(f)(", "(*fp)(", and a declarator's "int (*fp[4])(": a use or not, told after ')'
            Opener opener = st_.opens <= MAX_OPENS ? opens_[st_.opens - 1] : Opener::Group;
            bool declarator = (opener == Opener::Decl || opener == Opener::Held) && st_.chainStars > 0;
            waits = !st_.chainMember && (isPunct(next, ')') || (declarator && isPunct(next, '[')));
        } else {
            endChain();
        }
    }
    if (prev == Prev::Member) {
        if (paren) {
            emit(EventKind::Indirect, name_, nameLine_);  // p->fn(x)
            st_.prev = Prev::Called;
        } else {
            st_.prev = Prev::Name;
        }
        return;
    }
    if (paren) {
        st_.prev = Prev::Called;
        if (st_.unevaluatedAt > 0) return;  // sizeof (f (x)), __attribute__ ((format (...))): nothing runs
        if (pointsToFunction(name_)) emit(EventKind::Indirect, name_, nameLine_);
        else if (first) st_.prev = Prev::Held;  // "T (*p)(x);" may follow: told at the next token but one
        else emit(EventKind::Call, name_, nameLine_);
        return;
    }
    if (waits) st_.useWaits = true;
    else emit(EventKind::Use, name_, nameLine_);
    st_.prev = Prev::Name;
    if (first) {  // maybe the declaration's type
        if (TypeKind k = typeKind(name_); k != TypeKind::None) {
            st_.declaration = true;
            st_.declSpec = k;
        }
        st_.prev = Prev::FirstName;
    } else if (prev == Prev::FirstName || inDeclarator()) {
        st_.declaration = true;  // a declarator: "T x", "handler_t h", "fn_t *f"
        if (st_.declSpec == TypeKind::Pointer || (st_.declSpec == TypeKind::Function && st_.declStar)) bodyPointers_.emplace(name_);
    }
}

// The condition of an if followed token by token while it may be a constant 0; then the
// statement under it passed over whole (its braces or its parentheses counted, up to its ';').
// True when the token was the dead statement's.
bool Recogniser::deadToken(const Token &t) {
    bool punct = t.kind == Kind::Punct && !t.arrow;
    if (dead_) {
        char c = punct ? t.punct : 0;
        if (c == '{' || c == '(') ++deadDepth_;
        else if ((c == '}' || c == ')') && deadDepth_ > 0) --deadDepth_;
        else if (c == '}' && !deadBlock_) return dead_ = false;  // the body ends: no statement was there
        if (deadBlock_ ? deadDepth_ == 0 : (c == ';' && deadDepth_ == 0)) {
            dead_ = false;
            st_ = Statement{};
        }
        if (t.kind == Kind::End) return dead_ = false;
        return true;
    }
    if (zeroIf_ == ZeroIf::Dead) {
        zeroIf_ = ZeroIf::None;
        if (punct && t.punct == ';') return false;  // "if (0);": nothing under it
        dead_ = true;
        deadBlock_ = punct && t.punct == '{';
        deadDepth_ = deadBlock_ ? 1 : 0;
        return true;
    }
    watchZeroIf(t);
    return false;
}

void Recogniser::watchZeroIf(const Token &t) {
    bool top = st_.opens == zeroIfAt_;
    bool punct = t.kind == Kind::Punct && !t.arrow;
    if ((punct && (t.punct == ';' || t.punct == '{' || t.punct == '}')) || t.kind == Kind::End) {
        zeroIf_ = ZeroIf::None;  // no constant: a statement expression, or the condition left open
        return;
    }
    switch (zeroIf_) {
    case ZeroIf::Opened: zeroIf_ = t.kind == Kind::Number && t.zero ? ZeroIf::Zero : ZeroIf::None; break;
    case ZeroIf::Zero:
        if (top && punct && t.punct == ')') zeroIf_ = ZeroIf::Dead;  // decided when the next token comes
        else if (top && punct && t.punct == '&') {  // "0 &" of "0 &&": what follows is never run
            zeroIf_ = ZeroIf::ZeroAnd;
            if (st_.unevaluatedAt == 0) st_.unevaluatedAt = zeroIfAt_;
        } else {
            zeroIf_ = ZeroIf::None;
        }
        break;
    case ZeroIf::ZeroAnd:
        if (top && punct && t.punct == ')') zeroIf_ = ZeroIf::Dead;
        break;
    default: break;
    }
}

void Recogniser::bodyKeyword(UWORD word, bool paren) {
    bool specifier = word & ctok::SPECIFIER;
    if (st_.chain != Chain::None && st_.chainBrackets == 0 &&
        !(chainHere() && st_.chain == Chain::Start && st_.chainStars > 0 && specifier))  // "(* const p)"
        endChain();
    if (st_.specifiersOnly && specifier && statementLevel()) st_.declaration = true;
    else st_.specifiersOnly = false;
    st_.prev = Prev::Other;
    if (word & (ctok::AGGREGATE | ctok::GOTO)) st_.prev = Prev::Tag;
    else if (paren && (word & (ctok::GROUP | ctok::CONDITION))) st_.prev = Prev::Group;
    else if (specifier && inDeclarator()) st_.prev = Prev::Specifier;
    // asm's operands are run: "asm ("..." : : "r" (f (x)))" calls f.
    st_.groupWord = paren && (word & ctok::GROUP) && name_ != "asm" && name_ != "__asm" && name_ != "__asm__";
    ifNext_ = paren && name_ == "if";
}

void Recogniser::bodyPunct(const Token &t) {
    Prev prev = st_.prev;
    st_.prev = Prev::Other;
    st_.specifiersOnly = false;
    switch (t.punct) {
    case '{':
    case '}':
    case ';':
        settle();
        st_ = Statement{};
        if (t.punct == '{') ++s_.depth;
        else if (t.punct == '}' && --s_.depth == 0) endBody();
        return;
    case '(':
        if (prev == Prev::Indexed && indexNames_[st_.brackets].size > 0)  // a[i](x)
            emit(EventKind::Indirect, indexNames_[st_.brackets].view(), indexLines_[st_.brackets]);
        return bodyOpen(prev);
    case ')': return bodyClose(prev);
    case '[':
    case ']': return bodyBracket(t.punct == '[', prev);
    case '*':
        if (prev == Prev::FirstName) st_.declaration = true;  // "T *p"
        if (inDeclarator()) st_.declStar = true;
        st_.prev = Prev::Star;
        if (st_.chain == Chain::Start && chainHere()) {
            if (st_.chainStars < 255) ++st_.chainStars;
            return;
        }
        break;
    case '=':
        if (st_.declaration && statementLevel()) st_.initialiser = true;
        break;
    case ',':
        if (st_.declaration && statementLevel()) st_.initialiser = st_.declStar = false;
        if (st_.castWaits && st_.opens == st_.castAt) decideCast(true);  // "(f) (a, b)"
        break;
    default:
        if (t.punct == '.' || t.arrow) {
            st_.prev = Prev::Member;
            if (st_.chain == Chain::Name && chainHere()) {
                st_.chain = Chain::Member;  // a member's name comes next: the last name is the tokenizer's again
                st_.chainIndexed = false;
                return;
            }
        }
        break;
    }
    if (st_.chain != Chain::None && st_.chainBrackets == 0) endChain();
}

void Recogniser::bodyOpen(Prev prev) {
    Opener opener = Opener::Plain;
    switch (prev) {
    case Prev::Called:
    case Prev::Closed:
    case Prev::Indexed: opener = Opener::Call; break;
    case Prev::Held: opener = Opener::Held; break;
    case Prev::Group: opener = Opener::Group; break;
    case Prev::Specifier: opener = Opener::Decl; break;
    case Prev::Star: opener = inDeclarator() ? Opener::Decl : Opener::Plain; break;  // "T *(*get)(void)"
    default: break;
    }
    breakChain();  // a parenthesis inside a chain: "(*f(x))"
    if (st_.opens < MAX_OPENS) opens_[st_.opens] = opener;
    else opener = Opener::Group;
    ++st_.opens;
    if (prev == Prev::Group && st_.groupWord && st_.unevaluatedAt == 0) st_.unevaluatedAt = st_.opens;
    st_.groupWord = false;
    if (ifNext_ && zeroIf_ == ZeroIf::None) {
        zeroIf_ = ZeroIf::Opened;
        zeroIfAt_ = st_.opens;
    }
    ifNext_ = false;
    if (opener == Opener::Plain || opener == Opener::Held || opener == Opener::Decl) {
        st_.chain = Chain::Start;
        st_.chainAt = st_.opens;
        st_.chainStars = 0;
        st_.chainMember = st_.chainIndexed = false;
        st_.chainBrackets = 0;
    }
    st_.awaitStar = opener == Opener::Held;
    st_.prev = Prev::Opened;
}

void Recogniser::bodyClose(Prev prev) {
    st_.prev = Prev::Closed;  // "f(x)(y)", "(T)(x)"; "(f)(x)" is decided in afterClose
    if (st_.opens == 0) return breakChain();  // a stray parenthesis
    if (st_.castWaits && st_.opens == st_.castAt) decideCast(prev == Prev::Opened);  // "(f) ()" calls
    bool chained = chainHere() && st_.chain == Chain::Name;
    Opener opener = st_.opens <= MAX_OPENS ? opens_[st_.opens - 1] : Opener::Group;
    if (st_.opens == st_.unevaluatedAt) st_.unevaluatedAt = 0;
    --st_.opens;
    if (!chained) return breakChain();
    st_.chain = Chain::None;  // decided by the next token; what it holds stays held
    st_.closed = true;
    st_.closedOpener = opener;
}

void Recogniser::bodyBracket(bool open, Prev prev) {
    bool afterName = prev == Prev::Name || prev == Prev::FirstName;
    bool here = st_.chain != Chain::None && st_.chainAt == st_.opens;
    if (open) {
        if (st_.brackets < MAX_INDEXES) {
            if (afterName) indexNames_[st_.brackets].keep(name_);
            else indexNames_[st_.brackets].clear();
            indexLines_[st_.brackets] = nameLine_;
        }
        ++st_.brackets;
        if (here && st_.chain == Chain::Name && st_.chainBrackets == 0) {
            if (!st_.chainIndexed) chainName_.keep(name_);
            st_.chainIndexed = true;
            ++st_.chainBrackets;
        } else if (here && st_.chainBrackets > 0) {
            ++st_.chainBrackets;
        } else {
            breakChain();
        }
        return;
    }
    if (st_.brackets > 0 && --st_.brackets < MAX_INDEXES) st_.prev = Prev::Indexed;  // its slot keeps the name
    if (here && st_.chainBrackets > 0) --st_.chainBrackets;
    else breakChain();
}

// The token after a held call's '(': a '*' may begin a declarator ("T (*p)(x)"), and what follows
// is held; anything else makes it a call, told now.
void Recogniser::afterHeldParen(const Token &t) {
    st_.awaitStar = false;
    if (isPunct(t, '*')) {
        holding_ = true;
        heldCall_ = keep(EventKind::Call, name_, nameLine_);
        return;
    }
    emit(EventKind::Call, name_, nameLine_);
    breakChain();
    if (st_.opens > 0 && st_.opens <= MAX_OPENS) opens_[st_.opens - 1] = Opener::Call;
}

// The token after a parenthesis that held a chain decides what the chain was.
void Recogniser::afterClose(const Token &t) {
    st_.closed = false;
    bool waits = st_.useWaits;
    st_.useWaits = false;
    std::string_view name = chainLastName();
    bool paren = isPunct(t, '(');
    Opener opener = st_.closedOpener;
    bool declaresPointer = (opener == Opener::Decl || opener == Opener::Held) && st_.chainStars > 0 && !st_.chainMember;
    if (declaresPointer && (paren || isPunct(t, '['))) {  // "T (*p)(int)", "int (*a)[4]": p is declared, not used
        if (paren) bodyPointers_.emplace(name);
        if (heldCall_ != NO_EVENT) held_[heldCall_].kind = EventKind::Dropped;  // T is a type
        st_.declaration = true;
        return releaseChain();
    }
    EventKind kind = EventKind::Use;
    bool cast = false;  // decided by the arguments
    if (paren && opener == Opener::Plain) {
        if (st_.chainMember || st_.chainStars > 0 || st_.chainIndexed || pointsToFunction(name)) kind = EventKind::Indirect;
        else if (functions_.count(name)) kind = EventKind::Call;  // "(f)(x)", f declared as a function
        else cast = waits && !typeLike(name) && !st_.castWaits;
    }
    releaseChain();
    if (cast) {
        holding_ = true;
        heldCast_ = keep(EventKind::Use, name, chainLine_);
        st_.castWaits = true;
        st_.castAt = static_cast<UWORD>(st_.opens + 1);  // the arguments' parenthesis, opened next
    } else if (kind != EventKind::Use) {
        emit(kind, name, chainLine_);
    } else if (waits) {
        emit(EventKind::Use, name, chainLine_);
    }
}

}  // namespace crules::detail
