// trace.h: the diagnostic trace of the engine and the scanners, written to one stream: the
// standard error stream unless the program chooses another (batch mode: buffered, and only
// with --verbose) or none.
#pragma once
#include <cstdio>
#include <string>

#include "platform/types.h"

void SetTraceStream(FILE *stream);  // null drops the trace
FILE *TraceStream();
// While into is set, what this thread traces is appended to it instead (a scan run beside
// others, whose trace is written later in its turn); null writes to the stream again.
void CaptureTrace(std::string *into);
std::string *TraceCapture();  // where this thread's trace goes now (null: the stream)
// One piece of the trace, formatted as printf does, or a text as it stands.
[[gnu::format(printf, 1, 2)]] void Trace(CONST_STRPTR format, ...);
void TraceText(CONST_STRPTR text);
