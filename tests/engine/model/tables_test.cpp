// tables_test.cpp: sorting, library tagging, target lookup and merging of the flat table.
#include "engine/model/tables.h"

#include <cstdio>
#include <cstring>

#include "engine/jobs.h"
#include "platform/exec.h"
#include "tests/engine/model/fixture.h"

namespace {
std::vector<std::string> sortedNames(LONG count) {
    std::vector<std::string> out;
    for (LONG i = 0; i < count; ++i) out.emplace_back(SFuncs[i].Name ? SFuncs[i].Name : "(null)");
    return out;
}
using Strings = std::vector<std::string>;
}  // namespace

using TablesTest = EngineTest;

TEST_F(TablesTest, SortOrdersByUnsignedBytesAndKeepsEqualNamesInOrder) {
    static char a1[] = "main", a2[] = "Main", a3[] = "_main", a4[] = "\xe9t\xe9", a5[] = "Zed",
                a6[] = "9lives", a7[] = "main";
    static char m1[] = "first.c", m2[] = "second.c";
    for (bool starved : {false, true}) {  // with and without the sort's working array
        SCOPED_TRACE(starved ? "insertion fallback" : "merge");
        ResetModel();
        entry(a1, m1);
        entry(a2, m1);
        entry(a3, m1);
        entry(a4, m1);
        entry(a5, m1);
        entry(a6, m1);
        entry(a7, m2);
        if (starved) exec_test::FailAllocationAt(1);
        SortFunctions(CountSFuncs());
        exec_test::FailAllocationAt(0);
        EXPECT_EQ(sortedNames(7), (Strings{"9lives", "Main", "Zed", "_main", "main", "main", "\xe9t\xe9"}));
        EXPECT_EQ(SFuncs[4].ModuleName, m1);  // equal names keep the order they had
        EXPECT_EQ(SFuncs[5].ModuleName, m2);
    }
}

TEST_F(TablesTest, SortIsStableOverAFullTable) {
    static char names[8][2] = {"h", "g", "f", "e", "d", "c", "b", "a"};
    for (LONG i = 0; i < 8000; ++i) entry(names[i % 8], nullptr, i);
    SortFunctions(CountSFuncs());
    for (LONG i = 1; i < 8000; ++i) {
        int order = std::string(SFuncs[i - 1].Name).compare(SFuncs[i].Name);
        ASSERT_LE(order, 0) << i;
        if (order == 0) {
            ASSERT_LT(SFuncs[i - 1].Used, SFuncs[i].Used) << i;
        }
    }
}

// A table of a whole project's size is sorted in parts side by side and merged: the result is
// the one stable sort of it, with one job or many.
TEST_F(TablesTest, ALargeTableSortedSideBySideIsSortedAndStable) {
    struct Restored {  // the rules and the jobs as they were, however the test ends
        crules::RuleSet rules = CRules;
        LONG jobs = TTBuildJobs;
        ~Restored() { CRules = rules, TTBuildJobs = jobs; }
    } restored;
    CRules = crules::RuleSet::Modern;  // a flat table that grows
    static char names[37][4];
    for (int n = 0; n < 37; ++n) std::snprintf(names[n], sizeof names[n], "f%02d", (n * 17) % 37);
    const LONG count = 150000;
    for (LONG jobs : {1, 2, 7, 16}) {
        SCOPED_TRACE(jobs);
        TTBuildJobs = jobs;
        ResetModel();
        for (LONG i = 0; i < count; ++i) entry(names[(i * 7919) % 37], nullptr, i);  // Used: the order given
        SortFunctions(CountSFuncs());
        for (LONG i = 1; i < count; ++i) {
            int order = std::strcmp(SFuncs[i - 1].Name, SFuncs[i].Name);
            ASSERT_LE(order, 0) << i;
            if (order == 0) {
                ASSERT_LT(SFuncs[i - 1].Used, SFuncs[i].Used) << i;
            }
        }
    }
}

TEST_F(TablesTest, TaggingLabelsEveryNameNoListedModuleDefines) {
    Module *a = module("work:a.c");
    Module *beyond = module("work:later.c");
    define(a, "main", 1);
    Function *late = define(beyond, "late", 0);
    Function *main = a->deffncs;
    call(main, "printf", 1);
    call(main, "late", 1);
    CountModules(Modules);
    ModCnt = 1;  // the second module is beyond the counted slots
    CountSFuncs();
    TagLibraryFuncs();
    EXPECT_EQ(FindFuncEntry("main")->ModuleName, a->name);
    EXPECT_EQ(FindFuncEntry("printf")->ModuleName, lib);
    EXPECT_EQ(FindFuncEntry("late")->ModuleName, lib);
    EXPECT_EQ(FindFuncEntry("late")->Name, late->name);
}

TEST_F(TablesTest, TargetLookup) {
    Module *a = module("work:a.c");
    Module *b = module("work:b.c");
    define(a, "main", 1);
    Function *helper = define(b, "helper", 0);
    call(a->deffncs, "printf", 1);
    Function *main = prepare("main");
    EXPECT_EQ(main, a->deffncs);
    EXPECT_EQ(FindTargetModule("helper"), 1);
    EXPECT_EQ(FindTargetFunction("helper", b), helper);
    EXPECT_EQ(FindTargetFunction("helper", a), nullptr);
    EXPECT_EQ(FindTargetModule("printf"), -1);  // only called: a library function
    EXPECT_EQ(FindTargetModule("nothing"), -1);
    EXPECT_EQ(FindTargetModule("Main"), -1);

    ResetModel();
    fCount = 0;
    EXPECT_EQ(FindTargetModule("main"), -1);  // an empty table is searched whole
    EXPECT_EQ(fCount, 8000);
}

TEST_F(TablesTest, ConsolidateMergesRunsOfEqualNames) {
    Module *a = module("a.c");
    Module *b = module("b.c");
    Function *fa = define(a, "f", 0);
    Function *fb = define(b, "f", 0);
    define(a, "g", 0);
    sfuncs *first = FindFuncEntry("f");
    first->Used = 2;
    first->Parent = fa;
    SFuncs[1].Used = 3;
    SFuncs[1].Parent = fb;
    static char f3[] = "f";
    entry(f3, a->name, 4);
    CountModules(Modules);
    SortFunctions(CountSFuncs());
    ASSERT_TRUE(ConsolidateFuncs(fCount));
    EXPECT_EQ(fCount, 2);
    EXPECT_EQ(sortedNames(3), (Strings{"f", "g", "(null)"}));
    EXPECT_EQ(SFuncs[0].Used, 9);                   // the sum of the run
    EXPECT_EQ(SFuncs[0].ModuleName, a->name);       // of the run's first entry
    EXPECT_EQ(SFuncs[0].Name, fb->name);            // name and parent of its second
    EXPECT_EQ(SFuncs[0].Parent, fb);
}

TEST_F(TablesTest, ConsolidateWithoutDuplicatesOrMemoryChangesNothing) {
    Module *a = module("a.c");
    define(a, "b", 0);
    define(a, "a", 0);
    define(a, "c", 0);
    SFuncs[0].Used = 5;
    SortFunctions(CountSFuncs());
    sfuncs before[3] = {SFuncs[0], SFuncs[1], SFuncs[2]};
    exec_test::FailAllocationAt(1);
    EXPECT_FALSE(ConsolidateFuncs(fCount));
    exec_test::FailAllocationAt(0);
    EXPECT_TRUE(ConsolidateFuncs(fCount));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SFuncs[i].Name, before[i].Name);
        EXPECT_EQ(SFuncs[i].Used, before[i].Used);
        EXPECT_EQ(SFuncs[i].ModuleName, before[i].ModuleName);
    }
    EXPECT_EQ(fCount, 3);
    ResetModel();
    EXPECT_TRUE(ConsolidateFuncs(0));  // an empty table has nothing to merge
    EXPECT_EQ(fCount, 0);
}
