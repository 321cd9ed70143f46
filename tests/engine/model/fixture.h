// fixture.h: shared set-up of the engine core tests: an empty model, a headless window that
// records requesters, a scratch directory, a report captured from a temporary file, and
// small helpers that build a program model by hand.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/RMStructs.h"
#include "platform/headless.h"
#include "tests/support/test_support.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Scratch files, removed after the test.
    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string writeFile(const std::string &name, const std::string &content) const;
    static std::string readFile(const std::string &fullPath) { return testsupport::readFile(fullPath); }
    std::vector<std::string> filesInDir() const;

    // The report: a temporary file standing in for the report file.
    void openReport(LONG pageLength, LONG pageWidth = 80, LONG leftMargin = 0, LONG rightMargin = 0);
    std::string report();  // everything written so far

    // Hand-built model.
    Module *module(const char *name);
    Function *define(Module *m, const char *name, LONG used);
    Function *call(Function *caller, const char *callee, LONG count);
    sfuncs *entry(const char *name, CONST_STRPTR moduleName, LONG used = 0);
    // Every entry of the flat table named name (null: every entry emptied).
    void fillEntries(STRPTR name);
    // The programs of the two worked diagram examples, built by hand.
    Module *demoModel();       // work:demo.c, 12 lines, 150 bytes: main calls a and b, a calls b, b printf
    Module *recursionModel();  // work:rec.c: main calls f; f calls f and then g
    // Counts, sorts and tags the tables as the profile run does; returns the target's record.
    Function *prepare(const char *target);

    const std::vector<HeadlessBackend::Shown> &requesters() const { return Headless().requesters; }

    std::string dir;
    Window *window = nullptr;
};

using testsupport::rep;
