// StringFuncs.h: text routines of the common library. Texts are NUL-terminated bytes.
#pragma once
#include <cstdio>

#include "platform/types.h"

LONG StringLength(CONST_STRPTR text);
LONG StringCopy(STRPTR dest, CONST_STRPTR src);
void StringNCopy(STRPTR dest, CONST_STRPTR src, LONG n);
LONG StringComp(CONST_STRPTR a, CONST_STRPTR b);
LONG StringNComp(CONST_STRPTR a, CONST_STRPTR b, LONG n);
LONG StringNIComp(CONST_STRPTR a, CONST_STRPTR b, LONG n);
// Case ignored over the shorter text; how letters fold and how far it looks is each program's
// own (flavour.h).
LONG StringIComp(CONST_STRPTR a, CONST_STRPTR b);
STRPTR SubString(CONST_STRPTR text, CONST_STRPTR end);
STRPTR StringCat(STRPTR dest, CONST_STRPTR src);
STRPTR StringNCat(STRPTR dest, CONST_STRPTR src, LONG n);
LONG RemoveSubString(STRPTR text, LONG start, LONG count);
STRPTR UpperCase(STRPTR text);
STRPTR LowerCase(STRPTR text);
LONG StringIndex(CONST_STRPTR text, CONST_STRPTR pattern);
LONG FindChar(CONST_STRPTR text, int character);
STRPTR ReverseString(STRPTR text);
STRPTR ReplaceChar(STRPTR text, int from, int to);

// Trims blanks in place (see the routine) and returns a pointer into the same buffer.
STRPTR TrimSpaces(STRPTR text);
// fgets that removes the final newline; null at end of file or on a read error.
STRPTR FGetS(STRPTR buffer, LONG size, FILE *file);
// Null for a null or empty name or mode; otherwise trims name in place and opens it.
FILE *OpenFile(STRPTR name, CONST_STRPTR mode);

// Small conversions neither program calls.
LONG strClear(STRPTR text);
STRPTR itoa(LONG value, STRPTR buffer);
LONG reverse(STRPTR text);
void Byt2Str(STRPTR buffer, UBYTE byte);
// The dump line of n bytes: hexadecimal digits, a blank after every fourth byte, then the
// characters; buffer needs 3n + n/4 + 1 bytes.
LONG MakeHexASCIIStr(STRPTR buffer, const UBYTE *bytes, LONG n);
LONG removeNewLine(STRPTR text);

// The engine's lower-casing of paths (A to Z only); returns text.
STRPTR strlwr(STRPTR text);
