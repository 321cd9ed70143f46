// help_test.cpp: the help command "%s %s" (viewer, then the guide beside the program, or
// "Ramulet.guide" without a program name) and the alarm when it cannot be started.
#include "CommonFuncs.h"
#include "commands.h"
#include "config.h"
#include "eventloop.h"
#include "fixture.h"
#include "platform/dos.h"
#include "questions.h"

struct HelpLine {
    const char *name;
    const char *started;  // the program's name ("" when GetProgramName fails)
    const char *viewer;
    const char *command;
};

inline void PrintTo(const HelpLine &c, std::ostream *os) { *os << c.name; }

class HelpLines : public Audit, public ::testing::WithParamInterface<HelpLine> {};

// Every viewer here cannot be started, so the alarm shows the whole command.
TEST_P(HelpLines, AreComposedAsTheViewerABlankAndTheGuide) {
    const HelpLine &c = GetParam();
    PlatformInit(c.started);
    StringCopy(DefHelpViewer, c.viewer);
    EXPECT_EQ(RMRawKey([] {
                  static IntuiMessage help{};
                  help.Class = IDCMP_RAWKEY;
                  help.Code = RAWKEY_HELP;
                  return &help;
              }()),
              1);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0], (Seen{"Invalid ToolType?",
                               std::string(c.command) + "\n could NOT be run by the System,\ncheck your spelling!",
                               "Aaarrgghh!!"}));
    EXPECT_EQ(std::string(RMWnd->Title), RMWdt);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HelpLines,
    ::testing::Values(HelpLine{"FromAShell", "Work:Tools/Ramulet", "/no/MultiView", "/no/MultiView Work:Tools/Ramulet.guide"},
                      HelpLine{"FromTheWorkbench", "", "/no/MultiView", "/no/MultiView Ramulet.guide"},
                      // An empty viewer setting still gives the blank of "%s %s".
                      HelpLine{"EmptyViewer", "Work:Tools/Ramulet", "", " Work:Tools/Ramulet.guide"},
                      HelpLine{"EmptyViewerFromTheWorkbench", "", "", " Ramulet.guide"}),
    [](const ::testing::TestParamInfo<HelpLine> &info) { return std::string(info.param.name); });
