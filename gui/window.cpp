// window.cpp: the main window's gadget, tag and menu tables; opening, drawing, closing.
// The tables hold the design layout; OpenRMWindow scales it with the font record CFont.
#include "gui/window.h"

#include "GlobalObjects/CommonFuncs.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/funcmenu.h"
#include "gui/questions.h"
#include "gui/rulesmenu.h"
#include "gui/startup.h"
#include "gui/viewmenu.h"

namespace {
// Handlers of different signatures share one APTR field of a gadget or menu item, so the type is
// lost here; whoever calls one must cast it back to the exact type it had.
template <typename F> APTR handler(F f) { return reinterpret_cast<APTR>(f); }
constexpr ULONG LEFT = PLACETEXT_LEFT;
constexpr ULONG IN = PLACETEXT_IN;
constexpr ULONG ABOVE_HIGH = PLACETEXT_ABOVE | NG_HIGHLABEL;
constexpr ULONG RM_IDCMP = IDCMP_REFRESHWINDOW | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_GADGETDOWN |
                           IDCMP_GADGETUP | IDCMP_MENUPICK | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY |
                           IDCMP_VANILLAKEY | IDCMP_INTUITICKS;
constexpr ULONG RM_WFLAGS = 0x100E;  // drag bar, depth and close gadgets, activate, smart refresh

struct BevelRect {
    WORD left, top, width, height;
};
constexpr BevelRect UpperBox{7, 4, 625, 254};  // file buttons, list view, file-name field
constexpr BevelRect LowerBox{7, 295, 625, 182};  // output name, target, checkboxes, numbers

// Positions get the offset added, sizes in scaleW and scaleH do not, since a width is the same
// wherever it starts. All four read CFont, so ComputeFont must have filled it first.
WORD scaleX(WORD x) { return static_cast<WORD>(CFont.OffX + ComputeX(CFont.FontX, static_cast<UWORD>(x))); }
WORD scaleY(WORD y) { return static_cast<WORD>(CFont.OffY + ComputeY(CFont.FontY, static_cast<UWORD>(y))); }
WORD scaleW(WORD w) { return static_cast<WORD>(ComputeX(CFont.FontX, static_cast<UWORD>(w))); }
WORD scaleH(WORD h) { return static_cast<WORD>(ComputeY(CFont.FontY, static_cast<UWORD>(h))); }

// Gives null for an index out of range and for a gadget not created, or already freed by
// CloseRMWindow. SpecialInfo is a StringInfo just for string and integer gadgets, so pass no other
// kind.
StringInfo *infoOf(int index) {
    Gadget *g = index >= 0 && index < RM_CNT ? RMGadgets[index] : nullptr;
    return g ? static_cast<StringInfo *>(g->SpecialInfo) : nullptr;
}
}  // namespace

// The design size that ComputeFont scales from. GADGETS and the bevel boxes must fit in it:
// LowerBox ends at 7 + 625 = 632 across and 295 + 182 = 477 down.
const UWORD RMWidth = 640, RMHeight = 500;

namespace {
// Three pairs and the end mark. A shorter list is filled up with zeros, which tagLists leaves out;
// a longer one does not compile until this number grows.
constexpr int MOST_TAGS = 7;  // the longest creation tag list, TAG_DONE included
constexpr LONG NO_LABEL = -1;

// One gadget a row: its ID, kind, design layout, label (a message, shown through
// SetupCatalog), label place, handler and creation tags (pairs ended by TAG_DONE).
struct GadgetDef {
    RMGadgetID id;
    UWORD kind;
    WORD left, top, width, height;
    LONG label;
    ULONG place;
    APTR handler;
    std::array<ULONG, MOST_TAGS> tags;
};

constexpr ULONG CHECKBOX = CHECKBOX_KIND, BUTTON = BUTTON_KIND, LISTVIEW = LISTVIEW_KIND, STRING = STRING_KIND,
                INTEGER = INTEGER_KIND;
constexpr std::array<ULONG, MOST_TAGS> NO_TAGS = {TAG_DONE};
// GadTools underlines the character after '_' in the label instead of showing the '_', so the key
// is chosen by the catalog's text.
constexpr std::array<ULONG, MOST_TAGS> UNDERSCORE = {GT_Underscore, '_', TAG_DONE};
// FALSE is 0, the same value as TAG_DONE, so a list has to be walked in pairs: a test of every
// element would end this one after its first tag.
constexpr std::array<ULONG, MOST_TAGS> textField(ULONG maxChars) {
    return {GA_TabCycle, FALSE, GTST_MaxChars, maxChars, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE};
}
constexpr std::array<ULONG, MOST_TAGS> numberField(ULONG number) {
    return {GTIN_Number, number, GTIN_MaxChars, 4, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE};
}

// Not constexpr, because handler() casts function pointers, which a constant expression may not
// do. A checkbox and the number field it goes with share a top, such as 358 for GD_PageLength and
// GD_LengthInt.
const GadgetDef GADGETS[] = {
    {GD_PageLength, CHECKBOX, 147, 358, 26, 11, msg::GadPageLength, LEFT, handler(PageLengthClicked), NO_TAGS},
    {GD_PageWidth, CHECKBOX, 147, 381, 26, 11, msg::GadPageWidth, LEFT, handler(PageWidthClicked), NO_TAGS},
    {GD_RightMargin, CHECKBOX, 147, 404, 26, 11, msg::GadRightMargin, LEFT, handler(RightMarginClicked), NO_TAGS},
    {GD_LeftMargin, CHECKBOX, 147, 427, 26, 11, msg::GadLeftMargin, LEFT, handler(LeftMarginClicked), NO_TAGS},
    {GD_StatsOnly, CHECKBOX, 147, 454, 26, 11, msg::GadStatsOnly, LEFT, handler(StatsOnlyClicked), NO_TAGS},
    {GD_TargetFunction, CHECKBOX, 147, 329, 26, 11, msg::GadTargetFunction, LEFT, handler(TargetFunctionClicked),
     NO_TAGS},
    {GD_AddFile, BUTTON, 17, 26, 101, 20, msg::GadAddFile, IN, handler(AddFileClicked), UNDERSCORE},
    {GD_DeleteFile, BUTTON, 17, 54, 101, 20, msg::GadDeleteFile, IN, handler(DeleteFileClicked), UNDERSCORE},
    {GD_FilesLV, LISTVIEW, 122, 26, 495, 185, msg::GadSourceFiles, ABOVE_HIGH, handler(FilesLVClicked),
     {GTLV_ShowSelected, 0, LAYOUTA_Spacing, 3, GTLV_Selected, 1, TAG_DONE}},
    {GD_FileNameStr, STRING, 122, 207, 495, 20, NO_LABEL, 0, handler(FileNameStrClicked), textField(NAME_BUFFER)},
    {GD_BuildFuncs, BUTTON, 264, 232, 139, 20, msg::GadBuildFunctions, IN, handler(BuildFuncsClicked), UNDERSCORE},
    {GD_OutFileStr, STRING, 263, 305, 355, 20, msg::GadOutputName, LEFT, handler(OutFileStrClicked),
     textField(NAME_BUFFER)},
    {GD_FunctionStr, STRING, 263, 329, 355, 20, msg::GadFunction, LEFT, handler(FunctionStrClicked), textField(256)},
    {GD_LengthInt, INTEGER, 263, 358, 47, 20, msg::GadLength, LEFT, handler(LengthIntClicked), numberField(DefPageLength)},
    {GD_WidthInt, INTEGER, 263, 381, 47, 20, msg::GadWidth, LEFT, handler(WidthIntClicked), numberField(DefPageWidth)},
    {GD_RightInt, INTEGER, 263, 404, 47, 20, msg::GadRight, LEFT, handler(RightIntClicked), numberField(DefRightMargin)},
    {GD_LeftInt, INTEGER, 263, 427, 47, 20, msg::GadLeft, LEFT, handler(LeftIntClicked), numberField(DefLeftMargin)},
    {GD_MakeProfile, BUTTON, 415, 360, 118, 20, msg::GadMakeProfile, IN, handler(MakeProfileClicked), UNDERSCORE},
    {GD_LoadListFile, BUTTON, 122, 232, 133, 20, msg::GadLoadFileList, IN, handler(LoadListFileClicked), UNDERSCORE},
};
// Just the count is checked. Each row must also carry an ID of its own, since of two rows with one
// ID newGadgets would keep the later and gadget() would find the earlier.
static_assert(std::size(GADGETS) == RM_CNT, "one row per gadget ID");

// The row of each ID.
const GadgetDef &gadget(int id) {
    for (const GadgetDef &g : GADGETS)
        if (g.id == id) return g;
    return GADGETS[0];  // not reached: every ID has its row
}

std::array<NewGadget, RM_CNT> newGadgets() {
    std::array<NewGadget, RM_CNT> out{};
    // Stored by ID, not by row, so the rows may stand in any order. The null label, font and
    // visual info are filled in later, the last two by createGadgets on its own copy.
    for (const GadgetDef &g : GADGETS)
        out[g.id] = {g.left, g.top, g.width, g.height, nullptr, nullptr, static_cast<UWORD>(g.id), g.place, nullptr, g.handler};
    return out;
}

std::array<UWORD, RM_CNT> kinds() {
    std::array<UWORD, RM_CNT> out{};
    for (const GadgetDef &g : GADGETS) out[g.id] = static_cast<UWORD>(g.kind);
    return out;
}

// Joins the lists in ID order, because RMGadgetTags finds a list by counting the end marks before
// it.
std::vector<ULONG> tagLists() {
    std::vector<ULONG> out;
    for (int id = 0; id < RM_CNT; ++id) {
        const std::array<ULONG, MOST_TAGS> &tags = gadget(id).tags;
        size_t n = 0;
        while (tags[n] != TAG_DONE) n += 2;
        // Here n is the place of TAG_DONE, and + 1 takes it along: UNDERSCORE stops at n = 2 and
        // gives 3 elements, NO_TAGS stops at 0 and gives 1.
        out.insert(out.end(), tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(n) + 1);
    }
    return out;
}
}  // namespace

// Built from GADGETS: left, top, width, height, label (SetupCatalog), font, ID, label place,
// visual info, handler.
std::array<NewGadget, RM_CNT> RMNGad = newGadgets();
// These arrays must stay below GADGETS: variables of one file are initialised from top to bottom,
// and a table not yet filled would give empty entries.
const std::array<UWORD, RM_CNT> RMGTypes = kinds();
const std::vector<ULONG> RMGTags = tagLists();  // one list per gadget, each ended by TAG_DONE

// The range is tested first because gadget() answers an unknown ID with the first row, whose label
// would then be taken for this one's.
LONG GadgetLabel(int index) { return index >= 0 && index < RM_CNT ? gadget(index).label : NO_LABEL; }

// Pointers into the list that RMGList owns, set one by one in createGadgets. They are never freed
// singly; CloseRMWindow frees the list and clears them together.
std::array<Gadget *, RM_CNT> RMGadgets{};
Gadget *RMGList = nullptr;
Menu *RMMenus = nullptr;
TextFont *RMFont = nullptr;

namespace {
constexpr LONG NO_KEY = -1;
constexpr UWORD NO_SUB = 0x1F;  // the sub-item number of an item that has none

// One menu row a line, in menu order: its label (a message, shown through SetupCatalog), its
// command key (a message too, or NO_KEY), kind and handler. A new item is one row here; the
// code finds each item by its handler, so rows can be put anywhere.
struct MenuDef {
    LONG label;
    LONG key;
    MenuKind kind;
    MenuHandler handler;
};

constexpr MenuKind TITLE = MenuKind::Title, ITEM = MenuKind::Item, BAR = MenuKind::Bar,
                   CHECKMARK = MenuKind::Checkmark, VIEW = MenuKind::View;

// The order here is the order on screen and decides the item numbers. Handlers keep their own
// type, so the table can be constexpr; newMenu casts them.
constexpr MenuDef MENUS[] = {
    {msg::MenuProject, NO_KEY, TITLE, nullptr},
    {msg::MenuLoadFunctions, NO_KEY, ITEM, RMLoadFuncsMI},
    {msg::MenuSaveFunctions, NO_KEY, ITEM, RMSaveFuncsMI},
    {msg::AddDirectoryItem, NO_KEY, ITEM, RMAddDirectoryMI},
    {NO_LABEL, NO_KEY, BAR, nullptr},
    {msg::MenuAbout, msg::KeyAbout, ITEM, RMAboutMI},
    {msg::MenuHelp, msg::KeyHelp, ITEM, RMHelpMI},
    {NO_LABEL, NO_KEY, BAR, nullptr},
    {msg::ModernRulesItem, NO_KEY, CHECKMARK, RMModernRulesMI},
    {NO_LABEL, NO_KEY, BAR, nullptr},
    {msg::ShowReportItem, NO_KEY, VIEW, RMShowReportMI},
    {msg::ShowGraphItem, NO_KEY, VIEW, RMShowGraphMI},
    {msg::SaveGraphItem, NO_KEY, VIEW, RMSaveGraphMI},
    {msg::SaveJsonItem, NO_KEY, VIEW, RMSaveJsonMI},
    {msg::SaveHtmlItem, NO_KEY, VIEW, RMSaveHtmlMI},
};
// MenuNumber starts at menu -1 and relies on a title to raise it to 0 before the first item.
static_assert(MENUS[0].kind == MenuKind::Title, "every item belongs to the menu of a title above it");

NewMenu newMenu(const MenuDef &m) {
    switch (m.kind) {
    case MenuKind::Title: return {NM_TITLE, nullptr, nullptr, 0, 0, nullptr};
    // NM_BARLABEL is a special value that makes GadTools draw a separator, not a text, which is
    // why SetMenuLabels must leave it alone.
    case MenuKind::Bar: return {NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr};
    case MenuKind::Checkmark: return {NM_ITEM, nullptr, nullptr, CHECKIT, 0, handler(m.handler)};
    case MenuKind::View: return {NM_ITEM, nullptr, nullptr, NM_ITEMDISABLED, 0, handler(m.handler)};
    case MenuKind::Item: break;
    }
    return {NM_ITEM, nullptr, nullptr, 0, 0, handler(m.handler)};
}

// Labels and keys come later, from the catalog (SetMenuLabels).
std::vector<NewMenu> newMenus() {
    std::vector<NewMenu> out;
    for (const MenuDef &m : MENUS) out.push_back(newMenu(m));
    // CreateMenus gets a bare pointer and no length, so this entry is what stops it. It comes
    // after the rows, so entry i still belongs to MENUS[i].
    out.push_back({NM_END, nullptr, nullptr, 0, 0, nullptr});
    return out;
}
}  // namespace

std::vector<NewMenu> RMNewMenu = newMenus();

// Must run before OpenRMWindow creates the menus, as the labels are null until then. It stores the
// pointers Msg gives, so those texts have to stay in place while RMNewMenu is used.
void SetMenuLabels() {
    for (size_t i = 0; i < std::size(MENUS); ++i) {
        if (MENUS[i].kind == MenuKind::Bar) continue;
        RMNewMenu[i].nm_Label = Msg(MENUS[i].label);
        RMNewMenu[i].nm_CommKey = MENUS[i].key == NO_KEY ? nullptr : Msg(MENUS[i].key);
    }
}

// Counted as the menu strip counts: the menus from their titles, the items of each (bars
// included) from its first.
UWORD MenuNumber(MenuHandler h) {
    // For RMAboutMI the title makes menu 0, then load, save, add directory and the bar take items
    // 0 to 3, so the result is menu 0, item 4.
    int menu = -1, item = 0;
    for (const MenuDef &m : MENUS) {
        if (m.kind == MenuKind::Title) {
            ++menu;
            item = 0;
            continue;
        }
        // Without the test of h, a null handler would match the first bar, whose handler is null
        // too.
        if (h && m.handler == h) return FULLMENUNUM(static_cast<UWORD>(menu), static_cast<UWORD>(item), NO_SUB);
        ++item;
    }
    return MENUNULL;
}

std::vector<UWORD> MenuNumbers(MenuKind kind) {
    std::vector<UWORD> out;
    // Goes back through MenuNumber, which finds the first row with a handler, so a handler should
    // stand in one row only. MenuKind::View gives items 9 to 13 of menu 0.
    for (const MenuDef &m : MENUS)
        if (m.kind == kind && m.handler) out.push_back(MenuNumber(m.handler));
    return out;
}

std::vector<TagItem> RMGadgetTags(int index) {
    size_t pos = 0;
    // Skips the lists before the wanted one. For GD_AddFile (6) the six checkbox lists hold one
    // TAG_DONE each, so pos ends at 6, on GT_Underscore.
    for (int list = 0; list < index && pos < RMGTags.size(); ++list) {  // pairs up to TAG_DONE
        while (pos < RMGTags.size() && RMGTags[pos] != TAG_DONE) pos += 2;
        ++pos;
    }
    std::vector<TagItem> tags;
    // Stops at the end of the list or of the vector, so an index past the last list gives just the
    // end mark.
    while (pos < RMGTags.size() && RMGTags[pos] != TAG_DONE && pos + 1 < RMGTags.size()) {
        tags.push_back({RMGTags[pos], RMGTags[pos + 1]});
        pos += 2;
    }
    tags.push_back({TAG_DONE, 0});
    return tags;
}

static LONG createGadgets() {
    // GadTools wants RMGList to be null on entry, which CloseRMWindow restores after freeing the
    // old list.
    Gadget *previous = CreateContext(&RMGList);
    if (!previous) return -1;
    for (int i = 0; i < RM_CNT; ++i) {
        // A copy is scaled, so RMNGad keeps the design layout; scaling it in place would scale it
        // again at the next opening.
        NewGadget ng = RMNGad[i];
        ng.ng_VisualInfo = VisualInfo;
        ng.ng_TextAttr = Font;
        ng.ng_LeftEdge = scaleX(ng.ng_LeftEdge);
        ng.ng_TopEdge = scaleY(ng.ng_TopEdge);
        ng.ng_Width = scaleW(ng.ng_Width);
        ng.ng_Height = scaleH(ng.ng_Height);
        std::vector<TagItem> tags = RMGadgetTags(i);
        // Each gadget is linked behind the previous one, which puts them all in RMGList. tags must
        // live until this call returns, as only its data pointer is passed.
        previous = CreateGadgetA(RMGTypes[i], previous, &ng, tags.data());
        if (!previous) return -2;
        RMGadgets[i] = previous;
    }
    return 0;
}

// A failure returns at once and leaves what was already opened in the globals. CloseRMWindow tests
// each of them, so it can release a half-finished opening. VisualInfo and Font must be set before
// the call.
LONG OpenRMWindow() {
    // Comes first because the window size and every gadget position below are computed from CFont.
    ComputeFont(Scr, Font, &CFont, RMWidth, RMHeight);
    WORD ww = static_cast<WORD>(ComputeX(CFont.FontX, RMWidth));
    WORD wh = static_cast<WORD>(ComputeY(CFont.FontY, RMHeight));
    // Centres the scaled inner size: a screen 1280 wide and a ww of 640 give left 320. Without a
    // screen the width counts as 0.
    LONG left = ((Scr ? Scr->Width : 0) - ww) / 2;
    LONG top = ((Scr ? Scr->Height : 0) - wh) / 2;
    if (!(RMFont = OpenDiskFont(Font))) return -5;
    if (LONG r = createGadgets(); r != 0) return r;
    if (!(RMMenus = CreateMenus(RMNewMenu.data(), GTMN_FrontPen, 0, TAG_DONE))) return -3;
    LayoutMenusA(RMMenus, VisualInfo, nullptr);
    // The gadgets are shifted by OffX and OffY, so the window grows by the same amounts, and by
    // the right and bottom borders, to keep the whole layout inside.
    LONG width = ww + CFont.OffX + (Scr ? Scr->WBorRight : 0);
    LONG height = wh + CFont.OffY + (Scr ? Scr->WBorBottom : 0);
    RMWnd = OpenWindowTags(nullptr, WA_Left, left, WA_Top, top, WA_Width, width, WA_Height, height,
                           WA_IDCMP, RM_IDCMP, WA_Flags, RM_WFLAGS, WA_Gadgets, RMGList, WA_Title, RMWdt,
                           WA_ScreenTitle, ScrTitle, WA_CustomScreen, Scr, TAG_DONE);
    if (!RMWnd) return -4;
    SetMenuStrip(RMWnd, RMMenus);
    // GadTools needs this once after a window opens with its gadgets, or some of them are not
    // drawn completely. The bevel boxes are no gadgets, so RMRender draws them separately.
    GT_RefreshWindow(RMWnd, nullptr);
    RMRender();
    return 0;
}

void RMRender() {
    if (!RMWnd) return;
    ComputeFont(Scr, Font, &CFont, RMWidth, RMHeight);
    for (const BevelRect &b : {UpperBox, LowerBox})
        DrawBevelBox(RMWnd->RPort, scaleX(b.left), scaleY(b.top), scaleW(b.width), scaleH(b.height),
                     GT_VisualInfo, VisualInfo, TAG_DONE);
}

// Puts the option gadgets in their starting state: with the checkboxes unticked, the fields that
// belong to them are disabled too. The two loops must be kept in step when an option is added.
void DisableGadgets() {
    for (int i : {GD_FunctionStr, GD_LengthInt, GD_WidthInt, GD_LeftInt, GD_RightInt}) SetGadgetDisabled(i, TRUE);
    for (int i : {GD_TargetFunction, GD_PageLength, GD_PageWidth, GD_RightMargin, GD_LeftMargin, GD_StatsOnly})
        SetGadgetChecked(i, FALSE);
    SetGadgetString(GD_FunctionStr, "main");
}

// The order matters: the strip leaves the window before the menus are freed, and the window closes
// before its gadgets are freed. Pointers are cleared as they go, so a second call does nothing.
void CloseRMWindow() {
    if (RMWnd) ClearMenuStrip(RMWnd);
    if (RMMenus) {
        FreeMenus(RMMenus);
        RMMenus = nullptr;
    }
    if (RMWnd) {
        CloseWindow(RMWnd);
        RMWnd = nullptr;
    }
    if (RMGList) {
        FreeGadgets(RMGList);
        RMGList = nullptr;
        // Without this, infoOf would follow pointers into the freed list.
        RMGadgets.fill(nullptr);
    }
    if (RMFont) {
        CloseFont(RMFont);
        RMFont = nullptr;
    }
}

LONG RMCloseWindow() {
    CloseRMWindow();
    return 0;
}

// ---- gadget access ----
STRPTR GadgetString(int index) {
    static char empty[1] = "";
    StringInfo *info = infoOf(index);
    return info && info->Buffer ? info->Buffer : empty;
}

LONG GadgetNumber(int index) {
    StringInfo *info = infoOf(index);
    // A missing gadget gives 0 as well, which the caller cannot tell from a 0 typed in.
    return info ? info->LongInt : 0;
}

// Unlike the two readers above, the setters do not check index: it must be a valid gadget ID. The
// tag must also suit the gadget's kind, here a string gadget.
void SetGadgetString(int index, CONST_STRPTR text) {
    GT_SetGadgetAttrs(RMGadgets[index], RMWnd, nullptr, GTST_String, text, TAG_DONE);
}

void SetGadgetNumber(int index, LONG number) {
    GT_SetGadgetAttrs(RMGadgets[index], RMWnd, nullptr, GTIN_Number, number, TAG_DONE);
}

void SetGadgetDisabled(int index, BOOL disabled) {
    GT_SetGadgetAttrs(RMGadgets[index], RMWnd, nullptr, GA_Disabled, disabled, TAG_DONE);
}

void SetGadgetChecked(int index, BOOL checked) {
    GT_SetGadgetAttrs(RMGadgets[index], RMWnd, nullptr, GTCB_Checked, checked, TAG_DONE);
}
