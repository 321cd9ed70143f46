// questions.h: Ramulet's question, alarm, advice and status-line calls as the window shows
// them, and the globals every part of Ramulet shares with them.
#pragma once
#include "engine/userio.h"
#include "platform/intuition.h"
#include "platform/types.h"

extern Window *RMWnd;          // the main window (null while closed)
extern CONST_STRPTR RMWdt;     // its own title, message 1
extern CONST_STRPTR ScrTitle;  // the screen title, message 0

// The window's implementation of the engine's calls to the user: requesters of the common
// library and the main window's title. SetupProgram installs it.
const UserIO &WindowUserIO();
void InstallWindowUserIO();
