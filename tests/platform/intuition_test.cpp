// intuition_test.cpp: tests of gadget and menu state, requesters on the headless backend and
// file-name patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/intuition.h"

namespace {

// Opens a screen lock and a window for each test on the headless backend, whose scripted answers
// and records are global and are therefore reset before and after. The menus and glist fields are
// there for tests to fill; TearDown then frees them.
class WindowTest : public ::testing::Test {
protected:
    // These start as null because TearDown also runs when an ASSERT in SetUp stops it halfway.
    Screen *screen = nullptr;
    Window *window = nullptr;
    Gadget *glist = nullptr;
    Menu *menus = nullptr;

    void SetUp() override {
        SetUIBackend(nullptr);
        Headless().reset();
        // Set after reset(), so that the reset cannot undo it.
        Headless().printRequesters = true;
        screen = LockPubScreen(nullptr);
        ASSERT_NE(screen, nullptr);
        window = OpenWindowTags(nullptr, WA_Width, 640, WA_Height, 500, WA_Title, "Ramulet",
                                WA_IDCMP, IDCMP_GADGETUP | IDCMP_VANILLAKEY, WA_Flags, WFLG_ACTIVATE,
                                WA_CustomScreen, screen, TAG_DONE);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // Releases in reverse order of dependence: the menu strip leaves the window before the
        // window closes, menus and gadgets are freed when no window uses them, and the screen is
        // unlocked last because the window was opened on it.
        if (window) {
            ClearMenuStrip(window);
            CloseWindow(window);
        }
        FreeMenus(menus);
        FreeGadgets(glist);
        UnlockPubScreen(nullptr, screen);
        Headless().reset();
    }
    // Creates a gadget linked after previous, with fixed geometry and label, so that a test states
    // just the kind and tags it cares about. Only the address of the tags is passed on, not their
    // number, so the list must end with TAG_DONE.
    Gadget *make(ULONG kind, Gadget *previous, const std::vector<TagItem> &tags, APTR userData = nullptr) {
        NewGadget ng{};
        ng.ng_LeftEdge = 10;
        ng.ng_TopEdge = 20;
        ng.ng_Width = 100;
        ng.ng_Height = 14;
        ng.ng_GadgetText = "_Label";
        ng.ng_UserData = userData;
        return CreateGadgetA(kind, previous, &ng, tags.data());
    }
};

TEST_F(WindowTest, OpenWindowTakesItsTagsAndBecomesActive) {
    EXPECT_EQ(window->Width, 640);
    EXPECT_EQ(window->Height, 500);
    EXPECT_STREQ(window->Title, "Ramulet");
    EXPECT_EQ(window->WScreen, screen);
    EXPECT_EQ(window->IDCMPFlags, IDCMP_GADGETUP | IDCMP_VANILLAKEY);
    // The lock is paired with UnlockIBase before CloseWindow is called, and taken anew to read the
    // state after closing.
    IntuitionBaseData *ib = LockIBase(0);
    EXPECT_EQ(ib->ActiveWindow, window);
    UnlockIBase(ib);
    CloseWindow(window);
    // Keeps TearDown from closing the window a second time.
    window = nullptr;
    ib = LockIBase(0);
    EXPECT_EQ(ib->ActiveWindow, nullptr);
    UnlockIBase(ib);
}

TEST_F(WindowTest, NoDisplayMeansNoScreen) {
    // SetUp already holds its screen lock, which TearDown still releases; the missing display
    // affects the new request.
    Headless().displayAvailable = false;
    EXPECT_EQ(LockPubScreen(nullptr), nullptr);
}

TEST_F(WindowTest, TitlesAndIdcmpFlagsChangeAsAsked) {
    SetWindowTitles(window, "Scanning...", TITLE_UNCHANGED);
    EXPECT_STREQ(window->Title, "Scanning...");
    // TITLE_UNCHANGED keeps the title on its side, so the window title stays "Scanning..." while
    // the screen title changes.
    SetWindowTitles(window, TITLE_UNCHANGED, "Screen");
    EXPECT_STREQ(window->Title, "Scanning...");
    EXPECT_STREQ(window->ScreenTitle, "Screen");
    EXPECT_EQ(Headless().titles.back(), "Scanning...");
    // The new flags replace the old set and are not added to it: the two flags from SetUp are gone
    // afterwards.
    ModifyIDCMP(window, IDCMP_CLOSEWINDOW);
    EXPECT_EQ(window->IDCMPFlags, IDCMP_CLOSEWINDOW);
    // Calls with a null window must return without doing anything.
    SetWindowTitles(nullptr, "x", "y");
    ModifyIDCMP(nullptr, 0);
}

TEST_F(WindowTest, GadgetAttributesFollowSetGadgetAttrs) {
    // The head of the gadget list is stored in glist, through which TearDown frees the gadgets
    // linked after it.
    Gadget *ctx = CreateContext(&glist);
    ASSERT_NE(ctx, nullptr);
    // Just its address matters, as a unique value to find again in UserData.
    int handler = 0;
    Gadget *check = make(CHECKBOX_KIND, ctx, tag_detail::pack(TAG_DONE), &handler);
    Gadget *text = make(STRING_KIND, check, tag_detail::pack(GTST_MaxChars, 8, GTST_String, "main", TAG_DONE));
    Gadget *number = make(INTEGER_KIND, text, tag_detail::pack(GTIN_Number, 66, GTIN_MaxChars, 4, GA_Disabled, TRUE, TAG_DONE));
    Gadget *button = make(BUTTON_KIND, number, tag_detail::pack(GT_Underscore, '_', TAG_DONE));
    ASSERT_TRUE(check && text && number && button);
    EXPECT_EQ(ctx->NextGadget, check);
    EXPECT_EQ(check->NextGadget, text);
    EXPECT_EQ(check->UserData, &handler);
    EXPECT_EQ(button->Underscore, '_');
    // The label keeps its underscore; the marker character is stored beside it and not cut out of
    // the text.
    EXPECT_EQ(button->Label, "_Label");

    GT_SetGadgetAttrs(check, window, nullptr, GTCB_Checked, TRUE, TAG_DONE);
    EXPECT_TRUE(check->Checked);
    // The checked state is held twice, in Checked and in the GFLG_SELECTED bit, and the two must
    // change together.
    EXPECT_TRUE(check->Flags & GFLG_SELECTED);
    GT_SetGadgetAttrs(check, window, nullptr, GTCB_Checked, FALSE, TAG_DONE);
    EXPECT_FALSE(check->Checked);
    EXPECT_FALSE(check->Flags & GFLG_SELECTED);

    // Fetched once and read again after each change, so the gadget has to keep the same StringInfo
    // when its text is set.
    auto *info = static_cast<StringInfo *>(text->SpecialInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->Buffer, "main");
    GT_SetGadgetAttrs(text, window, nullptr, GTST_String, "0123456789abcdef", TAG_DONE);
    EXPECT_STREQ(info->Buffer, "01234567");  // at most the 8 characters the field holds
    // A null string empties the field; it does not mean "leave unchanged".
    GT_SetGadgetAttrs(text, window, nullptr, GTST_String, nullptr, TAG_DONE);
    EXPECT_STREQ(info->Buffer, "");

    // An integer gadget keeps its value as a number and as text, and setting GTIN_Number must
    // update both.
    auto *num = static_cast<StringInfo *>(number->SpecialInfo);
    EXPECT_EQ(num->LongInt, 66);
    EXPECT_STREQ(num->Buffer, "66");
    EXPECT_TRUE(number->Flags & GFLG_DISABLED);
    // Two attributes in one call: the tag list is worked through to TAG_DONE, not just to the
    // first match.
    GT_SetGadgetAttrs(number, window, nullptr, GTIN_Number, -5, GA_Disabled, FALSE, TAG_DONE);
    EXPECT_EQ(num->LongInt, -5);
    EXPECT_STREQ(num->Buffer, "-5");
    EXPECT_FALSE(number->Flags & GFLG_DISABLED);
    // A null gadget is ignored.
    GT_SetGadgetAttrs(nullptr, window, nullptr, GA_Disabled, TRUE, TAG_DONE);
}

TEST_F(WindowTest, ListViewLabelsCanBeDetachedAndRowsSelected) {
    Gadget *ctx = CreateContext(&glist);
    Gadget *lv = make(LISTVIEW_KIND, ctx, tag_detail::pack(GTLV_ShowSelected, 0, LAYOUTA_Spacing, 3, GTLV_Selected, 1, TAG_DONE));
    ASSERT_NE(lv, nullptr);
    EXPECT_TRUE(lv->ShowSelected);
    EXPECT_EQ(lv->Spacing, 3);
    EXPECT_EQ(lv->Selected, 1);
    List rows;
    NewList(&rows);
    GT_SetGadgetAttrs(lv, window, nullptr, GTLV_Labels, &rows, TAG_DONE);
    EXPECT_EQ(lv->Labels, &rows);
    EXPECT_FALSE(lv->LabelsDetached);
    // Detaching clears the Labels pointer and sets a flag, so a detached list can be told from one
    // that was never given.
    GT_SetGadgetAttrs(lv, window, nullptr, GTLV_Labels, LABELS_DETACHED, TAG_DONE);
    EXPECT_TRUE(lv->LabelsDetached);
    EXPECT_EQ(lv->Labels, nullptr);
    // The list is attached again and a row selected in one call. It has no rows, yet 4 is stored,
    // so the selection is not checked against the number of rows.
    GT_SetGadgetAttrs(lv, window, nullptr, GTLV_Labels, &rows, GTLV_Selected, 4, TAG_DONE);
    EXPECT_EQ(lv->Labels, &rows);
    EXPECT_EQ(lv->Selected, 4);
}

TEST_F(WindowTest, MenuItemsStartEnabledUnlessMadeDisabledAndOnOffMenuSwitchThem) {
    NewMenu nm[] = {
        {NM_TITLE, "PROJECT", nullptr, 0, 0, nullptr},
        {NM_ITEM, "Always", nullptr, 0, 0, nullptr},
        {NM_ITEM, "Later", nullptr, NM_ITEMDISABLED, 0, nullptr},
        {NM_END, nullptr, nullptr, 0, 0, nullptr},
    };
    Menu *strip = CreateMenus(nm, TAG_DONE);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(SetMenuStrip(window, strip), TRUE);
    // Menus and items are numbered from 0, and 31 in the last place means no subitem. "Always" is
    // therefore item 0 and "Later" item 1 of menu 0.
    MenuItem *always = ItemAddress(strip, FULLMENUNUM(0, 0, 31)), *later = ItemAddress(strip, FULLMENUNUM(0, 1, 31));
    EXPECT_TRUE(always->Flags & ITEMENABLED);
    EXPECT_FALSE(later->Flags & ITEMENABLED);
    OnMenu(window, FULLMENUNUM(0, 1, 31));
    EXPECT_TRUE(later->Flags & ITEMENABLED);
    OffMenu(window, FULLMENUNUM(0, 0, 31));
    EXPECT_FALSE(always->Flags & ITEMENABLED);
    OffMenu(window, FULLMENUNUM(0, 7, 31));  // no such item: nothing happens
    // "Always" was switched off just above, so if this call without a window did anything, the
    // check after it would find the item enabled.
    OnMenu(nullptr, FULLMENUNUM(0, 0, 31));
    EXPECT_FALSE(always->Flags & ITEMENABLED);
    // The strip is taken off the window before it is freed, since the window would otherwise keep
    // a pointer to freed menus.
    ClearMenuStrip(window);
    FreeMenus(strip);
}

TEST_F(WindowTest, MenuNumbersPackAndUnpack) {
    // Each list includes the smallest and the largest value of its field. The maxima 31, 63 and 31
    // need 5, 6 and 5 bits, together the 16 of a UWORD, so fields that overlapped would fail to
    // come back unchanged.
    for (UWORD m : {0, 1, 5, 31})
        for (UWORD i : {0, 1, 17, 63})
            for (UWORD s : {0, 3, 31}) {
                UWORD code = FULLMENUNUM(m, i, s);
                EXPECT_EQ(MENUNUM(code), m);
                EXPECT_EQ(ITEMNUM(code), i);
                EXPECT_EQ(SUBNUM(code), s);
            }
    // With all three fields at their maximum the number equals MENUNULL, so this combination
    // cannot stand for a real item.
    EXPECT_EQ(FULLMENUNUM(31, 63, 31), MENUNULL);
}

TEST_F(WindowTest, ItemAddressFindsTheItemOfAMenuNumber) {
    int loadHandler = 0, aboutHandler = 0;
    NewMenu nm[] = {
        {NM_TITLE, "PROJECT", nullptr, 0, 0, nullptr},
        {NM_ITEM, "Load Built Functions..", nullptr, 0, 0, &loadHandler},
        {NM_ITEM, "Save Built Functions..", nullptr, 0, 0, nullptr},
        {NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr},
        {NM_ITEM, "About..", "I", 0, 0, &aboutHandler},
        {NM_ITEM, "Help!", "H", 0, 0, nullptr},
        {NM_TITLE, "SECOND", nullptr, 0, 0, nullptr},
        {NM_ITEM, "Other", nullptr, 0, 0, nullptr},
        {NM_END, nullptr, nullptr, 0, 0, nullptr},
    };
    // Kept in the fixture's field, so TearDown frees the menus even if an ASSERT ends the test
    // early.
    menus = CreateMenus(nm, TAG_DONE);
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(LayoutMenusA(menus, nullptr, nullptr), TRUE);
    ASSERT_EQ(SetMenuStrip(window, menus), TRUE);
    EXPECT_EQ(window->MenuStrip, menus);
    EXPECT_EQ(menus->MenuName, "PROJECT");
    constexpr UWORD NOSUB = 31;
    MenuItem *load = ItemAddress(menus, FULLMENUNUM(0, 0, NOSUB));
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->Label, "Load Built Functions..");
    EXPECT_EQ(GTMENUITEM_USERDATA(load), &loadHandler);
    // The separator bar takes a number like any other item: Load is 0, Save 1, the bar 2 and About
    // 3. Code that skipped bars would pick the wrong handler for each item below one.
    MenuItem *bar = ItemAddress(menus, FULLMENUNUM(0, 2, NOSUB));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Bar);
    MenuItem *about = ItemAddress(menus, FULLMENUNUM(0, 3, NOSUB));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Label, "About..");
    EXPECT_EQ(about->Command, 'I');
    EXPECT_EQ(GTMENUITEM_USERDATA(about), &aboutHandler);
    // Item numbers start again at 0 under each title.
    MenuItem *other = ItemAddress(menus, FULLMENUNUM(1, 0, NOSUB));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Label, "Other");
    // Three ways to miss: the "no menu" number, item 9 of a menu with five, and menu 4 where there
    // are two. Each must give null and not a neighbouring item.
    EXPECT_EQ(ItemAddress(menus, MENUNULL), nullptr);
    EXPECT_EQ(ItemAddress(menus, FULLMENUNUM(0, 9, NOSUB)), nullptr);
    EXPECT_EQ(ItemAddress(menus, FULLMENUNUM(4, 0, NOSUB)), nullptr);
    ClearMenuStrip(window);
    EXPECT_EQ(window->MenuStrip, nullptr);
}

TEST_F(WindowTest, MessagesArriveInOrderAndAnEmptyScriptEndsWithQ) {
    // Two messages with different classes and codes, so that a swapped order would be noticed.
    PostIntuiMessage(window, IDCMP_GADGETUP, 7, nullptr);
    PostIntuiMessage(window, IDCMP_VANILLAKEY, 'a', nullptr);
    IntuiMessage *m = GT_GetIMsg(window->UserPort);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Class, IDCMP_GADGETUP);
    EXPECT_EQ(m->Code, 7);
    EXPECT_EQ(m->IDCMPWindow, window);
    // Each message is replied to once its fields have been checked, and is not read after that.
    GT_ReplyIMsg(m);
    m = GT_GetIMsg(window->UserPort);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Code, 'a');
    GT_ReplyIMsg(m);
    EXPECT_EQ(GT_GetIMsg(window->UserPort), nullptr);
    // Nothing is queued and no input is scripted, so a real wait would block here. The headless
    // backend instead supplies the key 'q', which lets a program's event loop come to an end. Wait
    // takes a mask, hence the shift by the port's signal bit.
    Wait(1u << window->UserPort->mp_SigBit);
    m = GT_GetIMsg(window->UserPort);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Class, IDCMP_VANILLAKEY);
    EXPECT_EQ(m->Code, 'q');
    GT_ReplyIMsg(m);
}

// ---- requesters ----
TEST_F(WindowTest, EasyRequestPrintsTitleAndBodyAndGivesTheScriptedButton) {
    // The body contains format codes but the call passes no arguments. The text must come out
    // exactly as it stands, because formatting it would read values that were never given.
    EasyStruct es{sizeof(EasyStruct), 0, "User ERROR:", "Could NOT open 100%s %ld.c!", "ONE|TWO|THREE"};
    // Answers are used from front to back. Buttons count from 1 at the left, but the rightmost is
    // 0: here 1 is ONE, 2 is TWO and 0 is THREE.
    Headless().answers = {2, 1, 0};
    for (LONG expected : {2, 1, 0}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(EasyRequestArgs(window, &es, nullptr, nullptr), expected);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "User ERROR: Could NOT open 100%s %ld.c!\n");
    }
    // Each request is recorded with its title, body and buttons as well as printed.
    ASSERT_EQ(Headless().requesters.size(), 3u);
    EXPECT_EQ(Headless().requesters[0].title, "User ERROR:");
    EXPECT_EQ(Headless().requesters[0].body, "Could NOT open 100%s %ld.c!");
    EXPECT_EQ(Headless().requesters[0].buttons, "ONE|TWO|THREE");
}

TEST_F(WindowTest, AnUnscriptedOrImpossibleAnswerIsTheDefaultOrTheRightmostButton) {
    EasyStruct es{sizeof(EasyStruct), 0, "T", "B", "A|B"};
    // The capture lasts over the next four requests, and its empty result shows that this switch
    // silences the output.
    Headless().printRequesters = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(EasyRequestArgs(window, &es, nullptr, nullptr), 0);  // nothing scripted: rightmost
    Headless().defaultAnswer = 1;
    EXPECT_EQ(EasyRequestArgs(window, &es, nullptr, nullptr), 1);
    // Two buttons allow the answers 0 and 1, so 5 and -1 are out of range. Both give 0 although
    // defaultAnswer is still 1: the default stands in for a missing answer, not for an impossible
    // one.
    Headless().answers = {5, -1};
    EXPECT_EQ(EasyRequestArgs(window, &es, nullptr, nullptr), 0);
    EXPECT_EQ(EasyRequestArgs(window, &es, nullptr, nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // A request without a description gives 0 too.
    EXPECT_EQ(EasyRequestArgs(window, nullptr, nullptr, nullptr), 0);
}

// ---- patterns ----
TEST(MatchPatternNoCase, WildcardsAlternativesAndNegation) {
    struct Case {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"#?", "anything.c", true},   {"#?", "", true},
        {"#?.rm", "Ramula.rm", true}, {"#?.rm", "RAMULA.RM", true}, {"#?.rm", ".rm", true},
        {"#?.rm", "Ramula.rmx", false}, {"#?.rm", "rm", false},   {"#?.rm", "Ramula.r", false},
        {"(a|b)", "a", true},         {"(a|b)", "B", true},         {"(a|b)", "ab", false},
        {"(a|b)", "", false},         {"(a|b)", "c", false},
        {"#?.(c|h)", "main.c", true}, {"#?.(c|h)", "main.H", true}, {"#?.(c|h)", "main.o", false},
        {"~(#?.info)", "Ramulet.info", false}, {"~(#?.info)", "RAMULET.INFO", false},
        {"~(#?.info)", "Ramulet", true},       {"~(#?.info)", "main.c", true},
        {"?", "x", true},             {"?", "", false},             {"?", "xy", false},
        {"a#b", "a", true},           {"a#b", "abbb", true},        {"a#b", "abc", false},
        {"main.c", "MAIN.C", true},   {"main.c", "main.cc", false},
    };
    // The pattern must cover the whole name, so "?" does not match "xy". '#' repeats what follows
    // it zero or more times: "a#b" matches "a" and "abbb", and "#?" matches even an empty name.
    // "(a|b)" takes exactly one alternative, so "ab" and the empty name fail, and '~' reverses the
    // result of its group.
    for (const Case &c : cases) EXPECT_EQ(MatchPatternNoCase(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    // Null on either side means no match, even for "#?", which accepts any real name.
    EXPECT_FALSE(MatchPatternNoCase(nullptr, "x"));
    EXPECT_FALSE(MatchPatternNoCase("#?", nullptr));
}

}  // namespace
