// builder_test.cpp: the defined-function list builder, running the real definition scanner on
// small source files and checking the defined-functions file, the titles and the requesters.
#include <algorithm>
#include <filesystem>

#include "scan_fixture.h"

// Drives BuildFuncs end to end: build() writes the list file, runs the builder with a real scanner
// program and keeps the result path in funcs and the captured stderr in err. The tests then
// compare the written file byte for byte and look at the titles and requesters that Headless()
// gathered. Those gather over several runs, so a test that calls the builder more than once resets
// Headless() in between.
class BuilderTest : public ScanTest {
protected:
    // Runs the builder on a list file of the given lines.
    LONG build(const std::vector<std::string> &lines, LONG numFiles, std::string scanner = SCANNER_PATH,
               std::string output = "") {
        // Each path gets its own newline; with no lines the list file exists but is empty.
        std::string text;
        for (const auto &l : lines) text += l + "\n";
        writeFile("list.rm", text);
        // Set before the run, so that a test can read the file after a failed build too.
        funcs = output.empty() ? path("funcs.txt") : output;
        // BuildFuncs takes plain char pointers, so it is handed writable buffers that live until
        // it returns.
        auto temp = writable(funcs), listName = writable(list), scannerName = writable(scanner);
        testing::internal::CaptureStderr();
        LONG result = BuildFuncs(temp.data(), numFiles, listName.data(), scannerName.data());
        err = testing::internal::GetCapturedStderr();
        return result;
    }
    // The window title keeps at most 79 characters of a status text.
    bool titled(const std::string &title) const {
        // The expected title is cut the same way as the stored one; a shorter text passes through
        // substr unchanged.
        const auto &t = Headless().titles;
        return std::find(t.begin(), t.end(), title.substr(0, 79)) != t.end();
    }
    std::string funcs;
};

namespace {
// Two names from one source show the separator rule: main stands on a line of its own and only the
// last name, dupstr, carries the semicolon.
const char *const twoDefinitions =
    "int main(int argc, char **argv)\n{\n    return 0;\n}\n"
    "static char *dupstr(const char *s)\n{\n    return 0;\n}\n";
}

TEST_F(BuilderTest, NoFilesGiveAnEmptyFile) {
    EXPECT_EQ(build({}, 0), 0);
    EXPECT_TRUE(exists(funcs));
    EXPECT_EQ(readFile(funcs), "");
    EXPECT_TRUE(requesters().empty());
}

TEST_F(BuilderTest, BlocksOfEveryFile) {
    std::string a = writeFile("a.c", twoDefinitions);
    std::string b = writeFile("b.c", "int x;\n");
    std::string c = writeFile("c.c", "void bar(void)\n{\n}\n");
    EXPECT_EQ(build({a, b, c}, 3), 0);
    // A block is a blank line, the path with a colon, then the names. With no definitions, as in
    // b.c, the semicolon follows the colon directly, giving ":;".
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nmain\ndupstr;\n\n" + b + ":;\n\n" + c + ":\nbar;\n");
    EXPECT_TRUE(titled("Creating " + funcs + "..."));
    // Both numbers are padded to three places, hence the runs of blanks.
    EXPECT_TRUE(titled(b + ":   2 of   3 files"));
    EXPECT_TRUE(titled(std::string(SCANNER_PATH) + " " + c + " " + TTScannerOutput));
    EXPECT_EQ(Headless().titles.back(), "Ramulet");
    EXPECT_TRUE(requesters().empty());
}

// Both spellings exist as separate files with different contents. Had the path been folded to
// lower case, the block would list lower instead of main and dupstr.
TEST_F(BuilderTest, CapitalsAreKeptEverywhere) {
    writeFile("caps.c", "int lower(void)\n{\n}\n");
    std::string typed = writeFile("CAPS.C", twoDefinitions);
    EXPECT_EQ(build({typed}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + typed + ":\nmain\ndupstr;\n");
    EXPECT_TRUE(titled(std::string(SCANNER_PATH) + " " + typed + " " + TTScannerOutput));
    EXPECT_TRUE(titled(typed + ":   1 of   1 files"));
}

TEST_F(BuilderTest, TrailingBlanksAreTrimmedAsOpeningTrimsThem) {
    std::string a = writeFile("a.c", twoDefinitions);
    EXPECT_EQ(build({a + "  \t"}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nmain\ndupstr;\n");
}

// The command is one string split at blanks, so the path must still reach the scanner as a single
// argument.
TEST_F(BuilderTest, BlankInAPathIsKeptInOneWord) {
    std::string a = writeFile("my file.c", "int main(void)\n{\n}\n");
    EXPECT_EQ(build({a}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nmain;\n");
}

TEST_F(BuilderTest, ListShorterThanTheCount) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string b = writeFile("b.c", "int g(void)\n{\n}\n");
    std::string c = writeFile("c.c", "int h(void)\n{\n}\n");
    // Three paths against a count of 4: the fourth read finds nothing, which gives 10, while the
    // three finished blocks stay in the file.
    EXPECT_EQ(build({a, b, c}, 4), 10);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n\n" + b + ":\ng;\n\n" + c + ":\nh;\n");
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].title, "BuildFuncs() Problem:");
    EXPECT_EQ(requesters()[0].body, list + " missing an entry (S/B 4 entries)!");
}

TEST_F(BuilderTest, ScannerThatNamesNoProgram) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    EXPECT_EQ(build({a}, 1, "NoSuchScanner"), -1);
    // Two requesters come from one failure: first the one about the command that did not run, then
    // the builder's own naming the source file.
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "Invalid ToolType?");
    EXPECT_EQ(requesters()[0].body, "NoSuchScanner " + a + " " + TTScannerOutput +
                                        "\n could NOT be run by the System,\ncheck your spelling!");
    EXPECT_EQ(requesters()[1].title, "BuildFuncs() Problem:");
    EXPECT_EQ(requesters()[1].body, "Cannot process " + a);
    // No heading is left behind for a file whose scan failed.
    EXPECT_EQ(readFile(funcs), "");
}

TEST_F(BuilderTest, FailedFileKeepsTheEarlierBlocks) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    std::string missing = path("missing.c");
    std::string c = writeFile("c.c", "int h(void)\n{\n}\n");
    EXPECT_EQ(build({a, missing, c}, 3), 205);  // the scanner's own result: the file is not found
    // The build stops at the failing file: missing.c leaves no heading and c.c, though readable,
    // is not reached.
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[1].body, "Cannot process " + missing);
    EXPECT_EQ(Headless().titles.back(), "Ramulet");
}

// A path of exactly length characters ending in leaf, made of directories below dir, which
// are created.
std::string longestPath(const std::string &dir, char letter, const std::string &leaf, size_t length) {
    // The loop adds 100-letter directories and stops early enough to leave 50 to 150 letters for
    // the last one, so that no single component passes the usual limit of 255. The starting
    // directory must be well shorter than length, since the subtractions are unsigned.
    std::string p = dir;
    while (p.size() + 101 + 1 + leaf.size() < length - 50) p += "/" + std::string(100, letter);
    // The 2 stands for the slashes on either side of this component. With a dir of 20, a leaf of 8
    // and a length of 511, the loop ends at 424, this adds 1 + 77, and the slash and leaf bring it
    // to 511.
    p += "/" + std::string(length - p.size() - 2 - leaf.size(), letter);
    std::filesystem::create_directories(p);
    return p + "/" + leaf;
}

// The longest names: a source of 510 characters (its module line adds a colon and is read
// back in 511), a scanner and an output name of 511 (the most a setting holds).
TEST_F(BuilderTest, ACommandOfTheLongestNamesRuns) {
    std::string a = longestPath(dir, 's', "a.c", SOURCE_PATH_MAX);
    testsupport::writeFile(a, "int f(void)\n{\n}\n");
    std::string scanner = longestPath(dir, 'p', "RMDefScanner", NAME_BUFFER - 1);
    // The link gives the real scanner a name of the full length without copying the program.
    std::filesystem::create_symlink(SCANNER_PATH, scanner);
    std::string output = longestPath(dir, 'o', "scan.out", NAME_BUFFER - 1);
    std::snprintf(TTScannerOutput, NAME_BUFFER, "%s", output.c_str());
    EXPECT_EQ(build({a}, 1, scanner), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
    // The whole command is 511 + 1 + 510 + 1 + 511 = 1534 characters; a shorter command buffer
    // would show here as a cut string.
    EXPECT_STREQ(gnCommand, (scanner + " " + a + " " + output).c_str());
    EXPECT_TRUE(requesters().empty());
}

TEST_F(BuilderTest, QuoteThatWouldRegroupTheWordsIsRefused) {
    // One quote opens the relative name, the other follows a blank inside a path; in both places
    // it could change how the command is split into words.
    for (std::string typed : {std::string("\"q.c"), path("a \"b.c")}) {
        SCOPED_TRACE(typed);
        // Without the reset the second case would find four requesters instead of two.
        Headless().reset();
        EXPECT_EQ(build({typed}, 1), -1);
        ASSERT_EQ(requesters().size(), 2u);
        EXPECT_EQ(requesters()[0].title, "Invalid ToolType?");
        EXPECT_FALSE(exists(TTScannerOutput));  // nothing was run
    }
}

TEST_F(BuilderTest, ScannerOutputThatCannotBeOpened) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    // The program true exits with success, so the failure only appears when the builder opens the
    // output that should have been written.
    EXPECT_EQ(build({a}, 1, "true"), 205);  // runs, but writes no output file
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].title, "Out of Memory??");
    EXPECT_EQ(requesters()[0].body, "get_names_one_file():\n\n" + std::string(TTScannerOutput) +
                                        "\n  did NOT open (ERROR = 205)!");
    EXPECT_EQ(requesters()[1].body, "Cannot process " + a);
}

TEST_F(BuilderTest, FilesThatCannotBeOpened) {
    // The directory nodir is not created, so opening the result file for writing fails.
    std::string temp = path("nodir/funcs.txt");
    EXPECT_NE(build({}, 0, SCANNER_PATH, temp), 0);
    EXPECT_EQ(Headless().titles.back(), "Could NOT open " + temp + " for writing!");
    EXPECT_TRUE(requesters().empty());

    Headless().reset();
    std::string good = path("funcs.txt");
    // BuildFuncs is called directly because build() would write the list file. The scanner name
    // "x" does not matter: the list fails to open before a scanner is needed.
    auto tempName = writable(good), missing = writable(path("none.rm")), scanner = writable("x");
    EXPECT_EQ(BuildFuncs(tempName.data(), 1, missing.data(), scanner.data()), 205);
    EXPECT_EQ(Headless().titles.back(), "Could NOT open " + path("none.rm") + " for reading!");
    EXPECT_EQ(readFile(good), "");  // created, then closed again
}

TEST_F(BuilderTest, WriteFailureIsNoBuild) {
    std::string a = writeFile("a.c", "int f(void)\n{\n}\n");
    // On Linux /dev/full opens normally but refuses written data, so this reaches the write errors
    // rather than the open error. A successful scan must still end in -1 when its block cannot be
    // stored.
    EXPECT_EQ(build({a}, 1, SCANNER_PATH, "/dev/full"), -1);
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].title, "BuildFuncs() Problem:");
    EXPECT_EQ(requesters()[0].body, "Could NOT open /dev/full for writing!");
}

// The path passes through formatted output for the file and the title. Used as a format itself,
// its %s would be replaced or read a missing argument.
TEST_F(BuilderTest, PercentSignsAreWrittenUnchanged) {
    std::string a = writeFile("100%s.c", "int f(void)\n{\n}\n");
    EXPECT_EQ(build({a}, 1), 0);
    EXPECT_EQ(readFile(funcs), "\n" + a + ":\nf;\n");
    EXPECT_TRUE(titled(a + ":   1 of   1 files"));
}
