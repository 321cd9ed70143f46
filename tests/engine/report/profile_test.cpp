// profile_test.cpp: the profile run's failed steps and their questions, its progress texts,
// the report file's name and opening, statistics-only mode and a report that cannot be written.
#include <cstring>
#include <filesystem>

#include "engine/report/pagesettings.h"
#include "platform/exec.h"
#include "tests/engine/scan/scan_fixture.h"

// Fixture for whole runs of Ramulet() on one small source in a scratch directory. Tests queue the
// answers to expected questions in Headless().answers before a run, then look at the requesters,
// the window titles and the files left behind.
class ProfileTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        // main calls one function defined here and one, lib, that has no body anywhere. That gives
        // the three table entries the progress texts count, one of them a library function.
        source = writeFile("p.c", "int main(void)\n{\n    helper();\n    lib();\n}\nint helper(void)\n{\n}\n");
        defineModule(source, {"main", "helper"});
        writeFile("list.rm", source + "\n");
    }
    // The margins are passed right before left, the order Ramulet() takes them in. The defaults
    // give an unpaged report 80 columns wide, and an empty listName means the fixture's own list
    // file.
    LONG profile(const std::string &output, const std::string &suffix = ".diagram",
                 const std::string &target = "main", LONG length = 0, LONG pageWidth = 80, LONG right = 0,
                 LONG left = 0, BOOL statsOnly = FALSE, std::string listName = "") {
        // Ramulet() gets writable character buffers, so each string is turned into one that lives
        // until the call is over.
        auto l = writable(listName.empty() ? list : listName), o = writable(output), s = writable(suffix),
             t = writable(target);
        testing::internal::CaptureStderr();
        LONG result = Ramulet(l.data(), o.data(), s.data(), t.data(), length, pageWidth, right, left, statsOnly);
        err = testing::internal::GetCapturedStderr();
        return result;
    }
    std::string source;
};

// Every failed step asks its question and returns the answer; the report that was there
// before stays as it was, and no new or temporary file is left.
TEST_F(ProfileTest, FailedStepsAskAndReturnTheAnswerAndKeepTheOldReport) {
    struct Case {
        const char *what;
        std::string output, target, listName;  // names in the scratch directory
        LONG right, left;
        std::string title, body;  // "@" stands for the scratch directory
        bool hadReport;           // a report of that name was there before
    };
    // 80 - 21 - 20 leaves 39 columns, one below the minimum of 40. A name of 500 characters is
    // longer than common file systems accept for one file. lib is in the function table but has no
    // definition, so as a target it counts as not found. Names are kept bare here because the
    // scratch directory is only known once SetUp() has run.
    const Case cases[] = {
        {"no drawer", "nodir/out", "main", "", 0, 0, "System PROBLEM:",
         "Could NOT open output file: @/nodir/out.diagram!\nShould I Continue?", false},
        {"name too long", rep(500, 'o'), "main", "", 0, 0, "System PROBLEM:",
         "Could NOT open output file: @/" + rep(500, 'o') + ".diagram!\nShould I Continue?", false},
        {"too narrow", "out", "main", "", 21, 20, "User ERROR:",
         "Page width 39 is TOO Narrow!\nShould I Continue?", true},
        {"no list file", "out", "main", "none.rm", 0, 0, "System PROBLEM:",
         "Problem in scanning @/none.rm!\nShould I Continue?", true},
        {"no such target", "out", "nosuch", "", 0, 0, "User ERROR:", "nosuch NOT found!\nShould I Continue?", true},
        {"target only called", "out", "lib", "", 0, 0, "User ERROR:", "lib NOT found!\nShould I Continue?", true},
        {"first report", "new", "lib", "", 0, 0, "User ERROR:", "lib NOT found!\nShould I Continue?", false},
    };
    for (const auto &c : cases) {
        // Both answers are tried on each step, because the run has to return whichever one was
        // given and not a fixed code.
        for (LONG answer : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (answer ? " CONTINUE" : " ABORT"));
            // Each round starts from a new scratch directory and cleared requesters; otherwise
            // files and questions of the previous round would spoil the counts and the listing
            // below.
            TearDown();
            SetUp();
            Headless().answers.push_back(answer);
            std::string report = path(c.output) + ".diagram", body = c.body;
            if (c.hadReport) writeFile(c.output + ".diagram", "the last good report\n");
            // Taken after the old report is written, so the listing includes it; comparing it
            // again after the run shows any leftover temporary file.
            std::vector<std::string> before = testsupport::listDirectory(dir);
            if (size_t at = body.find('@'); at != std::string::npos) body.replace(at, 1, dir);
            EXPECT_EQ(profile(path(c.output), ".diagram", c.target, 0, 80, c.right, c.left, FALSE,
                              c.listName.empty() ? "" : path(c.listName)),
                      answer);
            ASSERT_EQ(requesters().size(), 1u);
            EXPECT_EQ(requesters()[0].title, c.title);
            EXPECT_EQ(requesters()[0].body, body);
            EXPECT_EQ(exists(report), c.hadReport);
            if (c.hadReport) {
                EXPECT_EQ(readFile(report), "the last good report\n");
            }
            EXPECT_EQ(testsupport::listDirectory(dir), before);
            // The output stream has to be closed and cleared on the failing paths too.
            EXPECT_EQ(outputFP, nullptr);
        }
    }
}

TEST_F(ProfileTest, WidthOfFortyRuns) {
    // 80 - 20 - 20 is exactly 40, the narrowest width accepted; the failing case above has 39.
    EXPECT_EQ(profile(path("out"), ".diagram", "main", 0, 80, 20, 20), 0);
    EXPECT_TRUE(requesters().empty());
    EXPECT_NE(readFile(path("out.diagram")).find("helper"), std::string::npos);
}

TEST_F(ProfileTest, NoMemoryToMergeTheTable) {
    // The merge's working array is the run's last allocation: count them in a first run.
    exec_test::ResetAllocationCounters();
    ASSERT_EQ(profile(path("first")), 0);
    long last = exec_test::AllocationsMade();
    TearDown();
    SetUp();
    // The count starts again from zero, so the number taken from the first run points at the same
    // allocation in the second. This works only because both runs do the same work on the same
    // source, which is why the fixture is set up anew.
    exec_test::ResetAllocationCounters();
    exec_test::FailAllocationAt(last);
    Headless().answers.push_back(1);
    std::vector<std::string> before = testsupport::listDirectory(dir);
    EXPECT_EQ(profile(path("out")), 1);
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].title, "System PROBLEM:");
    EXPECT_EQ(requesters()[0].body, "Ran out of Memory!\nShould I Continue?");
    EXPECT_FALSE(exists(path("out.diagram")));  // a report cut short is never left as one
    EXPECT_EQ(testsupport::listDirectory(dir), before);
}

TEST_F(ProfileTest, ProgressTexts) {
    ASSERT_EQ(profile(path("out")), 0);
    // The order of the titles is the order of the run's steps. The 3 entries are main, helper and
    // lib, and the last title puts the bare program name back.
    const std::vector<std::string> expected = {
        "Scanning for Function Calls...",
        "Processing " + source + " functions...",
        "Counting the Modules...",
        "Sorting the function list (3 entries)...",
        "Tagging Library functions...",
        "Starting the printout...",
        "Generating Function Index (3 entries)...",
        "Generating Unused Function list...",
        "Ramulet",
    };
    EXPECT_EQ(Headless().titles, expected);
}

TEST_F(ProfileTest, StatisticsOnlyStartsWithTheStatistics) {
    ASSERT_EQ(profile(path("plain"), ".diagram", "main", 0, 80, 0, 0, TRUE), 0);
    // Without pages a section opens with eight newlines; together with the 13 characters of
    // "Module stat's" that makes the 21 compared here. No box comes before it, so the diagram was
    // left out.
    EXPECT_EQ(readFile(path("plain.diagram")).substr(0, 21), rep(8, '\n') + "Module stat's");
    EXPECT_EQ(Headless().titles[5], "Starting the printout...");
    EXPECT_EQ(Headless().titles[6], "Generating Statistics only...");
    ASSERT_EQ(profile(path("paged"), ".diagram", "main",
                      DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin, TRUE), 0);
    std::string paged = readFile(path("paged.diagram"));
    // With pages the section opens with a form feed instead, followed by the left margin of the
    // header line.
    EXPECT_EQ(paged.substr(0, 6), "\f     ");
    EXPECT_NE(paged.find("Page:   1\n"), std::string::npos);
}

TEST_F(ProfileTest, ReportReplacesAnOlderFile) {
    writeFile("Ramula_Output.diagram", "an older report that is longer than nothing");
    ASSERT_EQ(profile(path("Ramula_Output"), ".diagram"), 0);
    std::string report = readFile(path("Ramula_Output.diagram"));
    // The old text is gone altogether: the new report takes the file's place and is not appended
    // to it.
    EXPECT_EQ(report.find("older"), std::string::npos);
    EXPECT_EQ(report.substr(0, 22), " +-------------------+");
    EXPECT_EQ(report.back(), '\f');
}

TEST_F(ProfileTest, ADeviceIsNeverTakenForTheReport) {
    Headless().answers.push_back(0);
    // 0 is also what a successful run returns, so the result alone proves nothing; the requester
    // and the empty title list show that the run was refused.
    EXPECT_EQ(profile("/dev/full", ""), 0);
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].title, "System PROBLEM:");
    EXPECT_EQ(requesters()[0].body, "Could NOT open output file: /dev/full!\nShould I Continue?");
    EXPECT_TRUE(Headless().titles.empty());  // refused before the run began
}

TEST_F(ProfileTest, AReportNamedLikeAListedSourceIsRefused) {
    std::string text = readFile(source);
    std::filesystem::create_symlink(source, path("alias.c"));
    // Three spellings of one file: the listed path, the same path with "/./" in it, and a symbolic
    // link. Comparing the names as text would miss the last two, so the check has to find out
    // which file a name leads to.
    for (const std::string &output : {source, dir + "/./p.c", path("alias.c")}) {
        SCOPED_TRACE(output);
        // The fixture is not set up again between rounds, so the requesters and answers of the
        // round before are cleared here.
        Headless().reset();
        Headless().answers.push_back(1);
        EXPECT_EQ(profile(output, ""), 1);
        ASSERT_EQ(requesters().size(), 1u);
        EXPECT_EQ(requesters()[0].title, "User ERROR:");
        EXPECT_EQ(requesters()[0].body, output + " is one of the listed sources: a report never replaces it!\n"
                                                 "Should I Continue?");
        EXPECT_EQ(readFile(source), text);
    }
    Headless().reset();
    EXPECT_EQ(profile(path("p"), ".diagram"), 0);  // beside it is fine
    EXPECT_TRUE(requesters().empty());
}

TEST_F(ProfileTest, LabelsComeFromTheCatalog) {
    // Other texts are put in first, so the checks pass only if setupCatalog() really writes both
    // labels. The trailing blanks belong to the texts.
    std::strcpy(lib, "x");
    std::strcpy(use, "y");
    setupCatalog();
    EXPECT_STREQ(lib, "(LIBRARY)  ");
    EXPECT_STREQ(use, "  Used = ");
}
