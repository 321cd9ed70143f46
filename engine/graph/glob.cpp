// glob.cpp: names matched against shell-style patterns, through the platform layer.
#include "engine/graph/glob.h"

#include <string>

#include "platform/patterns.h"

bool GlobMatch(std::string_view pattern, std::string_view name) {
    return ShellPatternMatches(std::string(pattern).c_str(), std::string(name).c_str());
}
