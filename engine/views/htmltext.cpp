// htmltext.cpp: HTML escaping with UTF-8 checked byte by byte, and safe page names.
#include "engine/views/htmltext.h"

namespace {
constexpr size_t NAME_PART = 40;                 // the most characters a page name takes from its name
constexpr const char *REPLACEMENT = "\xef\xbf\xbd";  // U+FFFD

// The length of the UTF-8 sequence starting at text[i], 0 when it is none (overlong forms,
// surrogates and code points past U+10FFFF included).
size_t sequenceAt(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    size_t n = b < 0x80 ? 1 : b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    if (n == 3 && b == 0xe0 && byte(i + 1) < 0xa0) return 0;   // overlong
    if (n == 3 && b == 0xed && byte(i + 1) >= 0xa0) return 0;  // a surrogate
    if (n == 4 && b == 0xf0 && byte(i + 1) < 0x90) return 0;   // overlong
    if (n == 4 && b == 0xf4 && byte(i + 1) >= 0x90) return 0;  // past U+10FFFF
    if (n == 2 && b == 0xc2 && byte(i + 1) < 0xa0) return 0;   // a C1 control character
    return n;
}
}  // namespace

void AppendEscaped(std::string &html, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        size_t n = sequenceAt(text, i);
        if (n == 0 || ((static_cast<unsigned char>(c) < 0x20 || c == 0x7f) && c != '\t' && c != '\n')) {
            html += REPLACEMENT;
            ++i;
            continue;
        }
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        case '\'': html += "&#39;"; break;
        default: html.append(text.substr(i, n));
        }
        i += n;
    }
}

std::string Escaped(std::string_view text) {
    std::string html;
    AppendEscaped(html, text);
    return html;
}

std::string PageStem(char letter, size_t index, std::string_view name) {
    std::string stem(1, letter);
    stem += std::to_string(index);
    stem += '_';
    for (size_t i = 0; i < name.size() && i < NAME_PART; ++i) {
        char c = name[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        stem += plain ? c : '_';
    }
    return stem;
}

std::string PageName(char letter, size_t index, std::string_view name) { return PageStem(letter, index, name) + ".html"; }
