// paths_test.cpp: the window title along every command's path, the file requester each
// command opens, the list file's line rules, deleting, and the icon update.
#include <functional>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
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

namespace {
// Takes the place of "=" in a case's title list, so it must match character for character the
// title that the commands restore.
const std::string kWdt = "Ramulet, a profiler of C sources (C) 2026:";  // message 1
}  // namespace

// ---- the window title: every status shown, in order, and what is left ----
struct TitleCase {
    const char *name;
    // Runs before forget(), so titles and requesters it causes are not counted against the
    // command. An empty function means there is nothing to prepare.
    std::function<void(AsStarted &)> setup;
    std::function<LONG(AsStarted &)> command;
    // Buttons pressed in order, 1 for the leftmost and 0 for the rightmost. An information
    // requester uses up an entry too: for an unreadable list file, {1, 0} acknowledges the notice
    // and then aborts the question.
    std::vector<LONG> answers;
    LONG result;
    std::vector<std::string> titles;  // "=" stands for the window's own title
    BOOL built;                       // Functions_Built afterwards
};

// googletest finds PrintTo by argument-dependent lookup, so it stays in the global namespace
// beside TitleCase. Without it a failing case would be printed as raw bytes instead of its name.
inline void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.name; }

class TitlePaths : public AsStarted, public ::testing::WithParamInterface<TitleCase> {};

// Runs the command once with scripted answers and compares the whole sequence of titles, so a
// status that is missing, repeated or out of order fails the case even when the last title is
// right.
TEST_P(TitlePaths, SetTheDesignedStatusesAndRestoreTheTitle) {
    const TitleCase &c = GetParam();
    // Cases that pass {} hold an empty std::function, and calling one would throw
    // std::bad_function_call.
    if (c.setup) c.setup(*this);
    // Has to stand between setup and command: the expected titles cover the command alone, while a
    // setup may type into fields or click a checkbox first.
    forget();
    Headless().answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(c.command(*this), c.result);
    std::vector<std::string> want;
    for (const std::string &t : c.titles) want.push_back(t == "=" ? kWdt : t);
    EXPECT_EQ(titles(), want);
    // An empty list means the command touches no title, as when the file requester is cancelled.
    // There is then no last entry to compare, and back() on an empty vector would be undefined.
    if (!want.empty()) {
        EXPECT_EQ(std::string(RMWnd->Title), want.back());
    }
    // The flag does not simply follow success: a build of an empty list answered with CONTINUE
    // leaves it TRUE, while a cancelled load leaves it FALSE.
    EXPECT_EQ(Functions_Built, c.built);
}

namespace {
// Scripts one reply of the file requester, the test's directory and the given name, and then
// presses the load button. The file is not created here, so a name that no setup wrote, such as
// gone.rm, leads down the unreadable path.
LONG loadListAnswered(AsStarted &a, const std::string &file) {
    Headless().fileAnswers = {{a.dir, file}};
    return PressGadget(GD_LoadListFile);
}
}  // namespace

// How often "=" appears shows how far a command came. An unreadable list file restores the title
// once before its question; CONTINUE restores it a second time, giving {"=", "="}, while ABORT
// returns at the question and leaves {"="}. Cases without a scripted file reply act as a cancelled
// requester.
INSTANTIATE_TEST_SUITE_P(
    Commands, TitlePaths,
    ::testing::Values(
        TitleCase{"BuildOfAnEmptyListContinued", {}, [](AsStarted &) { return PressGadget(GD_BuildFuncs); }, {1}, 1,
                  {"=", "Creating Sys:T/Funcs.txt...", "=", "="}, TRUE},
        // Only a negative result of the build is a failure: an unreadable list file gives the
        // platform's error code, so the build counts as made.
        TitleCase{"BuildWithAnUnwritableListContinued",
                  [](AsStarted &a) {
                      // The directory part is what makes the list file impossible to open; a plain
                      // name would be created in the working directory.
                      StringCopy(DefListFileName, "no-dir/l.rm");
                      // With a row in the list the question comes from the list file that cannot
                      // be opened, not from an empty list, which the case above covers.
                      a.addFiles({"a.c"});
                  },
                  [](AsStarted &) { return PressGadget(GD_BuildFuncs); }, {1}, 1,
                  {"=", "Could NOT open no-dir/l.rm for reading!", "="}, TRUE},
        TitleCase{"LoadListFileRead", [](AsStarted &a) { a.writeFile("l.rm", "a.c\n"); },
                  [](AsStarted &a) { return loadListAnswered(a, "l.rm"); }, {}, 1, {"="}, FALSE},
        TitleCase{"LoadListFileUnreadableContinued", {}, [](AsStarted &a) { return loadListAnswered(a, "gone.rm"); },
                  {1, 1}, 1, {"=", "="}, FALSE},
        TitleCase{"LoadListFileUnreadableAborted", {}, [](AsStarted &a) { return loadListAnswered(a, "gone.rm"); },
                  {1, 0}, 0, {"="}, FALSE},
        TitleCase{"LoadListRequesterCancelled", {}, [](AsStarted &) { return PressGadget(GD_LoadListFile); }, {1}, 1,
                  {}, FALSE},
        TitleCase{"LoadFuncsUnopenableContinued", {},
                  [](AsStarted &a) {
                      // No setup writes none.txt, so opening it fails. The two scripted answers
                      // acknowledge the alarm and then choose CONTINUE.
                      Headless().fileAnswers = {{a.dir, "none.txt"}};
                      return RMLoadFuncsMI();
                  },
                  {1, 1}, 1, {"=", "="}, TRUE},
        TitleCase{"LoadFuncsRead", [](AsStarted &a) { a.writeFile("f.txt", "a.c:\nmain;\n"); },
                  [](AsStarted &a) {
                      // The setup wrote this file in the form of a function list: a source name
                      // ending in a colon, then a function name ending in a semicolon.
                      Headless().fileAnswers = {{a.dir, "f.txt"}};
                      return RMLoadFuncsMI();
                  },
                  {}, 1, {"="}, TRUE},
        TitleCase{"LoadFuncsCancelled", {}, [](AsStarted &) { return RMLoadFuncsMI(); }, {1}, 1, {}, FALSE},
        TitleCase{"SaveFuncsWritten", {},
                  [](AsStarted &a) {
                      // Nothing was built or loaded before, and the save still succeeds; it leaves
                      // Functions_Built as it was, FALSE.
                      Headless().fileAnswers = {{a.dir, "s.txt"}};
                      return RMSaveFuncsMI();
                  },
                  {}, 1, {"="}, FALSE},
        TitleCase{"HelpViewerThatCannotStart", [](AsStarted &) { StringCopy(DefHelpViewer, "/no/viewer"); },
                  [](AsStarted &) { return RMHelpMI(); }, {}, 1, {"="}, FALSE},
        // ABORT in the statistics question ends the command where it stands.
        TitleCase{"ProfileAbortedAfterTheStatistics",
                  [](AsStarted &) {
                      // Set by hand to pass the check that refuses a profile before a build. No
                      // functions file exists, so the statistics step fails; the answers {1, 0}
                      // close its alarm and abort its question, and the title stays at the last
                      // status instead of being restored.
                      Functions_Built = TRUE;
                      TypeIntoField(GD_OutFileStr, "Rep");
                      ClickCheckbox(GD_StatsOnly);
                  },
                  [](AsStarted &) { return PressGadget(GD_MakeProfile); }, {1, 0}, 0,
                  {"Setting up Modules...", "Computing file statistics..."}, TRUE},
        TitleCase{"ProfileRefusedBeforeABuild", {}, [](AsStarted &) { return PressGadget(GD_MakeProfile); }, {}, 1, {},
                  FALSE}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });

// ---- the shared file requester: what each command shows ----
struct RequesterCase {
    const char *name;
    std::function<void()> command;
    const char *title, *pattern;
    bool several = false;  // the requester takes several files (ASLFR_DoMultiSelect)
};

// Must be in RequesterCase's own namespace to be found by googletest, like the PrintTo of
// TitleCase.
inline void PrintTo(const RequesterCase &c, std::ostream *os) { *os << c.name; }

class FileRequesters : public AsStarted, public ::testing::WithParamInterface<RequesterCase> {};

// Each command sets the window, and some a title and a pattern; the rest stays as designed.
// Every requester opens in the current directory ("": the scratch directory RAM: would be,
// goes with the run); "_Add File" offers the C sources and takes several at once.
TEST_P(FileRequesters, OpenOnTheMainWindowWithTheirTitleAndPattern) {
    const RequesterCase &c = GetParam();
    Headless().answers = {1};
    c.command();
    ASSERT_EQ(Headless().fileRequests.size(), 1u);
    const TagItem *tags = Headless().fileRequests[0].data();
    auto value = [&](ULONG tag) { return FindTagItem(tag, tags) ? FindTagItem(tag, tags)->ti_Data : ~uintptr_t{0}; };
    auto text = [&](ULONG tag) { return std::string(reinterpret_cast<const char *>(value(tag))); };
    EXPECT_EQ(value(ASLFR_Window), reinterpret_cast<uintptr_t>(RMWnd));
    EXPECT_EQ(text(ASLFR_TitleText), c.title);
    EXPECT_EQ(text(ASLFR_InitialPattern), c.pattern);
    EXPECT_EQ(text(ASLFR_PositiveText), " OKAY! ");
    EXPECT_EQ(text(ASLFR_NegativeText), " CANCEL! ");
    EXPECT_EQ(text(ASLFR_InitialFile), "");
    EXPECT_EQ(text(ASLFR_InitialDrawer), "");
    EXPECT_EQ(value(ASLFR_DoMultiSelect), c.several ? uintptr_t{TRUE} : ~uintptr_t{0});
    EXPECT_EQ(value(ASLFR_DrawersOnly), ~uintptr_t{0});
    EXPECT_EQ(value(ASLFR_InitialHeight), 500u);
    EXPECT_EQ(value(ASLFR_InitialWidth), 400u);
    EXPECT_EQ(value(ASLFR_InitialTopEdge), 16u);
    EXPECT_EQ(value(ASLFR_InitialLeftEdge), 100u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FileRequesters,
    ::testing::Values(
        RequesterCase{"AddFileAtStart", [] { PressGadget(GD_AddFile); }, "Enter a File Name...", "#?.c", true},
        RequesterCase{"LoadFileList", [] { PressGadget(GD_LoadListFile); }, "Load a List File... ", "#?.rm"},
        RequesterCase{"LoadFunctions", [] { RMLoadFuncsMI(); }, "Load a Function File... ", "#?"},
        RequesterCase{"SaveFunctions", [] { RMSaveFuncsMI(); }, "Save a Function File... ", "#?"},
        RequesterCase{"AddFileAfterLoadingFunctions",
                      [] {
                          RMLoadFuncsMI();
                          Headless().fileRequests.clear();
                          PressGadget(GD_AddFile);
                      },
                      "Enter a File Name...", "#?.c", true},
        RequesterCase{"LoadFunctionsAfterLoadFileList",
                      [] {
                          Headless().answers = {1, 1};
                          PressGadget(GD_LoadListFile);
                          Headless().fileRequests.clear();
                          RMLoadFuncsMI();
                      },
                      "Load a Function File... ", "#?"}),
    [](const ::testing::TestParamInfo<RequesterCase> &info) { return std::string(info.param.name); });

// ---- list files: FGetS lines of at most 254 characters ----
struct ListLineCase {
    const char *name;
    std::string contents;
    std::vector<std::string> want;  // the first slots afterwards; the rest stay empty
    // Empty slots are left out, so this can have fewer lines than the input.
    std::string rewritten;          // what MakeFileList writes back
};

// Lives beside ListLineCase for the same lookup reason as the printers above.
inline void PrintTo(const ListLineCase &c, std::ostream *os) { *os << c.name; }

class ListLines : public AsStarted, public ::testing::WithParamInterface<ListLineCase> {};

// Makes a round trip: the contents are loaded into the slots, compared there, and written out
// again from the slots. The limit counts the newline, so 253 characters and their newline make 254
// and are taken by one read, while 254 characters leave the newline for the next read.
TEST_P(ListLines, FillSlotsByTheLineRulesAndAreWrittenBackWithoutBlanks) {
    const ListLineCase &c = GetParam();
    std::string file = writeFile("in.rm", c.contents);
    EXPECT_EQ(LoadFileList(file.data()), 0);
    std::vector<std::string> want = c.want;
    // Pads the expectation with empty strings up to the full slot count, so a stray name in a
    // later slot is caught too.
    want.resize(RM_FILE_SLOTS);
    EXPECT_EQ(slots(), want);
    char out[] = "out.rm";
    LONG n = 0;
    // MakeFileList returns the number of names written, not of slots passed: for the 254-character
    // case the slots are the long name, an empty one and b.c, which gives 2.
    for (const std::string &s : c.want) n += s.empty() ? 0 : 1;
    EXPECT_EQ(MakeFileList(out), n);
    EXPECT_EQ(readFile(path("out.rm")), c.rewritten);
    // Even the line made of blanks alone is taken as empty without a requester, unlike a name with
    // a blank in front.
    EXPECT_TRUE(seen().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ListLines,
    ::testing::Values(
        // 254 characters fill a slot; the newline behind them is read as an empty line.
        ListLineCase{"ALineOfExactly254Characters", std::string(254, 'x') + "\nb.c\n",
                     {std::string(254, 'x'), "", "b.c"}, std::string(254, 'x') + "\nb.c\n"},
        ListLineCase{"ALineOf253Characters", std::string(253, 'y') + "\nb.c\n", {std::string(253, 'y'), "b.c"},
                     std::string(253, 'y') + "\nb.c\n"},
        // A carriage return before the newline ends the line with it (a list file written with
        // CR LF line ends); anywhere else it stays part of the name.
        ListLineCase{"CarriageReturnsBeforeTheNewlineGo", "a.c\r\nb.c\r\n", {"a.c", "b.c"}, "a.c\nb.c\n"},
        ListLineCase{"ACarriageReturnWithinALineStays", "a\r.c\n", {"a\r.c"}, "a\r.c\n"},
        ListLineCase{"TrailingBlanksStay", "a.c \t\n", {"a.c \t"}, "a.c \t\n"},
        ListLineCase{"OnlyBlanksAreAnEmptyLine", "   \nb.c\n", {"", "b.c"}, "b.c\n"}),
    [](const ::testing::TestParamInfo<ListLineCase> &info) { return std::string(info.param.name); });

// A line that begins with a blank would be opened without it, as another file: it is refused
// as a blank row, and told once.
TEST_F(AsStarted, ListLinesBeginningWithABlankAreRefused) {
    // The first and third lines begin with a space and a tab. Both keep their place as empty
    // slots, so b.c stays in slot 1 instead of moving up.
    std::string file = writeFile("in.rm", "  a.c \nb.c\n\tc.c\n");
    EXPECT_EQ(LoadFileList(file.data()), 0);
    std::vector<std::string> want = {"", "b.c", ""};
    want.resize(RM_FILE_SLOTS);
    EXPECT_EQ(slots(), want);
    // Two lines are refused but one requester appears, quoting the first of them with its blanks
    // intact.
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].title, "User Advisement:");
    EXPECT_EQ(seen()[0].body,
              "\"  a.c \" cannot be listed: a source name must not begin with a blank or hold a line break.");
}

TEST_F(AsStarted, TheHundredAndFirstLineIsNotReadAndTheEndOfFileSlotKeepsItsName) {
    // Three names are needed because the new file has two lines: slots 0 and 1 are overwritten,
    // and slot 2 shows what the read at the end of the file does to a slot.
    addFiles({"keep1.c", "keep2.c", "keep3.c"});
    std::string file = writeFile("two.rm", "n1.c\nn2.c\n");
    ASSERT_EQ(LoadFileList(file.data()), 0);
    EXPECT_EQ(slots()[0], "n1.c");
    EXPECT_EQ(slots()[1], "n2.c");
    EXPECT_EQ(slots()[2], "keep3.c");  // the read that met the end of the file changed nothing
    std::string many;
    for (int i = 1; i <= 101; ++i) many += "m" + std::to_string(i) + ".c\n";
    file = writeFile("many.rm", many);
    ASSERT_EQ(LoadFileList(file.data()), 0);
    EXPECT_EQ(slots()[99], "m100.c");
    Headless().answers = {};
    EXPECT_EQ(TypeIntoField(GD_FileNameStr, "extra.c"), 1);  // the list is full: an advice
    EXPECT_EQ(slots()[0], "extra.c");
}

// ---- deleting: the field's text, compared in full ----
TEST_F(AsStarted, DeleteComparesTheWholeFieldAndKeepsTheTextWhenNothingMatches) {
    // The typed "a" is a prefix of both names, so a comparison limited to the field's length would
    // delete the first row.
    addFiles({"a.c", "ab.c"});
    SetGadgetString(GD_FileNameStr, "a");
    EXPECT_EQ(PressGadget(GD_DeleteFile), 1);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "a");  // a prefix is no match
    EXPECT_EQ(slots()[0], "a.c");
    // Clicking a row copies its name into the field, which is what the delete button then works
    // on. Rows count from 0.
    EXPECT_EQ(PressGadget(GD_FilesLV, 1), 1);  // the row of ab.c
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "ab.c");
    EXPECT_EQ(PressGadget(GD_DeleteFile), 1);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "");
    EXPECT_EQ(slots()[0], "a.c");
    EXPECT_EQ(slots()[1], "");
    EXPECT_TRUE(seen().empty());
}

// ---- the icon: the thirteen entries in slot order ----
TEST_F(AsStarted, TheIconGetsTheWindowsNumbersAndTheSettingsTexts) {
    // The entries are deliberately out of slot order and fill all thirteen slots plus one. The
    // update overwrites EXTRA1 to EXTRA10, whereas the fourteenth entry lies beyond the slots and
    // must survive.
    writeIcon({"PAGELENGTH=50", "HELPVIEWER=less", "OUTPUTSUFFIX=.txt", "EXTRA1", "EXTRA2", "EXTRA3", "EXTRA4",
               "EXTRA5", "EXTRA6", "EXTRA7", "EXTRA8", "EXTRA9", "EXTRA10", "FOURTEENTH=14"});
    // The program's name comes with a directory in front, and the icon's values must be found all
    // the same.
    std::string argv0 = "/some/where/" + programName;
    char *argv[] = {argv0.data(), nullptr};
    ReadIconSettings(1, argv);
    EXPECT_EQ(TTPageLength, 50);
    ClickCheckbox(GD_RightMargin);
    TypeIntoField(GD_RightInt, "12");
    ClickCheckbox(GD_LeftMargin);
    TypeIntoField(GD_LeftInt, "12");  // not below the right margin: the setting (5) comes back
    TypeIntoField(GD_OutFileStr, "Report1");
    UpdateIcon();
    // Page length comes from the window's field, hence 66 although 50 was read from the icon; the
    // help viewer and the suffix have no such field here and keep the icon's texts.
    std::vector<std::string> want = {"TARGETFUNCTION=main", "OUTPUTSUFFIX=.txt", "TEMPFILENAME=Sys:T/Funcs.txt",
                                     "LISTFILENAME=Ramula.rm", "DEFAULTOUTPUT=Report1", "HELPVIEWER=less",
                                     "PAGELENGTH=66", "PAGEWIDTH=80", "RIGHTMARGIN=12", "LEFTMARGIN=5",
                                     "SCANNERNAME=RMDefScanner", "SCANNEROUTPUT=Sys:T/scan.out", "CRULES=classic",
                                     "FOURTEENTH=14"};
    EXPECT_EQ(splitLines(readFile(settingsFile())), want);
}

TEST_F(AsStarted, TheListFileChosenByTheUserIsWrittenToTheIcon) {
    // Gives the setting a value other than the default, so the test can tell the icon's name, the
    // default and the user's choice apart.
    writeIcon({"LISTFILENAME=from-icon.rm"});
    std::string argv0 = programName;
    char *argv[] = {argv0.data(), nullptr};
    ReadIconSettings(1, argv);
    EXPECT_STREQ(TTListFileName, "from-icon.rm");
    writeFile("chosen.rm", "a.c\n");
    Headless().fileAnswers = {{dir, "chosen.rm"}};
    ASSERT_EQ(PressGadget(GD_LoadListFile), 1);
    UpdateIcon();
    // Index 3 is the list file's slot. Drawer and file name are joined with a slash, so the full
    // path is stored.
    EXPECT_EQ(splitLines(readFile(settingsFile())).at(3), "LISTFILENAME=" + dir + "/chosen.rm");
}
