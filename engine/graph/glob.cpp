// glob.cpp: matching names against shell-style patterns, with one point of return for '*'.
#include "engine/graph/glob.h"

namespace {
// Matches the set that starts at pattern[p] ('['); gives the index after its ']' in *end, or
// npos when the set is not closed (the '[' is then an ordinary character).
bool matchSet(std::string_view pattern, size_t p, char c, size_t *end) {
    size_t i = p + 1;
    bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated) ++i;
    bool matched = false;
    for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
        char low = pattern[i] == '\\' && i + 1 < pattern.size() ? pattern[++i] : pattern[i];
        char high = low;
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            high = pattern[i + 2];
            i += 2;
        }
        matched = matched || (low <= c && c <= high);
        ++i;
    }
    if (i >= pattern.size()) {
        *end = std::string_view::npos;
        return false;
    }
    *end = i + 1;
    return matched != negated;
}
}  // namespace

bool GlobMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;  // where the last '*' may take one more
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            size_t next = p + 1;
            bool ok = false;
            char c = pattern[p];
            if (c == '?') {
                ok = true;
            } else if (c == '[') {
                size_t end = 0;
                ok = matchSet(pattern, p, name[n], &end);
                if (end == std::string_view::npos) ok = name[n] == '[';
                else next = end;
            } else {
                if (c == '\\' && p + 1 < pattern.size()) {
                    c = pattern[p + 1];
                    next = p + 2;
                }
                ok = c == name[n];
            }
            if (ok) {
                p = next;
                ++n;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        p = starP;  // let the last '*' take one more character
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
