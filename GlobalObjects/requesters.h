// requesters.h: the common library's requester layer and the window title line.
#pragma once
#include "platform/intuition.h"
#include "platform/types.h"

// Declares a single shared requester state, an EasyStruct paired with a window, and the calls
// grouped around it: requesters taking a text, a title and optional number arguments, window and
// screen lookups, and a window title setter.
struct UserInfoDef {
    EasyStruct es;
    Window *window;
};
extern UserInfoDef userinfo;

void SetNotifyWindow(Window *window);
void SetReqButtons(CONST_STRPTR format);
LONG NotifyUser(CONST_STRPTR text, CONST_STRPTR title, Window *window, LONG number);
LONG Handle_Problem(CONST_STRPTR text, CONST_STRPTR title, const LONG *number);
void UserInfo(CONST_STRPTR text, CONST_STRPTR title);
LONG SanityCheck(CONST_STRPTR text);
LONG GetUserResponse(CONST_STRPTR text, CONST_STRPTR title, const LONG *number);
Window *GetActiveWindow();
Screen *GetActiveScreen();
void DisplayTitle(Window *window, CONST_STRPTR text);
