// commands_test.cpp: the settings gadgets, "_Build Functions!", "Make _Profile!" and Help.
// Expected texts and values are the design's, worked out by hand.
#include <sys/stat.h>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/funcfile.h"
#include "engine/report/profile.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/eventloop.h"
#include "gui/filelist.h"
#include "gui/funcmenu.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "tests/gui/fixture.h"

using Commands = FrontEnd;

namespace {
// The gadget's own flag is read, so the tests see the lock the user would meet and not a setting
// that should have caused it.
bool disabled(int g) { return (RMGadgets[g]->Flags & GFLG_DISABLED) != 0; }
// Any entry of that name counts, a directory too, and every failure of stat counts as absent.
bool exists(const std::string &p) {
    struct stat st{};
    return stat(p.c_str(), &st) == 0;
}
}  // namespace

// ---- the order of the checks before a profile run ----
struct ProfileCheck {
    // The rows below fill these by position. All four have the same type, so a swapped pair would
    // still compile and test another case.
    BOOL built, output, target, statsOnly;
    const char *advice;
};

// GoogleTest finds this by the argument's type and names a failing case by its advice instead of
// dumping the bytes of the struct.
inline void PrintTo(const ProfileCheck &c, std::ostream *os) { *os << c.advice; }

// FrontEnd already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class ProfileChecks : public FrontEnd, public ::testing::WithParamInterface<ProfileCheck> {};

TEST_P(ProfileChecks, TheFirstMissingStepIsAdvisedAndNothingRuns) {
    const ProfileCheck &c = GetParam();
    Functions_Built = c.built;
    Got_OutputName = c.output;
    Got_TargetFunction = c.target;
    Statistics_Only = c.statsOnly;
    // A refused press still returns 1, because the program goes on after an advice; 0 is the
    // result of an ABORT.
    EXPECT_EQ(PressGadget(GD_MakeProfile), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "User ERROR:");
    EXPECT_EQ(last().body, c.advice);
    EXPECT_EQ(last().buttons, " OKAY! ");
    // The result still stands for no run at all, which tells a check made beforehand from a run
    // that started and failed.
    EXPECT_EQ(LastProfileResult, PROFILE_NOT_RUN);
}

// The order is build, output name, target. The second row has everything but the build and is
// still sent to the build; the fourth has a target and statistics only and still needs an output
// name. The target is asked for last, and its row has statistics only off, since that mode runs
// without a confirmed target.
INSTANTIATE_TEST_SUITE_P(
    Order, ProfileChecks,
    ::testing::Values(ProfileCheck{FALSE, FALSE, FALSE, FALSE, "Press the 'Build Functions!' button first!"},
                      ProfileCheck{FALSE, TRUE, TRUE, TRUE, "Press the 'Build Functions!' button first!"},
                      ProfileCheck{TRUE, FALSE, FALSE, FALSE, "Enter an Output Name first!"},
                      ProfileCheck{TRUE, FALSE, TRUE, TRUE, "Enter an Output Name first!"},
                      ProfileCheck{TRUE, TRUE, FALSE, FALSE, "Enter a Target Function name first!"}));

TEST_F(Commands, ProfileRightAfterStartUpAsksForABuildThoughTheFieldShowsMain) {
    EXPECT_STREQ(GadgetString(GD_FunctionStr), "main");
    PressGadget(GD_MakeProfile);
    EXPECT_EQ(last().body, "Press the 'Build Functions!' button first!");
}

// The wording of a question's buttons depends on the requester shown before it: after an advice
// they carry exclamation marks, while after the About requester the same question shows them
// plain. The two presses must therefore stay in this order.
TEST_F(Commands, AQuestionAfterAnAdviceShowsTheExclaimedButtons) {
    PressGadget(GD_MakeProfile);  // an advice
    Headless().answers = {1};
    PressGadget(GD_BuildFuncs);   // empty list: a question
    ASSERT_GE(shown().size(), 2u);
    EXPECT_EQ(shown()[1].buttons, "CONTINUE!|ABORT!");
}

// ---- number fields ----
struct NumberCase {
    // Clicking the checkbox unlocks the field; both are gadget ids, and a row must pair the ones
    // that belong together.
    int checkbox, field;
    const char *typed;
    LONG right;  // the right margin's field when the left one is checked
    // The number left in the field: the typed one when it is accepted, otherwise the matching TT
    // setting made in the test (61, 81, 6 or 3).
    LONG want;
};

// The right margin is not printed, so the two left margin rows that type 0 look alike in a failure
// message.
inline void PrintTo(const NumberCase &c, std::ostream *os) { *os << "field " << c.field << " typed " << c.typed; }

class NumberFields : public FrontEnd, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberFields, AcceptTheirRangeAndPutTheSettingBackOtherwise) {
    const NumberCase &c = GetParam();
    TTPageLength = 61;  // settings from the icon, distinct from the fields' first values
    TTPageWidth = 81;
    TTRightMargin = 6;
    TTLeftMargin = 3;
    // This puts the number in the field without confirming it. The left margin is compared with
    // this field and not with TTRightMargin: typing 5 against a field of 5 is refused, although
    // the setting of 6 would have allowed it.
    SetGadgetNumber(GD_RightInt, c.right);
    ClickCheckbox(c.checkbox);
    EXPECT_FALSE(disabled(c.field));
    // The result is 1 for accepted and refused numbers alike, so only the field's content tells
    // them apart.
    EXPECT_EQ(TypeIntoField(c.field, c.typed), 1);
    EXPECT_EQ(GadgetNumber(c.field), c.want);
    // A number out of range is put back silently, without a requester.
    EXPECT_TRUE(shown().empty());
}

// Both ends of 0 to 300 are accepted: 300 and 0 stay, while 301 and -1 bring the setting back. The
// left margin must also be smaller than the right one, so with 5 on the right 4 stays and 5
// becomes 3.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NumberFields,
    ::testing::Values(NumberCase{GD_PageLength, GD_LengthInt, "301", 5, 61},
                      NumberCase{GD_PageLength, GD_LengthInt, "300", 5, 300},
                      NumberCase{GD_PageLength, GD_LengthInt, "0", 5, 0},
                      NumberCase{GD_PageLength, GD_LengthInt, "-1", 5, 61},
                      NumberCase{GD_PageLength, GD_LengthInt, "99999", 5, 61},  // the field takes 9999
                      NumberCase{GD_PageWidth, GD_WidthInt, "301", 5, 81},
                      NumberCase{GD_PageWidth, GD_WidthInt, "132", 5, 132},
                      NumberCase{GD_RightMargin, GD_RightInt, "300", 5, 300},
                      NumberCase{GD_RightMargin, GD_RightInt, "301", 5, 6},
                      NumberCase{GD_LeftMargin, GD_LeftInt, "5", 5, 3},   // equal to the right margin
                      NumberCase{GD_LeftMargin, GD_LeftInt, "4", 5, 4},
                      NumberCase{GD_LeftMargin, GD_LeftInt, "0", 5, 0},
                      NumberCase{GD_LeftMargin, GD_LeftInt, "0", 0, 3},   // no left margin below 0
                      NumberCase{GD_LeftMargin, GD_LeftInt, "-1", 5, 3}));

// 400 is above 300, so the setting of 5000 comes back although it is out of range itself. Testing
// it again would only put back the same 5000, without ever reaching a valid number.
TEST_F(Commands, TheValuePutBackIsNotTestedAgain) {
    TTPageLength = 5000;  // an icon value out of range
    ClickCheckbox(GD_PageLength);
    TypeIntoField(GD_LengthInt, "400");
    EXPECT_EQ(GadgetNumber(GD_LengthInt), 5000);
}

// ---- checkboxes ----
TEST_F(Commands, StatisticsOnlyLocksTheFieldsAndUnticksTheOtherBoxes) {
    // Ticking all five boxes first unlocks their fields, so that the locking and unticking checked
    // below are real changes.
    for (int box : {GD_TargetFunction, GD_PageLength, GD_PageWidth, GD_RightMargin, GD_LeftMargin}) ClickCheckbox(box);
    SetGadgetNumber(GD_LengthInt, 50);
    ClickCheckbox(GD_StatsOnly);
    EXPECT_TRUE(Statistics_Only);
    for (int f : {GD_FunctionStr, GD_LengthInt, GD_WidthInt, GD_RightInt, GD_LeftInt}) EXPECT_TRUE(disabled(f)) << f;
    for (int b : {GD_TargetFunction, GD_PageLength, GD_PageWidth, GD_RightMargin, GD_LeftMargin})
        EXPECT_FALSE(RMGadgets[b]->Checked) << b;
    EXPECT_EQ(GadgetNumber(GD_LengthInt), 50);  // disabled fields keep their values
    ClickCheckbox(GD_StatsOnly);                 // a second click unticks the box only
    EXPECT_FALSE(RMGadgets[GD_StatsOnly]->Checked);
    // Unticking the box does not leave the mode. It is left by ticking one of the other boxes, as
    // the next two tests do with the page width and the target function.
    EXPECT_TRUE(Statistics_Only);
    EXPECT_TRUE(disabled(GD_LengthInt));
}

// Leaving the mode does not restore what it locked: each of the other fields waits for its own
// checkbox.
TEST_F(Commands, TickingPageWidthLeavesStatisticsOnlyAndUnlocksOnlyItsField) {
    ClickCheckbox(GD_StatsOnly);
    ClickCheckbox(GD_PageWidth);
    EXPECT_FALSE(Statistics_Only);
    EXPECT_FALSE(RMGadgets[GD_StatsOnly]->Checked);
    EXPECT_FALSE(disabled(GD_WidthInt));
    for (int f : {GD_FunctionStr, GD_LengthInt, GD_RightInt, GD_LeftInt}) EXPECT_TRUE(disabled(f)) << f;
}

// The field starts with "main"; ticking the box removes it, so a target has to be typed after the
// click.
TEST_F(Commands, TargetFunctionUnlocksAndEmptiesTheFunctionField) {
    ClickCheckbox(GD_StatsOnly);
    ClickCheckbox(GD_TargetFunction);
    EXPECT_FALSE(disabled(GD_FunctionStr));
    EXPECT_STREQ(GadgetString(GD_FunctionStr), "");
    EXPECT_FALSE(Statistics_Only);
    EXPECT_FALSE(RMGadgets[GD_StatsOnly]->Checked);
}

// ---- text fields ----
TEST_F(Commands, TextFieldsConfirmOnlyWhenNotEmptyAndNeverUnconfirm) {
    TypeIntoField(GD_OutFileStr, "");
    TypeIntoField(GD_FunctionStr, "");
    EXPECT_FALSE(Got_OutputName);
    EXPECT_FALSE(Got_TargetFunction);
    TypeIntoField(GD_OutFileStr, "Report1");
    TypeIntoField(GD_FunctionStr, "start");
    EXPECT_TRUE(Got_OutputName);
    EXPECT_TRUE(Got_TargetFunction);
    TypeIntoField(GD_OutFileStr, "");
    TypeIntoField(GD_FunctionStr, "");
    EXPECT_TRUE(Got_OutputName);
    EXPECT_TRUE(Got_TargetFunction);
}

// ---- "_Build Functions!" ----
TEST_F(Commands, AnEmptyListReportsTheListFileByName) {
    // The queued 0 answers ABORT, and the press hands that answer on as its own result.
    Headless().answers = {0};
    EXPECT_EQ(PressGadget(GD_BuildFuncs), 0);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "Help me out, User:");
    // An empty list and a list file that cannot be written give the same text, so the message
    // alone does not tell which of the two happened.
    EXPECT_EQ(last().body, "Could NOT open Ramula.rm list file!\nShould I Continue?");
    EXPECT_EQ(readFile(path("Ramula.rm")), "");
    EXPECT_FALSE(Functions_Built);
}

TEST_F(Commands, AListFileThatCannotBeWrittenIsReported) {
    // The directory does not exist, so opening the list fails. The one listed file below rules out
    // the question for an empty list.
    StringCopy(DefListFileName, "no-such-dir/list.rm");
    addFiles({"a.c"});
    Headless().answers = {0};
    EXPECT_EQ(PressGadget(GD_BuildFuncs), 0);
    EXPECT_EQ(last().body, "Could NOT open no-such-dir/list.rm list file!\nShould I Continue?");
}

TEST_F(Commands, AFailedBuildClearsFunctionsBuiltAndAsks) {
    // The flag starts as TRUE so that the test can see a failed build take back an earlier
    // success; otherwise a profile could run on functions that were not rebuilt.
    Functions_Built = TRUE;
    StringCopy(DefScannerName, "no-such-scanner-program");
    writeFile("a.c", "int main(void) { return 0; }\n");
    addFiles({path("a.c")});
    Headless().defaultAnswer = 1;  // CONTINUE to everything
    EXPECT_EQ(PressGadget(GD_BuildFuncs), 1);
    EXPECT_FALSE(Functions_Built);
    // With every question answered CONTINUE, other requesters may come before this one, so the
    // whole record is searched instead of its last entry.
    bool asked = false;
    for (const auto &s : shown())
        asked = asked || (s.body == "Problem making the Defined Funcs List!\nShould I Continue?" && s.title == "Help me out, User:");
    EXPECT_TRUE(asked);
    // The window must show its normal title again, not the last progress text of the failed build.
    EXPECT_STREQ(RMWnd->Title, RMWdt);
    Headless().defaultAnswer = 0;
    EXPECT_EQ(PressGadget(GD_BuildFuncs), 0);  // ABORT ends the program
}

// ---- a whole run, with the real scanner beside the program ----
class WholeRun : public FrontEnd {
protected:
    // The base set-up comes first because the scratch paths and settings used here build on it. A
    // skip in SetUp also keeps the test's body from running.
    void SetUp() override {
        FrontEnd::SetUp();
        if (!exists(ProgramDirectory() + "/RMDefScanner")) GTEST_SKIP() << "RMDefScanner is not built";
        // Scratch files of this test only: other tests run at the same time.
        StringCopy(DefScannerOutput, path("scan.out").c_str());
        StringCopy(DefTempFileName, path("Funcs.txt").c_str());
        // main calls helper, which gives the diagram one callee besides its target.
        writeFile("prog.c", "static int helper(int x)\n{\n    return x + 1;\n}\n\n"
                            "int main(void)\n{\n    return helper(1);\n}\n");
        addFiles({path("prog.c")});
    }
};

TEST_F(WholeRun, BuildThenProfileWritesTheReport) {
    EXPECT_EQ(PressGadget(GD_BuildFuncs), 1);
    EXPECT_TRUE(Functions_Built);
    EXPECT_EQ(readFile(path("Ramula.rm")), path("prog.c") + "\n");
    TypeIntoField(GD_OutFileStr, "Report1");
    // The click empties the function field, so it has to come before the name is typed.
    ClickCheckbox(GD_TargetFunction);
    TypeIntoField(GD_FunctionStr, "main");
    EXPECT_EQ(PressGadget(GD_MakeProfile), 1);
    EXPECT_GE(LastProfileResult, 0);
    EXPECT_TRUE(shown().empty()) << last().body;
    std::string report = readFile(path("Report1.diagram"));
    // helper was never typed in, so its name can only have come from the scanned source.
    EXPECT_NE(report.find("helper"), std::string::npos);
}

// Each "Make Profile" of the modern rules starts from the built functions afresh: the same
// report every time, a loaded function file included; the classic rules build on the model, so
// that main's count grows by one a run.
TEST_F(WholeRun, UnderTheModernRulesEveryProfileStartsAfresh) {
    struct Case {
        crules::RuleSet rules;
        bool same;
    } cases[] = {{crules::RuleSet::Modern, true}, {crules::RuleSet::Classic, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(crules::RuleSetName(c.rules));
        // The model is global and would carry the first round's functions and counts into the
        // second.
        ResetModel();
        CRules = c.rules;
        ASSERT_EQ(PressGadget(GD_BuildFuncs), 1);
        // This is the format of a saved function file: the module's name with a colon, then one
        // function a line, the last one ended by a semicolon.
        writeFile("extra.txt", "extra.c:\nextra;\n");
        LoadedFunctionFiles = {path("extra.txt")};  // as "Load Built Functions.." left it
        // The loader takes a plain char pointer, hence the writable copy, which lives until the
        // end of this statement.
        LoadFunctionFile(testsupport::writable(path("extra.txt")).data());
        TypeIntoField(GD_OutFileStr, "Again");
        ClickCheckbox(GD_TargetFunction);
        TypeIntoField(GD_FunctionStr, "main");
        ASSERT_EQ(PressGadget(GD_MakeProfile), 1);
        // Both runs write to the same output name, so the first report must be read before the
        // second run replaces it.
        std::string first = readFile(path("Again.diagram"));
        ASSERT_EQ(PressGadget(GD_MakeProfile), 1);
        EXPECT_EQ(readFile(path("Again.diagram")) == first, c.same);
        // Under the modern rules the equality above carries this over to the second report, so the
        // loaded file survives the fresh start.
        EXPECT_NE(first.find("extra"), std::string::npos);  // the loaded file's module and function
    }
    // These globals outlive the test, so the list, the rules and the model are put back for
    // whatever runs next in the same process.
    LoadedFunctionFiles.clear();
    CRules = crules::RuleSet::Classic;
    ResetModel();
}

TEST_F(WholeRun, StatisticsOnlyRunsWithMainWhateverTheFieldHolds) {
    PressGadget(GD_BuildFuncs);
    TypeIntoField(GD_OutFileStr, "Stats");
    ClickCheckbox(GD_TargetFunction);
    SetGadgetString(GD_FunctionStr, "no_such_function");  // typed, never confirmed
    ClickCheckbox(GD_StatsOnly);
    EXPECT_FALSE(Got_TargetFunction);
    // The target was not confirmed and the field names no function of prog.c, yet the press is
    // neither refused nor fails: this mode does not use the field.
    EXPECT_EQ(PressGadget(GD_MakeProfile), 1);
    EXPECT_GE(LastProfileResult, 0);
    EXPECT_TRUE(exists(path("Stats.diagram")));
}

TEST_F(WholeRun, AnOutputFieldEmptiedAfterConfirmingGivesTheDefaultOutputName) {
    PressGadget(GD_BuildFuncs);
    TypeIntoField(GD_OutFileStr, "Report1");
    // This changes the text without confirming it, so Got_OutputName stays TRUE and the check
    // before the run passes. The name is taken from the field at the press, which finds it empty
    // and falls back to the default.
    SetGadgetString(GD_OutFileStr, "");
    ClickCheckbox(GD_StatsOnly);
    PressGadget(GD_MakeProfile);
    EXPECT_TRUE(exists(path("Ramula_Output.diagram")));
    EXPECT_FALSE(exists(path("Report1.diagram")));
}

// ---- Help ----
struct HelpCase {
    const char *started;      // the program's name as started ("" when there is none)
    const char *viewer;
    // An empty string means that MakeHelpCommand must return 0; the buffer is then not compared.
    const char *command;      // "" when the command cannot be composed
    bool cannotStart = false; // the viewer cannot be started: the Help key shows the alarm
};

// The quotes make an empty name or viewer visible in the failure message.
inline void PrintTo(const HelpCase &c, std::ostream *os) {
    *os << "started as '" << c.started << "', viewer '" << c.viewer << "'";
}

class HelpCommand : public FrontEnd, public ::testing::WithParamInterface<HelpCase> {};

// The command is "%s %s": the viewer, a blank, then the guide beside the program; the alarm
// of a viewer that cannot be started shows the whole command.
TEST_P(HelpCommand, NamesTheViewerAndTheGuideBesideTheProgram) {
    const HelpCase &c = GetParam();
    PlatformInit(c.started);
    StringCopy(DefHelpViewer, c.viewer);
    char command[NAME_BUFFER];
    EXPECT_EQ(MakeHelpCommand(command) != 0, *c.command != '\0');
    if (*c.command) {
        EXPECT_STREQ(command, c.command);
    }
    // Rows with an ordinary viewer stop here, after the text is compared, so the test never starts
    // a real viewer.
    if (!c.cannotStart) return;
    // Clearing the record lets the count below cover the Help key alone.
    Headless().requesters.clear();
    IntuiMessage help{};
    help.Class = IDCMP_RAWKEY;
    help.Code = RAWKEY_HELP;
    // The key counts as handled and the program goes on even when the viewer cannot be started.
    EXPECT_EQ(RMRawKey(&help), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "Invalid ToolType?");
    EXPECT_EQ(last().body, std::string(c.command) + "\n could NOT be run by the System,\ncheck your spelling!");
    EXPECT_EQ(last().buttons, "Aaarrgghh!!");
    EXPECT_EQ(std::string(RMWnd->Title), RMWdt);
}

// A program path with a blank is quoted with its ".guide", so that it reaches the viewer as one
// argument. The viewer setting is never quoted, which lets "less -R" carry an option.
INSTANTIATE_TEST_SUITE_P(
    Lines, HelpCommand,
    ::testing::Values(HelpCase{"Work:Tools/Ramulet", "MultiView", "MultiView Work:Tools/Ramulet.guide"},
                      HelpCase{"build/bin/Ramulet", "MultiView", "MultiView build/bin/Ramulet.guide"},
                      HelpCase{"", "MultiView", "MultiView Ramulet.guide"},  // no name: Workbench start
                      HelpCase{"/opt/my tools/Ramulet", "MultiView", "MultiView \"/opt/my tools/Ramulet.guide\""},
                      HelpCase{"Ramulet", "less -R", "less -R Ramulet.guide"},
                      // From a shell and from the Workbench, with a viewer that is not there.
                      HelpCase{"Work:Tools/Ramulet", "/no/MultiView", "/no/MultiView Work:Tools/Ramulet.guide", true},
                      HelpCase{"", "/no/MultiView", "/no/MultiView Ramulet.guide", true},
                      // An empty viewer setting still gives the blank of "%s %s".
                      HelpCase{"Work:Tools/Ramulet", "", " Work:Tools/Ramulet.guide", true},
                      HelpCase{"", "", " Ramulet.guide", true}));

// 75 characters and the 6 of ".guide" make 81, too many even before the closing zero. The long
// name is dropped whole instead of being cut, and the result is the one for a program started
// without a name.
TEST_F(Commands, AProgramNameTooLongForEightyBytesFallsBackToTheGuideName) {
    std::string name(75, 'n');  // 75 + ".guide" does not fit 80 bytes
    PlatformInit(name.c_str());
    StringCopy(DefHelpViewer, "MultiView");
    char command[NAME_BUFFER];
    ASSERT_TRUE(MakeHelpCommand(command));
    EXPECT_STREQ(command, "MultiView Ramulet.guide");
}

TEST_F(Commands, AViewerThatCannotBeStartedIsReportedWithMessage122) {
    noHelpViewer();
    RMHelpMI();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "Invalid ToolType?");
    // The parts are joined without quotes, which holds only while programName has no blank and
    // fits the guide's buffer.
    EXPECT_EQ(last().body, std::string(TTHelpViewer) + " " + programName +
                               ".guide\n could NOT be run by the System,\ncheck your spelling!");
    EXPECT_EQ(last().buttons, "Aaarrgghh!!");
    EXPECT_STREQ(RMWnd->Title, RMWdt);
}

TEST_F(Commands, AViewerSettingTooLongForTheCommandIsRefusedNotCut) {
    std::string viewer(600, 'v');
    // The setting points into the local string, which must stay alive and unchanged until Help has
    // returned.
    TTHelpViewer = viewer.data();  // a value from the icon
    EXPECT_EQ(RMHelpMI(), 1);
    ASSERT_EQ(shown().size(), 1u);
    // The refusal uses the same alarm as a viewer that cannot be started. A cut command could name
    // another program or lose the guide.
    EXPECT_EQ(last().title, "Invalid ToolType?");
}

TEST_F(Commands, TheViewerRunsWithTheGuideAsItsArgument) {
    // The script records its arguments and then ends with 3, so it is a viewer that did start but
    // reports a failure.
    std::string script = writeFile("viewer.sh", "#!/bin/sh\necho \"$@\" > \"" + path("args") + "\"\nexit 3\n");
    // The script can only be started as a program once it has the execute permission.
    chmod(script.c_str(), 0700);
    StringCopy(DefHelpViewer, script.c_str());
    EXPECT_EQ(RMHelpMI(), 1);
    EXPECT_TRUE(shown().empty());  // the viewer's own return code is not looked at
    // The file is read at once, so this also relies on RMHelpMI returning only after the viewer
    // has ended.
    EXPECT_EQ(readFile(path("args")), programName + ".guide\n");
}
