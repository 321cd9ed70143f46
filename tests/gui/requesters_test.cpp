// requesters_test.cpp: every requester of the front end's failure paths, in order, with its
// exact title, body and buttons, as the design composes them; the buttons a question shows
// depend on the requester shown before it.
#include <functional>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/stats.h"
#include "engine/report/profile.h"
#include "engine/scan/builder.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/funcmenu.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/window.h"
#include "tests/gui/fixture.h"

namespace {
// "@" in an expected text stands for the test's directory.
std::string expand(const std::string &text, const std::string &dir) {
    // Replaces every "@", wherever it stands: with the directory /t, "@/no-dir" becomes
    // "/t/no-dir". The case table is built before a fixture has its directory, so it can't hold
    // the real path.
    std::string out;
    for (char c : text) out += c == '@' ? dir : std::string(1, c);
    return out;
}

const Seen kAdvice103{"User ERROR:", "Press the 'Build Functions!' button first!", " OKAY! "};

// Requesters the user has already seen before the command under test: they set the buttons.
void nothingBefore(AsStarted &) {}
// No build has been made at this point, so the profile command refuses with its advice.
void adviceBefore(AsStarted &) { PressGadget(GD_MakeProfile); }  // message 103, an advice
void aboutBefore(AsStarted &) { About(); }                        // an information requester
// The help viewer setting stays changed for the rest of the case, which matters to a command that
// starts the viewer.
void alarmBefore(AsStarted &) {
    StringCopy(DefHelpViewer, "/no/such/help/viewer");
    RMHelpMI();  // message 122, an alarm
}
}  // namespace

// One row of the table: what happened earlier, the command, the scripted user, and the outcome.
// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct PathCase {
    const char *name;
    // Called without a null check, so each row needs a function here, if only nothingBefore; setup
    // may be left empty.
    void (*before)(AsStarted &);
    std::function<void(AsStarted &)> setup;  // files and settings of the case
    LONG (*command)();
    // With no entry, a command that opens the file requester finds it cancelled.
    std::vector<HeadlessBackend::FileAnswer> files;  // "@" is the test's directory
    // Taken in order by the requesters, those with a single button included: {1, 0} passes an OKAY
    // and then aborts the question behind it.
    std::vector<LONG> answers;                        // 1 leftmost button, 0 rightmost
    LONG result;
    std::vector<Seen> want;
};

// Makes a failing case print its name instead of its raw bytes. It is found by argument-dependent
// lookup, so it must stay in PathCase's namespace.
inline void PrintTo(const PathCase &c, std::ostream *os) { *os << c.name; }

class FailurePaths : public AsStarted, public ::testing::WithParamInterface<PathCase> {};

// The earlier requesters and the setup run first, then forget() drops what they showed, so that
// only the command's own requesters are compared. The button labels they left behind survive
// forget(), and the rows rely on that.
TEST_P(FailurePaths, ShowExactlyTheDesignedRequestersInOrder) {
    const PathCase &c = GetParam();
    c.before(*this);
    if (c.setup) c.setup(*this);
    forget();
    // Only the drawer is expanded; the file name is passed as it stands.
    for (auto f : c.files) Headless().fileAnswers.push_back({expand(f.drawer, dir), f.file});
    Headless().answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(c.command(), c.result);
    std::vector<Seen> want;
    for (const Seen &s : c.want) want.push_back({s.title, expand(s.body, dir), s.buttons});
    EXPECT_EQ(seen(), want);
    // The comparison above catches wrong or extra requesters; this catches a script that expected
    // to answer more than were shown.
    EXPECT_TRUE(Headless().answers.empty()) << "fewer requesters than answers";
}

namespace {
// These wrappers fit the plain function pointer in PathCase, which takes no arguments.
LONG loadList() { return PressGadget(GD_LoadListFile); }
LONG build() { return PressGadget(GD_BuildFuncs); }
LONG profile() { return PressGadget(GD_MakeProfile); }
LONG addTyped() { return TypeIntoField(GD_FileNameStr, "new.c"); }

const char *kLoadListQ = "Problem with Load ListFile Requester!\nShould I Continue?";
const char *kLoadFuncsQ = "Problem with Load Functions Requester!\nShould I Continue?";
const char *kSaveFuncsQ = "Problem with Save Functions Requester!\nShould I Continue?";
const char *kStatsQ = "Internal Ramulet() ERROR in ComputeStats()!  Should I Continue?";

// The list holds a file, so the build gets past the list and fails only when it starts the
// scanner.
void missingScanner(AsStarted &a) {
    StringCopy(DefScannerName, "no-such-scanner");
    a.addFiles({"Sub/A.c"});
}
// The directory no-dir does not exist, so the list file can't be created. The list needs an entry,
// or the build would stop at the empty list with the same kind of question.
void unwritableList(AsStarted &a) {
    StringCopy(DefListFileName, "no-dir/l.rm");
    a.addFiles({"a.c"});
}
// Setting the flag directly gets past the check for a build without making one, so no functions
// file has been written; the profile then fails on reading it.
void readyForStatistics(AsStarted &) {
    Functions_Built = TRUE;
    TypeIntoField(GD_OutFileStr, "Rep");
    ClickCheckbox(GD_StatsOnly);
}
// The functions file is readable here, so the command gets as far as the list file, which exists
// but holds no names.
void builtFileAndEmptyList(AsStarted &a) {
    readyForStatistics(a);
    StringCopy(DefTempFileName, a.writeFile("Funcs.txt", "\na.c:\nmain;\n").c_str());
    a.writeFile("Ramula.rm", "");
}
// Fills all 100 slots with f1.c to f100.c, so the new.c typed by addTyped is the 101st and
// replaces f1.c.
void fullList(AsStarted &a) {
    std::vector<std::string> names;
    for (int i = 1; i <= 100; ++i) names.push_back("f" + std::to_string(i) + ".c");
    a.addFiles(names);
}
}  // namespace

// A question's labels follow the last requester before it, even one shown by the same command.
// BuildScannerThatCannotStart begins after an advice, which would give "CONTINUE!|ABORT!", but its
// two information requesters come between, so the question shows "CONTINUE|ABORT". Its answers {1,
// 1, 0} press OKAY twice and then ABORT, hence the result 0. LoadFuncsUnopenable goes the other
// way: it starts plain, and its own alarm adds the exclamation marks. A row whose only requester
// is an advice or alarm leaves its answers empty, and its command returns 1.
INSTANTIATE_TEST_SUITE_P(
    Front, FailurePaths,
    ::testing::Values(
        PathCase{"LoadListCancelledAtStart", nothingBefore, {}, loadList, {}, {0}, 0,
                 {{"Program ERROR:", kLoadListQ, "CONTINUE|ABORT"}}},
        PathCase{"LoadListCancelledAfterAnAdvice", adviceBefore, {}, loadList, {}, {1}, 1,
                 {{"Program ERROR:", kLoadListQ, "CONTINUE!|ABORT!"}}},
        PathCase{"LoadListCancelledAfterAbout", aboutBefore, {}, loadList, {}, {1}, 1,
                 {{"Program ERROR:", kLoadListQ, "CONTINUE|ABORT"}}},
        PathCase{"LoadListUnreadableAfterAnAdvice", adviceBefore, {}, loadList, {{"@", "gone.rm"}}, {1, 1}, 1,
                 {{"ATTENTION User:", "Could NOT open @/gone.rm file! ", "OKAY"},
                  {"Help me out, User:", "Could NOT open @/gone.rm list file!\nShould I Continue?", "CONTINUE|ABORT"}}},
        PathCase{"LoadListUnreadableAbort", nothingBefore, {}, loadList, {{"@", "gone.rm"}}, {1, 0}, 0,
                 {{"ATTENTION User:", "Could NOT open @/gone.rm file! ", "OKAY"},
                  {"Help me out, User:", "Could NOT open @/gone.rm list file!\nShould I Continue?", "CONTINUE|ABORT"}}},
        PathCase{"LoadFuncsCancelledAfterAbout", aboutBefore, {}, RMLoadFuncsMI, {}, {1}, 1,
                 {{"Program ERROR:", kLoadFuncsQ, "CONTINUE|ABORT"}}},
        PathCase{"LoadFuncsUnopenable", nothingBefore, {}, RMLoadFuncsMI, {{"@", "none.txt"}}, {1, 1}, 1,
                 {{"Typo-graphical ERROR??", "Could NOT open @/none.txt for reading!", "Aaarrgghh!!"},
                  {"Help me out, User:", "Could NOT open @/none.txt function file!\nShould I Continue?", "CONTINUE!|ABORT!"}}},
        PathCase{"LoadFuncsEmptyFile", nothingBefore, [](AsStarted &a) { a.writeFile("empty.txt", ""); },
                 RMLoadFuncsMI, {{"@", "empty.txt"}}, {1, 0}, 0,
                 {{"What the $*@^&!??", "@/empty.txt is EMPTY!!", "Aaarrgghh!!"},
                  {"Help me out, User:", "Could NOT open @/empty.txt function file!\nShould I Continue?", "CONTINUE!|ABORT!"}}},
        PathCase{"SaveFuncsCancelledAfterAnAlarm", alarmBefore, {}, RMSaveFuncsMI, {}, {0}, 0,
                 {{"Program ERROR:", kSaveFuncsQ, "CONTINUE!|ABORT!"}}},
        PathCase{"SaveFuncsUnwritable", nothingBefore, {}, RMSaveFuncsMI, {{"@/no-dir", "x.txt"}}, {1, 1}, 1,
                 {{"Typo-graphical ERROR??", "Could NOT open @/no-dir/x.txt for writing!", "Aaarrgghh!!"},
                  {"Help me out, User:", "Could NOT open @/no-dir/x.txt function file!\nShould I Continue?", "CONTINUE!|ABORT!"}}},
        PathCase{"BuildEmptyListAfterAbout", aboutBefore, {}, build, {}, {0}, 0,
                 {{"Help me out, User:", "Could NOT open Ramula.rm list file!\nShould I Continue?", "CONTINUE|ABORT"}}},
        PathCase{"BuildEmptyListContinue", adviceBefore, {}, build, {}, {1}, 1,
                 {{"Help me out, User:", "Could NOT open Ramula.rm list file!\nShould I Continue?", "CONTINUE!|ABORT!"}}},
        PathCase{"BuildListUnwritableContinue", nothingBefore, unwritableList, build, {}, {1}, 1,
                 {{"Help me out, User:", "Could NOT open no-dir/l.rm list file!\nShould I Continue?", "CONTINUE|ABORT"}}},
        PathCase{"BuildScannerThatCannotStart", adviceBefore, missingScanner, build, {}, {1, 1, 0}, 0,
                 {{"Invalid ToolType?",
                   "no-such-scanner Sub/A.c Sys:T/scan.out\n could NOT be run by the System,\ncheck your spelling!", "OKAY"},
                  {"BuildFuncs() Problem:", "Cannot process Sub/A.c", "OKAY"},
                  {"Help me out, User:", "Problem making the Defined Funcs List!\nShould I Continue?", "CONTINUE|ABORT"}}},
        PathCase{"ProfileWithoutAnyFile", nothingBefore, readyForStatistics, profile, {}, {1, 0}, 0,
                 {{"Typo-graphical ERROR??", "Could NOT open Sys:T/Funcs.txt for reading!", "Aaarrgghh!!"},
                  {"Program ERROR:", kStatsQ, "CONTINUE!|ABORT!"}}},
        PathCase{"ProfileWithAnEmptyListFile", alarmBefore, builtFileAndEmptyList, profile, {}, {1, 0}, 0,
                 {{"ATTENTION User:", "List file 'Ramula.rm' is EMPTY!", "OKAY"},
                  {"Program ERROR:", kStatsQ, "CONTINUE|ABORT"}}},
        PathCase{"ProfileChecksAfterAnAlarmStillOneOkay", alarmBefore, {}, profile, {}, {}, 1, {kAdvice103}},
        PathCase{"TheHundredAndFirstFile", nothingBefore, fullList, addTyped, {}, {}, 1,
                 {{"User Advisement:",
                   "You have filled up the Source Files List (max = 100)!\nOver-writing the first item.", " OKAY! "}}},
        PathCase{"HelpViewerThatCannotStart", aboutBefore,
                 [](AsStarted &) { StringCopy(DefHelpViewer, "/no/viewer"); PlatformInit("Work:Tools/Ramulet"); },
                 RMHelpMI, {}, {}, 1,
                 {{"Invalid ToolType?",
                   "/no/viewer Work:Tools/Ramulet.guide\n could NOT be run by the System,\ncheck your spelling!",
                   "Aaarrgghh!!"}}}),
    [](const ::testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); });
