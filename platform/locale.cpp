// locale.cpp: text catalogs, chosen by the user's language settings.
#include "platform/locale.h"

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/exec.h"

// Looks up program texts by number in a translation file for the user's language, falling back to
// the caller's built-in text. Opening walks the preferred languages in order and parses the first
// readable file into a number-to-text map, which stays in a shared list until it is closed. A null
// catalog is a normal result and means the built-in texts apply. Each lookup compares printf
// directives before a translation is handed out.
struct Catalog {
    std::map<LONG, std::string> texts;
};

namespace {
// Open catalogs are owned here; a handle is a pointer into this list.
std::vector<std::unique_ptr<Catalog>> &openCatalogs() {
    static std::vector<std::unique_ptr<Catalog>> catalogs;
    return catalogs;
}

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> langs;
    auto add = [&](const std::string &value) {
        // Cuts territory, encoding and modifier: "de_DE.UTF-8" gives "de". An empty entry, as
        // between two colons, is dropped.
        std::string lang = value.substr(0, value.find_first_of("_.@"));
        if (!lang.empty()) langs.push_back(lang);
    };
    if (const char *l = std::getenv("LANGUAGE"); l && *l) {
        std::string s = l;
        size_t pos = 0;
        while (pos <= s.size()) {
            size_t c = s.find(':', pos);
            add(s.substr(pos, c == std::string::npos ? std::string::npos : c - pos));
            if (c == std::string::npos) break;
            pos = c + 1;
        }
    }
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char *v = std::getenv(var); v && *v) add(v);
    return langs;
}

std::string catalogDirectory() {
    if (const char *d = std::getenv("RAMULET_CATALOG_DIR"); d && *d) return d;
    return ProgramDirectory() + "/catalogs";
}

std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            // An unknown escape yields the character itself, which is how a doubled backslash
            // becomes one. A lone backslash at the end of the text is kept.
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool readCatalog(const std::string &path, Catalog &cat) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        // At most nine digits are accepted, so the largest number, 999999999, still fits the int
        // that atoi returns.
        if (tab == std::string::npos || tab == 0 || tab > 9) continue;
        bool digits = true;
        for (size_t i = 0; i < tab; ++i) digits = digits && std::isdigit(static_cast<unsigned char>(line[i]));
        if (!digits) continue;
        // When a number occurs twice, the later line wins.
        cat.texts[std::atoi(line.substr(0, tab).c_str())] = unescape(line.substr(tab + 1));
    }
    return true;
}

// The printf directives of a text, each whole: flags, width and precision too, so that a
// translation can neither take other arguments nor widen a field beyond the built-in text's.
std::vector<std::string> directives(CONST_STRPTR text) {
    std::vector<std::string> out;
    for (const char *p = text ? text : ""; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        std::string d;
        while (*p && std::strchr("-+ #0123456789.*", *p)) d += *p++;
        while (*p && std::strchr("hlLqjzt", *p)) d += *p++;
        // The text ended inside a directive. The "?" marks it as malformed, and the loop must stop
        // here because its ++p would step past the terminating zero.
        if (!*p) {
            out.push_back("?");
            break;
        }
        d += *p;
        out.push_back(d);
    }
    return out;
}
}  // namespace

bool SameFormatDirectives(CONST_STRPTR a, CONST_STRPTR b) {
    auto da = directives(a);
    // %n is refused even when both texts have it, since it writes through an argument. Checking
    // one list is enough, as the other must equal it.
    for (const auto &d : da)
        if (d.find('n') != std::string::npos || d == "?") return false;
    return da == directives(b);
}

Catalog *OpenCatalogTags(CONST_STRPTR name, CONST_STRPTR builtInLanguage) {
    if (!name || !*name) return nullptr;
    std::string builtIn = builtInLanguage ? builtInLanguage : "english";
    for (const std::string &lang : preferredLanguages()) {
        // Reaching the built-in language ends the search: with "fr:en:de" and no French file,
        // German is not tried.
        if (lang == "en" || lang == "C" || lang == "POSIX" || lang == builtIn) return nullptr;
        auto cat = std::make_unique<Catalog>();
        if (readCatalog(catalogDirectory() + "/" + lang + "/" + name, *cat)) {
            // The list may reallocate as it grows, but the Catalog itself stays put on the heap,
            // so handles remain valid.
            openCatalogs().push_back(std::move(cat));
            return openCatalogs().back().get();
        }
    }
    return nullptr;
}

Catalog *OpenCatalog(Locale *, CONST_STRPTR name, const TagItem *) { return OpenCatalogTags(name, "english"); }

CONST_STRPTR GetCatalogStr(const Catalog *catalog, LONG number, CONST_STRPTR defaultText) {
    if (!catalog) return defaultText;
    auto it = catalog->texts.find(number);
    if (it == catalog->texts.end()) return defaultText;
    if (!SameFormatDirectives(it->second.c_str(), defaultText)) return defaultText;
    // The pointer refers to the catalog's own string and dies with CloseCatalog.
    return it->second.c_str();
}

void CloseCatalog(Catalog *catalog) {
    auto &list = openCatalogs();
    // Handles are only compared, so null or an already closed one matches nothing and is ignored.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == catalog) {
            list.erase(it);
            return;
        }
}
