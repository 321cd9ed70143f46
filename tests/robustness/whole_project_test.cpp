// whole_project_test.cpp: a whole-project run of batch mode (a directory as its source, the
// modern rules, every root, the call tree, the HTML site and the JSON view) in which one
// allocation fails, for every allocation it makes (the platform's AllocVec and the standard
// library's operator new); and the new outputs (the tree, the site, the report of a
// whole-project run) where they cannot be written: a full device, a read-only directory, a
// file-size limit; each also of a preprocessed run (and the allocations of a run with a macro
// table, and of one with a compilation database). A run that does not write everything ends
// with a non-zero status and leaves the old report and views as they were, no temporary file
// and no scratch directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/outcome.h"
#include "gui/batch.h"
#include "gui/config.h"
#include "gui/startup.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "tests/fuzz/targets/support.h"
#include "tests/robustness/new_failure.h"
#include "tests/support/process.h"
#include "tests/support/test_support.h"
#include "tests/support/write_places.h"

namespace fs = std::filesystem;

namespace {
const std::string OLD = "the report of an earlier run\n";
const std::string OLD_VIEW = "a view of an earlier run\n";
const std::string OLD_PAGE = "<!DOCTYPE html>\n<p>an earlier site</p>\n";

// A project of three directories (one hidden, which the walk passes over) in the modern
// rules' GNU layout: main calls helper and puts; helper calls other and a static of its file;
// other (in lib/) calls printf and helper, and passes compare to qsort.
void writeProject(const std::string &dir) {
    for (const char *sub : {"/proj/src", "/proj/lib", "/proj/.git"}) fs::create_directories(dir + sub);
    testsupport::writeFile(dir + "/proj/src/main.c",
                           "int\nmain (void)\n{\n    helper (1);\n    puts (\"<x>\");\n}\n"
                           "static int\nlocal (int x)\n{\n    return x;\n}\n"
                           "int\nhelper (int x)\n{\n    other (local (x));\n}\n");
    testsupport::writeFile(dir + "/proj/lib/other.c",
                           "static int\ncompare (const void *p, const void *q)\n{\n    return 0;\n}\n"
                           "int\nother (int y)\n{\n    printf (\"%d\", y);\n    qsort (0, 0, 0, compare);\n"
                           "    helper (y);\n}\n");
    testsupport::writeFile(dir + "/proj/.git/skipped.c", "int skipped (void) { return 0; }\n");
}

// The outputs a run writes, and those of an earlier run it must leave when it fails.
const char *const FILES[] = {"r.diagram", "t.txt", "g.json", "site/index.html"};

void writeOldOutputs(const std::string &dir) {
    testsupport::writeFile(dir + "/r.diagram", OLD);
    testsupport::writeFile(dir + "/t.txt", OLD_VIEW);
    testsupport::writeFile(dir + "/g.json", OLD_VIEW);
    fs::create_directories(dir + "/site");
    testsupport::writeFile(dir + "/site/index.html", OLD_PAGE);
    testsupport::writeFile(dir + "/site/.ramulet-site", "");
}

enum class Failing { Vec, New };
}  // namespace

// Batch mode run in a child of this process: the program's own directory is this test
// program's, beside the shipped scanner, whose build scans in the process; no dot (the site
// without pictures).
class WholeProjectFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("ramulet-whole");
        ASSERT_FALSE(dir.empty());
        writeProject(dir);
        previous = fs::current_path();
        fs::current_path(dir);
        scratchBase = dir + "/tmp";
        fs::create_directories(scratchBase);
        env.emplace_back(std::make_unique<testsupport::EnvVar>("TMPDIR", scratchBase.c_str()));
        env.emplace_back(std::make_unique<testsupport::EnvVar>("XDG_CONFIG_HOME", (dir + "/config").c_str()));
        env.emplace_back(std::make_unique<testsupport::EnvVar>("PATH", dir.c_str()));
        env.emplace_back(std::make_unique<testsupport::EnvVar>("LANGUAGE", "en"));
        PlatformInit("Ramulet");
        OpenStartupLibraries();
    }
    void TearDown() override {
        new_test::FailNewAt(0);
        exec_test::FailAllocationAt(0);
        forget();
        fs::current_path(previous);
        env.clear();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    static void forget() {
        ResetSettings();
        ResetModel();
        ForgetCallGraph();
        ClearLocations();
        ClearOutcome();
        Views = ViewSettings{};
        CRules = crules::RuleSet::Classic;
    }
    // One run, in a child process that ends after it as the program does (its scratch directory
    // removed at exit, nothing of it left for the next run); its exit status (-1: an exception
    // left it, -2: the child died), and in made the allocations it made.
    int run(Failing what = Failing::New, long n = 0) {
        std::vector<std::string> args = {"Ramulet", "--batch", "--rules", "modern", "--roots", "all", "--output", "r",
                                         "--tree", "t.txt", "--html", "site", "--json", "g.json"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("proj");
        int channel[2];
        if (pipe(channel) != 0) return -2;
        std::fflush(nullptr);
        pid_t child = fork();
        if (child < 0) return -2;
        if (child == 0) {
            close(channel[0]);
            long result[2] = {inChild(args, what, n), made};
            ssize_t ignored = ::write(channel[1], result, sizeof result);
            (void)ignored;
            std::exit(0);  // the program's end: its scratch directory goes
        }
        close(channel[1]);
        long result[2] = {-2, 0};
        ssize_t got = ::read(channel[0], result, sizeof result);
        close(channel[0]);
        int ignored = 0;
        waitpid(child, &ignored, 0);
        made = result[1];
        return got == static_cast<ssize_t>(sizeof result) ? static_cast<int>(result[0]) : -2;
    }
    long inChild(std::vector<std::string> &args, Failing what, long n) {
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        exec_test::ResetAllocationCounters();
        new_test::ResetNewCounters();
        if (what == Failing::Vec) exec_test::FailAllocationAt(n);
        else new_test::FailNewAt(n);
        long status = -1;
        {
            std::optional<fuzz::QuietStderr> quiet;
            if (!std::getenv("RAMULET_TEST_STDERR")) quiet.emplace();  // to see what the runs tell
            std::fflush(stdout);
            FILE *savedOut = stdout;
            stdout = stderr;
            try {
                status = RamuletBatchMain(static_cast<int>(args.size()), argv.data());
            } catch (...) {
                status = -1;
            }
            std::fflush(stdout);
            stdout = savedOut;
        }
        made = what == Failing::Vec ? exec_test::AllocationsMade() : new_test::NewsMade();
        new_test::FailNewAt(0);
        exec_test::FailAllocationAt(0);
        return status;
    }
    std::vector<std::string> runDirectories() const {
        return testsupport::listDirectory(scratchBase + "/ramulet-" + std::to_string(geteuid()));
    }
    // Every file and directory of the project, by its path: a run writes nothing there.
    std::vector<std::string> projectFiles() const {
        std::vector<std::string> paths;
        for (const auto &entry : fs::recursive_directory_iterator(dir + "/proj")) paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    std::vector<std::string> outputs() const {
        std::vector<std::string> texts;
        for (const char *f : FILES) texts.push_back(testsupport::readFile(dir + "/" + f));
        return texts;
    }

    void everyAllocation();

    std::string dir, scratchBase;
    fs::path previous;
    std::vector<std::unique_ptr<testsupport::EnvVar>> env;
    std::vector<std::string> options;  // more than the whole-project run's own
    long made = 0;
};

// Each failing allocation ends the run with a documented status: a run that ends otherwise than
// with 0 leaves every output as an earlier run left it; one that ends with 0 wrote them all (a
// failure that changes nothing: an index that could not be built, whose search walks instead).
// No exception leaves batch mode, and no temporary file or scratch directory is left. Each run
// is a child process, which ends after it, as the program does.
void WholeProjectFaults::everyAllocation() {
    writeOldOutputs(dir);
    ASSERT_EQ(run(), 0);
    const std::vector<std::string> whole = outputs();
    ASSERT_NE(whole[0].find("helper"), std::string::npos);
    ASSERT_NE(whole[1], OLD_VIEW);
    ASSERT_EQ(testsupport::readFile(dir + "/t.txt").find("skipped"), std::string::npos);  // the hidden directory
    const std::vector<std::string> listing = testsupport::listDirectory(dir);
    const std::vector<std::string> pages = testsupport::listDirectory(dir + "/site");
    const std::vector<std::string> project = projectFiles();
    for (Failing what : {Failing::Vec, Failing::New}) {
        SCOPED_TRACE(what == Failing::Vec ? "AllocVec" : "operator new");
        ASSERT_EQ(run(what, 0), 0);
        const long count = made;
        ASSERT_GT(count, 0);
        long failed = 0;
        for (long n = 1; n <= count; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            writeOldOutputs(dir);
            int status = run(what, n);
            ASSERT_NE(status, -1) << "an exception left batch mode";
            EXPECT_TRUE(status == BATCH_OK || status == BATCH_PROBLEM || status == BATCH_STARTUP_FAILED) << status;
            const std::vector<std::string> now = outputs(), old = {OLD, OLD_VIEW, OLD_VIEW, OLD_PAGE};
            if (status == BATCH_OK) {
                EXPECT_EQ(now, whole);
                EXPECT_EQ(testsupport::listDirectory(dir + "/site"), pages);
            } else {
                for (size_t f = 0; f < now.size(); ++f)
                    EXPECT_EQ(now[f], old[f]) << FILES[f] << " replaced; status " << status << "\n" << now[f].substr(0, 2000);
                ++failed;
            }
            EXPECT_EQ(testsupport::listDirectory(dir), listing);
            EXPECT_EQ(projectFiles(), project);
            EXPECT_TRUE(runDirectories().empty()) << testing::PrintToString(runDirectories());
        }
        EXPECT_GT(failed, 0);
        RecordProperty(what == Failing::Vec ? "AllocVec" : "operator new", static_cast<int>(count));
    }
}

namespace {
// A header of the project's include directory (a macro and a static inline function) and a
// source of lib/ that includes it.
void writeHeaderAndUse(const std::string &dir) {
    fs::create_directories(dir + "/proj/include");
    testsupport::writeFile(dir + "/proj/include/defs.h", "#define TWICE(x) ((x) * 2)\n"
                                                         "static inline int\nhalf (int x)\n{\n    return x / 2;\n}\n");
    testsupport::writeFile(dir + "/proj/lib/uses.c", "#include \"defs.h\"\nint\nuses (int y)\n{\n"
                                                     "    return half (TWICE (y));\n}\n");
}
}  // namespace

// The run without a preprocessor, the include directory's headers read into the macro table.
TEST_F(WholeProjectFaults, EveryFailingAllocationEndsTheRunOrChangesNothing) {
    writeHeaderAndUse(dir);
    options = {"-I", "proj/include"};
    everyAllocation();
}

// The same run preprocessed: each source read through the preprocessor (cpp, started once a
// source), a header of the project's include directory among them.
TEST_F(WholeProjectFaults, EveryFailingAllocationOfAPreprocessedRunEndsItOrChangesNothing) {
    writeHeaderAndUse(dir);
    options = {"--cpp=/usr/bin/cpp", "-I", "proj/include"};
    everyAllocation();
}

// The same run with a compilation database in the project's directory: two of its sources
// preprocessed by their entries' compile commands (a "command" split into words, an
// "arguments" list), which compile nothing; the third read through no preprocessor.
TEST_F(WholeProjectFaults, EveryFailingAllocationOfACompileCommandsRunEndsItOrChangesNothing) {
    writeHeaderAndUse(dir);
    testsupport::writeFile(dir + "/proj/compile_commands.json",
                           "[{\"directory\": \"" + dir + "/proj\", \"file\": \"lib/uses.c\",\n"
                           "  \"command\": \"/usr/bin/cc -c -Iinclude -DLEVEL='\\\"two words\\\"' -o uses.o lib/uses.c\"},\n"
                           " {\"directory\": \"" + dir + "/proj\", \"file\": \"src/main.c\",\n"
                           "  \"arguments\": [\"/usr/bin/cc\", \"-c\", \"-MD\", \"-o\", \"main.o\", \"src/main.c\"]}]\n");
    options = {"--compile-commands", "proj"};
    everyAllocation();
}

namespace {
using Place = testsupport::WritePlace;
using testsupport::PlaceDirectory;

struct Case {
    const char *option;  // the output's option
    const char *name;    // its file or directory, in the place's directory
    Place place;
    const char *told;    // a text of the line that names the failure
    const char *more = nullptr;  // an option of the run: a preprocessed run
};
constexpr const char *CPP = "--cpp=/usr/bin/cpp";

// Under the limit of 16384 bytes the project's report (131 KB), tree (69 KB) and pages (up to
// 31 KB) are all too long; its statistics alone (9 KB) fit: they go to the standard output when
// another output is the one cut.
constexpr const char *LIMIT = "--fsize=16384";
constexpr const char *PRLIMIT = "/usr/bin/prlimit";  // util-linux: the limit for one command

const Case CASES[] = {
    {"--tree", "t.txt", Place::FullDevice, "Could NOT open full/t.txt for writing!"},
    {"--tree", "t.txt", Place::ReadOnlyDirectory, "Could NOT open ro/t.txt for writing!"},
    {"--tree", "t.txt", Place::SizeLimit, "Could NOT open big/t.txt for writing!"},
    {"--html", "site", Place::ReadOnlyDirectory, "Could NOT open ro/site for writing!"},
    {"--html", "site", Place::SizeLimit, "Could NOT open big/site/"},
    {"--output", "r", Place::FullDevice, "full/r.diagram"},
    {"--output", "r", Place::ReadOnlyDirectory, "ro/r.diagram"},
    {"--output", "r", Place::SizeLimit, "big/r.diagram"},
    {"--tree", "t.txt", Place::ReadOnlyDirectory, "Could NOT open ro/t.txt for writing!", CPP},
    {"--html", "site", Place::SizeLimit, "Could NOT open big/site/", CPP},
    {"--output", "r", Place::SizeLimit, "big/r.diagram", CPP},
};

// A project large enough that its outputs pass the limit: a chain of 120 functions over three
// directories, each also calling a function of another file.
void writeLargeProject(const std::string &dir) {
    for (int file = 0; file < 3; ++file) {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            int f = file * 40 + i;
            text += "int\nfunction_number_" + std::to_string(f) + " (int x)\n{\n";
            if (f + 1 < 120) text += "    function_number_" + std::to_string(f + 1) + " (x);\n";
            text += "    function_number_" + std::to_string((f * 7) % 120) + " (x);\n    return x;\n}\n";
        }
        if (file == 0) text += "int\nmain (void)\n{\n    function_number_0 (1);\n}\n";
        fs::create_directories(dir + "/big-project/d" + std::to_string(file));
        testsupport::writeFile(dir + "/big-project/d" + std::to_string(file) + "/f.c", text);
    }
}
}  // namespace

class WholeProjectWrites : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("ramulet-whole-writes");
        ASSERT_FALSE(dir.empty());
        testsupport::installPrograms(dir, RAMULET_PROGRAM, SCANNER_PATH);
        writeLargeProject(dir);
        // The per-user scratch base, as the first run would make it: the runs leave it empty; and
        // the runs' error stream.
        ASSERT_EQ(mkdir((dir + "/ramulet-" + std::to_string(geteuid())).c_str(), 0700), 0);
        testsupport::writeFile(dir + "/stderr", "");
    }
    void TearDown() override {
        testsupport::MakeWritable(dir + "/ro");
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // The place's directory with the output of an earlier run in it (on a full device: the
    // output's name leads there).
    bool prepare(const Case &c) {
        std::string where = dir + "/" + PlaceDirectory(c.place);
        fs::create_directories(where);
        testsupport::MakeWritable(where);
        std::string file = where + "/" + c.name + (std::string(c.option) == "--output" ? ".diagram" : "");
        std::error_code ignored;
        fs::remove_all(file, ignored);
        if (c.place == Place::FullDevice) {
            fs::create_symlink("/dev/full", file);
            return true;
        }
        if (std::string(c.option) == "--html") {
            fs::create_directories(file);
            testsupport::writeFile(file + "/index.html", OLD_PAGE);
            testsupport::writeFile(file + "/.ramulet-site", "");
        } else {
            testsupport::writeFile(file, OLD_VIEW);
        }
        return c.place != Place::ReadOnlyDirectory || testsupport::MakeReadOnly(where);
    }
    std::string oldContent(const Case &c) const {
        std::string where = dir + "/" + PlaceDirectory(c.place) + "/" + c.name;
        if (std::string(c.option) == "--html") return testsupport::readFile(where + "/index.html");
        return testsupport::readFile(where + (std::string(c.option) == "--output" ? ".diagram" : ""));
    }

    std::string dir;
};

TEST_F(WholeProjectWrites, AnOutputThatCannotBeWrittenEndsWith10AndLeavesTheOldOne) {
    for (const Case &c : CASES) {
        SCOPED_TRACE(std::string(c.option) + " " + PlaceDirectory(c.place) + "/" + c.name + (c.more ? c.more : ""));
        if (!prepare(c)) {
            ADD_FAILURE() << "the directory cannot be made read-only here";
            continue;
        }
        const std::string where = dir + "/" + PlaceDirectory(c.place);
        const std::vector<std::string> listing = testsupport::listDirectory(where);
        const std::vector<std::string> top = testsupport::listDirectory(dir);
        std::vector<std::string> argv = {dir + "/bin/Ramulet", "--batch", "--rules", "modern", "--roots", "all"};
        // Another output than the report: the report, statistics only, to the standard output
        // (/dev/null here; a scratch file first, which must fit under the limit).
        if (std::string(c.option) != "--output") argv.insert(argv.end(), {"--output", "-", "--stats-only"});
        if (c.more) argv.push_back(c.more);
        argv.insert(argv.end(), {c.option, std::string(PlaceDirectory(c.place)) + "/" + c.name, "big-project"});
        if (c.place == Place::SizeLimit) argv.insert(argv.begin(), {PRLIMIT, LIMIT, "--"});
        testsupport::ProgramRun r = testsupport::runProgram(argv, dir);
        EXPECT_EQ(r.status, 10) << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        EXPECT_EQ(testsupport::listDirectory(where), listing);
        EXPECT_EQ(testsupport::listDirectory(dir), top);
        EXPECT_TRUE(testsupport::listDirectory(dir + "/ramulet-" + std::to_string(geteuid())).empty());
        if (c.place != Place::FullDevice) {
            EXPECT_EQ(oldContent(c), std::string(c.option) == "--html" ? OLD_PAGE : OLD_VIEW);
        }
        testsupport::MakeWritable(where);
    }
}
