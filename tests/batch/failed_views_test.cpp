// failed_views_test.cpp: view files that cannot be written, from batch mode as a script runs
// it: a full device, a read-only directory, a file-size limit reached in the middle of a
// write. The run ends with 10 and names the file; the complete report stays; an old view file
// keeps its content and no temporary file or scratch directory is left behind.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/batch/fixture.h"
#include "tests/support/write_places.h"

namespace {
const std::string OLD = "a view of an earlier run\n";

using Place = testsupport::WritePlace;
using testsupport::MakeReadOnly;
using testsupport::MakeWritable;
using testsupport::PlaceDirectory;

struct Case {
    const char *option;  // the view option
    const char *file;    // its file, in the place's directory
    Place place;
    const char *told;    // a text of the one line that names the failure
};

// The report of the example program is 8474 bytes, its DOT graph 3861, its JSON 15439, its
// drawn graph 21817: under 10240 bytes the report is written whole and the two larger views are
// cut. dot itself is under the same limit.
constexpr const char *LIMIT = "--fsize=10240";
constexpr const char *PRLIMIT = "/usr/bin/prlimit";  // util-linux: the limit for one command

const Case CASES[] = {
    {"--graph", "g.dot", Place::FullDevice, "Could NOT open full/g.dot for writing!"},
    {"--module-graph", "m.dot", Place::FullDevice, "Could NOT open full/m.dot for writing!"},
    {"--json", "g.json", Place::FullDevice, "Could NOT open full/g.json for writing!"},
    {"--graph", "g.svg", Place::FullDevice, "Could NOT open full/g.svg for writing!"},
    {"--graph", "g.dot", Place::ReadOnlyDirectory, "Could NOT open ro/g.dot for writing!"},
    {"--module-graph", "m.dot", Place::ReadOnlyDirectory, "Could NOT open ro/m.dot for writing!"},
    {"--json", "g.json", Place::ReadOnlyDirectory, "Could NOT open ro/g.json for writing!"},
    {"--graph", "g.svg", Place::ReadOnlyDirectory, "Could NOT open ro/g.svg for writing!"},
    {"--json", "g.json", Place::SizeLimit, "Could NOT open big/g.json for writing!"},
    {"--graph", "g.svg", Place::SizeLimit, "Graphviz's dot could NOT draw big/g.svg (result "},  // under the limit too
};

}  // namespace

class FailedViews : public Batch {
protected:
    void TearDown() override {
        MakeWritable(dir / "ro");
        Batch::TearDown();
    }
    // The place's directory with the old view file in it (on a full device: the view's name
    // leads there).
    bool prepare(const Case &c) {
        fs::path where = dir / PlaceDirectory(c.place);
        fs::create_directories(where);
        MakeWritable(where);
        if (c.place == Place::FullDevice) {
            fs::remove(where / c.file);
            fs::create_symlink("/dev/full", where / c.file);
            return true;
        }
        write(std::string(PlaceDirectory(c.place)) + "/" + c.file, OLD);
        return c.place != Place::ReadOnlyDirectory || MakeReadOnly(where);
    }
};

TEST_F(FailedViews, AViewThatCannotBeWrittenEndsWith10AndLeavesTheOldFile) {
    ASSERT_EQ(run({"--batch", "--output", "w", "wordfreq.c", "table.c", "words.c"}, false).status, 0);
    for (const Case &c : CASES) {
        SCOPED_TRACE(std::string(c.option) + " " + PlaceDirectory(c.place) + "/" + c.file);
        if (!prepare(c)) {
            ADD_FAILURE() << "the directory cannot be made read-only here";
            continue;
        }
        const fs::path where = dir / PlaceDirectory(c.place);
        const std::vector<std::string> listing = testsupport::listDirectory(where);
        const std::vector<std::string> top = testsupport::listDirectory(dir);
        std::vector<std::string> argv = {program().string(), "--batch", "--output", "w", c.option,
                                         std::string(PlaceDirectory(c.place)) + "/" + c.file};
        if (c.place == Place::SizeLimit) argv.insert(argv.begin(), {PRLIMIT, LIMIT, "--"});
        for (const std::string &e : examples()) argv.push_back(e);
        Outcome r = runCommand(argv, false);
        EXPECT_EQ(r.status, 10) << r.err;
        EXPECT_TRUE(contains(r.err, c.told)) << r.err;
        EXPECT_TRUE(contains(readFile(dir / "w.diagram"), "wordfreq.c"));  // the last good report stays
        EXPECT_EQ(testsupport::listDirectory(where), listing);
        EXPECT_EQ(testsupport::listDirectory(dir), top);
        EXPECT_TRUE(runDirectories(dir).empty());
        if (c.place != Place::FullDevice) {
            EXPECT_EQ(readFile(where / c.file), OLD);
        }
        MakeWritable(where);
    }
}

// Without the limit and with the directories writable again, the same views are written.
TEST_F(FailedViews, TheSameViewsAreWrittenWhereTheyCan) {
    for (const Case &c : CASES) {
        if (c.place == Place::FullDevice) continue;
        SCOPED_TRACE(std::string(c.option) + " " + PlaceDirectory(c.place) + "/" + c.file);
        ASSERT_TRUE(prepare(c));
        MakeWritable(dir / PlaceDirectory(c.place));
        Outcome r = run({"--batch", "--output", "w", c.option, std::string(PlaceDirectory(c.place)) + "/" + c.file,
                         "wordfreq.c", "table.c", "words.c"},
                        false);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(readFile(dir / PlaceDirectory(c.place) / c.file), OLD);
    }
}

// A dot that crashes (dies of a signal, as Graphviz's layout may) is a drawing that failed: the
// run ends with 10 naming the user's picture, which keeps its old content, as every other
// output does: a run that is not whole replaces none of them.
TEST_F(FailedViews, ADotThatCrashesIsAFailedDrawingAndLeavesEveryOutputAsItWas) {
    writeScript("dot", "kill -SEGV $$\n");
    write("g.svg", OLD);
    testsupport::RunOptions options;
    options.keepOutput = true;
    options.path = (dir / "bin").string() + ":/usr/bin:/bin";  // found before Graphviz's
    Outcome r = testsupport::runProgram({program().string(), "--batch", "--output", "w", "--graph", "g.svg",
                                         "--module-graph", "m.dot", "--json", "g.json", "wordfreq.c", "table.c",
                                         "words.c"},
                                        dir, options);
    EXPECT_EQ(r.status, 10) << r.err;
    EXPECT_TRUE(contains(r.err, "Graphviz's dot could NOT draw g.svg (result " + std::to_string(128 + SIGSEGV) + ")!"))
        << r.err;
    EXPECT_EQ(readFile(dir / "g.svg"), OLD);
    EXPECT_EQ(testsupport::listDirectory(dir),
              (std::vector<std::string>{"bin", "g.svg", "ramulet-" + std::to_string(geteuid()), "stderr", "stdout",
                                        "table.c", "wordfreq.c", "wordfreq.h", "words.c"}));  // no temporary file
    EXPECT_TRUE(runDirectories(dir).empty());
}
