// crules.h: the modern C rules: the one recogniser of function definitions, calls and uses of
// names, fed by the tokenizer and shared by RMDefScanner and Ramulet's call scanner, so the two
// programs never disagree about where a function starts. One pass, no look-ahead beyond the
// next token, memory independent of the input's size.
#pragma once
#include <cstdio>
#include <string_view>

#include "platform/types.h"

namespace crules {

// The two rule sets: the classic rules (RMDefScanner's flex rules, the call scanner's
// callrules.cpp) and these.
enum class RuleSet : UBYTE { Classic, Modern };
// "classic" or "modern", letter case ignored; false for anything else.
bool ParseRuleSet(std::string_view text, RuleSet *rules);
CONST_STRPTR RuleSetName(RuleSet rules);  // "classic" or "modern"

// What the recogniser reports, in the order of the source.
class Listener {
public:
    virtual ~Listener() = default;
    // A function definition at file scope: its body starts (the brace is read). isStatic: the
    // storage class static stands among the specifiers of this declaration (before or after
    // the type, beside attributes; not inside a parameter list or a bracket).
    virtual void Definition(std::string_view name, LONG line, bool isStatic) = 0;
    // Inside the body of function: a call of the function name: name followed by '(' (blanks,
    // newlines and comments may stand between), or "(name)(", where name is no keyword, no
    // member, not spelled or declared as a type, no pointer (see IndirectCall), and does not
    // begin with __builtin_ (the compiler's own, never a call). Nothing in the group of sizeof,
    // typeof, alignof or __attribute__ is a call: it is never run; nor is anything in the
    // statement under "if (0)" or "if (0 && ...)" (a switch a preprocessor expanded to 0): it is
    // never compiled (its else is read).
    virtual void Call(std::string_view name, LONG line, std::string_view function) { (void)name, (void)line, (void)function; }
    // Inside the body of function: a call through an object named name, not a call of a function
    // of that name: through a member (p->name(, s.name(, (*p->name)(), a parameter, local or
    // file-scope name that this file declares as a pointer to a function (int (*name)(int),
    // void (*name[4])(void), handler_t name with "typedef void (*handler_t)(int);" in the file),
    // or written as one ((*name)(, name[i](). A parameter or local counts only in its body.
    virtual void IndirectCall(std::string_view name, LONG line, std::string_view function) { (void)name, (void)line, (void)function; }
    // A name used without being called, in a body (function is the one whose body it is) or
    // in a file-scope initialiser (function empty): not a keyword, not a member, not a tag, not
    // a local declaration's pointer ("int (*cmp)(...)"). "a[i](x)" tells a's use, then the
    // indirect call through it.
    virtual void Use(std::string_view name, LONG line, std::string_view function) { (void)name, (void)line, (void)function; }
    // Conditional directives: at #if/#ifdef/#ifndef the recogniser keeps its state, at #elif
    // and #else it goes back to that state (the brace depth of the #if), at #endif it forgets it.
    // A conditional that begins inside a function's header keeps its first branch and skips
    // the others ("#ifdef W fw (...) #else f (...) #endif {" defines fw). #if 0 is skipped.
    // Preprocessed input only: a line marker names another original file than the one before
    // (the first marker too): what follows comes from path (as the marker spells it, escapes
    // resolved), and every line told from here on is a line of that file. Told where nothing
    // waits: a name before the marker is told first, as not followed by '('.
    virtual void File(std::string_view path) { (void)path; }
    virtual void ConditionalOpened() {}
    virtual void ConditionalRestored() {}
    virtual void ConditionalClosed() {}
    // The input ended inside a block comment (told once, after everything else).
    virtual void UnendedComment() {}
};

// How the input is read.
struct Input {
    bool quiet = false;         // nothing on the standard error stream: a second pass over a file already told
                                // about, or a reader that tells its user itself (UnendedComment)
    bool preprocessed = false;  // a preprocessor's output: its line markers give the original files and lines
};

// Reads in from its current position to its end and reports to listener. A plain source's
// line markers ("# 12 \"x\"") are directives like any other, its lines its own.
void Recognise(FILE *in, Listener &listener, Input input = {});

}  // namespace crules
