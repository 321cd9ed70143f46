// fixture.h: the batch tests' set-up: a private directory with a private copy of the programs
// (so the icon beside the program and the scanner it finds are the test's own) and the example
// program's sources; the program run in it as a script would run it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using Outcome = testsupport::ProgramRun;
using testsupport::readFile;

inline bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("ramulet-batch");
        ASSERT_FALSE(dir.empty());
        testsupport::installPrograms(dir, RAMULET_PROGRAM, RAMULET_SCANNER);
        for (const char *f : {"wordfreq.c", "table.c", "words.c", "wordfreq.h"})
            fs::copy_file(fs::path(RAMULET_EXAMPLES) / f, dir / f);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path program() const { return dir / "bin" / "Ramulet"; }
    std::vector<std::string> examples() const { return {"wordfreq.c", "table.c", "words.c"}; }

    // Runs the program with args in the test's directory; stdout and stderr are kept.
    Outcome run(std::vector<std::string> args, bool withDisplay = true) const {
        args.insert(args.begin(), program().string());
        return runCommand(args, withDisplay);
    }
    // Runs a command line (the program first) in the test's directory.
    Outcome runCommand(std::vector<std::string> args, bool withDisplay = true) const {
        testsupport::RunOptions options;
        options.display = withDisplay;
        options.keepOutput = true;
        return testsupport::runProgram(args, dir, options);
    }
    Outcome runOnExamples(std::vector<std::string> options) const {
        for (const std::string &e : examples()) options.push_back(e);
        options.insert(options.begin(), "--batch");
        return run(options);
    }
    void write(const std::string &name, const std::string &text) const { testsupport::writeFile(dir / name, text); }
    std::string report(const std::string &name) const { return readFile(dir / name); }
    // A script in the programs' directory (found there first when a setting names it).
    void writeScript(const std::string &name, const std::string &body) const {
        write("bin/" + name, "#!/bin/sh\n" + body);
        fs::permissions(dir / "bin" / name, fs::perms(0755));
    }
    // Options of a run that ends by itself within limit seconds, or is killed.
    static testsupport::RunOptions within(int limit) {
        testsupport::RunOptions options;
        options.timeoutSeconds = limit;
        return options;
    }
    // The run directories left in the per-user scratch directory of base (TMPDIR).
    static std::vector<std::string> runDirectories(const fs::path &base) {
        return testsupport::listDirectory(base / ("ramulet-" + std::to_string(geteuid())));
    }

    fs::path dir;
};
