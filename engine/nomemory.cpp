// nomemory.cpp: the message of a step that ran out of memory.
#include "engine/nomemory.h"

#include "GlobalObjects/CommonFuncs.h"
#include "engine/userio.h"

void ComposeOutOfMemory() { StringNCopy(ErrMsg, Msg(msg::OutOfMemoryAsk), sizeof ErrMsg - 1); }

void TellOutOfMemory() { DisplayAarrgghh(Msg(msg::OutOfMemory), Msg(msg::SystemProblem)); }
