// golden_fixture.h: an end-to-end profile as "_Build Functions!" and "Make _Profile!" run it:
// the scratch-project fixture of the test support (the list file, BuildFuncs with the real
// RMDefScanner, ReadInDefinedFuncs, ComputeStats and the profile run, in a scratch directory
// that is the current directory meanwhile), with the requesters and window titles of the run
// kept.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/engine_support.h"

class GoldenTest : public testsupport::ProjectTest {
protected:
    GoldenTest() : ProjectTest("ramulet-golden", SCANNER_PATH) {}

    // "Make _Profile!" into output + ".diagram" with the titles and requesters of the run alone
    // kept (those of the steps before are dropped); returns the run's result. The report is in
    // report, the measuring's result in statsResult.
    LONG profile(const std::string &output, LONG length, LONG width, LONG right, LONG left,
                 BOOL statsOnly = FALSE, const std::string &target = "main") {
        Headless().titles.clear();
        Headless().requesters.clear();
        return ProjectTest::profile(output, length, width, right, left, statsOnly, target);
    }

    static bool exists(const std::string &name) { return std::filesystem::exists(name); }
    const std::vector<std::string> &titles() const { return Headless().titles; }
    const std::vector<HeadlessBackend::Shown> &requesters() const { return Headless().requesters; }
};
