// viewmenu.h: the PROJECT menu's views of the last profile: "Show Report", "Show Graph",
// "Save Graph...", "Save JSON..." and "Save HTML...", enabled once a profile was made.
#pragma once
#include "platform/types.h"

LONG RMShowReportMI();  // the report in a read-only text window with a find field
// The call graph drawn by Graphviz's dot, in a picture window. dot runs in the background: the
// event loop goes on serving the window, whose title says that the picture is being drawn,
// until dot's end is signalled (PictureSignals, PictureSignalled) or Esc stops it.
LONG RMShowGraphMI();
LONG RMSaveGraphMI();   // the call graph into a file chosen: .dot, .svg, .png or .pdf
LONG RMSaveJsonMI();    // the call graph as JSON into a file chosen
LONG RMSaveHtmlMI();    // the HTML site into a directory chosen (or named)

// The signal the event loop waits for besides its window's port while a picture is drawn; 0
// when none is.
ULONG PictureSignals();
// That signal came: dot has ended, and its picture is shown (or why not told). 1.
LONG PictureSignalled();
// Esc: the picture being drawn is given up, dot ended, nothing shown. 1.
LONG StopPicture();
// After a command of the event loop: the title says again that a picture is being drawn.
void KeepPictureTitle();

// After the profile run of "Make _Profile!": when the run wrote its report whole (and so left a
// call graph), the report's name is remembered and the view items (the rows of kind
// MenuKind::View in the menu table) are enabled; else they are disabled. A picture still being
// drawn is given up.
void ProfileMade(CONST_STRPTR output, CONST_STRPTR suffix, LONG result);
// The view items disabled, no report remembered, no picture drawn (start-up; tests).
void ForgetProfile();
