// flavour_defscan.cpp: RMDefScanner's copy of the common library: texts from
// "commonfuncs.catalog", the file libraries opened at start-up and locale with the gadget
// libraries, lower-case comparisons of whole texts.
#include <cctype>

#include "GlobalObjects/catalog.h"
#include "GlobalObjects/flavour.h"

CONST_STRPTR CFMsgText(LONG number) { return CFMsgN(number); }
CONST_STRPTR RestoredButtons() { return CFMsgN(cfmsg::ContinueAbort); }
LONG NoIntuitionResult() { return 122; }
bool StartupOpensFileLibraries() { return true; }
bool GadgetLibrariesIncludeLocale() { return true; }
int FoldCase(int c) { return std::tolower(c); }
LONG IgnoreCaseSpan() { return INT32_MAX; }
