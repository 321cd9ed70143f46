// crules.cpp: the modern C rules: the recogniser's driver (one token at a time, the name
// before it resolved first), the brace depth put back at #else/#elif, and the rule-set names.
//
// At file scope the recogniser reads one declaration at a time (cdecls.cpp); in a body, one
// statement at a time (cbodies.cpp). A name waits for the token after it: a '(' makes it a
// call or a declared function.
#include "defscan/crules.h"

#include "defscan/crecogniser.h"

namespace crules {
namespace detail {

// A line marker names another file: what waits is told in the file it came from.
void Recogniser::changeFile(std::string_view path) {
    if (pending_) {
        pending_ = false;
        resolve(Token{});
    }
    settle();
    listener_.File(path);
}

void Recogniser::directive(ctok::Cond cond) {
    using ctok::Cond;
    if (s_.inBody && cond != Cond::None) {  // a pattern is not followed across a conditional
        settle();
        st_ = Statement{};
        zeroIf_ = ZeroIf::None;  // nor is a statement under "if (0)" passed over across one
        dead_ = ifNext_ = false;
    }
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
            resolve(Token{});
            settle();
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

void Recogniser::resolve(const Token &next) {
    if (s_.inBody) return bodyName(next);
    fileName(next.kind == Kind::Punct && next.punct == '(');
    s_.member = false;
}

size_t Recogniser::keep(EventKind kind, std::string_view name, LONG line) {
    if (heldCount_ == held_.size()) held_.emplace_back();
    Event &e = held_[heldCount_];
    e.kind = kind;
    e.name.assign(name);  // the string keeps its room from one use to the next
    e.line = line;
    return heldCount_++;
}

void Recogniser::flush() {
    holding_ = false;
    for (size_t i = 0; i < heldCount_; ++i) tell(held_[i].kind, held_[i].name, held_[i].line);
    heldCount_ = 0;
    heldCall_ = heldCast_ = NO_EVENT;
}

}  // namespace detail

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

void Recognise(FILE *in, Listener &listener, Input input) {
    ctok::Tokenizer tokens(in, input.quiet, ctok::TOKEN_READ_BLOCK, input.preprocessed);
    detail::Recogniser r(listener);
    for (;;) {
        detail::Token t = tokens.Next();
        r.feed(t);
        if (t.kind != detail::Kind::End) continue;
        if (tokens.EndedInComment()) listener.UnendedComment();
        return;
    }
}

}  // namespace crules
