// filelist_test.cpp: the source-file list: slots, adding, deleting, list files, requesters.
// The list's slots are read straight from the list-view memory.
#include <unistd.h>

#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "tests/gui/fixture.h"

using FileList = FrontEnd;

namespace {
// Numbering starts at 1, so the name in slot i ends in i + 1: names(100) runs from f1.c in slot 0
// to f100.c in slot 99.
std::vector<std::string> names(int n, const std::string &stem = "f") {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(stem + std::to_string(i) + ".c");
    return v;
}
// Pads the expected names with empty strings to the full slot count. A comparison with slots()
// therefore also proves that no name stands in a later slot.
std::vector<std::string> withBlanks(std::vector<std::string> v) {
    v.resize(RM_FILE_SLOTS);
    return v;
}
// Reads a tag of the latest file request. At least one request must have been made, since back()
// needs a non-empty list, and the tag's data must be a C string, because it is cast without a
// check.
const char *fileTag(ULONG tag) {
    const TagItem *t = FindTagItem(tag, Headless().fileRequests.back().data());
    return t ? reinterpret_cast<const char *>(t->ti_Data) : nullptr;
}
}  // namespace

TEST_F(FileList, EveryChangeReattachesTheLabelsWithTheFirstRowSelected) {
    addFiles({"a.c"});
    Gadget *lv = RMGadgets[GD_FilesLV];
    // Labels pointing at FList with LabelsDetached false shows that the change was finished: the
    // view is showing the list again.
    EXPECT_EQ(lv->Labels, &FList);
    EXPECT_FALSE(lv->LabelsDetached);
    EXPECT_EQ(lv->Selected, 0);
    EXPECT_EQ(slots(), withBlanks({"a.c"}));
}

TEST_F(FileList, TheHundredAndFirstFileOverwritesTheFirstRowAfterAnAdvice) {
    // Exactly 100 names fill slots 0 to 99 without a message. Only the next one finds no free
    // slot, replaces f1.c in slot 0 and leaves f2.c to f100.c where they were.
    addFiles(names(100));
    EXPECT_TRUE(shown().empty());
    addFiles({"extra.c"});
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "User Advisement:");
    EXPECT_EQ(last().body, "You have filled up the Source Files List (max = 100)!\nOver-writing the first item.");
    EXPECT_EQ(last().buttons, " OKAY! ");
    std::vector<std::string> want = names(100);
    want[0] = "extra.c";
    EXPECT_EQ(slots(), want);
}

// Under the modern rules the list grows with the project: every source is listed, in order.
TEST_F(FileList, UnderTheModernRulesTheListTakesEverySource) {
    // The rule set is global, so the modern rules apply only while the files are added. They are
    // put back before the checks because a failing ASSERT leaves the test at once and would carry
    // them into later tests.
    CRules = crules::RuleSet::Modern;
    addFiles(names(250));
    CRules = crules::RuleSet::Classic;
    EXPECT_TRUE(shown().empty());
    std::vector<std::string> listed = slots();
    // The grown list may hold more slots than names. Those beyond 250 must be blank, and they are
    // cut off before the comparison with the 250 names.
    ASSERT_GE(listed.size(), 250u);
    for (size_t i = 250; i < listed.size(); ++i) EXPECT_EQ(listed[i], "") << i;  // the slots to come
    listed.resize(250);
    EXPECT_EQ(listed, names(250));
    char list[] = "all.rm";
    // The classic rules are in force again here, yet all 250 names are counted and written: what
    // is already listed does not shrink with the rule set.
    EXPECT_EQ(MakeFileList(list), 250);
    std::string want;
    for (const std::string &n : names(250)) want += n + "\n";
    EXPECT_EQ(readFile(path("all.rm")), want);
}

// A name that begins with a blank would be opened without it, and one with a line break
// would stand on two lines of the list file: either would profile another file. Refused.
TEST_F(FileList, ANameWithALeadingBlankOrALineBreakIsRefused) {
    for (const char *odd : {" a.c", "\ta.c", "a.c\nb.c"}) {
        SCOPED_TRACE(odd);
        // Cleared on each turn so that the size of 1 below counts the message for this name alone.
        Headless().requesters.clear();
        AddFileToList(odd);
        EXPECT_EQ(slots(), withBlanks({}));
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(last().title, "User Advisement:");
        EXPECT_EQ(last().body,
                  "\"" + std::string(odd) + "\" cannot be listed: a source name must not begin with a blank or hold a "
                  "line break.");
    }
    // A path longer than its module line holds (510 characters) would be cut into another.
    Headless().requesters.clear();
    // One name on each side of the limit: 510 characters must go in whole, 511 must be refused
    // with the list left blank.
    std::string longest(SOURCE_PATH_MAX, 'p'), tooLong(SOURCE_PATH_MAX + 1, 'p');
    AddFileToList(tooLong.c_str());
    EXPECT_EQ(slots(), withBlanks({}));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, "\"" + tooLong + "\" cannot be listed: a source path has at most 510 characters.");
    Headless().requesters.clear();
    addFiles({"a.c ", "A B.c", longest});  // a blank behind or inside is part of the name
    EXPECT_EQ(slots(), withBlanks({"a.c ", "A B.c", longest}));
    EXPECT_TRUE(shown().empty());
}

TEST_F(FileList, DeletingTheSecondOfThreeLeavesABlankRowThatTheNextFileFills) {
    addFiles({"a.c", "b.c", "c.c"});
    PressGadget(GD_FilesLV, 1);  // the row's name goes into the field
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "b.c");
    // Delete works from the name in the field, not from the selected row, which is why the row
    // click has to come first.
    PressGadget(GD_DeleteFile);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "");
    // The slots behind a deleted one do not move up: c.c stays in slot 2. Adding looks for the
    // first blank slot, so d.c lands in slot 1 and not behind c.c.
    EXPECT_EQ(slots(), withBlanks({"a.c", "", "c.c"}));
    addFiles({"d.c"});
    EXPECT_EQ(slots(), withBlanks({"a.c", "d.c", "c.c"}));
}

TEST_F(FileList, TheSamePathTwiceIsKeptAndDeleteRemovesTheFirstOnly) {
    addFiles({"a.c", "b.c", "a.c"});
    // Deletion goes by name, and the search stops at the first match: slot 0 is blanked and the
    // equal name in slot 2 stays.
    SetGadgetString(GD_FileNameStr, "a.c");
    PressGadget(GD_DeleteFile);
    EXPECT_EQ(slots(), withBlanks({"", "b.c", "a.c"}));
}

TEST_F(FileList, DeletingAPathNotInTheListChangesNothing) {
    addFiles({"a.c"});
    SetGadgetString(GD_FileNameStr, "zzz.c");
    // A handler's result of 1 lets the program go on; 0 is what the ABORT tests expect. A name
    // that is not found is no error, and the field keeps its text, whereas a successful delete
    // empties it.
    EXPECT_EQ(PressGadget(GD_DeleteFile), 1);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "zzz.c");
    EXPECT_EQ(slots(), withBlanks({"a.c"}));
}

TEST_F(FileList, ListRowClicksFillTheFieldBlankRowsEmptyItOutOfRangeRowsAreIgnored) {
    addFiles({"a.c"});
    // The field gets a text first, so that finding it empty after the click proves that the blank
    // row was copied into it.
    SetGadgetString(GD_FileNameStr, "typed");
    PressGadget(GD_FilesLV, 5);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "");
    PressGadget(GD_FilesLV, 0);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "a.c");
    // Row 5 was blank but still one of the 100 slots. Row 150 lies beyond them, so the handler
    // must leave the field alone instead of reading a slot that does not exist.
    EXPECT_EQ(PressGadget(GD_FilesLV, 150), 1);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "a.c");
}

TEST_F(FileList, ReturnInTheFieldAddsItsTextAndKeepsIt) {
    // TypeIntoField stands for typing and pressing Return, which runs the field's handler.
    // SetGadgetString, used in other tests, only places the text and adds nothing.
    EXPECT_EQ(TypeIntoField(GD_FileNameStr, "x.c"), 1);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "x.c");
    TypeIntoField(GD_FileNameStr, "");
    EXPECT_EQ(slots(), withBlanks({"x.c"}));
}

TEST_F(FileList, AddFileWithTextInTheFieldOnlyEmptiesTheField) {
    SetGadgetString(GD_FileNameStr, "typed.c");
    EXPECT_EQ(PressGadget(GD_AddFile), 1);
    EXPECT_STREQ(GadgetString(GD_FileNameStr), "");
    // No file requester may open while the field holds text. The press is used up by emptying the
    // field, and the typed name is not added.
    EXPECT_TRUE(Headless().fileRequests.empty());
    EXPECT_EQ(slots(), withBlanks({}));
}

TEST_F(FileList, AddFileJoinsTheRequestersDrawerAndFile) {
    // The joining depends on the drawer's last character: "/src/proj" gets a slash before the
    // file, while "RAM:" and "work/" already end in a separator and get none.
    Headless().fileAnswers = {{"/src/proj", "a.c"}, {"RAM:", "b.c"}, {"work/", "c.c"}, {"", ""}, {"x", "d.c"}};
    for (int i = 0; i < 5; ++i) PressGadget(GD_AddFile);  // the last two: cancelled, drawer too short
    EXPECT_EQ(slots(), withBlanks({"/src/proj/a.c", "RAM:b.c", "work/c.c"}));
    EXPECT_STREQ(fileTag(ASLFR_TitleText), "Enter a File Name...");
    EXPECT_STREQ(fileTag(ASLFR_InitialPattern), "#?.c");
    EXPECT_EQ(FindTagItem(ASLFR_Window, Headless().fileRequests.back().data())->ti_Data,
              reinterpret_cast<uintptr_t>(RMWnd));
    EXPECT_TRUE(shown().empty());
}

TEST_F(FileList, FileRequesterTagsStartAsDesigned) {
    struct Want {
        ULONG tag;
        uintptr_t value;
    };
    const Want numbers[] = {{ASLFR_InitialHeight, 500}, {ASLFR_InitialWidth, 400}, {ASLFR_InitialTopEdge, 16},
                            {ASLFR_InitialLeftEdge, 100}, {ASLFR_Flags1, FRF_DOPATTERNS},
                            {ASLFR_Flags2, FRF_REJECTICONS}, {ASLFR_SleepWindow, 1}, {ASLFR_PrivateIDCMP, 1}};
    // These are the values in the shared FileTags before any command has changed them; the pattern
    // is still "#?" here, not the "#?.c" that Add File shows.
    for (const Want &w : numbers) EXPECT_EQ(FindTagItem(w.tag, FileTags.data())->ti_Data, w.value) << w.tag;
    auto text = [](ULONG tag) { return reinterpret_cast<const char *>(FindTagItem(tag, FileTags.data())->ti_Data); };
    EXPECT_STREQ(text(ASLFR_TitleText), "Enter a File Name...");
    EXPECT_STREQ(text(ASLFR_PositiveText), " OKAY! ");
    EXPECT_STREQ(text(ASLFR_NegativeText), " CANCEL! ");
    EXPECT_STREQ(text(ASLFR_InitialPattern), "#?");
    EXPECT_STREQ(text(ASLFR_InitialFile), "");
    EXPECT_STREQ(text(ASLFR_InitialDrawer), "");  // the current directory
    // The positions count as well as the values: the window tag comes first and the end mark sits
    // in entry 15, behind the 15 tags checked here. A tag search stops at that mark, so a tag
    // placed after it would not be found.
    EXPECT_EQ(FileTags[0].ti_Tag, ASLFR_Window);
    EXPECT_EQ(FileTags[15].ti_Tag, TAG_DONE);
}

// The field takes 512 characters; a path the list cannot hold whole is refused, never cut
// into the name of another file.
TEST_F(FileList, AFieldTakes512CharactersAndAPathTooLongForTheListIsRefused) {
    // Of 600 typed characters the field keeps 512. That is still 2 more than the 510 a listed path
    // may have, so the name is refused with one message and slot 0 stays blank.
    std::string longPath(600, 'p');
    TypeIntoField(GD_FileNameStr, longPath.c_str());
    EXPECT_EQ(std::string(GadgetString(GD_FileNameStr)).size(), 512u);
    EXPECT_EQ(slots()[0], "");
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "User Advisement:");
}

TEST_F(FileList, MakeFileListWritesTheUsedSlotsInOrderAndLeavesBlanksOut) {
    addFiles({"a.c", "b.c", "c.c"});
    SetGadgetString(GD_FileNameStr, "b.c");
    PressGadget(GD_DeleteFile);
    char name[] = "  out.rm  ";  // blanks around the name are trimmed, as OpenFile does
    // The result counts the names written, not the slots passed over: three files were added and
    // one was deleted, which gives 2.
    EXPECT_EQ(MakeFileList(name), 2);
    EXPECT_EQ(readFile(path("out.rm")), "a.c\nc.c\n");
}

TEST_F(FileList, AnEmptyListGivesAnEmptyListFileAndZero) {
    char name[] = "empty.rm";
    // Zero is a success with nothing to write; a failure to write gives -1, so callers can tell
    // the two apart.
    EXPECT_EQ(MakeFileList(name), 0);
    EXPECT_EQ(readFile(path("empty.rm")), "");
}

TEST_F(FileList, AListFileThatCannotBeWrittenGivesMinusOne) {
    char name[64];
    // Two ways to fail: the directory of the file does not exist, or the name is itself a
    // directory.
    StringCopy(name, "no-such-dir/x.rm");
    EXPECT_EQ(MakeFileList(name), -1);
    char dirName[] = "/";
    EXPECT_EQ(MakeFileList(dirName), -1);
}

// Loading list files: what the slots hold afterwards.
struct LoadCase {
    const char *name;
    int before;            // names in the list before loading
    std::string contents;  // the list file
    // The expected slots from the first on; the test pads them with blanks, so trailing empty
    // slots need not be given.
    std::vector<std::string> want;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the structure.
inline void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }

class LoadList : public FrontEnd, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadList, ReplacesSlotsFromTheFirstOnAndKeepsTheRest) {
    const LoadCase &c = GetParam();
    // The stem "old" tells names that were there before apart from those the list file brings.
    addFiles(names(c.before, "old"));
    std::string file = writeFile("list.rm", c.contents);
    // Success is 0 however many lines were read, so an empty file gives 0 too. Lines beyond the
    // last slot are dropped without a message, unlike a single file added to a full list.
    EXPECT_EQ(LoadFileList(file.data()), 0);
    EXPECT_EQ(slots(), withBlanks(c.want));
    EXPECT_TRUE(shown().empty());
}

namespace {
// Builds the list file's text; numberedNames gives the same names as slots, without the line ends.
// With 300 lines against 100 names the test shows that the first 100 are kept and none is
// overwritten by a later line.
std::string numberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line" + std::to_string(i) + ".c\n";
    return s;
}
std::vector<std::string> numberedNames(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("line" + std::to_string(i) + ".c");
    return v;
}
// Three loaded lines replace old1.c to old3.c in slots 0 to 2. Loading does not clear the list
// first, so old4.c to old10.c stay in slots 3 to 9.
std::vector<std::string> threeThenOld() {
    std::vector<std::string> v = {"x.c", "y.c", "z.c"};
    for (int i = 4; i <= 10; ++i) v.push_back("old" + std::to_string(i) + ".c");
    return v;
}
}  // namespace

// A slot takes at most 254 characters of a line, so 300 times L splits into 254 and 46. The binary
// case gives its length of 7 because the zero byte would otherwise end the string early; the name
// in that line stops at the zero byte. In the CR LF case a line of only "\r\n" counts as empty,
// and the final "\r" is dropped even with no newline after it. The lambda makes each case's name
// part of the test name, so names must be unique and plain letters or digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadList,
    ::testing::Values(
        LoadCase{"ThreeLinesIntoTen", 10, "x.c\ny.c\nz.c\n", threeThenOld()},
        LoadCase{"ThreeHundredLinesFillTheHundredSlots", 0, numberedLines(300), numberedNames(100)},
        LoadCase{"ALongLineFillsOneSlotAndItsRestTheNext", 0, std::string(300, 'L') + "\nend.c\n",
                 {std::string(254, 'L'), std::string(46, 'L'), "end.c"}},
        LoadCase{"AnEmptyLineGivesABlankRow", 0, "a.c\n\nb.c\n", {"a.c", "", "b.c"}},
        LoadCase{"ALastLineWithoutNewline", 0, "a.c\nb.c", {"a.c", "b.c"}},
        LoadCase{"AnEmptyFileChangesNothing", 2, "", {"old1.c", "old2.c"}},
        LoadCase{"BinaryBytesStayBytes", 0, std::string("a\0b\n\xff\xfe\n", 7), {"a", "\xff\xfe"}},
        LoadCase{"LinesEndingInCrLfEndBeforeTheCarriageReturn", 0, "a.c\r\nb c.c\r\n\r\nlast.c\r",
                 {"a.c", "b c.c", "", "last.c"}}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return info.param.name; });

// Loading keeps the empty line as a blank slot between the names, but writing skips blank slots.
// Loading and saving a list can therefore close its gaps: three lines become two.
TEST_F(FileList, AnEmptyLineInAListFileIsLeftOutWhenWrittenAgain) {
    std::string file = writeFile("list.rm", "a.c\n\nb.c\n");
    LoadFileList(file.data());
    char out[] = "again.rm";
    EXPECT_EQ(MakeFileList(out), 2);
    EXPECT_EQ(readFile(path("again.rm")), "a.c\nb.c\n");
}

TEST_F(FileList, AListFileThatCannotBeReadIsReportedAndLeavesTheListAlone) {
    addFiles({"a.c"});
    char name[] = "missing%s.rm";  // a "%" in the name is shown as it is
    EXPECT_EQ(LoadFileList(name), -1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "ATTENTION User:");
    EXPECT_EQ(last().body, "Could NOT open missing%s.rm file! ");
    EXPECT_EQ(last().buttons, "OKAY");
    // The file is found unreadable before any slot is changed, so the old name survives.
    EXPECT_EQ(slots(), withBlanks({"a.c"}));
}

TEST_F(FileList, LoadListFileSetsItsTitleAndPatternAndTheListFileSetting) {
    writeFile("mine.rm", "a.c\nb.c\n");
    // Answers are used in order: the first serves the load command, the empty second one cancels
    // the Add File request further down.
    Headless().fileAnswers = {{dir, "mine.rm"}, {"", ""}};
    EXPECT_EQ(PressGadget(GD_LoadListFile), 1);
    EXPECT_STREQ(fileTag(ASLFR_TitleText), "Load a List File... ");
    EXPECT_STREQ(fileTag(ASLFR_InitialPattern), "#?.rm");
    EXPECT_EQ(slots(), withBlanks({"a.c", "b.c"}));
    EXPECT_EQ(std::string(TTListFileName), dir + "/mine.rm");
    // EXPECT_EQ on C strings compares addresses, so both settings must lead to the same buffer;
    // equal text would not be enough.
    EXPECT_EQ(TTListFileName, DefListFileName);
    EXPECT_STREQ(RMWnd->Title, RMWdt);
    PressGadget(GD_AddFile);  // "_Add File" shows its own title and pattern, the shared tags keep theirs
    EXPECT_STREQ(fileTag(ASLFR_TitleText), "Enter a File Name...");
    EXPECT_STREQ(fileTag(ASLFR_InitialPattern), "#?.c");
    // The load command changed the shared tags for good, and Add File must not write its own
    // pattern into them.
    EXPECT_STREQ(reinterpret_cast<const char *>(FindTagItem(ASLFR_InitialPattern, FileTags.data())->ti_Data), "#?.rm");
}

TEST_F(FileList, LoadListFileThatCannotBeReadAsksAndContinueStillTakesThePath) {
    Headless().fileAnswers = {{dir, "gone.rm"}};
    // Two requesters follow each other: the notice from LoadFileList with its single button, then
    // the question from the command. Only the second answer decides whether the program goes on.
    Headless().answers = {1, 1};  // OKAY, then CONTINUE
    EXPECT_EQ(PressGadget(GD_LoadListFile), 1);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].body, "Could NOT open " + dir + "/gone.rm file! ");
    EXPECT_EQ(shown()[1].title, "Help me out, User:");
    EXPECT_EQ(shown()[1].body, "Could NOT open " + dir + "/gone.rm list file!\nShould I Continue?");
    EXPECT_EQ(shown()[1].buttons, "CONTINUE|ABORT");
    // CONTINUE keeps the chosen path as the list file setting although nothing was loaded from it.
    EXPECT_EQ(std::string(TTListFileName), dir + "/gone.rm");
}

TEST_F(FileList, LoadListFileThatCannotBeReadAndAbortEndsTheProgram) {
    Headless().fileAnswers = {{dir, "gone.rm"}};
    // The first answer again closes the notice; the 0 is ABORT. The command passes it on as its
    // result and leaves the list file setting at its earlier name.
    Headless().answers = {1, 0};
    EXPECT_EQ(PressGadget(GD_LoadListFile), 0);
    EXPECT_STREQ(TTListFileName, "Ramula.rm");
}

TEST_F(FileList, CancelledLoadRequesterAsks) {
    // No file answer is scripted, which counts as a cancelled requester. The command returns the
    // user's answer unchanged, and neither answer may touch the setting or the list.
    for (LONG answer : {1, 0}) {
        Headless().answers = {answer};
        EXPECT_EQ(PressGadget(GD_LoadListFile), answer);
        EXPECT_EQ(last().title, "Program ERROR:");
        EXPECT_EQ(last().body, "Problem with Load ListFile Requester!\nShould I Continue?");
    }
    EXPECT_STREQ(TTListFileName, "Ramula.rm");
    EXPECT_EQ(slots(), withBlanks({}));
}

TEST_F(FileList, FindFileNodePtrComparesTheGivenNumberOfCharacters) {
    addFiles({"alpha.c", "beta.c"});
    Node *nodes = lvm->lvm_Nodes;
    // The number limits the comparison as in strncmp: with 2, "al" matches the start of alpha.c,
    // while with 512 the names must agree to their ends and "al" finds nothing. An empty name with
    // 512 matches only an empty slot, so it gives the same node as FindBlankNode.
    EXPECT_EQ(FindFileNodePtr(nodes, "beta.c", 512), &nodes[1]);
    EXPECT_EQ(FindFileNodePtr(nodes, "al", 2), &nodes[0]);
    EXPECT_EQ(FindFileNodePtr(nodes, "al", 512), nullptr);
    EXPECT_EQ(FindFileNodePtr(nodes, "", 512), &nodes[2]);  // the first empty slot
    EXPECT_EQ(FindBlankNode(nodes), &nodes[2]);
}

// ---- several sources at once: the requester's choices and directories ----
class Sources : public FrontEnd {
protected:
    // proj/: a.c, b.h, src/x.c, src/deep/y.c, .git/z.c (hidden), notes (no .c)
    void project() {
        // create_directory makes one level at a time, so each parent has to come before its
        // children.
        for (const char *d : {"proj", "proj/src", "proj/src/deep", "proj/.git"}) std::filesystem::create_directory(path(d));
        for (const char *f : {"proj/a.c", "proj/b.h", "proj/src/x.c", "proj/src/deep/y.c", "proj/.git/z.c", "proj/notes"})
            writeFile(path(f), "int f(void) { return 0; }\n");
    }
    // The order is that of the sorted paths: src/deep/y.c comes before src/x.c because "d" sorts
    // before "x". The header, the file without .c and the hidden directory's source are missing on
    // purpose.
    std::vector<std::string> projectSources() const {
        return {path("proj/a.c"), path("proj/src/deep/y.c"), path("proj/src/x.c")};
    }
};

TEST_F(Sources, TheRequesterTakesSeveralFilesAtOnceInTheirOrder) {
    // The third part of the answer holds the further choices; each is joined to the same drawer as
    // the first file.
    Headless().fileAnswers = {{dir, "a.c", {"b.c", "c.c"}}};
    PressGadget(GD_AddFile);
    EXPECT_EQ(slots(), withBlanks({path("a.c"), path("b.c"), path("c.c")}));
    EXPECT_TRUE(shown().empty());
}

// A directory stands for its C sources, recursively and sorted, hidden directories left out:
// typed into the field, chosen with "Add Directory...", or among the requester's choices.
TEST_F(Sources, ADirectoryAddsItsCSourcesRecursively) {
    project();
    TypeIntoField(GD_FileNameStr, path("proj").c_str());
    EXPECT_EQ(slots(), withBlanks(projectSources()));
    // Empties the list by name through the delete handler, so that the second way of adding starts
    // from blank slots and cannot pass on leftovers.
    for (const std::string &name : projectSources()) {
        SetGadgetString(GD_FileNameStr, name.c_str());
        DeleteFileClicked(0);
    }
    ASSERT_EQ(slots(), withBlanks({}));
    // A drawer with an empty file part is a valid choice here and means the directory itself; a
    // cancelled requester has both parts empty.
    Headless().fileAnswers = {{path("proj"), ""}};
    EXPECT_EQ(RMAddDirectoryMI(), 1);
    EXPECT_EQ(slots(), withBlanks(projectSources()));
    const TagItem *tags = Headless().fileRequests.back().data();
    EXPECT_STREQ(reinterpret_cast<const char *>(FindTagItem(ASLFR_TitleText, tags)->ti_Data), "Add the C Sources of... ");
    EXPECT_EQ(FindTagItem(ASLFR_DrawersOnly, tags)->ti_Data, uintptr_t{TRUE});
    EXPECT_STREQ(reinterpret_cast<const char *>(FindTagItem(ASLFR_InitialDrawer, tags)->ti_Data), "");
    EXPECT_TRUE(shown().empty());
}

// Several sources go in only together: what would not fit the free slots (and so overwrite
// the list's first rows) or what cannot be read is told, and the list stays as it was.
TEST_F(Sources, WhatDoesNotFitOrCannotBeReadIsToldAndNothingIsAdded) {
    project();
    std::filesystem::create_directory(path("empty"));
    // 98 names leave 2 of the 100 slots free, one fewer than the 3 sources of proj. None goes in,
    // not even the two that would fit.
    addFiles(names(98));
    struct Case {
        std::string name, told;
    } cases[] = {
        {path("proj"), "3 C sources do not fit the 2 free slots of the source-file list: none was added.\n"
                       "Batch mode takes a directory of any size: Ramulet --batch DIRECTORY"},
        {path("empty"), path("empty") + " holds no C source (no file ending in .c): nothing was added."},
    };
    for (const Case &c : cases) {
        Headless().requesters.clear();
        TypeIntoField(GD_FileNameStr, c.name.c_str());
        ASSERT_EQ(shown().size(), 1u) << c.name;
        EXPECT_EQ(last().title, "User Advisement:");
        EXPECT_EQ(last().body, c.told);
        EXPECT_EQ(slots(), withBlanks(names(98)));
    }
    if (geteuid() != 0) {  // root reads any directory
        // Without src/deep the readable sources are a.c and src/x.c, which would fit the 2 free
        // slots exactly. That still nothing is added shows that one unreadable subdirectory stops
        // the whole addition.
        std::filesystem::permissions(path("proj/src/deep"), std::filesystem::perms::none);
        Headless().requesters.clear();
        Headless().fileAnswers = {{path("proj"), ""}};
        RMAddDirectoryMI();
        // Given back before the checks, because a failing ASSERT would otherwise leave a directory
        // that cannot be read or emptied.
        std::filesystem::permissions(path("proj/src/deep"), std::filesystem::perms::owner_all);
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(last().body, "Could NOT read the directory " + path("proj/src/deep") + ": Permission denied!\n"
                               "Nothing was added.");
        EXPECT_EQ(slots(), withBlanks(names(98)));
    }
}

// Under the modern rules the list grows: a directory that does not fit the free slots goes in whole.
TEST_F(Sources, UnderTheModernRulesADirectoryThatDoesNotFitGrowsTheList) {
    project();
    CRules = crules::RuleSet::Modern;
    // With 98 names and 3 sources the list needs 101 slots, one more than the classic 100. The
    // sources must follow f98.c without replacing f1.c.
    addFiles(names(98));
    TypeIntoField(GD_FileNameStr, path("proj").c_str());
    CRules = crules::RuleSet::Classic;
    EXPECT_TRUE(shown().empty());
    std::vector<std::string> want = names(98);
    for (const std::string &s : projectSources()) want.push_back(s);
    std::vector<std::string> listed = slots();
    ASSERT_GE(listed.size(), want.size());
    listed.resize(want.size());
    EXPECT_EQ(listed, want);
}

// A file whose name the list cannot hold is told once; the others go in.
TEST_F(Sources, ANameTheListCannotHoldIsToldOnceAndTheRestAdded) {
    std::filesystem::create_directory(path("odd"));
    for (const char *f : {"odd/ e.c", "odd/b\nc.c", "odd/d.c"}) writeFile(path(f), "int d;\n");
    Headless().fileAnswers = {{path("odd"), ""}};
    RMAddDirectoryMI();
    // The rule looks at the start of the whole path, and "odd/ e.c" is preceded by its directory.
    // The refused name uses up no slot, so d.c directly follows e.c.
    EXPECT_EQ(slots(), withBlanks({path("odd/ e.c"), path("odd/d.c")}));  // a blank inside a path is no trouble
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().body, "\"" + path("odd/b\nc.c") + "\" cannot be listed: a source name must not begin with a blank or hold a line break.");
}
