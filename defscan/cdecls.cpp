// cdecls.cpp: the modern rules at file scope: one declaration at a time, the function it
// declares, whether it is static, the body that starts after it; and what the file declares
// that calls depend on: typedef names and pointers to functions.
//
// The function a declaration declares is the candidate: the last name that is followed by a
// parameter list at the declarator level (outside other parameter lists and attribute groups),
// or the name in "(name)(...)" and "T (name)(...)". A '{' right after a candidate's list
// (attribute words and groups may stand between) starts its body; so does a '{' after K&R
// parameter declarations. A '{' after struct/union/enum, or in an initialiser, opens no body;
// one after extern "C" opens a linkage block, whose declarations are at file scope.
//
// A pointer to a function is "(*name)(" at the declarator level, a name declared with a typedef
// name of a pointer type ("handler_t h"), or "*name" with a typedef name of a function type;
// in a parameter list also a parameter of function type ("int cmp(const void *, ...)"). In a
// typedef the name becomes a type of that kind; in a definition's parameters (K&R ones too) it
// is the body's; elsewhere the file's.
#include "defscan/crecogniser.h"

namespace crules::detail {

namespace {
// Names without a lower-case letter are macros' by the custom of C: PROG, DYNARRAY_NAME.
bool spelledAsMacro(std::string_view w) {
    for (char c : w)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

// Names spelled as types are: size_t, u32, __le16, and in a cast the macros' too (BYTE, U32).
bool spelledAsType(std::string_view w) {
    if (w.size() > 2 && w.substr(w.size() - 2) == "_t") return true;
    if (spelledAsMacro(w)) return true;
    std::string_view rest = w.substr(0, 2) == "__" ? w.substr(2) : w;  // u8, s32, __u16, __le32, be64
    if (rest.substr(0, 2) == "le" || rest.substr(0, 2) == "be") rest = rest.substr(2);
    else if (!rest.empty() && (rest[0] == 'u' || rest[0] == 's')) rest = rest.substr(1);
    else return false;
    if (rest.empty()) return false;
    for (char c : rest)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

TypeKind Recogniser::typeKind(std::string_view name) const {
    if (typedefs_.empty()) return TypeKind::None;
    auto at = typedefs_.find(name);
    return at == typedefs_.end() ? TypeKind::None : at->second;
}

bool Recogniser::typeLike(std::string_view name) const { return typeKind(name) != TypeKind::None || spelledAsType(name); }

void Recogniser::fileName(bool paren) {
    bool tag = s_.tag;
    s_.tag = false;
    s_.pointerGroupClosed = false;
    UWORD word = ctok::WordClass(name_);
    bool keyword = word & ctok::KEYWORD;
    if (s_.braces > 0 || s_.initialiser) {  // inside an initialiser or an aggregate
        if (keyword) s_.tag = word & ctok::AGGREGATE;
        else if (s_.initialiser && !s_.member && !tag && !paren) listener_.Use(name_, nameLine_, {});
        return;
    }
    if (s_.parenBraces > 0) return;
    s_.linkage = s_.empty && name_ == "extern" ? 1 : 0;
    s_.empty = false;
    if (inParams()) return paramsName(word, paren);
    if (ParenFrame *group = top()) {  // a declarator group
        group->fresh = false;
        if (keyword || group->names > 0) group->other = true;
        if (!keyword) {
            group->names = group->names > 0 ? 2 : 1;
            s_.groupName = name_;
            s_.groupLine = nameLine_;
        }
        if (paren) group->other = group->inner = true;  // "(f(x))" is no "(name)"
    }
    noteAfterCandidate();
    bool topLevel = s_.frameCount == 0 && s_.deepFrames == 0;
    if (keyword) {
        if (topLevel) {
            if (word & ctok::STATIC) s_.isStatic = true;
            else if (word & ctok::TYPEDEF) s_.isTypedef = true;
            else if (word & ctok::TYPE) s_.typed = true;
        }
        if (word & ctok::AGGREGATE) {
            s_.aggregate = true;
            s_.tag = true;
            s_.cand.typeAfter = s_.cand.aggregateAfter = true;  // "f(p) struct s *p;" stays K&R
        } else if (s_.cand.valid && !(word & ctok::GROUP)) {
            s_.cand.typeAfter = true;
        }
        if (paren && (word & ctok::GROUP)) {
            s_.nextParen = Frame::Skip;  // an attribute, asm or typeof group
            s_.nextParenSet = true;
        }
        return;
    }
    if (topLevel && !tag && !paren) {
        if (!s_.typed) {
            s_.spec = typeKind(name_);  // the first name: the type, maybe a typedef name
            s_.typed = true;
        } else if (s_.spec == TypeKind::Pointer || (s_.spec == TypeKind::Function && s_.star)) {
            declarePointer(name_);
        }
        s_.lastName = name_;
    }
    if (!paren || tag) return;
    s_.nextParen = Frame::Params;
    s_.nextParenSet = true;
    s_.paramsOf = name_;
    s_.paramsLine = nameLine_;
}

// A name inside the open parameter list.
void Recogniser::paramsName(UWORD word, bool paren) {
    bool keyword = word & ctok::KEYWORD;
    ParenFrame *f = params();
    if (!f) return;
    f->fresh = false;
    if (f->tokens < 2) ++f->tokens;
    if (ParenFrame *in = innerOfParams(); in && s_.brackets == 0) {  // "(*name)" of a parameter
        in->fresh = false;
        if (!keyword) {
            in->names = in->names > 0 ? 2 : 1;
            s_.innerName = name_;
        }
        if (paren) in->inner = true;
    }
    if (s_.brackets > 0 || s_.frameCount - 1 != s_.params || s_.deepFrames > 0) {
        f->decl = f->decl || keyword;
        return;
    }
    if (keyword || f->lastName) f->decl = true;
    else if (f->names < 255) {
        if (f->names == 0) {
            s_.soleName = name_;
            s_.soleLine = nameLine_;
        }
        ++f->names;
    }
    f->lastName = !keyword;
    if (keyword) {
        if (word & ctok::TYPE) s_.paramTyped = true;
        return;
    }
    if (!s_.paramTyped) {
        if (!paren) s_.paramSpec = typeKind(name_);
        s_.paramTyped = true;
    } else if (paren || s_.paramSpec == TypeKind::Pointer || (s_.paramSpec == TypeKind::Function && s_.paramStar)) {
        s_.paramPointers.emplace_back(name_);  // "int cmp(const void *)", "handler_t h", "fn_t *f"
    }
}

// Anything but a name or a parenthesis inside the open parameter list.
void Recogniser::paramsToken(const Token &t) {
    ParenFrame *f = params();
    if (!f) return;
    bool wasFresh = f->fresh;
    f->fresh = false;
    f->lastName = false;
    if (f->tokens < 2) ++f->tokens;
    if (ParenFrame *in = innerOfParams(); in && s_.brackets == 0) {
        if (in->fresh && t.kind == Kind::Punct && t.punct == '*') in->star = true;
        else if (t.kind != Kind::Punct || t.punct != '[') in->other = true;
        in->fresh = false;
    }
    if (t.kind != Kind::Punct) {
        if (s_.brackets == 0) f->expr = true;  // a literal: arguments, not parameters
        return;
    }
    bool atTop = s_.brackets == 0 && s_.frameCount - 1 == s_.params && s_.deepFrames == 0;
    switch (t.punct) {
    case ',':
        if (atTop) resetParameter();
        break;
    case '.': break;  // "..."
    case '[': ++s_.brackets; f->decl = true; break;
    case ']': if (s_.brackets > 0) --s_.brackets; break;
    case '*':
        f->decl = true;
        if (atTop) s_.paramStar = true;
        // "name (*" at the declarator level: the name was a type, the parenthesis a group.
        if (wasFresh && atTop) {
            f->kind = Frame::Group;
            f->other = f->star = true;
            s_.params = NO_FRAME;
        }
        break;
    default:
        if (s_.brackets == 0) f->expr = true;  // an operator
        break;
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
        if (s_.braces == 0 && s_.initParens == 0) {
            s_.initialiser = false;  // the next declarator
            resetDeclarator();
        }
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
    bool pointerGroup = s_.pointerGroupClosed;
    s_.pointerGroupClosed = false;
    if (punct && t.punct == '(') {
        if (pointerGroup) {  // "(*name)(": name points to a function
            if (s_.params != NO_FRAME) s_.paramPointers.push_back(s_.pointerName);
            else if (!inParams()) declarePointer(s_.pointerName);
        }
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
    UBYTE linkage = s_.linkage;
    s_.linkage = linkage == 1 && t.kind == Kind::String ? 2 : 0;
    if (linkage == 2 && punct && t.punct == '{') return endDeclaration();  // its '}' starts afresh as a stray one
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
        if (group->fresh && punct && t.punct == '*') group->star = true;
        group->fresh = false;
        group->other = true;
    }
    if (!punct) return noteAfterCandidate();
    switch (t.punct) {
    case '=':
        if (s_.frameCount == 0) {
            endDeclarator();
            s_.initialiser = true;
            s_.initParens = 0;
            s_.cand.clear();
            s_.kr.clear();
        }
        break;
    case ',':
        if (s_.frameCount == 0) {
            endDeclarator();
            if (krHeader(s_.cand)) s_.kr = s_.cand;  // "f (a, b) int a, b;": b is a parameter too
            s_.cand.clear();
        }
        break;
    case ';':
        endDeclaration();
        break;
    default:
        noteAfterCandidate();
        if (t.punct == '*') {
            if (s_.cand.valid) s_.cand.typeAfter = true;
            if (s_.frameCount == 0) s_.star = true;
        }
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
            if (f->tokens < 2) ++f->tokens;
        }
        if (ParenFrame *in = innerOfParams()) in->inner = true;
    }
    if (s_.frameCount >= MAX_FRAMES || s_.deepFrames > 0) {
        ++s_.deepFrames;
        return;
    }
    if (kind == Frame::Group && s_.cand.valid && s_.frameCount == 0) kind = Frame::Skip;  // "f(x)(y)"
    if (ParenFrame *group = top(); group && group->kind == Frame::Group) {
        group->fresh = false;
        group->other = group->inner = true;
    }
    if (kind == Frame::Params) {
        s_.params = s_.frameCount;
        s_.listAfterType = s_.typed;
        s_.paramPointers.clear();
        resetParameter();
    }
    s_.frames[s_.frameCount++] = ParenFrame{kind};
}

void Recogniser::closeParen() {
    s_.nextParenSet = false;
    if (s_.deepFrames > 0) {
        --s_.deepFrames;
        return;
    }
    if (s_.frameCount == 0) return;  // a stray parenthesis
    ParenFrame f = s_.frames[--s_.frameCount];
    if (f.kind == Frame::Params && s_.params == s_.frameCount) {
        closeParams(f);
    } else if (f.kind == Frame::Group) {
        s_.nameGroupClosed = f.names == 1 && !f.other;
        if (f.star && f.names == 1 && !f.inner) {
            s_.pointerGroupClosed = true;
            s_.pointerName = s_.groupName;
        }
    } else if (s_.params != NO_FRAME && s_.frameCount == s_.params + 1 && f.star && f.names == 1 && !f.inner && !f.other) {
        s_.pointerGroupClosed = true;  // "(*name)" of a parameter
        s_.pointerName = s_.innerName;
    }
}

// A parameter list closing at the declarator level makes its name the candidate, unless it is
// an attribute macro's after a declaration's list ("f(struct s *s) __acquires(s->lock)").
// "(name)" alone is also a declarator group when a list follows, nothing before was a type and
// the name before it is no macro's by its spelling: "size_t (table_size) (table_t t)" defines
// table_size; "void NAME (add) (int x)" and "PROG (read) (struct regs *r)" (macros that make
// the name) define NAME and PROG as before.
void Recogniser::closeParams(const ParenFrame &f) {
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
    c.pointers = std::move(s_.paramPointers);
    s_.paramPointers.clear();
    if (f.names == 1 && f.tokens == 1 && !s_.listAfterType && !spelledAsMacro(s_.paramsOf)) {
        s_.nameGroupClosed = true;
        s_.groupName = s_.soleName;
        s_.groupLine = s_.soleLine;
    }
    resetDeclarator();  // K&R declarations may follow: "f (h) handler_t h;"
    s_.typed = false;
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
    std::vector<std::string> pointers = c.pointers;
    endDeclaration();
    ++declarations_;
    s_.kr.clear();
    s_.inBody = true;
    s_.depth = 1;
    s_.function = std::move(function);
    listener_.Definition(s_.function, line, isStatic);
    beginBody(std::move(pointers));
}

// A name that points to a function, declared at the top level of a declaration at file scope.
void Recogniser::declarePointer(std::string_view name) {
    if (s_.isTypedef) typedefs_[std::string(name)] = TypeKind::Pointer;
    else if (krHeader(s_.cand)) s_.cand.pointers.emplace_back(name);  // "f (cmp) int (*cmp) ();"
    else if (!s_.cand.valid && s_.kr.valid) s_.kr.pointers.emplace_back(name);
    else globalPointers_.emplace(name);
    s_.lastName.clear();  // the typedef's name is taken
}

// The end of a declarator at the top level: a typedef's name becomes a type.
void Recogniser::endDeclarator() {
    if (s_.isTypedef) {
        if (!s_.lastName.empty()) {
            bool pointer = s_.spec == TypeKind::Pointer || (s_.spec == TypeKind::Function && s_.star);
            typedefs_[s_.lastName] = pointer ? TypeKind::Pointer : TypeKind::Plain;
        } else if (s_.cand.valid) {
            typedefs_[s_.cand.name] = TypeKind::Function;  // "typedef int fn_t (int);"
        }
    }
    resetDeclarator();
}

void Recogniser::resetDeclarator() {
    s_.star = false;
    s_.lastName.clear();
}

void Recogniser::resetParameter() {
    s_.paramTyped = s_.paramStar = false;
    s_.paramSpec = TypeKind::None;
}

// A ';' (or a body's end) ends the declaration; a K&R definition's header goes on over the
// declarations of its parameters.
void Recogniser::endDeclaration() {
    if (s_.cand.valid && !s_.isTypedef && !s_.inBody) functions_.emplace(s_.cand.name);
    endDeclarator();
    ++declarations_;
    const Candidate &c = s_.cand;
    if (krHeader(c)) s_.kr = c;
    else if (c.valid || s_.block || s_.initialiser) s_.kr.clear();
    s_.clearDeclaration();  // the body's fields and the K&R header stay
}

}  // namespace crules::detail
