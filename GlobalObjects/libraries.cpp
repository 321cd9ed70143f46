// libraries.cpp: libraries opened on demand, the font computation, the file requester and
// tag lists.
#include "GlobalObjects/libraries.h"

#include <cstring>

#include "GlobalObjects/BufferSizes.h"
#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/flavour.h"
#include "platform/dos.h"

// Opens system libraries on demand and builds the font, file requester and tag helpers on them.
// Each library is a base and interface pair in shared globals, and an opened flag records that the
// on-demand code opened it, so that its close call leaves a pair opened elsewhere alone. Start-up
// code fills the same globals without setting the flags and closes them by pointer. The file
// requester borrows the utility and asl libraries for the length of one call.
Library *IntuitionBase, *GfxBase, *GadToolsBase, *AslBase, *IconBase, *UtilityBase, *LocaleBase;
Interface *IIntuition, *IGraphics, *IGadTools, *IAsl, *IIcon, *IUtility, *ILocale;
BOOL openedIntuitionLib, openedGraphicsLib, openedGadToolsLib, openedLocaleLib;

namespace {
BOOL openedASLLib, openedIconLib, openedUtilityLib;
constexpr ULONG kLibraryVersion = 50;

// Opens a library and its "main" interface unless the base is already set.
LONG openPair(const char *name, Library **base, Interface **iface, BOOL *opened, LONG failure) {
    // A pair that is already set succeeds without touching its flag, so the matching close call
    // will not close what someone else opened.
    if (*base && *iface) return 0;
    if (!*base) {
        *base = OpenLibrary(name, kLibraryVersion);
        if (!*base) return failure;
        *opened = 1;
    }
    *iface = GetInterface(*base, "main", 1, nullptr);
    // Without its interface the base is of no use, so it is closed and cleared; a later call then
    // starts from the beginning.
    if (!*iface) {
        CloseLibrary(*base);
        *base = nullptr;
        *opened = 0;
        return failure;
    }
    return 0;
}

void closePair(Library **base, Interface **iface, BOOL *opened) {
    // Closes once per successful open: a flag of 0 means the pair was there before or is already
    // closed.
    if (*opened != 1) return;
    closeALib(base, iface);
    *opened = 0;
}
}  // namespace

void closeALib(Library **base, Interface **iface) {
    // The interface belongs to the library, so it is dropped before the base is closed. Both
    // pointers are cleared, which makes a second call do nothing.
    if (iface && *iface) {
        DropInterface(*iface);
        *iface = nullptr;
    }
    if (base && *base) {
        CloseLibrary(*base);
        *base = nullptr;
    }
}

void OpenStartupLibraries() {
    // The real flags stay 0, so CloseLibs and the single close calls leave these libraries open
    // until CloseStartupLibraries. Failures are not reported here; the pointers stay null and a
    // later on-demand call tries again.
    BOOL ignored = 0;
    openPair("intuition.library", &IntuitionBase, &IIntuition, &ignored, -1);
    openPair("graphics.library", &GfxBase, &IGraphics, &ignored, -1);
    openPair("icon.library", &IconBase, &IIcon, &ignored, -1);
    openPair("locale.library", &LocaleBase, &ILocale, &ignored, -1);
    if (!StartupOpensFileLibraries()) return;
    openPair("asl.library", &AslBase, &IAsl, &ignored, -1);
    openPair("utility.library", &UtilityBase, &IUtility, &ignored, -1);
}

void CloseStartupLibraries() {
    // Goes by the pointers and not the flags, so a library that was not opened is skipped.
    closeALib(&IntuitionBase, &IIntuition);
    closeALib(&GfxBase, &IGraphics);
    closeALib(&IconBase, &IIcon);
    closeALib(&LocaleBase, &ILocale);
    closeALib(&AslBase, &IAsl);
    closeALib(&UtilityBase, &IUtility);
}

LONG OpenIntuitionLib() {
    return openPair("intuition.library", &IntuitionBase, &IIntuition, &openedIntuitionLib, -1);
}

LONG OpenLibs() {
    LONG r = 0;
    // Stops at the first failure, and the code names the library: -1 intuition, -2 graphics, -3
    // gadtools, -4 locale.
    if ((r = OpenIntuitionLib()) == 0 &&
        (r = openPair("graphics.library", &GfxBase, &IGraphics, &openedGraphicsLib, -2)) == 0 &&
        (r = openPair("gadtools.library", &GadToolsBase, &IGadTools, &openedGadToolsLib, -3)) == 0) {
        if (GadgetLibrariesIncludeLocale()) r = openPair("locale.library", &LocaleBase, &ILocale, &openedLocaleLib, -4);
    }
    // Undoes a partial set: if gadtools fails, intuition and graphics are closed again, but only
    // where their flags show they were opened on demand.
    if (r != 0) CloseLibs();
    return r;
}

void CloseLibs() {
    closePair(&IntuitionBase, &IIntuition, &openedIntuitionLib);
    closePair(&GfxBase, &IGraphics, &openedGraphicsLib);
    closePair(&GadToolsBase, &IGadTools, &openedGadToolsLib);
    if (GadgetLibrariesIncludeLocale()) closePair(&LocaleBase, &ILocale, &openedLocaleLib);
}

LONG checkForLibs() {
    // Locale is not part of this test, even where OpenLibs opens it.
    return IntuitionBase && IIntuition && GfxBase && IGraphics && GadToolsBase && IGadTools ? 1 : 0;
}

LONG openASLLib() { return openPair("asl.library", &AslBase, &IAsl, &openedASLLib, 122); }
LONG openIconLib() { return openPair("icon.library", &IconBase, &IIcon, &openedIconLib, 122); }
LONG openUtilityLib() { return openPair("utility.library", &UtilityBase, &IUtility, &openedUtilityLib, 122); }
void closeASLLib() { closePair(&AslBase, &IAsl, &openedASLLib); }
void closeIconLib() { closePair(&IconBase, &IIcon, &openedIconLib); }
void closeUtilityLib() { closePair(&UtilityBase, &IUtility, &openedUtilityLib); }

// ---- fonts ----
UWORD ComputeX(UWORD fontSize, UWORD value) {
    // Keeps the division below from dividing by zero. For other sizes the division undoes the
    // multiplication: fontSize 8 and value 100 give (800 + 4) / 8 = 100. The ULONG cast makes room
    // for the product of two 16-bit values.
    if (fontSize == 0) return value;
    return static_cast<UWORD>((static_cast<ULONG>(fontSize) * value + fontSize / 2) / fontSize);
}
UWORD ComputeY(UWORD fontSize, UWORD value) { return ComputeX(fontSize, value); }

void ComputeFont(Screen *screen, TextAttr *font, CompFont *cf, UWORD width, UWORD height) {
    if (!font || !cf) return;
    // The offsets depend on the screen and not on the font chosen: a screen font 8 high under a
    // top border of 3 gives OffY 12, and no screen gives 0 and 9.
    auto offsets = [&] {
        cf->OffX = screen ? static_cast<UWORD>(screen->WBorLeft) : 0;
        UWORD fontHeight = screen && screen->RPort.Font ? screen->RPort.Font->tf_YSize : 8;
        cf->OffY = static_cast<UWORD>(fontHeight + (screen ? screen->WBorTop : 0) + 1);
    };
    if (GfxBase) {
        // Task switching is off while the name and sizes are read, so that they all describe the
        // same default font.
        Forbid();
        TextFont *def = DefaultFont();
        font->ta_Name = def->name.c_str();
        font->ta_YSize = def->tf_YSize;
        cf->FontY = def->tf_YSize;
        cf->FontX = def->tf_XSize;
        Permit();
        offsets();
        // Without a size or a screen there is nothing to fit, and the default font stands.
        if (width == 0 || height == 0 || !screen) return;
        bool tooWide = ComputeX(cf->FontX, width) + cf->OffX + screen->WBorRight > screen->Width;
        bool tooHigh = ComputeY(cf->FontY, height) + cf->OffY + screen->WBorBottom > screen->Height;
        if (!tooWide && !tooHigh) return;
    }
    // Reached when graphics is not open or the window would not fit the screen with the default
    // font.
    font->ta_Name = "topaz.font";
    font->ta_YSize = 8;
    cf->FontX = 8;
    cf->FontY = 8;
    offsets();
}

LONG FontXDim(const TextAttr *font) { return IntuiTextLength(font, " "); }

// ---- file requester ----
namespace {
// drawer and file joined into path (512 bytes): a "/" between them unless the drawer ends in
// "/" or ":". A drawer and file that do not fit the caller's buffer count as no choice (0, the
// drawer left in the buffer as far as it fits).
LONG joinPath(STRPTR path, CONST_STRPTR drawer, CONST_STRPTR file) {
    StringNCopy(path, drawer, NAME_BUFFER - 1);
    size_t dlen = std::strlen(drawer);  // the whole drawer, not the part that fitted
    size_t flen = std::strlen(file);
    bool slash = dlen > 0 && drawer[dlen - 1] != '/' && drawer[dlen - 1] != ':';
    // A drawer of fewer than two characters counts as no choice. The test leaves room for the
    // terminator: a 509-character drawer, a slash and a one-character file make 511 and fit, one
    // more does not.
    if (dlen < 2 || dlen + (slash ? 1 : 0) + flen >= NAME_BUFFER) return 0;
    if (slash) std::strcat(path, "/");
    std::strcat(path, file);
    return static_cast<LONG>(std::strlen(path));
}

// Opens the requester with tags and gives it to chosen; the requester's results as
// File_DirReq gives them.
template <typename Chosen> LONG fileRequest(TagItem *tags, Chosen chosen) {
    if (openUtilityLib() != 0) return -3;
    // The utility library is needed just for this search. Tags without ASLFR_Window are refused
    // with -3, as is a failure to open it.
    bool hasWindow = FindTagItem(ASLFR_Window, tags) != nullptr;
    closeUtilityLib();
    if (!hasWindow) return -3;
    if (openASLLib() != 0) return -1;
    FileRequester *fr = AllocAslRequest(ASL_FileRequest, tags);
    if (!fr) {
        closeASLLib();
        return -2;
    }
    // chosen has to run before the requester is freed, because it reads the drawer and file names
    // held there. A cancelled requester gives 0.
    LONG result = AslRequest(fr, nullptr) ? chosen(*fr) : 0;
    FreeAslRequest(fr);
    closeASLLib();
    return result;
}
}  // namespace

LONG File_DirReq(STRPTR path, STRPTR drawer, TagItem *tags) {
    if (!path) return -4;
    return fileRequest(tags, [&](const FileRequester &fr) {
        LONG length = joinPath(path, fr.fr_Drawer, fr.fr_File);
        // The caller's drawer changes only after a usable choice, so a cancel keeps the old one.
        if (length > 0 && drawer) StringNCopy(drawer, fr.fr_Drawer, NAME_BUFFER - 1);
        return length;
    });
}

LONG FilesReq(std::vector<std::string> &paths, TagItem *tags) {
    // Emptied first, so no paths of an earlier call remain after a cancel or an error.
    paths.clear();
    return fileRequest(tags, [&](const FileRequester &fr) {
        char path[NAME_BUFFER];
        for (const std::string &file : fr.fr_ArgList)
            if (joinPath(path, fr.fr_Drawer, file.c_str()) > 1) paths.emplace_back(path);
        return static_cast<LONG>(paths.size());
    });
}

LONG FileReq(STRPTR path, TagItem *tags) { return File_DirReq(path, nullptr, tags); }

TagItem *SetTagItem(TagItem *tags, ULONG tag, uintptr_t data) {
    // Changes the first match only; a tag that is not in the list is not added.
    for (TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t)
        if (t->ti_Tag == tag) {
            t->ti_Data = data;
            break;
        }
    return tags;
}

void SetTagPair(TagItem *pair, ULONG tag, uintptr_t data) {
    if (!pair) return;
    pair->ti_Tag = tag;
    pair->ti_Data = data;
}

LONG IsMenuChecked(const MenuItem *item) { return item && (item->Flags & 0x100) ? 1 : 0; }
LONG IsGadgetSelected(const Gadget *gadget) { return gadget && (gadget->Flags & 0x80) ? 1 : 0; }

LONG GetPathName(STRPTR buffer, CONST_STRPTR path, LONG size) {
    if (!buffer || !path || size <= 0) return 0;
    // The length of the directory part: "Work:Docs/a" gives 9, and "Work:Docs" is copied.
    LONG n = static_cast<LONG>(PathPart(path) - path);
    if (n > size) n = size;
    std::memcpy(buffer, path, static_cast<size_t>(n));
    // When the part fills the buffer, its last byte gives way to the terminator.
    buffer[n < size ? n : size - 1] = '\0';
    return n;
}
