// fltk_requesters.h: the modal requester dialog and the file requester of the FLTK backend.
#pragma once
#include "platform/intuition.h"

namespace fltk_backend {
// Shows the title, the body as it stands and the "|"-separated buttons; waits for a choice.
LONG ShowEasyRequest(Window *parent, const EasyStruct &es);
// FLTK's file chooser configured from the request's tags (a drawer with ASLFR_DrawersOnly,
// several files with ASLFR_DoMultiSelect); fills request.drawer, .file and .fr_ArgList. With
// RAMULET_WIDGET_DUMP set, the chooser's visible rows are written there while it is open.
bool ShowFileRequest(Window *parent, FileRequester &request);
// A list of the display's fonts and a size field; false when cancelled.
bool ShowFontRequest(Window *parent, CONST_STRPTR title, std::string &name, UWORD &size);
}  // namespace fltk_backend
