// selection_test.cpp: what a view shows: shell patterns on names, the roots-down and
// callers-up selections with --depth, --exclude and --no-library, the calls back into the
// current path, and the walk of a callers tree.
#include <gtest/gtest.h>

#include "engine/graph/glob.h"
#include "engine/graph/selection.h"
#include "tests/engine/graph/graph_fixture.h"

namespace {
// The names of the shown functions, in graph order.
std::vector<std::string> shownNames(const CallGraph &g, const std::vector<bool> &shown) {
    // The flags in shown run parallel to g.functions, one for each index, so the names come out in
    // graph order whatever order a selection reached them in. The expected lists below rely on
    // that.
    std::vector<std::string> names;
    for (size_t f = 0; f < g.functions.size(); ++f)
        if (shown[f]) names.push_back(g.functions[f].name);
    return names;
}

// The shown calls as "caller>callee".
std::vector<std::string> shownCalls(const CallGraph &g, const std::vector<bool> &shown) {
    std::vector<std::string> calls;
    // One entry for each GraphCall, not for each call site: odd calling even twice is a single
    // "odd>even", since repeated calls are joined in its count.
    for (size_t c = 0; c < g.calls.size(); ++c)
        if (shown[c]) calls.push_back(g.functions[g.calls[c].caller].name + ">" + g.functions[g.calls[c].callee].name);
    return calls;
}

using Names = std::vector<std::string>;

ViewSettings depth(LONG levels) {
    ViewSettings v;
    v.depth = levels;
    return v;
}
ViewSettings excluding(std::vector<std::string> patterns) {
    ViewSettings v;
    v.excludes = std::move(patterns);
    return v;
}
ViewSettings withoutLibrary() {
    ViewSettings v;
    v.noLibrary = true;
    return v;
}
}  // namespace

TEST(Glob, ShellPatternsOnNames) {
    // The pattern has to cover the whole name and case counts. The less obvious rows: a ] right
    // after the opening bracket is a member of the set, a [ that is never closed stands for
    // itself, a backslash takes away the meaning of *, and * matches an empty name while *? needs
    // one character.
    struct Case {
        const char *pattern, *name;
        bool matches;
    } cases[] = {
        {"main", "main", true},     {"main", "mains", false},     {"*", "", true},
        {"test_*", "test_one", true}, {"test_*", "a_test_one", false}, {"*_init", "table_init", true},
        {"*_init", "table_init2", false}, {"t?ble", "table", true}, {"t?ble", "tble", false},
        {"[abc]x", "bx", true},     {"[abc]x", "dx", false},      {"[a-c]*", "count", true},
        {"[!a-c]*", "count", false}, {"[^a-c]*", "dup", true},    {"\\*", "*", true},
        {"\\*", "x", false},        {"a*b*c", "aXbYbZc", true},   {"a*b*c", "aXbYbZ", false},
        {"[]]", "]", true},         {"[", "[", true},             {"Main", "main", false},
        {"**x", "abx", true},       {"*?", "", false},
    };
    for (const Case &c : cases) EXPECT_EQ(GlobMatch(c.pattern, c.name), c.matches) << c.pattern << " on " << c.name;
}

class SelectionTest : public GraphTest {};

TEST_F(SelectionTest, FromTheRootsDownWithinTheDepthWithoutWhatIsLeftOut) {
    demoProgram();
    const CallGraph &g = keep();
    // Graph order here is main, a, b, printf. With depth 1, a and b are both one step from main,
    // so a>b is shown as well because both its ends are, while printf, two steps down, drops out
    // together with b>printf. Excluding a function also stops the walk there: without b nothing
    // leads to printf, but without a the direct call main>b still reaches b.
    struct Case {
        const char *settings;
        ViewSettings v;
        Names functions, calls;
    } cases[] = {
        {"everything", {}, {"main", "a", "b", "printf"}, {"main>a", "main>b", "a>b", "b>printf"}},
        {"--depth 0", depth(0), {"main"}, {}},
        {"--depth 1", depth(1), {"main", "a", "b"}, {"main>a", "main>b", "a>b"}},
        {"--no-library", withoutLibrary(), {"main", "a", "b"}, {"main>a", "main>b", "a>b"}},
        {"--exclude a: b is still reached from main", excluding({"a"}), {"main", "b", "printf"},
         {"main>b", "b>printf"}},
        {"--exclude b: printf only through b", excluding({"b"}), {"main", "a"}, {"main>a"}},
        {"--exclude p* --exclude a", excluding({"p*", "a"}), {"main", "b"}, {"main>b"}},
        {"--exclude main: the root itself", excluding({"main"}), {}, {}},
    };
    for (const Case &c : cases) {
        GraphSelection s = SelectDown(g, g.roots, c.v);
        EXPECT_EQ(shownNames(g, s.function), c.functions) << c.settings;
        EXPECT_EQ(shownCalls(g, s.call), c.calls) << c.settings;
    }
    // Highlighting marks the functions the selection started from, here the only root.
    GraphSelection s = SelectDown(g, g.roots, {});
    EXPECT_EQ(shownNames(g, s.highlighted), Names{"main"});
}

TEST_F(SelectionTest, ReferencesLeadDownToTheCallback) {
    callbackProgram();
    const CallGraph &g = keep();
    GraphSelection s = SelectDown(g, g.roots, {});
    // Nothing calls cmp, so it can only be here because the walk follows sort's reference to it as
    // well as calls.
    EXPECT_EQ(shownNames(g, s.function), (Names{"cmp", "sort", "main", "qsort"}));
    ASSERT_EQ(s.reference.size(), 1u);
    EXPECT_TRUE(s.reference[0]);
    // A reference needs both its ends shown, so it goes with cmp. qsort stays because sort calls
    // it directly.
    s = SelectDown(g, g.roots, excluding({"cmp"}));
    EXPECT_FALSE(s.reference[0]);
    EXPECT_EQ(shownNames(g, s.function), (Names{"sort", "main", "qsort"}));
}

TEST_F(SelectionTest, CallsBackIntoTheCurrentPathAreRecursion) {
    struct Case {
        const char *program;
        void (GraphTest::*build)();
        Names back;
    } cases[] = {
        {"demo: b is called twice, never recursively", &GraphTest::demoProgram, {}},
        {"f calls itself", &GraphTest::recursionProgram, {"f>f"}},
        {"odd calls even back", &GraphTest::mutualProgram, {"odd>even"}},
    };
    for (const Case &c : cases) {
        // Each round needs an empty model, or the modules of the program before would join the
        // next graph. keep() reads the model as it stands, so it has to come after the build.
        ResetModel();
        (this->*c.build)();
        const CallGraph &g = keep();
        // A call counts as going back when its callee is already on the path from the root. On
        // main, even, odd the call odd>even returns to even; in the demo b is reached by two paths
        // but is on neither of them twice.
        EXPECT_EQ(shownCalls(g, SelectDown(g, g.roots, {}).backCall), c.back) << c.program;
    }
}

TEST_F(SelectionTest, FromAFunctionUpToItsCallers) {
    demoProgram();
    const CallGraph &g = keep();
    // id() gives -1 for an unknown name, which the cast would turn into a huge index, so the name
    // must be in the graph.
    std::vector<size_t> b{static_cast<size_t>(id("b"))};
    GraphSelection s = SelectUp(g, b, {});
    EXPECT_EQ(shownNames(g, s.function), (Names{"main", "a", "b"}));
    // main>a belongs here although it does not end at b, because a leads on to b. b>printf does
    // not, as it leads away from b.
    EXPECT_EQ(shownCalls(g, s.call), (Names{"main>a", "main>b", "a>b"}));
    EXPECT_EQ(shownNames(g, s.highlighted), Names{"b"});
    EXPECT_EQ(shownNames(g, SelectUp(g, b, depth(0)).function), Names{"b"});
    // Without a, main is still found through its own call to b.
    EXPECT_EQ(shownNames(g, SelectUp(g, b, excluding({"a"})).function), (Names{"main", "b"}));
    // The function asked for is shown even when a pattern matches it, and so are its callers.
    EXPECT_EQ(shownNames(g, SelectUp(g, b, excluding({"b"})).function), (Names{"main", "a", "b"}));
    std::vector<size_t> printf{static_cast<size_t>(id("printf"))};
    // b is the one caller a single step up; main and a would need a second step.
    EXPECT_EQ(shownNames(g, SelectUp(g, printf, depth(1)).function), (Names{"b", "printf"}));
}

TEST_F(SelectionTest, TheWholeGraphHighlightsNothing) {
    callbackProgram();
    const CallGraph &g = keep();
    GraphSelection s = SelectAll(g);
    // With no starting point every function is shown, cmp included, and there is nothing to
    // highlight.
    EXPECT_EQ(shownNames(g, s.function).size(), g.functions.size());
    EXPECT_TRUE(shownNames(g, s.highlighted).empty());
    EXPECT_TRUE(s.reference[0]);
}

namespace {
// A callers tree as "depth name count" lines, "R" after a recursive box.
std::string walked(const CallGraph &g, const char *name, const ViewSettings &v) {
    // Boxes arrive with a caller after the box it calls and one level deeper. The count of the box
    // at depth 0 is all calls made to that function; further down it is the calls that function
    // makes to the box above it. The name must exist, for the same reason as with id().
    std::string text;
    WalkCallers(g, static_cast<size_t>(g.find(name)), v, [&](const TreeBox &b) {
        text += std::to_string(b.depth) + " " + g.functions[b.function].name + " " + std::to_string(b.count) +
                (b.recursive ? " R" : "") + "\n";
    });
    return text;
}
}  // namespace

TEST_F(SelectionTest, ACallersTreeMarksRecursionAndExpandsEachFunctionOnce) {
    mutualProgram();  // main calls even; even calls odd; odd calls even twice
    const CallGraph &g = keep();
    // even has 3 uses, 1 from main and 2 from odd. Below odd comes its caller even, with 1 call;
    // as even is already on the path, that box is marked R and its callers are not walked again,
    // which is what ends the walk.
    EXPECT_EQ(walked(g, "even", {}), "0 even 3\n1 main 1\n1 odd 2\n2 even 1 R\n");
    EXPECT_EQ(walked(g, "even", depth(1)), "0 even 3\n1 main 1\n1 odd 2\n");
    // Leaving out odd removes its box and what hangs below it, but the 3 at the top still includes
    // odd's two calls.
    EXPECT_EQ(walked(g, "even", excluding({"o*"})), "0 even 3\n1 main 1\n");
    EXPECT_EQ(walked(g, "main", {}), "0 main 0\n");
}

TEST_F(SelectionTest, ACallersTreeShowsAFunctionReachedTwiceWithoutItsCallersTheSecondTime) {
    module("dag.c", {"s", "r", "p", "q", "x"});
    body("dag.c", "s", {"r"});
    body("dag.c", "r", {"p", "q"});
    body("dag.c", "p", {"x"});
    body("dag.c", "q", {"x", "x"});
    // This program has no main, so the root is named; keep() drops names the graph does not know,
    // and its default would leave no roots.
    const CallGraph &g = keep({"s"});
    // x is called 3 times, once by p and twice by q. r is expanded down to s under p, the first
    // time it is met; under q it appears again with its count but without s. It carries no R,
    // because r is not on the path from x through q.
    EXPECT_EQ(walked(g, "x", {}), "0 x 3\n1 p 1\n2 r 1\n3 s 1\n1 q 2\n2 r 1\n");
}
