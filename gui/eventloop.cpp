// eventloop.cpp: the event loop: one message at a time, each to the handler its gadget or
// menu item carries, or to the key handlers; it ends when a handler returns other than 1.
#include "gui/eventloop.h"

#include <cctype>

#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/questions.h"
#include "gui/viewmenu.h"
#include "gui/window.h"

IntuiMessage RMMsg{};

namespace {
constexpr UWORD ESCAPE_KEY = 0x1B;  // stops the picture being drawn

void refreshWindow() {
    GT_BeginRefresh(RMWnd);
    RMRender();
    GT_EndRefresh(RMWnd, TRUE);
}

LONG gadgetMessage(const IntuiMessage &m) {
    auto *gadget = static_cast<Gadget *>(m.IAddress);
    if (!gadget || !gadget->UserData) return 1;
    return reinterpret_cast<GadgetHandler>(gadget->UserData)(m.Code);
}

// Only the first selected item is handled; its NextSelect chain is not followed. A disabled
// item cannot be chosen.
LONG menuMessage(const IntuiMessage &m) {
    if (m.Code == MENUNULL) return 1;
    MenuItem *item = ItemAddress(RMMenus, m.Code);
    if (!item || !GTMENUITEM_USERDATA(item) || !(item->Flags & ITEMENABLED)) return 1;
    return reinterpret_cast<MenuHandler>(GTMENUITEM_USERDATA(item))();
}

LONG closeWindow() {
    UpdateIcon();  // the settings of the moment, while the window is still open
    return RMCloseWindow();
}

LONG dispatch(const IntuiMessage &m) {
    switch (m.Class) {
    case IDCMP_REFRESHWINDOW: refreshWindow(); return 1;
    case IDCMP_GADGETUP:
    case IDCMP_GADGETDOWN: return gadgetMessage(m);
    case IDCMP_MENUPICK: return menuMessage(m);
    case IDCMP_CLOSEWINDOW: return closeWindow();
    case IDCMP_RAWKEY: return RMRawKey(&m);
    case IDCMP_VANILLAKEY: return RMVanillaKey(m.Code);
    default: return 1;  // mouse buttons, mouse moves, intuition ticks
    }
}
}  // namespace

LONG HandleRMIDCMP() {
    WORD running = 1;
    while (running == 1 && RMWnd) {
        IntuiMessage *m = GT_GetIMsg(RMWnd->UserPort);
        if (!m) {
            ULONG picture = PictureSignals();  // a picture being drawn in the background
            if (Wait((1u << RMWnd->UserPort->mp_SigBit) | picture) & picture)
                running = static_cast<WORD>(PictureSignalled());
            continue;
        }
        RMMsg = *m;
        GT_ReplyIMsg(m);
        running = static_cast<WORD>(dispatch(RMMsg));
        KeepPictureTitle();
    }
    StopPicture();  // the loop ends: a picture still being drawn is given up
    return running;
}

LONG RMVanillaKey(UWORD key) {
    switch (key < 0x100 ? std::toupper(key) : 0) {
    case 'A': return AddFileClicked(0);
    case 'B': return BuildFuncsClicked(0);
    case 'D': return DeleteFileClicked(0);
    case 'H': return RMHelpMI();
    case 'I': About(); return 1;
    case 'L': return LoadListFileClicked(0);
    case 'P': return MakeProfileClicked(0);
    case 'Q':
    case 'X': return 0;  // quit without updating the icon
    case ESCAPE_KEY: return StopPicture();
    default: return 1;
    }
}

LONG RMRawKey(const IntuiMessage *message) {
    if (!message) return 1;
    switch (message->Code) {
    case RAWKEY_HELP: return RMHelpMI();
    case RAWKEY_CURSOR_UP:
    case RAWKEY_CURSOR_DOWN: return 1;  // recognised; nothing to do
    default: return 1;
    }
}
