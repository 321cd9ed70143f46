// stdnames.cpp: the standard C library's function names (ISO C's <ctype.h>, <locale.h>,
// <math.h> in part, <signal.h>, <stdio.h>, <stdlib.h>, <string.h>, <time.h>, <wchar.h> in part),
// and the macros that ISO C and POSIX define as function-like.
#include "engine/scan/stdnames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
// Sorted, for a binary search.
constexpr std::array<std::string_view, 177> NAMES = {
    "_Exit", "abort", "abs", "aligned_alloc", "asctime", "at_quick_exit", "atan", "atan2", "atexit", "atof",
    "atoi", "atol", "atoll", "bsearch", "btowc", "calloc", "ceil", "clearerr", "clock", "cos", "ctime",
    "difftime", "div", "exit", "exp", "fabs", "fclose", "feof", "ferror", "fflush", "fgetc", "fgetpos",
    "fgets", "fgetwc", "floor", "fmod", "fopen", "fprintf", "fputc", "fputs", "fputwc", "fread", "free",
    "freopen", "frexp", "fscanf", "fseek", "fsetpos", "ftell", "fwprintf", "fwrite", "getc", "getchar",
    "getenv", "gets", "gmtime", "isalnum", "isalpha", "isblank", "iscntrl", "isdigit", "isgraph",
    "islower", "isprint", "ispunct", "isspace", "isupper", "iswalpha", "iswdigit", "iswspace", "isxdigit",
    "labs", "ldexp", "ldiv", "llabs", "lldiv", "localeconv", "localtime", "log", "log10", "longjmp",
    "malloc", "mblen", "mbrtowc", "mbstowcs", "mbtowc", "memchr", "memcmp", "memcpy", "memmove", "memset",
    "mktime", "modf", "perror", "pow", "printf", "putc", "putchar", "puts", "qsort", "quick_exit",
    "raise", "rand", "realloc", "remove", "rename", "rewind", "scanf", "setbuf", "setlocale", "setvbuf",
    "signal", "sin", "snprintf", "sprintf", "sqrt", "srand", "sscanf", "strcat", "strchr", "strcmp",
    "strcoll", "strcpy", "strcspn", "strerror", "strftime", "strlen", "strncat", "strncmp", "strncpy",
    "strpbrk", "strrchr", "strspn", "strstr", "strtod", "strtof", "strtok", "strtol", "strtold",
    "strtoll", "strtoul", "strtoull", "strxfrm", "swprintf", "system", "tan", "time", "tmpfile",
    "tmpnam", "tolower", "toupper", "towlower", "towupper", "ungetc", "vfprintf", "vfscanf", "vprintf",
    "vscanf", "vsnprintf", "vsprintf", "vsscanf", "wcrtomb", "wcscat", "wcschr", "wcscmp", "wcscpy",
    "wcslen", "wcsncmp", "wcsncpy", "wcstombs", "wctomb", "wmemchr", "wmemcmp", "wmemcpy", "wmemmove",
    "wmemset", "wprintf",
};
static_assert(std::is_sorted(NAMES.begin(), NAMES.end()));

// The function-like macros of ISO C (<assert.h>, <math.h>'s classification and comparison,
// <setjmp.h>, <stdarg.h>, <stddef.h>, <stdint.h>'s constants) and POSIX (<sys/select.h>,
// <sys/stat.h>, <sys/wait.h>): macros whatever the library, sorted.
constexpr std::array<std::string_view, 48> MACROS = {
    "FD_CLR", "FD_ISSET", "FD_SET", "FD_ZERO", "INT16_C", "INT32_C", "INT64_C", "INT8_C", "INTMAX_C",
    "S_ISBLK", "S_ISCHR", "S_ISDIR", "S_ISFIFO", "S_ISLNK", "S_ISREG", "S_ISSOCK", "UINT16_C", "UINT32_C",
    "UINT64_C", "UINT8_C", "UINTMAX_C", "WCOREDUMP", "WEXITSTATUS", "WIFCONTINUED", "WIFEXITED",
    "WIFSIGNALED", "WIFSTOPPED", "WSTOPSIG", "WTERMSIG", "assert", "fpclassify", "isfinite", "isgreater",
    "isgreaterequal", "isinf", "isless", "islessequal", "islessgreater", "isnan", "isnormal", "isunordered",
    "offsetof", "setjmp", "signbit", "va_arg", "va_copy", "va_end", "va_start",
};
static_assert(std::is_sorted(MACROS.begin(), MACROS.end()));
}  // namespace

bool IsStandardFunction(std::string_view name) { return std::binary_search(NAMES.begin(), NAMES.end(), name); }

bool IsStandardMacro(std::string_view name) { return std::binary_search(MACROS.begin(), MACROS.end(), name); }
