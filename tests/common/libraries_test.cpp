// libraries_test.cpp: tests of opening and closing libraries on demand, the font choice,
// the file requester on the headless backend and tag lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ui_fixture.h"

using namespace testsupport;

namespace {

using LibraryHelperTest = UiTest;

// One library that is opened on demand, with its open and close functions and the addresses of the
// global handles they work on. The handles are held by address so that a test can preset them
// before the call and read them again after it.
struct OnDemand {
    const char *name;
    LONG (*open)();
    void (*close)();
    Library **base;
    Interface **iface;
};
// The three tests that loop over this table share one contract: open gives 0 on success and 122 on
// failure, and close clears both handles if the pair opened them. A row added here is run through
// all three.
const OnDemand kOnDemand[] = {
    {"asl.library", openASLLib, closeASLLib, &AslBase, &IAsl},
    {"icon.library", openIconLib, closeIconLib, &IconBase, &IIcon},
    {"utility.library", openUtilityLib, closeUtilityLib, &UtilityBase, &IUtility},
};

// Here close follows an open that had nothing to do, because the handles were already set. The
// pair has to tell a library it opened from one it found open, or close would take the library
// away from the program.
TEST_F(LibraryHelperTest, AnOpenClosePairLeavesALibraryTheProgramOpenedBeforeOpen) {
    for (const OnDemand &lib : kOnDemand) {
        *lib.base = OpenLibrary(lib.name, 50);  // as the program's start-up code left it
        *lib.iface = GetInterface(*lib.base, "main", 1, nullptr);
        // The handles are noted before the pair runs, so a close and reopen that gave other
        // handles would show up as well as a plain close.
        Library *base = *lib.base;
        Interface *iface = *lib.iface;
        EXPECT_EQ(lib.open(), 0) << lib.name;
        lib.close();
        EXPECT_EQ(*lib.base, base) << lib.name;
        EXPECT_EQ(*lib.iface, iface) << lib.name;
        EXPECT_EQ(exec_test::OpenCount(lib.name), 1) << lib.name;
        // The pair left the library open, so the test gives back its own opening here and clears
        // the global handles.
        closeALib(lib.base, lib.iface);
    }
}

// The opens do not nest: after two calls to open the count is still 1, and a single close brings
// it to 0 and clears both handles.
TEST_F(LibraryHelperTest, AnOpenClosePairClosesWhatItOpened) {
    for (const OnDemand &lib : kOnDemand) {
        EXPECT_EQ(lib.open(), 0) << lib.name;
        EXPECT_NE(*lib.base, nullptr);
        EXPECT_NE(*lib.iface, nullptr);
        EXPECT_EQ(lib.open(), 0) << lib.name;  // already open: nothing more
        EXPECT_EQ(exec_test::OpenCount(lib.name), 1) << lib.name;
        lib.close();
        EXPECT_EQ(*lib.base, nullptr) << lib.name;
        EXPECT_EQ(*lib.iface, nullptr) << lib.name;
        EXPECT_EQ(exec_test::OpenCount(lib.name), 0) << lib.name;
        lib.close();  // a second close does nothing
    }
}

// Each library fails in two ways: it cannot be opened at all, or it opens but gives no interface.
// In the second case the open function must close the library again, which is why the count has to
// be 0 and the base null.
TEST_F(LibraryHelperTest, ALibraryOrInterfaceThatCannotBeHadGives122AndLeavesNothingOpen) {
    for (const OnDemand &lib : kOnDemand)
        for (bool library : {true, false}) {
            if (library) exec_test::FailLibrary(lib.name, true);
            else exec_test::FailInterface(lib.name, true);
            EXPECT_EQ(lib.open(), 122) << lib.name;
            EXPECT_EQ(*lib.base, nullptr) << lib.name;
            EXPECT_EQ(*lib.iface, nullptr) << lib.name;
            EXPECT_EQ(exec_test::OpenCount(lib.name), 0) << lib.name;
            // The injected failure stays in force until it is reset, so it is lifted before the
            // next round.
            exec_test::ResetLibraries();
        }
}

// checkForLibs gives 1 only between OpenLibs and CloseLibs here. The opened flags follow the same
// course: 1 for a library that OpenLibs opened itself, and 0 again after CloseLibs.
TEST_F(LibraryHelperTest, OpenLibsOpensTheSetAndCloseLibsClosesIt) {
    EXPECT_EQ(checkForLibs(), 0);
    ASSERT_EQ(OpenLibs(), 0);
    EXPECT_EQ(checkForLibs(), 1);
    EXPECT_EQ(openedIntuitionLib, 1);
    EXPECT_EQ(openedGraphicsLib, 1);
    EXPECT_EQ(openedGadToolsLib, 1);
    CloseLibs();
    EXPECT_EQ(checkForLibs(), 0);
    for (const char *name : {"intuition.library", "graphics.library", "gadtools.library", "locale.library"})
        EXPECT_EQ(exec_test::OpenCount(name), 0) << name;
    EXPECT_EQ(openedIntuitionLib, 0);
    EXPECT_EQ(openedGraphicsLib, 0);
    EXPECT_EQ(openedGadToolsLib, 0);
}

// Each library has its own negative code, and a missing interface gives the same code as a missing
// library. The locale row depends on the build: where the copy under test does not open
// locale.library, its failure goes unnoticed and OpenLibs gives 0.
TEST_F(LibraryHelperTest, OpenLibsGivesTheCodeOfTheLibraryThatFailedAndClosesTheOthers) {
    struct Case {
        const char *name;
        LONG code;
    } cases[] = {
        {"intuition.library", -1},
        {"graphics.library", -2},
        {"gadtools.library", -3},
#ifdef TESTING_RAMULET_LIBRARY
        {"locale.library", 0},  // Ramulet's copy does not open it
#else
        {"locale.library", -4},
#endif
    };
    for (const Case &c : cases)
        for (bool library : {true, false}) {
            if (library) exec_test::FailLibrary(c.name, true);
            else exec_test::FailInterface(c.name, true);
            EXPECT_EQ(OpenLibs(), c.code) << c.name << (library ? "" : " interface");
            // CloseLibs is called after a failed OpenLibs too, so it must cope with a set that is
            // only partly open. In the row with code 0 the set is fully open, and this call is
            // what brings the counts back to 0.
            CloseLibs();
            for (const char *name : {"intuition.library", "graphics.library", "gadtools.library", "locale.library"})
                EXPECT_EQ(exec_test::OpenCount(name), 0) << c.name << ": " << name;
            EXPECT_EQ(checkForLibs(), 0);
            exec_test::ResetLibraries();
        }
}

// With graphics already open, OpenLibs leaves openedGraphicsLib at 0, and CloseLibs then closes
// only intuition and gadtools. The count of 1 for graphics is the program's own opening.
TEST_F(LibraryHelperTest, CloseLibsLeavesWhatTheProgramOpenedItself) {
    GfxBase = OpenLibrary("graphics.library", 50);
    IGraphics = GetInterface(GfxBase, "main", 1, nullptr);
    ASSERT_EQ(OpenLibs(), 0);
    EXPECT_EQ(openedGraphicsLib, 0);
    CloseLibs();
    EXPECT_NE(GfxBase, nullptr);
    EXPECT_NE(IGraphics, nullptr);
    EXPECT_EQ(exec_test::OpenCount("graphics.library"), 1);
    EXPECT_EQ(exec_test::OpenCount("intuition.library"), 0);
    EXPECT_EQ(exec_test::OpenCount("gadtools.library"), 0);
}

// Both failures give -1 and a null base. When only the interface fails, the library has been
// opened by then and must be closed again before the function returns.
TEST_F(LibraryHelperTest, OpenIntuitionLibReportsFailure) {
    exec_test::FailLibrary("intuition.library", true);
    EXPECT_EQ(OpenIntuitionLib(), -1);
    EXPECT_EQ(IntuitionBase, nullptr);
    // Without this reset the library itself would fail again, and the second call would never get
    // as far as the interface.
    exec_test::ResetLibraries();
    exec_test::FailInterface("intuition.library", true);
    EXPECT_EQ(OpenIntuitionLib(), -1);
    EXPECT_EQ(IntuitionBase, nullptr);
    EXPECT_EQ(exec_test::OpenCount("intuition.library"), 0);
}

// closeALib takes the addresses of the handles so that it can null them. That makes a second call
// on the same pair harmless, and null addresses are accepted too.
TEST_F(LibraryHelperTest, CloseALibClearsTheHandlesItGaveBack) {
    Library *base = OpenLibrary("test.library", 50);
    Interface *iface = GetInterface(base, "main", 1, nullptr);
    closeALib(&base, &iface);
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(iface, nullptr);
    EXPECT_EQ(exec_test::OpenCount("test.library"), 0);
    closeALib(&base, &iface);
    closeALib(nullptr, nullptr);
}

// ---- fonts ----
class FontTest : public LibraryHelperTest {
protected:
    // A copy of the default font, which the tests overwrite in place through DefaultFont().
    TextFont saved{};
    // Height 9 and width 7, as TextFont takes the height first. The height counts towards the
    // vertical offset whichever font is chosen.
    TextFont screenFont{9, 7, "screen.font"};
    // A 640 by 480 screen. Side borders of 4 and 4 leave 632 for a layout's width. The top offset
    // of 12 and the bottom border of 2 leave 466 for its height.
    Screen small{};
    TextAttr attr{};
    CompFont cf{};
    // Graphics is opened for every font test because ComputeFont takes the topaz fallback without
    // it, and the default font would never be looked at.
    void SetUp() override {
        LibraryHelperTest::SetUp();
        saved = *DefaultFont();
        small.Width = 640;
        small.Height = 480;
        small.WBorLeft = 4;
        small.WBorRight = 4;
        small.WBorTop = 2;
        small.WBorBottom = 2;
        small.RPort.Font = &screenFont;
        GfxBase = OpenLibrary("graphics.library", 50);
        IGraphics = GetInterface(GfxBase, "main", 1, nullptr);
    }
    // Puts the shared default font back, so that a size set by one test does not reach the next.
    void TearDown() override {
        *DefaultFont() = saved;
        LibraryHelperTest::TearDown();
    }
    // The arguments are width first, then height, the reverse of the order in TextFont's
    // initializer.
    void setDefaultFont(UWORD width, UWORD height) {
        *DefaultFont() = TextFont{height, width, "system.font"};
    }
    // The fallback is topaz.font at 8 by 8. The offsets are checked as well because they come from
    // the screen and must not change with the font.
    void expectTopaz() {
        EXPECT_STREQ(attr.ta_Name, "topaz.font");
        EXPECT_EQ(attr.ta_YSize, 8);
        EXPECT_EQ(cf.FontX, 8);
        EXPECT_EQ(cf.FontY, 8);
        expectOffsets();
    }
    void expectDefault(UWORD width, UWORD height) {
        EXPECT_STREQ(attr.ta_Name, "system.font");
        EXPECT_EQ(attr.ta_YSize, height);
        EXPECT_EQ(cf.FontX, width);
        EXPECT_EQ(cf.FontY, height);
        expectOffsets();
    }
    // With the fixture's screen, OffX is the left border, 4, and OffY is 9 + 2 + 1 = 12.
    void expectOffsets() {
        EXPECT_EQ(cf.OffX, 4);
        EXPECT_EQ(cf.OffY, 9 + 2 + 1);  // screen font height + top border + 1
    }
};

// A width of 700 is more than the whole screen's 640. Layout sizes are not scaled by the font, so
// even a small default font of 6 cannot make the window fit.
TEST_F(FontTest, AWindowWiderThanTheScreenFallsBackToTopaz8WhateverTheDefaultFont) {
    for (UWORD size : {6, 8, 11, 13, 24}) {
        setDefaultFont(size, size);
        ComputeFont(&small, &attr, &cf, 700, 100);
        expectTopaz();
    }
}

TEST_F(FontTest, TheDefaultFontStandsWhenTheWindowFitsExactly) {
    setDefaultFont(7, 13);
    // 632 by 466 is the largest layout that fits. One pixel more in either direction alone is
    // enough for the fallback, as the next two calls show.
    ComputeFont(&small, &attr, &cf, 640 - 4 - 4, 480 - 12 - 2);
    expectDefault(7, 13);
    ComputeFont(&small, &attr, &cf, 640 - 4 - 4 + 1, 480 - 12 - 2);
    expectTopaz();
    ComputeFont(&small, &attr, &cf, 640 - 4 - 4, 480 - 12 - 2 + 1);
    expectTopaz();
}

// A zero in either direction switches off the test for both: the other value, 5000, is far larger
// than the screen and the default font still stands.
TEST_F(FontTest, ALayoutSizeOfZeroSkipsTheFitTest) {
    setDefaultFont(7, 13);
    ComputeFont(&small, &attr, &cf, 0, 5000);
    expectDefault(7, 13);
    ComputeFont(&small, &attr, &cf, 5000, 0);
    expectDefault(7, 13);
}

TEST_F(FontTest, WithoutGraphicsTheFallbackIsTaken) {
    // This also nulls GfxBase. A layout of 100 by 100 would fit easily, so the fallback can only
    // come from the missing library.
    closeALib(&GfxBase, &IGraphics);
    setDefaultFont(7, 13);
    ComputeFont(&small, &attr, &cf, 100, 100);
    expectTopaz();
}

// The font size has no influence on the result. The values run from 0 to 65535, the largest a
// UWORD holds, so a product or a signed step in between would show.
TEST(ComputeXY, LayoutValuesPassThroughForEveryFontSize) {
    for (UWORD size = 1; size <= 64; ++size)
        for (UWORD value : {0, 1, 7, 26, 101, 500, 640, 1000, 32767, 65535}) {
            ASSERT_EQ(ComputeX(size, value), value) << size;
            ASSERT_EQ(ComputeY(size, value), value) << size;
        }
}

// ---- file requester ----
class FileRequestTest : public LibraryHelperTest {
protected:
    static constexpr size_t kBuffer = 512;  // the callers' path buffers
    // Extra bytes behind the 512 that the callers provide. They are filled with '#', and a write
    // past the buffer changes them.
    static constexpr size_t kGuard = 64;
    std::vector<char> pathMem, drawerMem;
    std::vector<TagItem> tags;
    // Both buffers start full of '#' with no terminator, so text read from them later must have
    // been written and ended by the call. The tag list names a window because a list without one
    // is refused with -3.
    void SetUp() override {
        LibraryHelperTest::SetUp();
        pathMem.assign(kBuffer + kGuard, '#');
        drawerMem.assign(kBuffer + kGuard, '#');
        tags = tag_detail::pack(ASLFR_TitleText, "Enter a File Name...", ASLFR_Window, window,
                                ASLFR_InitialPattern, "#?.c", TAG_DONE);
    }
    char *path() { return pathMem.data(); }
    char *drawer() { return drawerMem.data(); }
    // Queues one answer for the headless requester. With nothing queued the requester acts as if
    // the user had cancelled.
    void chooses(const std::string &d, const std::string &f) { Headless().fileAnswers.push_back({d, f}); }
    // Looks only at the guard bytes from kBuffer on; whatever the call wrote inside the buffer
    // does not matter.
    static bool untouched(const std::vector<char> &mem) {
        for (size_t i = kBuffer; i < mem.size(); ++i)
            if (mem[i] != '#') return false;
        return true;
    }
    void expectNothingLeftOpen() {
        EXPECT_EQ(exec_test::OpenCount("asl.library"), 0);
        EXPECT_EQ(exec_test::OpenCount("utility.library"), 0);
        EXPECT_EQ(AslBase, nullptr);
        EXPECT_EQ(UtilityBase, nullptr);
    }
};

// A "/" is put between the two parts only when the drawer does not already end in ":" or "/":
// "RAM:" and "x.c" give "RAM:x.c", with a result of 7. The result is the length of the joined
// path, and the drawer comes back as it was chosen.
TEST_F(FileRequestTest, TheChosenDrawerAndFileAreJoinedOnce) {
    struct Case {
        const char *drawer, *file, *path;
    } cases[] = {
        {"RAM:", "x.c", "RAM:x.c"},
        {"work/src", "main.c", "work/src/main.c"},
        {"work/src/", "main.c", "work/src/main.c"},
        {"dh0:src", "a.c", "dh0:src/a.c"},
        {"/home/user/src", "a b.c", "/home/user/src/a b.c"},
    };
    for (const Case &c : cases) {
        chooses(c.drawer, c.file);
        EXPECT_EQ(File_DirReq(path(), drawer(), tags.data()), static_cast<LONG>(std::strlen(c.path))) << c.drawer;
        EXPECT_STREQ(path(), c.path);
        EXPECT_STREQ(drawer(), c.drawer);
    }
    chooses("work/src", "main.c");
    // FileReq has no drawer buffer but joins in the same way: "work/src/main.c" has 8 + 1 + 6 = 15
    // characters.
    EXPECT_EQ(FileReq(path(), tags.data()), 15);
    EXPECT_STREQ(path(), "work/src/main.c");
    expectNothingLeftOpen();
}

TEST_F(FileRequestTest, TheRequesterGetsTheCallersTags) {
    chooses("src", "a.c");
    // The drawer buffer may be null when the caller wants only the path.
    File_DirReq(path(), nullptr, tags.data());
    ASSERT_EQ(Headless().fileRequests.size(), 1u);
    const TagItem *title = FindTagItem(ASLFR_TitleText, Headless().fileRequests[0].data());
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(title->ti_Data), "Enter a File Name...");
}

// Cancel, an empty drawer and the one-letter drawer "a" all give 0, so the result alone does not
// tell them apart.
TEST_F(FileRequestTest, CancelAndDrawersShorterThanTwoCharactersGiveZero) {
    EXPECT_EQ(File_DirReq(path(), drawer(), tags.data()), 0);  // nothing chosen: cancel
    chooses("", "x.c");
    EXPECT_EQ(File_DirReq(path(), drawer(), tags.data()), 0);
    chooses("a", "x.c");
    EXPECT_EQ(File_DirReq(path(), drawer(), tags.data()), 0);
    EXPECT_STREQ(path(), "a");  // the drawer stays in the buffer
    EXPECT_EQ(drawer()[0], '#');  // and the drawer buffer is not filled
    expectNothingLeftOpen();
}

// The answer queued first is never used: each call fails before a requester comes up, as the empty
// request list confirms at the end. A list without a window, a null list and a missing
// utility.library share the code -3.
TEST_F(FileRequestTest, FailuresBeforeTheRequesterHaveTheirOwnCodes) {
    chooses("src", "a.c");
    EXPECT_EQ(File_DirReq(nullptr, drawer(), tags.data()), -4);
    auto noWindow = tag_detail::pack(ASLFR_TitleText, "t", TAG_DONE);
    EXPECT_EQ(File_DirReq(path(), drawer(), noWindow.data()), -3);
    EXPECT_EQ(File_DirReq(path(), drawer(), nullptr), -3);
    exec_test::FailLibrary("utility.library", true);
    EXPECT_EQ(File_DirReq(path(), drawer(), tags.data()), -3);
    exec_test::ResetLibraries();
    exec_test::FailLibrary("asl.library", true);
    EXPECT_EQ(File_DirReq(path(), drawer(), tags.data()), -1);
    exec_test::ResetLibraries();
    EXPECT_TRUE(Headless().fileRequests.empty());
    expectNothingLeftOpen();
}

TEST_F(FileRequestTest, APathThatDoesNotFitTheBufferIsRefusedWithoutOverrun) {
    struct Case {
        size_t drawer, file;
        bool fits;
    } cases[] = {
        {400, 110, true},   // 400 + "/" + 110 = 511 characters and the terminator
        {400, 111, false},  // 512 characters
        {510, 1, false},
        {511, 0, false},    // no room left for the "/"
        {600, 5, false},    // the drawer alone is too long
        {2000, 2000, false},
    };
    // A drawer too long for the buffer is refused even where a cut one would look complete.
    {
        // 510 + 1 + 89 = 600 characters. Cut to the 511 that fit, the drawer would end in "/" and
        // pass for a whole one that needs no separator, so the length has to be tested before any
        // cut.
        std::string d = std::string(510, 'd') + "/" + std::string(89, 'e');
        chooses(d, "");
        EXPECT_EQ(File_DirReq(path(), drawer(), tags.data()), 0);
        EXPECT_TRUE(untouched(pathMem));
        EXPECT_TRUE(untouched(drawerMem));
    }
    for (const Case &c : cases) {
        // Both buffers are filled afresh for each case, so neither text nor a terminator from the
        // case before can make the checks pass.
        pathMem.assign(kBuffer + kGuard, '#');
        drawerMem.assign(kBuffer + kGuard, '#');
        std::string d(c.drawer, 'd'), f(c.file, 'f');
        chooses(d, f);
        LONG result = File_DirReq(path(), drawer(), tags.data());
        if (c.fits) {
            EXPECT_EQ(result, 511);
            EXPECT_EQ(std::string(path()), d + "/" + f);
            EXPECT_EQ(std::string(drawer()), d);
        } else {
            EXPECT_EQ(result, 0) << c.drawer << "+" << c.file;
        }
        // A refused path must still be terminated inside the buffer. The fill has no zero byte, so
        // the terminator can only come from the call.
        EXPECT_LT(std::strlen(path()), kBuffer) << c.drawer << "+" << c.file;
        EXPECT_TRUE(untouched(pathMem)) << c.drawer << "+" << c.file;
        EXPECT_TRUE(untouched(drawerMem)) << c.drawer << "+" << c.file;
    }
    expectNothingLeftOpen();
}

// ---- tag lists ----
TEST(TagLists, SetTagItemChangesOnlyTheFirstOccurrenceBeforeTheEnd) {
    // The tags start above TAG_USER so that none can be taken for a control tag such as TAG_DONE.
    constexpr ULONG A = TAG_USER + 1, B = TAG_USER + 2, C = TAG_USER + 3, D = TAG_USER + 4;
    TagItem tags[] = {{A, 1}, {B, 2}, {A, 3}, {TAG_DONE, 0}, {C, 4}};
    // The result points to the item that was changed, here the first one. The second A, at index
    // 2, keeps its 3.
    EXPECT_EQ(SetTagItem(tags, A, 7), tags);
    SetTagItem(tags, C, 9);  // behind the end
    SetTagItem(tags, D, 9);  // missing
    TagItem expected[] = {{A, 7}, {B, 2}, {A, 3}, {TAG_DONE, 0}, {C, 4}};
    for (size_t i = 0; i < std::size(tags); ++i) {
        EXPECT_EQ(tags[i].ti_Tag, expected[i].ti_Tag) << i;
        EXPECT_EQ(tags[i].ti_Data, expected[i].ti_Data) << i;
    }
    // A null list gives null back instead of an item.
    EXPECT_EQ(SetTagItem(nullptr, A, 1), nullptr);
    // SetTagPair replaces both the tag and the data of the one item it is given, without searching
    // the list. A null item is ignored.
    SetTagPair(&tags[1], D, 5);
    EXPECT_EQ(tags[1].ti_Tag, D);
    EXPECT_EQ(tags[1].ti_Data, 5u);
    SetTagPair(nullptr, D, 5);
}

}  // namespace
