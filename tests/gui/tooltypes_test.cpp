// tooltypes_test.cpp: finding icons and reading text, integer and yes/no tool types.
// Tool-type lists are built by the tests or read from icon files beside the program.
#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "platform/exec.h"
#include "tests/gui/fixture.h"

namespace {
// Fixture for the tool type tests. It turns the program start off before the base set-up runs and
// owns the storage of one tool type list, so a test can pass a plain STRPTR array without freeing
// it.
class ToolTypes : public FrontEnd {
protected:
    void SetUp() override {
        startProgram = false;
        FrontEnd::SetUp();
    }
    // A tool-type list held by the test.
    STRPTR *list(std::vector<std::string> entries) {
        // The strings must be in their final place before their addresses are taken. A second call
        // replaces both vectors, so a pointer from an earlier list must not be used after it.
        texts = std::move(entries);
        ptrs.clear();
        for (auto &t : texts) ptrs.push_back(t.data());
        // The null pointer ends the list. With no entries the result is still a valid array
        // holding just this null, not a null pointer.
        ptrs.push_back(nullptr);
        return ptrs.data();
    }
    std::vector<std::string> texts;
    std::vector<STRPTR> ptrs;
};

// Shared by the whole file and not reset by the fixture, so a test that counts calls has to clear
// it first.
std::vector<STRPTR *> seen;  // what the processing routine was given
APTR remember(STRPTR *tools) {
    seen.push_back(tools);
    // A marker that is compared but never dereferenced: getting it back shows that FindIcon
    // returns the routine's own result.
    return reinterpret_cast<APTR>(0x1234);
}
}  // namespace

struct IntCase {
    const char *entry;  // "" for a list without the entry
    LONG want;
};

// GoogleTest finds this by argument type and prints the entry in a failure message; the quotes
// make the empty entry and leading blanks visible.
inline void PrintTo(const IntCase &c, std::ostream *os) { *os << "'" << c.entry << "'"; }

class ToolInt : public ToolTypes, public ::testing::WithParamInterface<IntCase> {};

TEST_P(ToolInt, ConvertsAsAtoiOrGivesTheDefault) {
    // The unrelated entry keeps the list from being empty, so the default case has to pass over a
    // name that does not match.
    std::vector<std::string> entries = {"OTHER=1"};
    if (*GetParam().entry) entries.push_back(GetParam().entry);
    char name[] = "PAGELENGTH";
    EXPECT_EQ(GetToolInt(list(entries), name, 66), GetParam().want);
}

// The default 66 appears just when the name is absent. An entry with no digits gives 0, "  42x"
// skips the blanks and stops at the x to give 42, and numbers too large for 32 bits stop at the
// nearest limit.
INSTANTIATE_TEST_SUITE_P(Atoi, ToolInt,
                         ::testing::Values(IntCase{"PAGELENGTH=60", 60}, IntCase{"PAGELENGTH=abc", 0},
                                           IntCase{"PAGELENGTH=  42x", 42}, IntCase{"", 66},
                                           IntCase{"PAGELENGTH=", 0}, IntCase{"PAGELENGTH", 0},
                                           IntCase{"pagelength=-7", -7}, IntCase{"PAGELENGTH=+8", 8},
                                           IntCase{"PAGELENGTH=99999999999999", INT32_MAX},
                                           IntCase{"PAGELENGTH=-99999999999999", INT32_MIN}));

struct BoolCase {
    const char *value;  // null: no entry
    LONG want;
};

inline void PrintTo(const BoolCase &c, std::ostream *os) { *os << (c.value ? c.value : "(none)"); }

class ToolBoolean : public ToolTypes, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(ToolBoolean, OnlyTheExactYesWordsAreOne) {
    std::vector<std::string> entries;
    // A null value adds no entry, while "" adds "FLAG=", which counts as present and gives 0
    // instead of the default.
    if (GetParam().value) entries.push_back(std::string("FLAG=") + GetParam().value);
    // The default is wider than 16 bits on purpose: 0x12345 comes back as 0x2345 when no entry
    // exists.
    EXPECT_EQ(GetToolBoolean(list(entries), "FLAG", 0x12345), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Words, ToolBoolean,
                         ::testing::Values(BoolCase{"TRUE", 1}, BoolCase{"YES", 1}, BoolCase{"OK", 1},
                                           BoolCase{"OKAY", 1}, BoolCase{"1", 1}, BoolCase{"yes", 0},
                                           BoolCase{"true", 0}, BoolCase{"YES ", 0}, BoolCase{"", 0},
                                           BoolCase{"2", 0}, BoolCase{nullptr, 0x2345}));  // 16 bits

TEST_F(ToolTypes, GetToolStrPointsIntoTheEntryOrGivesTheDefault) {
    STRPTR *tools = list({"A=one", "B", "C=x=y"});
    char def[] = "default";
    // Compares addresses, not text: the result is the entry itself past the two characters "A=",
    // so it lives only as long as the list.
    EXPECT_EQ(GetToolStr(tools, "A", def), tools[0] + 2);
    // Names match without regard to case, and an entry with no equals sign gives an empty string,
    // not the default.
    EXPECT_STREQ(GetToolStr(tools, "b", def), "");
    EXPECT_STREQ(GetToolStr(tools, "C", def), "x=y");
    EXPECT_EQ(GetToolStr(tools, "D", def), def);
    EXPECT_EQ(GetToolStr(nullptr, "A", def), def);
}

TEST_F(ToolTypes, WithoutTheIconLibraryNothingIsFound) {
    CloseStartupLibraries();
    exec_test::FailLibrary("icon.library", true);
    STRPTR *tools = list({"A=one", "N=5", "Y=YES"});
    char def[] = "default";
    // Without the library the caller's defaults are ignored too: null instead of "default", 0
    // instead of 9 or 1.
    EXPECT_EQ(GetToolStr(tools, "A", def), nullptr);
    EXPECT_EQ(GetToolInt(tools, "N", 9), 0);
    EXPECT_EQ(GetToolBoolean(tools, "Y", 1), 0);
    // The icon file exists here, so the null result comes from the library and not from a missing
    // file.
    writeFile(iconFile(), "A=1\n");
    EXPECT_EQ(FindTools(nullptr, programName.c_str(), GetProgramDir()), nullptr);
}

TEST_F(ToolTypes, FindIconHandsTheProgramsIconOrNullToTheRoutine) {
    seen.clear();
    writeFile(iconFile(), "A=1\nB=2\n");
    EXPECT_EQ(FindIcon(remember, nullptr, programName.c_str()), reinterpret_cast<APTR>(0x1234));
    // The routine is called even when no icon is found, with null as its list.
    EXPECT_EQ(FindIcon(remember, nullptr, "no-such-icon-anywhere"), reinterpret_cast<APTR>(0x1234));
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_NE(seen[0], nullptr);
    // The first list is read after the second FindIcon call, so it must still be valid then.
    EXPECT_STREQ(seen[0][0], "A=1");
    EXPECT_STREQ(seen[0][1], "B=2");
    EXPECT_EQ(seen[0][2], nullptr);
    EXPECT_EQ(seen[1], nullptr);
}

TEST_F(ToolTypes, FindToolsLeavesTheCurrentDirectoryAsItWasOnEveryPath) {
    std::filesystem::path before = std::filesystem::current_path();
    writeFile(iconFile(), "A=1\n");
    // An address that cannot be read, so a dereference would crash; the last check of the test
    // shows the pointer itself is unchanged.
    DiskObject *slot = reinterpret_cast<DiskObject *>(0x1);  // neither read nor changed
    EXPECT_NE(FindTools(&slot, programName.c_str(), GetProgramDir()), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(FindTools(&slot, "no-such-icon", GetProgramDir()), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(FindTools(&slot, programName.c_str(), nullptr), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(FindTools(&slot, "x", "/no/such/directory"), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
    writeFile(iconFile(), "");  // an icon without tool types
    EXPECT_EQ(FindTools(&slot, programName.c_str(), GetProgramDir()), nullptr);
    EXPECT_EQ(slot, reinterpret_cast<DiskObject *>(0x1));
}

// In a current directory that has been removed, the icon is still found, and the directory
// stays the removed one (a change could not be undone there).
TEST_F(ToolTypes, FindToolsNeverChangesDirectoryEvenFromARemovedOne) {
    writeFile(iconFile(), "A=1\n");
    std::filesystem::path before = std::filesystem::current_path();
    testsupport::TempDir gone;
    // From here until the directory is restored, the working directory is one about to be removed.
    // Its identity is taken before the removal, since afterwards it has no path to compare.
    std::filesystem::current_path(gone.path());
    struct stat removed{};
    ASSERT_EQ(stat(".", &removed), 0);
    std::filesystem::remove(gone.path());
    STRPTR *tools = FindTools(nullptr, programName.c_str(), GetProgramDir());
    struct stat now{};
    // Inode numbers are unique only within one file system, so the device must match as well.
    bool same = stat(".", &now) == 0 && now.st_ino == removed.st_ino && now.st_dev == removed.st_dev;
    // Restored before the assertion, which leaves the test at once on failure and would strand
    // later tests in the removed directory.
    std::filesystem::current_path(before);
    ASSERT_NE(tools, nullptr);
    EXPECT_STREQ(tools[0], "A=1");
    EXPECT_TRUE(same);
}
