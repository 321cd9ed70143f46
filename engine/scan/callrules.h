// callrules.h: the call scanner's rules over one source file: the function definitions found
// outside bodies and the calls inside them, handed to the call recording with their lines.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/types.h"

constexpr int CALLSCAN_CUT = 2;  // the result of a scan that a too long match attempt ended

// Scans in from its start, outside any function with brace depth 0, into the recording state
// the caller set (CurrentModule, CurrentFuncDefn). Returns 0 at the end of the input. A match
// attempt that reads 16383 bytes or more (the rules' input buffer holds no more), or a failed
// read, ends the scan with one line "name: reason" in the trace (trace.h) and the result
// CALLSCAN_CUT; what was recorded before stays.
int CallScanStream(FILE *in, const char *name);

// A scan run beside others, away from the model: what it found and traced, in order, to be
// handed to the recording in the file's turn as the scan would have handed it.
struct CallScanLog {
    struct Find {
        bool definition;  // else a call
        std::string name;
        LONG line;
        size_t traceAt;  // how much of the trace came before it
    };
    std::vector<Find> finds;
    std::string trace;
    int result = 0;  // CallScanStream's
};
// Scans in as CallScanStream does, into log, touching neither the model nor the trace; safe
// beside other such scans. False when it could not keep the log (no memory): the file is to be
// scanned in its turn instead.
bool CallScanLogged(FILE *in, const char *name, CallScanLog &log);
// The log's findings handed to the recording and its trace written, in the order the scan
// made them: what CallScanStream would have done. Returns its result.
int ReplayCallScan(CallScanLog &log);
