// callgraph_test.cpp: the call graph as read from the model and the location table: modules,
// functions with their modules, lines and uses, calls with counts and lines, references; the
// roots of a library; and that neither reading it nor printing the diagram changes the other.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/model/tables.h"
#include "engine/report/diagram.h"
#include "tests/engine/graph/graph_fixture.h"

namespace {
using Lines = std::vector<LONG>;

struct CallWant {
    const char *caller, *callee;
    LONG count;
    Lines lines;
};

void expectCalls(const CallGraph &g, const std::vector<CallWant> &want) {
    ASSERT_EQ(g.calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const GraphCall &c = g.calls[i];
        EXPECT_EQ(g.functions[c.caller].name, want[i].caller) << i;
        EXPECT_EQ(g.functions[c.callee].name, want[i].callee) << i;
        EXPECT_EQ(c.count, want[i].count) << i;
        EXPECT_EQ(c.lines, want[i].lines) << i;
    }
}
}  // namespace

class CallGraphTest : public GraphTest {};

namespace {
// The names of graph functions, in order.
std::vector<std::string> namesOf(const std::vector<size_t> &functions) {
    std::vector<std::string> names;
    for (size_t f : functions) names.push_back(KeptCallGraph().functions[f].name);
    return names;
}
}  // namespace

TEST_F(CallGraphTest, TheDemoProgramGivesItsModuleFunctionsCallsAndLines) {
    demoProgram();
    Modules[0].length = 15;
    Modules[0].size = 150;
    const CallGraph &g = keep();
    ASSERT_EQ(g.modules.size(), 1u);
    EXPECT_EQ(g.modules[0].path, "demo.c");
    EXPECT_EQ(g.modules[0].lines, 15u);
    EXPECT_EQ(g.modules[0].bytes, 150);
    // Defined functions in list order, then the library's; uses count the calls made to each.
    struct Want {
        const char *name;
        LONG module, line, uses;
    } want[] = {{"main", 0, 2, 0}, {"a", 0, 8, 1}, {"b", 0, 12, 2}, {"printf", LIBRARY_MODULE, NO_LINE, 1}};
    ASSERT_EQ(g.functions.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(g.functions[i].name, want[i].name);
        EXPECT_EQ(g.functions[i].module, want[i].module) << want[i].name;
        EXPECT_EQ(g.functions[i].line, want[i].line) << want[i].name;
        EXPECT_EQ(g.functions[i].uses, want[i].uses) << want[i].name;
    }
    expectCalls(g, {{"main", "a", 1, {4}}, {"main", "b", 1, {5}}, {"a", "b", 1, {10}}, {"b", "printf", 1, {14}}});
    EXPECT_EQ(g.functions[id("b")].callers, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(g.functions[id("main")].calls, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(g.roots, std::vector<size_t>{0});
    EXPECT_TRUE(g.references.empty());
}

TEST_F(CallGraphTest, WithoutLocationsThereAreNoLinesAndCountsComeFromTheModel) {
    mutualProgram();  // odd calls even twice
    const CallGraph &g = keep();
    for (const GraphFunction &f : g.functions) EXPECT_EQ(f.line, NO_LINE) << f.name;
    expectCalls(g, {{"main", "even", 1, {}}, {"even", "odd", 1, {}}, {"odd", "even", 2, {}}});
    EXPECT_EQ(g.functions[id("even")].uses, 3);
}

TEST_F(CallGraphTest, LinesOfSitesTheModelDoesNotHoldAreLeftOut) {
    demoProgram();
    RecordCallLine(0, "main", "nothing", 30);  // a call the model never recorded
    RecordCallLine(0, "nobody", "a", 31);      // in a body the model does not know
    RecordCallLine(0, "main", "a", 0);         // no line at all
    RecordDefinitionLine(0, "main", 40);       // a second definition line: the first one stays
    RecordDefinitionLine(7, "a", 50);          // a slot without a module: the name decides
    const CallGraph &g = keep();
    EXPECT_EQ(g.calls[0].lines, Lines{4});
    EXPECT_EQ(g.functions[id("main")].line, 2);
    EXPECT_EQ(g.functions[id("a")].line, 8);
}

TEST_F(CallGraphTest, ReferencesJoinTheirFunctionsWithTheirLines) {
    callbackProgram();
    RecordReference(0, "sort", "cmp", 9);     // the same reference again: one entry, two lines
    RecordReference(0, "", "cmp", 20);        // a table at file scope
    RecordReference(0, "sort", "qsort", 7);   // no defined function: left out
    RecordReference(0, "nobody", "cmp", 8);   // a body the model does not know: left out
    RecordReference(0, "main", "unknown", 3); // no such function: left out
    const CallGraph &g = keep();
    ASSERT_EQ(g.references.size(), 2u);
    EXPECT_EQ(g.references[0].referrer, id("sort"));
    EXPECT_EQ(g.references[0].referenced, static_cast<size_t>(id("cmp")));
    EXPECT_EQ(g.references[0].module, 0);
    EXPECT_EQ(g.references[0].lines, (Lines{7, 9}));
    EXPECT_EQ(g.references[1].referrer, FILE_SCOPE);
    EXPECT_EQ(g.references[1].lines, Lines{20});
    EXPECT_EQ(g.functions[id("cmp")].referencedBy, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(g.functions[id("sort")].references, std::vector<size_t>{0});
    EXPECT_TRUE(g.functions[id("cmp")].callers.empty());
    expectCalls(g, {{"sort", "qsort", 1, {}}, {"main", "sort", 1, {}}});
}

TEST_F(CallGraphTest, UnderTheClassicRulesANameDefinedTwiceIsOneFunction) {
    module("one.c", {"main", "helper"});
    module("two.c", {"helper", "other"});
    body("one.c", "main", {"helper"});
    body("two.c", "other", {"helper"});
    body("two.c", "helper", {"puts"});  // the body of the second helper, which the diagram never expands
    RecordDefinitionLine(1, "helper", 3);
    RecordDefinitionLine(0, "helper", 7);
    const CallGraph &g = keep();
    ASSERT_EQ(g.functions.size(), 3u);  // main, helper, other: one helper, in the module of the first
    EXPECT_EQ(g.functions[1].name, "helper");
    EXPECT_EQ(g.functions[1].module, 0);
    EXPECT_EQ(g.functions[1].line, 7);
    EXPECT_EQ(g.functions[1].uses, 2);
    expectCalls(g, {{"main", "helper", 1, {}}, {"other", "helper", 1, {}}});
}

TEST_F(CallGraphTest, UnderTheModernRulesEachFileHasItsOwnDefinitionAndStaticsStayInTheirFile) {
    RulesInForce modern(crules::RuleSet::Modern);
    module("one.c", {"main", "helper"});
    module("two.c", {"helper", "other"});
    module("three.c", {"third", "solo"});
    module("four.c", {"solo"});
    FindDefinedFunction(&Modules[3], "solo")->isStatic = TRUE;  // four.c's solo is its own
    body("one.c", "main", {"helper"});
    body("two.c", "other", {"helper"});
    body("two.c", "helper", {"puts"});
    body("three.c", "third", {"helper", "solo"});
    body("four.c", "solo", {"helper"});
    RecordDefinitionLine(1, "helper", 3);
    const CallGraph &g = keep();
    // main, helper, helper, other, third, solo, solo, puts
    ASSERT_EQ(g.functions.size(), 8u);
    auto in = [&](const char *name, LONG module) { return static_cast<size_t>(g.findIn(name, module)); };
    EXPECT_EQ(g.functions[in("helper", 1)].line, 3);
    EXPECT_EQ(g.functions[in("helper", 0)].line, NO_LINE);
    EXPECT_TRUE(g.functions[in("helper", 0)].duplicate);
    EXPECT_TRUE(g.functions[in("helper", 1)].duplicate);
    EXPECT_FALSE(g.functions[in("solo", 2)].duplicate);
    EXPECT_TRUE(g.functions[in("solo", 3)].isStatic);
    auto callee = [&](size_t caller, const char *name) {
        for (size_t c : g.functions[caller].calls)
            if (g.functions[g.calls[c].callee].name == name) return g.calls[c].callee;
        return g.functions.size();
    };
    EXPECT_EQ(callee(in("main", 0), "helper"), in("helper", 0));   // its own file's
    EXPECT_EQ(callee(in("other", 1), "helper"), in("helper", 1));  // its own file's
    EXPECT_EQ(callee(in("third", 2), "helper"), in("helper", 0));  // the first that is not static
    EXPECT_EQ(callee(in("third", 2), "solo"), in("solo", 2));      // its own, four.c's is static
    EXPECT_EQ(callee(in("solo", 3), "helper"), in("helper", 0));
    EXPECT_EQ(g.functions[in("helper", 1)].calls.size(), 1u);     // puts
}

TEST_F(CallGraphTest, ReadingTheGraphLeavesTheModelAsItWas) {
    demoProgram();
    CountModules(Modules);
    Function *main = FindDefinedFunction(&Modules[0], "main");
    Function *firstCall = main->calls;
    LONG used = main->used;
    keep();
    EXPECT_EQ(main->calls, firstCall);
    EXPECT_EQ(main->used, used);
    EXPECT_STREQ(main->calls->name, "a");
}

TEST_F(CallGraphTest, TheKeptGraphDoesNotChangeWhenTheDiagramDetachesCalls) {
    demoProgram();
    keep();
    outputFP = std::tmpfile();
    SortFunctions(CountSFuncs());
    TagLibraryFuncs();
    EXPECT_EQ(PrintFunctionCalls(0, FindDefinedFunction(&Modules[0], "main")), 0);
    EXPECT_EQ(FindDefinedFunction(&Modules[0], "main")->calls, nullptr);  // the printer took them
    const CallGraph &g = KeptCallGraph();
    EXPECT_EQ(g.calls.size(), 4u);
    EXPECT_EQ(g.functions[id("b")].uses, 2);
}

TEST_F(CallGraphTest, TheRootsOfAProgramAreTheFunctionsNoOtherOneCallsOrReferences) {
    struct Case {
        const char *program;
        void (GraphTest::*build)();
        std::vector<std::string> roots;
    } cases[] = {
        {"demo", &GraphTest::demoProgram, {"main"}},
        {"recursion (f calls itself, g is called)", &GraphTest::recursionProgram, {"main"}},
        {"mutual recursion", &GraphTest::mutualProgram, {"main"}},
        {"callback (cmp is referenced)", &GraphTest::callbackProgram, {"main"}},
        {"library without main", &GraphTest::libraryProgram, {"lib_open", "lib_close"}},
    };
    for (const Case &c : cases) {
        ResetModel();
        ClearLocations();
        (this->*c.build)();
        EXPECT_EQ(namesOf(AllRoots(keep())), c.roots) << c.program;
    }
}

TEST_F(CallGraphTest, AFunctionThatOnlyCallsItselfOrIsInATableIsARoot) {
    module("walk.c", {"walk", "visit", "handler"});
    body("walk.c", "walk", {"walk", "visit"});
    RecordReference(0, "", "handler", 5);   // an operations table: no listed function refers
    RecordReference(0, "visit", "visit", 9);  // a function naming itself
    EXPECT_EQ(namesOf(AllRoots(keep())), (std::vector<std::string>{"walk", "handler"}));
}

TEST_F(CallGraphTest, KeptRootsAreKnownFunctionsOnceEach) {
    demoProgram();
    keep({"b", "nothing", "printf", "b"});
    EXPECT_EQ(KeptCallGraph().roots, (std::vector<size_t>{2, 3}));
}

TEST_F(CallGraphTest, ReferencedNeverCalledNeedsTheReferencesViewAReferenceAndNoCall) {
    callbackProgram();
    RecordReference(0, "main", "sort", 11);  // sort is called as well
    keep();
    auto of = [](const char *name) { return KeptCallGraph().find(name); };
    EXPECT_FALSE(ReferencedNeverCalled(of("cmp")));  // the view is off
    Views.references = true;
    EXPECT_TRUE(ReferencedNeverCalled(of("cmp")));
    EXPECT_FALSE(ReferencedNeverCalled(of("sort")));
    EXPECT_FALSE(ReferencedNeverCalled(of("main")));
    EXPECT_FALSE(ReferencedNeverCalled(of("qsort")));
    EXPECT_FALSE(ReferencedNeverCalled(-1));
}
