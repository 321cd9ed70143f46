// limits.cpp: the fixed sizes of the classic rules reached, told once a run.
#include "engine/model/limits.h"

#include <atomic>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/userio.h"

namespace {
std::atomic<bool> reached{false};
}  // namespace

void TellLimitReached(CONST_STRPTR text, LONG title, LONG note, LONG size) {
    if (reached.exchange(true)) return;
    DisplayAarrgghh(text, Msg(title));
    ComposeMessage(note, static_cast<int>(size));
    DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
}

bool LimitReached() { return reached; }
void ClearLimitReached() { reached = false; }
