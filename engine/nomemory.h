// nomemory.h: the engine's entry points never let std::bad_alloc out to the front end. When
// the standard library's containers or the platform run out of memory in a step (a profile
// run, the read of the built functions, the measuring), what the step left half done is undone,
// the user is told "Ran out of Memory!" and the step ends as failed.
#pragma once
#include <new>

#include "platform/types.h"

// "Ran out of Memory!" with "Should I Continue?" in ErrMsg, the question of a failed step.
void ComposeOutOfMemory();
// "Ran out of Memory!" told as an alarm under "System PROBLEM:".
void TellOutOfMemory();

// step() with its result; when memory runs out in it, failed() with its result instead.
template <typename Step, typename Failed> auto GuardMemory(Step step, Failed failed) -> decltype(step()) {
    try {
        return step();
    } catch (const std::bad_alloc &) {
        return failed();
    }
}
