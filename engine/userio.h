// userio.h: how the engine reaches the user: questions, alarms, advice, information and the
// status line, through the implementation the front end installs (the window, batch mode, or
// a test's recording one). The engine never calls up into the front end.
#pragma once
#include <cstdio>

#include "GlobalObjects/catalog.h"
#include "platform/types.h"

constexpr int ERRMSG_BYTES = 1024;
extern char ErrMsg[ERRMSG_BYTES];  // every message with values is composed here

// Composes message number (a msg:: name) with its values into ErrMsg, cut to fit.
template <typename... Args> void ComposeMessage(LONG number, Args... args) {
    std::snprintf(ErrMsg, sizeof ErrMsg, Msg(number), args...);
}

struct UserIO {
    LONG (*ask)(CONST_STRPTR msg, CONST_STRPTR title);     // "Should I Continue?": 1 or 0
    void (*alarm)(CONST_STRPTR msg, CONST_STRPTR title);   // a failure the user must see
    void (*advice)(CONST_STRPTR msg, CONST_STRPTR title);  // a hint
    void (*inform)(CONST_STRPTR msg, CONST_STRPTR title);  // an information requester
    void (*status)(CONST_STRPTR text);                     // a progress text
    void (*restoreTitle)();                                // the status line's own title again
};

// Installs io for every later call (the record must outlive its use); null removes it. With
// none installed, questions are answered ABORT and nothing is shown.
void SetUserIO(const UserIO *io);
const UserIO *InstalledUserIO();

LONG GetUserAnswer(CONST_STRPTR msg, CONST_STRPTR title);
void DisplayAarrgghh(CONST_STRPTR msg, CONST_STRPTR title);
void DisplayAdvice(CONST_STRPTR msg, CONST_STRPTR title);
void TellUser(CONST_STRPTR msg, CONST_STRPTR title);
void ShowStatus(CONST_STRPTR status);
void RestoreTitle();
