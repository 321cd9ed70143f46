// recording_test.cpp: what the call recording leaves in the program model: calls lists and
// their counts, the defined records' use counts, flat-table entries, traces and messages.
#include <cstring>
#include <filesystem>

#include "engine/scan/recording.h"
#include "platform/exec.h"
#include "tests/engine/scan/scan_fixture.h"

namespace {
const std::string full = "SFuncs[ 8000 (MAX) ] Array will overflow!!;";

Function *callRecord(const char *caller, const char *callee) {
    Function *f = SearchModules(caller);
    return f ? FindFunction(callee, f->calls) : nullptr;
}
}  // namespace

class RecordingTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        source = path("m.c");
    }
    Function *defined(const char *name) { return SearchModules(name); }
    std::string source;
};

TEST_F(RecordingTest, CallsAndUseCounts) {
    struct Case {
        const char *body;
        const char *calls;
        LONG usedA, usedB;
    } cases[] = {
        {"a(); b(1, 2);", "a:1 b:1", 1, 1},
        {"a(); a(); a();", "a:3", 3, 0},
        {"b(); x(); b();", "b:2 x:1", 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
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

// The worked example: a module that defines init and main, listed by its full path or by a
// path relative to the current directory typed in capitals; the module is the path as listed.
TEST_F(RecordingTest, WorkedExampleTracesAndEntries) {
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative path" : "full path");
        TearDown();
        SetUp();
        std::string module = relative ? "Src/A.c" : path("Src/A.c");
        std::filesystem::create_directories(path("Src"));
        writeFile("Src/A.c", "void init(void)\n{\n}\nint main(void)\n{\n    puts(\"a\");\n    puts(\"b\");\n}\n");
        defineModule(module, {"init", "main"});
        std::filesystem::path here = std::filesystem::current_path();
        if (relative) std::filesystem::current_path(dir);
        LONG result = scan({module});
        std::filesystem::current_path(here);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(err, "Processing " + module + " functions..." +
                           "\ninit() // " + module + "\n{\n" +
                           "\nmain() // " + module + "\n{\n" +
                           "   CALL:  puts()\n   CALL:  puts()\n");
        EXPECT_EQ(callsOf("main"), "puts:2");
        sfuncs *puts = FindFuncEntry("puts");
        ASSERT_NE(puts, nullptr);
        EXPECT_EQ(puts->Used, 0);
        EXPECT_EQ(puts->Parent, defined("main"));
        EXPECT_STREQ(puts->ModuleName, module.c_str());
        EXPECT_EQ(puts->Name, defined("main")->calls->name);  // the calls record's own name
    }
}

TEST_F(RecordingTest, UndefinedDefinitionKeepsThePreviousCurrentFunction) {
    defineModule(source, {"f"});
    writeFile("m.c", "int f(void)\n{\n}\nint ghost(void)\n{\n    k();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_NE(err.find("ghost NOT in " + source + "!\n"), std::string::npos) << err;
    EXPECT_EQ(callsOf("f"), "k:1");
    EXPECT_EQ(FindFuncEntry("ghost"), nullptr);
}

TEST_F(RecordingTest, ModuleWithoutFunctionsRecordsNothing) {
    defineModule(source, {});
    writeFile("m.c", "int f(void)\n{\n    a();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_NE(err.find("f NOT in " + source + "!\n"), std::string::npos);
    EXPECT_EQ(FindFuncEntry("a"), nullptr);
    EXPECT_EQ(CountSFuncs(), 0);
}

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
    a->Used = 5;
    writeFile("m.c", "int f(void)\n{\n    a();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(FindFuncEntry("a"), a);  // no second entry
    EXPECT_EQ(a->Used, 0);
    EXPECT_EQ(a->Name, defined("f")->calls->name);
    EXPECT_EQ(a->Parent, defined("f"));
    EXPECT_STREQ(a->ModuleName, source.c_str());
}

TEST_F(RecordingTest, CallsElsewhereDoNotRaiseTheFirstFunctionsCounts) {
    defineModule(source, {"f", "g"});
    writeFile("m.c", "int f(void)\n{\n    x();\n}\nint g(void)\n{\n    x(); x();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "x:1");
    EXPECT_EQ(callsOf("g"), "x:2");
}

TEST_F(RecordingTest, FunctionDefinedTwiceGathersBothBodies) {
    defineModule(source, {"f"});
    writeFile("m.c", "int f(void)\n{\n    a();\n}\nint f(void)\n{\n    a(); b();\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("f"), "a:2 b:1");
    EXPECT_EQ(usedOf("f"), 2);
}

TEST_F(RecordingTest, FullFlatTable) {
    defineModule(source, {"f"});
    static char filler[] = "filler";
    for (LONG i = 1; i < MAX_SFUNCS; ++i) SetFuncEntry(i, sfuncs{filler, 7, nullptr, filler});
    writeFile("m.c", "int f(void)\n{\n    a();\n    while(x) {}\n}\n");
    ASSERT_EQ(scan({source}), 0);
    const std::string full = "SFuncs[ 8000 (MAX) ] Array will overflow!!;";
    int times = 0;
    for (size_t at = err.find(full); at != std::string::npos; at = err.find(full, at + 1)) ++times;
    EXPECT_EQ(times, 2);  // at the definition and at the call, not at the keyword
    EXPECT_EQ(callsOf("f"), "a:1");                           // the call is still recorded
    EXPECT_EQ(FindFuncEntry("a"), nullptr);                   // but gets no entry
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
        long live = exec_test::LiveAllocations();
        exec_test::FailAllocationAt(failing);
        ASSERT_EQ(scan({source}), 0);
        EXPECT_EQ(callsOf("f"), "b:1");
        EXPECT_EQ(FindFuncEntry("a"), nullptr);
        EXPECT_EQ(exec_test::LiveAllocations() - live, 2);  // b's record and name only
        ASSERT_EQ(requesters().size(), 1u);
        EXPECT_EQ(requesters()[0].title, "System PROBLEM:");
        EXPECT_EQ(requesters()[0].body, "Ran out of Memory!");
        EXPECT_EQ(requesters()[0].buttons, "Aaarrgghh!!");
    }
}

TEST_F(RecordingTest, LongNamesAreCutTo511) {
    std::string longName = rep(600, 'q');
    std::string cut = rep(511, 'q');
    defineModule(source, {cut.c_str()});
    writeFile("m.c", "int " + longName + "(void)\n{\n    " + longName + "(1);\n    " + rep(700, 'r') +
                         "(g(1));\n}\n");
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf(cut.c_str()), cut + ":1 " + rep(511, 'r') + ":1 g:1");
    EXPECT_EQ(usedOf(cut.c_str()), 2);  // its definition and its own call
}

TEST(RecordingHelpers, StripOffGarbage) {
    struct Case {
        std::string token, stripped;
    } cases[] = {
        {"abc(def)", "abc"}, {"abc", "abc"}, {"(x)", ""}, {"f(g(1))", "f"},
        {rep(600, 'n') + "(1)", rep(511, 'n')},
    };
    for (auto &c : cases) {
        std::vector<char> token(c.token.begin(), c.token.end());
        token.push_back('\0');
        StripOffGarbage(token.data());
        EXPECT_EQ(std::string(token.data()), c.stripped);
    }
}

TEST_F(RecordingTest, FindLastFuncEntryAndListChecks) {
    EXPECT_EQ(FindLastFuncEntry(SFuncs), 0);
    defineModule(source, {"f", "g"});
    EXPECT_EQ(FindLastFuncEntry(SFuncs), 2);
    EXPECT_FALSE(ChkFuncList("f", nullptr));
    EXPECT_TRUE(ChkFuncList("g", Modules[0].deffncs));
    EXPECT_FALSE(ChkFuncList("G", Modules[0].deffncs));
    IncrementUsedCount("g", Modules[0].deffncs);
    IncrementUsedCount("nothing", Modules[0].deffncs);
    EXPECT_EQ(usedOf("g"), 1);
    static char filler[] = "x";
    for (LONG i = 0; i < MAX_SFUNCS; ++i) SetFuncEntry(i, sfuncs{filler, 0, nullptr, nullptr});
    testing::internal::CaptureStderr();
    EXPECT_EQ(FindLastFuncEntry(SFuncs), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SFuncs[ 8000 (MAX) ] Array will overflow!!;");
    for (LONG i = 0; i < MAX_SFUNCS; ++i) SetFuncEntry(i, sfuncs{});
}

// Two modules, one listed: counts of definitions and same-module calls, a definition no
// module holds (its body goes on to main), and entries taken over by new calls records.
TEST_F(RecordingTest, CountsEntriesAndTracesOfOneFile) {
    std::string a = path("a.c"), b = path("b.c");
    defineModule(a, {"helper", "main", "twice"}, 5);
    defineModule(b, {"lib_fn"}, 5);
    writeFile("a.c",
              "int helper(int x)\n{\n    return x;\n}\n"
              "int main(void)\n{\n    helper(1);\n    helper(2);\n    lib_fn();\n    puts(\"hi\");\n"
              "    main();\n}\n"
              "int stray(void)\n{\n    helper(3);\n}\n");
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(defTrace("helper") + defTrace("main") + callTrace("helper") +
                                      callTrace("helper") + callTrace("lib_fn") + callTrace("puts") +
                                      callTrace("main") + notInTrace("stray") + callTrace("helper"),
                                  a));
    EXPECT_EQ(callsOf("main"), "helper:3 lib_fn:1 puts:1 main:1");
    EXPECT_EQ(callsOf("helper"), "");
    EXPECT_EQ(usedOf("helper"), 4);  // its definition and three calls in its module
    EXPECT_EQ(usedOf("main"), 2);    // its definition and its own call
    EXPECT_EQ(usedOf("twice"), 0);
    EXPECT_EQ(usedOf("lib_fn"), 0);  // defined in another module
    Function *main = SearchModules("main");
    struct Entry {
        const char *name;
        LONG used;
        Function *parent;
        const char *module;
        Function *record;  // whose name the entry points at
    } entries[] = {
        {"helper", 0, main, Modules[0].name, callRecord("main", "helper")},
        {"main", 0, main, Modules[0].name, callRecord("main", "main")},
        {"twice", 5, nullptr, Modules[0].name, SearchModules("twice")},
        {"lib_fn", 0, main, Modules[1].name, callRecord("main", "lib_fn")},
        {"puts", 0, main, Modules[0].name, callRecord("main", "puts")},
    };
    for (size_t i = 0; i < std::size(entries); ++i) {
        SCOPED_TRACE(entries[i].name);
        ASSERT_NE(entries[i].record, nullptr);
        EXPECT_EQ(SFuncs[i].Name, entries[i].record->name);
        EXPECT_EQ(SFuncs[i].Used, entries[i].used);
        EXPECT_EQ(SFuncs[i].Parent, entries[i].parent);
        EXPECT_EQ(SFuncs[i].ModuleName, entries[i].module);
    }
    EXPECT_EQ(SFuncs[std::size(entries)].Name, nullptr);  // the stray definition took none
}

// A definition found only in another module becomes current there; calls still count in the
// module being scanned, and entries without a module get the scanned one.
TEST_F(RecordingTest, DefinitionOfAnotherModule) {
    std::string a = path("a.c"), b = path("b.c");
    defineModule(a, {"first", "helper"});
    defineModule(b, {"shared"});
    static char x[] = "x";
    sfuncs *sharedEntry = FindFuncEntry("shared");
    sharedEntry->ModuleName = nullptr;
    SetFuncEntry(FindBlankSFunc(), sfuncs{x, 9, nullptr, nullptr});
    writeFile("a.c", "int shared(void)\n{\n    helper();\n    x();\n}\n");
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(defTrace("shared") + callTrace("helper") + callTrace("x"), a));
    EXPECT_EQ(callsOf("shared"), "helper:1 x:1");
    EXPECT_EQ(callsOf("first"), "");
    EXPECT_EQ(usedOf("shared"), 1);
    EXPECT_EQ(usedOf("helper"), 1);
    EXPECT_EQ(sharedEntry->ModuleName, Modules[0].name);  // the module of the scanned file
    sfuncs *xEntry = FindFuncEntry("x");
    ASSERT_NE(xEntry, nullptr);
    EXPECT_EQ(xEntry->Name, callRecord("shared", "x")->name);
    EXPECT_EQ(xEntry->Used, 0);
    EXPECT_EQ(xEntry->Parent, SearchModules("shared"));
    EXPECT_EQ(xEntry->ModuleName, Modules[0].name);
}

// Both branches of a conditional define f: both bodies are f's, and f is met twice.
TEST_F(RecordingTest, FunctionDefinedInBothBranches) {
    std::string a = path("a.c");
    defineModule(a, {"f"});
    writeFile("a.c", "#ifdef A\nint f(int x)\n{\n    a();\n}\n#else\nint f(long x)\n{\n    b();\n    a();\n}\n#endif\n");
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(defTrace("f") + callTrace("a") + defTrace("f") + callTrace("b") +
                                      callTrace("a"),
                                  a));
    EXPECT_EQ(callsOf("f"), "a:2 b:1");
    EXPECT_EQ(usedOf("f"), 2);
}

// A full table: message 37, without a line end, at every definition and every call that
// passes the keyword test; the call is still recorded, and no entry is overwritten.
TEST_F(RecordingTest, FullTable) {
    std::string a = path("a.c");
    defineModule(a, {"f"});
    static char filler[] = "filler";
    for (LONG i = FindBlankSFunc(); i >= 0; i = FindBlankSFunc()) SetFuncEntry(i, sfuncs{filler, 7, nullptr, filler});
    writeFile("a.c", "int f(void)\n{\n    if(x) g();\n    g();\n}\nint nope(void)\n{\n}\n");
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(full + defTrace("f") + full + callTrace("g") + full + callTrace("g") + full +
                                      notInTrace("nope"),
                                  a));
    EXPECT_EQ(callsOf("f"), "g:2");
    EXPECT_EQ(FindFuncEntry("g"), nullptr);
    for (LONG i = 1; i < MAX_SFUNCS; ++i) ASSERT_EQ(SFuncs[i].Name, filler);
}

// In a module without functions there is no current function: calls are not recorded, but
// the full table is told at every call as at every definition.
TEST_F(RecordingTest, FullTableWithoutCurrentFunction) {
    std::string b = path("b.c");
    defineModule(b, {});
    static char filler[] = "filler";
    for (LONG i = FindBlankSFunc(); i >= 0; i = FindBlankSFunc()) SetFuncEntry(i, sfuncs{filler, 7, nullptr, filler});
    writeFile("b.c", "int h(void)\n{\n    k();\n    while(x) {}\n}\n");
    ASSERT_EQ(scan({b}), 0);
    EXPECT_EQ(err, "Processing " + b + " functions..." + withModule(full + notInTrace("h") + full, b));
    EXPECT_EQ(FindFuncEntry("k"), nullptr);
}
