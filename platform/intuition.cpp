// intuition.cpp: the state of screens, windows, gadgets and menus, and the requester calls.
#include "platform/intuition.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/headless.h"
#include "platform/tasksignals.h"

namespace {
// Not owned here: SetUIBackend stores only the pointer, so the backend must outlive its use.
// Nothing is handed over on a change, so a screen or window opened under one backend would be
// closed through the next; select the backend before opening anything.
UIBackend *backend = nullptr;
IntuitionBaseData ibase{};
// These lists own every record handed out below, and callers hold plain pointers into them. Each
// record sits in its own heap block, so its address stays the same while the list grows or loses
// other entries.
std::vector<std::unique_ptr<Window>> windows;
std::vector<std::unique_ptr<Gadget>> gadgets;
std::vector<std::unique_ptr<Menu>> menus;
std::vector<std::unique_ptr<Screen>> screens;
std::vector<std::unique_ptr<FileRequester>> requests;
std::vector<std::unique_ptr<TextFont>> fonts;
TextFont defaultFont{8, 8, "topaz.font"};

// Finds the record by address and destroys it by erasing its owner. A null or unknown pointer
// matches no entry and is ignored, which is why the free calls built on it accept null.
template <typename T> void release(std::vector<std::unique_ptr<T>> &list, const T *item) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto &p) { return p.get() == item; });
    if (it != list.end()) list.erase(it);
}
}  // namespace

void SetUIBackend(UIBackend *b) { backend = b; }
UIBackend &CurrentUIBackend() { return backend ? *backend : Headless(); }

// ---- graphics ----
TextFont *DefaultFont() { return &defaultFont; }
// Loads no font data: the record takes its height from the attributes and uses the same number as
// the character width. IntuiTextLength measures with the same square cell, so the two agree.
TextFont *OpenDiskFont(const TextAttr *attr) {
    if (!attr) return nullptr;
    fonts.push_back(std::make_unique<TextFont>(TextFont{attr->ta_YSize, attr->ta_YSize,
                                                        attr->ta_Name ? attr->ta_Name : ""}));
    return fonts.back().get();
}
// The default font is not in the list, so passing DefaultFont() here has no effect.
void CloseFont(TextFont *font) { release(fonts, font); }
// Treats text as fixed width, with the font height as the character width and 8 when there are no
// attributes or the size is 0. "Open" at size 11 gives 4 * 11 = 44; null text gives 0.
WORD IntuiTextLength(const TextAttr *attr, CONST_STRPTR text) {
    WORD width = attr && attr->ta_YSize ? static_cast<WORD>(attr->ta_YSize) : 8;
    return static_cast<WORD>(width * static_cast<WORD>(text ? std::strlen(text) : 0));
}

// ---- screens and windows ----
Screen *LockPubScreen(CONST_STRPTR name) {
    // Each call makes a new record even for a name already locked, so every successful lock needs
    // its own UnlockPubScreen with the pointer it returned.
    auto screen = std::make_unique<Screen>();
    screen->name = name ? name : "Workbench";
    screen->Width = 1024;
    screen->Height = 768;
    screen->WBorTop = 2;
    screen->WBorLeft = 4;
    screen->WBorRight = 4;
    screen->WBorBottom = 2;
    screen->font = defaultFont;
    screen->fontAttr = {"topaz.font", 8, 0, 0};
    // Font and RPort.Font point into this same record, so a Screen must not be copied or moved by
    // value: the copy would still point into the original.
    screen->Font = &screen->fontAttr;
    screen->RPort.Font = &screen->font;
    // The backend sees a fully filled record. If it refuses, the unique_ptr frees the record and
    // neither the list nor the active screen has changed.
    if (!CurrentUIBackend().openScreen(*screen)) return nullptr;
    screens.push_back(std::move(screen));
    if (!ibase.ActiveScreen) ibase.ActiveScreen = screens.back().get();
    return screens.back().get();
}

void UnlockPubScreen(CONST_STRPTR, Screen *screen) {
    if (!screen) return;
    CurrentUIBackend().closeScreen(*screen);
    // No other open screen takes over as the active one; the field stays null until the next
    // successful LockPubScreen fills it.
    if (ibase.ActiveScreen == screen) ibase.ActiveScreen = nullptr;
    release(screens, screen);
}

Window *OpenWindowTagList(const void *, const TagItem *tags) {
    auto w = std::make_unique<Window>();
    // The reference stays valid after the unique_ptr is moved into the list below, because the
    // move transfers ownership and leaves the Window where it is.
    Window &win = *w;
    win.UserPort = &win.port;
    win.RPort = &win.rastPort;
    win.rastPort.window = &win;
    win.BorderLeft = 4;
    win.BorderRight = 4;
    win.BorderBottom = 2;
    win.BorderTop = 11;
    // Tags are applied in order, so a repeated tag overwrites the earlier value, and unknown tags
    // are skipped. Titles, gadgets and the screen are stored as pointers without a copy, so the
    // caller must keep them alive while the window uses them.
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t) {
        switch (t->ti_Tag) {
        case WA_Left: win.LeftEdge = static_cast<WORD>(t->ti_Data); break;
        case WA_Top: win.TopEdge = static_cast<WORD>(t->ti_Data); break;
        case WA_Width: win.Width = static_cast<WORD>(t->ti_Data); break;
        case WA_Height: win.Height = static_cast<WORD>(t->ti_Data); break;
        case WA_IDCMP: win.IDCMPFlags = static_cast<ULONG>(t->ti_Data); break;
        case WA_Flags: win.Flags = static_cast<ULONG>(t->ti_Data); break;
        case WA_Gadgets: win.FirstGadget = reinterpret_cast<Gadget *>(t->ti_Data); break;
        case WA_Title: win.Title = reinterpret_cast<CONST_STRPTR>(t->ti_Data); break;
        case WA_ScreenTitle: win.ScreenTitle = reinterpret_cast<CONST_STRPTR>(t->ti_Data); break;
        case WA_CustomScreen: win.WScreen = reinterpret_cast<Screen *>(t->ti_Data); break;
        default: break;
        }
    }
    // Done after the loop because WA_CustomScreen may come anywhere in the list. Without a screen
    // the rastport's font stays null.
    if (win.WScreen) win.rastPort.Font = win.WScreen->RPort.Font;
    // While openWindow runs, the window is not yet in the list, so GT_GetIMsg, Wait and windowOf
    // cannot find it until this call has succeeded.
    if (!CurrentUIBackend().openWindow(win)) return nullptr;
    windows.push_back(std::move(w));
    if (win.Flags & WFLG_ACTIVATE) ibase.ActiveWindow = &win;
    return &win;
}

void CloseWindow(Window *window) {
    if (!window) return;
    // The backend goes first, while the record is still whole; the release below destroys the
    // window along with its queued messages. The gadgets and menus attached to it are not freed
    // and remain the caller's to release.
    CurrentUIBackend().closeWindow(*window);
    if (ibase.ActiveWindow == window) ibase.ActiveWindow = nullptr;
    release(windows, window);
}

void SetWindowTitles(Window *window, CONST_STRPTR windowTitle, CONST_STRPTR screenTitle) {
    if (!window) return;
    // The sentinel is compared by address and means keep the present title, whereas null is stored
    // as a null title. The pointer is kept as it is, so the text must outlive its use by the
    // window.
    if (windowTitle != TITLE_UNCHANGED) window->Title = windowTitle;
    if (screenTitle != TITLE_UNCHANGED) window->ScreenTitle = screenTitle;
    CurrentUIBackend().titleChanged(*window);
}

void ModifyIDCMP(Window *window, ULONG flags) {
    if (window) window->IDCMPFlags = flags;
}

// Hands out the live record rather than a snapshot, so its fields change as windows and screens
// open and close.
IntuitionBaseData *LockIBase(ULONG) { return &ibase; }
void UnlockIBase(IntuitionBaseData *) {}

LONG EasyRequestArgs(Window *window, const EasyStruct *es, ULONG *, const void *) {
    if (!es) return 0;
    return CurrentUIBackend().easyRequest(window, *es);
}

// ---- message ports ----
void PostIntuiMessage(Window *window, ULONG cls, UWORD code, APTR iaddress, UWORD qualifier) {
    // The message is queued whatever IDCMPFlags holds; this function does no filtering by class.
    // The mouse position stays 0.
    if (!window) return;
    IntuiMessage m{};
    m.Class = cls;
    m.Code = code;
    m.Qualifier = qualifier;
    m.IAddress = iaddress;
    m.IDCMPWindow = window;
    window->queue.push_back(m);
}

// Finds the window that owns the port and gives the caller a heap copy of its oldest message. Each
// non-null result must go to GT_ReplyIMsg exactly once, which frees it.
IntuiMessage *GT_GetIMsg(MsgPort *port) {
    for (auto &w : windows) {
        if (&w->port != port) continue;
        if (w->queue.empty()) return nullptr;
        auto *m = static_cast<IntuiMessage *>(std::malloc(sizeof(IntuiMessage)));
        if (!m) return nullptr;
        *m = w->queue.front();
        // Removed only after the copy exists, so a failed allocation leaves the message queued for
        // a later call.
        w->queue.pop_front();
        return m;
    }
    return nullptr;
}

void GT_ReplyIMsg(IntuiMessage *message) { std::free(message); }

// Waits for one window's messages and for task signals together. Signals are tested before the
// queue, so when both are ready the signals are returned first and the messages are reported by
// the next call.
ULONG Wait(ULONG signalSet) {
    Window *waiting = nullptr;  // the window whose port is in the set
    for (auto &w : windows)
        if (!waiting && (signalSet & (1u << w->port.mp_SigBit))) waiting = w.get();
    // The port's bit is taken out of the mask because the window's queue decides that part. With
    // port bit 3 and signalSet 0x1008, signals becomes 0x1000.
    ULONG signals = signalSet & ~(waiting ? 1u << waiting->port.mp_SigBit : 0u);
    for (;;) {
        // SetSignal clears the bits in the mask and returns the previous state, so a signal
        // reported here is consumed. A port bit is different: it is returned again at once for as
        // long as messages stay queued.
        if (ULONG got = SetSignal(0, signals) & signals) return got;
        if (waiting && !waiting->queue.empty()) return 1u << waiting->port.mp_SigBit;
        // With neither a window nor a signal to wait for, nothing could end the loop.
        if (!waiting && !signals) return 0;
        // Publishes the mask before blocking, because WaitCanReturn compares pending signals
        // against it. It is reset to 0 afterwards, and the loop then tests both sources again, so
        // waking without cause does no harm.
        WaitingForSignals(signals);
        if (waiting)
            CurrentUIBackend().waitForMessages(*waiting);
        else
            WaitForSignals(signals);
        WaitingForSignals(0);
    }
}

bool WaitCanReturn(const Window &window) {
    // SetSignal(0, 0) only reads the pending signals. Clearing them here would take them away from
    // the Wait in progress, which has yet to collect them.
    return !window.queue.empty() || (SetSignal(0, 0) & SignalsWaitedFor()) != 0;
}

void GT_BeginRefresh(Window *) {}
void GT_EndRefresh(Window *, BOOL) {}
void GT_RefreshWindow(Window *window, void *) {
    if (!window) return;
    for (Gadget *g = window->FirstGadget; g; g = g->NextGadget) CurrentUIBackend().gadgetChanged(*window, *g);
}
APTR GetVisualInfoA(Screen *screen, const TagItem *) { return screen; }
void FreeVisualInfo(APTR) {}

void DrawBevelBoxA(RastPort *rp, WORD left, WORD top, WORD width, WORD height, const TagItem *tags) {
    if (!rp || !rp->window) return;
    // The tag's presence is what counts; its value is not looked at.
    bool recessed = FindTagItem(GTBB_Recessed, tags) != nullptr;
    auto &bevels = rp->window->bevels;
    Window::Bevel b{left, top, width, height, recessed};
    // Only the geometry is compared, so drawing the same box again on each refresh does not grow
    // the list. The first box drawn at a place also keeps its recessed state.
    auto same = [&](const Window::Bevel &o) {
        return o.left == b.left && o.top == b.top && o.width == b.width && o.height == b.height;
    };
    if (std::none_of(bevels.begin(), bevels.end(), same)) bevels.push_back(b);
    CurrentUIBackend().bevelsChanged(*rp->window);
}

// ---- gadgets ----
namespace {
// Walks the gadget chain of every open window, so FirstGadget must never point to freed gadgets
// while a window is open.
Window *windowOf(const Gadget *gadget) {
    for (auto &w : windows)
        for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
            if (g == gadget) return w.get();
    return nullptr;
}

// Shared by creation and later changes, so both treat a tag alike. It alters only the record;
// telling the backend is left to the caller.
void applyTag(Gadget &g, const TagItem &t) {
    switch (t.ti_Tag) {
    case GA_Disabled:
        g.Flags = t.ti_Data ? (g.Flags | GFLG_DISABLED) : (g.Flags & ~GFLG_DISABLED);
        break;
    case GTCB_Checked:
        g.Checked = t.ti_Data != 0;
        g.Flags = g.Checked ? (g.Flags | GFLG_SELECTED) : (g.Flags & ~GFLG_SELECTED);
        break;
    case GTST_String: {
        const char *s = reinterpret_cast<const char *>(t.ti_Data);
        // Only string and integer gadgets have a buffer, so the tag is ignored for other kinds.
        if (g.Text.empty()) break;
        // Longer text is cut to fit and the last byte is kept for the terminator: with MaxChars 3
        // the buffer has 4 bytes and "hello" becomes "hel". Null data empties the text.
        std::strncpy(g.Text.data(), s ? s : "", g.Text.size() - 1);
        g.Text.back() = '\0';
        break;
    }
    case GTIN_Number: {
        // The cast through intptr_t restores negative numbers, which tag_detail::value
        // sign-extended when it packed them. The text is rewritten as well, so the number and what
        // the field shows change together.
        g.Info.LongInt = static_cast<LONG>(static_cast<intptr_t>(t.ti_Data));
        if (!g.Text.empty()) std::snprintf(g.Text.data(), g.Text.size(), "%ld", static_cast<long>(g.Info.LongInt));
        break;
    }
    case GTLV_Labels:
        // The all-ones value is a marker and not an address, so it is turned into a flag and a
        // null list. A real list is borrowed, not copied, and must stay alive while attached.
        g.LabelsDetached = t.ti_Data == LABELS_DETACHED;
        g.Labels = g.LabelsDetached ? nullptr : reinterpret_cast<List *>(t.ti_Data);
        break;
    case GTLV_Selected: g.Selected = static_cast<LONG>(static_cast<intptr_t>(t.ti_Data)); break;
    // Presence alone turns this on; the tag's value is ignored.
    case GTLV_ShowSelected: g.ShowSelected = true; break;
    case LAYOUTA_Spacing: g.Spacing = static_cast<LONG>(t.ti_Data); break;
    case GA_TabCycle: g.TabCycle = t.ti_Data != 0; break;
    case STRINGA_Justification: g.Justification = static_cast<ULONG>(t.ti_Data); break;
    case GT_Underscore: g.Underscore = static_cast<char>(t.ti_Data); break;
    default: break;
    }
}

// Gives the character limit without the terminator. If the tag is missing, integer gadgets get 10
// and string gadgets 64.
size_t maxChars(ULONG kind, const TagItem *tags) {
    ULONG tag = kind == INTEGER_KIND ? GTIN_MaxChars : GTST_MaxChars;
    const TagItem *t = FindTagItem(tag, tags);
    if (t) return static_cast<size_t>(t->ti_Data);
    return kind == INTEGER_KIND ? 10 : 64;
}
}  // namespace

// Makes the plain head record of a gadget list. The first CreateGadgetA call takes it as previous,
// and passing it to FreeGadgets later releases the whole chain.
Gadget *CreateContext(Gadget **glist) {
    if (!glist) return nullptr;
    gadgets.push_back(std::make_unique<Gadget>());
    Gadget *context = gadgets.back().get();
    context->Kind = GENERIC_KIND;
    context->Selected = -1;
    *glist = context;
    return context;
}

Gadget *CreateGadgetA(ULONG kind, Gadget *previous, const NewGadget *ng, const TagItem *tags) {
    // A null previous gives null, so a run of calls that each pass on the last result can be
    // checked once at the end.
    if (!previous || !ng) return nullptr;
    auto g = std::make_unique<Gadget>();
    g->Kind = kind;
    g->LeftEdge = ng->ng_LeftEdge;
    g->TopEdge = ng->ng_TopEdge;
    g->Width = ng->ng_Width;
    g->Height = ng->ng_Height;
    g->GadgetID = ng->ng_GadgetID;
    g->UserData = ng->ng_UserData;
    g->Label = ng->ng_GadgetText ? ng->ng_GadgetText : "";
    g->LabelPlace = ng->ng_Flags;
    g->Selected = -1;
    if (kind == STRING_KIND || kind == INTEGER_KIND) {
        size_t n = maxChars(kind, tags);
        // The buffer must exist before the tags are applied, or GTST_String and GTIN_Number would
        // find it empty and write no text. Info.Buffer points into this vector, so resizing Text
        // later would leave that pointer dangling.
        g->Text.assign(n + 1, '\0');
        g->Info.Buffer = g->Text.data();
        g->Info.MaxChars = static_cast<WORD>(n + 1);
        g->SpecialInfo = &g->Info;
        g->TabCycle = true;
    }
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t) applyTag(*g, *t);
    // Linked only once complete. This overwrites previous->NextGadget, so gadgets are to be added
    // at the end of the chain; inserting in the middle would cut off the rest.
    previous->NextGadget = g.get();
    gadgets.push_back(std::move(g));
    return gadgets.back().get();
}

void FreeGadgets(Gadget *glist) {
    while (glist) {
        // Read before the release, which destroys the gadget holding the link. Close any window
        // that still uses the list first, since windowOf follows its chain.
        Gadget *next = glist->NextGadget;
        release(gadgets, glist);
        glist = next;
    }
}

void GT_SetGadgetAttrsA(Gadget *gadget, Window *window, void *, const TagItem *tags) {
    if (!gadget) return;
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t) applyTag(*gadget, *t);
    // Without a window the owner is looked up. A gadget in no open window is still updated, but no
    // backend is told.
    Window *w = window ? window : windowOf(gadget);
    if (w) CurrentUIBackend().gadgetChanged(*w, *gadget);
}

// ---- menus ----
Menu *CreateMenusA(const NewMenu *nm, const TagItem *) {
    if (!nm) return nullptr;
    Menu *first = nullptr;
    Menu *last = nullptr;
    // An NM_TITLE entry starts a menu and the NM_ITEM entries after it belong to that menu. Items
    // before the first title and entries of other types are skipped.
    for (const NewMenu *e = nm; e->nm_Type != NM_END; ++e) {
        if (e->nm_Type == NM_TITLE) {
            menus.push_back(std::make_unique<Menu>());
            Menu *m = menus.back().get();
            m->MenuName = e->nm_Label ? e->nm_Label : "";
            m->items.reserve(64);
            if (last) last->NextMenu = m;
            else first = m;
            last = m;
        } else if (e->nm_Type == NM_ITEM && last) {
            MenuItem item{};
            // The bar marker is the address -1 and not a string, so it has to be recognised before
            // the label is read.
            item.Bar = e->nm_Label == NM_BARLABEL;
            if (!item.Bar && e->nm_Label) item.Label = e->nm_Label;
            item.Command = e->nm_CommKey && *e->nm_CommKey ? e->nm_CommKey[0] : 0;
            // Both flags use bit 0x0010 with opposite meanings, so the bit is inverted and the
            // others are kept: 0x0001 becomes 0x0011 (enabled), and 0x0011 becomes 0x0001
            // (disabled).
            item.Flags = static_cast<UWORD>((e->nm_Flags & ~NM_ITEMDISABLED) |
                                            ((e->nm_Flags & NM_ITEMDISABLED) ? 0 : ITEMENABLED));
            item.UserData = e->nm_UserData;
            last->items.push_back(item);
        }
    }
    // Items are linked in a second pass because push_back may move them when a menu outgrows its
    // reserved space. From here on, the items vector must not grow, or NextItem and FirstItem
    // would dangle.
    for (Menu *m = first; m; m = m->NextMenu) {
        for (size_t i = 0; i < m->items.size(); ++i)
            m->items[i].NextItem = i + 1 < m->items.size() ? &m->items[i + 1] : nullptr;
        m->FirstItem = m->items.empty() ? nullptr : &m->items[0];
    }
    return first;
}

BOOL LayoutMenusA(Menu *menu, APTR, const TagItem *) { return menu ? TRUE : FALSE; }

// Frees this menu and all that follow it. Detach the strip from its window first, because OnMenu
// and OffMenu read items through MenuStrip.
void FreeMenus(Menu *menu) {
    while (menu) {
        Menu *next = menu->NextMenu;
        release(menus, menu);
        menu = next;
    }
}

BOOL SetMenuStrip(Window *window, Menu *menu) {
    if (!window) return FALSE;
    window->MenuStrip = menu;
    CurrentUIBackend().menusChanged(*window);
    return TRUE;
}

void ClearMenuStrip(Window *window) {
    if (!window) return;
    window->MenuStrip = nullptr;
    CurrentUIBackend().menusChanged(*window);
}

MenuItem *ItemAddress(Menu *menu, UWORD code) {
    // Tested first because 0xFFFF would otherwise decode as menu 31, item 63.
    if (code == MENUNULL) return nullptr;
    Menu *m = menu;
    // Numbers count from 0 and separator bars count as items. Code 65 is menu 1, item 2 (1 + (2 <<
    // 5)), so this takes one step along the menus and the next loop two along the items. The
    // sub-item number is ignored, and a number past the end gives null.
    for (UWORD i = 0; m && i < MENUNUM(code); ++i) m = m->NextMenu;
    if (!m) return nullptr;
    MenuItem *item = m->FirstItem;
    for (UWORD i = 0; item && i < ITEMNUM(code); ++i) item = item->NextItem;
    return item;
}

namespace {
void setEnabled(Window *window, UWORD code, bool enabled) {
    // Looks in the strip attached at this moment, so the call does nothing before SetMenuStrip or
    // after ClearMenuStrip.
    MenuItem *item = window ? ItemAddress(window->MenuStrip, code) : nullptr;
    if (!item) return;
    item->Flags = static_cast<UWORD>(enabled ? (item->Flags | ITEMENABLED) : (item->Flags & ~ITEMENABLED));
    CurrentUIBackend().menusChanged(*window);
}
}  // namespace

void OnMenu(Window *window, UWORD code) { setEnabled(window, code, true); }
void OffMenu(Window *window, UWORD code) { setEnabled(window, code, false); }

// ---- viewers ----
BOOL ShowTextWindow(Window *parent, const TextView &view) {
    return CurrentUIBackend().showText(parent, view) ? TRUE : FALSE;
}
BOOL ShowPictureWindow(Window *parent, const PictureView &view) {
    return CurrentUIBackend().showPicture(parent, view) ? TRUE : FALSE;
}

// ---- file requester ----
const TagItem *FindTagItem(ULONG tag, const TagItem *tags) {
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t)
        if (t->ti_Tag == tag) return t;
    return nullptr;
}

FileRequester *AllocAslRequest(ULONG, const TagItem *tags) {
    requests.push_back(std::make_unique<FileRequester>());
    FileRequester *r = requests.back().get();
    // The tags are copied because the list is read again in AslRequest, when a caller's temporary
    // list may be gone. Only the entries are copied: strings and windows they point to must still
    // be alive then. The terminator added below makes even a null list searchable.
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t) r->tags.push_back(*t);
    r->tags.push_back({TAG_DONE, 0});
    r->fr_File = r->file.data();
    r->fr_Drawer = r->drawer.data();
    return r;
}

BOOL AslRequest(FileRequester *request, const TagItem *) {
    if (!request) return FALSE;
    const TagItem *w = FindTagItem(ASLFR_Window, request->tags.data());
    Window *window = w ? reinterpret_cast<Window *>(w->ti_Data) : nullptr;
    // Drops the names from an earlier use of the same requester, so the backend starts with an
    // empty list.
    request->fr_ArgList.clear();
    bool ok = CurrentUIBackend().fileRequest(window, *request);
    const TagItem *multi = FindTagItem(ASLFR_DoMultiSelect, request->tags.data());
    // Makes the list consistent whatever the backend filled in. A cancelled or single-file request
    // ends with no names; a multiple selection where only file was set, say to "a.txt", ends with
    // that one name and fr_NumArgs 1.
    if (!ok || !multi || !multi->ti_Data) request->fr_ArgList.clear();
    else if (request->fr_ArgList.empty() && !request->file.empty()) request->fr_ArgList.push_back(request->file);
    if (!request->fr_ArgList.empty()) request->file = request->fr_ArgList.front();
    request->fr_NumArgs = static_cast<LONG>(request->fr_ArgList.size());
    // The strings may have been given new storage by the backend or the assignment above, so the
    // public pointers are taken afresh. They hold only until the strings next change.
    request->fr_File = request->file.data();
    request->fr_Drawer = request->drawer.data();
    return ok ? TRUE : FALSE;
}

void FreeAslRequest(FileRequester *request) { release(requests, request); }

BOOL AslFontRequest(Window *window, CONST_STRPTR title, std::string &name, UWORD &size) {
    return CurrentUIBackend().fontRequest(window, title, name, size) ? TRUE : FALSE;
}

void DrawArc(RastPort *rp, WORD cx, WORD cy, WORD rx, WORD ry, LONG startDegrees, LONG endDegrees) {
    if (rp && rp->window) CurrentUIBackend().drawArc(*rp->window, cx, cy, rx, ry, startDegrees, endDegrees);
}

namespace {
bool matchHere(const char *p, const char *pend, const char *s);

// Finds the end of the group or alternative that starts at p (p just after '(').
const char *groupEnd(const char *p, const char *pend) {
    int depth = 1;
    for (; p < pend; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')' && --depth == 0) return p;
    }
    return pend;
}

// Tries each alternative joined to the pattern after the group, so a choice counts only if the
// rest of the name fits too. For "(a|b)c" and "bc" it tries "ac", which fails, then "bc", which
// matches. A bar inside a nested group has depth above 0 and does not split.
bool matchAlternatives(const char *p, const char *close, const char *rest, const char *pend, const char *s) {
    const char *start = p;
    int depth = 0;
    for (const char *q = p; q <= close; ++q) {
        if (q < close && *q == '(') ++depth;
        else if (q < close && *q == ')') --depth;
        if (q == close || (*q == '|' && depth == 0)) {
            std::string alt(start, q);
            alt.append(rest, pend);
            if (matchHere(alt.c_str(), alt.c_str() + alt.size(), s)) return true;
            start = q + 1;
        }
    }
    return false;
}

// Matches the whole of s against the pattern from p to pend by recursion; a match of just the
// beginning is not enough.
bool matchHere(const char *p, const char *pend, const char *s) {
    if (p == pend) return *s == '\0';
    if (*p == '#' && p + 1 < pend) {
        const char *item = p + 1;
        // For an unclosed group groupEnd returns pend, and adding 1 steps past it; the next line
        // brings the end back into range.
        const char *itemEnd = *item == '(' ? groupEnd(item + 1, pend) + 1 : item + 1;
        if (itemEnd > pend) itemEnd = pend;
        // Zero repetitions are tried first. For "#?.txt" and "a.txt", ".txt" fails on "a.txt"; the
        // loop then lets "?" take "a", and the same pattern meets ".txt", where zero repetitions
        // succeed. Each repetition takes at least one character, so the recursion ends.
        if (matchHere(itemEnd, pend, s)) return true;
        // one more repetition of the item
        for (const char *e = s; *e; ++e) {
            std::string one(s, e + 1);
            if (matchHere(item, itemEnd, one.c_str()) && matchHere(p, pend, e + 1)) return true;
        }
        return false;
    }
    // Negates everything to the right, not just the next item: "~(#?.info)" rejects "a.info" and
    // accepts "a.txt".
    if (*p == '~') return !matchHere(p + 1, pend, s);
    if (*p == '(') {
        const char *close = groupEnd(p + 1, pend);
        return matchAlternatives(p + 1, close, close < pend ? close + 1 : pend, pend, s);
    }
    // Comes after the cases for #, ~ and groups because those can match an empty rest; what
    // follows needs a character.
    if (*s == '\0') return false;
    if (*p == '?') return matchHere(p + 1, pend, s + 1);
    // A quote makes the next character literal, so "'?" matches only a question mark. A quote at
    // the very end stands for itself.
    if (*p == '\'' && p + 1 < pend) ++p;
    if (std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*s))) return false;
    return matchHere(p + 1, pend, s + 1);
}
}  // namespace

// An empty pattern matches only an empty name, and null for either argument gives false.
bool MatchPatternNoCase(const char *pattern, const char *name) {
    if (!pattern || !name) return false;
    return matchHere(pattern, pattern + std::strlen(pattern), name);
}
