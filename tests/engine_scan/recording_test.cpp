// recording_test.cpp: what the call recording leaves in the program model: calls lists and
// their counts, the defined records' use counts, flat-table entries, traces and messages.
#include <cstring>
#include <filesystem>

#include "platform/exec.h"
#include "scan_fixture.h"

// Scans small sources whose functions were registered beforehand with defineModule, then checks
// the records left in the model. A definition in the source selects the current function, and the
// calls that follow go to that function's list and to the flat table SFuncs. Two use counts must
// be kept apart: usedOf() reads the one of a defined function, while Used in an sfuncs entry is
// separate. Some tests also run TearDown() and SetUp() themselves, to start each case with a fresh
// model.
class RecordingTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        source = path("m.c");
    }
    // Gives the model's own record, so that tests can compare Parent pointers by identity.
    Function *defined(const char *name) { return SearchModules(name); }
    std::string source;
};

TEST_F(RecordingTest, CallsAndUseCounts) {
    struct Case {
        const char *body;
        const char *calls;
        // Expected counts of the defined functions a and b, one per call. In the last case b is
        // called twice and gives 2, while x is not defined and shows only in the calls list.
        LONG usedA, usedB;
    } cases[] = {
        {"a(); b(1, 2);", "a:1 b:1", 1, 1},
        {"a(); a(); a();", "a:3", 3, 0},
        {"b(); x(); b();", "b:2 x:1", 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        // Without a fresh model the counts of one case would add to those of the next.
        TearDown();
        SetUp();
        defineModule(source, {"f", "a", "b"});
        writeFile("m.c", std::string("int f(void)\n{\n    ") + c.body + "\n}\n");
        ASSERT_EQ(scan({source}), 0);
        EXPECT_EQ(callsOf("f"), c.calls);
        EXPECT_EQ(usedOf("f"), 1);  // its definition, met once
        EXPECT_EQ(usedOf("a"), c.usedA);
        EXPECT_EQ(usedOf("b"), c.usedB);
    }
}

TEST_F(RecordingTest, WorkedExampleTracesAndEntries) {
    // The list names Src/A.c; the module is the path as listed.
    std::string module = path("Src/A.c");
    std::filesystem::create_directories(path("Src"));
    defineModule(module, {"init", "main"});
    writeFile("Src/A.c", "void init(void)\n{\n}\nint main(void)\n{\n    puts(\"a\");\n    puts(\"b\");\n}\n");
    ASSERT_EQ(scan({path("Src/A.c")}), 0);
    // The whole trace is compared, so its order counts too. The second puts() is traced again
    // although it adds no record and only raises the count to 2.
    EXPECT_EQ(err, "Processing " + module + " functions..." +
                       "\ninit() // " + module + "\n{\n" +
                       "\nmain() // " + module + "\n{\n" +
                       "   CALL:  puts()\n   CALL:  puts()\n");
    EXPECT_EQ(callsOf("main"), "puts:2");
    sfuncs *puts = FindFuncEntry("puts");
    ASSERT_NE(puts, nullptr);
    // The entry's own count stays 0 although puts was called twice; the 2 is kept in main's calls
    // list.
    EXPECT_EQ(puts->Used, 0);
    EXPECT_EQ(puts->Parent, defined("main"));
    EXPECT_STREQ(puts->ModuleName, module.c_str());
    // This compares addresses, not text: the entry borrows the string of the calls record, so it
    // is valid only as long as that record lives.
    EXPECT_EQ(puts->Name, defined("main")->calls->name);  // the calls record's own name
}

// An unknown definition does not close the current function. f stays current, so the call to k in
// ghost's body lands in f's list.
TEST_F(RecordingTest, UndefinedDefinitionKeepsThePreviousCurrentFunction) {
    defineModule(source, {"f"});
    writeFile("m.c", "int f(void)\n{\n}\nint ghost(void)\n{\n    k();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_NE(err.find("ghost NOT in " + source + "!\n"), std::string::npos) << err;
    EXPECT_EQ(callsOf("f"), "k:1");
    EXPECT_EQ(FindFuncEntry("ghost"), nullptr);
}

// With no function in the module there is no current function either, so the call to a has no list
// to go to and no entry is made.
TEST_F(RecordingTest, ModuleWithoutFunctionsRecordsNothing) {
    defineModule(source, {});
    writeFile("m.c", "int f(void)\n{\n    a();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_NE(err.find("f NOT in " + source + "!\n"), std::string::npos);
    EXPECT_EQ(FindFuncEntry("a"), nullptr);
    EXPECT_EQ(CountSFuncs(), 0);
}

// The body of g stands in m.c but g is registered under o.c. The lookup goes on to the other
// modules, so the call is still recorded for g.
TEST_F(RecordingTest, DefinitionFoundInAnotherModule) {
    std::string other = path("o.c");
    defineModule(source, {"f"});
    defineModule(other, {"g"});
    writeFile("m.c", "int g(void)\n{\n    x();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("g"), "x:1");
    EXPECT_EQ(usedOf("g"), 1);
    EXPECT_STREQ(FindFuncEntry("g")->ModuleName, other.c_str());  // set by the read, kept
    EXPECT_NE(err.find("\ng() // " + source + "\n{\n"), std::string::npos);
    EXPECT_STREQ(FindFuncEntry("x")->ModuleName, source.c_str());  // where the call stands
}

TEST_F(RecordingTest, EntriesWithoutModuleNameGetTheCurrentModule) {
    defineModule(source, {"f", "a"});
    // Clearing the names makes both entries look unassigned; f is then filled at its definition
    // and a at its call. A name already set is left alone at a definition, as the test before
    // shows for g.
    FindFuncEntry("f")->ModuleName = nullptr;
    FindFuncEntry("a")->ModuleName = nullptr;
    writeFile("m.c", "int f(void)\n{\n    a();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_STREQ(FindFuncEntry("f")->ModuleName, source.c_str());
    EXPECT_STREQ(FindFuncEntry("a")->ModuleName, source.c_str());
}

TEST_F(RecordingTest, NewCallRecordTakesOverTheEntry) {
    defineModule(source, {"f", "a"});
    sfuncs *a = FindFuncEntry("a");
    // A count other than 0 makes it visible that the first call resets the entry.
    a->Used = 5;
    writeFile("m.c", "int f(void)\n{\n    a();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    // The same slot is reused: its name, parent and count are replaced in place when f's calls
    // list gets its new record.
    EXPECT_EQ(FindFuncEntry("a"), a);  // no second entry
    EXPECT_EQ(a->Used, 0);
    EXPECT_EQ(a->Name, defined("f")->calls->name);
    EXPECT_EQ(a->Parent, defined("f"));
    EXPECT_STREQ(a->ModuleName, source.c_str());
}

// x has a record in each caller's list, so the two calls in g must leave the count in f at 1.
TEST_F(RecordingTest, CallsElsewhereDoNotRaiseTheFirstFunctionsCounts) {
    defineModule(source, {"f", "g"});
    writeFile("m.c", "int f(void)\n{\n    x();\n}\nint g(void)\n{\n    x(); x();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "x:1");
    EXPECT_EQ(callsOf("g"), "x:2");
}

// The second body goes on with the same list: a rises from 1 to 2, b is added at the end, and each
// definition adds one to f's use count.
TEST_F(RecordingTest, FunctionDefinedTwiceGathersBothBodies) {
    defineModule(source, {"f"});
    writeFile("m.c", "int f(void)\n{\n    a();\n}\nint f(void)\n{\n    a(); b();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:2 b:1");
    EXPECT_EQ(usedOf("f"), 2);
}

TEST_F(RecordingTest, FullFlatTable) {
    defineModule(source, {"f"});
    // Static because the table stores the pointer and not the text.
    static char filler[] = "filler";
    // f already holds slot 0, so filling from 1 leaves no free slot.
    for (LONG i = 1; i < MAX_SFUNCS; ++i) SetFuncEntry(i, sfuncs{filler, 7, nullptr, filler});
    writeFile("m.c", "int f(void)\n{\n    a();\n    while(x) {}\n}\n");
    ASSERT_EQ(scan({source}), 0);
    const std::string full = "SFuncs[ 8000 (MAX) ] Array will overflow!!;";
    int times = 0;
    for (size_t at = err.find(full); at != std::string::npos; at = err.find(full, at + 1)) ++times;
    // The message comes at the definition although f already has its entry.
    EXPECT_EQ(times, 2);  // at the definition and at the call, not at the keyword
    EXPECT_EQ(callsOf("f"), "a:1");                           // the call is still recorded
    EXPECT_EQ(FindFuncEntry("a"), nullptr);                   // but gets no entry
    // Comparing the pointers shows that no filled slot was overwritten by the call that found no
    // room.
    for (LONG i = 1; i < MAX_SFUNCS; ++i) ASSERT_EQ(SFuncs[i].Name, filler);
    EXPECT_STREQ(SFuncs[0].Name, "f");
}

TEST_F(RecordingTest, OutOfMemoryLosesOnlyThatCall) {
    for (long failing : {1L, 2L}) {  // the record, then its name
        SCOPED_TRACE(failing);
        TearDown();
        SetUp();
        defineModule(source, {"f"});
        writeFile("m.c", "int f(void)\n{\n    a();\n    b();\n}\n");
        // Taken after defineModule, so that the difference below covers the scan's allocations
        // alone.
        long live = exec_test::LiveAllocations();
        exec_test::FailAllocationAt(failing);
        ASSERT_EQ(scan({source}), 0);
        EXPECT_EQ(callsOf("f"), "b:1");
        EXPECT_EQ(FindFuncEntry("a"), nullptr);
        // When the name fails, the record already allocated for a must be released again;
        // otherwise the difference would be 3.
        EXPECT_EQ(exec_test::LiveAllocations() - live, 2);  // b's record and name only
        ASSERT_EQ(requesters().size(), 1u);
        EXPECT_EQ(requesters()[0].title, "System PROBLEM:");
        EXPECT_EQ(requesters()[0].body, "Ran out of Memory!");
        EXPECT_EQ(requesters()[0].buttons, "Aaarrgghh!!");
    }
}

TEST_F(RecordingTest, LongNamesAreCutTo511) {
    // The model holds the 511-character form, and the scan must cut the 600-character name to the
    // same length at the definition and at the call for both to find it.
    std::string longName = rep(600, 'q');
    std::string cut = rep(511, 'q');
    defineModule(source, {cut.c_str()});
    writeFile("m.c", "int " + longName + "(void)\n{\n    " + longName + "(1);\n    " + rep(700, 'r') +
                         "(g(1));\n}\n");
    ASSERT_EQ(scan({source}), 0);
    // The outer call is cut while the call to g nested in its arguments is still found and listed
    // after it.
    EXPECT_EQ(callsOf(cut.c_str()), cut + ":1 " + rep(511, 'r') + ":1 g:1");
    EXPECT_EQ(usedOf(cut.c_str()), 2);  // its definition and its own call
}

// The token is cut in place at the first parenthesis, so "f(g(1))" gives "f" and "(x)" an empty
// string. What remains is limited to 511 characters.
TEST(RecordingHelpers, StripOffGarbage) {
    struct Case {
        std::string token, stripped;
    } cases[] = {
        {"abc(def)", "abc"}, {"abc", "abc"}, {"(x)", ""}, {"f(g(1))", "f"},
        {rep(600, 'n') + "(1)", rep(511, 'n')},
    };
    for (auto &c : cases) {
        // A writable copy with its own terminator, since the function changes the buffer it is
        // given.
        std::vector<char> token(c.token.begin(), c.token.end());
        token.push_back('\0');
        StripOffGarbage(token.data());
        EXPECT_EQ(std::string(token.data()), c.stripped);
    }
}

TEST_F(RecordingTest, FindLastFuncEntryAndListChecks) {
    // The result is the index of the first free slot: 0 in an empty table and 2 once f and g fill
    // slots 0 and 1.
    EXPECT_EQ(FindLastFuncEntry(SFuncs), 0);
    defineModule(source, {"f", "g"});
    EXPECT_EQ(FindLastFuncEntry(SFuncs), 2);
    EXPECT_FALSE(ChkFuncList("f", nullptr));
    EXPECT_TRUE(ChkFuncList("g", Modules[0].deffncs));
    EXPECT_FALSE(ChkFuncList("G", Modules[0].deffncs));
    IncrementUsedCount("g", Modules[0].deffncs);
    // A name that is not in the list changes nothing, so g's count stays at 1.
    IncrementUsedCount("nothing", Modules[0].deffncs);
    EXPECT_EQ(usedOf("g"), 1);
    static char filler[] = "x";
    for (LONG i = 0; i < MAX_SFUNCS; ++i) SetFuncEntry(i, sfuncs{filler, 0, nullptr, nullptr});
    testing::internal::CaptureStderr();
    // A table without a free slot gives -1 along with the overflow message.
    EXPECT_EQ(FindLastFuncEntry(SFuncs), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SFuncs[ 8000 (MAX) ] Array will overflow!!;");
    // Empties the shared table again, so that the filler entries do not remain after the test.
    for (LONG i = 0; i < MAX_SFUNCS; ++i) SetFuncEntry(i, sfuncs{});
}
