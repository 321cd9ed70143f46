// target_text.cpp: fuzz target of the text helpers: FGetS reads the input in lines of a size
// the first byte chooses (from memory), TrimSpaces trims every line, OpenFile opens it as a name.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "text";
constexpr size_t MOST = 600;  // FGetS sizes from 2 to 600 bytes (1 would read nothing, forever)

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// TrimSpaces on an exactly sized copy, then its rules checked on what it left.
void trim(const char *line, size_t n) {
    std::vector<char> text(line, line + n + 1);
    STRPTR result = TrimSpaces(text.data());
    fuzz::Check(result >= text.data() && result <= text.data() + n, NAME, "TrimSpaces left its buffer");
    fuzz::Check(!blank(*result), NAME, "TrimSpaces left a leading blank");
    size_t left = std::strlen(text.data());
    for (size_t i = left; i > 1 && !nameChar(text[i - 1]); --i)
        fuzz::Check(!blank(text[i - 1]), NAME, "TrimSpaces left a trailing blank");
}

// OpenFile on the line as a name, which can only name a file in the scratch directory (the
// current directory).
void open(const char *line, size_t n) {
    std::string name(line, n);
    for (char &c : name)
        if (c == '/' || c == ':') c = '_';
    if (FILE *fp = OpenFile(name.data(), "r")) std::fclose(fp);
}
}  // namespace

int FuzzText(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    LONG lineSize = static_cast<LONG>(2 + data[0] % (MOST - 1));
    fuzz::File fp = fuzz::ReadFrom(data + 1, size - 1);
    fuzz::InScratch here;
    std::vector<char> buffer(static_cast<size_t>(lineSize));
    while (FGetS(buffer.data(), lineSize, fp.get())) {
        size_t n = strnlen(buffer.data(), buffer.size());
        fuzz::Check(n < buffer.size(), NAME, "FGetS left no terminator");
        fuzz::Check(std::memchr(buffer.data(), '\n', n) == nullptr, NAME, "FGetS kept a newline");
        trim(buffer.data(), n);
        open(buffer.data(), n);
    }
    return 0;
}
