// userio.cpp: the engine's calls to the user, passed to the installed implementation.
#include "userio.h"

char ErrMsg[ERRMSG_BYTES];

namespace {
const UserIO *installed = nullptr;
}

void SetUserIO(const UserIO *io) { installed = io; }
const UserIO *InstalledUserIO() { return installed; }

LONG GetUserAnswer(CONST_STRPTR msg, CONST_STRPTR title) {
    return installed && installed->ask ? installed->ask(msg, title) : 0;
}

void DisplayAarrgghh(CONST_STRPTR msg, CONST_STRPTR title) {
    if (installed && installed->alarm) installed->alarm(msg, title);
}

void DisplayAdvice(CONST_STRPTR msg, CONST_STRPTR title) {
    if (installed && installed->advice) installed->advice(msg, title);
}

void TellUser(CONST_STRPTR msg, CONST_STRPTR title) {
    if (installed && installed->inform) installed->inform(msg, title);
}

void ShowStatus(CONST_STRPTR status) {
    if (installed && installed->status) installed->status(status);
}

void RestoreTitle() {
    if (installed && installed->restoreTitle) installed->restoreTitle();
}
