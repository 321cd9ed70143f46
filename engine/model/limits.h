// limits.h: the fixed sizes of the classic rules reached: the module slots, the flat table, the
// diagram's stack. The modern rules have no such sizes.
#pragma once
#include "platform/types.h"

// The first time in a profile run: text (the table's own message) is told under title, then
// note (a msg:: name saying the limit's size and that the modern rules have none) as advice, and
// the run is marked; later nothing more is told. A run marked while the defined functions are
// read ends there, without a report (a report of what was read would mislead); one marked later
// writes its report as the classic rules give it, and batch mode's status says it is not whole.
void TellLimitReached(CONST_STRPTR text, LONG title, LONG note, LONG size);
bool LimitReached();
void ClearLimitReached();  // at the start of a profile run
