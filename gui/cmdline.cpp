// cmdline.cpp: appending one argument to a command line for dos System.
// No shell ever sees the line: quoting only keeps a name with blanks one word.
#include "cmdline.h"

#include <cstring>

#include "StringFuncs.h"

namespace {
bool needsQuotes(CONST_STRPTR text) {
    return *text == '\0' || std::strpbrk(text, " \t\n") != nullptr;  // an empty word would vanish
}
}  // namespace

BOOL AppendArgument(STRPTR buffer, LONG size, CONST_STRPTR text) {
    if (!buffer || !text || size <= 0) return FALSE;
    if (std::strchr(text, '"')) return FALSE;  // System has no way to say it as one word
    bool quote = needsQuotes(text);
    LONG used = StringLength(buffer);
    LONG needed = used + (used > 0 ? 1 : 0) + StringLength(text) + (quote ? 2 : 0);
    if (needed >= size) return FALSE;
    STRPTR p = buffer + used;
    if (used > 0) *p++ = ' ';
    if (quote) *p++ = '"';
    p += StringCopy(p, text);
    if (quote) *p++ = '"';
    *p = '\0';
    return TRUE;
}
