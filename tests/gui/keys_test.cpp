// keys_test.cpp: the key table, the raw keys and the event loop's dispatch and end.
// Messages are scripted on the headless backend; an empty script ends with the key q.
#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/scan/modernscan.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/eventloop.h"
#include "gui/questions.h"
#include "gui/rulesmenu.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "tests/gui/fixture.h"

namespace {
// What a key leads to: its result and the title of the first requester (or file requester).
struct KeyCase {
    char key;
    LONG result;
    const char *requesterTitle;    // its beginning; "" when none
    const char *fileRequestTitle;  // "" when none
};

std::string fileRequestTitle() {
    const auto &reqs = Headless().fileRequests;
    if (reqs.empty()) return "";
    const TagItem *t = FindTagItem(ASLFR_TitleText, reqs.front().data());
    return t ? reinterpret_cast<const char *>(t->ti_Data) : "";
}

// Found by argument-dependent lookup, so it must share KeyCase's namespace.
void PrintTo(const KeyCase &c, std::ostream *os) { *os << "key '" << c.key << "'"; }
}  // namespace

class Keys : public FrontEnd, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, RunsTheCommandOfItsButtonOrMenuItemInEitherCase) {
    const KeyCase &c = GetParam();
    Headless().defaultAnswer = 0;  // ABORT to a question, cancel to the file requester
    noHelpViewer();
    EXPECT_EQ(RMVanillaKey(static_cast<UWORD>(c.key)), c.result);
    std::string title = shown().empty() ? std::string() : shown().front().title;
    EXPECT_EQ(title.substr(0, std::string(c.requesterTitle).size()), c.requesterTitle);
    EXPECT_EQ(title.empty(), *c.requesterTitle == '\0');
    EXPECT_EQ(fileRequestTitle(), c.fileRequestTitle);
}

INSTANTIATE_TEST_SUITE_P(
    KeyTable, Keys,
    ::testing::Values(
        KeyCase{'a', 1, "", "Enter a File Name..."}, KeyCase{'A', 1, "", "Enter a File Name..."},
        KeyCase{'b', 0, "Help me out, User:", ""}, KeyCase{'B', 0, "Help me out, User:", ""},  // empty list, ABORT
        KeyCase{'d', 1, "", ""}, KeyCase{'D', 1, "", ""},
        KeyCase{'h', 1, "Invalid ToolType?", ""}, KeyCase{'H', 1, "Invalid ToolType?", ""},  // no such viewer
        KeyCase{'i', 1, "About gui_tests_", ""}, KeyCase{'I', 1, "About gui_tests_", ""},
        KeyCase{'l', 0, "Program ERROR:", "Load a List File... "}, KeyCase{'L', 0, "Program ERROR:", "Load a List File... "},
        KeyCase{'p', 1, "User ERROR:", ""}, KeyCase{'P', 1, "User ERROR:", ""},
        KeyCase{'q', 0, "", ""}, KeyCase{'Q', 0, "", ""}, KeyCase{'x', 0, "", ""}, KeyCase{'X', 0, "", ""},
        KeyCase{'z', 1, "", ""}, KeyCase{'1', 1, "", ""}, KeyCase{' ', 1, "", ""}),
    [](const ::testing::TestParamInfo<KeyCase> &info) {
        char k = info.param.key;
        return std::string(std::isalnum(static_cast<unsigned char>(k)) ? std::string(1, k) : "blank") +
               (std::isupper(static_cast<unsigned char>(k)) ? "_upper" : "");
    });

using KeyTable = FrontEnd;

TEST_F(KeyTable, AboutKeyShowsTheProgramNameInItsTitle) {
    RMVanillaKey('i');
    EXPECT_EQ(last().title, "About " + programName + ":");
}

TEST_F(KeyTable, RawKeysHelpRunsHelpCursorKeysDoNothing) {
    noHelpViewer();
    IntuiMessage m{};
    for (UWORD code : {RAWKEY_CURSOR_UP, RAWKEY_CURSOR_DOWN, UWORD{0x10}}) {
        m.Code = code;
        EXPECT_EQ(RMRawKey(&m), 1);
    }
    EXPECT_TRUE(shown().empty());
    m.Code = RAWKEY_HELP;
    EXPECT_EQ(RMRawKey(&m), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "Invalid ToolType?");
}

// ---- the event loop ----
using EventLoop = FrontEnd;

namespace {
IntuiMessage message(ULONG cls, UWORD code, APTR address = nullptr) {
    IntuiMessage m{};
    m.Class = cls;
    m.Code = code;
    m.IAddress = address;
    return m;
}
}  // namespace

TEST_F(EventLoop, GadgetMessagesRunTheHandlerInTheGadgetsUserData) {
    Headless().script = {message(IDCMP_GADGETUP, 0, RMGadgets[GD_MakeProfile]),
                         message(IDCMP_MOUSEMOVE, 0), message(IDCMP_INTUITICKS, 0)};
    EXPECT_EQ(HandleRMIDCMP(), 0);  // the script ends with "q"
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, "Press the 'Build Functions!' button first!");
}

TEST_F(EventLoop, ListViewClickPassesTheRowInTheCode) {
    addFiles({"one.c", "two.c"});
    Headless().script = {message(IDCMP_GADGETUP, 1, RMGadgets[GD_FilesLV])};
    HandleRMIDCMP();
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "two.c");
}

TEST_F(EventLoop, AbortInAQuestionEndsTheLoopAndLaterMessagesAreNotRead) {
    Headless().answers = {0};  // ABORT to "Could NOT open Ramula.rm list file!"
    Headless().script = {message(IDCMP_VANILLAKEY, 'b'), message(IDCMP_GADGETUP, 0, RMGadgets[GD_MakeProfile])};
    EXPECT_EQ(HandleRMIDCMP(), 0);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "Help me out, User:");
}

namespace {
// The menu number of the first separator bar of the PROJECT menu.
UWORD firstBar() {
    UWORD item = 0;
    for (MenuItem *m = RMMenus->FirstItem; m && !m->Bar; m = m->NextItem) ++item;
    return FULLMENUNUM(0, item, 0x1F);
}
}  // namespace

TEST_F(EventLoop, MenuPickRunsOnlyTheFirstOfSeveralSelectedItems) {
    MenuItem *about = ItemAddress(RMMenus, MenuNumber(RMAboutMI));
    MenuItem *help = ItemAddress(RMMenus, MenuNumber(RMHelpMI));
    ASSERT_NE(about, nullptr);
    ASSERT_NE(help, nullptr);
    MenuItem *bar = ItemAddress(RMMenus, firstBar());
    ASSERT_TRUE(bar && bar->Bar);
    about->NextSelect = help;  // a multiple selection: About, then Help
    Headless().script = {message(IDCMP_MENUPICK, MenuNumber(RMAboutMI)), message(IDCMP_MENUPICK, MENUNULL),
                         message(IDCMP_MENUPICK, firstBar())};  // the bar: no handler
    HandleRMIDCMP();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "About " + programName + ":");
    EXPECT_EQ(last().buttons, "OKAY");
}

TEST_F(EventLoop, HelpMenuItemAndHelpKeyReachTheSameHandler) {
    noHelpViewer();
    Headless().script = {message(IDCMP_MENUPICK, MenuNumber(RMHelpMI)), message(IDCMP_RAWKEY, RAWKEY_HELP),
                         message(IDCMP_VANILLAKEY, 'H')};
    HandleRMIDCMP();
    ASSERT_EQ(shown().size(), 3u);
    for (const auto &s : shown()) EXPECT_EQ(s.title, "Invalid ToolType?");
}

TEST_F(EventLoop, RefreshRedrawsTheTwoBevelBoxes) {
    RMWnd->bevels.clear();
    Headless().script = {message(IDCMP_REFRESHWINDOW, 0)};
    HandleRMIDCMP();
    EXPECT_EQ(RMWnd->bevels.size(), 2u);
}

TEST_F(EventLoop, QuitKeyLeavesTheIconUnchanged) {
    writeIcon({"PAGEWIDTH=132"});
    Headless().script = {message(IDCMP_VANILLAKEY, 'X')};
    EXPECT_EQ(HandleRMIDCMP(), 0);
    EXPECT_NE(RMWnd, nullptr);  // the window is closed later, by ShutDownProgram
    EXPECT_EQ(iconLines(), std::vector<std::string>{"PAGEWIDTH=132"});
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(EventLoop, CloseGadgetWritesTheIconThenClosesTheWindow) {
    writeIcon({"PAGEWIDTH=132"});
    SetGadgetString(GD_OutFileStr, "Report1");
    Headless().script = {message(IDCMP_CLOSEWINDOW, 0), message(IDCMP_VANILLAKEY, 'a')};
    EXPECT_EQ(HandleRMIDCMP(), 0);
    EXPECT_EQ(RMWnd, nullptr);
    EXPECT_TRUE(Headless().fileRequests.empty());  // nothing after the close was read
    std::vector<std::string> icon = settingsLines();
    ASSERT_EQ(icon.size(), 13u);
    EXPECT_EQ(icon[4], "DEFAULTOUTPUT=Report1");
    EXPECT_EQ(icon[7], "PAGEWIDTH=80");  // the window's field, not the icon's value
}

// "Modern C rules" switches the rules at each pick, ticks its checkmark to match, and the
// close gadget keeps the choice in the settings.
TEST_F(EventLoop, ModernRulesItemSwitchesTheRulesAndTheCloseKeepsThem) {
    writeIcon({});
    const UWORD pick = MenuNumber(RMModernRulesMI);
    MenuItem *item = ItemAddress(RMMenus, pick);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->Label, "Modern C rules");
    for (bool modern : {true, false, true}) {
        Headless().script = {message(IDCMP_MENUPICK, pick), message(IDCMP_VANILLAKEY, 'X')};
        HandleRMIDCMP();
        EXPECT_EQ(CRules == crules::RuleSet::Modern, modern);
        EXPECT_EQ((item->Flags & CHECKED) != 0, modern);
    }
    Headless().script = {message(IDCMP_CLOSEWINDOW, 0)};
    EXPECT_EQ(HandleRMIDCMP(), 0);
    EXPECT_EQ(settingsLines().at(12), "CRULES=modern");
}
