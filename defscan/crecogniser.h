// crecogniser.h: the recogniser of the modern rules inside: its state at file scope and in a
// body, shared by its three parts (crules.cpp: the driver and the conditionals; cdecls.cpp:
// declarations at file scope; cbodies.cpp: calls, uses and pointers in bodies). Not for
// other users: they take crules.h.
#pragma once
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "defscan/crules.h"
#include "defscan/ctokens.h"

namespace crules::detail {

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
    UBYTE names = 0;         // Params: bare names; Group, Skip: names directly inside (2: more than one)
    UBYTE tokens = 0;        // Params: tokens inside (2: more than one)
    bool other = false;      // Group: anything but one name inside
    bool star = false;       // Group, Skip: its first token was '*'
    bool inner = false;      // Group, Skip: a parenthesis opened inside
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
    std::vector<std::string> pointers;  // its parameters that point to functions
    // As new, the strings keeping their room (a field added above is reset here).
    void clear() {
        valid = typeAfter = aggregateAfter = isStatic = false;
        name.clear();
        line = after = 0;
        list = List::Names;
        names = 0;
        pointers.clear();
    }
};

// What a typedef name stands for, as far as calls are concerned.
enum class TypeKind : UBYTE { None, Plain, Pointer, Function };  // Pointer: to a function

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
    bool isTypedef = false;  // typedef among them
    UBYTE linkage = 0;       // 1: the declaration is "extern" so far; 2: "extern" and a string
                             // ("extern \"C\""): a '{' then opens a linkage block, at file scope
    // The declarators of the declaration at the top level (outside parentheses).
    bool typed = false;      // its type was read (a type word or a name): the next names are declarators
    TypeKind spec = TypeKind::None;  // its type is a typedef name of this kind
    bool star = false;       // a '*' since the declarator began
    std::string lastName;    // the declarator's name so far (a typedef's new name)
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
    bool pointerGroupClosed = false;  // the last token closed "(*name)" (a '(' next: name points to a function)
    std::string pointerName;
    // The open parameter list: its parameters that point to functions, and the parameter read.
    std::vector<std::string> paramPointers;
    bool paramTyped = false;
    TypeKind paramSpec = TypeKind::None;
    bool paramStar = false;
    bool listAfterType = false;      // a type came before the list's name: "void NAME (x) (...)" names no type NAME
    std::string soleName;            // its first bare name ("(name)" when it is all)
    LONG soleLine = 0;
    std::string innerName;           // the last name in a parenthesis directly inside it
    Candidate cand, kr;
    // Either place.
    bool member = false;  // the last token was '.' or "->"
    bool tag = false;     // the last token was struct, union, enum or goto

    // The declaration's fields as new (all but the body's and kr), the strings keeping their
    // room: every declaration ends here. A field added above is reset here.
    void clearDeclaration() {
        braces = initParens = parenBraces = brackets = deepFrames = 0;
        paramsLine = groupLine = soleLine = 0;
        initialiser = aggregate = block = isStatic = isTypedef = typed = star = false;
        linkage = 0;
        nextParenSet = nameGroupClosed = pointerGroupClosed = false;
        paramTyped = paramStar = listAfterType = member = tag = false;
        empty = true;
        spec = paramSpec = TypeKind::None;
        frameCount = 0;  // the frames are written as they open
        params = NO_FRAME;
        nextParen = Frame::Group;
        lastName.clear();
        paramsOf.clear();
        groupName.clear();
        pointerName.clear();
        paramPointers.clear();
        soleName.clear();
        innerName.clear();
        cand.clear();
    }
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;
using TypeTable = std::unordered_map<std::string, TypeKind, NameHash, std::equal_to<>>;

// What a parenthesis in a body follows: nothing that calls (Plain: "(*fp)(x)", "(f)(x)"), a
// called name (Call), a statement's first name whose call waits for the next token (Held:
// "T (*p)(x);" declares p), a declaration's type (Decl: "int (*p)(x);"), or a keyword or
// result it belongs to (Group: "if (", "sizeof (", "f(x)(").
enum class Opener : UBYTE { Plain, Call, Held, Decl, Group };

// The postfix chain read in the innermost parenthesis: '*'... name (. name | -> name | [...])*.
enum class Chain : UBYTE { None, Start, Name, Member };  // Member: after '.' or "->", a name next

enum class EventKind : UBYTE { Dropped, Call, Indirect, Use, File };
struct Event {
    EventKind kind = EventKind::Dropped;
    std::string name;
    LONG line = 0;
};
constexpr size_t NO_EVENT = static_cast<size_t>(-1);

// A name kept past the next identifier, in room of its own (a name is never longer than the
// tokenizer's NAME_BUFFER - 1 bytes).
struct KeptName {
    std::array<char, NAME_BUFFER> text;
    size_t size = 0;
    void keep(std::string_view name) {
        size = name.size() < text.size() ? name.size() : text.size() - 1;
        std::memcpy(text.data(), name.data(), size);
    }
    void clear() { size = 0; }
    std::string_view view() const { return {text.data(), size}; }
};

// What the last token of a body was, as far as the next one cares.
enum class Prev : UBYTE {
    Other,
    Name,       // a name, used ("a" before "[": an element)
    FirstName,  // the statement's first name, used ("T" before a name or '*': a declaration)
    Called,     // a name called: '(' next
    Held,       // the statement's first name, '(' next: its call waits ("T (*p)(x);")
    Group,      // a keyword whose group follows (if, sizeof, __attribute__), '(' next
    Specifier,  // a declaration's specifier or tag ("int (*p)(x)", "struct s (*get)(void)")
    Closed,     // ')'
    Indexed,    // ']'
    Star,       // '*'
    Member,     // '.' or "->": a member's name next
    Opened,     // '(' 
    Tag,        // struct, union, enum or goto: a tag or label next
};

// The statement being read in a body.
struct Statement {
    bool specifiersOnly = true;  // nothing but declaration keywords read in it so far
    bool declaration = false;
    bool initialiser = false;    // in a declarator's initialiser
    bool declStar = false;       // a '*' in the declarator being read
    TypeKind declSpec = TypeKind::None;  // the declaration's type is a typedef name of this kind
    Prev prev = Prev::Other;
    bool awaitStar = false;      // the first name and '(' were read: the call waits for the next token (name_ holds it)
    // The postfix chain of the innermost parenthesis. Its last name is name_ until the token
    // after its ')' is read, unless brackets followed it (then chainName_ keeps it).
    Chain chain = Chain::None;
    UBYTE chainStars = 0;
    bool chainMember = false, chainIndexed = false;
    bool useWaits = false;       // the use of its last name waits for the token after ')'
    bool closed = false;         // the last token closed the parenthesis that held it
    Opener closedOpener = Opener::Plain;
    UWORD chainAt = 0;           // the parentheses open, its own the innermost
    UWORD chainBrackets = 0;     // brackets open after its name
    UWORD opens = 0;             // parentheses open in the statement
    UWORD brackets = 0;          // brackets open in the statement
    bool castWaits = false;      // "(f) (": a call or a cast, decided by the arguments
    UWORD castAt = 0;            // the parentheses open, the arguments' the innermost
    bool groupWord = false;      // the keyword before the next '(' takes a group never run (sizeof, __attribute__)
    UWORD unevaluatedAt = 0;     // the parentheses open inside such a group (0: none): no call there
};

class Recogniser {
public:
    explicit Recogniser(Listener &l) : listener_(l) {}
    void feed(const Token &t);

private:
    // crules.cpp
    void directive(ctok::Cond cond);
    void changeFile(std::string_view path);
    void resolve(const Token &next);  // the pending name, knowing the token after it
    // cdecls.cpp: file scope
    void fileName(bool paren);
    void paramsName(UWORD word, bool paren);
    void fileToken(const Token &t);
    void paramsToken(const Token &t);
    void outerToken(const Token &t);
    void openParen();
    void closeParen();
    void closeParams(const ParenFrame &f);
    void openBrace();
    void endDeclarator();
    void endDeclaration();
    void define(const Candidate &c);
    void declarePointer(std::string_view name);
    void resetDeclarator();
    void resetParameter();
    TypeKind typeKind(std::string_view name) const;
    bool typeLike(std::string_view name) const;
    // cbodies.cpp: bodies
    void beginBody(std::vector<std::string> pointers);
    void endBody();
    void bodyFeed(const Token &t);
    void bodyName(const Token &next);
    void bodyKeyword(UWORD word, bool paren);
    void bodyPunct(const Token &t);
    void bodyLiteral() {  // a number, string or character constant, or the end
        st_.specifiersOnly = false;
        st_.prev = Prev::Other;
        if (st_.chainBrackets == 0) breakChain();
    }
    void bodyOpen(Prev prev);
    void watchZeroIf(const Token &t);
    bool deadToken(const Token &t);
    void bodyClose(Prev prev);
    void decideCast(bool call);
    void releaseChain() {  // a held call's chain is decided: what it held is told
        if (heldCall_ != NO_EVENT) flush();
    }
    void bodyBracket(bool open, Prev prev);
    void afterHeldParen(const Token &t);
    void afterClose(const Token &t);
    void settle() {
        if (st_.awaitStar || st_.closed || st_.chain != Chain::None || holding_) settleWaiting();
    }
    void settleWaiting();
    void breakChain() {
        if (st_.chain != Chain::None) endChain();
    }
    void endChain();
    std::string_view chainLastName() const { return st_.chainIndexed ? chainName_.view() : name_; }
    bool chainHere() const { return st_.chain != Chain::None && st_.chainAt == st_.opens && st_.chainBrackets == 0; }
    bool pointsToFunction(std::string_view name) const {
        return (!bodyPointers_.empty() && bodyPointers_.count(name)) || (!globalPointers_.empty() && globalPointers_.count(name));
    }
    bool statementLevel() const { return (st_.opens | st_.brackets) == 0; }
    bool inDeclarator() const { return st_.declaration && !st_.initialiser && statementLevel(); }
    // Events: told at once, or held while a pattern is undecided and told in order at flush.
    size_t emit(EventKind kind, std::string_view name, LONG line) {
        if (!holding_) {
            tell(kind, name, line);
            return NO_EVENT;
        }
        return keep(kind, name, line);
    }
    size_t keep(EventKind kind, std::string_view name, LONG line);
    void flush();
    void tell(EventKind kind, std::string_view name, LONG line) {
        switch (kind) {
        case EventKind::Call: return listener_.Call(name, line, s_.function);
        case EventKind::Indirect: return listener_.IndirectCall(name, line, s_.function);
        case EventKind::Use: return listener_.Use(name, line, s_.function);
        case EventKind::File:
        case EventKind::Dropped: return;
        }
    }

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
    // The parenthesis directly inside the open parameter list, when the innermost is that one.
    ParenFrame *innerOfParams() {
        return s_.params != NO_FRAME && s_.deepFrames == 0 && s_.frameCount == s_.params + 2 ? &s_.frames[s_.params + 1] : nullptr;
    }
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
    std::string_view name_;  // the last name read, in the tokenizer's room
    LONG nameLine_ = 0;

    // What this file declares at file scope: typedef names, and the pointers to functions.
    TypeTable typedefs_;
    NameSet globalPointers_;
    NameSet functions_;  // the names declared or defined as functions (a prototype, a definition)

    // The body being read: its parameters and locals that point to functions.
    NameSet bodyPointers_;
    // Held events (only while "T (*" waits to be decided: T's call and what the parenthesis holds).
    std::vector<Event> held_;
    size_t heldCount_ = 0;
    bool holding_ = false;
    size_t heldCall_ = NO_EVENT;  // T's call among them
    size_t heldCast_ = NO_EVENT;  // or the use of f in "(f) (x)", a call or a cast
    // The statement being read; a new statement starts from Statement{}.
    Statement st_;
    std::array<Opener, 64> opens_{};        // what each open parenthesis follows (deeper: Group)
    std::array<KeptName, 8> indexNames_;  // the name before each open bracket (deeper: none)
    std::array<LONG, 8> indexLines_{};
    KeptName chainName_;                    // the chain's last name, kept when brackets follow it
    // "if (0)" and "if (0 && ...)": the statement under it is never compiled (after a
    // preprocessor's expansion of a switch the build sets to 0).
    enum class ZeroIf : UBYTE { None, Opened, Zero, ZeroAnd, Dead };
    ZeroIf zeroIf_ = ZeroIf::None;  // Opened: the if's '(' read; Zero: a 0 first; Dead: the statement next
    bool ifNext_ = false;            // "if" read, '(' next
    UWORD zeroIfAt_ = 0;             // the parentheses open inside the condition
    bool dead_ = false;              // inside a statement that is never compiled
    bool deadBlock_ = false;         // it is a block ("{ ... }"), else a statement up to its ';'
    LONG deadDepth_ = 0;             // braces (a block) or parentheses and braces open inside it
    LONG chainLine_ = 0;
};

// Every token goes through these two: inline, as the driver's loop is the hot path.
inline void Recogniser::bodyFeed(const Token &t) {
    if ((zeroIf_ != ZeroIf::None || dead_) && deadToken(t)) return;
    if (st_.awaitStar | st_.closed) {
        if (st_.awaitStar) afterHeldParen(t);
        if (st_.closed) afterClose(t);
    }
    if (pending_) {
        pending_ = false;
        bodyName(t);
    }
    if (t.kind == Kind::Identifier) {
        name_ = t.text;  // the tokenizer's room: valid while the next token is read
        nameLine_ = t.line;
        pending_ = true;
        return;
    }
    if (t.kind == Kind::Punct) return bodyPunct(t);
    bodyLiteral();
    if (t.kind == Kind::End) settle();
}

inline void Recogniser::feed(const Token &t) {
    if (t.kind == Kind::Directive) {
        if (t.fileChanged) changeFile(t.file);
        return directive(t.cond);  // a name before it waits: "f\n#endif\n("
    }
    if (skipping_ && t.kind != Kind::End) return;
    if (s_.inBody) return bodyFeed(t);
    if (pending_) {
        pending_ = false;
        fileName(t.kind == Kind::Punct && t.punct == '(');
        s_.member = false;
    }
    if (t.kind == Kind::Identifier) {
        name_ = t.text;  // the tokenizer's room: valid while the next token is read
        nameLine_ = t.line;
        pending_ = true;
        return;
    }
    fileToken(t);
    s_.member = t.kind == Kind::Punct && (t.punct == '.' || t.arrow);
    s_.tag = false;
}

// A K&R definition's header: a list of bare names followed by the declarations of its
// parameters ("f (a, b) int a, b; {"), which go on over their commas and semicolons.
inline bool krHeader(const Candidate &c) { return c.valid && c.list == List::Names && c.names > 0 && c.after > 0; }

}  // namespace crules::detail
