// StringFuncs.cpp: the common library's string routines, blank trimmer, line reader and opener.
#include "StringFuncs.h"

#include <cctype>
#include <cstring>

#include "platform/dos.h"

LONG StringLength(CONST_STRPTR text) { return text ? static_cast<LONG>(std::strlen(text)) : 0; }

LONG StringCopy(STRPTR dest, CONST_STRPTR src) {
    if (!dest || !src) return 0;
    LONG n = StringLength(src);
    std::memmove(dest, src, static_cast<size_t>(n) + 1);
    return n;
}

void StringNCopy(STRPTR dest, CONST_STRPTR src, LONG n) {
    if (!dest || !src) return;
    LONG i = 0;
    for (; i < n && src[i]; ++i) dest[i] = src[i];
    dest[i] = '\0';
}

static LONG nullOrder(CONST_STRPTR a, CONST_STRPTR b) { return !a && !b ? 0 : !a ? -1 : 1; }

LONG StringComp(CONST_STRPTR a, CONST_STRPTR b) {
    if (!a || !b) return nullOrder(a, b);
    return std::strcmp(a, b);
}

LONG StringNComp(CONST_STRPTR a, CONST_STRPTR b, LONG n) {
    if (!a || !b) return nullOrder(a, b);
    return n <= 0 ? 0 : std::strncmp(a, b, static_cast<size_t>(n));
}

STRPTR strlwr(STRPTR text) {
    if (!text) return text;
    for (STRPTR p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return text;
}

static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
static bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

STRPTR TrimSpaces(STRPTR text) {
    if (!text) return nullptr;
    for (LONG i = StringLength(text); i >= 1; --i) {
        if (isWordChar(text[i])) break;
        if (isBlank(text[i])) text[i] = '\0';
    }
    while (isBlank(*text)) ++text;
    return text;
}

STRPTR FGetS(STRPTR buffer, LONG size, FILE *file) {
    if (!buffer || !file || size <= 0) return nullptr;
    STRPTR r = std::fgets(buffer, size, file);
    if (r) {
        size_t n = std::strlen(buffer);
        if (n > 0 && buffer[n - 1] == '\n') buffer[n - 1] = '\0';
    }
    return r;
}

FILE *OpenFile(STRPTR name, CONST_STRPTR mode) {
    if (!name || !*name || !mode || !*mode) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);  // nothing is opened, but a caller's IoErr is not 0
        return nullptr;
    }
    STRPTR trimmed = TrimSpaces(name);
    return Fopen(trimmed, mode);
}
