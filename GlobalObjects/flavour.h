// flavour.h: the few routines of the common library that differ between the two programs.
// Every other routine is the same in both; each program links one definition of these:
// flavour_ramulet.cpp (Ramulet, its engine and its tests) or flavour_defscan.cpp (RMDefScanner).
#pragma once
#include "platform/types.h"

// A common library message as this program shows it: Ramulet keeps the texts built in,
// RMDefScanner looks them up in "commonfuncs.catalog".
CONST_STRPTR CFMsgText(LONG number);
// The buttons put back after an information requester or a sanity check.
CONST_STRPTR RestoredButtons();
// NotifyUser's result when the intuition library cannot be had.
LONG NoIntuitionResult();
// Whether the program's start-up code also opens the asl and utility libraries.
bool StartupOpensFileLibraries();
// Whether OpenLibs opens (and CloseLibs closes) the locale library with the gadget libraries.
bool GadgetLibrariesIncludeLocale();
// StringIComp's comparison: each character folded to one case, at most this many characters.
int FoldCase(int c);
LONG IgnoreCaseSpan();
