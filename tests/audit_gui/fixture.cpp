// fixture.cpp: what the front-end audit adds to the shared front-end fixture.
#include "fixture.h"

void PrintTo(const Seen &s, std::ostream *os) {
    *os << "{\"" << s.title << "\", \"" << s.body << "\", \"" << s.buttons << "\"}";
}

void Audit::SetUp() {
    FrontEndTest::SetUp();
    if (startProgram && !HasFatalFailure()) forget();
}

std::vector<Seen> Audit::seen() const {
    std::vector<Seen> all;
    for (const auto &s : Headless().requesters) all.push_back({s.title, s.body, s.buttons});
    return all;
}

void Audit::forget() const {
    Headless().requesters.clear();
    Headless().titles.clear();
}
