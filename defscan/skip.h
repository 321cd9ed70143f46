// skip.h: the source-skipping routines both scanners share, and the character source they read.
// A scanner's rule matches only the opening of a directive, typedef line or comment; its action
// calls one of these routines, which reads the rest straight from the scanner's input.
#pragma once
#include <array>

#include "GlobalObjects/BufferSizes.h"
#include "platform/types.h"


// The six words never taken for a function name, ended by a null entry.
extern const std::array<CONST_STRPTR, 7> keywords;
// The result of this thread's last FilterStars call; callers copy it at once.
extern thread_local std::array<char, NAME_BUFFER> FilteredName;

// The character source: the next input byte as 0..255 (NUL is an ordinary byte), or -1 at the
// end of input. What it returns is consumed. The running scanner installs it; until then it
// gives -1. The hand-written call scanner (engine/scan/callrules.cpp) installs its own; the flex
// scanners install theirs as follows. Each thread has its own: the call scan reads several
// files side by side.
extern thread_local int (*SkipInput)();

// How a flex scanner provides the character source: include "flexinput.inc" twice in its .l
// file, once inside the %{ %} block of the definitions section and once in the user-code
// section after the second %%. The first inclusion defines YY_FATAL_ERROR and YY_USER_ACTION
// (a scanner needing its own YY_USER_ACTION calls FLEXINPUT_TRACK in it); the second defines
//   static int flexinputRun(const char *name)
// which installs the scanner's own character source in SkipInput, runs yylex to the end of
// the input and resets the scanner, returning 0; a match attempt that does not fit the input
// buffer (or any other fatal flex error) stops the scan with one line "name: reason" in the
// trace (trace.h) and the result 2. Before the call the scanner sets yyin, yyout and its
// start condition. In the brace rules, flexinputBefore is the byte consumed right before the
// current token (0 at the start of the input); flexinputTokenStart and flexinputOffset are the
// input offsets of the token and of the end of what was consumed. An action that gives text
// back uses FLEXINPUT_LESS(n) instead of yyless(n) to keep them right. After a skipping routine
// returns, yytext no longer holds the token: actions use it before the call.

void DiscardPreProc();       // up to the newline that ends the directive (continuations too)
void DiscardTypeDef();       // up to and including the next newline
void DiscardCPlusComment();  // up to and including the next newline
void DiscardComment();       // up to and including the next asterisk-slash pair

// True when name is one of the keywords (exact, case-sensitive).
BOOL CheckKeywords(CONST_STRPTR name);
// text without its asterisks, in FilteredName; cut to 511 characters.
STRPTR FilterStars(CONST_STRPTR text);
