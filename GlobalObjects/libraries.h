// libraries.h: opening and closing the system libraries on demand (only what was opened here
// is closed here), fonts and the file requester, tag lists.
#pragma once
#include <string>
#include <vector>

#include "platform/exec.h"
#include "platform/intuition.h"

extern Library *IntuitionBase, *GfxBase, *GadToolsBase, *AslBase, *IconBase, *UtilityBase, *LocaleBase;
extern Interface *IIntuition, *IGraphics, *IGadTools, *IAsl, *IIcon, *IUtility, *ILocale;
extern BOOL openedIntuitionLib, openedGraphicsLib, openedGadToolsLib, openedLocaleLib;

// Marks the libraries a program's start-up code opens before main runs.
void OpenStartupLibraries();
void CloseStartupLibraries();

LONG OpenIntuitionLib();
LONG OpenLibs();
void CloseLibs();
LONG checkForLibs();
LONG openASLLib();
LONG openIconLib();
LONG openUtilityLib();
void closeASLLib();
void closeIconLib();
void closeUtilityLib();
void closeALib(Library **base, Interface **iface);

struct CompFont {
    UWORD FontX, FontY, OffX, OffY;
};
void ComputeFont(Screen *screen, TextAttr *font, CompFont *cf, UWORD width, UWORD height);
UWORD ComputeX(UWORD fontSize, UWORD value);
UWORD ComputeY(UWORD fontSize, UWORD value);

LONG File_DirReq(STRPTR path, STRPTR drawer, TagItem *tags);
// The file requester that takes several files (ASLFR_DoMultiSelect in tags): every path chosen,
// each drawer and file joined as File_DirReq joins them (one that does not fit its 512 bytes
// is left out). The number of paths, or File_DirReq's negative results.
LONG FilesReq(std::vector<std::string> &paths, TagItem *tags);
LONG FileReq(STRPTR path, TagItem *tags);
TagItem *SetTagItem(TagItem *tags, ULONG tag, uintptr_t data);
void SetTagPair(TagItem *pair, ULONG tag, uintptr_t data);

LONG IsMenuChecked(const MenuItem *item);
LONG IsGadgetSelected(const Gadget *gadget);
LONG FontXDim(const TextAttr *font);
LONG GetPathName(STRPTR buffer, CONST_STRPTR path, LONG size);
