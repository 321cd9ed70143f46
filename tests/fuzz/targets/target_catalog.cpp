// target_catalog.cpp: fuzz target of the catalog reader: the input is a translation of
// "ramulet.catalog"; every message is fetched and formatted with the arguments its built-in
// text takes, as the programs format them into their 1024-byte buffer. A translation whose
// directives do not fit its message must never reach the formatting.
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GlobalObjects/catalog.h"
#include "platform/locale.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "catalog";
constexpr size_t MESSAGE_BUFFER = 1024;
constexpr size_t TOOL_NAME = 32;

enum class Arg { Text, Int, Long, Unsigned, UnsignedLong };

// A printf directive of a text: the argument it takes and where it ends.
struct Directive {
    Arg arg;
    size_t end;
};

// The printf directives of a text, in order.
std::vector<Directive> directivesOf(const char *text) {
    std::vector<Directive> found;
    for (const char *p = text; *p; ++p) {
        if (*p != '%') continue;
        if (*++p == '%') continue;
        while (*p && std::strchr("-+ #0123456789.", *p)) ++p;
        bool isLong = *p == 'l';
        while (*p == 'l' || *p == 'h') ++p;
        Arg arg = *p == 's' ? Arg::Text
                  : *p == 'u' || *p == 'x' ? (isLong ? Arg::UnsignedLong : Arg::Unsigned)
                                           : (isLong ? Arg::Long : Arg::Int);
        found.push_back({arg, static_cast<size_t>(p - text) + (*p ? 1 : 0)});
        if (!*p) break;
    }
    return found;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// One piece of a catalog text (up to the end of one directive) formatted with its argument,
// appended to out.
void appendPiece(char *out, const std::string &piece, Arg arg) {
    size_t used = std::strlen(out);
    char *at = out + used;
    size_t room = MESSAGE_BUFFER - used;
    switch (arg) {
    case Arg::Text: std::snprintf(at, room, piece.c_str(), "text"); break;
    case Arg::Int: std::snprintf(at, room, piece.c_str(), -12345); break;
    case Arg::Long: std::snprintf(at, room, piece.c_str(), -1234567L); break;
    case Arg::Unsigned: std::snprintf(at, room, piece.c_str(), 12345u); break;
    case Arg::UnsignedLong: std::snprintf(at, room, piece.c_str(), 1234567UL); break;
    }
}

// The text formatted into the 1024-byte buffer with one argument for each directive, of the
// type the built-in text's directive in its place takes: directive by directive, so that any
// number of them is formatted as the programs format the whole text.
void format(char *out, const char *text, const std::vector<Directive> &builtIn) {
    out[0] = '\0';
    std::vector<Directive> own = directivesOf(text);
    fuzz::Check(own.size() == builtIn.size(), NAME, "a translation with another number of directives was taken");
    size_t from = 0;
    for (size_t i = 0; i < own.size() && std::strlen(out) + 1 < MESSAGE_BUFFER; ++i) {
        appendPiece(out, std::string(text + from, own[i].end - from), builtIn[i].arg);
        from = own[i].end;
    }
    size_t used = std::strlen(out);
    if (used + 1 < MESSAGE_BUFFER) std::snprintf(out + used, MESSAGE_BUFFER - used, text + from);
}
#pragma GCC diagnostic pop
}  // namespace

int FuzzCatalog(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    static const std::string dir = [] {
        std::string d = fuzz::ScratchPath("catalogs");
        mkdir(d.c_str(), 0700);
        mkdir((d + "/xx").c_str(), 0700);
        return d;
    }();
    if (!fuzz::WriteFile(dir + "/xx/ramulet.catalog", data, size)) return 0;
    setenv("RAMULET_CATALOG_DIR", dir.c_str(), 1);
    setenv("LANGUAGE", "xx", 1);
    Catalog *cat = OpenCatalog(nullptr, "ramulet.catalog", nullptr);
    setenv("LANGUAGE", "en", 1);
    unsetenv("RAMULET_CATALOG_DIR");
    fuzz::Check(cat != nullptr, NAME, "an existing catalog did not open");
    size_t count = 0;
    const MessageDef *messages = ProgramMessages(&count);
    std::array<char, MESSAGE_BUFFER> composed{};
    std::array<char, TOOL_NAME> toolName{};
    for (size_t i = 0; i < count; ++i) {
        const char *text = GetCatalogStr(cat, messages[i].number, messages[i].text);
        fuzz::Check(text != nullptr, NAME, "a message has no text");
        fuzz::Check(SameFormatDirectives(text, messages[i].text) || text == messages[i].text, NAME,
                    "a translation with other directives was taken");
        format(composed.data(), text, directivesOf(messages[i].text));
        std::strncpy(toolName.data(), text, TOOL_NAME - 1);  // the tool-type names' buffers
    }
    for (LONG unused : {31, 86, 147, -1, 1 << 30}) {
        const char *text = GetCatalogStr(cat, unused, "plain");
        fuzz::Check(std::strchr(text, '%') == nullptr || SameFormatDirectives(text, "plain"), NAME,
                    "a translation with directives was taken for a plain text");
    }
    CloseCatalog(cat);
    return 0;
}
