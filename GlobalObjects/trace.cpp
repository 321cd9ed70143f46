// trace.cpp: the diagnostic trace's one stream.
#include "GlobalObjects/trace.h"

#include <cstdarg>

namespace {
FILE *traceStream = stderr;
// One pointer per thread, so scans running side by side do not mix their traces. The string stays
// the caller's and must outlive the capture.
thread_local std::string *captured = nullptr;

// The first pass only measures; it uses up a va_list, hence the copy, leaving args for the second
// pass.
void capture(CONST_STRPTR format, va_list args) {
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0) return;
    size_t at = captured->size();
    // One extra byte for the NUL: with 2 characters held and 3 to add, the size goes to 6, then
    // back to 5.
    captured->resize(at + static_cast<size_t>(length) + 1);
    std::vsnprintf(captured->data() + at, static_cast<size_t>(length) + 1, format, args);
    captured->resize(at + static_cast<size_t>(length));  // without the terminating NUL
}
}  // namespace

void SetTraceStream(FILE *stream) { traceStream = stream; }
FILE *TraceStream() { return traceStream; }
void CaptureTrace(std::string *into) { captured = into; }
std::string *TraceCapture() { return captured; }

void Trace(CONST_STRPTR format, ...) {
    if ((!traceStream && !captured) || !format) return;
    va_list args;
    va_start(args, format);
    // A capture wins over the stream, even a null one.
    if (captured) capture(format, args);
    else std::vfprintf(traceStream, format, args);
    va_end(args);
}

void TraceText(CONST_STRPTR text) {
    if (!text) return;
    if (captured) captured->append(text);
    else if (traceStream) std::fputs(text, traceStream);
}
