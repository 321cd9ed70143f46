// main.cpp: the Ramulet program: the window, or batch mode with --batch or --help.
// Built twice: as Ramulet, which runs batch mode itself and leaves the window to the window
// program beside it (no display without one), and as that program, with the FLTK backend.
#include "GlobalObjects/CommonFuncs.h"
#include "gui/batch.h"
#include "gui/startup.h"
#include "platform/dos.h"
#include "platform/headless.h"
#ifdef RAMULET_HAVE_FLTK
#include "platform/fltk/fltk_backend.h"
#else
#include "platform/windowprogram.h"
#endif

int main(int argc, char **argv) {
    KeepStandardStreamsOpen();  // before anything opens a file
#ifndef RAMULET_HAVE_FLTK
    if (argc > 0 && !WantsBatchMode(argc, argv)) {
        PlatformInit(argv[0]);
        StartWindowProgram(argv);  // returns only when there is none
    }
#endif
    InstallSignalCleanup();  // before any thread starts: every thread holds the ending signals
    PlatformInit(argc > 0 ? argv[0] : nullptr);
    OpenStartupLibraries();  // what the program's start-up code opens before its main runs
    int result = 0;
    if (WantsBatchMode(argc, argv)) {
        LetBatchEndTheProcess();
        result = RamuletBatchMain(argc, argv);
    } else {
#ifdef RAMULET_HAVE_FLTK
        SetUIBackend(FltkBackend());
#else
        Headless().displayAvailable = false;  // no window program: no display
#endif
        result = RamuletWindowMain(argc, argv);
    }
    CloseStartupLibraries();
    return result;
}
