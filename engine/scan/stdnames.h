// stdnames.h: the functions of the standard C library (ISO C), by name: a project that defines
// one of them as a macro only under a condition (#ifndef HAVE_MEMCPY) still calls the library's
// function in a build with the usual options.
#pragma once
#include <string_view>

bool IsStandardFunction(std::string_view name);
