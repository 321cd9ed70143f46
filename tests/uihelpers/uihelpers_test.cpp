// uihelpers_test.cpp: the string-entry window driven by scripted input, the menu lookup, and
// the requesters when the backend offers no font requester.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GlobalObjects/uihelpers.h"
#include "platform/headless.h"

namespace {
// The gadget of the string-entry window that the script talks about: it is the window the
// backend is waiting on, so its gadgets are found through the message's window.
struct Step {
    ULONG cls;
    UWORD code;
    int gadget;          // 0 field, 1 OKAY, 2 CANCEL, -1 none
    const char *typed;   // text put into the field before the message
};

class StringWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Headless().reset(); }
};

// Runs GetUserString with the steps delivered in order; the field is filled as a user types.
class ScriptedBackend : public HeadlessBackend {
public:
    std::vector<Step> steps;
    size_t next = 0;
    void waitForMessages(Window &window) override {
        if (next >= steps.size()) {
            PostIntuiMessage(&window, IDCMP_VANILLAKEY, 'c', nullptr);
            return;
        }
        const Step &s = steps[next++];
        Gadget *g = window.FirstGadget ? window.FirstGadget->NextGadget : nullptr;  // behind the context
        Gadget *field = g;
        for (int i = 0; g && i < s.gadget; ++i) g = g->NextGadget;
        if (s.typed && field) {
            std::strncpy(field->Text.data(), s.typed, field->Text.size() - 1);
            field->Text.back() = '\0';
        }
        PostIntuiMessage(&window, s.cls, s.code, s.gadget >= 0 ? g : nullptr);
    }
};

std::string run(std::vector<Step> steps) {
    ScriptedBackend backend;
    backend.steps = std::move(steps);
    SetUIBackend(&backend);
    STRPTR r = GetUserString(nullptr, "Name:", "Test");
    SetUIBackend(nullptr);
    return r ? std::string("taken:") + r : std::string("cancelled");
}
}  // namespace

TEST_F(StringWindowTest, TakesOrCancelsAsTheButtonsAndKeysSay) {
    struct Case {
        const char *what;
        std::vector<Step> steps;
        const char *result;
    } cases[] = {
        {"OKAY with text", {{IDCMP_GADGETUP, 0, 1, "hello"}}, "taken:hello"},
        {"OKAY on nothing cancels", {{IDCMP_GADGETUP, 0, 1, ""}}, "cancelled"},
        {"CANCEL", {{IDCMP_GADGETUP, 0, 2, "hello"}}, "cancelled"},
        {"Return in the field", {{IDCMP_GADGETUP, 0, 0, "abc"}}, "taken:abc"},
        {"Return on nothing waits", {{IDCMP_GADGETUP, 0, 0, ""}, {IDCMP_VANILLAKEY, 'O', -1, "x"}}, "taken:x"},
        {"key o", {{IDCMP_VANILLAKEY, 'o', -1, "k"}}, "taken:k"},
        {"key C", {{IDCMP_VANILLAKEY, 'C', -1, "k"}}, "cancelled"},
        {"refresh and other keys wait", {{IDCMP_REFRESHWINDOW, 0, -1, nullptr}, {IDCMP_VANILLAKEY, 'z', -1, "q"},
                                         {IDCMP_GADGETUP, 0, 1, nullptr}}, "taken:q"},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.steps), c.result) << c.what;
}

TEST_F(StringWindowTest, KeepsAtMost1023Characters) {
    std::string text(2000, 'a');
    ScriptedBackend backend;
    backend.steps = {{IDCMP_GADGETUP, 0, 1, text.c_str()}};
    SetUIBackend(&backend);
    STRPTR r = GetUserString(nullptr, nullptr, "Test");
    SetUIBackend(nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::strlen(r), GUS_BYTES - 1);
}

TEST(MenuLookup, FindsTheFirstItemWithTheText) {
    NewMenu nm[] = {{NM_TITLE, "PROJECT", nullptr, 0, 0, nullptr}, {NM_ITEM, "Open", nullptr, 0, 0, nullptr},
                    {NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr}, {NM_TITLE, "EDIT", nullptr, 0, 0, nullptr},
                    {NM_ITEM, "Cut", nullptr, 0, 0, nullptr},      {NM_ITEM, "Open", nullptr, 0, 0, nullptr},
                    {NM_END, nullptr, nullptr, 0, 0, nullptr}};
    Menu *strip = CreateMenus(nm, TAG_DONE);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(CFFindMenuPtr(strip, "Open"), strip->FirstItem);  // the first of two
    const MenuItem *cut = CFFindMenuPtr(strip, "Cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Label, "Cut");
    EXPECT_EQ(CFFindMenuPtr(strip, "open"), nullptr);  // case counts
    EXPECT_EQ(CFFindMenuPtr(strip, ""), nullptr);      // bars have no text to match
    EXPECT_EQ(CFFindMenuPtr(strip, nullptr), nullptr);
    FreeMenus(strip);
}

TEST(Requesters, WithoutAFontRequesterNothingIsChosen) {
    Headless().reset();
    EXPECT_EQ(getUserFont(nullptr, "Font"), nullptr);
    Headless().answers = {1};
    Headless().printRequesters = false;
    EXPECT_EQ(getScreenModeID(nullptr, "Mode"), 0u);
    Headless().answers = {0};
    EXPECT_EQ(getScreenModeID(nullptr, "Mode"), INVALID_ID);
    Headless().printRequesters = true;
}
