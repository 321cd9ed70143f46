// nomemory.cpp: the message of a step that ran out of memory.
#include "nomemory.h"

#include "CommonFuncs.h"
#include "userio.h"

void ComposeOutOfMemory() { StringNCopy(ErrMsg, Msg(msg::OutOfMemoryAsk), sizeof ErrMsg - 1); }

void TellOutOfMemory() { DisplayAarrgghh(Msg(msg::OutOfMemory), Msg(msg::SystemProblem)); }
