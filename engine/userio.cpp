// userio.cpp: the engine's calls to the user, passed to the installed implementation. What
// the front end throws stays out of the engine: a text it cannot show for lack of memory is
// lost, and a question it cannot ask is answered ABORT.
#include "engine/userio.h"

char ErrMsg[ERRMSG_BYTES];

namespace {
const UserIO *installed = nullptr;

template <typename Call> void shielded(Call call) {
    try {
        call();
    } catch (...) {
    }
}
}

void SetUserIO(const UserIO *io) { installed = io; }
const UserIO *InstalledUserIO() { return installed; }

LONG GetUserAnswer(CONST_STRPTR msg, CONST_STRPTR title) {
    LONG answer = 0;
    if (installed && installed->ask) shielded([&] { answer = installed->ask(msg, title); });
    return answer;
}

void DisplayAarrgghh(CONST_STRPTR msg, CONST_STRPTR title) {
    if (installed && installed->alarm) shielded([&] { installed->alarm(msg, title); });
}

void DisplayAdvice(CONST_STRPTR msg, CONST_STRPTR title) {
    if (installed && installed->advice) shielded([&] { installed->advice(msg, title); });
}

void TellUser(CONST_STRPTR msg, CONST_STRPTR title) {
    if (installed && installed->inform) shielded([&] { installed->inform(msg, title); });
}

void ShowStatus(CONST_STRPTR status) {
    if (installed && installed->status) shielded([&] { installed->status(status); });
}

void RestoreTitle() {
    if (installed && installed->restoreTitle) shielded([] { installed->restoreTitle(); });
}
