// crules.cpp: the modern C rules: definitions at file scope, calls and uses inside bodies and
// file-scope initialisers, and the brace depth put back at #else/#elif.
//
// At file scope the recogniser reads one declaration at a time (up to ';' or a body). The
// function it declares is the candidate: the last name that is followed by a parameter list at
// the declarator level (outside other parameter lists and attribute groups), or the name in
// "(name)(...)". A '{' right after a candidate's list (attribute words and groups may stand
// between) starts its body; so does a '{' after K&R parameter declarations. A '{' after
// struct/union/enum, or in an initialiser, opens no body.
#include "defscan/crules.h"

#include <array>
#include <string>
#include <vector>

#include "defscan/ctokens.h"

namespace crules {

namespace {
using ctok::Kind;
using ctok::Token;

enum class Frame : UBYTE { Group, Params, Skip };  // a declarator's parentheses, a parameter list, anything else

// What a parameter list holds: bare names (an old-style list, or a macro's arguments),
// declarations (types, '*', brackets), or an expression (a literal or an operator: a macro's
// arguments, never a declaration).
enum class List : UBYTE { Names, Decl, Expr };

struct ParenFrame {
    Frame kind = Frame::Group;
    bool fresh = true;       // nothing read inside yet
    bool decl = false;       // Params: a declaration inside
    bool expr = false;       // Params: an expression inside
    bool lastName = false;   // Params: the last token at its top was a name
    UBYTE names = 0;         // Params: bare names; Group: names directly inside (2: more than one)
    bool other = false;      // Group: anything but one name inside
    List list() const { return expr ? List::Expr : decl ? List::Decl : List::Names; }
};

constexpr size_t MAX_FRAMES = 32;  // deeper parentheses are counted only: they hold no declarator
constexpr size_t MAX_CONDITIONALS = 1024;  // deeper conditionals are counted only: no state is kept
constexpr size_t NO_FRAME = MAX_FRAMES;

struct Candidate {
    bool valid = false;
    std::string name;
    LONG line = 0;
    List list = List::Names;
    UBYTE names = 0;         // bare names in its list
    LONG after = 0;          // tokens after its list
    bool typeAfter = false;  // a type word or '*' after its list: a new declarator begins
    bool aggregateAfter = false;  // struct, union or enum after its list: a '{' opens their body
    bool isStatic = false;   // its declaration's specifiers hold the storage class static
    void clear() { *this = Candidate{}; }
};

// A K&R definition's header: a list of bare names followed by the declarations of its
// parameters ("f (a, b) int a, b; {"), which go on over their commas and semicolons.
bool krHeader(const Candidate &c) { return c.valid && c.list == List::Names && c.names > 0 && c.after > 0; }

struct State {
    // Inside a function body.
    bool inBody = false;
    LONG depth = 0;
    std::string function;
    // At file scope: the declaration being read.
    LONG braces = 0;         // aggregate, initialiser or other braces at file scope
    bool initialiser = false;
    LONG initParens = 0;
    LONG parenBraces = 0;    // a statement expression's braces inside parentheses
    bool aggregate = false;  // struct, union or enum seen
    bool block = false;      // a '{' opened other than a body's
    bool empty = true;       // nothing read since the last ';' or body
    bool isStatic = false;   // static among the declaration's specifiers (outside any parenthesis)
    std::array<ParenFrame, MAX_FRAMES> frames{};
    size_t frameCount = 0;
    LONG deepFrames = 0;
    size_t params = NO_FRAME;  // the open parameter list at the declarator level
    LONG brackets = 0;         // brackets open inside it
    Frame nextParen = Frame::Group;  // what the next '(' opens, decided by the name before it
    bool nextParenSet = false;
    std::string paramsOf;            // the name whose parameter list is open or about to be
    LONG paramsLine = 0;
    bool nameGroupClosed = false;    // the last token closed "(name)"
    std::string groupName;
    LONG groupLine = 0;
    Candidate cand, kr;
    // Either place.
    bool member = false;  // the last token was '.' or "->"
    bool tag = false;     // the last token was struct, union, enum or goto
};

class Recogniser {
public:
    explicit Recogniser(Listener &l) : listener_(l) {}
    void feed(const Token &t);

private:
    void directive(ctok::Cond cond);
    void resolve(bool paren);  // the pending name, knowing whether '(' follows
    void bodyName(bool paren);
    void fileName(bool paren);
    void paramsName(bool keyword);
    void bodyToken(const Token &t);
    void fileToken(const Token &t);
    void paramsToken(const Token &t);
    void outerToken(const Token &t);
    void openParen();
    void closeParen();
    void openBrace();
    void endDeclaration();
    void define(const Candidate &c);
    // The branch that ends is part of a function's header at file scope: the conditional began
    // inside the declaration, or the branch declared a function whose body has not begun.
    bool inHeader() const {
        const State &at = saved_.back();
        bool declared = s_.cand.valid && s_.cand.list == List::Decl;
        return !at.inBody && !s_.inBody && (!at.empty || declared) && at.braces == 0 && s_.braces == 0 &&
               !at.initialiser && !s_.initialiser && declarations_ == savedDeclarations_.back();
    }
    void noteAfterCandidate() {
        if (s_.cand.valid) ++s_.cand.after;
    }
    ParenFrame *top() { return s_.frameCount > 0 && s_.deepFrames == 0 ? &s_.frames[s_.frameCount - 1] : nullptr; }
    ParenFrame *params() { return s_.params != NO_FRAME ? &s_.frames[s_.params] : nullptr; }
    bool inParams() const { return s_.params != NO_FRAME || s_.deepFrames > 0 || (s_.frameCount > 0 && s_.frames[s_.frameCount - 1].kind == Frame::Skip); }

    Listener &listener_;
    State s_;
    std::vector<State> saved_;  // one per open conditional
    std::vector<LONG> savedDeclarations_;
    LONG deepConditionals_ = 0;  // open beyond MAX_CONDITIONALS
    LONG declarations_ = 0;     // declarations ended and bodies begun so far
    bool skipping_ = false;     // inside #if 0, or in the later branches of a header's conditional
    bool toEndif_ = false;      // skipping to the #endif, past #else and #elif
    LONG skipNest_ = 0;
    bool pending_ = false;      // a name waits for the next token
    std::string name_;
    LONG nameLine_ = 0;
};

bool isAggregateWord(std::string_view w) { return w == "struct" || w == "union" || w == "enum"; }

void Recogniser::feed(const Token &t) {
    if (t.kind == Kind::Directive) return directive(t.cond);  // a name before it waits: "f\n#endif\n("
    if (skipping_ && t.kind != Kind::End) return;
    if (pending_) {
        pending_ = false;
        resolve(t.kind == Kind::Punct && t.punct == '(');
    }
    if (t.kind == Kind::Identifier) {
        name_.assign(t.text);
        nameLine_ = t.line;
        pending_ = true;
        return;
    }
    if (s_.inBody) bodyToken(t);
    else fileToken(t);
    s_.member = t.kind == Kind::Punct && (t.punct == '.' || t.arrow);
    s_.tag = false;
}

void Recogniser::directive(ctok::Cond cond) {
    using ctok::Cond;
    if (skipping_) {
        if (cond == Cond::If || cond == Cond::IfZero) ++skipNest_;
        else if (cond == Cond::Endif && skipNest_ > 0) --skipNest_;
        else if (skipNest_ == 0 && cond != Cond::None && (cond == Cond::Endif || !toEndif_)) {
            skipping_ = toEndif_ = false;  // #else, #elif: the branch is read; #endif: the conditional ends
            if (cond == Cond::Endif) {
                saved_.pop_back();
                savedDeclarations_.pop_back();
                listener_.ConditionalClosed();
            }
        }
        return;
    }
    if (deepConditionals_ > 0 || (saved_.size() >= MAX_CONDITIONALS && (cond == Cond::If || cond == Cond::IfZero))) {
        if (cond == Cond::If || cond == Cond::IfZero) ++deepConditionals_;
        else if (cond == Cond::Endif) --deepConditionals_;
        return;  // its branches are all read, none put back
    }
    switch (cond) {
    case Cond::IfZero:
        skipping_ = true;
        skipNest_ = 0;
        [[fallthrough]];
    case Cond::If:
        saved_.push_back(s_);
        savedDeclarations_.push_back(declarations_);
        listener_.ConditionalOpened();
        break;
    case Cond::Elif:
    case Cond::Else:
        if (saved_.empty()) break;
        if (inHeader()) {  // the first branch gives the header: "#ifdef W fw (...) #else f (...) #endif {"
            skipping_ = toEndif_ = true;
            skipNest_ = 0;
            break;
        }
        if (pending_) {  // it belongs to the branch that ends
            pending_ = false;
            resolve(false);
        }
        s_ = saved_.back();
        listener_.ConditionalRestored();
        break;
    case Cond::Endif:
        if (saved_.empty()) break;
        saved_.pop_back();
        savedDeclarations_.pop_back();
        listener_.ConditionalClosed();
        break;
    case Cond::None: break;
    }
}

void Recogniser::resolve(bool paren) {
    if (s_.inBody) bodyName(paren);
    else fileName(paren);
    s_.member = false;
}

void Recogniser::bodyName(bool paren) {
    bool tag = s_.tag;
    s_.tag = false;
    if (ctok::IsKeyword(name_)) {
        s_.tag = isAggregateWord(name_) || name_ == "goto";
        return;
    }
    if (s_.member || tag) return;
    if (paren) listener_.Call(name_, nameLine_, s_.function);
    else listener_.Use(name_, nameLine_, s_.function);
}

void Recogniser::fileName(bool paren) {
    bool tag = s_.tag;
    s_.tag = false;
    bool keyword = ctok::IsKeyword(name_);
    if (s_.braces > 0 || s_.initialiser) {  // inside an initialiser or an aggregate
        if (keyword) s_.tag = isAggregateWord(name_);
        else if (s_.initialiser && !s_.member && !tag && !paren) listener_.Use(name_, nameLine_, {});
        return;
    }
    if (s_.parenBraces > 0) return;
    s_.empty = false;
    if (inParams()) return paramsName(keyword);
    if (ParenFrame *group = top()) {  // a declarator group
        group->fresh = false;
        if (keyword || group->names > 0) group->other = true;
        if (!keyword) {
            group->names = group->names > 0 ? 2 : 1;
            s_.groupName = name_;
            s_.groupLine = nameLine_;
        }
        if (paren) group->other = true;  // "(f(x))" is no "(name)"
    }
    noteAfterCandidate();
    if (keyword) {
        if (name_ == "static" && s_.frameCount == 0 && s_.deepFrames == 0) s_.isStatic = true;
        if (isAggregateWord(name_)) {
            s_.aggregate = true;
            s_.tag = true;
            s_.cand.typeAfter = s_.cand.aggregateAfter = true;  // "f(p) struct s *p;" stays K&R
        } else if (s_.cand.valid && !ctok::TakesGroup(name_)) {
            s_.cand.typeAfter = true;
        }
        if (paren && ctok::TakesGroup(name_)) {
            s_.nextParen = Frame::Skip;  // an attribute, asm or typeof group
            s_.nextParenSet = true;
        }
        return;
    }
    if (!paren || tag) return;
    s_.nextParen = Frame::Params;
    s_.nextParenSet = true;
    s_.paramsOf = name_;
    s_.paramsLine = nameLine_;
}

// A name inside the open parameter list.
void Recogniser::paramsName(bool keyword) {
    ParenFrame *f = params();
    if (!f) return;
    f->fresh = false;
    if (s_.brackets > 0 || s_.frameCount - 1 != s_.params || s_.deepFrames > 0) {
        f->decl = f->decl || keyword;
        return;
    }
    if (keyword || f->lastName) f->decl = true;
    else if (f->names < 255) ++f->names;
    f->lastName = !keyword;
}

// Anything but a name or a parenthesis inside the open parameter list.
void Recogniser::paramsToken(const Token &t) {
    ParenFrame *f = params();
    if (!f) return;
    bool wasFresh = f->fresh;
    f->fresh = false;
    f->lastName = false;
    if (t.kind != Kind::Punct) {
        if (s_.brackets == 0) f->expr = true;  // a literal: arguments, not parameters
        return;
    }
    switch (t.punct) {
    case ',': break;
    case '.': break;  // "..."
    case '[': ++s_.brackets; f->decl = true; break;
    case ']': if (s_.brackets > 0) --s_.brackets; break;
    case '*':
        f->decl = true;
        // "name (*" at the declarator level: the name was a type, the parenthesis a group.
        if (wasFresh && s_.frameCount - 1 == s_.params && s_.deepFrames == 0) {
            f->kind = Frame::Group;
            f->other = true;
            s_.params = NO_FRAME;
        }
        break;
    default:
        if (s_.brackets == 0) f->expr = true;  // an operator
        break;
    }
}

void Recogniser::bodyToken(const Token &t) {
    if (t.kind != Kind::Punct) return;
    if (t.punct == '{') {
        ++s_.depth;
    } else if (t.punct == '}' && --s_.depth == 0) {
        s_.inBody = false;
        s_.function.clear();
        endDeclaration();
        s_.kr.clear();
    }
}

// Inside an initialiser or the braces of an aggregate at file scope.
void Recogniser::outerToken(const Token &t) {
    if (t.kind != Kind::Punct) return;
    switch (t.punct) {
    case '{': ++s_.braces; break;
    case '}':
        if (s_.braces > 0 && --s_.braces == 0 && !s_.initialiser && !s_.aggregate) endDeclaration();
        break;
    case '(': if (s_.braces == 0) ++s_.initParens; break;
    case ')': if (s_.braces == 0 && s_.initParens > 0) --s_.initParens; break;
    case ',':
        if (s_.braces == 0 && s_.initParens == 0) s_.initialiser = false;  // the next declarator
        break;
    case ';':
        if (s_.braces == 0) {
            endDeclaration();
            s_.kr.clear();
        }
        break;
    default: break;
    }
}

void Recogniser::fileToken(const Token &t) {
    if (s_.braces > 0 || s_.initialiser) return outerToken(t);
    bool punct = t.kind == Kind::Punct;
    if (s_.parenBraces > 0) {
        if (punct && t.punct == '{') ++s_.parenBraces;
        else if (punct && t.punct == '}') --s_.parenBraces;
        return;
    }
    bool nameGroup = s_.nameGroupClosed;
    s_.nameGroupClosed = false;
    if (punct && t.punct == '(') {
        if (!s_.nextParenSet && nameGroup && !inParams()) {  // "(name)(": name is declared
            s_.nextParen = Frame::Params;
            s_.nextParenSet = true;
            s_.paramsOf = s_.groupName;
            s_.paramsLine = s_.groupLine;
        }
        s_.empty = false;
        return openParen();
    }
    if (punct && t.punct == ')') return closeParen();
    s_.nextParenSet = false;
    bool open = s_.frameCount + s_.deepFrames > 0;
    if (punct && (t.punct == ';' || t.punct == '}' || (t.punct == '{' && open && t.column0))) {
        if (open || t.punct == '}') {  // an unbalanced parenthesis or brace: start afresh
            endDeclaration();
            s_.kr.clear();
            if (t.punct != '{') return;
        }
    }
    if (punct && t.punct == '{') {
        if (s_.frameCount + s_.deepFrames > 0) {
            s_.parenBraces = 1;  // a statement expression
            if (ParenFrame *f = params()) f->expr = true;
        } else {
            openBrace();
        }
        return;
    }
    s_.empty = false;
    if (inParams()) return paramsToken(t);
    if (ParenFrame *group = top()) {
        group->fresh = false;
        group->other = true;
    }
    if (!punct) return noteAfterCandidate();
    switch (t.punct) {
    case '=':
        if (s_.frameCount == 0) {
            s_.initialiser = true;
            s_.initParens = 0;
            s_.cand.clear();
            s_.kr.clear();
        }
        break;
    case ',':
        if (s_.frameCount == 0) {
            if (krHeader(s_.cand)) s_.kr = s_.cand;  // "f (a, b) int a, b;": b is a parameter too
            s_.cand.clear();
        }
        break;
    case ';':
        endDeclaration();
        break;
    default:
        noteAfterCandidate();
        if (t.punct == '*' && s_.cand.valid) s_.cand.typeAfter = true;
        break;
    }
}

void Recogniser::openParen() {
    Frame kind = s_.nextParenSet ? s_.nextParen : Frame::Group;
    s_.nextParenSet = false;
    if (inParams()) {
        kind = Frame::Skip;
        if (ParenFrame *f = params()) {
            f->fresh = false;
            f->lastName = false;
            f->decl = true;  // "(*fp)(int)", "(void)"
        }
    }
    if (s_.frameCount >= MAX_FRAMES || s_.deepFrames > 0) {
        ++s_.deepFrames;
        return;
    }
    if (kind == Frame::Group && s_.cand.valid && s_.frameCount == 0) kind = Frame::Skip;  // "f(x)(y)"
    if (ParenFrame *group = top(); group && group->kind == Frame::Group) {
        group->fresh = false;
        group->other = true;
    }
    if (kind == Frame::Params) s_.params = s_.frameCount;
    s_.frames[s_.frameCount++] = ParenFrame{kind};
}

// A parameter list closing at the declarator level makes its name the candidate, unless it is
// an attribute macro's after a declaration's list ("f(struct s *s) __acquires(s->lock)").
void Recogniser::closeParen() {
    s_.nextParenSet = false;
    if (s_.deepFrames > 0) {
        --s_.deepFrames;
        return;
    }
    if (s_.frameCount == 0) return;  // a stray parenthesis
    ParenFrame f = s_.frames[--s_.frameCount];
    if (f.kind == Frame::Params && s_.params == s_.frameCount) {
        s_.params = NO_FRAME;
        s_.brackets = 0;
        Candidate &c = s_.cand;
        if (c.valid && c.list == List::Decl && f.list() != List::Decl && !c.typeAfter) {
            ++c.after;
            return;
        }
        c.clear();
        c.valid = true;
        c.name = s_.paramsOf;
        c.line = s_.paramsLine;
        c.list = f.list();
        c.names = f.names;
        c.isStatic = s_.isStatic;
    } else if (f.kind == Frame::Group) {
        s_.nameGroupClosed = f.names == 1 && !f.other;
    }
}

// A '{' at the top level of a declaration.
void Recogniser::openBrace() {
    s_.nextParenSet = false;
    if (s_.cand.valid && !s_.cand.aggregateAfter) return define(s_.cand);
    if (s_.empty && s_.kr.valid) return define(s_.kr);
    s_.braces = 1;  // an aggregate's body (the declaration goes on after it) or another block
    s_.empty = false;
    s_.block = true;
}

void Recogniser::define(const Candidate &c) {
    std::string function = c.name;
    LONG line = c.line;
    bool isStatic = c.isStatic;
    endDeclaration();
    ++declarations_;
    s_.kr.clear();
    s_.inBody = true;
    s_.depth = 1;
    s_.function = std::move(function);
    listener_.Definition(s_.function, line, isStatic);
}

// A ';' (or a body's end) ends the declaration; a K&R definition's header goes on over the
// declarations of its parameters.
void Recogniser::endDeclaration() {
    ++declarations_;
    const Candidate &c = s_.cand;
    if (krHeader(c)) s_.kr = c;
    else if (c.valid || s_.block || s_.initialiser) s_.kr.clear();
    Candidate kr = std::move(s_.kr);
    bool inBody = s_.inBody;
    LONG depth = s_.depth;
    std::string function = std::move(s_.function);
    s_ = State{};
    s_.inBody = inBody;
    s_.depth = depth;
    s_.function = std::move(function);
    s_.kr = std::move(kr);
}
}  // namespace

bool ParseRuleSet(std::string_view text, RuleSet *rules) {
    auto same = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if ((text[i] | 0x20) != word[i]) return false;
        return true;
    };
    if (same("classic")) *rules = RuleSet::Classic;
    else if (same("modern")) *rules = RuleSet::Modern;
    else return false;
    return true;
}

CONST_STRPTR RuleSetName(RuleSet rules) { return rules == RuleSet::Modern ? "modern" : "classic"; }

void Recognise(FILE *in, Listener &listener, bool quiet) {
    ctok::Tokenizer tokens(in, quiet);
    Recogniser r(listener);
    for (;;) {
        Token t = tokens.Next();
        r.feed(t);
        if (t.kind == Kind::End) return;
    }
}

}  // namespace crules
