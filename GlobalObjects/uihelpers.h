// uihelpers.h: window-system helpers of the common library that neither program calls: the
// string-entry window (stringwindow.cpp), the font and screen-mode requesters,
// an arc drawer and a menu lookup by text.
#pragma once
#include "platform/intuition.h"
#include "platform/types.h"

constexpr size_t GUS_BYTES = 1024;
constexpr size_t USER_FONT_NAME_BYTES = 81;  // a font name of at most 80 characters
constexpr ULONG INVALID_ID = ~0u;            // no screen mode chosen

extern char GUS[GUS_BYTES];  // the text last entered in the string-entry window
// Asks for a text in a small window over the parent's screen; GUS, or null when cancelled.
STRPTR GetUserString(Window *parent, CONST_STRPTR prompt, CONST_STRPTR title);

// The font chosen with the font requester, kept here: name (at most 80 characters), size,
// style and flags. Null when the user cancelled or no font requester is available.
TextAttr *getUserFont(Window *window, CONST_STRPTR title);
// The display mode chosen with the screen-mode requester, or INVALID_ID when cancelled.
ULONG getScreenModeID(Window *window, CONST_STRPTR title);
// Draws the part of the ellipse centred on (cx, cy) with radii rx, ry from startDegrees to
// endDegrees (counter-clockwise, 0 = three o'clock) into the window's rastport.
void drawArc(RastPort *rp, WORD cx, WORD cy, WORD rx, WORD ry, LONG startDegrees, LONG endDegrees);
// The first item (or sub-item) of the strip whose text equals text (StringComp), or null.
const MenuItem *CFFindMenuPtr(const Menu *strip, CONST_STRPTR text);
