// frontend_support.h: the front end in a test (library ramulet_test_frontend): Ramulet
// brought up on the headless backend as start-up leaves it, in a private current directory,
// and a backend that hands every call to the headless one unless a test takes it over.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "tests/support/test_support.h"

namespace testsupport {

// Every call goes to the headless backend; a test's backend overrides the calls it changes.
class HeadlessForwarder : public UIBackend {
public:
    bool openScreen(Screen &s) override { return Headless().openScreen(s); }
    void closeScreen(Screen &s) override { Headless().closeScreen(s); }
    bool openWindow(Window &w) override { return Headless().openWindow(w); }
    void closeWindow(Window &w) override { Headless().closeWindow(w); }
    void gadgetChanged(Window &w, Gadget &g) override { Headless().gadgetChanged(w, g); }
    void titleChanged(Window &w) override { Headless().titleChanged(w); }
    void menusChanged(Window &w) override { Headless().menusChanged(w); }
    void bevelsChanged(Window &w) override { Headless().bevelsChanged(w); }
    void waitForMessages(Window &w) override { Headless().waitForMessages(w); }
    void wake() override { Headless().wake(); }
    LONG easyRequest(Window *w, const EasyStruct &es) override { return Headless().easyRequest(w, es); }
    bool fileRequest(Window *w, FileRequester &r) override { return Headless().fileRequest(w, r); }
    bool showText(Window *w, const TextView &v) override { return Headless().showText(w, v); }
    bool showPicture(Window *w, const PictureView &v) override { return Headless().showPicture(w, v); }
};

// Gives back all the program holds after a test: the program shut down, its icon freed, no
// window told of requesters, the start-up libraries closed and the library registry reset.
void releaseProgram();

// How a group starts the program: its directory's mkdtemp prefix, the prefix of the name the
// program is "started" under (the unique part of the directory follows, so that the icon beside
// the program is this test's own), and whether the requester layer's buttons are put back to
// what they are at program start.
struct FrontEndStart {
    const char *dirPrefix;
    const char *programPrefix;
    bool startButtons = false;
};

// Each test gets its own current and scratch directory (TMPDIR, so T: and Sys:T/ are its
// own too; XDG_CONFIG_HOME, so the user's settings are too), the libraries, settings, file requester tags, command flags and model as at
// start, and (unless startProgram is cleared first) SetupProgram run and the gadgets disabled.
class FrontEndTest : public ::testing::Test {
public:
    explicit FrontEndTest(FrontEndStart start) : start_(start) {}
    void SetUp() override;
    void TearDown() override;

    // The 100 slot names of the source-file list.
    std::vector<std::string> slots() const;
    // Path of a file in the test's own directory, and writing one there (a name with a
    // slash is taken as it stands).
    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string writeFile(const std::string &name, const std::string &text) const;
    static std::string readFile(const std::string &file) { return testsupport::readFile(file); }
    // The icon beside the program (the test binary's directory), as the program finds it, and
    // the user's settings file (XDG_CONFIG_HOME is the test's own config/ directory).
    std::string iconFile() const;
    std::string settingsFile() const { return dir + "/config/ramulet/Ramulet.info"; }
    void writeIcon(const std::vector<std::string> &lines) const;
    // Adds names to the list, as typing each into the file-name field and pressing Return.
    void addFiles(const std::vector<std::string> &names);
    // The window program's main, started as "/anywhere/<programName>".
    int runProgram();

    bool startProgram = true;  // SetUp runs SetupProgram and DisableGadgets
    std::string dir;           // the current directory during the test
    std::string programName;   // the name the program was "started" under
    std::string previousDir;

private:
    FrontEndStart start_;
};

}  // namespace testsupport
