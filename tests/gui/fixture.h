// fixture.h: the front end brought up on the headless backend, as start-up leaves it, in a
// private current directory (the front-end fixture of the test support); helpers to look at
// what the user saw.
#pragma once
#include <string>
#include <vector>

#include "tests/support/frontend_support.h"

class FrontEnd : public testsupport::FrontEndTest {
protected:
    // startButtons: the requester layer's buttons put back to what they are at program start.
    explicit FrontEnd(bool startButtons = false) : FrontEndTest({"ramulet-gui", "gui_tests_", startButtons}) {}

    // The requesters shown so far, and the last one.
    const std::vector<HeadlessBackend::Shown> &shown() const { return Headless().requesters; }
    const HeadlessBackend::Shown &last() const;
    std::vector<std::string> iconLines() const;      // the icon beside the program
    std::vector<std::string> settingsLines() const;  // the user's settings file
    // A help viewer that cannot be started (a real one would open a window).
    void noHelpViewer() const;
};

// One requester as the user saw it.
struct Seen {
    std::string title, body, buttons;
    bool operator==(const Seen &) const = default;
};
void PrintTo(const Seen &s, std::ostream *os);

// The front end as the user meets it: the requester buttons as at program start, and the
// requesters and titles of start-up forgotten; what the user saw as plain texts.
class AsStarted : public FrontEnd {
public:
    AsStarted() : FrontEnd(true) {}
    void SetUp() override;

    // Every requester shown so far, and every window title set (as texts).
    std::vector<Seen> seen() const;
    std::vector<std::string> titles() const { return Headless().titles; }
    // Forgets the requesters and titles seen so far (the state stays).
    void forget() const;
};

using testsupport::splitLines;
