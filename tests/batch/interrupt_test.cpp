// interrupt_test.cpp: a run ended by SIGINT (Ctrl-C), SIGTERM or SIGHUP while it builds or
// while it writes the report: the last good report stays, no temporary file is left, the
// run's scratch directory is gone and the scanner it was running has ended too. A run killed
// outright (SIGKILL) can tidy nothing: its scanner still ends with it, and the next run removes
// what it left.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>

#include "tests/batch/fixture.h"

namespace {
using namespace std::chrono_literals;
const std::string OLD_REPORT = "the last good report\n";

class Interrupt : public Batch {
protected:
    void SetUp() override {
        Batch::SetUp();
        write("out.diagram", OLD_REPORT);
    }
    // Waits up to ten seconds for done to hold.
    static bool waitFor(const std::function<bool()> &done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }
    // The files being written whole: hidden names carrying the writing process's number.
    std::vector<std::string> temporaries() const { return named(".ramulet-"); }
    // The names of the directory that begin with prefix.
    std::vector<std::string> named(const std::string &prefix) const {
        std::vector<std::string> found;
        for (const std::string &n : testsupport::listDirectory(dir))
            if (n.rfind(prefix, 0) == 0) found.push_back(n);
        return found;
    }
    // What every interrupted run must leave: the old report alone, no temporary report, and
    // no scratch directory of the run.
    void expectTidyEnd(const Outcome &r, int sig) const {
        EXPECT_EQ(r.status, 128 + sig) << r.err;  // it died of the signal, as the caller expects
        EXPECT_EQ(readFile(dir / "out.diagram"), OLD_REPORT);
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        EXPECT_EQ(runDirectories(dir), std::vector<std::string>{});
    }
};
}  // namespace

TEST_F(Interrupt, DuringTheBuildTheScannerEndsAndNothingIsLeft) {
    // A scanner that tells where it runs and then takes its time; one file after the other,
    // so that one scanner runs at a time.
    writeScript("slowscan", "echo \"$RAMULET_SCRATCH\" > scratch.where\necho $$ > scanner.pid\nexec /bin/sleep 60\n");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove(dir / "scanner.pid");
        auto started = testsupport::startProgram(
            {program().string(), "--batch", "--jobs", "1", "--set", "SCANNERNAME=slowscan", "--output", "out",
             "wordfreq.c", "table.c", "words.c"},
            dir, within(30));
        ASSERT_TRUE(waitFor([&] {
            std::string pid = readFile(dir / "scanner.pid");
            return !pid.empty() && pid.back() == '\n';
        }));
        pid_t scanner = std::stoi(readFile(dir / "scanner.pid"));
        std::string scratch = readFile(dir / "scratch.where");
        ASSERT_FALSE(scratch.empty());
        scratch.pop_back();
        ASSERT_TRUE(fs::is_directory(scratch));
        kill(started.pid, sig);
        Outcome r = testsupport::finishProgram(started);
        expectTidyEnd(r, sig);
        EXPECT_FALSE(fs::exists(scratch));
        EXPECT_TRUE(waitFor([&] { return !testsupport::processRunning(scanner); }));
    }
}

// A build side by side runs a scanner for each of three files at once: the signal ends every
// one of them, and what each started, before the run dies of it.
TEST_F(Interrupt, DuringAParallelBuildEveryScannerEnds) {
    // Each scanner notes its process and its child's under its source's name, then waits.
    writeScript("slowscan", "/bin/sleep 60 &\necho \"$$ $!\" > \"$1.pids.tmp\"\nmv \"$1.pids.tmp\" \"$1.pids\"\nwait\n");
    const std::vector<std::string> sources = {"wordfreq.c", "table.c", "words.c"};
    std::vector<std::string> args = {program().string(), "--batch", "--rules", "classic", "--jobs", "3",
                                     "--set", "SCANNERNAME=slowscan", "--output", "out"};
    args.insert(args.end(), sources.begin(), sources.end());
    auto started = testsupport::startProgram(args, dir, within(30));
    std::vector<pid_t> running;
    for (const std::string &s : sources) {
        ASSERT_TRUE(waitFor([&] { return fs::exists(dir / (s + ".pids")); })) << s;
        std::istringstream pids(readFile(dir / (s + ".pids")));
        for (pid_t pid = 0; pids >> pid;) running.push_back(pid);
    }
    ASSERT_EQ(running.size(), 6u);
    kill(started.pid, SIGINT);
    Outcome r = testsupport::finishProgram(started);
    expectTidyEnd(r, SIGINT);
    for (pid_t pid : running) EXPECT_TRUE(waitFor([&] { return !testsupport::processRunning(pid); })) << pid;
}

// The run writes its trace to a pipe nobody reads (--verbose): once the pipe is full it waits
// inside the call scan, with the new report half written.
TEST_F(Interrupt, DuringTheReportTheOldReportStaysAndNoTemporaryFileIsLeft) {
    std::string calls;
    for (int i = 0; i < 20000; ++i) calls += "    work();\n";
    write("busy.c", "int main(void)\n{\n" + calls + "}\nint work(void)\n{\n}\n");
    int trace[2];
    ASSERT_EQ(pipe(trace), 0);
    testsupport::RunOptions toPipe = within(30);
    toPipe.errFd = trace[1];
    auto started = testsupport::startProgram({program().string(), "--batch", "--verbose", "--output", "out", "busy.c"},
                                             dir, toPipe);
    close(trace[1]);
    bool writing = waitFor([&] { return !temporaries().empty(); });
    kill(started.pid, SIGINT);
    Outcome r = testsupport::finishProgram(started);
    close(trace[0]);
    ASSERT_TRUE(writing) << "the report was never begun";
    expectTidyEnd(r, SIGINT);
}

// kill -9 while the scanner runs, then while the report is half written: the scanner dies with
// the run; the old report stays; the run directory and the temporary report they leave are
// removed by the next run, whose report replaces the old one.
TEST_F(Interrupt, WhatARunKilledOutrightLeavesTheNextRunRemoves) {
    writeScript("slowscan", "echo $$ > scanner.pid\nexec /bin/sleep 60\n");
    auto building = testsupport::startProgram({program().string(), "--batch", "--set", "SCANNERNAME=slowscan",
                                               "--output", "out", "wordfreq.c", "table.c", "words.c"},
                                              dir, within(30));
    ASSERT_TRUE(waitFor([&] {
        std::string pid = readFile(dir / "scanner.pid");
        return !pid.empty() && pid.back() == '\n';
    }));
    pid_t scanner = std::stoi(readFile(dir / "scanner.pid"));
    kill(building.pid, SIGKILL);
    EXPECT_EQ(testsupport::finishProgram(building).status, 128 + SIGKILL);
    EXPECT_TRUE(waitFor([&] { return !testsupport::processRunning(scanner); }));
    EXPECT_EQ(runDirectories(dir).size(), 1u);

    std::string calls;
    for (int i = 0; i < 20000; ++i) calls += "    work();\n";
    write("busy.c", "int main(void)\n{\n" + calls + "}\nint work(void)\n{\n}\n");
    int trace[2];
    ASSERT_EQ(pipe(trace), 0);
    testsupport::RunOptions toPipe = within(30);
    toPipe.errFd = trace[1];
    auto reporting = testsupport::startProgram({program().string(), "--batch", "--verbose", "--output", "out", "busy.c"},
                                               dir, toPipe);
    close(trace[1]);
    bool writing = waitFor([&] { return !temporaries().empty(); });
    kill(reporting.pid, SIGKILL);
    testsupport::finishProgram(reporting);
    close(trace[0]);
    ASSERT_TRUE(writing) << "the report was never begun";
    EXPECT_EQ(readFile(dir / "out.diagram"), OLD_REPORT);
    EXPECT_EQ(temporaries().size(), 1u);
    EXPECT_EQ(runDirectories(dir).size(), 1u);  // its own: the first run's went as it started

    Outcome r = runOnExamples({"--output", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(dir / "out.diagram"), OLD_REPORT);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(runDirectories(dir), std::vector<std::string>{});
}
