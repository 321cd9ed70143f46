// requesters.cpp: one requester definition shared by every call; the button format persists.
#include "GlobalObjects/requesters.h"

#include <cstdio>

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/flavour.h"
#include "GlobalObjects/libraries.h"

// Shows messages and questions through one shared requester definition, and finds the active
// window and screen. The texts are set for each call, while the buttons and the notify window stay
// until changed, so UserInfo and SanityCheck put standard buttons back afterwards. Both go through
// Handle_Problem to NotifyUser, whereas GetUserResponse shows the requester directly to return the
// button number.
UserInfoDef userinfo = {
    {28, 0, "Program Problem!", "Problem (%ld) with Program.\nSelect 'ABORT' to quit:", "CONTINUE|ABORT"},
    nullptr,
};

namespace {
// Static because Intuition keeps the title's address and does not copy the text; it must outlive
// DisplayTitle.
char tbuf[80];
constexpr ULONG kVerifyEvents = IDCMP_SIZEVERIFY | IDCMP_REQVERIFY | IDCMP_MENUVERIFY;

Window *activeThing(bool screen, Screen **screenOut) {
    bool opened = IntuitionBase == nullptr;
    if (opened && OpenIntuitionLib() != 0) {
        std::fprintf(stderr, CFMsgText(cfmsg::NoIntuition), screen ? "GetActiveScreen()" : "GetActiveWindow()");
        return nullptr;
    }
    // The lock keeps both fields steady while they are read. It does not keep the window or screen
    // open after it is released.
    IntuitionBaseData *ib = LockIBase(0);
    Window *w = ib->ActiveWindow;
    if (screenOut) *screenOut = ib->ActiveScreen;
    UnlockIBase(ib);
    if (opened) {
        closeALib(&IntuitionBase, &IIntuition);
        // closeALib knows nothing of the flag, so it is cleared here to match the closed library.
        openedIntuitionLib = 0;
    }
    return w;
}

LONG showRequester(Window *window, CONST_STRPTR text, CONST_STRPTR title) {
    userinfo.es.es_TextFormat = text;
    userinfo.es.es_Title = title;
    ULONG flags = window->IDCMPFlags;
    // Verify messages make Intuition wait for a reply, which this task cannot give while it waits
    // in the requester. They are masked for that time and the old flags restored after.
    ModifyIDCMP(window, flags & ~kVerifyEvents);
    LONG button = EasyRequestArgs(window, &userinfo.es, nullptr, nullptr);
    ModifyIDCMP(window, flags);
    return button;
}
}  // namespace

void SetNotifyWindow(Window *window) { userinfo.window = window ? window : GetActiveWindow(); }

void SetReqButtons(CONST_STRPTR format) { userinfo.es.es_GadgetFormat = format ? format : CFMsgText(cfmsg::ContinueAbort); }

LONG NotifyUser(CONST_STRPTR text, CONST_STRPTR title, Window *window, LONG) {
    bool opened = IntuitionBase == nullptr;
    if (opened && OpenIntuitionLib() != 0) return NoIntuitionResult();
    if (!window) {
        std::fputs(CFMsgText(cfmsg::NotifyCalling), stderr);
        window = GetActiveWindow();
    }
    LONG result = -1;
    if (!window) {
        std::fputs(CFMsgText(cfmsg::NotifyFailed), stderr);
    } else {
        // Button 0 is the rightmost one and becomes -1; every other button becomes 0.
        result = showRequester(window, text, title) == 0 ? -1 : 0;
    }
    if (opened) {
        closeALib(&IntuitionBase, &IIntuition);
        openedIntuitionLib = 0;
    }
    return result;
}

LONG Handle_Problem(CONST_STRPTR text, CONST_STRPTR title, const LONG *number) {
    LONG n = number ? *number : 0;
    // Passes the caller's number back unless the answer was -1.
    return NotifyUser(text, title, userinfo.window, n) == -1 ? -1 : n;
}

void UserInfo(CONST_STRPTR text, CONST_STRPTR title) {
    SetReqButtons(CFMsgText(cfmsg::Okay));
    Handle_Problem(text, title, nullptr);
    SetReqButtons(RestoredButtons());
}

LONG SanityCheck(CONST_STRPTR text) {
    SetReqButtons(CFMsgText(cfmsg::YesNo));
    LONG r = Handle_Problem(text, CFMsgText(cfmsg::SanityCheck), nullptr);
    SetReqButtons(RestoredButtons());
    // With no number given, r is 0 for yes and -1 for no.
    return r == -1 ? 0 : 1;
}

LONG GetUserResponse(CONST_STRPTR text, CONST_STRPTR title, const LONG *) {
    Window *window = userinfo.window ? userinfo.window : GetActiveWindow();
    if (!window) return 0;  // no window to show it on: counts as the rightmost button
    // Buttons count from 1 at the left, with the rightmost 0: "A|B|C" gives 1, 2 and 0.
    return showRequester(window, text, title);
}

Window *GetActiveWindow() { return activeThing(false, nullptr); }

Screen *GetActiveScreen() {
    Screen *s = nullptr;
    activeThing(true, &s);
    return s;
}

void DisplayTitle(Window *window, CONST_STRPTR text) {
    bool opened = false;
    if (!checkForLibs()) {
        if (OpenLibs() != 0) return;
        opened = true;
    }
    if (window && text) {
        // Titles are cut to 79 characters and the terminator.
        StringNCopy(tbuf, text, sizeof tbuf - 1);
        SetWindowTitles(window, tbuf, TITLE_UNCHANGED);
    }
    if (opened) CloseLibs();
}
