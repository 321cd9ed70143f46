// scan_fixture.h: shared set-up of the call scanner, recording, builder and profile tests:
// the call-scan fixture of the test support (an empty model, a headless window that records
// requesters, a scratch directory, helpers that define modules, run the call scan and read
// back what it recorded).
#pragma once
#include <string>

#include "engine_support.h"

class ScanTest : public testsupport::CallScanTest {
protected:
    ScanTest() : CallScanTest("ramulet-engine-scan") {}
};

using testsupport::writable;

inline std::string rep(size_t n, char c) { return std::string(n, c); }
