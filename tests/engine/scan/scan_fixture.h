// scan_fixture.h: shared set-up of the call scanner, recording, builder and profile tests:
// the call-scan fixture of the test support (an empty model, a headless window that records
// requesters, a scratch directory, helpers that define modules, run the call scan and read
// back what it recorded).
#pragma once
#include <string>

#include "tests/support/engine_support.h"

class ScanTest : public testsupport::CallScanTest {
protected:
    ScanTest() : CallScanTest("ramulet-engine-scan") {}
};

using testsupport::writable;

using testsupport::rep;

// The traces of the recording, with "@" standing for the module's name (withModule puts it in).
inline std::string defTrace(const std::string &name) { return "\n" + name + "() // @\n{\n"; }
inline std::string callTrace(const std::string &name) { return "   CALL:  " + name + "()\n"; }
inline std::string notInTrace(const std::string &name) { return name + " NOT in @!\n"; }
inline std::string withModule(std::string text, const std::string &module) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + module.size()))
        text.replace(at, 1, module);
    return text;
}
