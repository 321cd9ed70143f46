// program_window.cpp: the program's main window on the headless backend, for engine tests.
#include "GlobalObjects/libraries.h"
#include "GlobalObjects/requesters.h"
#include "gui/questions.h"
#include "platform/dos.h"
#include "tests/support/engine_support.h"

namespace testsupport {

// Opens the libraries and one titled window, makes it known through RMWnd, RMWdt and the notify
// window, and later undoes the window and library steps for the pointer the caller hands back.
Window *openProgramWindow() {
    DelayEnabled(false);
    Headless().reset();
    Headless().printRequesters = false;
    OpenLibs();
    LockPubScreen(nullptr);
    Window *window = OpenWindowTags(nullptr, WA_Title, "t", WA_Flags, WFLG_ACTIVATE, TAG_DONE);
    RMWnd = window;
    RMWdt = "Ramulet";
    InstallWindowUserIO();
    SetNotifyWindow(RMWnd);
    SetReqButtons(nullptr);
    return window;
}

void closeProgramWindow(Window *window) {
    // Withdrawn while the window still exists, so the registration does not outlive it.
    SetNotifyWindow(nullptr);
    CloseWindow(window);
    RMWnd = nullptr;
    CloseLibs();
}

}  // namespace testsupport
