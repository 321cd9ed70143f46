// trace.cpp: the diagnostic trace's one stream.
#include "trace.h"

#include <cstdarg>

namespace {
FILE *traceStream = stderr;
}

void SetTraceStream(FILE *stream) { traceStream = stream; }
FILE *TraceStream() { return traceStream; }

void Trace(CONST_STRPTR format, ...) {
    if (!traceStream || !format) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(traceStream, format, args);
    va_end(args);
}

void TraceText(CONST_STRPTR text) {
    if (traceStream && text) std::fputs(text, traceStream);
}
