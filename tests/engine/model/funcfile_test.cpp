// funcfile_test.cpp: reading and saving the defined-functions file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "engine/model/funcfile.h"
#include "platform/exec.h"
#include "tests/engine/model/fixture.h"

namespace {
// The readers take a writable name (the opener trims it in place).
struct Name {
    // Holds its own copy of the name, so the buffer outlives the call and the tests can still
    // build the expected messages from text.
    explicit Name(const std::string &s) : text(s) {}
    STRPTR operator()() { return text.data(); }
    std::string text;
};

// A null list gives an empty vector, which is how a module without functions is compared.
std::vector<std::string> names(const Function *list) {
    std::vector<std::string> out;
    for (; list; list = list->next) out.emplace_back(list->name);
    return out;
}

// Blank entries are skipped, so the result shows the order of the names but not their slot
// numbers.
std::vector<std::string> entryNames() {
    std::vector<std::string> out;
    for (const sfuncs &e : SFuncs)
        if (e.Name) out.emplace_back(e.Name);
    return out;
}

using Strings = std::vector<std::string>;
}  // namespace

using FuncFileTest = EngineTest;

TEST_F(FuncFileTest, BuiltFileIsReadWithItsTrace) {
    // A line ending in a colon opens a module, and a semicolon ends the last function of its
    // block. The trace below keeps the colon and drops the semicolon.
    Name file(writeFile("funcs.txt", "\nwork:src/a.c:\nmain\nfoo;\n\nwork:src/b.c:\nbar;\n"));
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(file());
    std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(trace, "ReadInDefinedFuncs():\n\nMODULE:  work:src/a.c:\nmain\nfoo\nMODULE:  work:src/b.c:\nbar\n");
    EXPECT_EQ(NumModules, 2);
    EXPECT_EQ(ModCnt, 2);
    EXPECT_EQ(names(Modules[0].deffncs), (Strings{"main", "foo"}));
    EXPECT_EQ(names(Modules[1].deffncs), (Strings{"bar"}));
    EXPECT_EQ(entryNames(), (Strings{"main", "foo", "bar"}));
    // Compares addresses, not text: the entry shares the name string of its module, here the
    // second one, since bar is the third function read.
    EXPECT_EQ(SFuncs[2].ModuleName, Modules[1].name);
    EXPECT_EQ(SFuncs[0].Name, Modules[0].deffncs->name);  // points at the record's name
    EXPECT_EQ(SFuncs[0].Parent, nullptr);
    EXPECT_TRUE(requesters().empty());
}

TEST_F(FuncFileTest, LineRules) {
    struct Case {
        const char *what, *content;
        Strings modules;                 // in slot order
        std::vector<Strings> functions;  // per module
    };
    const Case cases[] = {
        {"only empty lines", "\n\n\n", {}, {}},
        {"one-letter names are read anywhere", "m.c:\nf\ng;\n", {"m.c"}, {{"f", "g"}}},
        {"a lone non-name byte is skipped", "m.c:\n#\n*\nmain;\n", {"m.c"}, {{"main"}}},
        {"empty block is a module without functions", "\nm.c:;\n\nn.c:\nx;\n", {"m.c", "n.c"}, {{}, {"x"}}},
        {"function lines before any module are ignored", "stray\nalso;\nm.c:\nmain;\n", {"m.c"}, {{"main"}}},
        {"names are kept exactly", "m.c:\n main \nx%sy;\n", {"m.c"}, {{" main ", "x%sy"}}},
        {"no newline at the end", "m.c:\nmain;", {"m.c"}, {{"main"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Loading adds to the model that is there, so without the reset the modules of one case
        // would shift the slots of the next.
        ResetModel();
        Name file(writeFile("funcs.txt", c.content));
        EXPECT_EQ(LoadFunctionFile(file()), 0);
        // Fatal on a mismatch, because the loop below relies on this many slots being filled.
        ASSERT_EQ(CountModules(Modules), static_cast<LONG>(c.modules.size()));
        for (size_t i = 0; i < c.modules.size(); ++i) {
            EXPECT_STREQ(Modules[i].name, c.modules[i].c_str());
            EXPECT_EQ(names(Modules[i].deffncs), c.functions[i]);
        }
    }
    EXPECT_TRUE(requesters().empty());
}

TEST_F(FuncFileTest, ModuleLineOf1001BytesArrivesInPieces) {
    // With its colon the line has 1001 bytes, and one read takes at most 511. The first piece has
    // no colon and so counts as a function of work:a.c; the remaining 1000 - 511 = 489 letters end
    // in the colon and open the second module.
    std::string longName = rep(1000, 'm');
    Name file(writeFile("funcs.txt", "work:a.c:\nmain\n" + longName + ":\ng;\n"));
    EXPECT_EQ(LoadFunctionFile(file()), 0);
    ASSERT_EQ(CountModules(Modules), 2);
    // The first 511 bytes are a function line of the module before.
    EXPECT_EQ(names(Modules[0].deffncs), (Strings{"main", rep(511, 'm')}));
    EXPECT_EQ(std::string(Modules[1].name), rep(489, 'm'));
    EXPECT_EQ(names(Modules[1].deffncs), (Strings{"g"}));
}

TEST_F(FuncFileTest, ReadingTheSameFileTwiceCountsAndTracesEveryFunctionAgain) {
    Name file(writeFile("funcs.txt", "\nwork:a.c:\nmain\nfoo;\n\nwork:b.c:\nbar;\n"));
    // The first read stays outside the capture, so the trace compared below is that of the second
    // read alone.
    ReadInDefinedFuncs(file());
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(file());
    std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(trace,
              "ReadInDefinedFuncs():\n\nMODULE:  work:a.c:\nFunction main found twice!\nmain\n"
              "Function foo found twice!\nfoo\nMODULE:  work:b.c:\nFunction bar found twice!\nbar\n");
    EXPECT_EQ(CountModules(Modules), 2);
    // A repeated function gets no second record; its count goes from 0 to 1 instead. The flat
    // table does take a new entry for it, which makes 3 + 3 = 6 entries.
    EXPECT_EQ(names(Modules[0].deffncs), (Strings{"main", "foo"}));
    EXPECT_EQ(Modules[0].deffncs->used, 1);
    EXPECT_EQ(Modules[1].deffncs->used, 1);
    EXPECT_EQ(entryNames(), (Strings{"main", "foo", "bar", "main", "foo", "bar"}));
    EXPECT_EQ(SFuncs[0].Used, 0);
    EXPECT_EQ(SFuncs[3].Used, 1);  // the record's count when the entry was made
}

TEST_F(FuncFileTest, LoadKeepsModCntAndAddsToTheModel) {
    Name built(writeFile("built.txt", "\nwork:a.c:\nmain;\n"));
    // work:a.c appears again here, so extra joins the list in slot 0 and only work:c.c takes a new
    // slot. NumModules still goes from 1 to 3, as it counts both module lines.
    Name saved(writeFile("saved.txt", "work:c.c:\nhelper;\nwork:a.c:\nextra;\n"));
    ReadInDefinedFuncs(built());
    EXPECT_EQ(LoadFunctionFile(saved()), 0);
    EXPECT_EQ(ModCnt, 1);      // only the built file's reader sets it
    EXPECT_EQ(NumModules, 3);  // the loader counts on from where it was
    EXPECT_EQ(names(Modules[0].deffncs), (Strings{"main", "extra"}));
    EXPECT_STREQ(Modules[1].name, "work:c.c");
}

TEST_F(FuncFileTest, ReadingStopsAfterTheThousandthModuleLine) {
    std::string content;
    for (int i = 0; i < 1001; ++i) content += "m" + std::to_string(i) + ".c:\nf" + std::to_string(i) + ";\n";
    Name file(writeFile("funcs.txt", content));
    ReadInDefinedFuncs(file());
    EXPECT_EQ(CountModules(Modules), 1000);
    EXPECT_EQ(NumModules, 1000);
    // FindModule answers 1000 for an unknown name, so any other value means found. The names start
    // at m0.c, which makes m999.c the thousandth, in slot 999.
    EXPECT_NE(FindModule("m999.c"), 1000);
    EXPECT_EQ(Modules[999].deffncs, nullptr);  // lines behind the 1000th module line are not read
    EXPECT_EQ(FindModule("m1000.c"), 1000);
    // Told once, with the limit: the read of the classic rules stops there.
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].body, "No module slot is left for m1000.c!");
    EXPECT_EQ(requesters()[0].title, "System PROBLEM:");
    EXPECT_EQ(requesters()[1].body, "The classic rules take at most 1000 source files; --rules modern has no such limit.");
    EXPECT_EQ(requesters()[1].title, "User Advisement:");
}

TEST_F(FuncFileTest, OpenAndEmptyFileProblemsAreShown) {
    Name missing(path("missing.txt"));
    Name empty(writeFile("empty.txt", ""));
    ReadInDefinedFuncs(missing());
    ReadInDefinedFuncs(empty());
    EXPECT_EQ(LoadFunctionFile(missing()), -1);
    EXPECT_EQ(LoadFunctionFile(empty()), -2);
    // Each of the four calls shows one requester, and they are checked by position: 0 and 1 come
    // from ReadInDefinedFuncs, 2 and 3 from the loader.
    ASSERT_EQ(requesters().size(), 4u);
    std::string missingMsg = "Could NOT open " + missing.text + " for reading!";
    std::string emptyMsg = empty.text + " is EMPTY!!";
    EXPECT_EQ(requesters()[0].body, missingMsg);
    EXPECT_EQ(requesters()[0].title, "Typo-graphical ERROR??");
    EXPECT_EQ(requesters()[0].buttons, "Aaarrgghh!!");
    EXPECT_EQ(requesters()[1].body, emptyMsg);
    EXPECT_EQ(requesters()[1].title, "What the $*@^&!??");
    EXPECT_EQ(requesters()[1].buttons, "OKAY");  // an information requester
    EXPECT_EQ(requesters()[2].body, missingMsg);
    EXPECT_EQ(requesters()[3].body, emptyMsg);
    EXPECT_EQ(requesters()[3].buttons, "Aaarrgghh!!");  // the loader shows an alarm
    EXPECT_EQ(CountModules(Modules), 0);
}

TEST_F(FuncFileTest, FailedAllocationEndsTheReadWithMessage113) {
    Name file(writeFile("funcs.txt", "work:a.c:\nmain\nfoo;\nwork:b.c:\nbar;\n"));
    struct Case {
        long failing;  // the nth allocation of the read fails
        LONG result;
        const char *named;
        LONG modules, functions;  // what the model keeps
    };
    // Allocations: module name, main record, main name, foo record, foo name, module name ...
    const Case cases[] = {{1, -3, "work:a.c", 0, 0}, {2, -5, "main", 1, 0}, {3, -5, "main", 1, 0},
                          {5, -5, "foo", 1, 1},      {6, -3, "work:b.c", 1, 2}};
    // A failure ends the read but keeps what was complete. When the fifth allocation fails, foo
    // has a record but no name, so the module and main remain: 1 module, 1 function. The sixth is
    // the name of work:b.c, which leaves 1 module with 2 functions.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        ResetModel();
        Headless().requesters.clear();
        // Armed only after the file is written and the requesters are cleared, so the count starts
        // with the read; it is disarmed before the checks, which may allocate too.
        exec_test::FailAllocationAt(c.failing);
        EXPECT_EQ(LoadFunctionFile(file()), c.result);
        exec_test::FailAllocationAt(0);
        ASSERT_EQ(requesters().size(), 1u);
        EXPECT_EQ(requesters()[0].body, std::string("Ran out of memory at:  ") + c.named + "!");
        EXPECT_EQ(requesters()[0].title, "System PROBLEM:");
        EXPECT_EQ(CountModules(Modules), c.modules);
        EXPECT_EQ(CountSFuncs(), c.functions);
    }
    ResetModel();
    char line[] = "work:a.c:";
    exec_test::FailAllocationAt(1);
    // Called directly, the routine reports a failed name as 103, while the loader's result for the
    // same failure is -3.
    EXPECT_EQ(processModuleName(line, TRUE), 103);
    exec_test::FailAllocationAt(0);
}

TEST_F(FuncFileTest, FullFlatTableEndsTheReadWithMessage114) {
    // Static because the table stores this pointer in all its entries and does not copy the text.
    static char filler[] = "filler";
    fillEntries(filler);
    Name file(writeFile("funcs.txt", "work:a.c:\nmain;\n"));
    EXPECT_EQ(LoadFunctionFile(file()), -5);
    ASSERT_EQ(requesters().size(), 2u);
    EXPECT_EQ(requesters()[0].body, "Ran out of SFuncs[] space at:  main!");
    EXPECT_EQ(requesters()[0].title, "System PROBLEM:");
    EXPECT_EQ(requesters()[1].body, "The classic rules hold at most 8000 functions; --rules modern has no such limit.");  // the limit, said once
    EXPECT_EQ(requesters()[1].title, "User Advisement:");
    EXPECT_EQ(CountSFuncs(), 8000);
    // Compares addresses, which shows that main did not overwrite any entry of the full table.
    for (const sfuncs &e : SFuncs) EXPECT_EQ(e.Name, filler);
    // Empties the table again, so TearDown does not meet names that the model never allocated.
    fillEntries(nullptr);
}

TEST_F(FuncFileTest, SavedFileHasTheSavedLayoutAndReadsBack) {
    Name built(writeFile("built.txt", "\nwork:src/a.c:\nmain\nfoo;\n\nwork:empty.c:;\n\nb.c:\nf;\n"));
    ReadInDefinedFuncs(built());
    Name saved(path("saved.txt"));
    EXPECT_EQ(SaveFunctionFile(saved()), 0);
    // Unlike the built file, the saved layout has no empty lines between blocks. Loading it and
    // saving again must give the same bytes.
    const char *layout = "work:src/a.c:\nmain\nfoo;\nwork:empty.c:;\nb.c:\nf;\n";
    EXPECT_EQ(readFile(saved.text), layout);
    ResetModel();
    EXPECT_EQ(LoadFunctionFile(saved()), 0);
    EXPECT_EQ(SaveFunctionFile(saved()), 0);
    EXPECT_EQ(readFile(saved.text), layout);
    // The two files are built.txt and saved.txt.
    EXPECT_EQ(filesInDir().size(), 2u);  // no temporary file left beside it

    ResetModel();
    EXPECT_EQ(SaveFunctionFile(saved()), 0);  // an empty model saves an empty file
    EXPECT_EQ(readFile(saved.text), "");
    EXPECT_TRUE(requesters().empty());
}

TEST_F(FuncFileTest, SaveThatCannotOpenIsReported) {
    Name nowhere(path("no/such/drawer/saved.txt"));
    EXPECT_EQ(SaveFunctionFile(nowhere()), -1);
    ASSERT_EQ(requesters().size(), 1u);
    EXPECT_EQ(requesters()[0].body, "Could NOT open " + nowhere.text + " for writing!");
    EXPECT_EQ(requesters()[0].title, "Typo-graphical ERROR??");
}

// A write that fails part way (the file size limit of a child process stands in for a full
// disk): reported like an open failure, and the older file is kept whole.
TEST_F(FuncFileTest, FailingWriteIsReportedAndKeepsTheOldFile) {
    struct Case {
        const char *what;
        int functions;  // enough to fail inside the writes, or only when flushing at the end
    };
    // Three functions make 44 bytes, which pass the 16-byte limit but fit in a stdio buffer, so
    // the error appears only at the flush. Two thousand make about 27 KB, more than a usual
    // buffer, so a write fails earlier.
    const Case cases[] = {{"fails on flush", 3}, {"fails while writing", 2000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetModel();
        Module *m = module("work:a.c");
        for (int i = 0; i < c.functions; ++i) define(m, ("function_" + std::to_string(i)).c_str(), 0);
        Name saved(writeFile("saved.txt", "old:\ncontent;\n"));
        // Empties the stdio buffers before the fork; otherwise the child would inherit a copy of
        // pending output that could be written twice.
        fflush(nullptr);
        // The limit applies to the whole process, and a lowered hard limit cannot be raised again
        // without privileges, so it is set in a child that ends with it.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
            rlimit limit{16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
            LONG result = SaveFunctionFile(saved());
            // Expectations recorded in the child would not reach the parent, so the outcome is
            // folded into the exit status. The size is tested first, which guards the access to
            // the first requester.
            bool shown = requesters().size() == 1 &&
                         requesters()[0].body == "Could NOT open " + saved.text + " for writing!" &&
                         requesters()[0].title == "Typo-graphical ERROR??";
            // _exit skips the exit handlers and stream flushes that belong to the parent's test
            // run.
            _exit(result == -1 && shown ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WIFEXITED comes first because the exit status means something only if the child was not
        // killed by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(readFile(saved.text), "old:\ncontent;\n");
        // Only the old file may remain: a partly written temporary file would show up as a second
        // name.
        EXPECT_EQ(filesInDir(), (Strings{"saved.txt"}));
    }
}

TEST_F(FuncFileTest, FunctionLineWithoutCurrentModuleWritesNothing) {
    Name file(writeFile("funcs.txt", "work:a.c:\nmain;\n"));
    // This load makes work:a.c the current module, so the reset below has something to drop.
    EXPECT_EQ(LoadFunctionFile(file()), 0);
    ResetModel();  // the module of the last read is gone
    char line[] = "orphan";
    // Returns 0, so a function line without a module counts as ignored and not as an error.
    EXPECT_EQ(processFunctionName(line), 0);
    EXPECT_EQ(CountSFuncs(), 0);
    EXPECT_EQ(CountModules(Modules), 0);
}
