// nomemory.cpp: the message of a step that ran out of memory.
#include "nomemory.h"

#include "CommonFuncs.h"
#include "userio.h"

namespace {
constexpr LONG OUT_OF_MEMORY_QUESTION = 83;  // "Ran out of Memory!\nShould I Continue?"
constexpr LONG OUT_OF_MEMORY = 118;          // "Ran out of Memory!"
constexpr LONG SYSTEM_PROBLEM = 87;
}  // namespace

void ComposeOutOfMemory() { StringNCopy(ErrMsg, Msg(OUT_OF_MEMORY_QUESTION), sizeof ErrMsg - 1); }

void TellOutOfMemory() { DisplayAarrgghh(Msg(OUT_OF_MEMORY), Msg(SYSTEM_PROBLEM)); }
