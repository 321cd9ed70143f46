// catalog_test.cpp: tests of the built-in messages, CMsg and CFMsg, and the common library's
// catalog set-up and release.
#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <string>

#include "GlobalObjects/CommonFuncs.h"
#include "platform/exec.h"
#include "platform/locale.h"
#include "tests/support/test_support.h"

using namespace testsupport;

namespace {

// Checks the two built-in message tables, the program's and the common library's, against
// hand-written copies, and then how catalog files override them. Each Expected row pairs a message
// number with its exact text. MessageTest runs without a catalog, so the lookups must return the
// built-in or the caller's text. CatalogLookupTest writes German catalog files to a temporary
// directory, opens them through the set-up functions and looks at what the lookups then return.
// The tests share the globals catalog, CFCatalog, LocaleBase, ILocale and openedInternalLocale, so
// TearDown has to put them back before the next test starts.
struct Expected {
    LONG number;
    const char *text;
};

// Every program message with a literal default, as the programs must show it.
const Expected kProgramTexts[] = {
    {3, "Page:%4d\n"},
    {5, "About %s:"},
    {6, "PROJECT"},
    {7, "Load Built Functions.."},
    {8, "Save Built Functions.."},
    {9, "About.."},
    {10, "Help!"},
    {11, "I"},
    {12, "H"},
    {13, "page length"},
    {14, "page width"},
    {15, "right margin"},
    {16, "left margin"},
    {17, "statistics only"},
    {18, "target function"},
    {19, "_Add File"},
    {20, "_Delete File"},
    {21, "Source Files:"},
    {22, "_Build Functions!"},
    {23, "Output Name:"},
    {24, "Function:"},
    {25, "Length:"},
    {26, "Width:"},
    {27, "Right:"},
    {28, "Left:"},
    {29, "Make _Profile!"},
    {30, "_Load FileList!"},
    {33, "<EOF> found in typedef line!\n"},
    {34, "<EOF> found in Comment!\n"},
    {35, "USAGE:  %s InputFileName OutputFileName\n"},
    {36, "<EOF> found in #PreProc!\n"},
    {37, "SFuncs[ %d (MAX) ] Array will overflow!!;"},
    {38, "%s NOT in %s!\n"},
    {39, "SCANNEROUTPUT"},
    {40, "SCANNERNAME"},
    {41, "TARGETFUNCTION"},
    {42, "OUTPUTSUFFIX"},
    {43, "TEMPFILENAME"},
    {44, "PAGELENGTH"},
    {45, "PAGEWIDTH"},
    {46, "RIGHTMARGIN"},
    {47, "LEFTMARGIN"},
    {48, "LISTFILENAME"},
    {49, "DEFAULTOUTPUT"},
    {50, "HELPVIEWER"},
    {51, "Enter a File Name..."},
    {52, " OKAY! "},
    {53, " CANCEL! "},
    {54, "Save a Function File... "},
    {55, "Load a Function File... "},
    {56, "Load a List File... "},
    {57, "%-32.32s - %6u lines, %7ld bytes\n"},
    {58, "%-32.32s - %-22.22s used %4d\n"},
    {59, "Generating output..."},
    {60, "Computing file statistics..."},
    {61, "Setting up Modules..."},
    {62, "Scanning for Function Calls..."},
    {63, "Counting the Modules..."},
    {64, "Sorting the function list (%d entries)..."},
    {65, "Tagging Library functions..."},
    {66, "Starting the printout..."},
    {67, "Generating Statistics only..."},
    {68, "Generating Function Index (%d entries)..."},
    {69, "Generating Unused Function list..."},
    {70, "Processing %s functions..."},
    {71, "Could NOT open %s function file!\nShould I Continue?"},
    {72, "Could NOT open output file: %s!\nShould I Continue?"},
    {73, "Could NOT open %s list file!\nShould I Continue?"},
    {74, "Problem with Save Functions Requester!\nShould I Continue?"},
    {75, "Problem with Load Functions Requester!\nShould I Continue?"},
    {76, "Problem with Load ListFile Requester!\nShould I Continue?"},
    {77, "Internal Ramulet() ERROR!  Should I Continue?"},
    {78, "Internal Ramulet() ERROR in ComputeStats()!  Should I Continue?"},
    {79, "Problem making the Defined Funcs List!\nShould I Continue?"},
    {80, "Page width %d is TOO Narrow!\nShould I Continue?"},
    {81, "Problem in scanning %s!\nShould I Continue?"},
    {82, "%s NOT found!\nShould I Continue?"},
    {83, "Ran out of Memory!\nShould I Continue?"},
    {84, "List file '%s' is EMPTY!"},
    {85, "Internal FElements stack overflow!"},
    {87, "System PROBLEM:"},
    {88, "Program ERROR:"},
    {89, "Program ERROR??:"},
    {90, "Input ERROR:"},
    {91, "User ERROR:"},
    {93, "Invalid ToolType?"},
    {94, "User Advisement:"},
    {95, "Typo-graphical ERROR??"},
    {96, "What the $*@^&!??"},
    {97, "Out of Memory??"},
    {98, "Help me out, User:"},
    {99, "%d (depth) was NOT zero!"},
    {100, "BuildFuncs() Problem:"},
    {101, "Enter a Target Function name first!"},
    {102, "Enter an Output Name first!"},
    {103, "Press the 'Build Functions!' button first!"},
    {104, "You have filled up the Source Files List (max = %d)!\nOver-writing the first item."},
    {105, "%s is EMPTY!!"},
    {107, "Could NOT open %s for writing!"},
    {108, "Could NOT open %s for reading!"},
    {109, "get_names_one_file():\n\n%s\n  did NOT open (ERROR = %d)!"},
    {111, "Cannot process %s"},
    {112, "Creating %s..."},
    {113, "Ran out of memory at:  %s!"},
    {114, "Ran out of SFuncs[] space at:  %s!"},
    {115, "Function %s found twice!\n"},
    {116, "%s missing an entry (S/B %d entries)!"},
    {118, "Ran out of Memory!"},
    {120, "CONTINUE!|ABORT!"},
    {121, "Aaarrgghh!!"},
    {122, "%s\n could NOT be run by the System,\ncheck your spelling!"},
    {123, "%s: %3d of %3d files"},
    {126, "Could NOT open %s file! "},
    {127, "Could NOT open %s library (V%d)! "},
    {133, "ATTENTION User:"},
    {134, "LibraryFunction"},
    {135, "(RECURSIVE)"},
    {136, "Total source size = %ld bytes in %ld lines for 1 module\n"},
    {137, "Total source size = %ld bytes in %ld lines for %d modules\n"},
    {138, "Module stat's \"Path = %s\":\n\n"},
    {139, "Module stat's \"Path = %s\" (cont'd):\n\n"},
    {140, "Function index \"Path = %s\":\n\n"},
    {141, "Function index \"Path = %s\" (cont'd):\n\n"},
    {142, "Un-used function list :\n\n"},
    {143, "No non-used functions in the list.\n"},
    {144, "Un-used function list (cont'd):\n\n"},
    {145, "(LIBRARY)  "},
    {146, "  Used = "},
    {147, "CRULES"},
    {148, "Modern C rules"},
    {149, "Unknown C rules %s (classic or modern)!\n"},
    {160, "%s is one of the listed sources: a report never replaces it!\nShould I Continue?"},
    {161, "The scan of %s was cut short: the report lacks the calls after that point!"},
    {162, "%s=%d is out of range (%d to %d): the default %d is used."},
    {163, "\"%s\" cannot be listed: a source name must not begin with a blank or hold a line break."},
    {164, "%s is not a regular file!"},
    {165, "The scanner could not finish %s: the report leaves it out."},
    {166, "\"%s\" cannot be listed: a source path has at most %d characters."},
    {167, "Show Report"},
    {168, "Show Graph"},
    {169, "Save Graph..."},
    {170, "Save JSON..."},
    {171, "Callers of %s:\n\n"},
    {172, "Referenced, never called:\n\n"},
    {173, "Referenced, never called (cont'd):\n\n"},
    {174, "    referenced by %s\n"},
    {175, "    referenced by %s, line %ld\n"},
    {176, "    referenced outside any function in %s\n"},
    {177, "    referenced outside any function in %s, line %ld\n"},
    {178, "No function is only referenced.\n"},
    {179, "No function is a root: every defined function is called or referenced!\nShould I Continue?"},
    {180, "Drawing the graph needs Graphviz's dot program:\ninstall the Debian package graphviz."},
    {181, "Graphviz's dot could NOT draw %s (result %ld)!"},
    {182, "%s: unknown graph format!\nName the file .dot, .svg, .png or .pdf."},
    {183, "Save the Graph... "},
    {184, "Save the JSON... "},
    {185, "Find:"},
    {186, "NOT found!"},
    {187, "Zoom In"},
    {188, "Zoom Out"},
    {189, "Fit"},
    {190, "Call graph of %s"},
    {191, "Report %s"},
    {192, "There is no call graph yet: make a profile first!"},
    {200, "%s would have %ld nodes and %ld edges, more than --max-nodes %ld: it is not drawn.\n%s"},
    {201, "Drawable with %s; a .dot file is written at any size."},
    {202, "No option makes it drawable here; a .dot file is written at any size."},
    {203, "Graphviz's dot could NOT draw %s: %s"},
    {204, "%s is not a site that Ramulet wrote: it is left as it is.\nName a new directory for the HTML site."},
    {210, "%s is defined in %s: calls from other files reach the one in %s."},
    {211, "The classic rules take at most %d source files; --rules modern has no such limit."},
    {212, "%s is defined in %s: the one in %s is taken."},
    {213, "%s matches no function: it is left out."},
    {214, "%s is listed twice: it is profiled once."},
    {215, "The classic rules hold at most %d functions; --rules modern has no such limit."},
    {216, "The classic rules draw calls at most %d levels deep; --rules modern has no such limit."},
    {217, "No module slot is left for %s!"},
    {220, "%s is no settings file (a regular file of at most %ld bytes): the defaults are used."},
    {221, "%s cannot be preprocessed: %s"},
    {222, "%s cannot be preprocessed (%s): it is read without the preprocessor."},
    {223, "Macros used like functions, not calls:\n\n"},
    {224, "Macros used like functions, not calls (cont'd):\n\n"},
    {225, "    used by %s, line %ld\n"},
    {226, "The scanner could not finish %s: a token there is longer than its buffer!"},
    {227, "%s ends inside a comment: no call after the comment's start is seen."},
    {228, "The %s view could NOT be written to the standard output: %s!"},
    {230, "Drawing %s... Esc stops it"},
    {231, "%s's call graph"},
    {232, "Save HTML..."},
    {233, "Save the HTML Site in... "},
    {234, "Add Directory..."},
    {235, "Add the C Sources of... "},
    {236, "%ld C sources do not fit the %ld free slots of the source-file list: none was added.\n"
          "Batch mode takes a directory of any size: Ramulet --batch DIRECTORY"},
    {237, "%s holds no C source (no file ending in .c): nothing was added."},
    {238, "Could NOT read the directory %s!\nNothing was added."},
};

// Program messages whose default is described rather than given.
const std::set<LONG> kDescribed = {0, 1, 2, 4};

// These numbers are a series of their own, apart from the program's: 6 is "TRUE" here and
// "PROJECT" above. The gaps at 10, 11 and 15 are deliberate parts of the check, since the test
// below demands that no default exists there.
const Expected kCommonTexts[] = {
    {0, "Please Enter a String:"},
    {1, "_OKAY!"},
    {2, "_CANCEL!"},
    {3, "CONTINUE|ABORT!"},
    {4, "YES|NO"},
    {5, "OKAY"},
    {6, "TRUE"},
    {7, "YES"},
    {8, "OK"},
    {9, "OKAY"},
    {12, "User SANITY CHECK:"},
    {13, "Invalid ToolType?"},
    {14, "Could NOT execute:\n\n   %s\n  Returned ERROR #%d!"},
    {16, "FATAL ERROR: %s found NO open Intuition library!\n"},
    {17, "No Guarded_AllocLV() error found!"},
    {18, "Guarded_AllocLV() sizes < 1 (Wrong Size!)"},
    {19, "Guarded_AllocLV() ran out of Memory!"},
    {20, "ERROR Report:"},
    {21, "NotifyUser() Calling GetActiveWindow()...\n"},
    {22, "GetActiveWindow() FAILED in NotifyUser()!\n"},
};

// The members are constructed before SetUp runs, so the environment is already set when the first
// lookup happens.
class MessageTest : public ::testing::Test {
protected:
    NeutralLanguage neutral;
    // The directory does not exist, so no catalog file there can replace a built-in text.
    EnvVar dir{"RAMULET_CATALOG_DIR", "/nonexistent/catalogs"};
    // The catalog pointer is a global, and one left open by an earlier test would change what Msg
    // returns. A fatal failure in SetUp makes GoogleTest skip the test body, so the texts are not
    // compared in that state.
    void SetUp() override { ASSERT_EQ(catalog, nullptr); }
};

// This direction covers the numbers that the table lists; TheUnlistedNumbersDoNotExist covers the
// other, that nothing else is defined.
TEST_F(MessageTest, EveryListedProgramMessageHasExactlyItsDefault) {
    for (const Expected &e : kProgramTexts) {
        // A missing number ends the whole test here, so the rows after it go unchecked until it is
        // put back.
        ASSERT_NE(MsgDefault(e.number), nullptr) << e.number;
        EXPECT_STREQ(MsgDefault(e.number), e.text) << e.number;
        // Msg goes through the catalog lookup and MsgDefault reads the built-in text; with no
        // catalog open both must agree.
        EXPECT_STREQ(Msg(e.number), e.text) << e.number;
    }
}

// The nine texts are written out again, so trimming a blank in both the messages and the big table
// still fails here. Number 145, for example, ends with two blanks, and 146 has two in front and
// one behind.
TEST_F(MessageTest, LeadingAndTrailingBlanksArePartOfTheTexts) {
    struct Case {
        LONG number;
        const char *text;
    } cases[] = {{52, " OKAY! "},   {53, " CANCEL! "}, {54, "Save a Function File... "},
                 {55, "Load a Function File... "}, {56, "Load a List File... "},
                 {126, "Could NOT open %s file! "}, {127, "Could NOT open %s library (V%d)! "},
                 {145, "(LIBRARY)  "}, {146, "  Used = "}};
    // The std::string makes this a comparison of characters; two bare pointers would be compared
    // by address.
    for (const Case &c : cases) EXPECT_EQ(std::string(Msg(c.number)), c.text) << c.number;
}

TEST_F(MessageTest, TheUnlistedNumbersDoNotExist) {
    // Starts from the four described numbers, which have no row in kProgramTexts but do exist, and
    // then adds the 195 rows.
    std::set<LONG> listed(kDescribed);
    for (const Expected &e : kProgramTexts) listed.insert(e.number);
    // The ranges add up as 135 + 33 + 5 + 8 + 9 + 9 = 199. A number entered twice in the table
    // collapses in the set and shows up here as a smaller size. A new message needs its row above
    // and a higher count here and at the ASSERT below.
    EXPECT_EQ(listed.size(), 199u);  // 0 to 149 less the 15 unused, 160 to 192, 200 to 204, 210 to 217, 220 to 228, 230 to 238
    for (LONG n : {31, 32, 86, 92, 106, 110, 117, 119, 124, 125, 128, 129, 130, 131, 132})
        EXPECT_EQ(MsgDefault(n), nullptr) << n;
    // Compares both ways at once: 6 must have a default because it is listed, and 150 must have
    // none because it is not. The loop runs from -1 to 250, so it also probes just outside both
    // ends and the gaps between the ranges.
    for (LONG n = -1; n <= 250; ++n) EXPECT_EQ(MsgDefault(n) != nullptr, listed.count(n) == 1) << n;
    size_t count = 0;
    const MessageDef *all = ProgramMessages(&count);
    // The size must be right for the loop to prove anything: 199 strictly rising numbers, each
    // found in a set of 199, can only be that whole set.
    ASSERT_EQ(count, 199u);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(listed.count(all[i].number), 1u) << all[i].number;
        if (i > 0) {
            // Strictly less, so a number defined twice fails just as a wrong order does.
            EXPECT_LT(all[i - 1].number, all[i].number);
        }
    }
}

// Numbers 0, 1 and 2 are tested by their parts, so their remaining wording may change without
// touching this test.
TEST_F(MessageTest, TheDescribedTitlesCarryTheirParts) {
    std::string screen = Msg(0), window = Msg(1), banner = Msg(2);
    // With 0 as its last allowed position, rfind can match only at the very start, which makes
    // this a "begins with" test.
    EXPECT_EQ(screen.rfind("Ramulet", 0), 0u) << screen;
    EXPECT_NE(screen.find("Linux edition"), std::string::npos) << screen;
    EXPECT_NE(screen.find("(C) 2026"), std::string::npos) << screen;
    EXPECT_EQ(screen.back(), ':');
    EXPECT_NE(window.find("profiler of C sources"), std::string::npos) << window;
    EXPECT_NE(window.find("(C) 2026"), std::string::npos) << window;
    EXPECT_EQ(window.back(), ':');
    // The banner heads every report page, so it fits an 80-column line.
    EXPECT_LE(banner.size(), 79u) << banner;
    EXPECT_NE(banner.find("RAMULET"), std::string::npos) << banner;
    EXPECT_NE(banner.find("(C) 2026"), std::string::npos) << banner;
    EXPECT_NE(banner.find("Linux edition"), std::string::npos) << banner;
    // A percent sign would be taken for a directive if the banner were ever used as a format
    // string.
    EXPECT_EQ(banner.find('%'), std::string::npos) << banner;
}

// The text is a format with three string arguments, so both its line layout and the order of its
// directives matter.
TEST_F(MessageTest, TheAboutBodyIsFourLinesABlankLineAndAContactLine) {
    std::string about = Msg(4);
    EXPECT_TRUE(SameFormatDirectives(about.c_str(), "%s%s%s")) << about;  // name, author, e-mail
    std::vector<std::string> lines;
    size_t start = 0;
    // Each round cuts at the next newline and moves start to just behind it. The piece after the
    // last newline is not reached by the loop and is added below, so five newlines give six lines,
    // and a newline at the very end would add an empty seventh.
    for (size_t nl; (nl = about.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(about.substr(start, nl - start));
    lines.push_back(about.substr(start));
    // Has to be fatal, since the checks below index up to lines[5].
    ASSERT_EQ(lines.size(), 6u) << about;
    EXPECT_EQ(lines[0].rfind("%s", 0), 0u);  // the program's name first
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(lines[i].empty()) << i;
    EXPECT_TRUE(lines[4].empty());
    EXPECT_NE(lines[5].find("%s"), std::string::npos);
    EXPECT_NE(about.find("g++"), std::string::npos);
    EXPECT_NE(about.find("Linux"), std::string::npos);
    EXPECT_NE(about.find("processor"), std::string::npos);
}

// Does for the common library in one test what two tests above do for the program: exact texts
// first, then the proof that no other number has a default.
TEST_F(MessageTest, EveryCommonMessageHasExactlyItsDefault) {
    std::set<LONG> listed;
    for (const Expected &e : kCommonTexts) {
        listed.insert(e.number);
        ASSERT_NE(CFMsgDefault(e.number), nullptr) << e.number;
        EXPECT_STREQ(CFMsgDefault(e.number), e.text) << e.number;
        EXPECT_STREQ(CFMsgN(e.number), e.text) << e.number;
    }
    // Catches a number entered twice in kCommonTexts, which the loop over the rows would let pass.
    EXPECT_EQ(listed.size(), 20u);
    // Besides the gaps at 10, 11 and 15, this covers -1 and the numbers from 23 to 40, beyond the
    // last message.
    for (LONG n = -1; n <= 40; ++n) EXPECT_EQ(CFMsgDefault(n) != nullptr, listed.count(n) == 1) << n;
    size_t count = 0;
    // Only the count is wanted here, so the returned table is ignored.
    CommonMessages(&count);
    EXPECT_EQ(count, 20u);
}

// EXPECT_EQ on two char pointers compares addresses, so these checks ask for the very pointer
// passed in, not for a copy or an equal text.
TEST_F(MessageTest, WithoutACatalogCMsgAndCFMsgGiveTheCallersDefaultItself) {
    const char *mine = "my own default";
    // Number 6 has a built-in text, "PROJECT", and yet the caller's default wins: CMsg does not
    // consult the built-in table on this path.
    EXPECT_EQ(CMsg(6, mine), mine);
    // 31 is one of the unused numbers; the caller still gets its own text back rather than null.
    EXPECT_EQ(CMsg(31, mine), mine);
    EXPECT_EQ(CFMsg(5, mine), mine);
    EXPECT_EQ(CFCatalog, nullptr);
}

// ---- with catalogs ----
class CatalogLookupTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, so the directory outlives the environment
    // settings that refer to it.
    TempDir tmp;
    NeutralLanguage neutral;
    // Gets no value here; SetUp fills in the temporary directory's path.
    EnvVar dir{"RAMULET_CATALOG_DIR"};
    // Must agree with the "de" subdirectory that SetUp creates and install() writes to.
    EnvVar language{"LANGUAGE", "de"};
    void SetUp() override {
        // The OpenCount checks expect absolute values such as 0 and 1, so the count must start
        // afresh for every test.
        exec_test::ResetLibraries();
        dir.set(tmp.path().c_str());
        fs::create_directories(tmp / "de");
    }
    // Runs even when an ASSERT has ended the test early, so it cannot assume which of the
    // catalogs, the library or the interface are still open.
    void TearDown() override {
        CloseProgramCatalog();
        pvCloseCatalog();
        // Needed besides pvCloseCatalog, which leaves the library open when the test itself opened
        // it, as two of the tests below do.
        closeALib(&LocaleBase, &ILocale);
        openedInternalLocale = 0;
        // The tests that force a failure with FailLibrary or FailInterface do not switch it off
        // themselves; they rely on this reset.
        exec_test::ResetLibraries();
    }
    // Content holds one message per line: the number, a tab, the text. It has to be in place
    // before the catalog is opened, so the tests call this first.
    void install(const std::string &name, const std::string &content) { writeFile(tmp / ("de/" + name), content); }
};

TEST_F(CatalogLookupTest, CMsgTakesTheCatalogsTextAndFallsBackPerNumber) {
    // The three rows differ on purpose: 6 has no directive, 108 keeps the built-in text's %s, and
    // 107 has %d where the built-in text has %s. The first two are taken and the third is refused,
    // because its callers pass a string.
    install("ramulet.catalog", "6\tPROJEKT\n108\tKann %s NICHT lesen!\n107\tSchreiben: %d\n");
    OpenProgramCatalog();
    ASSERT_NE(catalog, nullptr);
    EXPECT_STREQ(Msg(6), "PROJEKT");
    EXPECT_STREQ(Msg(108), "Kann %s NICHT lesen!");
    EXPECT_STREQ(Msg(107), "Could NOT open %s for writing!");  // other directives: refused
    EXPECT_STREQ(Msg(9), "About..");                          // not in the catalog
    const char *mine = "mine";
    // Number 7 has no row in the catalog, so even with a catalog open the caller's own pointer
    // comes back.
    EXPECT_EQ(CMsg(7, mine), mine);
    CloseProgramCatalog();
    EXPECT_EQ(catalog, nullptr);
    // The same number gave "PROJEKT" while the catalog was open, so the translation does not
    // outlast it.
    EXPECT_STREQ(Msg(6), "PROJECT");
}

TEST_F(CatalogLookupTest, WithEnglishFirstNoProgramCatalogOpens) {
    install("ramulet.catalog", "6\tPROJEKT\n");
    // LANGUAGE is a colon-separated list in order of preference. English stands before German
    // here, so the installed German file must stay unused.
    language.set("en:de");
    OpenProgramCatalog();
    EXPECT_EQ(catalog, nullptr);
    EXPECT_STREQ(Msg(6), "PROJECT");
}

// With nothing open beforehand, CFMsg opens what it needs for a single lookup and closes it again.
// The text it returns must therefore not depend on the closed catalog.
TEST_F(CatalogLookupTest, CFMsgLeavesNoCatalogOrLibraryOpenAndItsTextStaysValid) {
    install("commonfuncs.catalog", "5\tOK-Knopf\n3\tWEITER|ABBRUCH!\n");
    ASSERT_EQ(CFCatalog, nullptr);
    ASSERT_EQ(LocaleBase, nullptr);
    CONST_STRPTR okay = CFMsg(5, "OKAY");
    EXPECT_STREQ(okay, "OK-Knopf");
    EXPECT_EQ(CFCatalog, nullptr);
    EXPECT_EQ(LocaleBase, nullptr);
    EXPECT_EQ(ILocale, nullptr);
    // The null pointers alone would not show a library opened twice and closed once; the count
    // does.
    EXPECT_EQ(exec_test::OpenCount("locale.library"), 0);
    CONST_STRPTR buttons = CFMsg(3, "CONTINUE|ABORT!");
    EXPECT_STREQ(buttons, "WEITER|ABBRUCH!");
    EXPECT_STREQ(okay, "OK-Knopf");  // still readable after the catalog was closed twice
    // Number 4 is not in the installed file, so the default is returned although a catalog was
    // found.
    EXPECT_STREQ(CFMsg(4, "YES|NO"), "YES|NO");
    EXPECT_EQ(CFCatalog, nullptr);
}

// The counterpart of the test before: a catalog opened by the caller belongs to the caller, and a
// lookup must not close it.
TEST_F(CatalogLookupTest, CFMsgUsesACatalogThatIsAlreadyOpenAndLeavesItOpen) {
    install("commonfuncs.catalog", "5\tOK-Knopf\n");
    pvSetupCatalog();
    ASSERT_NE(CFCatalog, nullptr);
    // Kept so that the check after the lookup can tell the same catalog from one that was closed
    // and opened anew.
    Catalog *open = CFCatalog;
    EXPECT_STREQ(CFMsg(5, "OKAY"), "OK-Knopf");
    EXPECT_EQ(CFCatalog, open);
    pvCloseCatalog();
    EXPECT_EQ(CFCatalog, nullptr);
}

// Follows the ownership rule through a full round: set-up finds no library, opens it and records
// that in openedInternalLocale, and closing then gives back the catalog, the interface and the
// library.
TEST_F(CatalogLookupTest, SetupWithoutLocaleLibraryOpensAndCloseGivesEverythingBack) {
    install("commonfuncs.catalog", "5\tOK-Knopf\n");
    pvSetupCatalog();
    EXPECT_NE(CFCatalog, nullptr);
    EXPECT_NE(LocaleBase, nullptr);
    EXPECT_NE(ILocale, nullptr);
    // The flag marks the library as opened by set-up itself; the tests below that open it
    // beforehand expect 0 and find it still open after pvCloseCatalog.
    EXPECT_EQ(openedInternalLocale, 1);
    EXPECT_EQ(exec_test::OpenCount("locale.library"), 1);
    pvCloseCatalog();
    EXPECT_EQ(CFCatalog, nullptr);
    EXPECT_EQ(LocaleBase, nullptr);
    EXPECT_EQ(ILocale, nullptr);
    EXPECT_EQ(openedInternalLocale, 0);
    EXPECT_EQ(exec_test::OpenCount("locale.library"), 0);
}

// A library that cannot be opened is an ordinary case: nothing is printed and the defaults serve.
// A missing interface, in the next test, is reported instead.
TEST_F(CatalogLookupTest, SetupWhenTheLocaleLibraryCannotOpenUsesTheDefaultsQuietly) {
    install("commonfuncs.catalog", "5\tOK-Knopf\n");
    exec_test::FailLibrary("locale.library", true);
    ::testing::internal::CaptureStderr();
    pvSetupCatalog();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(CFCatalog, nullptr);
    EXPECT_EQ(LocaleBase, nullptr);
    EXPECT_EQ(openedInternalLocale, 0);
    EXPECT_STREQ(CFMsg(5, "OKAY"), "OKAY");
    // Closing after a set-up that opened nothing must be possible too.
    pvCloseCatalog();
}

TEST_F(CatalogLookupTest, SetupWithoutTheLocaleInterfaceReportsItAndClosesTheLibraryAgain) {
    install("commonfuncs.catalog", "5\tOK-Knopf\n");
    // Here the library itself opens and only the step after it fails, so set-up has something to
    // undo.
    exec_test::FailInterface("locale.library", true);
    ::testing::internal::CaptureStderr();
    pvSetupCatalog();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Could NOT obtain ILocale interface V50!\n");
    // 39 visible characters and the newline.
    EXPECT_EQ(said.size(), 40u);
    EXPECT_EQ(CFCatalog, nullptr);
    EXPECT_EQ(LocaleBase, nullptr);
    EXPECT_EQ(ILocale, nullptr);
    EXPECT_EQ(openedInternalLocale, 0);
    // Shows that the library opened before the failure was closed again, not merely that the
    // pointer was cleared.
    EXPECT_EQ(exec_test::OpenCount("locale.library"), 0);
    ::testing::internal::CaptureStderr();
    // CFMsg tries the set-up on its own, so the lookup still yields the default but prints the
    // report a second time.
    EXPECT_STREQ(CFMsg(5, "OKAY"), "OKAY");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Could NOT obtain ILocale interface V50!\n");
}

TEST_F(CatalogLookupTest, SetupWithTheLibraryButNoInterfaceGivesBackOnlyTheInterface) {
    install("commonfuncs.catalog", "5\tOK-Knopf\n");
    LocaleBase = OpenLibrary("locale.library", 50);  // as the program's start-up code left it
    ASSERT_NE(LocaleBase, nullptr);
    pvSetupCatalog();
    EXPECT_NE(CFCatalog, nullptr);
    EXPECT_NE(ILocale, nullptr);
    // The library was open already, so set-up must not claim it; otherwise pvCloseCatalog would
    // close it under its owner.
    EXPECT_EQ(openedInternalLocale, 0);
    pvCloseCatalog();
    EXPECT_EQ(CFCatalog, nullptr);
    EXPECT_EQ(ILocale, nullptr);
    EXPECT_NE(LocaleBase, nullptr);
    // The one opening left is the test's own; TearDown closes it.
    EXPECT_EQ(exec_test::OpenCount("locale.library"), 1);
    // The same start, but the interface cannot be had: reported, and the library stays open.
    exec_test::FailInterface("locale.library", true);
    ::testing::internal::CaptureStderr();
    pvSetupCatalog();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Could NOT obtain ILocale interface V50!\n");
    EXPECT_EQ(CFCatalog, nullptr);
    EXPECT_NE(LocaleBase, nullptr);
    // Closing after the failed set-up must not take the caller's library either.
    pvCloseCatalog();
    EXPECT_NE(LocaleBase, nullptr);
    EXPECT_EQ(exec_test::OpenCount("locale.library"), 1);
}

// With both already open, set-up adds only the catalog, and closing removes only that.
TEST_F(CatalogLookupTest, SetupWithLibraryAndInterfaceOpenLeavesBothOpen) {
    install("commonfuncs.catalog", "5\tOK-Knopf\n");
    LocaleBase = OpenLibrary("locale.library", 50);
    ILocale = GetInterface(LocaleBase, "main", 1, nullptr);
    ASSERT_NE(ILocale, nullptr);
    // Remembered so that the check after closing proves the interface is the same one, not a
    // replacement.
    Interface *iface = ILocale;
    pvSetupCatalog();
    EXPECT_NE(CFCatalog, nullptr);
    EXPECT_EQ(openedInternalLocale, 0);
    EXPECT_STREQ(CFMsg(5, "OKAY"), "OK-Knopf");
    pvCloseCatalog();
    EXPECT_EQ(CFCatalog, nullptr);
    EXPECT_EQ(ILocale, iface);
    EXPECT_NE(LocaleBase, nullptr);
    EXPECT_EQ(exec_test::OpenCount("locale.library"), 1);
}

// The locale library is available here but install() is not called, so only the file is missing.
// Closing must still leave no library open, although there was no catalog to close.
TEST_F(CatalogLookupTest, WithoutACommonCatalogFileTheDefaultsApply) {
    pvSetupCatalog();
    EXPECT_EQ(CFCatalog, nullptr);
    pvCloseCatalog();
    EXPECT_EQ(LocaleBase, nullptr);
    EXPECT_EQ(exec_test::OpenCount("locale.library"), 0);
    const char *mine = "mine";
    EXPECT_EQ(CFMsg(5, mine), mine);
}

}  // namespace
