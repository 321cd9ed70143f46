// golden_fixture.h: an end-to-end profile as "_Build Functions!" and "Make _Profile!" run it:
// the scratch-project fixture of the test support (the list file, BuildFuncs with the real
// RMDefScanner, ReadInDefinedFuncs, ComputeStats and the profile run, in a scratch directory
// that is the current directory meanwhile).
#pragma once
#include <string>

#include "engine_support.h"

class GoldenTest : public testsupport::ProjectTest {
protected:
    GoldenTest() : ProjectTest("ramulet-golden", SCANNER_PATH) {}

    // "Make _Profile!" into output + ".diagram", its measuring expected to succeed; returns
    // the run's result. The report is in report.
    LONG profile(const std::string &output, LONG length, LONG width, LONG right, LONG left,
                 BOOL statsOnly = FALSE, const std::string &target = "main") {
        LONG result = ProjectTest::profile(output, length, width, right, left, statsOnly, target);
        EXPECT_EQ(statsResult, 0);
        return result;
    }
};
