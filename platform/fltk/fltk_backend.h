// fltk_backend.h: the backend that shows the platform layer's windows as real FLTK windows.
// Gadgets become widgets at their design coordinates; user input arrives as IntuiMessages.
#pragma once
#include "platform/intuition.h"

// The one FLTK backend; pass it to SetUIBackend. Opening a screen fails without a display.
UIBackend *FltkBackend();

// Converts an original-style file pattern ("#?", "#?.rm", "(a|b)#?") into FLTK's filter
// syntax ("*", "*.rm", "{a,b}*"); a pattern FLTK cannot express becomes "*".
std::string FltkFilterFromPattern(const char *pattern);

// Converts a gadget label with an underscore shortcut ("_Add File") into FLTK's form
// ("&Add File"); FLTK's own '&' and '@' markers in the text are escaped.
std::string FltkLabel(const char *text, char underscore);

// Returns the button a requester answer means: button index i of count buttons (0 = leftmost)
// gives 1, 2, ... and the rightmost gives 0, as EasyRequest numbers them.
LONG FltkRequesterAnswer(int index, int count);

// When the environment variable RAMULET_WIDGET_DUMP names a file, the backend writes the
// geometry, labels and states of every widget of every open window into it each time the
// program waits for input (written to a temporary file and renamed, so a reader never sees
// half a dump). One line per widget: see DumpWidgets in fltk_backend.cpp.
