// startup.h: Ramulet's start-up and shutdown and the program-wide state they own.
// Start-up runs in a fixed order; every failure releases what was acquired so far.
#pragma once
#include "CommonFuncs.h"
#include "platform/exec.h"
#include "platform/icon.h"
#include "platform/intuition.h"

constexpr LONG RM_FILE_SLOTS = 100;  // the source-file list
constexpr LONG RM_SLOT_BYTES = 512;  // one path: 511 characters and the terminator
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
int RamuletWindowMain(int argc, char **argv);

LONG SetupProgram();
LONG openLibraries();
void closeLibraries();
LONG SetupScreen();  // 0; -1 no public screen; -2 no visual information
void CloseDownScreen();
void SetupCatalog();
void ShutDownProgram();

// Steps shared with batch mode: the settings from the icon beside the program (argv[0]), and
// the end of a run (icon object, scratch file, ShutDownProgram).
void ReadIconSettings(int argc, char **argv);
STRPTR *ProgramIconToolTypes(int argc, char **argv);
void EndProgram();
// Why start-up failed, for the one line on the standard error stream.
CONST_STRPTR StartupFailureText(LONG result);
