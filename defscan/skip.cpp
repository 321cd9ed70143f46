// skip.cpp: the source-skipping routines and the two name routines both scanners share.
// They read through SkipInput, so one copy serves every scanner that installs it.
#include "defscan/skip.h"

#include <cstdio>

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/trace.h"

const std::array<CONST_STRPTR, 7> keywords = {"while", "if", "for", "sizeof", "switch", "return",
                                              nullptr};
thread_local std::array<char, NAME_BUFFER> FilteredName{};

static int noInput() { return -1; }
thread_local int (*SkipInput)() = noInput;

constexpr int END_OF_INPUT = -1;

static void reportEnd(LONG number) { TraceText(Msg(number)); }

void DiscardPreProc() {
    int prev = 0;  // the last character read that was not a newline
    for (;;) {
        int c = SkipInput();
        if (c == END_OF_INPUT) return reportEnd(msg::EofPreProc);
        if (c != '\n') prev = c;
        else if (prev != '\\') return;  // an unescaped newline ends the directive
    }
}

// Reads up to and including the next newline; message number at the end of input.
static void discardLine(LONG number) {
    for (;;) {
        int c = SkipInput();
        if (c == '\n') return;
        if (c == END_OF_INPUT) return reportEnd(number);
    }
}

void DiscardTypeDef() { discardLine(msg::EofTypedef); }

void DiscardCPlusComment() { discardLine(msg::EofComment); }

void DiscardComment() {
    for (;;) {
        int c = SkipInput();
        while (c != '*' && c != END_OF_INPUT) c = SkipInput();
        while (c == '*') c = SkipInput();  // a run of asterisks may precede the slash
        if (c == '/') return;
        if (c == END_OF_INPUT) return reportEnd(msg::EofComment);
    }
}

BOOL CheckKeywords(CONST_STRPTR name) {
    for (CONST_STRPTR const *k = keywords.data(); *k; ++k)
        if (StringComp(name, *k) == 0) return TRUE;
    return FALSE;
}

STRPTR FilterStars(CONST_STRPTR text) {
    LONG length = StringLength(text);
    LONG kept = 0;
    for (LONG i = 0; i < length && kept < NAME_BUFFER - 1; ++i)
        if (text[i] != '*') FilteredName[kept++] = text[i];
    FilteredName[kept] = '\0';
    return FilteredName.data();
}
