// main.cpp: the Ramulet program: the window, or batch mode with --batch or --help.
// The window runs on the FLTK backend when it is built, otherwise there is no display.
#include "CommonFuncs.h"
#include "batch.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "startup.h"
#ifdef RAMULET_HAVE_FLTK
#include "platform/fltk/fltk_backend.h"
#endif

int main(int argc, char **argv) {
    InstallSignalCleanup();  // before any thread starts: every thread holds the ending signals
    PlatformInit(argc > 0 ? argv[0] : nullptr);
    OpenStartupLibraries();  // what the program's start-up code opens before its main runs
    int result = 0;
    if (WantsBatchMode(argc, argv)) {
        result = RamuletBatchMain(argc, argv);
    } else {
#ifdef RAMULET_HAVE_FLTK
        SetUIBackend(FltkBackend());
#else
        Headless().displayAvailable = false;  // built without a window system: no display
#endif
        result = RamuletWindowMain(argc, argv);
    }
    CloseStartupLibraries();
    return result;
}
