// fltk_viewers.h: the FLTK backend's viewers: a read-only text with a find field, and a PNG
// picture that scrolls and zooms. Each is modal and returns when the user closes it.
#pragma once
#include "platform/intuition.h"

namespace fltk_backend {
// False when there is no display. With RAMULET_WIDGET_DUMP set, the viewer writes its state
// (the find field and what it found) into that file each time it changed.
bool ShowTextViewer(Window *parent, const TextView &view);
// False when there is no display or the file is no PNG picture. With RAMULET_WIDGET_DUMP set,
// the picture's own size, the zoom and where the picture is shown are written to that file.
bool ShowPictureViewer(Window *parent, const PictureView &view);
}  // namespace fltk_backend
