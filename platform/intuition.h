// intuition.h: screens, windows, gadgets, menus, requesters and the file requester.
// The records keep the state the programs read and change; a backend (headless or FLTK)
// shows them and delivers the user's input as IntuiMessages on the window's port.
#pragma once
#include <array>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/exec.h"
#include "platform/types.h"

// ---- tags ----
struct TagItem {
    ULONG ti_Tag;
    uintptr_t ti_Data;
};
constexpr ULONG TAG_DONE = 0;
constexpr ULONG TAG_END = 0;
constexpr ULONG TAG_USER = 0x80000000u;

namespace tag_detail {
template <typename T> uintptr_t value(T v) {
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<uintptr_t>(v);
    else if constexpr (std::is_same_v<T, std::nullptr_t>) return 0;
    else return static_cast<uintptr_t>(static_cast<intptr_t>(v));
}
// Packs (tag, value, ..., TAG_DONE) into a tag list.
template <typename... A> std::vector<TagItem> pack(A... a) {
    uintptr_t v[] = {value(a)..., 0, 0};
    std::vector<TagItem> tags;
    for (size_t i = 0; i + 1 < sizeof...(A) + 2; i += 2) {
        tags.push_back({static_cast<ULONG>(v[i]), v[i + 1]});
        if (tags.back().ti_Tag == TAG_DONE) break;
    }
    if (tags.empty() || tags.back().ti_Tag != TAG_DONE) tags.push_back({TAG_DONE, 0});
    return tags;
}
}  // namespace tag_detail

// ---- graphics ----
struct TextAttr {
    CONST_STRPTR ta_Name;
    UWORD ta_YSize;
    UBYTE ta_Style;
    UBYTE ta_Flags;
};
struct TextFont {
    UWORD tf_YSize;
    UWORD tf_XSize;
    std::string name;
};
struct RastPort {
    TextFont *Font;
    struct Window *window;
};
TextFont *DefaultFont();  // the system default font (the graphics base's)
TextFont *OpenDiskFont(const TextAttr *attr);
void CloseFont(TextFont *font);  // accepts null
WORD IntuiTextLength(const TextAttr *attr, CONST_STRPTR text);

// ---- screens and windows ----
struct Screen {
    WORD LeftEdge, TopEdge, Width, Height;
    BYTE WBorTop, WBorLeft, WBorRight, WBorBottom;
    TextAttr *Font;
    RastPort RPort;
    std::string name;
    TextAttr fontAttr;
    TextFont font;
};

struct MsgPort {
    UBYTE mp_SigBit;
};

struct IntuiMessage {
    ULONG Class;
    UWORD Code;
    UWORD Qualifier;
    APTR IAddress;
    WORD MouseX, MouseY;
    struct Window *IDCMPWindow;
};

constexpr ULONG IDCMP_SIZEVERIFY = 0x00000001;
constexpr ULONG IDCMP_REFRESHWINDOW = 0x00000004;
constexpr ULONG IDCMP_MOUSEBUTTONS = 0x00000008;
constexpr ULONG IDCMP_MOUSEMOVE = 0x00000010;
constexpr ULONG IDCMP_GADGETDOWN = 0x00000020;
constexpr ULONG IDCMP_GADGETUP = 0x00000040;
constexpr ULONG IDCMP_REQVERIFY = 0x00000800;
constexpr ULONG IDCMP_MENUPICK = 0x00000100;
constexpr ULONG IDCMP_CLOSEWINDOW = 0x00000200;
constexpr ULONG IDCMP_RAWKEY = 0x00000400;
constexpr ULONG IDCMP_MENUVERIFY = 0x00002000;
constexpr ULONG IDCMP_VANILLAKEY = 0x00200000;
constexpr ULONG IDCMP_INTUITICKS = 0x00400000;

constexpr ULONG WFLG_DRAGBAR = 0x0002;
constexpr ULONG WFLG_DEPTHGADGET = 0x0004;
constexpr ULONG WFLG_CLOSEGADGET = 0x0008;
constexpr ULONG WFLG_ACTIVATE = 0x1000;

constexpr ULONG WA_Dummy = TAG_USER + 99;
constexpr ULONG WA_Left = WA_Dummy + 1;
constexpr ULONG WA_Top = WA_Dummy + 2;
constexpr ULONG WA_Width = WA_Dummy + 3;
constexpr ULONG WA_Height = WA_Dummy + 4;
constexpr ULONG WA_IDCMP = WA_Dummy + 7;
constexpr ULONG WA_Flags = WA_Dummy + 8;
constexpr ULONG WA_Gadgets = WA_Dummy + 9;
constexpr ULONG WA_Title = WA_Dummy + 11;
constexpr ULONG WA_ScreenTitle = WA_Dummy + 12;
constexpr ULONG WA_CustomScreen = WA_Dummy + 13;

struct Gadget;
struct Menu;

struct Window {
    WORD LeftEdge, TopEdge, Width, Height;
    BYTE BorderLeft, BorderTop, BorderRight, BorderBottom;
    CONST_STRPTR Title;
    CONST_STRPTR ScreenTitle;
    ULONG IDCMPFlags;
    ULONG Flags;
    MsgPort *UserPort;
    RastPort *RPort;
    Screen *WScreen;
    Gadget *FirstGadget;
    Menu *MenuStrip;
    // kept by the platform layer
    MsgPort port;
    RastPort rastPort;
    std::deque<IntuiMessage> queue;
    std::vector<IntuiMessage *> outstanding;
    struct Bevel {
        WORD left, top, width, height;
        bool recessed;
    };
    std::vector<Bevel> bevels;
    void *backendData;
};

Screen *LockPubScreen(CONST_STRPTR name);  // null when there is no display
void UnlockPubScreen(CONST_STRPTR name, Screen *screen);
Window *OpenWindowTagList(const void *newWindow, const TagItem *tags);
template <typename... A> Window *OpenWindowTags(const void *nw, A... a) {
    auto tags = tag_detail::pack(a...);
    return OpenWindowTagList(nw, tags.data());
}
void CloseWindow(Window *window);  // accepts null
void SetWindowTitles(Window *window, CONST_STRPTR windowTitle, CONST_STRPTR screenTitle);
inline const CONST_STRPTR TITLE_UNCHANGED = reinterpret_cast<CONST_STRPTR>(static_cast<intptr_t>(-1));
void ModifyIDCMP(Window *window, ULONG flags);

// The active window and screen, as the intuition base holds them.
struct IntuitionBaseData {
    Window *ActiveWindow;
    Screen *ActiveScreen;
};
IntuitionBaseData *LockIBase(ULONG);
void UnlockIBase(IntuitionBaseData *);

// Requesters: the texts are shown as they are; no format directive is interpreted.
struct EasyStruct {
    ULONG es_StructSize;
    ULONG es_Flags;
    CONST_STRPTR es_Title;
    CONST_STRPTR es_TextFormat;
    CONST_STRPTR es_GadgetFormat;
};
// Returns the button chosen: 1 for the leftmost, 2 for the next, ..., 0 for the rightmost.
LONG EasyRequestArgs(Window *window, const EasyStruct *es, ULONG *idcmp, const void *args);

// ---- gadtools ----
constexpr ULONG GENERIC_KIND = 0;
constexpr ULONG BUTTON_KIND = 1;
constexpr ULONG CHECKBOX_KIND = 2;
constexpr ULONG INTEGER_KIND = 3;
constexpr ULONG LISTVIEW_KIND = 4;
constexpr ULONG STRING_KIND = 12;

constexpr ULONG PLACETEXT_LEFT = 0x0001;
constexpr ULONG PLACETEXT_RIGHT = 0x0002;
constexpr ULONG PLACETEXT_ABOVE = 0x0004;
constexpr ULONG PLACETEXT_BELOW = 0x0008;
constexpr ULONG PLACETEXT_IN = 0x0010;
constexpr ULONG NG_HIGHLABEL = 0x0020;

constexpr ULONG GT_TagBase = TAG_USER + 0x80000;
constexpr ULONG GTCB_Checked = GT_TagBase + 4;
constexpr ULONG GTLV_Top = GT_TagBase + 5;
constexpr ULONG GTLV_Labels = GT_TagBase + 6;
constexpr ULONG GTLV_ShowSelected = GT_TagBase + 8;
constexpr ULONG GTLV_Selected = GT_TagBase + 9;
constexpr ULONG GTIN_Number = GT_TagBase + 47;
constexpr ULONG GTIN_MaxChars = GT_TagBase + 48;
constexpr ULONG GTMN_FrontPen = GT_TagBase + 50;
constexpr ULONG GTBB_Recessed = GT_TagBase + 51;
constexpr ULONG GT_VisualInfo = GT_TagBase + 52;
constexpr ULONG GTST_String = GT_TagBase + 45;
constexpr ULONG GTST_MaxChars = GT_TagBase + 46;
constexpr ULONG GT_Underscore = GT_TagBase + 64;
constexpr ULONG GA_Dummy = TAG_USER + 0x30000;
constexpr ULONG GA_Disabled = GA_Dummy + 14;
constexpr ULONG GA_TabCycle = GA_Dummy + 36;
constexpr ULONG LAYOUTA_Spacing = TAG_USER + 0x38002;
constexpr ULONG STRINGA_Justification = TAG_USER + 0x32010;
constexpr ULONG GACT_STRINGLEFT = 0;
constexpr ULONG GACT_STRINGCENTER = 0x0200;
constexpr ULONG GACT_STRINGRIGHT = 0x0400;
constexpr uintptr_t LABELS_DETACHED = ~static_cast<uintptr_t>(0);  // GTLV_Labels ~0

constexpr UWORD GFLG_SELECTED = 0x0080;
constexpr UWORD GFLG_DISABLED = 0x0100;

struct NewGadget {
    WORD ng_LeftEdge, ng_TopEdge;
    WORD ng_Width, ng_Height;
    CONST_STRPTR ng_GadgetText;
    const TextAttr *ng_TextAttr;
    UWORD ng_GadgetID;
    ULONG ng_Flags;
    APTR ng_VisualInfo;
    APTR ng_UserData;
};

struct StringInfo {
    STRPTR Buffer;
    WORD MaxChars;
    LONG LongInt;
};

struct Gadget {
    Gadget *NextGadget;
    WORD LeftEdge, TopEdge, Width, Height;
    UWORD Flags;
    UWORD GadgetID;
    APTR UserData;
    APTR SpecialInfo;  // StringInfo of string and integer gadgets
    // gadtools state kept by the platform layer
    ULONG Kind;
    std::string Label;
    ULONG LabelPlace;  // the PLACETEXT_ value and NG_HIGHLABEL
    char Underscore;   // the shortcut marker, 0 when none
    bool Checked;
    bool TabCycle;
    ULONG Justification;
    List *Labels;      // list view rows (null: none; detached while LabelsDetached)
    bool LabelsDetached;
    LONG Selected;     // list view: selected row, -1 none
    bool ShowSelected;
    LONG Spacing;
    StringInfo Info;
    std::vector<char> Text;  // string buffer of MaxChars + 1 bytes
    void *backendData;
};

Gadget *CreateContext(Gadget **glist);
Gadget *CreateGadgetA(ULONG kind, Gadget *previous, const NewGadget *ng, const TagItem *tags);
void FreeGadgets(Gadget *glist);  // accepts null
void GT_SetGadgetAttrsA(Gadget *gadget, Window *window, void *requester, const TagItem *tags);
template <typename... A> void GT_SetGadgetAttrs(Gadget *g, Window *w, void *r, A... a) {
    auto tags = tag_detail::pack(a...);
    GT_SetGadgetAttrsA(g, w, r, tags.data());
}
void GT_RefreshWindow(Window *window, void *requester);
IntuiMessage *GT_GetIMsg(MsgPort *port);  // null when the port is empty
void GT_ReplyIMsg(IntuiMessage *message);
void GT_BeginRefresh(Window *window);
void GT_EndRefresh(Window *window, BOOL complete);
APTR GetVisualInfoA(Screen *screen, const TagItem *tags);
void FreeVisualInfo(APTR visualInfo);
void DrawBevelBoxA(RastPort *rp, WORD left, WORD top, WORD width, WORD height, const TagItem *tags);
template <typename... A> void DrawBevelBox(RastPort *rp, WORD l, WORD t, WORD w, WORD h, A... a) {
    auto tags = tag_detail::pack(a...);
    DrawBevelBoxA(rp, l, t, w, h, tags.data());
}

// Menus
constexpr UBYTE NM_END = 0;
constexpr UBYTE NM_TITLE = 1;
constexpr UBYTE NM_ITEM = 2;
constexpr UBYTE NM_SUB = 3;
inline const STRPTR NM_BARLABEL = reinterpret_cast<STRPTR>(static_cast<intptr_t>(-1));
constexpr UWORD MENUNULL = 0xFFFF;
// Item flags: a checkmark item, and whether it is ticked; a NewMenu item made disabled, and a
// MenuItem that can be chosen.
constexpr UWORD CHECKIT = 0x0001;
constexpr UWORD CHECKED = 0x0100;
constexpr UWORD NM_ITEMDISABLED = 0x0010;  // NewMenu flag
constexpr UWORD ITEMENABLED = 0x0010;      // MenuItem flag
struct NewMenu {
    UBYTE nm_Type;
    CONST_STRPTR nm_Label;
    CONST_STRPTR nm_CommKey;
    UWORD nm_Flags;
    LONG nm_MutualExclude;
    APTR nm_UserData;
};
struct MenuItem {
    MenuItem *NextItem;
    std::string Label;  // empty for a separator bar
    bool Bar;
    char Command;       // the command key, 0 when none
    UWORD Flags;
    APTR UserData;
    MenuItem *NextSelect;  // further items of a multiple selection
};
struct Menu {
    Menu *NextMenu;
    std::string MenuName;
    MenuItem *FirstItem;
    std::vector<MenuItem> items;  // storage behind FirstItem
};
#define GTMENUITEM_USERDATA(item) ((item)->UserData)
constexpr UWORD MENUNUM(UWORD code) { return code & 0x1F; }
constexpr UWORD ITEMNUM(UWORD code) { return (code >> 5) & 0x3F; }
constexpr UWORD SUBNUM(UWORD code) { return (code >> 11) & 0x1F; }
constexpr UWORD FULLMENUNUM(UWORD menu, UWORD item, UWORD sub) {
    return static_cast<UWORD>((menu & 0x1F) | ((item & 0x3F) << 5) | ((sub & 0x1F) << 11));
}
Menu *CreateMenusA(const NewMenu *newMenu, const TagItem *tags);
template <typename... A> Menu *CreateMenus(const NewMenu *nm, A... a) {
    auto tags = tag_detail::pack(a...);
    return CreateMenusA(nm, tags.data());
}
BOOL LayoutMenusA(Menu *menu, APTR visualInfo, const TagItem *tags);
void FreeMenus(Menu *menu);  // accepts null
BOOL SetMenuStrip(Window *window, Menu *menu);
void ClearMenuStrip(Window *window);
MenuItem *ItemAddress(Menu *menu, UWORD code);
// Enables or disables the menu item of a FULLMENUNUM code in the window's menu strip.
void OnMenu(Window *window, UWORD code);
void OffMenu(Window *window, UWORD code);

// ---- asl file requester ----
constexpr ULONG ASL_FileRequest = 0;
constexpr ULONG ASL_TB = TAG_USER + 0x80000;
constexpr ULONG ASLFR_Window = ASL_TB + 2;
constexpr ULONG ASLFR_TitleText = ASL_TB + 1;
constexpr ULONG ASLFR_InitialLeftEdge = ASL_TB + 3;
constexpr ULONG ASLFR_InitialTopEdge = ASL_TB + 4;
constexpr ULONG ASLFR_InitialWidth = ASL_TB + 5;
constexpr ULONG ASLFR_InitialHeight = ASL_TB + 6;
constexpr ULONG ASLFR_PositiveText = ASL_TB + 18;
constexpr ULONG ASLFR_NegativeText = ASL_TB + 19;
constexpr ULONG ASLFR_InitialFile = ASL_TB + 8;
constexpr ULONG ASLFR_InitialDrawer = ASL_TB + 9;
constexpr ULONG ASLFR_InitialPattern = ASL_TB + 10;
constexpr ULONG ASLFR_Flags1 = ASL_TB + 20;
constexpr ULONG ASLFR_Flags2 = ASL_TB + 22;
constexpr ULONG ASLFR_SleepWindow = ASL_TB + 43;
constexpr ULONG ASLFR_PrivateIDCMP = ASL_TB + 42;
constexpr ULONG ASLFR_DoMultiSelect = ASL_TB + 47;  // several files may be chosen (fr_ArgList)
constexpr ULONG ASLFR_DrawersOnly = ASL_TB + 48;    // a drawer is chosen (fr_Drawer), no file
constexpr ULONG FRF_DOPATTERNS = 1u << 0;
constexpr ULONG FRF_REJECTICONS = 1u << 0;

struct FileRequester {
    STRPTR fr_File;
    STRPTR fr_Drawer;
    // With ASLFR_DoMultiSelect: every file chosen, each a name in fr_Drawer (fr_File is the
    // first); without it, none.
    LONG fr_NumArgs;
    std::vector<std::string> fr_ArgList;
    // kept by the platform layer
    std::string file, drawer;
    std::vector<TagItem> tags;
};
FileRequester *AllocAslRequest(ULONG kind, const TagItem *tags);
BOOL AslRequest(FileRequester *request, const TagItem *tags);  // FALSE when cancelled
void FreeAslRequest(FileRequester *request);                   // accepts null
const TagItem *FindTagItem(ULONG tag, const TagItem *tags);
// Amiga wildcards: #? any run, ? one character, (a|b) alternatives, ~ negation; case ignored.
bool MatchPatternNoCase(const char *pattern, const char *name);

// ---- viewers ----
// A read-only text in a window of its own, with a field to find a text in it.
struct TextView {
    std::string title, text;
    std::string findLabel, notFound;  // the find field's label, and what it says after a miss
};
// A picture file (PNG) in a scrollable window of its own, with buttons to zoom in, out and
// to fit the window.
struct PictureView {
    std::string title, path;
    std::string zoomIn, zoomOut, fit;  // the buttons' labels
};
// Each shows its view until the user closes it; FALSE when it cannot be shown.
BOOL ShowTextWindow(Window *parent, const TextView &view);
BOOL ShowPictureWindow(Window *parent, const PictureView &view);

// ---- backends ----
// What a backend does for the records above. The headless backend keeps everything in
// memory and takes its input from a script; the FLTK backend shows real widgets.
class UIBackend {
public:
    virtual ~UIBackend() = default;
    virtual bool openScreen(Screen &screen) = 0;   // false when there is no display
    virtual void closeScreen(Screen &screen) = 0;
    virtual bool openWindow(Window &window) = 0;
    virtual void closeWindow(Window &window) = 0;
    virtual void gadgetChanged(Window &window, Gadget &gadget) = 0;
    virtual void titleChanged(Window &window) = 0;
    virtual void menusChanged(Window &window) = 0;
    virtual void bevelsChanged(Window &window) = 0;
    // Blocks until WaitCanReturn(window): a message is queued on the window's port, or a signal
    // the Wait in progress waits for has come.
    virtual void waitForMessages(Window &window) = 0;
    // Called by Signal from any thread: a waitForMessages in progress looks at WaitCanReturn
    // again. Without it a backend sees signals only with the next message.
    virtual void wake() {}
    virtual LONG easyRequest(Window *window, const EasyStruct &es) = 0;
    virtual bool fileRequest(Window *window, FileRequester &request) = 0;
    // Optional services: without them the font requester is cancelled and nothing is drawn.
    virtual bool fontRequest(Window *, CONST_STRPTR /*title*/, std::string & /*name*/, UWORD & /*size*/) { return false; }
    virtual void drawArc(Window &, WORD /*cx*/, WORD /*cy*/, WORD /*rx*/, WORD /*ry*/, LONG /*start*/, LONG /*end*/) {}
    // Optional viewers: without them nothing is shown and the calls give false.
    virtual bool showText(Window *, const TextView &) { return false; }
    virtual bool showPicture(Window *, const PictureView &) { return false; }
};
// The asl font requester: false when cancelled; name and size of the font chosen.
BOOL AslFontRequest(Window *window, CONST_STRPTR title, std::string &name, UWORD &size);
// graphics: part of an ellipse around (cx, cy), angles in degrees counter-clockwise from 3 o'clock.
void DrawArc(RastPort *rp, WORD cx, WORD cy, WORD rx, WORD ry, LONG startDegrees, LONG endDegrees);

void SetUIBackend(UIBackend *backend);  // null selects the headless backend
UIBackend &CurrentUIBackend();
// For a backend's waitForMessages: true once a message is queued on the window's port or a
// signal that the Wait in progress waits for has come (exec.h).
bool WaitCanReturn(const Window &window);
// Puts a message on the window's port (backends and tests).
void PostIntuiMessage(Window *window, ULONG cls, UWORD code, APTR iaddress, UWORD qualifier = 0);
