// about_test.cpp: the About requester: the program's name as it was started, the 80-byte
// title, one OKAY button, and the plain buttons for the question after it.
#include "GlobalObjects/CommonFuncs.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/eventloop.h"
#include "gui/gadgetactions.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "tests/gui/fixture.h"

TEST_F(AsStarted, AboutNamesTheProgramAsItWasStarted) {
    PlatformInit("Work:Tools/Ramulet");
    EXPECT_EQ(About(), 1);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].title, "About Work:Tools/Ramulet:");
    EXPECT_EQ(seen()[0].body.rfind("Work:Tools/Ramulet 2.0 draws the call structure of C programs.\n", 0), 0u);
    EXPECT_EQ(seen()[0].buttons, "OKAY");
}

TEST_F(AsStarted, AboutTitleKeepsSeventyNineCharacters) {
    std::string name(100, 'n');
    PlatformInit(name.c_str());
    About();
    EXPECT_EQ(seen().at(0).title, ("About " + name + ":").substr(0, 79));
}

TEST_F(AsStarted, AboutTwiceByMenuAndKeyThenAQuestionShowsThePlainButtons) {
    EXPECT_EQ(RMAboutMI(), 1);
    EXPECT_EQ(RMVanillaKey('I'), 1);
    Headless().answers = {0};
    EXPECT_EQ(PressGadget(GD_BuildFuncs), 0);  // the empty list's question
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[0], seen()[1]);
    EXPECT_EQ(seen()[2].buttons, "CONTINUE|ABORT");
}

