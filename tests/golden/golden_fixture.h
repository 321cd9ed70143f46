// golden_fixture.h: an end-to-end profile as "_Build Functions!" and "Make _Profile!" run it:
// the list file, BuildFuncs with the real RMDefScanner, ReadInDefinedFuncs, ComputeStats and
// the profile run, in a scratch directory that is the current directory meanwhile.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RMStructs.h"

class GoldenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void writeFile(const std::string &name, const std::string &content) const;
    static std::string readFile(const std::string &name);

    // "_Build Functions!": writes the list file of these paths and builds; returns its result.
    LONG build(const std::vector<std::string> &paths);
    // "Make _Profile!": reads the built functions, measures the sources and runs the profile
    // into output + ".diagram"; returns the run's result. The report is in report.
    LONG profile(const std::string &output, LONG length, LONG width, LONG right, LONG left,
                 BOOL statsOnly = FALSE, const std::string &target = "main");

    std::string dir, previousDir;
    std::string report;
    std::string err;  // the standard error stream of the last step
};
