// viewmenu_test.cpp: the PROJECT menu's views on the headless backend: disabled until a
// profile, then the report in a text window, the graph drawn by dot in the background and shown
// in a picture window (the window served meanwhile, Esc stopping it, a failure told by the
// report's name, a requester naming graphviz without it), the graph and JSON saved where the
// file requester says, in the format of the name, and the HTML site in a directory chosen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/eventloop.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/viewmenu.h"
#include "gui/window.h"
#include "engine/graph/views.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "tests/support/process.h"
#include "tests/gui/fixture.h"
#include "tests/support/viewcheck.h"

namespace {
using testsupport::exists;

// Builds the message a menu choice sends; the code says which item was picked.
IntuiMessage pick(UWORD code) {
    IntuiMessage m{};
    m.Class = IDCMP_MENUPICK;
    m.Code = code;
    return m;
}

// A code that matches no item counts as disabled, so a missing item fails the checks for enabled
// ones.
bool enabled(UWORD code) {
    MenuItem *item = ItemAddress(RMMenus, code);
    return item && (item->Flags & ITEMENABLED);
}
}  // namespace

class ViewMenu : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        if (!exists(ProgramDirectory() + "/RMDefScanner")) GTEST_SKIP() << "RMDefScanner is not built";
        StringCopy(DefScannerOutput, path("scan.out").c_str());  // scratch files of this test only
        StringCopy(DefTempFileName, path("Funcs.txt").c_str());
        writeFile("prog.c", "static int helper(int x)\n{\n    return x + 1;\n}\n\n"
                            "int main(void)\n{\n    return helper(1);\n}\n");
        addFiles({path("prog.c")});
    }
    // Build and profile as the user does, with this target.
    void profile(const char *target) {
        PressGadget(GD_BuildFuncs);
        TypeIntoField(GD_OutFileStr, path("Report1").c_str());
        ClickCheckbox(GD_TargetFunction);
        TypeIntoField(GD_FunctionStr, target);
        PressGadget(GD_MakeProfile);
    }
    static std::vector<UWORD> items() {
        return {MenuNumber(RMShowReportMI), MenuNumber(RMShowGraphMI), MenuNumber(RMSaveGraphMI),
                MenuNumber(RMSaveJsonMI), MenuNumber(RMSaveHtmlMI)};
    }
};

TEST_F(ViewMenu, TheItemsWaitForAProfileAndAPickOfADisabledOneDoesNothing) {
    for (UWORD code : items()) EXPECT_FALSE(enabled(code));
    // The picks are queued first and then handled in one HandleRMIDCMP call. The four empty lists
    // afterwards cover each way an item could show itself: text, picture, file requester or
    // message.
    for (UWORD code : items()) Headless().script.push_back(pick(code));
    HandleRMIDCMP();
    EXPECT_TRUE(Headless().texts.empty());
    EXPECT_TRUE(Headless().pictures.empty());
    EXPECT_TRUE(Headless().fileRequests.empty());
    EXPECT_TRUE(shown().empty());
}

TEST_F(ViewMenu, AProfileThatDidNotFinishLeavesThemDisabled) {
    // A finished profile enables the items first, so the loop shows that a later failed run takes
    // them away again.
    profile("main");
    for (UWORD code : items()) EXPECT_TRUE(enabled(code));
    // With answer 1 the failed run also ends with result 1, yet the items must be disabled. A
    // nonzero LastProfileResult alone is therefore not enough to enable them.
    for (LONG answer : {1, 0}) {  // CONTINUE or ABORT after "nothing NOT found!": the run gives 1 or 0
        Headless().defaultAnswer = answer;
        // shown() keeps growing over both rounds, so the check compares with the count before the
        // run.
        size_t before = shown().size();
        TypeIntoField(GD_FunctionStr, "nothing");
        PressGadget(GD_MakeProfile);
        EXPECT_EQ(LastProfileResult, answer);
        EXPECT_GT(shown().size(), before);
        for (UWORD code : items()) EXPECT_FALSE(enabled(code)) << answer;
    }
}

TEST_F(ViewMenu, ShowReportShowsTheReportWithItsPagesAsEmptyLines) {
    profile("main");
    for (UWORD code : items()) EXPECT_TRUE(enabled(code));
    Headless().script = {pick(MenuNumber(RMShowReportMI))};
    HandleRMIDCMP();
    ASSERT_EQ(Headless().texts.size(), 1u);
    const TextView &v = Headless().texts[0];
    EXPECT_EQ(v.title, "Report " + path("Report1") + ".diagram");
    std::string report = readFile(path("Report1.diagram"));
    std::replace(report.begin(), report.end(), '\f', '\n');
    EXPECT_EQ(v.text, report);
    EXPECT_EQ(v.findLabel, "Find:");
    EXPECT_EQ(v.notFound, "NOT found!");
}

TEST_F(ViewMenu, AReportRemovedSinceIsTold) {
    profile("main");
    // The items stay enabled after the profile, so the file can vanish before the view is asked
    // for. The handler has to report that and open no text window.
    std::remove(path("Report1.diagram").c_str());
    RMShowReportMI();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, "Could NOT open " + path("Report1") + ".diagram for reading!");
    EXPECT_TRUE(Headless().texts.empty());
}

// dot draws in the background; the loop shows the picture when dot's end is signalled.
TEST_F(ViewMenu, ShowGraphShowsThePictureDotDrew) {
    profile("main");
    Headless().script = {pick(MenuNumber(RMShowGraphMI))};
    HandleRMIDCMP();
    ASSERT_EQ(Headless().pictures.size(), 1u) << (shown().empty() ? "" : last().body);
    const PictureView &v = Headless().pictures[0];
    EXPECT_EQ(v.title, "Call graph of main");
    unsigned w = 0, h = 0;
    EXPECT_TRUE(testsupport::PngSize(v.path, &w, &h)) << v.path;
    EXPECT_EQ(v.zoomIn, "Zoom In");
    EXPECT_EQ(v.zoomOut, "Zoom Out");
    EXPECT_EQ(v.fit, "Fit");
    EXPECT_EQ(PictureSignals(), 0u);
    const std::string drawingTitle = "Drawing Report1.diagram's call graph... Esc stops it";
    std::vector<std::string> titles = Headless().titles;
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[titles.size() - 2], drawingTitle);
    EXPECT_EQ(titles.back(), RMWdt);
}

// With no signal left to be had, the command waits for dot itself and shows the picture.
TEST_F(ViewMenu, WithoutASignalShowGraphWaitsForDot) {
    profile("main");
    std::vector<BYTE> taken;
    for (BYTE b; (b = AllocSignal(-1)) >= 0;) taken.push_back(b);
    EXPECT_EQ(RMShowGraphMI(), 1);
    for (BYTE b : taken) FreeSignal(b);
    EXPECT_EQ(PictureSignals(), 0u);
    ASSERT_EQ(Headless().pictures.size(), 1u) << (shown().empty() ? "" : last().body);
    EXPECT_STREQ(RMWnd->Title, RMWdt);
}

TEST_F(ViewMenu, ShowGraphWithoutDotSaysWhichPackageToInstall) {
    profile("main");
    testsupport::EnvVar noDot("PATH", dir.c_str());
    RMShowGraphMI();
    EXPECT_TRUE(Headless().pictures.empty());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, "Drawing the graph needs Graphviz's dot program:\ninstall the Debian package graphviz.");
    EXPECT_EQ(PictureSignals(), 0u);  // nothing is drawn
}

// A dot of the test's own, first on PATH: its script, then the real dot when it ends in one.
class ViewMenuDot : public ViewMenu {
protected:
    void SetUp() override {
        ViewMenu::SetUp();
        if (IsSkipped()) return;
        if (!exists("/usr/bin/dot")) GTEST_SKIP() << "Graphviz's dot is not installed";
        std::filesystem::create_directory(path("bin"));
        profile("main");
    }
    void fakeDot(const std::string &script) {
        writeFile(path("bin/dot"), "#!/bin/sh\n" + script);
        std::filesystem::permissions(path("bin/dot"), std::filesystem::perms(0755));
    }
    std::string graphName() const { return path("Report1") + ".diagram's call graph"; }
    testsupport::EnvVar pathVar{"PATH"};  // put back after the test
    void usePath() { pathVar.set((path("bin") + ":/usr/bin:/bin").c_str()); }
};

// While dot draws, the title says so and the loop serves the window: a view saved meanwhile
// is written (dot waits for it), a second "Show Graph" draws nothing more; then the picture.
TEST_F(ViewMenuDot, WhileDotDrawsTheWindowIsServed) {
    fakeDot("for i in $(seq 400); do [ -s '" + path("served.json") + "' ] && exec /usr/bin/dot \"$@\"; sleep 0.05; done\nexit 1\n");
    usePath();
    EXPECT_EQ(RMShowGraphMI(), 1);
    EXPECT_NE(PictureSignals(), 0u);
    EXPECT_STREQ(RMWnd->Title, "Drawing Report1.diagram's call graph... Esc stops it");
    Headless().fileAnswers = {{dir, "served.json"}};
    Headless().script = {pick(MenuNumber(RMSaveJsonMI)), pick(MenuNumber(RMShowGraphMI))};
    HandleRMIDCMP();
    EXPECT_EQ(testsupport::SchemaErrors(path("served.json")), "");
    ASSERT_EQ(Headless().pictures.size(), 1u) << (shown().empty() ? "" : last().body);
    EXPECT_TRUE(shown().empty());
    EXPECT_STREQ(RMWnd->Title, RMWdt);
}

// Esc stops the drawing: dot and what it started end, nothing is shown, nothing is told.
TEST_F(ViewMenuDot, EscStopsDotAndShowsNothing) {
    fakeDot("echo $$ > '" + path("dot.pid") + "'\nexec sleep 60\n");
    usePath();
    RMShowGraphMI();
    for (int i = 0; i < 500 && readFile(path("dot.pid")).empty(); ++i) usleep(10000);
    pid_t dot = std::atoi(readFile(path("dot.pid")).c_str());
    ASSERT_GT(dot, 0);
    IntuiMessage escape{};
    escape.Class = IDCMP_VANILLAKEY;
    escape.Code = 0x1B;
    Headless().script = {escape};
    HandleRMIDCMP();
    EXPECT_FALSE(testsupport::processRunning(dot));
    EXPECT_TRUE(Headless().pictures.empty());
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(PictureSignals(), 0u);
    EXPECT_STREQ(RMWnd->Title, RMWdt);
}

// A failure names what the user asked for, never the scratch file, with dot's first error
// line; a picture over the size limit is told as batch mode tells it, and dot is not started.
TEST_F(ViewMenuDot, AFailureNamesTheGraphOfTheReport) {
    fakeDot("echo 'Warning: flat edge' >&2\necho 'Error: trouble in init_rank' >&2\nexit 1\n");
    usePath();
    Headless().script = {pick(MenuNumber(RMShowGraphMI))};
    HandleRMIDCMP();
    EXPECT_TRUE(Headless().pictures.empty());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "System PROBLEM:");
    EXPECT_EQ(last().body, "Graphviz's dot could NOT draw " + graphName() + ": Error: trouble in init_rank");

    Views.maxNodes = 1;
    Headless().requesters.clear();
    fakeDot("touch '" + path("started") + "'\n");
    Headless().script = {pick(MenuNumber(RMShowGraphMI))};
    HandleRMIDCMP();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body.substr(0, last().body.find('\n')),
              graphName() + " would have 2 nodes and 1 edges, more than --max-nodes 1: it is not drawn.");
    EXPECT_FALSE(exists(path("started")));
    EXPECT_EQ(PictureSignals(), 0u);
}

// A new profile gives up the picture of the old graph.
TEST_F(ViewMenuDot, ANewProfileGivesUpThePictureBeingDrawn) {
    fakeDot("exec sleep 60\n");
    usePath();
    RMShowGraphMI();
    EXPECT_NE(PictureSignals(), 0u);
    PressGadget(GD_MakeProfile);
    EXPECT_EQ(PictureSignals(), 0u);
    EXPECT_TRUE(Headless().pictures.empty());
}

// "Save HTML..." asks for a directory and writes the site there; one it may not replace is told.
TEST_F(ViewMenu, SaveHtmlWritesTheSiteIntoTheDirectoryChosen) {
    profile("main");
    std::filesystem::create_directory(path("other"));
    writeFile(path("other/keep.txt"), "the user's");
    Headless().fileAnswers = {{path("site"), ""}, {"", ""}, {path("other"), ""}};
    RMSaveHtmlMI();
    RMSaveHtmlMI();  // cancelled: nothing happens
    RMSaveHtmlMI();
    EXPECT_NE(readFile(path("site/index.html")).find("helper"), std::string::npos);
    EXPECT_EQ(readFile(path("other/keep.txt")), "the user's");
    EXPECT_FALSE(exists(path("other/index.html")));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, path("other") + " is not a site that Ramulet wrote: it is left as it is.\n"
                                           "Name a new directory for the HTML site.");
    ASSERT_EQ(Headless().fileRequests.size(), 3u);
    const TagItem *tags = Headless().fileRequests[0].data();
    EXPECT_STREQ(reinterpret_cast<const char *>(FindTagItem(ASLFR_TitleText, tags)->ti_Data), "Save the HTML Site in... ");
    ASSERT_NE(FindTagItem(ASLFR_DrawersOnly, tags), nullptr);
    EXPECT_EQ(FindTagItem(ASLFR_DrawersOnly, tags)->ti_Data, uintptr_t{TRUE});
}

TEST_F(ViewMenu, SaveGraphAndSaveJsonWriteWhereTheRequesterSaysInTheFormatOfTheName) {
    profile("main");
    // The answers are used up in the order of the calls below: svg, dot, json, a cancelled
    // requester, then gif.
    Headless().fileAnswers = {{dir, "g.svg"}, {dir, "g.dot"}, {dir, "g.json"}, {"", ""}, {dir, "g.gif"}};
    RMSaveGraphMI();
    RMSaveGraphMI();
    RMSaveJsonMI();
    RMSaveJsonMI();  // cancelled: nothing happens
    RMSaveGraphMI();
    EXPECT_NE(readFile(path("g.svg")).find("<svg"), std::string::npos);
    EXPECT_EQ(testsupport::DotErrors(path("g.dot")), "");
    EXPECT_NE(readFile(path("g.dot")).find("label=\"helper\""), std::string::npos);
    EXPECT_EQ(testsupport::SchemaErrors(path("g.json")), "");
    // One message for five calls: the three saves and the cancelled one are silent, and only the
    // unknown ending gif is refused.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, path("g.gif") + ": unknown graph format!\nName the file .dot, .svg, .png or .pdf.");
    // The cancelled and the refused call count too, since the name is known only after the
    // requester has been shown.
    ASSERT_EQ(Headless().fileRequests.size(), 5u);
    const TagItem *title = FindTagItem(ASLFR_TitleText, Headless().fileRequests[0].data());
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(title->ti_Data), "Save the Graph... ");
}
