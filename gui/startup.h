// startup.h: Ramulet's start-up and shutdown and the program-wide state they own.
// Start-up runs in a fixed order; every failure releases what was acquired so far.
#pragma once
#include "GlobalObjects/BufferSizes.h"
#include "GlobalObjects/CommonFuncs.h"
#include "platform/exec.h"
#include "platform/icon.h"
#include "platform/intuition.h"

constexpr LONG RM_FILE_SLOTS = 100;  // the window's source-file list
constexpr LONG RM_STARTUP_FAILED = 20;

// SetupProgram's results.
enum : LONG { SETUP_OK = 0, SETUP_NOMEMORY = 103, SETUP_NOLIBRARY = 122, SETUP_NOSCREEN = 320, SETUP_NOWINDOW = 321 };

extern ListViewMem *lvm;
extern List FList;
extern CONST_STRPTR PubScreenName;
extern Screen *Scr;
extern BOOL UnlockFlag;
extern APTR VisualInfo;
extern TextAttr Attr;
extern TextAttr *Font;
extern CompFont CFont;
extern DiskObject *diskobj;

// The program: start-up, the settings, the event loop, the end. The process's return code.
// The engine's trace goes to the standard error stream only with --verbose (or -v).
int RamuletWindowMain(int argc, char **argv);
bool WindowTraceWanted(int argc, char **argv);

// fileSlots: the slots of the source-file list (batch mode has one for every module).
LONG SetupProgram(LONG fileSlots = RM_FILE_SLOTS);
// A source-file list of fileSlots slots instead of the one there is, the names listed so far in
// their slots: the modern rules take as many sources as the user gives. False, the old list
// kept, when there is no memory for it.
bool ResizeFileList(LONG fileSlots);
LONG openLibraries();
void closeLibraries();
LONG SetupScreen();  // 0; -1 no public screen; -2 no visual information
void CloseDownScreen();
void SetupCatalog();
void ShutDownProgram();

// Steps shared with batch mode: the settings, from the user's settings icon and the icon
// beside the program (argv[0]), the user's entries first; and the end of a run (icon object,
// scratch file, ShutDownProgram).
void ReadIconSettings(int argc, char **argv);
STRPTR *SettingsToolTypes(int argc, char **argv);
void EndProgram();
// The program's end with status when nothing but the process's own memory is left to free: the
// build's scanner output is removed as EndProgram removes it, then the process ends at once
// (EndProcessNow).
[[noreturn]] void EndProgramNow(int status);
// The run's scratch directory, made before anything else; false, after one line on the
// standard error stream saying what is wrong and how to mend it, when it cannot be had.
bool PrepareRun();
// Why start-up failed, for the one line on the standard error stream (SayProgramLine).
CONST_STRPTR StartupFailureText(LONG result);
