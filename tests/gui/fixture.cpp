// fixture.cpp: what the front-end tests add to the shared front-end fixture.
#include "fixture.h"

#include "CommonFuncs.h"
#include "config.h"

const HeadlessBackend::Shown &FrontEnd::last() const {
    static const HeadlessBackend::Shown none{"(none)", "(none)", "", -1};
    return shown().empty() ? none : shown().back();
}

std::vector<std::string> FrontEnd::iconLines() const { return splitLines(readFile(iconFile())); }
std::vector<std::string> FrontEnd::settingsLines() const { return splitLines(readFile(settingsFile())); }

void FrontEnd::noHelpViewer() const { StringCopy(DefHelpViewer, path("no-such-viewer").c_str()); }
