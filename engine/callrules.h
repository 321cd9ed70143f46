// callrules.h: the call scanner's rules over one source file: the function definitions found
// outside bodies and the calls inside them, handed to the call recording with their lines.
#pragma once
#include <cstdio>

constexpr int CALLSCAN_CUT = 2;  // the result of a scan that a too long match attempt ended

// Scans in from its start, outside any function with brace depth 0, into the recording state
// the caller set (CurrentModule, CurrentFuncDefn). Returns 0 at the end of the input. A match
// attempt that reads 16383 bytes or more (the rules' input buffer holds no more), or a failed
// read, ends the scan with one line "name: reason" in the trace (trace.h) and the result
// CALLSCAN_CUT; what was recorded before stays.
int CallScanStream(FILE *in, const char *name);
