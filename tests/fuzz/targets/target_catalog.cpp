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

// The arguments a built-in text's printf directives take, in order.
std::vector<Arg> argumentsOf(const char *text) {
    std::vector<Arg> args;
    for (const char *p = text; *p; ++p) {
        if (*p != '%') continue;
        if (*++p == '%') continue;
        while (*p && std::strchr("-+ #0123456789.", *p)) ++p;
        bool isLong = *p == 'l';
        while (*p == 'l' || *p == 'h') ++p;
        if (*p == 's') args.push_back(Arg::Text);
        else if (*p == 'u' || *p == 'x') args.push_back(isLong ? Arg::UnsignedLong : Arg::Unsigned);
        else args.push_back(isLong ? Arg::Long : Arg::Int);
        if (!*p) break;
    }
    return args;
}

// snprintf with one argument of the right kind for each directive, appended one at a time: a
// text, or a number of int's or long's size (the unsigned directives take the same sizes).
constexpr size_t MOST_ARGUMENTS = 6;  // more than any message has
template <typename... Values>
void format(char *out, const char *fmt, const std::vector<Arg> &args, size_t next, Values... values) {
    if (next == args.size() || next >= MOST_ARGUMENTS) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(out, MESSAGE_BUFFER, fmt, values...);  // a catalog text, as in the programs
#pragma GCC diagnostic pop
        return;
    }
    if constexpr (sizeof...(Values) < MOST_ARGUMENTS) {
        switch (args[next]) {
        case Arg::Text: return format(out, fmt, args, next + 1, values..., "text");
        case Arg::Int:
        case Arg::Unsigned: return format(out, fmt, args, next + 1, values..., 12345);
        case Arg::Long:
        case Arg::UnsignedLong: return format(out, fmt, args, next + 1, values..., 1234567L);
        }
    }
}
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
        std::vector<Arg> args = argumentsOf(messages[i].text);
        fuzz::Check(args.size() <= MOST_ARGUMENTS, NAME, "a message of more directives than the check gives values");
        format(composed.data(), text, args, 0);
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
