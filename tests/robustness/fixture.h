// fixture.h: the robustness tests' set-up: Ramulet started on the headless backend in a
// private current directory, the real RMDefScanner beside it, and helpers that run the
// program's steps (build, profile) and a step in a child process under a file-size limit.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/types.h"
#include "tests/support/test_support.h"

class Robust : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string write(const std::string &name, const std::string &text) const;
    static std::string read(const std::string &file) { return testsupport::readFile(file); }
    static bool exists(const std::string &file) { return testsupport::fileExists(file); }
    // The program's icon: beside the program, named after it; and the user's settings, in the
    // test's own XDG_CONFIG_HOME.
    std::string iconFile() const;
    std::string settingsFile() const { return dir + "/config/ramulet/Ramulet.info"; }

    // "_Build Functions!" as the command runs it: the list file of the given sources, then the
    // build into funcs.txt with the real scanner (or the one named). The build's result.
    LONG build(const std::vector<std::string> &sources, const std::string &scanner = "");
    // The two-file project most fault tests start from: a.c and b.c written and built.
    LONG buildTwoFiles(const char *a, const char *b) {
        write("a.c", a);
        write("b.c", b);
        return build({"a.c", "b.c"});
    }
    // "Make _Profile!" after a build: read funcs.txt, measure, profile into out.diagram.
    // The profile run's result; the standard error stream is dropped (or kept in err).
    LONG profile(const std::string &target = "main", LONG pageLength = 66, std::string *err = nullptr);

    // What the user saw: every requester as "TITLE|BODY".
    std::vector<std::string> shown() const;

    // Runs step in a forked child whose files may grow to limit bytes at most (SIGXFSZ
    // ignored, so a write past it fails with EFBIG). The child's text comes back.
    static std::string underFileSizeLimit(long limit, const std::function<std::string()> &step);

    std::string dir;
    std::string previousDir;
    std::string programName;
    std::string funcs, list, report;  // the build's file, the list file, the report
};

// The real RMDefScanner of this build.
const char *ScannerPath();
