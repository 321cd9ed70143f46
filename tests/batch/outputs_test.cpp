// outputs_test.cpp: the files a batch run writes, checked before anything runs: none is a source,
// the list file, another output, a C file's name or a file of the run's scratch directory; and
// the report and views of a run that ends incomplete leave the old ones as they were.
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/batch/fixture.h"

namespace {
using Files = std::map<std::string, std::string>;  // path in the test's directory: content

struct Refusal {
    std::vector<std::string> args;  // after --batch
    std::string says;               // the line after "Ramulet: "
};

class Outputs : public Batch {
protected:
    void SetUp() override {
        Batch::SetUp();
        write("l.txt", "wordfreq.c\ntable.c\nwords.c\n");
    }

public:
    // Every regular file of the test's directory with its bytes, but the programs', the run's
    // scratch directories and what the run printed.
    Files files() const {
        Files found;
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
            std::string top = fs::relative(it->path(), dir).begin()->string();
            if (top == "bin" || top == "stdout" || top == "stderr" || top.rfind("ramulet-", 0) == 0) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && !it->is_symlink())
                found[fs::relative(it->path(), dir).string()] = readFile(it->path());
        }
        return found;
    }
    void expectAllRefused(const std::vector<Refusal> &cases);
};

// Each refusal ends the run before anything runs (exit 20, one line saying why) and leaves
// every file of the directory as it was: no source, list, report or view is written.
void expectRefused(const Outputs &t, const Files &before, const Refusal &c, const Outcome &r) {
    EXPECT_EQ(r.status, 20) << c.says << "\n" << r.err;
    EXPECT_EQ(r.err, "Ramulet: " + c.says + "\n") << c.says;
    EXPECT_EQ(t.files() == before, true) << c.says;
}

// Each of cases run (after --batch) against the directory as it is now, each refused so.
void Outputs::expectAllRefused(const std::vector<Refusal> &cases) {
    Files before = files();
    for (const Refusal &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--batch");
        expectRefused(*this, before, c, run(args));
    }
}
}  // namespace

// An output that is, by its file, one of the sources (after a directory's expansion), the list
// file, or another output; one not yet there is the same by its path.
TEST_F(Outputs, AnOutputThatIsAnInputOrAnotherOutputIsRefusedBeforeAnythingRuns) {
    fs::create_directories(dir / "src");
    write("src/extra.c", "int extra(void)\n{\n    return 0;\n}\n");
    fs::create_symlink("table.c", dir / "t.json");  // a name that leads to a source
    write("old.diagram", "the last good report\n");
    const std::vector<Refusal> cases = {
        {{"--json", "./words.c", "wordfreq.c", "table.c", "words.c"}, "--json ./words.c is the source words.c: a source is only read"},
        {{"--json", "t.json", "wordfreq.c", "table.c", "words.c"}, "--json t.json is the source table.c: a source is only read"},
        {{"--tree", "src/extra.c", "wordfreq.c", "src"}, "--tree src/extra.c is the source src/extra.c: a source is only read"},
        {{"--list", "l.txt", "--json", "l.txt"}, "--json l.txt is the list file l.txt: the list is only read"},
        {{"--list", "l.txt", "--output", "l", "--set", "OUTPUTSUFFIX=.txt"}, "the report l.txt is the list file l.txt: the list is only read"},
        {{"--list", "l.txt", "--output", "rep", "--json", "rep.diagram"},
         "the report rep.diagram and --json rep.diagram name one file: give each output a name of its own"},
        {{"--list", "l.txt", "--graph", "g.dot", "--module-graph", "./g.dot"},
         "--graph g.dot and --module-graph ./g.dot name one file: give each output a name of its own"},
        {{"--list", "l.txt", "--output", "old", "--tree", "new.txt", "--json", "sub/../new.txt"},
         "--json sub/../new.txt and --tree new.txt name one file: give each output a name of its own"},
        {{"--list", "l.txt", "--html", "site", "--tree", "site/calls.txt"},
         "--tree site/calls.txt lies inside --html site, which the run replaces whole"},
        {{"--list", "l.txt", "--html", "."}, "the source wordfreq.c lies inside --html ., which the run replaces whole"},
    };
    fs::create_directories(dir / "sub");
    expectAllRefused(cases);
}

// A view or report named like a C file is a file name left out (--json table.c wordfreq.c ...):
// refused, whether the C file is a source or not, as is a scratch setting named so.
TEST_F(Outputs, AnOutputNamedLikeACFileIsRefused) {
    const std::vector<Refusal> cases = {
        {{"--json", "table.c", "wordfreq.c", "words.c"},
         "--json table.c: an output never takes the name of a C file (.c or .h); was its name left out?"},
        {{"--tree", "wordfreq.h", "wordfreq.c", "words.c"},
         "--tree wordfreq.h: an output never takes the name of a C file (.c or .h); was its name left out?"},
        {{"--output", "table", "--set", "OUTPUTSUFFIX=.c", "wordfreq.c", "words.c"},
         "the report table.c: an output never takes the name of a C file (.c or .h); was its name left out?"},
        {{"--set", "TEMPFILENAME=table.c", "wordfreq.c", "words.c"},
         "TEMPFILENAME=table.c: an output never takes the name of a C file (.c or .h); was its name left out?"},
    };
    expectAllRefused(cases);
}

// The files the build writes, as the settings name them, are outputs too: never a source, the
// list file, or another output. As root the build's list would replace any file.
TEST_F(Outputs, TheBuildsOwnFilesNeverReplaceAnInputOrAnOutput) {
    const std::vector<Refusal> cases = {
        {{"--set", "TEMPFILENAME=words.c", "wordfreq.c", "table.c", "words.c"},
         "TEMPFILENAME=words.c is the source words.c: a source is only read"},
        {{"--set", "LISTFILENAME=./words.c", "wordfreq.c", "table.c", "words.c"},
         "LISTFILENAME=./words.c is the source words.c: a source is only read"},
        {{"--jobs", "1", "--set", "SCANNEROUTPUT=words.c", "wordfreq.c", "table.c", "words.c"},
         "SCANNEROUTPUT=words.c is the source words.c: a source is only read"},
        {{"--list", "l.txt", "--set", "LISTFILENAME=l.txt"}, "LISTFILENAME=l.txt is the list file l.txt: the list is only read"},
        {{"--list", "l.txt", "--output", "rep", "--set", "TEMPFILENAME=rep.diagram"},
         "the report rep.diagram and TEMPFILENAME=rep.diagram name one file: give each output a name of its own"},
        {{"--list", "l.txt", "--set", "TEMPFILENAME=T:same", "--set", "SCANNEROUTPUT=RAM:same"},
         "TEMPFILENAME=T:same and SCANNEROUTPUT=RAM:same name one file: give each output a name of its own"},
    };
    expectAllRefused(cases);
}

// T:, RAM: and SYS:T/ name the run's own scratch directory, which goes with the run: a report or
// view written there would reach nobody.
TEST_F(Outputs, AnOutputInTheRunsScratchDirectoryIsRefused) {
    const std::string where = " lies in the run's scratch directory (T:, RAM:, SYS:T/), which goes when the run ends: name a file elsewhere";
    const std::vector<Refusal> cases = {
        {{"--list", "l.txt", "--output", "T:rep"}, "the report T:rep.diagram" + where},
        {{"--list", "l.txt", "--json", "RAM:x.json"}, "--json RAM:x.json" + where},
        {{"--list", "l.txt", "--tree", "Sys:T/t.txt"}, "--tree Sys:T/t.txt" + where},
        {{"--list", "l.txt", "--html", "t:site"}, "--html t:site" + where},
        {{"--list", "l.txt", "--set", "DEFAULTOUTPUT=ram:r"}, "the report ram:r.diagram" + where},
    };
    expectAllRefused(cases);
}

// The standard output is no file: the report and one view may go there beside files.
TEST_F(Outputs, TheStandardOutputIsNoFileThatOutputsShare) {
    Outcome r = run({"--batch", "--list", "l.txt", "--output", "-", "--tree", "t.txt", "--json", "j.json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "Module stat's"));
    EXPECT_TRUE(fs::exists(dir / "t.txt"));
    EXPECT_TRUE(fs::exists(dir / "j.json"));
}

// The build side by side gives each scanner a file of its own in the scratch directory: a
// SCANNEROUTPUT given then is not used, and the run says so; one scanner at a time uses it.
TEST_F(Outputs, AScannerOutputThatTheBuildSideBySideLeavesUnusedIsSaid) {
    Outcome r = run({"--batch", "--list", "l.txt", "--jobs", "4", "--set", "SCANNEROUTPUT=mine.out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "Ramulet: SCANNEROUTPUT=mine.out is not used: the build runs its scanners side by side, each into a "
              "file of its own in the run's scratch directory (--jobs 1 runs one at a time, into SCANNEROUTPUT)\n");
    r = run({"--batch", "--list", "l.txt", "--jobs", "1", "--set", "SCANNEROUTPUT=mine.out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(dir / "mine.out"));  // this run's own scratch file: removed at its end
}

// A run that ends incomplete (exit 10) after its report was written whole keeps the last good
// report and views: a view that cannot be written, a limit of the classic rules met after the
// diagram, a call scan cut short. Nothing of it is left behind.
TEST_F(Outputs, ARunThatEndsIncompleteKeepsTheOldReportAndViews) {
    std::string chain = "int main(void)\n{\n    f0();\n    return 0;\n}\n";
    for (int i = 0; i < 150; ++i)  // deeper than the classic rules' stack of 100 levels
        chain += "void f" + std::to_string(i) + "(void)\n{\n" + (i + 1 < 150 ? "    f" + std::to_string(i + 1) + "();\n" : "") + "}\n";
    write("chain.c", chain);
    std::string arguments;
    for (int i = 0; i < 10000; ++i) arguments += "a,";  // more than the call scanner looks ahead
    write("call.c", "int main(void)\n{\n    f(" + arguments + "a);\n}\n");
    const std::vector<std::string> cases[] = {
        {"--list", "l.txt", "--json", "missing/j.json"},
        {"--rules", "classic", "chain.c"},
        {"--rules", "classic", "call.c"},
    };
    for (const std::vector<std::string> &c : cases) {
        write("rep.diagram", "the last good report\n");
        write("t.txt", "the last good tree\n");
        std::vector<std::string> args = {"--batch", "--output", "rep", "--tree", "t.txt"};
        args.insert(args.end(), c.begin(), c.end());
        Outcome r = run(args);
        EXPECT_EQ(r.status, 10) << c.back() << "\n" << r.err;
        EXPECT_TRUE(report("rep.diagram") == "the last good report\n") << "the report replaced: " << c.back();
        EXPECT_TRUE(report("t.txt") == "the last good tree\n") << "the tree replaced: " << c.back();
        for (const std::string &name : testsupport::listDirectory(dir.string()))
            EXPECT_NE(name.rfind(".ramulet-", 0), 0u) << name << " left by " << c.back();
    }
}
