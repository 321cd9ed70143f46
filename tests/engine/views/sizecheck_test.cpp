// sizecheck_test.cpp: a picture larger than --max-nodes is not given to dot: the one message
// says its size and the options that make it drawable, with the sizes counted by hand; a .dot
// file is written at any size; and a dot that fails is told with its own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/views/graphviews.h"
#include "engine/views/sizecheck.h"
#include "tests/engine/graph/graph_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/viewcheck.h"
#include "engine/scan/recording.h"

namespace {
const std::string DOT_AT_ANY_SIZE = "a .dot file is written at any size.";
}  // namespace

class SizeCheckTest : public GraphTest {
protected:
    // a.c: main calls f0 ... f9; b.c: g0 ... g9, f<k> calls g<k>, g<k+1> and g<k+2> (mod 10);
    // every g calls printf and puts. From main: 1 + 10 + 10 + 2 = 23 functions, by depth 1,
    // 11, 21, 23; calls 10 + 30 + 20 = 60; each g has three callers.
    void generated() {
        std::vector<std::string> f, g;
        for (int k = 0; k < 10; ++k) {
            f.push_back("f" + std::to_string(k));
            g.push_back("g" + std::to_string(k));
        }
        ASSERT_TRUE(AddModule("a.c"));
        ASSERT_TRUE(AddModule("b.c"));
        Module *a = &Modules[FindModule("a.c")], *b = &Modules[FindModule("b.c")];
        ASSERT_TRUE(AddFunction(a, "main", a->deffncs));
        for (const std::string &n : f) ASSERT_TRUE(AddFunction(a, n.c_str(), a->deffncs));
        for (const std::string &n : g) ASSERT_TRUE(AddFunction(b, n.c_str(), b->deffncs));
        body("a.c", "main", {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"});
        for (int k = 0; k < 10; ++k)
            calls("a.c", f[k], {g[k], g[(k + 1) % 10], g[(k + 2) % 10]});
        for (const std::string &n : g) calls("b.c", n, {"printf", "puts"});
        keep();
    }
    void calls(const char *path, const std::string &caller, const std::vector<std::string> &callees) {
        LONG slot = FindModule(path);
        CurrentModule = &Modules[slot];
        testing::internal::CaptureStderr();
        std::vector<char> name = testsupport::writable(caller);
        SetCurrentFunc(name.data());
        for (const std::string &c : callees) {
            std::vector<char> token = testsupport::writable(c + "()");
            AddCalledFunc(token.data());
        }
        testing::internal::GetCapturedStderr();
        CurrentModule = nullptr;
        CurrentFuncDefn = nullptr;
    }
    std::string file(const std::string &name) const { return dir + "/" + name; }
    bool written(const char *view, const std::string &name) {
        return WriteGraphView(*FindGraphView(view), file(name).c_str());
    }
    static std::string tooLarge(const std::string &what) { return "System PROBLEM:|" + what; }
};

TEST_F(SizeCheckTest, APictureOverTheLimitNamesTheOptionsThatMakeItDrawable) {
    generated();
    Views.maxNodes = 20;
    EXPECT_FALSE(written("graph", "g.svg"));
    EXPECT_FALSE(std::filesystem::exists(file("g.svg")));
    EXPECT_EQ(ToldByEngine, std::vector<std::string>{tooLarge(
                                file("g.svg") + " would have 23 nodes and 60 edges, more than --max-nodes 20: it is not drawn.\n"
                                                "Drawable with --depth 1: 11 nodes, --no-library --depth 1: 11 nodes, "
                                                "--module-graph: 3 modules, --callers g0: 5 nodes; " + DOT_AT_ANY_SIZE)});
    ToldByEngine.clear();
    ASSERT_TRUE(written("graph", "g.dot"));  // the text has no limit
    EXPECT_TRUE(ToldByEngine.empty());
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
    Views.maxNodes = 23;  // exactly the picture's size
    EXPECT_TRUE(written("graph", "g.svg")) << testing::PrintToString(ToldByEngine);
    Views.maxNodes = 0;  // no limit
    EXPECT_TRUE(written("graph", "g.svg"));
}

TEST_F(SizeCheckTest, ACallersPictureOrAModuleGraphOverTheLimitHasItsOwnOptions) {
    generated();
    Views.callers = {"g0"};  // g0, its callers f0, f8, f9 and theirs, main: 5 nodes, 3 + 3 calls
    Views.maxNodes = 3;      // depth 1 already gives 4
    EXPECT_FALSE(written("graph", "c.png"));
    Views.callers.clear();
    Views.maxNodes = 2;      // a.c, b.c and the library; a.c calls b.c 30 times, b.c the library 20
    EXPECT_FALSE(written("module-graph", "m.pdf"));
    EXPECT_EQ(ToldByEngine,
              (std::vector<std::string>{
                  tooLarge(file("c.png") + " would have 5 nodes and 6 edges, more than --max-nodes 3: it is not drawn.\n"
                                           "No option makes it drawable here; " + DOT_AT_ANY_SIZE),
                  tooLarge(file("m.pdf") + " would have 3 nodes and 2 edges, more than --max-nodes 2: it is not drawn.\n"
                                           "Drawable with --min-calls 30: 2 modules; " + DOT_AT_ANY_SIZE)}));
    EXPECT_FALSE(std::filesystem::exists(file("c.png")));
    EXPECT_FALSE(std::filesystem::exists(file("m.pdf")));
    ToldByEngine.clear();
    Views.minCalls = 30;
    EXPECT_TRUE(written("module-graph", "m.pdf")) << testing::PrintToString(ToldByEngine);
}

TEST_F(SizeCheckTest, TheSizesAreThoseTheWritersDraw) {
    generated();
    const CallGraph &g = KeptCallGraph();
    struct Case {
        LONG depth;
        bool noLibrary;
        LONG minCalls;
        PictureKind kind;
        size_t nodes, edges;
    } cases[] = {
        {NO_DEPTH_LIMIT, false, 1, PictureKind::Calls, 23, 60},
        {2, false, 1, PictureKind::Calls, 21, 40},
        {NO_DEPTH_LIMIT, true, 1, PictureKind::Calls, 21, 40},
        {NO_DEPTH_LIMIT, false, 1, PictureKind::Modules, 3, 2},
        {NO_DEPTH_LIMIT, false, 21, PictureKind::Modules, 2, 1},
        {1, false, 1, PictureKind::Modules, 2, 0},  // a.c and b.c; nothing yet calls from one to the other
        {NO_DEPTH_LIMIT, false, 31, PictureKind::Modules, 0, 0},
    };
    for (const Case &c : cases) {
        Views.depth = c.depth;
        Views.noLibrary = c.noLibrary;
        Views.minCalls = c.minCalls;
        PictureSize size = SizeOfPicture(g, SelectDown(g, g.roots, Views), Views, c.kind);
        EXPECT_EQ(size.nodes, c.nodes) << c.depth << " " << c.minCalls;
        EXPECT_EQ(size.edges, c.edges) << c.depth << " " << c.minCalls;
    }
}

// A dot that fails says why in its own words; the user hears them with the file asked for.
TEST_F(SizeCheckTest, ADotThatFailsIsToldWithItsFirstErrorLine) {
    demoProgram();
    keep();
    std::string bin = dir + "/bin";
    std::filesystem::create_directory(bin);
    struct Case {
        const char *script;
        std::string told;
    } cases[] = {
        {"echo 'Warning: flat edge between adjacent nodes' >&2\necho 'Error: trouble in init_rank' >&2\n"
         "echo '\tb 1 0' >&2\nexit 1\n",
         "Graphviz's dot could NOT draw " + file("g.svg") + ": Error: trouble in init_rank"},
        {"echo 'Warning: no way out' >&2\nexit 3\n", "Graphviz's dot could NOT draw " + file("g.svg") + ": Warning: no way out"},
        {"exit 2\n", "Graphviz's dot could NOT draw " + file("g.svg") + " (result 2)!"},
    };
    testsupport::EnvVar path("PATH", bin.c_str());
    for (const Case &c : cases) {
        testsupport::writeFile(bin + "/dot", std::string("#!/bin/sh\n") + c.script);
        std::filesystem::permissions(bin + "/dot", std::filesystem::perms(0755));
        ToldByEngine.clear();
        EXPECT_FALSE(written("graph", "g.svg"));
        EXPECT_EQ(ToldByEngine, std::vector<std::string>{"System PROBLEM:|" + c.told});
        EXPECT_FALSE(std::filesystem::exists(file("g.svg")));
    }
}

// The window's picture in its two steps: each failure names what the user asked for, never the
// scratch files; dot's command draws the DOT text the first step wrote; a run the user stopped
// is told nothing.
TEST_F(SizeCheckTest, TheWindowsPictureIsToldByTheNameTheUserKnows) {
    generated();
    const GraphView &graph = *FindGraphView("graph");
    const std::string shown = "wf.diagram's call graph";
    PictureJob job;
    Views.maxNodes = 20;
    EXPECT_FALSE(PreparePicture(graph, shown.c_str(), job));
    EXPECT_EQ(ToldByEngine, std::vector<std::string>{tooLarge(
                                shown + " would have 23 nodes and 60 edges, more than --max-nodes 20: it is not drawn.\n"
                                        "Drawable with --depth 1: 11 nodes, --no-library --depth 1: 11 nodes, "
                                        "--module-graph: 3 modules, --callers g0: 5 nodes; " + DOT_AT_ANY_SIZE)});
    ToldByEngine.clear();
    Views.maxNodes = 300;
    ASSERT_TRUE(PreparePicture(graph, shown.c_str(), job)) << testing::PrintToString(ToldByEngine);
    ASSERT_EQ(job.words.size(), 5u);
    EXPECT_EQ(job.words[0], "dot");
    EXPECT_EQ(job.words[1], "-Tpng");
    EXPECT_EQ(job.words[3], job.png);
    EXPECT_EQ(testsupport::DotErrors(job.words[4]), "");
    EXPECT_NE(testsupport::readFile(job.words[4]).find("\"g9\""), std::string::npos);

    CapturedRun stopped;
    stopped.started = stopped.stopped = true;
    stopped.status = 137;
    EXPECT_FALSE(PictureDrawn(job, stopped));
    EXPECT_TRUE(ToldByEngine.empty());

    std::string bin = dir + "/bin";
    std::filesystem::create_directory(bin);
    testsupport::writeFile(bin + "/dot", "#!/bin/sh\necho 'Error: trouble in init_rank' >&2\nexit 1\n");
    std::filesystem::permissions(bin + "/dot", std::filesystem::perms(0755));
    {
        testsupport::EnvVar path("PATH", bin.c_str());
        EXPECT_FALSE(PictureDrawn(job, RunProgram(job.words, "", DOT_OUTPUT_LIMIT)));
    }
    EXPECT_EQ(ToldByEngine,
              std::vector<std::string>{"System PROBLEM:|Graphviz's dot could NOT draw " + shown + ": Error: trouble in init_rank"});
    ToldByEngine.clear();
    EXPECT_TRUE(PictureDrawn(job, RunProgram(job.words, "", DOT_OUTPUT_LIMIT)));
    unsigned w = 0, h = 0;
    EXPECT_TRUE(testsupport::PngSize(job.png, &w, &h));
    EXPECT_TRUE(ToldByEngine.empty());
}
