// flavour_ramulet.cpp: Ramulet's copy of the common library: texts built in, only the
// libraries Ramulet itself uses, upper-case comparisons of at most 1023 characters.
#include <cctype>

#include "GlobalObjects/catalog.h"
#include "GlobalObjects/flavour.h"

CONST_STRPTR CFMsgText(LONG number) { return CFMsgDefault(number); }
CONST_STRPTR RestoredButtons() { return "CONTINUE|ABORT"; }  // not the catalog's "CONTINUE|ABORT!"
LONG NoIntuitionResult() { return -1; }
bool StartupOpensFileLibraries() { return false; }
bool GadgetLibrariesIncludeLocale() { return false; }
int FoldCase(int c) { return std::toupper(c); }
LONG IgnoreCaseSpan() { return 1023; }  // copies into two 1024-byte buffers
