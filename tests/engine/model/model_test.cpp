// model_test.cpp: the module table, the function lists and the flat table.
#include <cstring>

#include "engine/model/stats.h"
#include "platform/exec.h"
#include "tests/engine/model/fixture.h"

using ModelTest = EngineTest;

TEST_F(ModelTest, ModulesAreUniqueExactAndFillTheFirstEmptySlot) {
    EXPECT_TRUE(AddModule("work:a.c"));
    EXPECT_TRUE(AddModule("work:b.c"));
    EXPECT_TRUE(AddModule("work:a.c"));  // present: success, no second slot
    EXPECT_EQ(CountModules(Modules), 2);
    EXPECT_EQ(ModCnt, 2);
    // A hit returns the slot index, 0 to 999, so 1000 can never be a real slot and serves as the
    // answer for a miss.
    EXPECT_EQ(FindModule("work:a.c"), 0);
    EXPECT_EQ(FindModule("work:b.c"), 1);
    EXPECT_EQ(FindModule("Work:A.c"), 1000);  // letter case matters
    EXPECT_EQ(FindModule("work:c.c"), 1000);
    EXPECT_EQ(FindNextEmptyModule(Modules), 2);
}

TEST_F(ModelTest, FullModuleTableRefusesANewNameAndWritesNothingBeyondIt) {
    char name[32];
    for (int i = 0; i < 1000; ++i) {
        // The same buffer is overwritten on each pass, so the table must keep its own copy of each
        // name. If it kept the pointer, every slot would read as the latest name and the count
        // could not reach 1000.
        std::snprintf(name, sizeof name, "m%d.c", i);
        ASSERT_TRUE(AddModule(name));
    }
    // Taken once the table is full, so a record or name left behind by the refused add would show
    // as a higher count.
    long live = exec_test::LiveAllocations();
    EXPECT_FALSE(AddModule("one-too-many.c"));
    EXPECT_TRUE(AddModule("m999.c"));  // an existing name still succeeds
    EXPECT_EQ(exec_test::LiveAllocations(), live);
    EXPECT_EQ(CountModules(Modules), 1000);
    EXPECT_EQ(FindNextEmptyModule(Modules), 1000);
}

TEST_F(ModelTest, AddingAFunctionTwiceRaisesItsCount) {
    Module *m = module("work:a.c");
    EXPECT_TRUE(AddFunction(m, "main", m->deffncs));
    EXPECT_TRUE(AddFunction(m, "foo", m->deffncs));
    EXPECT_TRUE(AddFunction(m, "main", m->deffncs));
    ASSERT_NE(m->deffncs, nullptr);
    EXPECT_STREQ(m->deffncs->name, "main");
    // The first add leaves the count at 0 and each repeat raises it by one, so two adds of main
    // give 1 and a single add of foo gives 0.
    EXPECT_EQ(m->deffncs->used, 1);
    ASSERT_NE(m->deffncs->next, nullptr);
    EXPECT_STREQ(m->deffncs->next->name, "foo");
    EXPECT_EQ(m->deffncs->next->used, 0);
    EXPECT_EQ(m->deffncs->next->next, nullptr);
    EXPECT_EQ(FindFunction("foo", m->deffncs), m->deffncs->next);
    EXPECT_EQ(FindFunction("Foo", m->deffncs), nullptr);
    EXPECT_EQ(FindFunction("foo", nullptr), nullptr);
}

TEST_F(ModelTest, FailedAllocationsLeaveTableAndListAsTheyWere) {
    Module *m = module("work:a.c");
    ASSERT_TRUE(AddFunction(m, "first", m->deffncs));
    long live = exec_test::LiveAllocations();
    for (long failing : {1L, 2L}) {  // the record, then its name
        SCOPED_TRACE(failing);
        // With 2 the record has already been obtained when its name fails, so AddFunction must
        // give the record back or the live count ends one too high. Passing 0 afterwards switches
        // the failure off.
        exec_test::FailAllocationAt(failing);
        EXPECT_FALSE(AddFunction(m, "second", m->deffncs));
        exec_test::FailAllocationAt(0);
        EXPECT_EQ(m->deffncs->next, nullptr);
        EXPECT_EQ(exec_test::LiveAllocations(), live);
    }
    exec_test::FailAllocationAt(1);
    EXPECT_FALSE(AddModule("work:b.c"));
    exec_test::FailAllocationAt(0);
    EXPECT_EQ(FindModule("work:b.c"), 1000);
    EXPECT_EQ(CountModules(Modules), 1);
    EXPECT_EQ(exec_test::LiveAllocations(), live);
}

TEST_F(ModelTest, SearchModulesLooksOnlyAtTheFirstModCntSlots) {
    Module *a = module("a.c");
    Module *b = module("b.c");
    define(a, "alpha", 0);
    define(b, "beta", 0);
    // Both slots are filled, but the search trusts ModCnt and not the slots' contents. With 1 it
    // reads slot 0 only, so beta in slot 1 stays hidden until the count is 2.
    ModCnt = 0;
    EXPECT_EQ(SearchModules("alpha"), nullptr);
    ModCnt = 1;
    EXPECT_EQ(SearchModules("alpha"), a->deffncs);
    EXPECT_EQ(SearchModules("beta"), nullptr);
    ModCnt = 2;
    EXPECT_EQ(SearchModules("beta"), b->deffncs);
    // The first module in slot order wins for a name defined twice.
    define(b, "alpha", 0);
    EXPECT_EQ(SearchModules("alpha"), a->deffncs);
}

TEST_F(ModelTest, FlatTableLookupsScanFromTheFirstEntry) {
    EXPECT_EQ(FindBlankSFunc(), 0);
    EXPECT_EQ(CountSFuncs(), 0);
    static char f[] = "f", g[] = "g", f2[] = "f";
    SetFuncEntry(0, sfuncs{f, 0, nullptr, nullptr});
    SetFuncEntry(1, sfuncs{g, 0, nullptr, nullptr});
    SetFuncEntry(2, sfuncs{f2, 0, nullptr, nullptr});
    SetFuncEntry(4, sfuncs{g, 0, nullptr, nullptr});  // a gap: the first empty entry is 3
    // Entries 0 and 2 both hold the name f, and the lower index wins.
    EXPECT_EQ(FindFuncEntry("f"), &SFuncs[0]);
    EXPECT_EQ(FindFuncEntry("g"), &SFuncs[1]);
    EXPECT_EQ(FindFuncEntry("h"), nullptr);
    EXPECT_EQ(FindBlankSFunc(), 3);
    // Counting goes on past the gap: entries 0, 1, 2 and 4 are filled, which gives 4, while the
    // blank search stops at 3.
    EXPECT_EQ(CountSFuncs(), 4);
    EXPECT_EQ(fCount, 4);
    fillEntries(f);
    // A full flat table answers -1, unlike the module table, which answers with its size.
    EXPECT_EQ(FindBlankSFunc(), -1);
    EXPECT_EQ(CountSFuncs(), 8000);
    fillEntries(nullptr);
}

TEST_F(ModelTest, FreeingReleasesEveryNameRecordAndCallsList) {
    long live = exec_test::LiveAllocations();
    FreeModules(Modules);  // an empty table releases nothing
    EXPECT_EQ(exec_test::LiveAllocations(), live);
    Module *m = module("work:a.c");
    Function *main = define(m, "main", 1);
    call(main, "puts", 2);
    call(main, "exit", 1);
    // This record hangs in no module's list, so RetireCalls is the only way FreeModules can reach
    // it. Both record and name come from AllocVec because the model takes them over and frees
    // them.
    Function *detached = static_cast<Function *>(AllocVec(sizeof(Function), MEMF_CLEAR));
    detached->name = static_cast<STRPTR>(AllocVec(4, MEMF_CLEAR));
    RetireCalls(detached);  // a list the diagram took away is still freed with the model
    FreeModules(Modules);
    EXPECT_EQ(Modules[0].name, nullptr);
    EXPECT_EQ(Modules[0].deffncs, nullptr);
    // Back at the count taken before the first module was made, so modules, functions, calls and
    // the retired record are all released.
    EXPECT_EQ(exec_test::LiveAllocations(), live);
}
