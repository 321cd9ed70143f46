// tasksignals.h: what Wait and the backends share of the task's signals (exec.h): the signals
// the Wait in progress waits for, besides the window ports, and a wait for signals alone.
#pragma once
#include "platform/types.h"

// The allocated signals (not the ports' bit) that the Wait in progress waits for; 0 when none.
ULONG SignalsWaitedFor();
// Marks the Wait in progress as waiting for these signals (0: it has ended).
void WaitingForSignals(ULONG signalSet);
// Blocks until a signal of the set has been received (without taking it).
void WaitForSignals(ULONG signalSet);
