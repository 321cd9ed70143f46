// icon_test.cpp: tests of icons as tool-type text files and their atomic writing.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/icon.h"
#include "tests/support/test_support.h"

using namespace testsupport;

namespace {

// Each test gets its own directory and an icon path without suffix. The tests add ".info"
// themselves when they touch the file directly, while the calls under test take the bare name.
class IconTest : public ::testing::Test {
protected:
    TempDir tmp;
    std::string icon;  // the icon name, without ".info"
    void SetUp() override {
        PlatformInit("platform_tests");
        icon = tmp / "Ramulet";
    }
    // Directory iteration has no fixed order, so the names are sorted before a comparison. Tests
    // compare the whole listing, which also exposes a leftover temporary file.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (auto &e : fs::directory_iterator(tmp.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Copies the strings, so the list stays usable after FreeDiskObject. A null array and one that
    // starts with its null terminator both give an empty list.
    static std::vector<std::string> toolTypes(const DiskObject *d) {
        std::vector<std::string> list;
        for (STRPTR const *t = d->do_ToolTypes; t && *t; ++t) list.push_back(*t);
        return list;
    }
};

TEST_F(IconTest, TheIconIsTheInfoFileOneToolTypeALine) {
    // The input mixes line ends: "\r\n" must lose both characters, "EMPTY=" keeps its equals sign,
    // and the last line counts although no newline closes it.
    writeFile(icon + ".info", "SCANNERNAME=RMDefScanner\nPAGELENGTH=66\r\nDONOTWAIT\nEMPTY=\nLAST=no newline");
    DiskObject *d = GetDiskObject(icon.c_str());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> expected = {"SCANNERNAME=RMDefScanner", "PAGELENGTH=66", "DONOTWAIT", "EMPTY=",
                                         "LAST=no newline"};
    EXPECT_EQ(toolTypes(d), expected);
    FreeDiskObject(d);
}

TEST_F(IconTest, FindToolTypeMatchesNamesIgnoringCase) {
    writeFile(icon + ".info", "SCANNERNAME=RMDefScanner\nPAGELENGTH=66\nDONOTWAIT\nEMPTY=\nX=a=b\n");
    DiskObject *d = GetDiskObject(icon.c_str());
    ASSERT_NE(d, nullptr);
    // An empty value means the name was found with nothing after it, as for DONOTWAIT; null means
    // no match. The value starts after the first equals sign, so "X=a=b" gives "a=b". Names match
    // in full: neither PAGE nor PAGELENGTHS finds PAGELENGTH.
    struct Case {
        const char *name, *value;  // value null: not found
    } cases[] = {
        {"SCANNERNAME", "RMDefScanner"}, {"scannername", "RMDefScanner"}, {"ScannerName", "RMDefScanner"},
        {"PAGELENGTH", "66"},           {"DONOTWAIT", ""},                {"donotwait", ""},
        {"EMPTY", ""},                  {"X", "a=b"},                     {"PAGE", nullptr},
        {"PAGELENGTHS", nullptr},       {"MISSING", nullptr},             {"", nullptr},
    };
    for (const Case &c : cases) {
        STRPTR v = FindToolType(d->do_ToolTypes, c.name);
        if (c.value) {
            ASSERT_NE(v, nullptr) << c.name;
            EXPECT_STREQ(v, c.value) << c.name;
        } else {
            EXPECT_EQ(v, nullptr) << c.name;
        }
    }
    EXPECT_EQ(FindToolType(nullptr, "X"), nullptr);
    EXPECT_EQ(FindToolType(d->do_ToolTypes, nullptr), nullptr);
    FreeDiskObject(d);
}

TEST_F(IconTest, TheIconFileIsTheNameGivenInItsLetterCase) {
    writeFile(tmp / "ramulet.INFO", "A=1\n");
    EXPECT_EQ(GetDiskObject(icon.c_str()), nullptr);
    writeFile(icon + ".info", "A=2\n");
    DiskObject *d = GetDiskObject(icon.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(FindToolType(d->do_ToolTypes, "a"), "2");
    FreeDiskObject(d);
}

TEST_F(IconTest, MissingAndBinaryFilesAreNotIcons) {
    // Clearing the error first ensures that the code read afterwards was set by this call.
    SetIoErr(0);
    EXPECT_EQ(GetDiskObject(icon.c_str()), nullptr);
    EXPECT_EQ(IoErr(), 205);
    // The length is explicit because the literal holds zero bytes, at which a plain string
    // conversion would stop. It counts 8 binary bytes plus the 14 of a valid tool type line, so
    // that readable line must not rescue the file.
    writeFile(icon + ".info", std::string("\xe3\x10\0\x01\0\0\0\0PAGELENGTH=66\n", 22));
    SetIoErr(0);
    EXPECT_EQ(GetDiskObject(icon.c_str()), nullptr);
    EXPECT_NE(IoErr(), 0);
    EXPECT_EQ(GetDiskObject(""), nullptr);
    EXPECT_EQ(GetDiskObject(nullptr), nullptr);
    FreeDiskObject(nullptr);
}

// Only a regular file of at most MAX_ICON_BYTES is read as an icon: a FIFO would block the
// open for ever, a device such as /dev/zero never ends, a larger file is no icon. Each is
// refused at once, as a file of the wrong type.
TEST_F(IconTest, OnlyARegularFileOfASaneSizeIsAnIcon) {
    std::string file = icon + ".info";
    std::string line = "PAGEWIDTH=100\n";
    // Exactly MAX_ICON_BYTES long: 14 bytes of PAGEWIDTH line, the x filler, and one newline.
    // Adding "B=2\n" later puts it 4 bytes over the limit.
    std::string largest = line + std::string(MAX_ICON_BYTES - line.size() - 1, 'x') + "\n";
    // The result tells which step failed: 1 to 3 for the file kinds in loop order, 10 for the icon
    // of the largest size, 100 if the FIFO could not be made.
    int code = runInChild([&] {
        alarm(10);  // a read that blocks ends the test rather than hanging it
        int failed = 0;
        for (int kind = 0; kind < 3; ++kind) {
            ++failed;
            // The path must be free before mkfifo or create_symlink. Without the removal, the
            // third round would also write through the link into /dev/null.
            fs::remove(file);
            if (kind == 0 && mkfifo(file.c_str(), 0600) != 0) return 100;
            // Reading /dev/null ends at once, so a reader that skipped the type check would take
            // it for an empty icon, which is valid.
            if (kind == 1) fs::create_symlink("/dev/null", file);
            if (kind == 2) writeFile(file, largest + "B=2\n");
            SetIoErr(0);
            if (GetDiskObject(icon.c_str()) != nullptr || IoErr() != ERROR_OBJECT_WRONG_TYPE) return failed;
        }
        fs::remove(file);
        writeFile(file, largest);
        DiskObject *d = GetDiskObject(icon.c_str());
        return d && std::string(FindToolType(d->do_ToolTypes, "PAGEWIDTH")) == "100" ? 0 : 10;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(IconTest, AnEmptyIconHasNoToolTypesAndAHugeLineIsKept) {
    writeFile(icon + ".info", "");
    DiskObject *d = GetDiskObject(icon.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(toolTypes(d).empty());
    FreeDiskObject(d);
    // The file comes to 100016 bytes, so MAX_ICON_BYTES cannot be lower than that. Finding B
    // afterwards shows that parsing goes on past the long line.
    std::string huge = "HELPVIEWER=" + std::string(100000, 'v');
    writeFile(icon + ".info", huge + "\nB=2\n");
    d = GetDiskObject(icon.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(FindToolType(d->do_ToolTypes, "helpviewer")), std::string(100000, 'v'));
    EXPECT_STREQ(FindToolType(d->do_ToolTypes, "B"), "2");
    FreeDiskObject(d);
}

TEST_F(IconTest, PutDiskObjectWritesEveryToolTypeAndLeavesNoTemporaryFile) {
    std::vector<std::string> lines = {"PAGELENGTH=60", "TARGETFUNCTION=main", "DONOTWAIT"};
    // These pointers refer to the characters inside lines, so lines must stay unchanged until the
    // write is done.
    std::vector<STRPTR> ptrs;
    for (auto &l : lines) ptrs.push_back(l.data());
    ptrs.push_back(nullptr);
    DiskObject out{ptrs.data()};
    ASSERT_EQ(PutDiskObject(icon.c_str(), &out), TRUE);
    EXPECT_EQ(readFile(icon + ".info"), "PAGELENGTH=60\nTARGETFUNCTION=main\nDONOTWAIT\n");
    EXPECT_EQ(files(), std::vector<std::string>{"Ramulet.info"});
    DiskObject *back = GetDiskObject(icon.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(toolTypes(back), lines);
    FreeDiskObject(back);
    // Writing again replaces the whole icon.
    lines = {"PAGEWIDTH=132"};
    // Assigning lines made the old pointers stale, so the array is rebuilt, and do_ToolTypes is
    // then set again because the vector's storage may have moved.
    ptrs = {lines[0].data(), nullptr};
    out.do_ToolTypes = ptrs.data();
    ASSERT_EQ(PutDiskObject(icon.c_str(), &out), TRUE);
    EXPECT_EQ(readFile(icon + ".info"), "PAGEWIDTH=132\n");
}

TEST_F(IconTest, ALinkPlantedWhereTheTemporaryFileMightGoIsNeverFollowed) {
    writeFile(tmp / "victim", "precious");
    // Two guessable temporary names are occupied, one with the process id and one without. Opening
    // either for writing in the ordinary way would overwrite the victim.
    for (const std::string &planted : {icon + ".info.tmp" + std::to_string(getpid()), icon + ".info.tmp"})
        fs::create_symlink(tmp / "victim", planted);
    STRPTR list[] = {const_cast<STRPTR>("PAGEWIDTH=132"), nullptr};
    DiskObject out{list};
    ASSERT_EQ(PutDiskObject(icon.c_str(), &out), TRUE);
    EXPECT_EQ(readFile(tmp / "victim"), "precious");
    EXPECT_EQ(readFile(icon + ".info"), "PAGEWIDTH=132\n");
    EXPECT_TRUE(fs::is_symlink(icon + ".info.tmp"));
}

TEST_F(IconTest, AFailedWriteLeavesTheExistingIconUntouched) {
    const std::string before = "PAGELENGTH=66\nPAGEWIDTH=80\n";
    writeFile(icon + ".info", before);
    // The file size limit and the signal setting apply to a whole process, so they are changed in
    // a child and cannot disturb later tests.
    int code = runInChild([&] {
        // By default SIGXFSZ kills the process. When it is ignored, the write fails with an error
        // instead and PutDiskObject gets to handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{8, 8};  // far less than the new icon needs
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string big = "HELPVIEWER=" + std::string(10000, 'v');
        STRPTR list[] = {big.data(), nullptr};
        DiskObject out{list};
        SetIoErr(0);
        if (PutDiskObject(icon.c_str(), &out)) return 1;
        // The error code fits in an exit status, which holds 0 to 255. A result of 1 means the
        // write wrongly reported success.
        return static_cast<int>(IoErr());
    });
    EXPECT_EQ(code, 221);
    EXPECT_EQ(readFile(icon + ".info"), before);
    // The partly written temporary file must be gone too, not just kept away from the icon.
    EXPECT_EQ(files(), std::vector<std::string>{"Ramulet.info"});
}

TEST_F(IconTest, PutDiskObjectFailsCleanlyWhereNoFileCanBeWritten) {
    // A list holding only the terminator is an icon without tool types.
    STRPTR none[] = {nullptr};
    DiskObject out{none};
    SetIoErr(0);
    EXPECT_EQ(PutDiskObject((tmp / "no/such/dir/Ramulet").c_str(), &out), FALSE);
    EXPECT_NE(IoErr(), 0);
    EXPECT_EQ(PutDiskObject(nullptr, &out), FALSE);
    EXPECT_EQ(PutDiskObject("", &out), FALSE);
    EXPECT_EQ(PutDiskObject(icon.c_str(), nullptr), FALSE);
    // The call with a null object had a writable path, so this shows that it was refused before
    // any file was created.
    EXPECT_TRUE(files().empty());
}

}  // namespace
