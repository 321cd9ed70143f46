// stdnames.h: the functions of the standard C library (ISO C), by name: a project that defines
// one of them as a macro only under a condition (#ifndef HAVE_MEMCPY) still calls the library's
// function in a build with the usual options.
#pragma once
#include <string_view>

bool IsStandardFunction(std::string_view name);
// The function-like macros of ISO C and POSIX (va_start, offsetof, assert, S_ISDIR, WIFEXITED,
// ...): without a preprocessor, a use of one is a macro's, even where no header read defines it
// (the system's headers are not read).
bool IsStandardMacro(std::string_view name);
