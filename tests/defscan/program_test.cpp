// program_test.cpp: RMDefScanner's command line, files, result codes and messages.
// Run in-process through DefScanMain, and a few times as the real program.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GlobalObjects/catalog.h"
#include "defscan/DefScanner.h"
#include "platform/dos.h"
#include "platform/exec.h"

namespace fs = std::filesystem;

namespace {
// Each test works in a fresh directory of its own and runs the scanner inside the test process, so
// state that outlives a run, such as the simulated libraries, has to be put back after it.
class DefScanProgram : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "defscan-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in pattern itself, so dir may be
        // set only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Failures set up by one test would otherwise still be in force for the next one in this
        // process.
        exec_test::ResetLibraries();
        fs::remove_all(dir);
    }
    std::string path(const std::string &name) const { return (dir / name).string(); }
    // The stream is a temporary that is closed at the end of the statement, so the whole text is
    // in the file before a scan opens it. An existing file is replaced.
    void write(const std::string &name, const std::string &text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // A file that cannot be opened gives empty text, the same as an empty file; tests that must
    // tell the two apart ask fs::exists.
    static std::string read(const std::string &file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs DefScanMain with these arguments after the program name; captures stderr.
    int run(std::vector<std::string> args, std::string *messages = nullptr) {
        // The program name goes in before any pointer is taken, because inserting moves the
        // strings and would leave earlier pointers into them stale.
        args.insert(args.begin(), "RMDefScanner");
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStderr();
        // args now includes the program name, so its size is the argument count without the
        // closing null pointer.
        int result = DefScanMain(static_cast<int>(args.size()), argv.data());
        std::string err = testing::internal::GetCapturedStderr();
        if (messages) *messages = err;
        return result;
    }
};

const std::string usage = "USAGE:  RMDefScanner InputFileName OutputFileName\n";

TEST_F(DefScanProgram, WrongArgumentCountGivesUsageAndCreatesNothing) {
    // None, one and three names. The file a.c is never written, so the usage alone on stderr also
    // shows that the count is checked before a file is opened.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{}, {path("a.c")}, {path("a.c"), path("o1"), path("o2")}}) {
        std::string err;
        EXPECT_EQ(run(args, &err), 10);
        EXPECT_EQ(err, usage);
        EXPECT_FALSE(fs::exists(path("o1")) || fs::exists(path("o2")));
    }
}

// "main" and "dupstr" with a newline each make 5 + 7 = 12 bytes.
TEST_F(DefScanProgram, TwoDefinitionsGiveTwelveBytes) {
    write("a.c", "int main(int argc, char **argv)\n{\n}\nstatic char *dupstr(const char *s)\n{\n}\n");
    std::string err;
    EXPECT_EQ(run({path("a.c"), path("out")}, &err), 0);
    EXPECT_EQ(read(path("out")), "main\ndupstr\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(catalog, nullptr);  // closed again
    EXPECT_EQ(exec_test::OpenCount("gadtools.library"), 0);
}

TEST_F(DefScanProgram, NoDefinitionsGiveAnEmptyFileReplacingTheOld) {
    write("a.c", "int x;\n");
    write("out", "old\n");
    EXPECT_EQ(run({path("a.c"), path("out")}), 0);
    // Stops the test here if the file is missing, since file_size would throw.
    ASSERT_TRUE(fs::exists(path("out")));
    EXPECT_EQ(fs::file_size(path("out")), 0u);
}

// Blanks and tabs go from both ends of both names. If the output's trailing blanks were kept, the
// names would land in another file and reading "out" would give nothing.
TEST_F(DefScanProgram, NamesAreTrimmedOfBlanks) {
    write("a.c", "int f(void)\n{\n}\n");
    EXPECT_EQ(run({"  " + path("a.c") + " \t", path("out") + "  "}), 0);
    EXPECT_EQ(read(path("out")), "f\n");
}

// A source that cannot be opened leaves an earlier output as it was.
TEST_F(DefScanProgram, UnopenableSourceLeavesOutputUntouched) {
    write("plain.c", "int f(void)\n{\n}\n");
    fs::create_directory(path("adir"));
    // The result is the DOS error code of the failed open, not the 10 of a wrong command line. A
    // path that leads through a regular file has a code of its own, different from that of a name
    // that is just missing.
    const struct {
        const char *why;
        std::string name;
        int result;
    } cases[] = {
        {"missing", path("missing.c"), ERROR_OBJECT_NOT_FOUND},
        {"directory", path("adir"), ERROR_OBJECT_WRONG_TYPE},
        {"under a regular file", path("plain.c") + "/x.c", ERROR_DIR_NOT_FOUND},
        {"empty name", "", ERROR_OBJECT_NOT_FOUND},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Written anew for each row, so an output truncated in one row cannot hide behind the
        // next.
        write("out", "earlier\n");
        std::string err;
        EXPECT_EQ(run({c.name, path("out")}, &err), c.result);
        // The message ends without a newline, and an empty name leaves two blanks in a row.
        EXPECT_EQ(err, "Could NOT open " + c.name + " for reading!");
        EXPECT_EQ(read(path("out")), "earlier\n");
    }
}

TEST_F(DefScanProgram, UnwritableOutputGivesMessage107) {
    write("a.c", "int f(void)\n{\n}\n");
    // Here a missing directory gives the code for a missing object; only a path through a regular
    // file gives the one for a missing directory.
    const struct {
        const char *why;
        std::string name;
        int result;
    } cases[] = {
        {"missing directory", path("nodir/out"), ERROR_OBJECT_NOT_FOUND},
        {"under a regular file", path("a.c") + "/out", ERROR_DIR_NOT_FOUND},
        {"a directory", dir.string(), ERROR_OBJECT_WRONG_TYPE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        std::string err;
        EXPECT_EQ(run({path("a.c"), c.name}, &err), c.result);
        EXPECT_EQ(err, "Could NOT open " + c.name + " for writing!");
    }
    // The source also served as a path component of an output name, and must come through
    // unchanged.
    EXPECT_EQ(read(path("a.c")), "int f(void)\n{\n}\n");
}

// Names that cannot all be written are a failure, not a cut list reported as complete.
TEST_F(DefScanProgram, FullDiskIsAFailure) {
    write("a.c", "int f(void)\n{\n}\n");
    // The file size limit and the ignored signal apply to a whole process, so they are set in a
    // child and the tests after this one can still write. The source is written before the fork,
    // while writing still works.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills a process that writes past the limit; ignored, it lets the
        // write fail with an error the scanner can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // With a limit of 0 the output can still be created, but not one byte can be written to
        // it.
        rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::freopen("/dev/null", "w", stderr);
        // _exit leaves at once, so the child neither runs TearDown, which would remove the
        // directory under the parent, nor flushes the parent's buffered output a second time. An
        // exit status holds eight bits, hence the mask.
        _exit(run({path("a.c"), path("out")}) & 0xFF);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal stops the test here, before its status is read as a result code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ERROR_DISK_FULL);
}

TEST_F(DefScanProgram, MissingGadgetLibraryIsReportedAndTheRunGoesOn) {
    write("a.c", "int f(void)\n{\n}\n");
    // Two separate steps can fail: opening the library, and getting the interface of a library
    // that did open. Each has its own message, and neither changes the result or the names
    // written.
    const struct {
        bool library;
        std::string message;
    } cases[] = {{true, "Could NOT open gadtools library (V50)! "},
                 {false, "Could NOT open GadToolsIFace library (V50)! "}};
    for (const auto &c : cases) {
        // Clears the failure set by the row before; with the library still failing, the second row
        // would never get as far as the interface.
        exec_test::ResetLibraries();
        if (c.library) exec_test::FailLibrary("gadtools.library", true);
        else exec_test::FailInterface("gadtools.library", true);
        std::string err;
        EXPECT_EQ(run({path("a.c"), path("out")}, &err), 0);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(read(path("out")), "f\n");
        // In the interface row the library itself had been opened, so a count of 0 means it was
        // closed again.
        EXPECT_EQ(exec_test::OpenCount("gadtools.library"), 0);
    }
}

TEST_F(DefScanProgram, EndOfInputInACommentStillSucceeds) {
    write("a.c", "int f(void)\n{\n}\n/* open");
    std::string err;
    EXPECT_EQ(run({path("a.c"), path("out")}, &err), 0);
    EXPECT_EQ(err, "<EOF> found in Comment!\n");
    EXPECT_EQ(read(path("out")), "f\n");
}

TEST_F(DefScanProgram, OverflowEndsWithResult2AndOneLine) {
    // No rules are named, so the classic ones apply, and the 20 000-character parameter list is
    // more than their scanner's buffer can hold. f is complete before that point and stays in the
    // output.
    write("a.c", "int f(void)\n{\n}\nint g(" + std::string(20000, 'x') + ")\n{\n}\n");
    std::string err;
    EXPECT_EQ(run({path("a.c"), path("out")}, &err), 2);
    EXPECT_EQ(err, path("a.c") + ": input buffer overflow, can't enlarge buffer because scanner uses REJECT\n");
    EXPECT_EQ(read(path("out")), "f\n");
}

// --into OUTPUT SOURCE...: each source's names as its own run writes them, then a line ";";
// the first source whose result is not 0 ends the run with it, and no later one is read (a
// later missing source would add its own message).
TEST_F(DefScanProgram, IntoFormScansEverySourceIntoOneOutput) {
    write("a.c", "int f(void)\n{\n}\n");
    write("b.c", "int g(void)\n{\n}\nstatic int h(int x)\n{\n}\n");
    write("none.c", "int x;\n");
    // f2 comes before the overflow, so this source leaves a name in the output although its scan
    // fails.
    write("big.c", "int f2(void)\n{\n}\nint g(" + std::string(20000, 'x') + ")\n{\n}\n");
    write("line.c", "int same_line(void) {\n}\n");
    const std::string a = path("a.c"), b = path("b.c"), none = path("none.c"), big = path("big.c");
    const std::string line = path("line.c"), gone = path("gone.c"), gone2 = path("gone2.c"), out = path("out");
    const std::string cantRead = "Could NOT open " + gone + " for reading!";
    // The ";" follows only a source scanned to its end: after the overflow "f2" stands without
    // one, while none.c, which has no definitions, still gives its own. With the first source
    // missing the output is empty and "earlier" is gone, so this form opens the output before it
    // reads a source, unlike the form with two names. Where gone2.c or gone.c comes after the
    // failure, the single message shows that it was not tried.
    const struct {
        const char *why;
        std::vector<std::string> args;
        int result;
        std::string output, err;
    } cases[] = {
        {"one source", {"--into", out, a}, 0, "f\n;\n", ""},
        {"three sources", {"--into", out, a, none, b}, 0, "f\n;\n;\ng\nh\n;\n", ""},
        {"a source twice", {"--into", out, b, b}, 0, "g\nh\n;\ng\nh\n;\n", ""},
        {"first missing", {"--into", out, gone, a, gone2}, ERROR_OBJECT_NOT_FOUND, "", cantRead},
        {"middle missing", {"--into", out, a, gone, gone2}, ERROR_OBJECT_NOT_FOUND, "f\n;\n", cantRead},
        {"last missing", {"--into", out, a, b, gone}, ERROR_OBJECT_NOT_FOUND, "f\n;\ng\nh\n;\n", cantRead},
        {"overflow in the middle", {"--into", out, a, big, gone}, 2, "f\n;\nf2\n",
         big + ": input buffer overflow, can't enlarge buffer because scanner uses REJECT\n"},
        {"classic rules named", {"--rules", "classic", "--into", out, line, a}, 0, ";\nf\n;\n", ""},
        {"modern rules", {"--rules", "modern", "--into", out, line, a}, 0, "same_line\n;\nf\n;\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        write("out", "earlier\n");
        std::string err;
        EXPECT_EQ(run(c.args, &err), c.result);
        EXPECT_EQ(read(out), c.output);
        EXPECT_EQ(err, c.err);
    }
}

// A command line of the --into form that is not whole is the usage; an output that cannot be
// written ends the run before any source is read.
TEST_F(DefScanProgram, IntoFormWithoutOutputOrSourcesOrWithBadRules) {
    write("a.c", "int f(void)\n{\n}\n");
    // The unknown rules row has a good output and a good source, so the absent file shows that the
    // rules are checked before the output is opened. In the last row gone.c does not exist, and
    // the lack of a message about it shows that no source was reached.
    const struct {
        const char *why;
        std::vector<std::string> args;
        int result;
        std::string err;
    } cases[] = {
        {"nothing after it", {"--into"}, 10, usage},
        {"rules and nothing after it", {"--rules", "modern", "--into"}, 10, usage},
        {"unknown rules", {"--rules", "odd", "--into", path("out"), path("a.c")}, 10,
         "Unknown C rules odd (classic or modern)!\n"},
        {"unwritable output", {"--into", path("nodir/out"), path("a.c"), path("gone.c")}, ERROR_OBJECT_NOT_FOUND,
         "Could NOT open " + path("nodir/out") + " for writing!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        std::string err;
        EXPECT_EQ(run(c.args, &err), c.result);
        EXPECT_EQ(err, c.err);
        EXPECT_FALSE(fs::exists(path("out")));
    }
}

// The real program: its exit status is the result.
TEST_F(DefScanProgram, AsAProcess) {
    write("a.c", "int main(void)\n{\n}\n");
    write("big.c", "int g(" + std::string(20000, 'x') + ")\n{\n}\n");
    // The names are in single quotes because the whole line goes through a shell, which would
    // split a path at a blank.
    const struct {
        std::string args;
        int status;
        std::string output;
    } cases[] = {
        {"'" + path("a.c") + "' '" + path("out") + "'", 0, "main\n"},
        {"'" + path("a.c") + "'", 10, ""},
        {"'" + path("none.c") + "' '" + path("out") + "'", ERROR_OBJECT_NOT_FOUND, ""},
        {"'" + path("big.c") + "' '" + path("out") + "'", 2, ""},
        {"--into '" + path("out") + "' '" + path("a.c") + "' '" + path("a.c") + "'", 0, "main\n;\nmain\n;\n"},
        {"--into '" + path("out") + "' '" + path("a.c") + "' '" + path("none.c") + "'", ERROR_OBJECT_NOT_FOUND,
         "main\n;\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        // Otherwise a row that writes nothing would be judged by the names of the row before.
        fs::remove(path("out"));
        std::string command = std::string(RMDEFSCANNER_PATH) + " " + c.args + " 2>'" + path("err") + "'";
        // system returns a wait status, not the exit code, so it has to be taken apart with the W
        // macros.
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        // A missing output and an empty one count as the same here.
        EXPECT_EQ(fs::exists(path("out")) ? read(path("out")) : "", c.output);
        std::string err = read(path("err"));
        // Success must be silent and a failure must say something; the exact messages are checked
        // by the tests that run in-process.
        EXPECT_EQ(c.status == 0 ? err.empty() : !err.empty(), true) << err;
    }
}
}  // namespace
