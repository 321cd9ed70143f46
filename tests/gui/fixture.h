// fixture.h: the front end brought up on the headless backend, as start-up leaves it, in a
// private current directory (the front-end fixture of the test support); helpers to look at
// what the user saw.
#pragma once
#include <string>
#include <vector>

#include "frontend_support.h"

class FrontEnd : public testsupport::FrontEndTest {
protected:
    FrontEnd() : FrontEndTest({"ramulet-gui", "gui_tests_"}) {}

    // The requesters shown so far, and the last one.
    const std::vector<HeadlessBackend::Shown> &shown() const { return Headless().requesters; }
    const HeadlessBackend::Shown &last() const;
    std::vector<std::string> iconLines() const;      // the icon beside the program
    std::vector<std::string> settingsLines() const;  // the user's settings file
    // A help viewer that cannot be started (a real one would open a window).
    void noHelpViewer() const;
};

using testsupport::splitLines;
