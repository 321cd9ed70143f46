// patterns.h: shell-style patterns (fnmatch(3) without flags): * any run, ? one character,
// [abc], [a-z], [!a-z] and [^a-z] a set or its complement, [[:alpha:]] a class, \ takes the
// next character as it is. Case matters; '/' and a leading '.' are ordinary characters.
#pragma once

bool ShellPatternMatches(const char *pattern, const char *text);
