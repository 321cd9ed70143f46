// calls_index_test.cpp: the index of the calls lists against walks of the lists: long lists
// recorded by the call scan, lists changed by hand or detached by the diagram, a freed model.
#include <string>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/scan/recording.h"
#include "platform/exec.h"
#include "tests/support/engine_support.h"

namespace {
using testsupport::writable;

class CallsIndexTest : public testsupport::CallScanTest {
protected:
    CallsIndexTest() : CallScanTest("ramulet-calls-index") {}

    // main's body calls g0 .. g(n-1), then the same names backwards with an argument.
    void scanMain(int n) {
        source = path("m.c");
        defineModule(source, {"main"});
        std::string body;
        for (int k = 0; k < n; ++k) body += "    g" + std::to_string(k) + "();\n";
        for (int k = n - 1; k >= 0; --k) body += "    g" + std::to_string(k) + "(x);\n";
        writeFile("m.c", "int main(int x)\n{\n" + body + "}\n");
        ASSERT_EQ(scan({source}), 0);
    }
    static Function *walk(Function *caller, const std::string &name) { return FindFunction(name.c_str(), caller->calls); }
    std::string source;
};

// One record a name, in the order of the first calls, each counted twice (once a half).
TEST_F(CallsIndexTest, ALongListKeepsTheOrderAndCountsOfTheWalk) {
    scanMain(200);
    std::string expected;
    for (int k = 0; k < 200; ++k) expected += (k ? " g" : "g") + std::to_string(k) + ":2";
    EXPECT_EQ(callsOf("main"), expected);
    Function *main = SearchModules("main");
    ASSERT_NE(main, nullptr);
    for (int k = 0; k < 200; ++k) {
        std::string name = "g" + std::to_string(k);
        EXPECT_EQ(FindCall(main, name.c_str()), walk(main, name)) << name;
        EXPECT_NE(FindCall(main, name.c_str()), nullptr) << name;
    }
    EXPECT_EQ(FindCall(main, "g200"), nullptr);
    EXPECT_EQ(FindCall(main, nullptr), nullptr);
    EXPECT_EQ(FindCall(nullptr, "g1"), nullptr);
}

// A record linked behind the list by hand is found and counted; a list the diagram detached
// is gone for the index too, and the calls recorded next start a new list.
TEST_F(CallsIndexTest, ListsChangedOutsideTheRecordingAreSeen) {
    for (int n : {3, 40}) {  // a list that is walked, and one with a table
        SCOPED_TRACE(n);
        TearDown();
        SetUp();
        scanMain(n);
        Function *main = SearchModules("main");
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(FindCall(main, "late"), nullptr);
        auto *late = static_cast<Function *>(AllocVec(sizeof(Function), MEMF_CLEAR));
        late->name = static_cast<STRPTR>(AllocVec(5, MEMF_CLEAR));
        StringCopy(late->name, "late");
        late->used = 1;
        Function *tail = main->calls;
        while (tail->next) tail = tail->next;
        tail->next = late;
        EXPECT_EQ(FindCall(main, "late"), late);
        CurrentModule = &Modules[0];
        CurrentFuncDefn = main;
        auto call = writable("late(x)");
        testing::internal::CaptureStderr();
        AddCalledFunc(call.data());
        auto fresh = writable("fresh()");
        AddCalledFunc(fresh.data());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(late->used, 2);
        ASSERT_NE(late->next, nullptr);
        EXPECT_STREQ(late->next->name, "fresh");

        Function *detached = main->calls;  // as the diagram expands main
        main->calls = nullptr;
        RetireCalls(detached);
        EXPECT_EQ(FindCall(main, "g0"), nullptr);
        EXPECT_EQ(FindCall(main, "late"), nullptr);
        ASSERT_EQ(scan({source}), 0);
        EXPECT_EQ(callsOf("main").substr(0, 10), "g0:2 g1:2 ");
        EXPECT_EQ(FindCall(main, "g1"), walk(main, "g1"));
        EXPECT_EQ(FindCall(main, "late"), nullptr);
    }
}

// Freeing the model frees every list: what is recorded afterwards is found in the new lists
// only (the sanitizers see any use of a freed record).
TEST_F(CallsIndexTest, AFreedModelLeavesNothingBehind) {
    scanMain(40);
    ResetModel();
    scanMain(20);
    Function *main = SearchModules("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(FindCall(main, "g19"), walk(main, "g19"));
    EXPECT_EQ(FindCall(main, "g30"), nullptr);
    FreeModules(Modules);
    ResetModel();
}
}  // namespace
