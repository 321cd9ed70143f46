// programline.cpp: "Ramulet: TEXT" lines, with names that could steer a terminal made visible.
#include "gui/programline.h"

#include <cstdio>

namespace {
constexpr const char *PREFIX = "Ramulet: ";

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 sequence that a lead byte starts; 0 for a byte that starts none.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The length of the UTF-8 character at text[i] that may be shown as it is; 0 for a byte that
// starts none (or starts a C1 control character, U+0080 to U+009F).
size_t printableCharacter(const std::string &text, size_t i) {
    auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
    unsigned char lead = at(0);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    size_t length = sequenceLength(lead);
    for (size_t k = 1; k < length; ++k)
        if (!continuation(at(k))) return 0;
    unsigned char second = at(1);
    if (lead == 0xC2 && second < 0xA0) return 0;                                       // C1 controls
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90)) return 0;  // overlong
    if ((lead == 0xED && second > 0x9F) || (lead == 0xF4 && second > 0x8F)) return 0;  // surrogates, past U+10FFFF
    return length;
}

void escape(unsigned char c, std::string &line) {
    static const char HEX[] = "0123456789abcdef";
    line += "\\x";
    line += HEX[c >> 4];
    line += HEX[c & 0xF];
}
}  // namespace

std::string ProgramLineOf(const std::string &text) {
    std::string line = PREFIX;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\n')) ++i;
            if (line.back() != ' ') line += ' ';
            ++i;
            continue;
        }
        size_t length = printableCharacter(text, i);
        if (length == 0) {
            escape(static_cast<unsigned char>(text[i]), line);
            ++i;
        } else {
            line.append(text, i, length);
            i += length;
        }
    }
    return line;
}

void SayProgramLine(const std::string &text) {
    std::string line = ProgramLineOf(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
