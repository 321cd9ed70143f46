// nomemory.cpp: the message of a step that ran out of memory.
#include "engine/nomemory.h"

#include <atomic>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/userio.h"

namespace {
std::atomic<bool> ranOut{false};
}

void ComposeOutOfMemory() {
    NoteMemoryRanOut();
    StringNCopy(ErrMsg, Msg(msg::OutOfMemoryAsk), sizeof ErrMsg - 1);
}

void TellOutOfMemory() {
    NoteMemoryRanOut();
    DisplayAarrgghh(Msg(msg::OutOfMemory), Msg(msg::SystemProblem));
}

void NoteMemoryRanOut() { ranOut = true; }
bool MemoryRanOut() { return ranOut; }
void ClearMemoryRanOut() { ranOut = false; }
