// locale_test.cpp: tests of catalog files, the choice of language and refused translations.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "platform/locale.h"
#include "tests/support/test_support.h"

using namespace testsupport;

namespace {

// A text as a catalog line writes it.
std::string escaped(const std::string &text) {
    std::string out;
    // A catalog entry ends at its newline, so a raw one inside a text would cut the entry short.
    // "A\tB\n" becomes the six characters A, \, t, B, \, n. Percent signs pass unchanged, and the
    // last branch makes the whole chain a std::string.
    for (char c : text) out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\\' ? "\\\\" : std::string(1, c);
    return out;
}

// A test writes its catalogs below tmp, sets the language variables and then opens, because the
// preferences are read from the environment on opening. TearDown closes the catalog before the
// members go. These are destroyed in reverse order, so the catalog variable is put back before the
// temporary directory is removed.
class CatalogTest : public ::testing::Test {
protected:
    TempDir tmp;
    // Keeps the locale of whoever runs the tests from choosing a language. An EnvVar made inside a
    // test puts its variable back to unset, and the original values return with the fixture.
    NeutralLanguage neutral;
    EnvVar dir{"RAMULET_CATALOG_DIR"};
    // Owned by the fixture; null while nothing is open, which CloseCatalog accepts.
    Catalog *cat = nullptr;

    void SetUp() override {
        PlatformInit("platform_tests");
        dir.set(tmp.path().c_str());
    }
    void TearDown() override { CloseCatalog(cat); }

    // The content is written in binary, so a "\r\n" reaches the reader unchanged. Installing twice
    // for one language works, since create_directories accepts an existing directory.
    void install(const std::string &lang, const std::string &content, const std::string &name = "t.catalog") {
        fs::create_directories(tmp / lang);
        writeFile(tmp / (lang + "/" + name), content);
    }
    Catalog *open(const char *name = "t.catalog") {
        // Closing first lets a test open again and again without leaking. The result replaces cat
        // even when it is null, and a caller must not close the pointer it gets, or TearDown would
        // close it twice.
        CloseCatalog(cat);
        cat = OpenCatalogTags(name, "english");
        return cat;
    }
    // Message 1 of the catalog that opened, or "" when none did.
    std::string language() { return open() ? GetCatalogStr(cat, 1, "") : ""; }
};

TEST_F(CatalogTest, LinesAreNumberTabTextWithEscapes) {
    // In these literals "\\n" puts a backslash and an n into the file for the reader to decode,
    // while "\n" ends the catalog line.
    install("de",
            "# a comment line\n"
            "1\tZeile eins\\nZeile zwei\n"
            "2\tA\\tB\n"
            "3\tein \\\\ Rueckstrich\n"
            "4\t  Blanks bleiben  \n"
            "5\tWindows-Zeile\r\n"
            "\n"
            "#6\tauskommentiert\n"
            "x7\tkeine Nummer\n"
            "8 ohne Tab\n"
            "\t9 ohne Nummer\n"
            "10\t\n"
            "11\tVoll: 100%% sicher\n");
    EnvVar lang{"LANGUAGE", "de"};
    ASSERT_NE(open(), nullptr);
    // Numbers 6 to 9 stand in commented or malformed lines, so the default comes back. Number 10
    // has its tab but no text, which is a valid empty translation and not a missing one. In 11 the
    // doubled percent sign stays doubled, as a lookup formats nothing.
    struct Case {
        LONG number;
        const char *text;
    } cases[] = {
        {1, "Zeile eins\nZeile zwei"}, {2, "A\tB"},    {3, "ein \\ Rueckstrich"}, {4, "  Blanks bleiben  "},
        {5, "Windows-Zeile"},          {6, "default"}, {7, "default"},            {8, "default"},
        {9, "default"},                {10, ""},       {11, "Voll: 100%% sicher"},
    };
    for (const Case &c : cases) EXPECT_STREQ(GetCatalogStr(cat, c.number, "default"), c.text) << c.number;
}

TEST_F(CatalogTest, AMissingNumberGivesTheDefaultItself) {
    install("de", "1\tEins\n3\tDrei\n");
    EnvVar lang{"LANGUAGE", "de"};
    ASSERT_NE(open(), nullptr);
    const char *fallback = "two";
    // EXPECT_EQ on two char pointers compares addresses, so this demands the caller's own pointer
    // back, not merely an equal text.
    EXPECT_EQ(GetCatalogStr(cat, 2, fallback), fallback);
    EXPECT_STREQ(GetCatalogStr(cat, 3, "three"), "Drei");
    EXPECT_EQ(GetCatalogStr(nullptr, 3, fallback), fallback);
    EXPECT_EQ(GetCatalogStr(cat, 1000, fallback), fallback);
}

TEST_F(CatalogTest, ATranslationWithOtherDirectivesIsRefused) {
    // The directives must agree in order, type, flags, width and precision, since the caller
    // passes the arguments of the built-in text. The words around them are free. "%%" takes no
    // argument and may move, as from "100%% done %s" to "%s zu 100%% fertig".
    struct Case {
        const char *builtIn, *translation;
        bool accepted;
    } cases[] = {
        {"Could NOT open %s!", "Konnte %s NICHT oeffnen!", true},
        {"%s NOT in %s!\n", "%s NICHT in %s!\n", true},
        {"Page:%4d\n", "Seite:%4d\n", true},
        {"%-32.32s - %6u lines, %7ld bytes\n", "%-32.32s - %6u Zeilen, %7ld Bytes\n", true},
        {"100%% done %s", "%s zu 100%% fertig", true},
        {"no directives", "keine Direktiven", true},
        {"%s and %d", "%d und %s", false},         // other order
        {"%s %s", "%s", false},                    // one fewer
        {"%s", "%s %s", false},                    // one more
        {"%s here", "hier", false},                // none
        {"plain", "jetzt mit %s", false},          // added where there was none
        {"%ld bytes", "%d Bytes", false},          // other argument size
        {"%d entries", "%s Eintraege", false},     // other argument type
        {"%d entries", "%n Eintraege", false},     // never a %n
        {"%d entries", "%d Eintraege %", false},   // a dangling %
        {"%d entries", "%9999999d Eintraege", false},  // a width of its own: a huge field
        {"%s found", "%.9999999s gefunden", false},   // a precision of its own
        {"Page:%4d\n", "Seite:%5d\n", false},       // another width
        {"%-32.32s - ", "%32.32s - ", false},         // other flags
        {"%d entries", "%*d Eintraege", false},       // a width taken from the arguments
    };
    std::string content;
    // The row index is the message number, starting at 0, so the third row is written as 2, a tab
    // and "Seite:%4d" with its newline escaped.
    for (size_t i = 0; i < std::size(cases); ++i) content += std::to_string(i) + "\t" + escaped(cases[i].translation) + "\n";
    install("de", content);
    EnvVar lang{"LANGUAGE", "de"};
    ASSERT_NE(open(), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        // The rule is checked directly, translation first, and then through the catalog, where a
        // refused row must give the built-in text although its number is present.
        EXPECT_EQ(SameFormatDirectives(c.translation, c.builtIn), c.accepted) << c.translation;
        EXPECT_STREQ(GetCatalogStr(cat, static_cast<LONG>(i), c.builtIn), c.accepted ? c.translation : c.builtIn)
            << c.translation;
    }
}

TEST_F(CatalogTest, TheFirstPreferredLanguageWithACatalogIsTaken) {
    install("de", "1\tdeutsch\n");
    install("fr", "1\tfrancais\n");
    // nullptr leaves a variable unset. Region, character set and modifier are ignored in the
    // search, so "de_AT@euro" finds "de". A language without a catalog lets the search go on, as
    // "sv" does with LANG "de_DE", but "en_GB" or "C" ends it with the built-in texts. Both
    // installed catalogs hold message 1, so an expected "" means that none opened.
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        const char *expected;
    } cases[] = {
        {"de", nullptr, nullptr, nullptr, "deutsch"},
        {nullptr, "de_DE.UTF-8", nullptr, nullptr, "deutsch"},
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, "deutsch"},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "deutsch"},
        {nullptr, nullptr, nullptr, "de_AT@euro", "deutsch"},
        {nullptr, nullptr, nullptr, "de.UTF-8", "deutsch"},
        {"fr", "de_DE.UTF-8", nullptr, nullptr, "francais"},       // LANGUAGE first
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, "francais"},  // then LC_ALL
        {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "francais"},  // then LC_MESSAGES
        {"sv:fr:de", nullptr, nullptr, nullptr, "francais"},       // sv has no catalog
        {"sv", nullptr, nullptr, "de_DE", "deutsch"},
        {"", nullptr, nullptr, "de_DE", "deutsch"},                // an empty LANGUAGE counts as unset
        {"en:de", nullptr, nullptr, nullptr, ""},                  // English first: built-in texts
        {"en_GB", nullptr, nullptr, "de_DE", ""},
        {"english", nullptr, nullptr, nullptr, ""},
        {nullptr, "C", nullptr, "de_DE", ""},
        {nullptr, nullptr, nullptr, "POSIX", ""},
        {"sv", nullptr, nullptr, nullptr, ""},                     // no catalog for any
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Case &c : cases) {
        // These live for one pass of the loop, so no row sees the variables of the row before it.
        EnvVar a{"LANGUAGE", c.language}, b{"LC_ALL", c.lcAll}, m{"LC_MESSAGES", c.lcMessages}, l{"LANG", c.lang};
        EXPECT_EQ(language(), c.expected) << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
                                          << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(CatalogTest, OnlyTheNamedCatalogOpens) {
    install("de", "1\tdeutsch\n", "other.catalog");
    EnvVar lang{"LANGUAGE", "de"};
    // The directory "de" exists but holds another name, and that file must not be taken instead.
    EXPECT_EQ(open("t.catalog"), nullptr);
    EXPECT_NE(open("other.catalog"), nullptr);
    EXPECT_EQ(open(""), nullptr);
    EXPECT_EQ(open(nullptr), nullptr);
}

TEST_F(CatalogTest, OpenCatalogUsesThePreferencesAndEnglishAsBuiltIn) {
    install("de", "1\tdeutsch\n");
    EnvVar lang{"LANGUAGE", "de"};
    // This catalog is not stored in cat, so the test has to close it itself.
    Catalog *c = OpenCatalog(nullptr, "t.catalog", nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(GetCatalogStr(c, 1, "x"), "deutsch");
    CloseCatalog(c);
    CloseCatalog(nullptr);
    // The destructor of lang still restores the value saved when it was made, whatever is set
    // here.
    lang.set("en:de");
    EXPECT_EQ(OpenCatalog(nullptr, "t.catalog", nullptr), nullptr);
}

TEST_F(CatalogTest, ABinaryOrHugeFileDoesNotBreakTheLookups) {
    std::string content = "1\tEins\n";
    // The length is given because the text begins with a zero byte; without it the string would
    // end there and be empty. The nine bytes are three binary ones, a tab, "junk" and the newline.
    content += std::string("\0\x01\xff\tjunk\n", 9);
    // A line this long must come back whole, and message 3 behind it must still be found.
    content += "2\t" + std::string(100000, 'z') + "\n";
    content += "3\tDrei\n";
    install("de", content);
    EnvVar lang{"LANGUAGE", "de"};
    ASSERT_NE(open(), nullptr);
    EXPECT_STREQ(GetCatalogStr(cat, 1, "one"), "Eins");
    EXPECT_EQ(std::string(GetCatalogStr(cat, 2, "two")), std::string(100000, 'z'));
    EXPECT_STREQ(GetCatalogStr(cat, 3, "three"), "Drei");
}

TEST_F(CatalogTest, WithoutACatalogDirectoryTheProgramsOwnCatalogsAreUsed) {
    // Undoes the setting made in SetUp, so the search cannot end in the temporary directory.
    dir.set(nullptr);
    EnvVar lang{"LANGUAGE", "de"};
    cat = OpenCatalogTags("ramulet.catalog", "english");
    // The build puts the shipped catalogs beside the programs.
    ASSERT_NE(cat, nullptr) << ProgramDirectory() << "/catalogs/de/ramulet.catalog";
    // Asks for a text that differs from the default, not for its wording, so the shipped
    // translation may be reworded.
    EXPECT_STRNE(GetCatalogStr(cat, 6, "PROJECT"), "PROJECT");
}

}  // namespace
