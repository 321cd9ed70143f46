// config_test.cpp: the thirteen settings read from the user's settings and the icon beside the
// program, and written back to the user's settings. The icon is the text file beside the test
// program, as it is beside Ramulet.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/scan/modernscan.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/rulesmenu.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/icon.h"
#include "tests/gui/fixture.h"

using Config = FrontEnd;

namespace {
// Reads the icon beside the program as start-up does.
void readIcon(const std::string &programName) {
    std::string argv0 = "some/where/" + programName;
    char *argv[] = {argv0.data(), nullptr};
    ReadIconSettings(1, argv);
}

// The thirteen entries as a fresh start writes them, slot by slot (derived from the slot table).
std::vector<std::string> defaultEntries() {
    return {"TARGETFUNCTION=main", "OUTPUTSUFFIX=.diagram", "TEMPFILENAME=Sys:T/Funcs.txt",
            "LISTFILENAME=Ramula.rm", "DEFAULTOUTPUT=Ramula_Output", "HELPVIEWER=MultiView",
            "PAGELENGTH=66", "PAGEWIDTH=80", "RIGHTMARGIN=5", "LEFTMARGIN=5",
            "SCANNERNAME=RMDefScanner", "SCANNEROUTPUT=Sys:T/scan.out", "CRULES=classic"};
}
}  // namespace

TEST_F(Config, AnIconWithOnlyPageWidthChangesOnlyThePageWidth) {
    writeIcon({"PAGEWIDTH=132"});
    readIcon(programName);
    EXPECT_EQ(TTPageWidth, 132);
    EXPECT_EQ(TTPageLength, 66);
    EXPECT_EQ(TTRightMargin, 5);
    EXPECT_EQ(TTLeftMargin, 5);
    EXPECT_EQ(TTScannerOutput, DefScannerOutput);
    EXPECT_EQ(TTScannerName, DefScannerName);
    EXPECT_EQ(TTTargetFunction, DefTargetFunction);
    EXPECT_EQ(TTOutputSuffix, DefOutputSuffix);
    EXPECT_EQ(TTTempFileName, DefTempFileName);
    EXPECT_EQ(TTListFileName, DefListFileName);
    EXPECT_EQ(TTDefaultOutput, DefDefaultOutput);
    EXPECT_EQ(TTHelpViewer, DefHelpViewer);
    EXPECT_STREQ(DefListFileName, "Ramula.rm");
    EXPECT_EQ(GadgetNumber(GD_WidthInt), 80);  // settings change no gadget
}

TEST_F(Config, EveryToolTypeIsReadAndNamesIgnoreCase) {
    writeIcon({"scanneroutput=/s/out", "ScannerName=scan2", "TARGETFUNCTION=start", "OUTPUTSUFFIX=.txt",
               "TEMPFILENAME=/t/f", "LISTFILENAME=my.rm", "DEFAULTOUTPUT=Rep", "HELPVIEWER=less",
               "PAGELENGTH=60", "PAGEWIDTH=100", "RIGHTMARGIN=7", "LEFTMARGIN=2"});
    readIcon(programName);
    EXPECT_STREQ(TTScannerOutput, "/s/out");
    EXPECT_STREQ(TTScannerName, "scan2");
    EXPECT_STREQ(TTTargetFunction, "start");
    EXPECT_STREQ(TTOutputSuffix, ".txt");
    EXPECT_STREQ(TTTempFileName, "/t/f");
    EXPECT_STREQ(TTListFileName, "my.rm");
    EXPECT_EQ(TTListFileName, DefListFileName);  // copied into its own buffer
    EXPECT_STREQ(TTDefaultOutput, "Rep");
    EXPECT_STREQ(TTHelpViewer, "less");
    EXPECT_EQ(TTPageLength, 60);
    EXPECT_EQ(TTPageWidth, 100);
    EXPECT_EQ(TTRightMargin, 7);
    EXPECT_EQ(TTLeftMargin, 2);
}

TEST_F(Config, EmptyEntriesGiveEmptyTextsAndZero) {
    writeIcon({"OUTPUTSUFFIX", "DEFAULTOUTPUT=", "PAGELENGTH="});
    readIcon(programName);
    EXPECT_STREQ(TTOutputSuffix, "");
    EXPECT_STREQ(TTDefaultOutput, "");
    EXPECT_EQ(TTPageLength, 0);
    EXPECT_TRUE(shown().empty());
}

// A number outside its field's range (0 to 300) would be used as it stands wherever a field
// falls back on it (a report 17.9 GB wide, a margin sum that overflows): its default is used,
// and every one replaced is told in one advice.
TEST_F(Config, NumbersOutOfRangeAreReplacedByTheirDefaultsWithOneWarning) {
    writeIcon({"PAGELENGTH=300", "PAGEWIDTH=2147483647", "RIGHTMARGIN=0", "LEFTMARGIN=-2147483648"});
    readIcon(programName);
    EXPECT_EQ(TTPageLength, 300);
    EXPECT_EQ(TTPageWidth, 80);
    EXPECT_EQ(TTRightMargin, 0);
    EXPECT_EQ(TTLeftMargin, 5);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(last().title, "Invalid ToolType?");
    EXPECT_EQ(last().body, "PAGEWIDTH=2147483647 is out of range (0 to 300): the default 80 is used.\n"
                           "LEFTMARGIN=-2147483648 is out of range (0 to 300): the default 5 is used.");
    writeIcon({"PAGELENGTH=301", "RIGHTMARGIN=-1"});
    readIcon(programName);
    EXPECT_EQ(TTPageLength, 66);
    EXPECT_EQ(TTRightMargin, 5);
    EXPECT_EQ(shown().size(), 2u);
}

TEST_F(Config, NoIconANonTextIconOrAnEmptyOneLeavesTheDefaults) {
    readIcon(programName);  // none
    EXPECT_EQ(TTPageWidth, 80);
    writeFile(iconFile(), std::string("PAGEWIDTH=132\n\0\x01\x02", 17));
    readIcon(programName);
    EXPECT_EQ(TTPageWidth, 80);
    writeFile(iconFile(), "");
    readIcon(programName);
    EXPECT_EQ(TTPageWidth, 80);
}

TEST_F(Config, AListFileNameLongerThanItsBufferIsCutTo511) {
    std::string longName(5000, 'l');
    writeIcon({"LISTFILENAME=" + longName, "HELPVIEWER=" + longName});
    readIcon(programName);
    EXPECT_EQ(std::string(TTListFileName), std::string(511, 'l'));
    EXPECT_EQ(std::string(TTHelpViewer).size(), 5000u);  // used in place, in the icon's text
}

TEST_F(Config, UpdateWritesTheThirteenEntriesInSlotOrderFromTheFields) {
    writeIcon({"PAGEWIDTH=132"});
    readIcon(programName);
    UpdateIcon();
    std::vector<std::string> want = defaultEntries();
    want[7] = "PAGEWIDTH=80";  // the field, not the setting
    EXPECT_EQ(settingsLines(), want);
}

TEST_F(Config, TheFieldsTheUserTypedAreWritten) {
    writeIcon({});
    TypeIntoField(GD_OutFileStr, "Report1");
    ClickCheckbox(GD_TargetFunction);
    TypeIntoField(GD_FunctionStr, "start");
    for (auto [box, field, value] : {std::tuple{GD_PageLength, GD_LengthInt, "60"}, std::tuple{GD_PageWidth, GD_WidthInt, "132"},
                                     std::tuple{GD_RightMargin, GD_RightInt, "9"}, std::tuple{GD_LeftMargin, GD_LeftInt, "3"}}) {
        ClickCheckbox(box);
        TypeIntoField(field, value);
    }
    UpdateIcon();
    std::vector<std::string> icon = settingsLines();
    ASSERT_EQ(icon.size(), 13u);
    EXPECT_EQ(icon[0], "TARGETFUNCTION=start");
    EXPECT_EQ(icon[4], "DEFAULTOUTPUT=Report1");
    EXPECT_EQ(icon[6], "PAGELENGTH=60");
    EXPECT_EQ(icon[7], "PAGEWIDTH=132");
    EXPECT_EQ(icon[8], "RIGHTMARGIN=9");
    EXPECT_EQ(icon[9], "LEFTMARGIN=3");
}

TEST_F(Config, EmptyTextFieldsWriteTheSettingsInForce) {
    writeIcon({"DEFAULTOUTPUT=Kept", "TARGETFUNCTION=start"});
    readIcon(programName);
    ClickCheckbox(GD_TargetFunction);  // empties the function field
    UpdateIcon();
    std::vector<std::string> icon = settingsLines();
    ASSERT_EQ(icon.size(), 13u);
    EXPECT_EQ(icon[0], "TARGETFUNCTION=start");
    EXPECT_EQ(icon[4], "DEFAULTOUTPUT=Kept");
}

TEST_F(Config, AScannerNameSetByHandSurvivesTheUpdate) {
    writeIcon({"SCANNERNAME=/opt/bin/MyScanner"});
    readIcon(programName);
    UpdateIcon();
    EXPECT_EQ(settingsLines()[10], "SCANNERNAME=/opt/bin/MyScanner");
}

TEST_F(Config, EntriesBehindTheThirteenthStayAndAShortIconGetsExactlyThirteen) {
    std::vector<std::string> fourteen = defaultEntries();
    fourteen.push_back("EXTRA=14");
    fourteen.push_back("DONOTTOUCH");
    writeIcon(fourteen);
    UpdateIcon();
    std::vector<std::string> want = defaultEntries();
    want.push_back("EXTRA=14");
    want.push_back("DONOTTOUCH");
    EXPECT_EQ(settingsLines(), want);

    std::filesystem::remove(settingsFile());  // the user's settings would be the start otherwise
    writeIcon({"A=1", "B=2", "C=3"});
    UpdateIcon();
    EXPECT_EQ(settingsLines(), defaultEntries());
}

TEST_F(Config, AThousandEntriesKeepTheNineHundredAndEightySevenBehind) {
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i) many.push_back("E" + std::to_string(i));
    writeIcon(many);
    UpdateIcon();
    std::vector<std::string> icon = settingsLines();
    ASSERT_EQ(icon.size(), 1000u);
    EXPECT_EQ(icon[11], "SCANNEROUTPUT=Sys:T/scan.out");
    EXPECT_EQ(icon[12], "CRULES=classic");
    EXPECT_EQ(icon[13], "E13");
    EXPECT_EQ(icon[999], "E999");
}

TEST_F(Config, LongValuesAreCutToTheirEntrysLimit) {
    std::string v(600, 'v');
    writeIcon({"HELPVIEWER=" + v, "OUTPUTSUFFIX=" + v, "TARGETFUNCTION=" + v, "SCANNEROUTPUT=" + std::string(5000, 's')});
    readIcon(programName);
    SetGadgetString(GD_FunctionStr, "");  // the function field falls back on the long setting
    UpdateIcon();
    std::vector<std::string> icon = settingsLines();
    ASSERT_EQ(icon.size(), 13u);
    EXPECT_EQ(icon[5].size(), 511u);
    EXPECT_EQ(icon[5].substr(0, 11), "HELPVIEWER=");
    EXPECT_EQ(icon[1].size(), 32u);   // OUTPUTSUFFIX: 32
    EXPECT_EQ(icon[0].size(), 128u);  // TARGETFUNCTION: 128
    EXPECT_EQ(icon[11].size(), 511u);
}

// CRULES: classic or modern in any letter case; anything else, or none, is the classic default.
// The checkmark of the PROJECT menu follows the setting, and its state is written back.
TEST_F(Config, CRulesIsReadTickedAndWrittenBack) {
    struct Case {
        const char *entry;  // the icon's CRULES entry, none when null
        bool modern;
    } cases[] = {{nullptr, false}, {"CRULES=modern", true}, {"crules=MODERN", true},
                 {"CRULES=classic", false}, {"CRULES=", false}, {"CRULES=fancy", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry ? c.entry : "none");
        std::filesystem::remove(settingsFile());  // the last case's write would be read first
        writeIcon(c.entry ? std::vector<std::string>{c.entry} : std::vector<std::string>{});
        readIcon(programName);
        EXPECT_EQ(CRules == crules::RuleSet::Modern, c.modern);
        MenuItem *item = ItemAddress(RMMenus, MenuNumber(RMModernRulesMI));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ((item->Flags & CHECKED) != 0, c.modern);
        UpdateIcon();
        EXPECT_EQ(settingsLines()[12], c.modern ? "CRULES=modern" : "CRULES=classic");
    }
}

TEST_F(Config, NoIconBesideTheProgramMeansNothingIsWritten) {
    UpdateIcon();
    EXPECT_FALSE(std::filesystem::exists(iconFile()));
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    EXPECT_EQ(diskobj, nullptr);
}

// The settings are the user's: the update writes their own file, never the icon beside the
// program, which gives the defaults of what the user's file leaves out.
TEST_F(Config, TheUpdateWritesTheUsersSettingsAndTheyAreReadFirst) {
    writeIcon({"PAGEWIDTH=132", "HELPVIEWER=less", "EXTRA=beside"});
    readIcon(programName);
    TypeIntoField(GD_OutFileStr, "Report1");
    UpdateIcon();
    EXPECT_EQ(iconLines(), (std::vector<std::string>{"PAGEWIDTH=132", "HELPVIEWER=less", "EXTRA=beside"}));
    std::vector<std::string> want = defaultEntries();
    want[4] = "DEFAULTOUTPUT=Report1";
    want[5] = "HELPVIEWER=less";
    EXPECT_EQ(settingsLines(), want);
    struct stat st{};
    ASSERT_EQ(stat((dir + "/config/ramulet").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);  // made private

    writeFile(settingsFile(), "PAGELENGTH=40\nOUTPUTSUFFIX=.txt\nMINE\n");
    readIcon(programName);
    EXPECT_EQ(TTPageLength, 40);                 // the user's
    EXPECT_STREQ(TTOutputSuffix, ".txt");
    EXPECT_EQ(TTPageWidth, 132);                 // the icon beside the program's
    EXPECT_STREQ(TTHelpViewer, "less");
    EXPECT_STREQ(TTScannerName, "RMDefScanner");  // neither's: the default
    UpdateIcon();
    std::vector<std::string> lines = settingsLines();
    ASSERT_EQ(lines.size(), 13u);  // the user's three entries are replaced, none kept behind
    EXPECT_EQ(lines[1], "OUTPUTSUFFIX=.txt");
    EXPECT_EQ(lines[6], "PAGELENGTH=66");  // the field's number
}

TEST_F(Config, AProgramInADirectoryTheUserCannotWriteStillKeepsTheirSettings) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the update as a user of no privileges";
    writeIcon({"PAGEWIDTH=100"});
    testsupport::TempDir top;  // a directory that user can reach, unlike the test's own
    std::filesystem::permissions(top.path(), std::filesystem::perms(0755));
    std::string home = top / "config";
    std::filesystem::create_directory(home);
    ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
    std::string settings = home + "/ramulet/Ramulet.info";
    int code = testsupport::runInChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 1;
        if (access(ProgramDirectory().c_str(), W_OK) == 0) return 2;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        TypeIntoField(GD_OutFileStr, "Kept");
        UpdateIcon();
        return 0;
    });
    ASSERT_EQ(code, 0);
    std::vector<std::string> lines = splitLines(readFile(settings));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[4], "DEFAULTOUTPUT=Kept");
    EXPECT_EQ(lines[7], "PAGEWIDTH=80");
    EXPECT_EQ(iconLines(), std::vector<std::string>{"PAGEWIDTH=100"});
}

TEST_F(Config, MakeToolStrKeepsTheWholeEntryWithinItsLimit) {
    char buff[NAME_BUFFER];
    MakeToolStr(buff, "NAME", "value", 511);
    EXPECT_STREQ(buff, "NAME=value");
    MakeToolStr(buff, "NAME", "abcdefgh", 8);
    EXPECT_STREQ(buff, "NAME=abc");
    MakeToolStr(buff, "NAME", "abc", 5);
    EXPECT_STREQ(buff, "NAME=");
    MakeToolStr(buff, "NAME", "abc", 3);  // a name as long as the limit
    EXPECT_STREQ(buff, "NAME=");
}

TEST_F(Config, AboutShowsTheNameTheAuthorAndTheContactWithOneButton) {
    EXPECT_EQ(About(), 1);
    EXPECT_EQ(last().title, "About " + programName + ":");
    EXPECT_NE(last().body.find(programName + " 2.0 draws"), std::string::npos);
    EXPECT_NE(last().body.find("Written by the Ramulet authors."), std::string::npos);
    EXPECT_NE(last().body.find("Contact: the project's issue tracker"), std::string::npos);
    EXPECT_EQ(last().body.find('@'), std::string::npos);
    EXPECT_EQ(last().buttons, "OKAY");
}

TEST_F(Config, AboutWithoutAProgramNameShowsRamulet) {
    PlatformInit("");
    About();
    EXPECT_EQ(last().title, "About Ramulet:");
    PlatformInit(std::string(600, 'n').c_str());  // too long for the 512-byte name
    About();
    EXPECT_EQ(last().title, "About Ramulet:");
}

TEST_F(Config, TheVersionStringHasTheStandardForm) {
    EXPECT_EQ(std::string(VersionString).substr(0, 19), "$VER: Ramulet 2.0 (");
    EXPECT_EQ(std::string(VersionString).back(), ')');
}

// A catalog that translates the tool-type names: they are read and written translated.
class TranslatedConfig : public FrontEnd {
protected:
    void SetUp() override {
        startProgram = false;
        FrontEnd::SetUp();
        std::filesystem::create_directories(dir + "/catalogs/xx");
        writeFile(dir + "/catalogs/xx/ramulet.catalog", "45\tSEITENBREITE\n50\tHILFE\n");
        setenv("RAMULET_CATALOG_DIR", (dir + "/catalogs").c_str(), 1);
        setenv("LANGUAGE", "xx", 1);
        ASSERT_EQ(SetupProgram(), 0);
        DisableGadgets();
    }
};

TEST_F(TranslatedConfig, NamesComeFromTheCatalog) {
    EXPECT_STREQ(_PageWidth, "SEITENBREITE");
    EXPECT_STREQ(_HelpViewer, "HILFE");
    EXPECT_STREQ(_PageLength, "PAGELENGTH");
    writeIcon({"SEITENBREITE=120", "PAGEWIDTH=99"});
    readIcon(programName);
    EXPECT_EQ(TTPageWidth, 120);
    UpdateIcon();
    std::vector<std::string> icon = settingsLines();
    ASSERT_EQ(icon.size(), 13u);
    EXPECT_EQ(icon[5], "HILFE=MultiView");
    EXPECT_EQ(icon[7], "SEITENBREITE=80");
}

// BUILDJOBS, the setting beyond the thirteen slots: read ignoring case; a number outside 0 to 64
// (or none) gives the default 0; an entry of it is written back whatever its place.
TEST_F(Config, BuildJobsIsReadAndKeptWhereverItStands) {
    struct Case {
        const char *entry;
        LONG jobs;
    } cases[] = {{"BUILDJOBS=4", 4}, {"buildjobs=1", 1}, {"BuildJobs=64", 64}, {"BUILDJOBS=0", 0},
                 {"BUILDJOBS=65", 0}, {"BUILDJOBS=-3", 0}, {"BUILDJOBS=many", 0}, {"BUILDJOBS", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        TTBuildJobs = 9;
        std::filesystem::remove(settingsFile());  // the last case's write would be read first
        writeIcon({"PAGEWIDTH=132", c.entry});
        readIcon(programName);
        EXPECT_EQ(TTBuildJobs, c.jobs);
        UpdateIcon();
        std::vector<std::string> want = defaultEntries();
        want.push_back(c.entry);
        EXPECT_EQ(settingsLines(), want);
    }
    std::filesystem::remove(settingsFile());
    writeIcon({"PAGEWIDTH=132"});
    readIcon(programName);
    EXPECT_EQ(TTBuildJobs, 0);
    UpdateIcon();
    EXPECT_EQ(settingsLines(), defaultEntries());  // no entry is made up
    ResetSettings();
}
