// uihelpers.cpp: the font and screen-mode requesters, the arc drawer and the menu lookup of
// the common library; no program calls them, they are kept for programs built on it.
#include "GlobalObjects/uihelpers.h"

#include <string>

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/libraries.h"

namespace {
// The font request of its own: at most 80 characters of name, size, style and flags.
char userFontName[USER_FONT_NAME_BYTES];
TextAttr userFont{userFontName, 0, 0, 0};
}  // namespace

TextAttr *getUserFont(Window *window, CONST_STRPTR title) {
    if (openASLLib() != 0) return nullptr;
    std::string name;
    UWORD size = 0;
    BOOL chosen = AslFontRequest(window, title, name, size);
    closeASLLib();
    if (!chosen) return nullptr;
    StringNCopy(userFontName, name.c_str(), USER_FONT_NAME_BYTES - 1);
    userFont = {userFontName, size, 0, 0};
    return &userFont;
}

ULONG getScreenModeID(Window *window, CONST_STRPTR title) {
    // There is one display mode on this platform: the display's own. The requester offers it.
    if (openASLLib() != 0) return INVALID_ID;
    Screen *screen = window ? window->WScreen : nullptr;
    std::string body = "Display mode: " + std::to_string(screen ? screen->Width : 0) + " x " +
                       std::to_string(screen ? screen->Height : 0);
    EasyStruct es{sizeof(EasyStruct), 0, title ? title : "Screen Mode", body.c_str(), "OKAY|CANCEL"};
    LONG answer = EasyRequestArgs(window, &es, nullptr, nullptr);
    closeASLLib();
    return answer == 1 ? 0 : INVALID_ID;
}

void drawArc(RastPort *rp, WORD cx, WORD cy, WORD rx, WORD ry, LONG startDegrees, LONG endDegrees) {
    if (!rp || rx < 0 || ry < 0) return;
    DrawArc(rp, cx, cy, rx, ry, startDegrees, endDegrees);
}

const MenuItem *CFFindMenuPtr(const Menu *strip, CONST_STRPTR text) {
    if (!text) return nullptr;
    for (const Menu *m = strip; m; m = m->NextMenu)
        for (const MenuItem *i = m->FirstItem; i; i = i->NextItem)
            if (!i->Bar && StringComp(i->Label.c_str(), text) == 0) return i;
    return nullptr;
}
