// fixture.h: the front end brought up on the headless backend as start-up leaves it, in a
// private directory, with the requester layer's buttons as at program start.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"

// One requester as the user saw it.
struct Seen {
    std::string title, body, buttons;
    bool operator==(const Seen &) const = default;
};
void PrintTo(const Seen &s, std::ostream *os);

class Audit : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Every requester shown so far, and every window title set (as texts).
    std::vector<Seen> seen() const;
    std::vector<std::string> titles() const { return Headless().titles; }
    std::vector<std::string> slots() const;
    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string writeFile(const std::string &name, const std::string &text) const;
    static std::string readFile(const std::string &file);
    std::string iconFile() const;
    void writeIcon(const std::vector<std::string> &lines) const;
    // Types each name into the file-name field and presses Return, then empties the field.
    void addFiles(const std::vector<std::string> &names);
    // Forgets the requesters and titles seen so far (the state stays).
    void forget() const;

    bool startProgram = true;
    std::string dir, programName, previousDir;
};

std::vector<std::string> Lines(const std::string &text);
