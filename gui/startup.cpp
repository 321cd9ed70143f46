// startup.cpp: Ramulet's start-up in its fixed order, the run, and the shutdown.
// Every step releases only what is held and forgets it, so nothing is released twice.
#include "gui/startup.h"

#include <cstring>
#include <string>
#include <vector>

#include "GlobalObjects/trace.h"
#include "engine/model/RMStructs.h"
#include "engine/report/profile.h"
#include "engine/scan/builder.h"
#include "gui/config.h"
#include "gui/eventloop.h"
#include "gui/filelist.h"
#include "gui/programline.h"
#include "gui/questions.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/locale.h"

ListViewMem *lvm = nullptr;
List FList{};
CONST_STRPTR PubScreenName = "Workbench";
Screen *Scr = nullptr;
BOOL UnlockFlag = FALSE;
APTR VisualInfo = nullptr;
TextAttr Attr{};
TextAttr *Font = &Attr;
CompFont CFont{};
DiskObject *diskobj = nullptr;

namespace {
LONG screenFailure = 0;  // SetupScreen's last result, for the failure text
}  // namespace

LONG openLibraries() {
    if (!(GadToolsBase = OpenLibrary("gadtools.library", 50))) return 122;
    if (!(IGadTools = GetInterface(GadToolsBase, "main", 1, nullptr))) return 122;
    return 0;
}

void closeLibraries() {
    if (IGadTools) {
        DropInterface(IGadTools);
        IGadTools = nullptr;
    }
    if (GadToolsBase) {
        CloseLibrary(GadToolsBase);
        GadToolsBase = nullptr;
    }
}

LONG SetupScreen() {
    Screen *active = GetActiveScreen();
    Font = &Attr;
    if (!(Scr = LockPubScreen(PubScreenName))) return -1;
    // No screen is active yet: the public screen is the one the window opens on.
    if (!active || active == Scr) {
        UnlockFlag = TRUE;
    } else {
        UnlockPubScreen(nullptr, Scr);
        Scr = active;
        UnlockFlag = FALSE;
    }
    ComputeFont(Scr, Font, &CFont, 0, 0);
    if (!(VisualInfo = GetVisualInfoA(Scr, nullptr))) {
        if (UnlockFlag) UnlockPubScreen(nullptr, Scr);
        UnlockFlag = FALSE;
        Scr = nullptr;
        return -2;
    }
    return 0;
}

void CloseDownScreen() {
    if (VisualInfo) {
        FreeVisualInfo(VisualInfo);
        VisualInfo = nullptr;
    }
    if (UnlockFlag && Scr) UnlockPubScreen(nullptr, Scr);
    UnlockFlag = FALSE;
    Scr = nullptr;
}

void SetupCatalog() {
    ScrTitle = Msg(msg::ScreenTitle);
    RMWdt = Msg(msg::WindowTitle);
    SetMenuLabels();
    for (int g = 0; g < RM_CNT; ++g)
        if (GadgetLabel(g) >= 0) RMNGad[g].ng_GadgetText = Msg(GadgetLabel(g));
    SetTagItem(FileTags.data(), ASLFR_TitleText, reinterpret_cast<uintptr_t>(Msg(msg::EnterFileName)));
    SetTagItem(FileTags.data(), ASLFR_PositiveText, reinterpret_cast<uintptr_t>(Msg(msg::OkayButton)));
    SetTagItem(FileTags.data(), ASLFR_NegativeText, reinterpret_cast<uintptr_t>(Msg(msg::CancelButton)));
    std::array<STRPTR, TOOL_SLOTS> names = ToolTypeNames();
    for (int i = 0; i < TOOL_SLOTS; ++i) StringNCopy(names[i], Msg(ToolTypeMessage(i)), TOOL_NAME_BYTES - 1);
}

LONG SetupProgram(LONG fileSlots) {
    InstallWindowUserIO();
    if (!(lvm = Guarded_AllocLV(fileSlots, NAME_BUFFER))) return SETUP_NOMEMORY;
    SetupList(&FList, lvm);
    if (openLibraries() != 0) {
        ShutDownProgram();
        return SETUP_NOLIBRARY;
    }
    if ((screenFailure = SetupScreen()) < 0) {
        ShutDownProgram();
        return SETUP_NOSCREEN;
    }
    TagItem tags[] = {{OC_BuiltInLanguage, reinterpret_cast<uintptr_t>("english")}, {TAG_DONE, 0}};
    catalog = OpenCatalog(nullptr, "ramulet.catalog", tags);
    SetupCatalog();
    if (OpenRMWindow() < 0) {
        ShutDownProgram();
        return SETUP_NOWINDOW;
    }
    SetNotifyWindow(RMWnd);
    return SETUP_OK;
}

bool ResizeFileList(LONG fileSlots) {
    ListViewMem *bigger = Guarded_AllocLV(fileSlots, NAME_BUFFER);
    if (!bigger) return false;
    ListViewMem *old = lvm;
    lvm = bigger;
    SetupList(&FList, lvm);  // gives the slots their names' places
    for (LONG i = 0; old && i < old->lvm_NumItems && i < fileSlots; ++i)  // the names listed so far
        StringCopy(lvm->lvm_Nodes[i].ln_Name, old->lvm_Nodes[i].ln_Name);
    if (old && old->lvm_NodeStrs) Guarded_FreeLV(old);
    return true;
}

void ShutDownProgram() {
    FreeModules(Modules);
    CloseRMWindow();
    CloseDownScreen();
    CloseCatalog(catalog);
    catalog = nullptr;
    closeLibraries();
    if (lvm && lvm->lvm_NodeStrs) {
        Guarded_FreeLV(lvm);
        lvm = nullptr;
    }
}

CONST_STRPTR StartupFailureText(LONG result) {
    switch (result) {
    case SETUP_NOMEMORY: return "not enough memory for the source-file list.";
    case SETUP_NOLIBRARY: return "the gadget library (gadtools.library V50) cannot be opened.";
    case SETUP_NOSCREEN:
        return screenFailure == -1 ? "no display can be opened (no public screen to lock)."
                                   : "the screen's visual information cannot be obtained.";
    case SETUP_NOWINDOW: return "the main window cannot be opened.";
    default: return "start-up failed.";
    }
}

namespace {
std::vector<STRPTR> settingsToolTypes;  // the settings' texts point into the icons behind these
}

STRPTR *SettingsToolTypes(int argc, char **argv) {
    // The user's settings first: the first entry of a name is the one read.
    std::string userDir = UserSettingsDirectory();
    STRPTR *user = FindTools(&diskobj, UserSettingsName().c_str(), userDir.c_str());
    // The icon beside the program: its file name in the program's own directory.
    STRPTR *beside = argc > 0 && argv && argv[0] ? FindTools(&diskobj, FilePart(argv[0]), GetProgramDir())
                                                 : FindTools(&diskobj, nullptr, nullptr);  // no start-up message: no icon
    if (!user || !beside) return user ? user : beside;
    settingsToolTypes.clear();
    for (STRPTR *list : {user, beside})
        for (STRPTR *t = list; *t; ++t) settingsToolTypes.push_back(*t);
    settingsToolTypes.push_back(nullptr);
    return settingsToolTypes.data();
}

void ReadIconSettings(int argc, char **argv) { processToolTypes(SettingsToolTypes(argc, argv)); }

// Removes the scanner's output file, in-process and only when this run's build created it and
// it is a regular file: the setting may name a file of the user's or a device.
static void deleteScratchFile() { DeleteCreatedFile(TTScannerOutput); }

void EndProgram() {
    FreeDiskObject(diskobj);
    diskobj = nullptr;
    deleteScratchFile();
    ShutDownProgram();
}

void EndProgramNow(int status) {
    deleteScratchFile();
    EndProcessNow(status);
}

bool PrepareRun() {
    std::string problem = PrepareScratchDirectory();
    if (!problem.empty()) SayProgramLine(problem);
    return problem.empty();
}

bool WindowTraceWanted(int argc, char **argv) {
    for (int i = 1; i < argc && argv && argv[i]; ++i)
        if (std::strcmp(argv[i], "--verbose") == 0 || std::strcmp(argv[i], "-v") == 0) return true;
    return false;
}

int RamuletWindowMain(int argc, char **argv) {
    bool trace = WindowTraceWanted(argc, argv);
    SetTraceStream(trace ? stderr : nullptr);  // a window started from a terminal keeps it quiet
    ShowCommandErrors(trace);                  // the scanner's own diagnostics are trace too
    if (!PrepareRun()) return RM_STARTUP_FAILED;
    LONG result = SetupProgram();
    if (result != SETUP_OK) {
        if (result == SETUP_NOSCREEN && screenFailure == -1) SayProgramLine(StartupFailureText(result));
        return RM_STARTUP_FAILED;
    }
    SetNotifyWindow(RMWnd);
    DisableGadgets();
    ReadIconSettings(argc, argv);
    HandleRMIDCMP();
    EndProgram();
    return 0;
}
