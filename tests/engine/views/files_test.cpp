// files_test.cpp: the views written to their files: the format from the name, .dot written
// directly, .svg, .png and .pdf drawn by Graphviz's dot, JSON to a file or the standard output,
// the window's picture; and every failure told, with the file left as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/views/graphviews.h"
#include "tests/engine/graph/graph_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/viewcheck.h"

// Files go into the fixture's directory and are read back whole, so a test can compare what
// reached the disk with what a writer gives in memory.
class ViewFilesTest : public GraphTest {
protected:
    std::string file(const std::string &name) const { return dir + "/" + name; }
    static std::string text(const std::string &path) { return testsupport::readFile(path); }
};

// The format hangs on what follows the last dot of the last path component: x.dot.txt counts as
// txt, dir.png/x has no extension because its dot belongs to the directory, and a bare png has no
// dot at all. A null path is answered with Unknown.
TEST(GraphFormat, ComesFromTheExtensionIgnoringCase) {
    struct Case {
        const char *path;
        GraphFormat format;
    } cases[] = {
        {"out.dot", GraphFormat::Dot},       {"a/b.svg", GraphFormat::Svg},   {"x.PNG", GraphFormat::Png},
        {"x.Pdf", GraphFormat::Pdf},         {"x.gif", GraphFormat::Unknown}, {"png", GraphFormat::Unknown},
        {"dir.png/x", GraphFormat::Unknown}, {"x.dot.txt", GraphFormat::Unknown}, {"", GraphFormat::Unknown},
        {nullptr, GraphFormat::Unknown},
    };
    for (const Case &c : cases) EXPECT_EQ(GraphFormatOf(c.path), c.format) << (c.path ? c.path : "null");
    EXPECT_FALSE(NeedsGraphviz(GraphFormat::Dot));
    EXPECT_TRUE(NeedsGraphviz(GraphFormat::Png));
}

TEST_F(ViewFilesTest, ADotFileIsTheDotWritersText) {
    demoProgram();
    const CallGraph &g = keep();
    ASSERT_TRUE(writeView("graph", file("g.dot")));
    // The expected text comes from the same writer over the same selection, so this comparison
    // checks the way to the file and the choice of functions; whether the text is valid DOT is
    // left to DotErrors.
    EXPECT_EQ(text(file("g.dot")), write(DotWriter, SelectDown(g, g.roots, Views)));
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
    ASSERT_TRUE(writeView("module-graph", file("m.dot")));
    EXPECT_EQ(text(file("m.dot")), write(ModuleGraphWriter, SelectDown(g, g.roots, Views)));
    EXPECT_EQ(testsupport::DotErrors(file("m.dot")), "");
    EXPECT_TRUE(ToldByEngine.empty());
}

TEST_F(ViewFilesTest, WithCallersTheGraphShowsTheirTree) {
    demoProgram();
    const CallGraph &g = keep();
    // Naming a function here turns the selection round: instead of going down from the roots, the
    // view goes up from a to whatever calls it.
    Views.callers = {"a"};
    ASSERT_TRUE(writeView("graph", file("g.dot")));
    EXPECT_EQ(text(file("g.dot")), write(DotWriter, SelectUp(g, {static_cast<size_t>(id("a"))}, Views)));
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
}

TEST_F(ViewFilesTest, PicturesAreDrawnByDotInTheirFormat) {
    demoProgram();
    keep();
    ASSERT_TRUE(writeView("graph", file("g.png"))) << testing::PrintToString(ToldByEngine);
    unsigned w = 0, h = 0;
    EXPECT_TRUE(testsupport::PngSize(file("g.png"), &w, &h));
    EXPECT_GT(w, 0u);
    EXPECT_GT(h, 0u);
    ASSERT_TRUE(writeView("graph", file("g.svg")));
    EXPECT_NE(text(file("g.svg")).find("<svg"), std::string::npos);
    // In an SVG the function's name stands as the content of an element, hence the angle brackets
    // on both sides.
    EXPECT_NE(text(file("g.svg")).find(">printf<"), std::string::npos);
    ASSERT_TRUE(writeView("module-graph", file("m.pdf")));
    EXPECT_EQ(text(file("m.pdf")).substr(0, 5), "%PDF-");
    std::string png;
    // What comes back in png is the path of the drawn picture, not its bytes: PngSize takes it
    // just as it takes the file name above.
    ASSERT_TRUE(DrawViewPicture(*FindGraphView("graph"), png));
    EXPECT_TRUE(testsupport::PngSize(png, &w, &h)) << png;
    EXPECT_TRUE(ToldByEngine.empty());
}

TEST_F(ViewFilesTest, WithoutDotAPictureIsRefusedNamingThePackage) {
    demoProgram();
    keep();
    // Older content makes a failed drawing visible: had the file been opened for writing before
    // dot was looked for, this text would be gone at the check below.
    testsupport::writeFile(file("g.png"), "older");
    {
        // The changed PATH is confined to this block; the checks after it run outside that scope.
        testsupport::EnvVar path("PATH", dir.c_str());  // no dot on it
        EXPECT_FALSE(GraphvizAvailable());
        EXPECT_FALSE(writeView("graph", file("g.png")));
        std::string png;
        EXPECT_FALSE(DrawViewPicture(*FindGraphView("graph"), png));
        EXPECT_TRUE(writeView("graph", file("g.dot")));  // DOT needs no dot
    }
    EXPECT_EQ(text(file("g.png")), "older");
    EXPECT_EQ(testsupport::DotErrors(file("g.dot")), "");
    std::string told = "System PROBLEM:|Drawing the graph needs Graphviz's dot program:\n"
                       "install the Debian package graphviz.";
    // Two messages for four calls: the refused file and the refused picture each tell one, while
    // asking GraphvizAvailable tells nothing and the .dot file succeeds.
    EXPECT_EQ(ToldByEngine, (std::vector<std::string>{told, told}));
}

TEST_F(ViewFilesTest, AnUnknownFormatOrAnUnwritableFileIsTold) {
    demoProgram();
    keep();
    // The three failures are compared in call order below. The first is refused for its name and
    // leaves no g.gif behind; the other two have good formats but a directory that does not exist,
    // so opening them fails.
    EXPECT_FALSE(writeView("graph", file("g.gif")));
    EXPECT_FALSE(writeView("json", dir + "/missing/g.json"));
    EXPECT_FALSE(writeView("module-graph", dir + "/missing/m.dot"));
    EXPECT_EQ(ToldByEngine, (std::vector<std::string>{
                                "System PROBLEM:|" + file("g.gif") + ": unknown graph format!\n"
                                                                       "Name the file .dot, .svg, .png or .pdf.",
                                "System PROBLEM:|Could NOT open " + dir + "/missing/g.json for writing!",
                                "System PROBLEM:|Could NOT open " + dir + "/missing/m.dot for writing!"}));
    EXPECT_FALSE(std::filesystem::exists(file("g.gif")));
}

// Neither a program nor a graph is set up here, so all three ways out, DOT, JSON and picture, have
// to stop with the same message before creating a file.
TEST_F(ViewFilesTest, WithoutAProfileThereIsNoGraphToWrite) {
    EXPECT_FALSE(writeView("graph", file("g.dot")));
    EXPECT_FALSE(writeView("json", file("g.json")));
    std::string png;
    EXPECT_FALSE(DrawViewPicture(*FindGraphView("graph"), png));
    std::string none = "System PROBLEM:|There is no call graph yet: make a profile first!";
    EXPECT_EQ(ToldByEngine, (std::vector<std::string>{none, none, none}));
    EXPECT_FALSE(std::filesystem::exists(file("g.dot")));
}

TEST_F(ViewFilesTest, JsonGoesToAFileOrToTheStandardOutput) {
    callbackProgram();
    keep();
    Views.callers = {"cmp"};
    ASSERT_TRUE(writeView("json", file("g.json")));
    EXPECT_EQ(testsupport::SchemaErrors(file("g.json")), "");
    EXPECT_NE(text(file("g.json")).find("\"callers_of\""), std::string::npos);
    testing::internal::CaptureStdout();
    // The result is stored and checked only after the capture has ended, because a failure that
    // gtest reports in between would land in the captured output.
    bool written = writeView("json", "-");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(written);
    // Both calls write the same graph with the same callers set, so the two outputs must match
    // byte for byte.
    EXPECT_EQ(out, text(file("g.json")));
}

namespace {
// A view of the test's own: the shown functions' names, one a line, in index.txt of its
// directory; it fails when the directory cannot be made.
void indexBegin(WriterContext &c) { c.state = std::string(); }
void indexFunction(WriterContext &c, size_t f) {
    // The cast to a reference appends to the string inside the state; a cast to a value would
    // append to a copy and lose the name. It relies on indexBegin having put a std::string there,
    // since any other type makes any_cast throw.
    std::any_cast<std::string &>(c.state) += c.graph.functions[f].name + "\n";
}
// The text gathered so far is written only here. A directory that already exists is no error; one
// that cannot be made skips the fopen, and either failure leaves out null, which reaches the
// caller through c.failed.
void indexEnd(WriterContext &c) {
    std::error_code error;
    std::filesystem::create_directories(c.directory, error);
    std::FILE *out = error ? nullptr : std::fopen((c.directory + "/index.txt").c_str(), "w");
    c.failed = !out;
    if (out) std::fputs(std::any_cast<std::string &>(c.state).c_str(), out);
    if (out) std::fclose(out);
}
// The entries go by position, so the begin, function and end steps must keep their places; null
// marks the steps this view has no use for.
const GraphWriter IndexWriter = {"index",   indexBegin, nullptr, indexFunction, nullptr,
                                 nullptr,   nullptr,    nullptr, nullptr,       indexEnd};
}  // namespace

// A row of the shape a new view takes: a directory view is handed its directory and nothing to
// write to; a drawn view takes only its own extensions and is drawn by dot.
TEST_F(ViewFilesTest, ARowOfItsOwnIsWrittenAsItsTargetSays) {
    demoProgram();
    keep();
    const GraphView site = {.name = "site", .value = "DIR", .target = ViewTarget::Directory,
                            .shows = ViewShows::RootsDown, .writer = &IndexWriter, .help = "an index"};
    ASSERT_TRUE(WriteGraphView(site, file("site").c_str()));
    // The order is that in which the functions are handed to indexFunction, one call for each
    // shown function.
    EXPECT_EQ(text(file("site/index.txt")), "main\na\nb\nprintf\n");
    // A plain file where a parent directory is needed makes create_directories fail. The engine
    // adds no message for it: the list checked below holds only the refusal of g.png.
    testsupport::writeFile(file("plain"), "a file");
    EXPECT_FALSE(WriteGraphView(site, file("plain/site").c_str()));  // the writer's own failure
    const GraphView svgOnly = {.name = "svg-graph", .drawnByDot = true, .extensions = "svg",
                               .shows = ViewShows::RootsDown, .writer = &DotWriter, .help = "a picture"};
    EXPECT_TRUE(SuitsView(svgOnly, "x.SVG"));
    EXPECT_FALSE(SuitsView(svgOnly, "x.png"));
    EXPECT_TRUE(ViewNeedsGraphviz(svgOnly, "x.svg"));
    // PNG is a format the engine knows, but this view lists only svg, so it is refused with the
    // same words as an unknown one.
    EXPECT_FALSE(WriteGraphView(svgOnly, file("g.png").c_str()));
    std::string told = "System PROBLEM:|" + file("g.png") + ": unknown graph format!\n"
                                                            "Name the file .dot, .svg, .png or .pdf.";
    EXPECT_EQ(ToldByEngine, std::vector<std::string>{told});
    // Placed this late so that everything above is still checked on a machine without dot; only
    // the real drawing is skipped.
    if (!GraphvizAvailable()) GTEST_SKIP() << "no dot to draw with";
    ASSERT_TRUE(WriteGraphView(svgOnly, file("g.svg").c_str()));
    EXPECT_NE(text(file("g.svg")).find("<svg"), std::string::npos);
}
