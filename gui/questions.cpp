// questions.cpp: questions, alarms and advice over the requester layer; the status line.
#include "gui/questions.h"

#include "GlobalObjects/CommonFuncs.h"

// Routes the engine's questions, alarms, advice and status text to requesters and the main
// window's title through one constant table.
Window *RMWnd = nullptr;
CONST_STRPTR RMWdt = nullptr;
CONST_STRPTR ScrTitle = nullptr;

namespace {
// A result of -1 becomes 0, any other becomes 1.
LONG askUser(CONST_STRPTR msg, CONST_STRPTR title) {
    return Handle_Problem(msg, title, nullptr) == -1 ? 0 : 1;
}

void singleButton(CONST_STRPTR button, CONST_STRPTR msg, CONST_STRPTR title) {
    SetReqButtons(button);
    Handle_Problem(msg, title, nullptr);
    // The button text stays set between requesters; without this the next askUser would offer the
    // single button.
    SetReqButtons(Msg(msg::ContinueAbortButtons));
}

void alarmUser(CONST_STRPTR msg, CONST_STRPTR title) { singleButton(Msg(msg::AarrgghhButton), msg, title); }

void adviseUser(CONST_STRPTR msg, CONST_STRPTR title) { singleButton(Msg(msg::OkayButton), msg, title); }

void showStatus(CONST_STRPTR status) { DisplayTitle(RMWnd, status); }

// Reads RMWdt at each call, so a title set after installation is used.
void restoreTitle() { showStatus(RMWdt); }

// Filled by position, so the order must match UserIO's members.
const UserIO windowIO = {askUser, alarmUser, adviseUser, UserInfo, showStatus, restoreTitle};
}  // namespace

const UserIO &WindowUserIO() { return windowIO; }
void InstallWindowUserIO() { SetUserIO(&windowIO); }
