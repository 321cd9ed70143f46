// audit_fixture.h: the set-up of the scanner audit: a scratch directory, an empty model, a
// headless window, the real RMDefScanner as a process, and the call scan of a list file.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "RMStructs.h"
#include "platform/headless.h"

class AuditTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string writeFile(const std::string &name, const std::string &content) const;
    static std::string readFile(const std::string &fullPath);

    // Runs the real RMDefScanner on a source text; its output file, stderr and exit code.
    struct DefScan {
        int code;
        std::string names, messages;
    };
    DefScan runScanner(const std::string &source);

    // A module as a defined-functions file gives it: each function with used 0 and an entry
    // of the flat table whose Used is entryUsed.
    Module *defineModule(const std::string &name, std::initializer_list<const char *> functions,
                         LONG entryUsed = 0);
    // Writes the list file and runs the call scan on it; stderr is kept in err.
    LONG scan(const std::vector<std::string> &listLines);
    static std::string callsOf(const char *function);  // "name:count ..."; "-" when undefined
    static LONG usedOf(const char *function);
    const std::vector<HeadlessBackend::Shown> &requesters() const { return Headless().requesters; }

    std::string dir;
    std::string list;
    std::string err;
    Window *window = nullptr;
};

inline std::vector<char> writable(const std::string &text) {
    std::vector<char> b(text.begin(), text.end());
    b.push_back('\0');
    return b;
}

// The traces of the recording, with "@" standing for the module's name.
inline std::string defTrace(const std::string &name) { return "\n" + name + "() // @\n{\n"; }
inline std::string callTrace(const std::string &name) { return "   CALL:  " + name + "()\n"; }
inline std::string notInTrace(const std::string &name) { return name + " NOT in @!\n"; }
std::string withModule(std::string text, const std::string &module);
