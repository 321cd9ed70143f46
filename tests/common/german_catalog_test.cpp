// german_catalog_test.cpp: the shipped German catalogs load, every text is accepted, and
// everything is translated except what must stay the same in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "GlobalObjects/CommonFuncs.h"
#include "platform/locale.h"
#include "tests/support/test_support.h"

using namespace testsupport;

namespace {

class GermanCatalogTest : public ::testing::Test {
protected:
    NeutralLanguage neutral;
    EnvVar dir{"RAMULET_CATALOG_DIR", RAMULET_SOURCE_DIR "/catalogs"};
    EnvVar language{"LANGUAGE", "de"};
    Catalog *cat = nullptr;
    void TearDown() override { CloseCatalog(cat); }

    // Checks every built-in message against the catalog: present, accepted, and translated
    // unless listed in same.
    void checkAll(const MessageDef *messages, size_t count, const std::set<LONG> &same) {
        for (size_t i = 0; i < count; ++i) {
            const MessageDef &m = messages[i];
            std::string english = m.text;
            // A default of our own: the catalog's text comes back only when it is there and
            // carries the same directives.
            CONST_STRPTR text = GetCatalogStr(cat, m.number, english.c_str());
            ASSERT_NE(text, english.c_str()) << m.number << " is missing or has other directives";
            if (same.count(m.number)) {
                EXPECT_STREQ(text, m.text) << m.number;
            } else {
                EXPECT_STRNE(text, m.text) << m.number << " is not translated";
            }
        }
    }
    // Numbers in the catalog that no program uses.
    void checkNoExtras(const MessageDef *messages, size_t count, LONG last) {
        std::set<LONG> known;
        for (size_t i = 0; i < count; ++i) known.insert(messages[i].number);
        const char *none = "no such message";
        for (LONG n = 0; n <= last + 50; ++n)
            if (!known.count(n)) {
                EXPECT_EQ(GetCatalogStr(cat, n, none), none) << n;
            }
    }
};

TEST_F(GermanCatalogTest, EveryProgramMessageIsTranslatedWithTheSameDirectives) {
    cat = OpenCatalog(nullptr, "ramulet.catalog", nullptr);
    ASSERT_NE(cat, nullptr);
    // Unchanged in every language: the page line and the report's line formats, the menu
    // shortcuts (the keys I and H are fixed) and the tool-type names (icons stay readable).
    std::set<LONG> same = {3, 11, 12, 57, 58};
    for (LONG n = 39; n <= 50; ++n) same.insert(n);
    same.insert(147);  // CRULES
    size_t count = 0;
    const MessageDef *messages = ProgramMessages(&count);
    checkAll(messages, count, same);
    checkNoExtras(messages, count, 204);
}

TEST_F(GermanCatalogTest, TranslatedLabelsKeepTheirKeysAndLimits) {
    cat = OpenCatalog(nullptr, "ramulet.catalog", nullptr);
    ASSERT_NE(cat, nullptr);
    // The underlined letter of each button is the key the window answers to.
    struct Case {
        LONG number;
        char key;
    } keys[] = {{19, 'a'}, {20, 'd'}, {22, 'b'}, {29, 'p'}, {30, 'l'}};
    for (const Case &k : keys) {
        std::string label = GetCatalogStr(cat, k.number, "");
        size_t mark = label.find('_');
        ASSERT_NE(mark, std::string::npos) << label;
        ASSERT_LT(mark + 1, label.size()) << label;
        EXPECT_EQ(std::tolower(static_cast<unsigned char>(label[mark + 1])), k.key) << label;
    }
    EXPECT_LE(std::string(GetCatalogStr(cat, 2, "")).size(), 79u);  // the report's page banner
    for (LONG n : {145, 146}) EXPECT_LE(std::string(GetCatalogStr(cat, n, "")).size(), 31u) << n;
    std::string buttons = GetCatalogStr(cat, 120, "");
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), '|'), 1) << buttons;
}

TEST_F(GermanCatalogTest, EveryCommonMessageIsTranslatedWithTheSameDirectives) {
    cat = OpenCatalog(nullptr, "commonfuncs.catalog", nullptr);
    ASSERT_NE(cat, nullptr);
    // The yes-words are compared with tool-type values, so they stay as they are.
    size_t count = 0;
    const MessageDef *messages = CommonMessages(&count);
    checkAll(messages, count, {6, 7, 8, 9});
    checkNoExtras(messages, count, 22);
    for (LONG n : {3, 4}) {
        std::string buttons = GetCatalogStr(cat, n, "");
        EXPECT_EQ(std::count(buttons.begin(), buttons.end(), '|'), 1) << buttons;
    }
}

TEST_F(GermanCatalogTest, TheProgramsPickTheGermanTextsUp) {
    OpenProgramCatalog();
    ASSERT_NE(catalog, nullptr);
    EXPECT_STREQ(Msg(6), "PROJEKT");
    EXPECT_STREQ(Msg(44), "PAGELENGTH");
    CloseProgramCatalog();
    EXPECT_STREQ(CFMsgN(4), "JA|NEIN");
    EXPECT_EQ(CFCatalog, nullptr);
}

}  // namespace
