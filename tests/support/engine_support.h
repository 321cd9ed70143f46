// engine_support.h: the engine's surroundings in a test (library ramulet_test_engine): the
// program's main window on the headless backend, the build and profile steps as the commands
// run them, and two fixtures: the call scan of a list file, and a profiled scratch project.
// A group that builds points TTScannerOutput (the engine's setting) into its scratch directory.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/jobs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/funcfile.h"
#include "engine/model/stats.h"
#include "engine/report/profile.h"
#include "engine/scan/builder.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "tests/support/test_support.h"

namespace testsupport {

// Runs step with the standard error stream captured; the text goes to *err (dropped when null).
template <class Step>
auto withStderrCaptured(std::string *err, Step step) {
    testing::internal::CaptureStderr();
    auto result = step();
    std::string text = testing::internal::GetCapturedStderr();
    if (err) *err = text;
    return result;
}

// The main window as the engine finds it in the program: delays off, the libraries open (so a
// title takes no allocation), the public screen locked, a headless window as RMWnd with
// RMWdt "Ramulet", requesters attached to it and not printed, the requester buttons reset.
Window *openProgramWindow();
void closeProgramWindow(Window *window);  // and the libraries closed again

// The BUILDJOBS setting for one test: the engine's default (0) comes back at the end.
class BuildJobsSetting {
public:
    explicit BuildJobsSetting(LONG jobs) { TTBuildJobs = jobs; }
    ~BuildJobsSetting() { TTBuildJobs = 0; }
    BuildJobsSetting(const BuildJobsSetting &) = delete;
    BuildJobsSetting &operator=(const BuildJobsSetting &) = delete;
};
// The BUILDJOBS settings every builder case runs under: one file after the other, and three
// jobs (fewer than the files of the longer lists, so that a job takes several files).
inline const LONG kBuildJobSettings[] = {1, 3};

// The scanner output file the command of the listed file at position (1 = the first) names in
// a build of files files under the setting in force: the setting's file when the files are
// built one after the other, the file's own scratch file when they run side by side.
inline std::string commandOutput(LONG position, LONG files) {
    return BuildJobCount(TTBuildJobs, files) > 1 ? ScannerJobOutput(position) : std::string(TTScannerOutput);
}

// "_Build Functions!": the list file of these lines, then BuildFuncs into funcs with scanner,
// of count files (-1: as many as the lines).
LONG buildFunctions(const std::string &funcs, const std::string &list, const std::vector<std::string> &lines,
                    const std::string &scanner, std::string *err, LONG count = -1);

// "Make _Profile!": ReadInDefinedFuncs(funcs), ComputeStats(list), then the profile run into
// output + suffix; the standard error stream of the three is kept.
struct ProfileRun {
    LONG stats, result;
    std::string err;
};
struct ProfileSettings {
    std::string output, suffix, target;
    LONG length, width, right, left;
    BOOL statsOnly;
};
ProfileRun runProfile(const std::string &funcs, const std::string &list, const ProfileSettings &settings);

// An empty model, the program's window, and a scratch directory with a list file for the
// call scan; scan results read back from the model.
class CallScanTest : public ::testing::Test {
protected:
    explicit CallScanTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string writeFile(const std::string &name, const std::string &content) const;  // in dir
    static std::string readFile(const std::string &fullPath) { return testsupport::readFile(fullPath); }
    static bool exists(const std::string &fullPath) { return fileExists(fullPath); }

    // A module as a defined-functions file gives it: each function with used 0 and an entry
    // of the flat table whose Used is entryUsed.
    Module *defineModule(const std::string &name, std::initializer_list<const char *> functions,
                         LONG entryUsed = 0);
    Module *defineModule(const std::string &name, const std::vector<std::string> &functions, LONG entryUsed = 0);
    // Writes the list file (one path a line) and runs the call scan on it; stderr is kept in err.
    LONG scan(const std::vector<std::string> &listLines);
    // The calls list of a defined function as "name:count name:count"; "-" when undefined.
    static std::string callsOf(const char *function);
    static LONG usedOf(const char *function);  // -1 when undefined

    const std::vector<HeadlessBackend::Shown> &requesters() const { return Headless().requesters; }

    std::string dir;   // the scratch directory, lower case
    std::string list;  // the list file's path
    std::string err;   // what the last scan wrote to the standard error stream
    Window *window = nullptr;

private:
    std::string prefix_;
};

// The files of a project: path and content of each.
using Files = std::vector<std::pair<std::string, std::string>>;

// A scratch project profiled as the window does it: an empty model, the program's window,
// a scratch directory that is the current directory meanwhile (so a list can name files as
// "work:demo.c" would read), the list "ramula.rm" and the built functions "funcs.txt" there.
class ProjectTest : public ::testing::Test {
protected:
    ProjectTest(std::string prefix, std::string scanner) : prefix_(std::move(prefix)), scanner_(std::move(scanner)) {}
    void SetUp() override;
    void TearDown() override;

    // Writes a source (or any) file, creating its drawers; writeFiles writes a whole project.
    void writeFile(const std::string &name, const std::string &content) const;
    void writeFiles(const Files &files) const;
    static std::string readFile(const std::string &name) { return testsupport::readFile(name); }

    // "_Build Functions!": writes the list file of these lines and builds; returns its result.
    LONG build(const std::vector<std::string> &listLines);
    // "Make _Profile!": reads the built functions, measures the sources and runs the profile
    // into output + ".diagram"; returns the run's result. The report is in report, the
    // statistics' result in statsResult.
    LONG profile(const std::string &output, LONG length, LONG width, LONG right, LONG left, BOOL statsOnly,
                 const std::string &target);

    std::string dir, previousDir;
    std::string report;
    std::string err;  // the standard error stream of the last step
    LONG statsResult = 0;
    Window *window = nullptr;

private:
    std::string prefix_, scanner_;
};

}  // namespace testsupport
