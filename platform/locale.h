// locale.h: message catalogs of the platform layer.
// A catalog is the text file <catalog dir>/<language>/<name>: "NUMBER<TAB>text" a line, with
// \n, \t and \\ escapes. The catalog dir is PROGDIR:catalogs unless RAMULET_CATALOG_DIR names
// another. Languages come from LANGUAGE, LC_ALL, LC_MESSAGES and LANG in that order.
#pragma once
#include "platform/types.h"

struct Catalog;
struct Locale;
struct TagItem;

constexpr ULONG OC_BuiltInLanguage = 0x80090004;

Catalog *OpenCatalog(Locale *locale, CONST_STRPTR name, const TagItem *tags);
Catalog *OpenCatalogTags(CONST_STRPTR name, CONST_STRPTR builtInLanguage);
// The catalog's text for number, or defaultText when the catalog lacks it or when its printf
// directives differ from those of defaultText, flags, widths and precisions included (a bad
// translation must neither crash a caller nor write a huge field).
CONST_STRPTR GetCatalogStr(const Catalog *catalog, LONG number, CONST_STRPTR defaultText);
void CloseCatalog(Catalog *catalog);  // accepts null

// True when the two texts carry the same printf directives, each written alike, in the same order.
bool SameFormatDirectives(CONST_STRPTR a, CONST_STRPTR b);
