// window_test.cpp: the main window as start-up leaves it: gadgets, tags, menus, geometry.
// Coordinates are the design units moved by the headless screen's borders and font.
#include <cstring>

#include "GlobalObjects/CommonFuncs.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/funcmenu.h"
#include "gui/questions.h"
#include "gui/rulesmenu.h"
#include "gui/startup.h"
#include "gui/viewmenu.h"
#include "gui/window.h"
#include "tests/gui/fixture.h"

namespace {
// The headless screen: left border 4, top border 2, an 8-point font; so the design units move
// by OffX = 4 and OffY = 8 + 2 + 1 = 11, unscaled.
constexpr WORD OffX = 4, OffY = 11;

// One expected gadget. left and top are design units, to which the test adds OffX and OffY; width
// and height are compared as they stand, since the headless screen scales nothing.
struct GadgetRow {
    ULONG kind;
    const char *label;
    WORD left, top, width, height;
    ULONG place;
    APTR handler;
};
// Gives a handler the untyped form that UserData holds, so a row or a menu item can be compared
// with it by address.
template <typename F> APTR h(F f) { return reinterpret_cast<APTR>(f); }

// The row number is the gadget's ID, so the order matters: the list view is row 8 and must carry
// GadgetID 8. A row put in the middle shifts the ones behind it. A missing row still compiles and
// leaves a zeroed one at the end.
const GadgetRow table[RM_CNT] = {
    {CHECKBOX_KIND, "page length", 147, 358, 26, 11, PLACETEXT_LEFT, h(PageLengthClicked)},
    {CHECKBOX_KIND, "page width", 147, 381, 26, 11, PLACETEXT_LEFT, h(PageWidthClicked)},
    {CHECKBOX_KIND, "right margin", 147, 404, 26, 11, PLACETEXT_LEFT, h(RightMarginClicked)},
    {CHECKBOX_KIND, "left margin", 147, 427, 26, 11, PLACETEXT_LEFT, h(LeftMarginClicked)},
    {CHECKBOX_KIND, "statistics only", 147, 454, 26, 11, PLACETEXT_LEFT, h(StatsOnlyClicked)},
    {CHECKBOX_KIND, "target function", 147, 329, 26, 11, PLACETEXT_LEFT, h(TargetFunctionClicked)},
    {BUTTON_KIND, "_Add File", 17, 26, 101, 20, PLACETEXT_IN, h(AddFileClicked)},
    {BUTTON_KIND, "_Delete File", 17, 54, 101, 20, PLACETEXT_IN, h(DeleteFileClicked)},
    {LISTVIEW_KIND, "Source Files:", 122, 26, 495, 185, PLACETEXT_ABOVE | NG_HIGHLABEL, h(FilesLVClicked)},
    {STRING_KIND, "", 122, 207, 495, 20, 0, h(FileNameStrClicked)},
    {BUTTON_KIND, "_Build Functions!", 264, 232, 139, 20, PLACETEXT_IN, h(BuildFuncsClicked)},
    {STRING_KIND, "Output Name:", 263, 305, 355, 20, PLACETEXT_LEFT, h(OutFileStrClicked)},
    {STRING_KIND, "Function:", 263, 329, 355, 20, PLACETEXT_LEFT, h(FunctionStrClicked)},
    {INTEGER_KIND, "Length:", 263, 358, 47, 20, PLACETEXT_LEFT, h(LengthIntClicked)},
    {INTEGER_KIND, "Width:", 263, 381, 47, 20, PLACETEXT_LEFT, h(WidthIntClicked)},
    {INTEGER_KIND, "Right:", 263, 404, 47, 20, PLACETEXT_LEFT, h(RightIntClicked)},
    {INTEGER_KIND, "Left:", 263, 427, 47, 20, PLACETEXT_LEFT, h(LeftIntClicked)},
    {BUTTON_KIND, "Make _Profile!", 415, 360, 118, 20, PLACETEXT_IN, h(MakeProfileClicked)},
    {BUTTON_KIND, "_Load FileList!", 122, 232, 133, 20, PLACETEXT_IN, h(LoadListFileClicked)},
};
}  // namespace

using Window_ = FrontEnd;

TEST_F(Window_, EveryGadgetHasItsKindLabelPlaceAndHandlerAtTheDesignCoordinates) {
    Gadget *g = RMGList->NextGadget;  // behind the context gadget, in table order
    for (int i = 0; i < RM_CNT; ++i, g = g->NextGadget) {
        SCOPED_TRACE("gadget " + std::to_string(i));
        const GadgetRow &row = table[i];
        // The linked list and the RMGadgets array must name the same gadget at each step. If the
        // list ends early, g is null here and the test stops before g is read.
        ASSERT_EQ(g, RMGadgets[i]);
        EXPECT_EQ(g->GadgetID, i);
        EXPECT_EQ(g->Kind, row.kind);
        EXPECT_EQ(g->Label, row.label);
        EXPECT_EQ(g->LabelPlace, row.place);
        // Only the position moves by the borders and the font: "_Add File" at 17, 26 in the table
        // is expected at 21, 37 in the window.
        EXPECT_EQ(g->LeftEdge, OffX + row.left);
        EXPECT_EQ(g->TopEdge, OffY + row.top);
        EXPECT_EQ(g->Width, row.width);
        EXPECT_EQ(g->Height, row.height);
        EXPECT_EQ(g->UserData, row.handler);
    }
    // The list must end with the last table row; a gadget more than RM_CNT would be left in g.
    EXPECT_EQ(g, nullptr);
}

TEST_F(Window_, CreationTagsAreSeventySevenValuesOneListPerGadget) {
    EXPECT_EQ(RMGTags.size(), 77u);
    int lists = 0;
    // The comparison counts as 0 or 1, so the sum reaches RM_CNT only if each gadget's list ends
    // in its own TAG_DONE.
    for (int i = 0; i < RM_CNT; ++i) lists += RMGadgetTags(i).back().ti_Tag == TAG_DONE;
    EXPECT_EQ(lists, RM_CNT);
    std::vector<TagItem> lv = RMGadgetTags(GD_FilesLV);
    // The end mark is part of the list: three tags and TAG_DONE make 4. In the same way a check
    // box, which has no tags, has a list of size 1.
    ASSERT_EQ(lv.size(), 4u);
    EXPECT_EQ(lv[0].ti_Tag, GTLV_ShowSelected);
    EXPECT_EQ(lv[0].ti_Data, 0u);
    EXPECT_EQ(lv[1].ti_Tag, LAYOUTA_Spacing);
    EXPECT_EQ(lv[1].ti_Data, 3u);
    EXPECT_EQ(lv[2].ti_Tag, GTLV_Selected);
    EXPECT_EQ(lv[2].ti_Data, 1u);
    EXPECT_EQ(RMGadgetTags(GD_PageLength).size(), 1u);  // no tags
    EXPECT_EQ(RMGadgetTags(GD_LoadListFile)[0].ti_Tag, GT_Underscore);
}

TEST_F(Window_, GadgetsCarryTheirCreationTags) {
    // The labels of these five buttons mark their shortcut letter with an underscore, as in "_Add
    // File"; without this setting the underscore would be plain text.
    for (int b : {GD_AddFile, GD_DeleteFile, GD_BuildFuncs, GD_MakeProfile, GD_LoadListFile})
        EXPECT_EQ(RMGadgets[b]->Underscore, '_') << b;
    struct Field {
        int gadget;
        WORD maxChars;  // buffer bytes: the characters and the terminator
    };
    // The sizes count the terminator, so the two file name fields take 512 characters and the
    // function name 256.
    for (Field f : {Field{GD_FileNameStr, 513}, Field{GD_OutFileStr, 513}, Field{GD_FunctionStr, 257}}) {
        EXPECT_FALSE(RMGadgets[f.gadget]->TabCycle) << f.gadget;
        EXPECT_EQ(RMGadgets[f.gadget]->Justification, GACT_STRINGCENTER) << f.gadget;
        EXPECT_EQ(RMGadgets[f.gadget]->Info.MaxChars, f.maxChars) << f.gadget;
    }
    for (int n : {GD_LengthInt, GD_WidthInt, GD_RightInt, GD_LeftInt}) {
        EXPECT_EQ(RMGadgets[n]->Info.MaxChars, 5) << n;  // four digits
        EXPECT_EQ(RMGadgets[n]->Justification, GACT_STRINGCENTER) << n;
    }
    Gadget *lv = RMGadgets[GD_FilesLV];
    EXPECT_TRUE(lv->ShowSelected);
    EXPECT_EQ(lv->Spacing, 3);
}

TEST_F(Window_, InitialStatesAfterDisableGadgets) {
    for (int i = 0; i < RM_CNT; ++i) {
        // The fields that start disabled stand beside a check box of the same height in the
        // window: "Length:" and "page length" are both at 358. The check boxes start clear, so
        // their fields are closed. The range test relies on the four number fields having
        // consecutive IDs, rows 13 to 16 of the table.
        bool disabled = i == GD_FunctionStr || (i >= GD_LengthInt && i <= GD_LeftInt);
        EXPECT_EQ((RMGadgets[i]->Flags & GFLG_DISABLED) != 0, disabled) << i;
        if (RMGadgets[i]->Kind == CHECKBOX_KIND) {
            EXPECT_FALSE(RMGadgets[i]->Checked) << i;
        }
    }
    // A disabled field still holds its default: "main" and the four numbers can be read although
    // the user cannot edit them yet.
    EXPECT_STREQ(GadgetString(GD_FunctionStr), "main");
    EXPECT_STREQ(GadgetString(GD_OutFileStr), "");
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "");
    EXPECT_EQ(GadgetNumber(GD_LengthInt), 66);
    EXPECT_EQ(GadgetNumber(GD_WidthInt), 80);
    EXPECT_EQ(GadgetNumber(GD_RightInt), 5);
    EXPECT_EQ(GadgetNumber(GD_LeftInt), 5);
    EXPECT_EQ(RMGadgets[GD_FilesLV]->Labels, nullptr);  // no rows until the list first changes
}

TEST_F(Window_, MenuStripHasTheProjectMenuWithItsHandlersAndKeys) {
    ASSERT_NE(RMMenus, nullptr);
    EXPECT_EQ(RMWnd->MenuStrip, RMMenus);
    EXPECT_EQ(RMMenus->MenuName, "PROJECT");
    EXPECT_EQ(RMMenus->NextMenu, nullptr);
    constexpr UWORD ON = ITEMENABLED, OFF = 0;  // the views wait for a profile
    struct Item {
        const char *label;
        bool bar;
        char key;
        UWORD flags;
        APTR handler;
    };
    // The strip in order, separator bars included. A bar has no handler and no key but is enabled
    // like an ordinary item. Flags are compared whole, so a tick on "Modern C rules" at start-up
    // would fail the test.
    const Item items[] = {
        {"Load Built Functions..", false, 0, ON, h(RMLoadFuncsMI)},
        {"Save Built Functions..", false, 0, ON, h(RMSaveFuncsMI)},
        {"Add Directory...", false, 0, ON, h(RMAddDirectoryMI)},
        {"", true, 0, ON, nullptr},
        {"About..", false, 'I', ON, h(RMAboutMI)},
        {"Help!", false, 'H', ON, h(RMHelpMI)},
        {"", true, 0, ON, nullptr},
        {"Modern C rules", false, 0, ON | CHECKIT, h(RMModernRulesMI)},  // a checkmark, not ticked: classic
        {"", true, 0, ON, nullptr},
        {"Show Report", false, 0, OFF, h(RMShowReportMI)},
        {"Show Graph", false, 0, OFF, h(RMShowGraphMI)},
        {"Save Graph...", false, 0, OFF, h(RMSaveGraphMI)},
        {"Save JSON...", false, 0, OFF, h(RMSaveJsonMI)},
        {"Save HTML...", false, 0, OFF, h(RMSaveHtmlMI)},
    };
    MenuItem *m = RMMenus->FirstItem;
    for (const Item &want : items) {
        // Stops at a strip that is too short, before the null item is read; the check behind the
        // loop catches one that is too long.
        ASSERT_NE(m, nullptr);
        SCOPED_TRACE(want.label);
        EXPECT_EQ(m->Label, want.label);
        EXPECT_EQ(m->Bar, want.bar);
        EXPECT_EQ(m->Command, want.key);
        EXPECT_EQ(m->Flags, want.flags);
        EXPECT_EQ(m->UserData, want.handler);
        m = m->NextItem;
    }
    EXPECT_EQ(m, nullptr);
    // 14 entries with the three bars, plus the title and the end mark: 16.
    EXPECT_EQ(RMNewMenu.size(), std::size(items) + 2);  // the title, the items, the end
    EXPECT_EQ(RMNewMenu.back().nm_Type, NM_END);
}

// Every item is reached by its handler at its place in the strip; one no item carries has no
// place.
TEST_F(Window_, AMenuItemIsFoundByItsHandler) {
    const struct {
        MenuHandler handler;
        UWORD item;  // counted from the first item, bars included
    } cases[] = {{RMLoadFuncsMI, 0}, {RMAddDirectoryMI, 2}, {RMAboutMI, 4}, {RMHelpMI, 5}, {RMModernRulesMI, 7},
                 {RMShowReportMI, 9}, {RMSaveJsonMI, 12}, {RMSaveHtmlMI, 13}};
    for (const auto &c : cases) {
        UWORD code = MenuNumber(c.handler);
        // The code packs menu, item and sub-item; 0x1F in the last place means no sub-item. Bars
        // take a number too, so "Add Directory..." is item 2 but "About.." is item 4, behind the
        // bar at 3.
        EXPECT_EQ(code, FULLMENUNUM(0, c.item, 0x1F)) << c.item;
        // The way back: the code must lead to the item whose handler it was made from.
        MenuItem *item = ItemAddress(RMMenus, code);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->UserData, h(c.handler));
    }
    // The bars carry a null handler, yet asking for null must not find the first of them, item 3.
    EXPECT_EQ(MenuNumber(nullptr), MENUNULL);
    // A handler of the right type that no item carries; the lambda converts to a plain function
    // pointer with an address of its own.
    EXPECT_EQ(MenuNumber([]() -> LONG { return 1; }), MENUNULL);
    // The view items are 9 to 13, in strip order: the same five that start disabled in the menu
    // test above.
    EXPECT_EQ(MenuNumbers(MenuKind::View),
              (std::vector<UWORD>{FULLMENUNUM(0, 9, 0x1F), FULLMENUNUM(0, 10, 0x1F), FULLMENUNUM(0, 11, 0x1F),
                                  FULLMENUNUM(0, 12, 0x1F), FULLMENUNUM(0, 13, 0x1F)}));
}

TEST_F(Window_, OpensCentredUnsizableAndActiveWithItsTitles) {
    // 640 x 500 inside, on the 1024 x 768 headless screen with borders 4/4 and 2 below.
    EXPECT_EQ(RMWnd->LeftEdge, (1024 - 640) / 2);
    // The inside size is what gets centred, without borders: 134 from the top and 192 from the
    // left. The outer size adds them: 640 + 4 + 4 = 648 wide and 500 + 11 + 2 = 513 high.
    EXPECT_EQ(RMWnd->TopEdge, (768 - 500) / 2);
    EXPECT_EQ(RMWnd->Width, 640 + OffX + 4);
    EXPECT_EQ(RMWnd->Height, 500 + OffY + 2);
    EXPECT_EQ(RMWnd->Flags, 0x100Eu);
    // Compared as a whole set, so a message class too many fails as well as one missing.
    EXPECT_EQ(RMWnd->IDCMPFlags, IDCMP_REFRESHWINDOW | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_GADGETDOWN |
                                     IDCMP_GADGETUP | IDCMP_MENUPICK | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY |
                                     IDCMP_VANILLAKEY | IDCMP_INTUITICKS);
    EXPECT_STREQ(RMWnd->Title, "Ramulet, a profiler of C sources (C) 2026:");
    EXPECT_STREQ(RMWnd->ScreenTitle, "Ramulet (Linux edition) (C) 2026 by the Ramulet authors:");
    EXPECT_EQ(RMWnd->WScreen, Scr);
    EXPECT_EQ(RMWnd->FirstGadget, RMGList);
}

// The boxes surround the gadgets of the table in the same design units. The upper one spans 4 to
// 258 and holds the file list down to the buttons that end at 252; the lower one spans 295 to 477,
// from above "Output Name:" at 305 to below the last check box, which ends at 465.
TEST_F(Window_, TwoRaisedBevelBoxesFrameTheUpperAndLowerParts) {
    ASSERT_EQ(RMWnd->bevels.size(), 2u);
    const Window::Bevel &up = RMWnd->bevels[0], &low = RMWnd->bevels[1];
    EXPECT_EQ(up.left, OffX + 7);
    EXPECT_EQ(up.top, OffY + 4);
    EXPECT_EQ(up.width, 625);
    EXPECT_EQ(up.height, 254);
    EXPECT_EQ(low.left, OffX + 7);
    EXPECT_EQ(low.top, OffY + 295);
    EXPECT_EQ(low.width, 625);
    EXPECT_EQ(low.height, 182);
    EXPECT_FALSE(up.recessed);
    EXPECT_FALSE(low.recessed);
}

TEST_F(Window_, ClosingForgetsEverythingSoASecondCloseDoesNothing) {
    EXPECT_EQ(RMCloseWindow(), 0);
    EXPECT_EQ(RMWnd, nullptr);
    EXPECT_EQ(RMMenus, nullptr);
    EXPECT_EQ(RMGList, nullptr);
    EXPECT_EQ(RMFont, nullptr);
    // The array is cleared along with the list, so no entry is left pointing at a gadget that went
    // with the window.
    EXPECT_EQ(RMGadgets[0], nullptr);
    // No expectation follows: these calls pass by returning normally although the pointers are
    // already null.
    CloseRMWindow();
    ShutDownProgram();
}

TEST_F(Window_, StatusLineKeepsSeventyNineCharactersAndComesBack) {
    std::string longText(100, 's');
    ShowStatus(longText.c_str());
    // Of the 100 characters 79 remain; the rest is cut off without an error.
    EXPECT_EQ(std::string(RMWnd->Title), std::string(79, 's'));
    // Passing the usual title ends the status display; there is no separate call to restore it.
    ShowStatus(RMWdt);
    EXPECT_STREQ(RMWnd->Title, RMWdt);
}
