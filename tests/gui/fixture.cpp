// fixture.cpp: what the front-end tests add to the shared front-end fixture.
#include "tests/gui/fixture.h"

#include "GlobalObjects/CommonFuncs.h"
#include "gui/config.h"

// With nothing shown, a placeholder is returned, so a test that compares texts fails with "(none)"
// instead of calling back() on an empty vector. It is static because a reference to it leaves the
// function.
const HeadlessBackend::Shown &FrontEnd::last() const {
    static const HeadlessBackend::Shown none{"(none)", "(none)", "", -1};
    return shown().empty() ? none : shown().back();
}

std::vector<std::string> FrontEnd::iconLines() const { return splitLines(readFile(iconFile())); }
std::vector<std::string> FrontEnd::settingsLines() const { return splitLines(readFile(settingsFile())); }

void FrontEnd::noHelpViewer() const { StringCopy(DefHelpViewer, path("no-such-viewer").c_str()); }

void PrintTo(const Seen &s, std::ostream *os) {
    *os << "{\"" << s.title << "\", \"" << s.body << "\", \"" << s.buttons << "\"}";
}

void AsStarted::SetUp() {
    FrontEnd::SetUp();
    // A test class that clears startProgram starts the program itself, so there is nothing to
    // forget yet; after a fatal failure the messages are kept.
    if (startProgram && !HasFatalFailure()) forget();
}

std::vector<Seen> AsStarted::seen() const {
    std::vector<Seen> all;
    for (const auto &s : Headless().requesters) all.push_back({s.title, s.body, s.buttons});
    return all;
}

void AsStarted::forget() const {
    Headless().requesters.clear();
    Headless().titles.clear();
}
