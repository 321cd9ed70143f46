// fixture.h: the front end brought up on the headless backend as start-up leaves it, in a
// private directory, with the requester layer's buttons as at program start (the front-end
// fixture of the test support), and what the user saw as plain texts.
#pragma once
#include <string>
#include <vector>

#include "frontend_support.h"

// One requester as the user saw it.
struct Seen {
    std::string title, body, buttons;
    bool operator==(const Seen &) const = default;
};
void PrintTo(const Seen &s, std::ostream *os);

class Audit : public testsupport::FrontEndTest {
public:
    Audit() : FrontEndTest({"ramulet-audit-gui", "audit_gui_", true}) {}
    // After start-up the requesters and titles it showed are forgotten.
    void SetUp() override;

    // Every requester shown so far, and every window title set (as texts).
    std::vector<Seen> seen() const;
    std::vector<std::string> titles() const { return Headless().titles; }
    // Forgets the requesters and titles seen so far (the state stays).
    void forget() const;
};

using testsupport::splitLines;
