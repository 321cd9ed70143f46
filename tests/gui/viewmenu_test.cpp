// viewmenu_test.cpp: the PROJECT menu's views on the headless backend: disabled until a
// profile, then the report in a text window, the graph drawn by dot in a picture window (a
// requester naming graphviz without it), and the graph and JSON saved where the file requester
// says, in the format of the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "GlobalObjects/CommonFuncs.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/eventloop.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/viewmenu.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "tests/gui/fixture.h"
#include "tests/support/viewcheck.h"

namespace {
using testsupport::exists;

IntuiMessage pick(UWORD code) {
    IntuiMessage m{};
    m.Class = IDCMP_MENUPICK;
    m.Code = code;
    return m;
}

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
                MenuNumber(RMSaveJsonMI)};
    }
};

TEST_F(ViewMenu, TheItemsWaitForAProfileAndAPickOfADisabledOneDoesNothing) {
    for (UWORD code : items()) EXPECT_FALSE(enabled(code));
    for (UWORD code : items()) Headless().script.push_back(pick(code));
    HandleRMIDCMP();
    EXPECT_TRUE(Headless().texts.empty());
    EXPECT_TRUE(Headless().pictures.empty());
    EXPECT_TRUE(Headless().fileRequests.empty());
    EXPECT_TRUE(shown().empty());
}

TEST_F(ViewMenu, AProfileThatDidNotFinishLeavesThemDisabled) {
    profile("main");
    for (UWORD code : items()) EXPECT_TRUE(enabled(code));
    for (LONG answer : {1, 0}) {  // CONTINUE or ABORT after "nothing NOT found!": the run gives 1 or 0
        Headless().defaultAnswer = answer;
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
    std::remove(path("Report1.diagram").c_str());
    RMShowReportMI();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, "Could NOT open " + path("Report1") + ".diagram for reading!");
    EXPECT_TRUE(Headless().texts.empty());
}

TEST_F(ViewMenu, ShowGraphShowsThePictureDotDrew) {
    profile("main");
    EXPECT_EQ(RMShowGraphMI(), 1);
    ASSERT_EQ(Headless().pictures.size(), 1u) << (shown().empty() ? "" : last().body);
    const PictureView &v = Headless().pictures[0];
    EXPECT_EQ(v.title, "Call graph of main");
    unsigned w = 0, h = 0;
    EXPECT_TRUE(testsupport::PngSize(v.path, &w, &h)) << v.path;
    EXPECT_EQ(v.zoomIn, "Zoom In");
    EXPECT_EQ(v.zoomOut, "Zoom Out");
    EXPECT_EQ(v.fit, "Fit");
    EXPECT_STREQ(RMWnd->Title, RMWdt);
}

TEST_F(ViewMenu, ShowGraphWithoutDotSaysWhichPackageToInstall) {
    profile("main");
    testsupport::EnvVar noDot("PATH", dir.c_str());
    RMShowGraphMI();
    EXPECT_TRUE(Headless().pictures.empty());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, "Drawing the graph needs Graphviz's dot program:\ninstall the Debian package graphviz.");
}

TEST_F(ViewMenu, SaveGraphAndSaveJsonWriteWhereTheRequesterSaysInTheFormatOfTheName) {
    profile("main");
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
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, path("g.gif") + ": unknown graph format!\nName the file .dot, .svg, .png or .pdf.");
    ASSERT_EQ(Headless().fileRequests.size(), 5u);
    const TagItem *title = FindTagItem(ASLFR_TitleText, Headless().fileRequests[0].data());
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(title->ti_Data), "Save the Graph... ");
}
