// window.cpp: the main window's gadget, tag and menu tables; opening, drawing, closing.
// The tables hold the design layout; OpenRMWindow scales it with the font record CFont.
#include "window.h"

#include "CommonFuncs.h"
#include "commands.h"
#include "config.h"
#include "filelist.h"
#include "funcmenu.h"
#include "rulesmenu.h"
#include "questions.h"
#include "startup.h"
#include "viewmenu.h"

namespace {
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

WORD scaleX(WORD x) { return static_cast<WORD>(CFont.OffX + ComputeX(CFont.FontX, static_cast<UWORD>(x))); }
WORD scaleY(WORD y) { return static_cast<WORD>(CFont.OffY + ComputeY(CFont.FontY, static_cast<UWORD>(y))); }
WORD scaleW(WORD w) { return static_cast<WORD>(ComputeX(CFont.FontX, static_cast<UWORD>(w))); }
WORD scaleH(WORD h) { return static_cast<WORD>(ComputeY(CFont.FontY, static_cast<UWORD>(h))); }

StringInfo *infoOf(int index) {
    Gadget *g = index >= 0 && index < RM_CNT ? RMGadgets[index] : nullptr;
    return g ? static_cast<StringInfo *>(g->SpecialInfo) : nullptr;
}
}  // namespace

const UWORD RMWidth = 640, RMHeight = 500;

// left, top, width, height, label (SetupCatalog), font, ID, label place, visual info, handler
std::array<NewGadget, RM_CNT> RMNGad = {{
    {147, 358, 26, 11, nullptr, nullptr, GD_PageLength, LEFT, nullptr, handler(PageLengthClicked)},
    {147, 381, 26, 11, nullptr, nullptr, GD_PageWidth, LEFT, nullptr, handler(PageWidthClicked)},
    {147, 404, 26, 11, nullptr, nullptr, GD_RightMargin, LEFT, nullptr, handler(RightMarginClicked)},
    {147, 427, 26, 11, nullptr, nullptr, GD_LeftMargin, LEFT, nullptr, handler(LeftMarginClicked)},
    {147, 454, 26, 11, nullptr, nullptr, GD_StatsOnly, LEFT, nullptr, handler(StatsOnlyClicked)},
    {147, 329, 26, 11, nullptr, nullptr, GD_TargetFunction, LEFT, nullptr, handler(TargetFunctionClicked)},
    {17, 26, 101, 20, nullptr, nullptr, GD_AddFile, IN, nullptr, handler(AddFileClicked)},
    {17, 54, 101, 20, nullptr, nullptr, GD_DeleteFile, IN, nullptr, handler(DeleteFileClicked)},
    {122, 26, 495, 185, nullptr, nullptr, GD_FilesLV, ABOVE_HIGH, nullptr, handler(FilesLVClicked)},
    {122, 207, 495, 20, nullptr, nullptr, GD_FileNameStr, 0, nullptr, handler(FileNameStrClicked)},
    {264, 232, 139, 20, nullptr, nullptr, GD_BuildFuncs, IN, nullptr, handler(BuildFuncsClicked)},
    {263, 305, 355, 20, nullptr, nullptr, GD_OutFileStr, LEFT, nullptr, handler(OutFileStrClicked)},
    {263, 329, 355, 20, nullptr, nullptr, GD_FunctionStr, LEFT, nullptr, handler(FunctionStrClicked)},
    {263, 358, 47, 20, nullptr, nullptr, GD_LengthInt, LEFT, nullptr, handler(LengthIntClicked)},
    {263, 381, 47, 20, nullptr, nullptr, GD_WidthInt, LEFT, nullptr, handler(WidthIntClicked)},
    {263, 404, 47, 20, nullptr, nullptr, GD_RightInt, LEFT, nullptr, handler(RightIntClicked)},
    {263, 427, 47, 20, nullptr, nullptr, GD_LeftInt, LEFT, nullptr, handler(LeftIntClicked)},
    {415, 360, 118, 20, nullptr, nullptr, GD_MakeProfile, IN, nullptr, handler(MakeProfileClicked)},
    {122, 232, 133, 20, nullptr, nullptr, GD_LoadListFile, IN, nullptr, handler(LoadListFileClicked)},
}};

const std::array<UWORD, RM_CNT> RMGTypes = {
    CHECKBOX_KIND, CHECKBOX_KIND, CHECKBOX_KIND, CHECKBOX_KIND, CHECKBOX_KIND, CHECKBOX_KIND,
    BUTTON_KIND, BUTTON_KIND, LISTVIEW_KIND, STRING_KIND, BUTTON_KIND, STRING_KIND, STRING_KIND,
    INTEGER_KIND, INTEGER_KIND, INTEGER_KIND, INTEGER_KIND, BUTTON_KIND, BUTTON_KIND,
};

// One list per gadget, each ended by TAG_DONE.
const std::array<ULONG, RM_TAG_CNT> RMGTags = {
    TAG_DONE, TAG_DONE, TAG_DONE, TAG_DONE, TAG_DONE, TAG_DONE,  // the six checkboxes
    GT_Underscore, '_', TAG_DONE,                                 // _Add File
    GT_Underscore, '_', TAG_DONE,                                 // _Delete File
    GTLV_ShowSelected, 0, LAYOUTA_Spacing, 3, GTLV_Selected, 1, TAG_DONE,  // Source Files
    GA_TabCycle, FALSE, GTST_MaxChars, NAME_BUFFER, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE,  // file name
    GT_Underscore, '_', TAG_DONE,                                 // _Build Functions!
    GA_TabCycle, FALSE, GTST_MaxChars, NAME_BUFFER, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE,  // Output Name
    GA_TabCycle, FALSE, GTST_MaxChars, 256, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE,  // Function
    GTIN_Number, 66, GTIN_MaxChars, 4, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE,  // Length
    GTIN_Number, 80, GTIN_MaxChars, 4, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE,  // Width
    GTIN_Number, 5, GTIN_MaxChars, 4, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE,   // Right
    GTIN_Number, 5, GTIN_MaxChars, 4, STRINGA_Justification, GACT_STRINGCENTER, TAG_DONE,   // Left
    GT_Underscore, '_', TAG_DONE,                                 // Make _Profile!
    GT_Underscore, '_', TAG_DONE,                                 // _Load FileList!
};

std::array<Gadget *, RM_CNT> RMGadgets{};
Gadget *RMGList = nullptr;
Menu *RMMenus = nullptr;
TextFont *RMFont = nullptr;

// type, label and command key (SetupCatalog), flags, mutual exclusion, handler
std::array<NewMenu, RM_MENU_CNT> RMNewMenu = {{
    {NM_TITLE, nullptr, nullptr, 0, 0, nullptr},
    {NM_ITEM, nullptr, nullptr, 0, 0, handler(RMLoadFuncsMI)},
    {NM_ITEM, nullptr, nullptr, 0, 0, handler(RMSaveFuncsMI)},
    {NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr},
    {NM_ITEM, nullptr, nullptr, 0, 0, handler(RMAboutMI)},
    {NM_ITEM, nullptr, nullptr, 0, 0, handler(RMHelpMI)},
    {NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr},
    {NM_ITEM, nullptr, nullptr, CHECKIT, 0, handler(RMModernRulesMI)},
    {NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr},
    {NM_ITEM, nullptr, nullptr, NM_ITEMDISABLED, 0, handler(RMShowReportMI)},  // enabled after a profile
    {NM_ITEM, nullptr, nullptr, NM_ITEMDISABLED, 0, handler(RMShowGraphMI)},
    {NM_ITEM, nullptr, nullptr, NM_ITEMDISABLED, 0, handler(RMSaveGraphMI)},
    {NM_ITEM, nullptr, nullptr, NM_ITEMDISABLED, 0, handler(RMSaveJsonMI)},
    {NM_END, nullptr, nullptr, 0, 0, nullptr},
}};

std::vector<TagItem> RMGadgetTags(int index) {
    size_t pos = 0;
    for (int list = 0; list < index && pos < RMGTags.size(); ++list) {  // pairs up to TAG_DONE
        while (pos < RMGTags.size() && RMGTags[pos] != TAG_DONE) pos += 2;
        ++pos;
    }
    std::vector<TagItem> tags;
    while (pos < RMGTags.size() && RMGTags[pos] != TAG_DONE && pos + 1 < RMGTags.size()) {
        tags.push_back({RMGTags[pos], RMGTags[pos + 1]});
        pos += 2;
    }
    tags.push_back({TAG_DONE, 0});
    return tags;
}

static LONG createGadgets() {
    Gadget *previous = CreateContext(&RMGList);
    if (!previous) return -1;
    for (int i = 0; i < RM_CNT; ++i) {
        NewGadget ng = RMNGad[i];
        ng.ng_VisualInfo = VisualInfo;
        ng.ng_TextAttr = Font;
        ng.ng_LeftEdge = scaleX(ng.ng_LeftEdge);
        ng.ng_TopEdge = scaleY(ng.ng_TopEdge);
        ng.ng_Width = scaleW(ng.ng_Width);
        ng.ng_Height = scaleH(ng.ng_Height);
        std::vector<TagItem> tags = RMGadgetTags(i);
        previous = CreateGadgetA(RMGTypes[i], previous, &ng, tags.data());
        if (!previous) return -2;
        RMGadgets[i] = previous;
    }
    return 0;
}

LONG OpenRMWindow() {
    ComputeFont(Scr, Font, &CFont, RMWidth, RMHeight);
    WORD ww = static_cast<WORD>(ComputeX(CFont.FontX, RMWidth));
    WORD wh = static_cast<WORD>(ComputeY(CFont.FontY, RMHeight));
    LONG left = ((Scr ? Scr->Width : 0) - ww) / 2;
    LONG top = ((Scr ? Scr->Height : 0) - wh) / 2;
    if (!(RMFont = OpenDiskFont(Font))) return -5;
    if (LONG r = createGadgets(); r != 0) return r;
    if (!(RMMenus = CreateMenus(RMNewMenu.data(), GTMN_FrontPen, 0, TAG_DONE))) return -3;
    LayoutMenusA(RMMenus, VisualInfo, nullptr);
    LONG width = ww + CFont.OffX + (Scr ? Scr->WBorRight : 0);
    LONG height = wh + CFont.OffY + (Scr ? Scr->WBorBottom : 0);
    RMWnd = OpenWindowTags(nullptr, WA_Left, left, WA_Top, top, WA_Width, width, WA_Height, height,
                           WA_IDCMP, RM_IDCMP, WA_Flags, RM_WFLAGS, WA_Gadgets, RMGList, WA_Title, RMWdt,
                           WA_ScreenTitle, ScrTitle, WA_CustomScreen, Scr, TAG_DONE);
    if (!RMWnd) return -4;
    SetMenuStrip(RMWnd, RMMenus);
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

void DisableGadgets() {
    for (int i : {GD_FunctionStr, GD_LengthInt, GD_WidthInt, GD_LeftInt, GD_RightInt}) SetGadgetDisabled(i, TRUE);
    for (int i : {GD_TargetFunction, GD_PageLength, GD_PageWidth, GD_RightMargin, GD_LeftMargin, GD_StatsOnly})
        SetGadgetChecked(i, FALSE);
    SetGadgetString(GD_FunctionStr, "main");
}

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
    return info ? info->LongInt : 0;
}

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
