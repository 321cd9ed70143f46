// helpers_test.cpp: the routines of the common library that neither program calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/colours.h"
#include "GlobalObjects/filehelpers.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Checks helper routines for text, hex dumps, colours, paths, commands and files against expected
// values worked out beforehand. Most tests walk a table of inputs and results, so a new case is
// usually one more row. The tests that need files make temporary ones, and the command test
// captures stderr because the routine reports failures there as well as in its result. Null
// arguments have fixed results for many of the routines, and these are checked too.
TEST(StringNIComp, AtMostNPairsCaseIgnored) {
    const struct {
        const char *a, *b;
        LONG n;
        // The exact result, not just its sign: the difference of the lower-cased characters at the
        // first mismatch, so "_" against "A" gives 95 - 97 = -2. A text that ends first counts as
        // zero there, which makes "ab" against "abc" -'c'. With n 0 nothing is compared and the
        // result is 0.
        LONG result;
    } cases[] = {{"Main", "mAIN", 4, 0},   {"ABC", "abd", 2, 0},     {"abc", "abd", 3, 'c' - 'd'},
                 {"ab", "abc", 5, -'c'},   {"abc", "AB", 5, 'c'},    {"x", "y", 0, 0},
                 {"Zz", "zZ", 2, 0},       {"_", "A", 1, '_' - 'a'}, {nullptr, "a", 1, -1},
                 {"a", nullptr, 1, 1},     {nullptr, nullptr, 1, 0}, {"", "", 3, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(StringNIComp(c.a, c.b, c.n), c.result)
            << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)") << " " << c.n;
}

TEST(MakeHexASCIIStr, DigitsGroupsAndCharacters) {
    const UBYTE bytes[] = {'A', 'B', 0x01, 0x7F, 'x', 'y', 'z'};
    std::array<char, 64> line;
    line.fill('#');
    // Seven bytes give 14 digits, one blank after the fourth byte and 7 characters, 22 in all. The
    // character column follows a part-filled group without a blank.
    EXPECT_EQ(MakeHexASCIIStr(line.data(), bytes, 7), 22);
    EXPECT_STREQ(line.data(), "4142017F 78797AAB..xyz");
    // These values lie on both sides of the printable range: 32 and 126 are shown as they are, 31
    // and 127 as dots. Two full groups each bring a blank, so the length is 16 + 2 + 8 = 26.
    const UBYTE eight[] = {0, 31, 32, 126, 127, 128, 255, ' '};
    EXPECT_EQ(MakeHexASCIIStr(line.data(), eight, 8), 26);
    EXPECT_STREQ(line.data(), "001F207E 7F80FF20 .. ~... ");
    EXPECT_EQ(MakeHexASCIIStr(line.data(), bytes, 0), 0);
    EXPECT_STREQ(line.data(), "");
}

TEST(Colours, KnownConversions) {
    const struct {
        // Value is the largest component and saturation is 15 when the smallest is 0. For {8, 4,
        // 0} that gives value 8, saturation 15 and hue 60 * 4 / 8 = 30. Greys have no hue of their
        // own and use 0.
        ColorCoords rgb, hsv;  // hue in degrees, saturation and value 0..15
    } cases[] = {{{15, 0, 0}, {0, 15, 15}},   {{0, 15, 0}, {120, 15, 15}}, {{0, 0, 15}, {240, 15, 15}},
                 {{15, 15, 0}, {60, 15, 15}}, {{15, 0, 15}, {300, 15, 15}}, {{8, 8, 8}, {0, 0, 8}},
                 {{0, 0, 0}, {0, 0, 0}},      {{8, 4, 0}, {30, 15, 8}},    {{15, 15, 15}, {0, 0, 15}}};
    for (const auto &c : cases) {
        ColorCoords v = c.rgb;
        RGB2HSV(&v);
        EXPECT_EQ(v.Red_Hue, c.hsv.Red_Hue);
        EXPECT_EQ(v.Green_Saturation, c.hsv.Green_Saturation);
        EXPECT_EQ(v.Blue_Luminance, c.hsv.Blue_Luminance);
        // Starting again from the table keeps this direction independent of what RGB2HSV returned.
        // Both routines convert in place, so the same three fields hold either colour form.
        v = c.hsv;
        HSV2RGB(&v);
        EXPECT_EQ(v.Red_Hue, c.rgb.Red_Hue);
        EXPECT_EQ(v.Green_Saturation, c.rgb.Green_Saturation);
        EXPECT_EQ(v.Blue_Luminance, c.rgb.Blue_Luminance);
    }
}

TEST(Colours, EveryColourSurvivesTheRoundTrip) {
    for (LONG r = 0; r < 16; ++r)
        for (LONG g = 0; g < 16; ++g)
            for (LONG b = 0; b < 16; ++b) {
                ColorCoords c{r, g, b};
                RGB2HSV(&c);
                // A full turn must come out as 0, not 360. The assertions end the test at the
                // first bad colour instead of reporting up to 4096 of them.
                ASSERT_TRUE(c.Red_Hue >= 0 && c.Red_Hue < 360);
                HSV2RGB(&c);
                ASSERT_EQ(c.Red_Hue, r);
                ASSERT_EQ(c.Green_Saturation, g);
                ASSERT_EQ(c.Blue_Luminance, b);
            }
}

TEST(PathIncluded, ColonOrSlashAfterTheFirstCharacter) {
    const struct {
        const char *name;
        // The first character does not count as a separator: "/x" gives 0, while "/x/y" gives 1
        // because of its second slash.
        LONG result;
    } cases[] = {{"a:b", 1}, {"dir/x.c", 1}, {"Ram:", 1}, {":x", 0}, {"/x", 0}, {"/x/y", 1},
                 {"x.c", 0}, {"", 0},        {nullptr, 0}};
    for (const auto &c : cases) EXPECT_EQ(pathIncluded(c.name), c.result) << (c.name ? c.name : "(null)");
}

TEST(RunMyCommand, ResultAndMessage) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunMyCommand("true"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_EQ(RunMyCommand("false"), 1);
    std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and leaves open what follows the message.
    EXPECT_EQ(err.rfind("Could NOT execute:\n\n   false\n  Returned ERROR #1!", 0), 0u) << err;

    // A command too long for the 512-byte message is cut to 511 characters, not overrun.
    std::string longCommand = "no-such-program-" + std::string(600, 'x');
    std::string full = "Could NOT execute:\n\n   " + longCommand + "\n  Returned ERROR #-1!";
    testing::internal::CaptureStderr();
    // A program that cannot be run gives -1, which differs from the exit status 1 that "false"
    // returned itself.
    EXPECT_EQ(RunMyCommand(longCommand.c_str()), -1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.substr(0, 511), full.substr(0, 511));
    // The 23 characters of heading and the 616 of the command pass the limit, so the cut falls
    // among the x's. A difference at the 512th character proves that the message stopped there.
    EXPECT_NE(err.substr(0, 512), full.substr(0, 512));
    EXPECT_EQ(RunMyCommand(nullptr), -1);
}

TEST(RemoveNewLine, OnlyALastNewline) {
    const struct {
        const char *text;
        // The returned length is the one before the removal: "abc\n" gives 4 though three
        // characters remain.
        LONG before;
        const char *after;
    } cases[] = {{"abc\n", 4, "abc"}, {"abc", 3, "abc"}, {"a\n\n", 3, "a\n"}, {"\n", 1, ""},
                 {"", 0, ""},         {"a\nb", 3, "a\nb"}};
    for (const auto &c : cases) {
        std::array<char, 16> text{};
        std::strcpy(text.data(), c.text);
        EXPECT_EQ(removeNewLine(text.data()), c.before);
        EXPECT_STREQ(text.data(), c.after);
    }
    EXPECT_EQ(removeNewLine(nullptr), 0);
}

TEST(CountFileLines, CountsNewlinesAndRewinds) {
    FILE *f = std::tmpfile();
    std::fputs("a\nb\n\nc", f);
    // The stream still stands at its end after the writing, so the routine has to go back to the
    // start before it counts. The final "c" has no newline and adds nothing.
    EXPECT_EQ(countFileLines(f), 3);
    EXPECT_EQ(std::fgetc(f), 'a');  // rewound
    std::fclose(f);
    FILE *empty = std::tmpfile();
    EXPECT_EQ(countFileLines(empty), 0);
    std::fclose(empty);
    EXPECT_EQ(countFileLines(nullptr), 0);
}

TEST(FileExists, AbsentOrInaccessibleIsZero) {
    testsupport::TempDir scratch{"ramulet-fileexists"};
    fs::path dir{scratch.path()};
    std::ofstream((dir / "here.c").string()) << "x";
    const struct {
        std::string name;
        // Zero stands for a name that is absent, empty or null. A path that fails for another
        // reason counts as 1, so 1 does not promise that the file can be opened.
        LONG result;
    } cases[] = {{(dir / "here.c").string(), 1},
                 {(dir / "absent.c").string(), 0},
                 {dir.string(), 1},                          // a directory exists
                 {(dir / "here.c" / "below").string(), 1},   // not a directory: another error
                 {"", 0}};
    for (const auto &c : cases) EXPECT_EQ(FileExists(c.name.c_str()), c.result) << c.name;
    EXPECT_EQ(FileExists(nullptr), 0);
}
}  // namespace
