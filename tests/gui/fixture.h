// fixture.h: the front end brought up on the headless backend, as start-up leaves it, in a
// private current directory; helpers to look at what the user saw.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"

class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The 100 slot names of the source-file list.
    std::vector<std::string> slots() const;
    // The requesters shown so far, and the last one.
    const std::vector<HeadlessBackend::Shown> &shown() const { return Headless().requesters; }
    const HeadlessBackend::Shown &last() const;
    // Path of a file in the test's own directory, and writing one there.
    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string writeFile(const std::string &name, const std::string &text) const;
    static std::string readFile(const std::string &file);
    // The icon beside the program (the test binary's directory), as the program finds it.
    std::string iconFile() const;
    void writeIcon(const std::vector<std::string> &lines) const;
    std::vector<std::string> iconLines() const;
    // A help viewer that cannot be started (a real one would open a window).
    void noHelpViewer() const;
    // Adds names to the list, as typing each into the file-name field and pressing Return.
    void addFiles(const std::vector<std::string> &names);

    bool startProgram = true;  // SetUp runs SetupProgram and DisableGadgets
    std::string dir;           // the current directory during the test
    std::string programName;   // the name the program was "started" under
    std::string previousDir;
};

// Lines of a text (split at newlines; a final newline ends the last line).
std::vector<std::string> Lines(const std::string &text);
