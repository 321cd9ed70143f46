// failed_writes_test.cpp: writes that fail, under a file-size limit and on a full device.
// A failed write is never reported as success; the saved defined-functions file, the list
// file, the icon and the report replace an old file only when written whole; the build's
// file keeps what was written before the failure; the HTML site replaces an older one only
// when written whole.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/report/pagesettings.h"
#include "engine/views/graphviews.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/icon.h"
#include "tests/robustness/fixture.h"

namespace {
const char *A_C = "int main(void)\n{\n    helper();\n}\nint helper(void)\n{\n}\n";
const char *B_C = "int other(void)\n{\n}\n";
// The build of a.c and b.c, by the list builder's layout.
const std::string BUILT = "\na.c:\nmain\nhelper;\n\nb.c:\nother;\n";
constexpr long LIMIT = 20;  // bytes a file may grow to in the limited child

std::string outcome(LONG result, const std::vector<std::string> &shown) {
    std::string text = std::to_string(result);
    for (const auto &s : shown) text += "\n" + s;
    return text;
}
}  // namespace

class FailedWrites : public Robust {
protected:
    void SetUp() override {
        Robust::SetUp();
        ASSERT_EQ(buildTwoFiles(A_C, B_C), 0);
        ASSERT_EQ(read(funcs), BUILT);
        Headless().requesters.clear();
    }
    std::string profileOutcome(const std::string &output) {
        std::string f = funcs, l = list, l2 = list, out = output, suffix, t = "main";
        testing::internal::CaptureStderr();
        ReadInDefinedFuncs(f.data());
        ComputeStats(l.data());
        LONG result = Ramulet(l2.data(), out.data(), suffix.data(), t.data(),
                              DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin, FALSE);
        testing::internal::GetCapturedStderr();
        return outcome(result, shown());
    }
};

// The report: a write cut by the limit is told (message 107 under 87) and leaves the last
// good report as it was, and no temporary file; a device is never taken for the report.
TEST_F(FailedWrites, AReportThatCannotBeWrittenIsToldAndTheOldOneStays) {
    std::string whole = path("whole");
    ASSERT_EQ(profileOutcome(whole), "0");
    std::string normal = read(whole);
    ASSERT_GT(normal.size(), static_cast<size_t>(LIMIT));
    ResetModel();
    std::string cut = path("cut");
    write(cut, "old");
    std::vector<std::string> listing = testsupport::listDirectory(dir);
    EXPECT_EQ(underFileSizeLimit(LIMIT, [&] { return profileOutcome(cut); }),
              "0\nSystem PROBLEM:|Could NOT open " + cut + " for writing!");
    EXPECT_EQ(read(cut), "old");
    EXPECT_EQ(testsupport::listDirectory(dir), listing);
    ResetModel();
    Headless().requesters.clear();
    EXPECT_EQ(profileOutcome("/dev/full"),
              "0\nSystem PROBLEM:|Could NOT open output file: /dev/full!\nShould I Continue?");
}

// The build's defined-functions file: a failed write fails the build (-1, message 107 under
// 100), and what was written stays.
TEST_F(FailedWrites, ABuildThatCannotBeWrittenFails) {
    auto run = [&](const std::string &target) {
        std::string t = target, l = list, s = ScannerPath();
        testing::internal::CaptureStderr();
        LONG result = BuildFuncs(t.data(), 2, l.data(), s.data());
        testing::internal::GetCapturedStderr();
        return outcome(result, shown());
    };
    std::string cut = path("cut.txt");
    EXPECT_EQ(underFileSizeLimit(LIMIT, [&] { return run(cut); }),
              "-1\nBuildFuncs() Problem:|Could NOT open " + cut + " for writing!");
    EXPECT_EQ(read(cut), BUILT.substr(0, LIMIT));
    Headless().requesters.clear();
    EXPECT_EQ(run("/dev/full"), "-1\nBuildFuncs() Problem:|Could NOT open /dev/full for writing!");
}

// Saving the built functions, writing the list file, updating the icon: a failed write leaves
// the old file as it was, and no temporary file behind.
TEST_F(FailedWrites, ReplacedFilesSurviveAFailedWrite) {
    std::string f = funcs;
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(f.data());
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 3; ++i) AddFileToList(("a-rather-long-source-name-" + std::to_string(i) + ".c").c_str());
    write(iconFile(), "TARGETFUNCTION=main\n");
    SetGadgetString(GD_OutFileStr, "a-new-output-name-longer-than-the-limit");
    const std::string old = "old content\n";
    struct Case {
        const char *what;
        std::string file;  // in the directory that is watched for temporary files
        std::function<std::string()> step;
        std::string told;  // the outcome the child reports
    };
    const std::vector<Case> cases = {
        {"saved functions", path("saved.txt"),
         [&] {
             std::string name = path("saved.txt");
             LONG result = SaveFunctionFile(name.data());
             return outcome(result, shown());
         },
         "-1\nTypo-graphical ERROR??|Could NOT open " + path("saved.txt") + " for writing!"},
        {"list file", path("files.rm"),
         [&] {
             std::string name = path("files.rm");
             LONG result = MakeFileList(name.data());
             return outcome(result, shown());
         },
         "-1"},
        {"icon", settingsFile(),
         [&] {
             UpdateIcon();
             return outcome(0, shown());
         },
         "0"},
    };
    std::filesystem::create_directories(dir + "/config/ramulet");
    write(settingsFile(), old);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file, old);
        std::string before = read(c.file);
        std::string where = c.file.substr(0, c.file.rfind('/'));
        std::vector<std::string> listing = testsupport::listDirectory(where);
        Headless().requesters.clear();
        EXPECT_EQ(underFileSizeLimit(LIMIT, c.step), c.told);
        EXPECT_EQ(read(c.file), before);
        EXPECT_EQ(testsupport::listDirectory(where), listing);
    }
    // Without a limit each is written whole.
    std::string saved = path("saved.txt"), files = path("files.rm");
    EXPECT_EQ(SaveFunctionFile(saved.data()), 0);
    EXPECT_EQ(read(saved), "a.c:\nmain\nhelper;\nb.c:\nother;\n");
    EXPECT_EQ(MakeFileList(files.data()), 3);
    EXPECT_EQ(read(files), "a-rather-long-source-name-0.c\na-rather-long-source-name-1.c\n"
                           "a-rather-long-source-name-2.c\n");
    UpdateIcon();
    EXPECT_NE(read(settingsFile()).find("DEFAULTOUTPUT=a-new-output-name-longer-than-the-limit\n"),
              std::string::npos);
}

// A full device cannot take the saved functions or the list file: refused, told by result.
TEST_F(FailedWrites, AFullDeviceIsRefused) {
    AddFileToList("a.c");
    std::string full = "/dev/full";
    EXPECT_EQ(SaveFunctionFile(full.data()), -1);
    EXPECT_EQ(shown(), std::vector<std::string>{"Typo-graphical ERROR??|Could NOT open /dev/full for writing!"});
    full = "/dev/full";
    EXPECT_EQ(MakeFileList(full.data()), -1);
    DiskObject icon{};
    STRPTR tools[] = {nullptr};
    icon.do_ToolTypes = tools;
    EXPECT_FALSE(PutDiskObject(path("nodir/x").c_str(), &icon));
}

// The HTML site under a file-size limit that its pages pass: told with the page that could
// not be written, the older site left as it was and nothing beside it.
TEST_F(FailedWrites, ASiteThatCannotBeWrittenWholeLeavesTheOldSite) {
    ASSERT_EQ(profileOutcome(path("out")), "0");
    const GraphView &html = *FindGraphView("html");
    std::string site = path("site");
    testsupport::EnvVar noDot("PATH", dir.c_str());  // the pages alone, without pictures
    ASSERT_TRUE(WriteGraphView(html, site.c_str()));
    std::string index = read(site + "/index.html");
    std::vector<std::string> pages = testsupport::listDirectory(site), listing = testsupport::listDirectory(dir);
    Headless().requesters.clear();
    std::string told = underFileSizeLimit(2000, [&] {
        bool written = WriteGraphView(html, site.c_str());
        return outcome(written ? 0 : -1, shown());
    });
    std::string head = "-1\nSystem PROBLEM:|Could NOT open " + site + "/", tail = ".html for writing!";
    EXPECT_EQ(told.compare(0, head.size(), head), 0) << told;
    EXPECT_TRUE(told.size() > tail.size() && told.compare(told.size() - tail.size(), tail.size(), tail) == 0) << told;
    EXPECT_EQ(read(site + "/index.html"), index);
    EXPECT_EQ(testsupport::listDirectory(site), pages);
    EXPECT_EQ(testsupport::listDirectory(dir), listing);
}
