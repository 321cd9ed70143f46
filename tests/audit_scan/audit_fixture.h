// audit_fixture.h: the set-up of the scanner audit: the call-scan fixture of the test support
// (a scratch directory, an empty model, a headless window, the call scan of a list file), the
// real RMDefScanner as a process, and the traces of the recording.
#pragma once
#include <string>

#include "engine_support.h"

class AuditTest : public testsupport::CallScanTest {
protected:
    AuditTest() : CallScanTest("ramulet-audit-scan") {}

    // Runs the real RMDefScanner on a source text; its output file, stderr and exit code.
    struct DefScan {
        int code;
        std::string names, messages;
    };
    DefScan runScanner(const std::string &source);
};

using testsupport::writable;

// The traces of the recording, with "@" standing for the module's name.
inline std::string defTrace(const std::string &name) { return "\n" + name + "() // @\n{\n"; }
inline std::string callTrace(const std::string &name) { return "   CALL:  " + name + "()\n"; }
inline std::string notInTrace(const std::string &name) { return name + " NOT in @!\n"; }
std::string withModule(std::string text, const std::string &module);
