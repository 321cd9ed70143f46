// viewmenu.h: the PROJECT menu's views of the last profile: "Show Report", "Show Graph",
// "Save Graph..." and "Save JSON...", enabled once a profile was made.
#pragma once
#include "platform/types.h"

LONG RMShowReportMI();  // the report in a read-only text window with a find field
LONG RMShowGraphMI();   // the call graph drawn by Graphviz's dot, in a picture window
LONG RMSaveGraphMI();   // the call graph into a file chosen: .dot, .svg, .png or .pdf
LONG RMSaveJsonMI();    // the call graph as JSON into a file chosen

// After the profile run of "Make _Profile!": when the run wrote its report whole (and so left a
// call graph), the report's name is remembered and the view items (the rows of kind
// MenuKind::View in the menu table) are enabled; else they are disabled.
void ProfileMade(CONST_STRPTR output, CONST_STRPTR suffix, LONG result);
// The view items disabled and no report remembered (start-up; tests).
void ForgetProfile();
