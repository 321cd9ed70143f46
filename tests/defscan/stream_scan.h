// stream_scan.h: RMDefScanner's rules run in-process on a text, for the rules tests of both
// rule sets: the result, the names written and the messages on the standard error stream.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "defscan/DefScanner.h"

struct Scan {
    int result;
    std::string names, messages;
};

// Scans, with rules (DefScanStream or DefScanModernStream), what write puts into a temporary
// file.
template <class Rules, class Write> Scan scanWritten(Rules rules, Write write) {
    FILE *in = std::tmpfile();
    FILE *out = std::tmpfile();
    write(in);
    std::rewind(in);
    testing::internal::CaptureStderr();
    int result = rules(in, out);
    std::string messages = testing::internal::GetCapturedStderr();
    std::rewind(out);
    std::string names;
    for (int c; (c = std::fgetc(out)) != EOF;) names += static_cast<char>(c);
    std::fclose(in);
    std::fclose(out);
    return {result, names, messages};
}

template <class Rules> Scan scanText(Rules rules, const std::string &text) {
    return scanWritten(rules, [&](FILE *in) { std::fwrite(text.data(), 1, text.size(), in); });
}

// A source text and what a rule set makes of it.
struct SourceCase {
    const char *name;
    std::string source;
    std::string names;          // the expected output bytes
    std::string messages = {};  // the expected standard error text
};
