// isolation_test.cpp: runs that keep to their own files: two runs at once never share a
// scratch file, the user's files are only read (list files, sources, files named by
// settings), paths keep their letter case, and an unsafe scratch directory stops the start.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/batch/fixture.h"

namespace {
using testsupport::runProgram;
using testsupport::startProgram;

// A second project, of other modules and functions than the example program's.
const std::vector<std::pair<std::string, std::string>> calculator = {
    {"calc.c",
     "int main(void)\n{\n    push(2);\n    push(3);\n    apply();\n    show();\n    return 0;\n}\n"
     "int apply(void)\n{\n    return push(pop() + pop());\n}\n"},
    {"stack.c",
     "static int cells[16];\nstatic int depth;\n"
     "int push(int v)\n{\n    cells[depth++] = v;\n    return v;\n}\n"
     "int pop(void)\n{\n    return cells[--depth];\n}\n"
     "void show(void)\n{\n    printf(\"%d\\n\", pop());\n}\n"},
};

class Isolation : public Batch {
protected:
    // The project's files in the subdirectory sub of the test's directory.
    void project(const std::string &sub, const std::vector<std::pair<std::string, std::string>> &files) const {
        fs::create_directory(dir / sub);
        for (const auto &[name, text] : files) testsupport::writeFile(dir / sub / name, text);
    }
    std::vector<std::string> batchArgs(const std::vector<std::string> &sources) const {
        std::vector<std::string> args = {program().string(), "--batch", "--output", "report"};
        args.insert(args.end(), sources.begin(), sources.end());
        return args;
    }
};
}  // namespace

// Both runs use one scratch base: before, they shared Sys:T/scan.out and Sys:T/Funcs.txt, and a
// report held the other run's modules or one run deleted the other's file.
TEST_F(Isolation, TwoRunsAtOnceOnDifferentProjectsGiveTheReportsTheyGiveAlone) {
    project("words", {});
    for (const std::string &f : examples()) fs::copy_file(dir / f, dir / "words" / f);
    fs::copy_file(dir / "wordfreq.h", dir / "words" / "wordfreq.h");
    project("calc", calculator);
    const std::vector<std::string> wordSources = examples(), calcSources = {"calc.c", "stack.c"};
    std::string shared = (dir / "shared").string();
    fs::create_directory(shared);
    testsupport::RunOptions options;
    options.tmpdir = shared;
    ASSERT_EQ(runProgram(batchArgs(wordSources), dir / "words", options).status, 0);
    ASSERT_EQ(runProgram(batchArgs(calcSources), dir / "calc", options).status, 0);
    const std::string wordsAlone = readFile(dir / "words" / "report.diagram");
    const std::string calcAlone = readFile(dir / "calc" / "report.diagram");
    ASSERT_TRUE(contains(wordsAlone, "table_add"));
    ASSERT_TRUE(contains(calcAlone, "| push              |"));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(dir / "words" / "report.diagram");
        fs::remove(dir / "calc" / "report.diagram");
        auto words = startProgram(batchArgs(wordSources), dir / "words", options);
        auto calc = startProgram(batchArgs(calcSources), dir / "calc", options);
        Outcome w = testsupport::finishProgram(words), c = testsupport::finishProgram(calc);
        EXPECT_EQ(w.status, 0) << w.err;
        EXPECT_EQ(c.status, 0) << c.err;
        EXPECT_EQ(readFile(dir / "words" / "report.diagram"), wordsAlone);
        EXPECT_EQ(readFile(dir / "calc" / "report.diagram"), calcAlone);
    }
    EXPECT_TRUE(runDirectories(shared).empty());  // each run's scratch directory went with it
}

// A list file given by the user is input only: blank lines, a list over 100 lines and the
// file itself stay as they were, and a line no slot holds is refused with its number.
TEST_F(Isolation, TheUsersListFileIsOnlyRead) {
    std::string list = "\n  \n";
    for (int i = 0; i < 101; ++i) {  // 101 sources: more than the window's 100
        std::string name = "s" + std::to_string(i) + ".c";
        write(name, i == 0 ? "int main(void)\n{\n}\n" : "int f" + std::to_string(i) + "(void)\n{\n}\n");
        list += name + "\n";
    }
    write("my.rm", list);
    Outcome r = run({"--batch", "--list", "my.rm", "--output", "x"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "my.rm"), list);
    EXPECT_TRUE(contains(report("x.diagram"), "for 101 modules"));
    EXPECT_FALSE(fs::exists(dir / "Ramula.rm"));

    std::string longLine = "wordfreq.c\n" + std::string(511, 'a') + ".c\ntable.c\n";
    write("long.rm", longLine);
    r = run({"--batch", "--list", "long.rm", "--output", "y"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err.rfind("Ramulet: long.rm:2: ", 0), 0u) << r.err;
    EXPECT_TRUE(contains(r.err, "longer than 510 characters")) << r.err;
    EXPECT_EQ(readFile(dir / "long.rm"), longLine);
    EXPECT_FALSE(fs::exists(dir / "y.diagram"));
}

// Foo.c and foo.c are two files: two modules, each scanned as itself.
TEST_F(Isolation, PathsKeepTheirLetterCase) {
    write("Foo.c", "int main(void)\n{\n    upper();\n}\n");
    write("foo.c", "int lower(void)\n{\n    hidden();\n}\n");
    Outcome r = run({"--batch", "--output", "cases", "Foo.c", "foo.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = report("cases.diagram");
    EXPECT_TRUE(contains(text, "for 2 modules")) << text;
    EXPECT_TRUE(contains(text, "| upper             |"));
    EXPECT_TRUE(contains(text, "Foo.c"));
    EXPECT_TRUE(contains(text, "foo.c"));
    EXPECT_TRUE(contains(text, "lower"));  // never reached from main: unused
    EXPECT_FALSE(contains(text, "| hidden            |"));

    // --output sub/notes with only Sub/Notes.diagram there: no other file is ever written.
    fs::create_directory(dir / "Sub");
    write("Sub/Notes.diagram", "the user's notes\n");
    r = runOnExamples({"--output", "sub/notes"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(contains(r.err, "Could NOT open output file: sub/notes.diagram!")) << r.err;
    EXPECT_EQ(readFile(dir / "Sub/Notes.diagram"), "the user's notes\n");
}

// A report whose name is that of a listed source is refused, and the source stays.
TEST_F(Isolation, AReportNeverReplacesASource) {
    std::string words = readFile(dir / "words.c");
    Outcome r = runOnExamples({"--output", "words", "--set", "OUTPUTSUFFIX=.c"});
    EXPECT_EQ(r.status, 20);  // refused before the run, as every output that names a source
    EXPECT_EQ(r.err, "Ramulet: the report words.c is the source words.c: a source is only read\n");
    EXPECT_EQ(readFile(dir / "words.c"), words);
}

// The scanner setting names a program, never the in-process delete; the end of the run
// removes the scanner's output only when this run made it and it is a regular file.
TEST_F(Isolation, SettingsNeverDeleteTheUsersFiles) {
    std::string words = readFile(dir / "words.c");
    Outcome r = run({"--batch", "--set", "SCANNERNAME=delete", "--output", "x", "words.c"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(readFile(dir / "words.c"), words);

    write("mine.out", "the user's file\n");
    r = runOnExamples({"--set", "SCANNEROUTPUT=mine.out", "--output", "y"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "mine.out"));  // there before: not this run's to delete
    r = runOnExamples({"--set", "SCANNEROUTPUT=made.out", "--output", "z"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "made.out"));  // made by this run's build: removed

    // A device node named as the scanner's output is never unlinked.
    if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node";
    r = runOnExamples({"--set", "SCANNEROUTPUT=" + (dir / "null").string(), "--output", "n"});
    struct stat st{};
    ASSERT_EQ(lstat((dir / "null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A scratch directory that is not safe stops the start with one line saying what is wrong
// and what to do; the old report is left alone.
TEST_F(Isolation, AnUnsafeScratchDirectoryStopsTheStartWithWhatToDo) {
    write("x.diagram", "the last good report\n");
    fs::path scratch = dir / ("ramulet-" + std::to_string(geteuid()));
    fs::create_directory(scratch);
    fs::permissions(scratch, fs::perms(0777));
    Outcome r = runOnExamples({"--output", "x"});
    EXPECT_EQ(r.status, 20);
    EXPECT_EQ(r.err, "Ramulet: the scratch directory " + scratch.string() + " is open to others (mode 0777); make it "
                     "private with: chmod 700 " + scratch.string() + "\n");
    EXPECT_EQ(readFile(dir / "x.diagram"), "the last good report\n");
    fs::remove(scratch);
    fs::create_directory_symlink(dir, scratch);
    r = runOnExamples({"--output", "x"});
    EXPECT_EQ(r.status, 20);
    EXPECT_TRUE(contains(r.err, "is a symbolic link")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

// A source that is no regular file is refused at once, never waited on or read forever.
TEST_F(Isolation, ASourceThatIsNoRegularFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((dir / "pipe.c").c_str(), 0600), 0);
    for (const std::string &odd : {std::string("pipe.c"), std::string("/dev/zero")}) {  // a directory is its sources
        Outcome r = testsupport::runProgram({program().string(), "--batch", "--output", "x", "wordfreq.c", odd}, dir,
                                            within(30));
        EXPECT_EQ(r.status, 10) << odd;
        EXPECT_EQ(r.err, "Ramulet: cannot open " + odd + ": not a regular file\n");
    }
}

// A source name the list cannot hold as it is: a line break, or a blank first.
TEST_F(Isolation, ASourceNameWithALineBreakOrALeadingBlankIsRefused) {
    write(" words.c", "int other(void)\n{\n}\n");
    struct Case {
        std::string name, said;
    } cases[] = {{"wordfreq.c\ntable.c", "wordfreq.c\\ntable.c"}, {" words.c", " words.c"}};
    for (const Case &c : cases) {
        Outcome r = run({"--batch", "--output", "x", "wordfreq.c", c.name});
        EXPECT_EQ(r.status, 10) << c.said;
        EXPECT_EQ(r.err, "Ramulet: cannot profile '" + c.said +
                             "': a source name must not begin with a blank or hold a line break\n");
        EXPECT_FALSE(fs::exists(dir / "x.diagram"));
    }
}

// A name that opening would change (a blank at its end, dropped: another file opened) or that the
// scanner's command line cannot pass as one word (a double quote first, or one and a blank) is
// refused before the build, and skipped with --keep-going.
TEST_F(Isolation, ASourceNameTheBuildCannotTakeAsItStandsIsRefusedOrSkipped) {
    const std::string endsBlank = "a source name must not end with a blank, which opening the file would drop";
    const std::string quoted = "a source name must not begin with a double quote or hold one and a blank, which "
                               "the scanner's command line cannot pass";
    write("w.c", "int another(void)\n{\n}\n");  // what "w.c " would open
    struct Case {
        std::string name, shown, why;  // shown: as the line shows it, a control byte escaped
    } cases[] = {{"w.c ", "w.c ", endsBlank},
                 {"w.c\t", "w.c\\x09", endsBlank},
                 {"\"q.c", "\"q.c", quoted},
                 {"a\" b.c", "a\" b.c", quoted},
                 {"\"", "\"", quoted}};
    for (const Case &c : cases) {
        write(c.name, "int mine(void)\n{\n}\n");
        std::string said = "Ramulet: cannot profile '" + c.shown + "': " + c.why;
        Outcome r = run({"--batch", "--output", "x", "wordfreq.c", c.name});
        EXPECT_EQ(r.status, 10) << c.name;
        EXPECT_EQ(r.err, said + "\n");
        EXPECT_FALSE(fs::exists(dir / "x.diagram"));
        r = run({"--batch", "--keep-going", "--output", "x", "wordfreq.c", c.name});
        EXPECT_EQ(r.status, 5) << c.name;
        EXPECT_EQ(r.err, said + "; skipped\n");
        EXPECT_FALSE(contains(report("x.diagram"), "another"));
        fs::remove(dir / "x.diagram");
    }
    // A name with a double quote but no blank, or a blank but no double quote, is passed whole.
    for (const std::string name : {"a\"b.c", "a b.c"}) {
        write(name, "int mine(void)\n{\n}\n");
        Outcome r = run({"--batch", "--output", "x", "--function", "mine", name});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_TRUE(contains(report("x.diagram"), "| mine ")) << name;
    }
}

// A page width from the settings far out of range: told in one line, the default is used.
TEST_F(Isolation, ANumberSettingOutOfRangeFallsBackToItsDefault) {
    ASSERT_EQ(runOnExamples({"--output", "plain"}).status, 0);
    Outcome r = runOnExamples({"--output", "wide", "--set", "PAGEWIDTH=2147483647", "--set", "LEFTMARGIN=-2147483648"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Ramulet: Invalid ToolType? PAGEWIDTH=2147483647 is out of range (0 to 300): the default 80 is "
                     "used. LEFTMARGIN=-2147483648 is out of range (0 to 300): the default 5 is used.\n");
    EXPECT_EQ(report("wide.diagram"), report("plain.diagram"));
}

// A settings file that is no regular file of a sane size (a FIFO would block the start for
// ever, /dev/zero never ends, a large file is no settings file): one line says so, and the run
// goes on with the defaults.
TEST_F(Isolation, ASettingsFileThatIsNoSettingsFileIsToldOnceAndTheDefaultsAreUsed) {
    ASSERT_EQ(runOnExamples({"--output", "plain"}).status, 0);
    fs::path settings = dir / "config" / "ramulet" / "Ramulet.info";
    fs::create_directories(settings.parent_path());
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        fs::remove(settings);
        if (kind == 0) {
            ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
        }
        if (kind == 1) fs::create_symlink("/dev/zero", settings);
        if (kind == 2) write("config/ramulet/Ramulet.info", "PAGEWIDTH=100\n" + std::string(2 << 20, '\n'));
        std::vector<std::string> args = {program().string(), "--batch", "--output", "odd"};
        for (const std::string &e : examples()) args.push_back(e);
        testsupport::RunOptions options = within(20);
        options.keepOutput = true;
        Outcome r = testsupport::runProgram(args, dir, options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "Ramulet: User Advisement: " + settings.string() +
                             " is no settings file (a regular file of at most 1048576 bytes): the defaults are used.\n");
        EXPECT_EQ(report("odd.diagram"), report("plain.diagram"));
    }
}

// Started from a directory that has been removed, the run never changes directory (the look-up
// of the settings used to, and the report then went into the program's own directory): a
// report named relative to the removed directory cannot be written, and is told.
TEST_F(Isolation, StartedFromARemovedDirectoryTheReportGoesNowhereElse) {
    fs::create_directory(dir / "gone");
    std::vector<std::string> args = {"/bin/sh", "-c", "cd gone && rmdir \"$PWD\" && exec \"$0\" \"$@\"",
                                     program().string(), "--batch", "--output", "out"};
    for (const std::string &e : examples()) args.push_back((dir / e).string());
    Outcome r = runCommand(args, false);
    EXPECT_EQ(r.status, 10) << r.err;
    EXPECT_TRUE(contains(r.err, "Could NOT open output file: out.diagram!")) << r.err;
    EXPECT_EQ(testsupport::listDirectory(dir / "bin"), (std::vector<std::string>{"RMDefScanner", "Ramulet"}));
    EXPECT_FALSE(fs::exists(dir / "out.diagram"));
}

// A report and a view whose names take all of a file name's 255 bytes are written (the file
// written whole beside them has a short name of its own).
TEST_F(Isolation, NamesOfTheLongestLengthAreWritten) {
    std::string report = std::string(255 - std::string(".diagram").size(), 'r');
    std::string json = std::string(255 - std::string(".json").size(), 'j') + ".json";
    Outcome r = runOnExamples({"--output", report, "--json", json});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(readFile(dir / (report + ".diagram")), "wordfreq.c"));
    EXPECT_TRUE(contains(readFile(dir / json), "\"format_version\""));
}
