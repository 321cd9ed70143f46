// scan_fixture.h: shared set-up of the call scanner, recording, builder and profile tests:
// an empty model, a headless window that records requesters, a scratch directory, and
// helpers that define modules, run the call scan and read back what it recorded.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "RMStructs.h"
#include "platform/headless.h"

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string writeFile(const std::string &name, const std::string &content) const;
    static std::string readFile(const std::string &fullPath);
    static bool exists(const std::string &fullPath);

    // A module of the model with its defined functions, as a defined-functions file gives it:
    // every function with used 0 and its own flat-table entry.
    Module *defineModule(const std::string &name, std::initializer_list<const char *> functions);
    // Writes the list file (one path a line) and runs the call scan; stderr is kept in err.
    LONG scan(const std::vector<std::string> &listLines);
    // The calls list of a defined function as "name:count name:count"; "-" when undefined.
    static std::string callsOf(const char *function);
    static LONG usedOf(const char *function);

    const std::vector<HeadlessBackend::Shown> &requesters() const { return Headless().requesters; }

    std::string dir;
    std::string list;  // the list file's path
    std::string err;   // what the last scan wrote to the standard error stream
    Window *window = nullptr;
};

// A writable, terminated copy of a text, for the routines that take STRPTR.
inline std::vector<char> buffer(const std::string &text) {
    std::vector<char> b(text.begin(), text.end());
    b.push_back('\0');
    return b;
}

inline std::string rep(size_t n, char c) { return std::string(n, c); }
