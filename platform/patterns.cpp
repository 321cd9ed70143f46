// patterns.cpp: shell-style patterns, matched by the C library's fnmatch.
#include "platform/patterns.h"

#include <fnmatch.h>

bool ShellPatternMatches(const char *pattern, const char *text) {
    return pattern && text && fnmatch(pattern, text, 0) == 0;
}
