// glob.h: shell-style patterns on function names: * any run, ? one character, [abc], [a-z]
// and [!a-z] one of (or none of) a set, \ takes the next character as it is. Case matters.
// Matched as fnmatch(3) matches them (platform/patterns.h).
#pragma once
#include <string_view>

bool GlobMatch(std::string_view pattern, std::string_view name);
