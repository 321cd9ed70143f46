// guide_test.cpp: reading hypertext help documents, walking them, and the manual's links.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gui/helpviewer/guide.h"

namespace {
// Flattens a parsed line for comparison, writing a link as [text->target]. Bold and underline
// leave no trace in the result, so styles need checks of their own on the spans.
std::string text(const guide::Line &line) {
    std::string s;
    for (const auto &span : line) s += span.isLink() ? "[" + span.text + "->" + span.link + "]" : span.text;
    return s;
}
}  // namespace

TEST(GuideLine, InlineCommands) {
    struct Case {
        const char *in, *shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"see @{\"the list\" link SOURCELIST} now", "see [the list->SOURCELIST] now"},
        {"@{\"a\" LINK one}@{\"b\" alink other/two 3}", "[a->one][b->two]"},  // file/node keeps the node
        {"@{b}bold@{ub} and @{i}x@{ui}", "bold and x"},
        {"100% @{fg shine}a\\@b\\\\c", "100% a@b\\c"},                     // escapes; colours dropped
        {"@{\"Run\" system \"rm -rf x\"}", "Run"},                          // commands are never run
        {"broken @{\"x\" link", "broken @{\"x\" link"},                      // unterminated: kept as text
        {"a\tb", "a       b"},
        {"bell\a!", "bell?!"},
    };
    // A tab fills up to the next multiple of eight columns: after "a" in column 0 come seven
    // spaces, and "b" stands in column 8. Other control characters, like the bell, show as a
    // question mark.
    for (const Case &c : cases) EXPECT_EQ(text(guide::ParseLine(c.in)), c.shown) << c.in;
    guide::Line styled = guide::ParseLine("@{b}B@{ub}n@{u}U@{uu}");
    // A change of style starts a new span, and the commands themselves leave no empty ones: B, n
    // and U make three.
    ASSERT_EQ(styled.size(), 3u);
    EXPECT_TRUE(styled[0].bold);
    EXPECT_FALSE(styled[1].bold || styled[1].underline);
    EXPECT_TRUE(styled[2].underline);
}

TEST(GuideDocument, NodesTitlesAndWalking) {
    // The first line ends in \r\n and the others in \n; the \r must not become part of the
    // database name. The names also differ in case between definition and use, as with idx and
    // IDX.
    guide::Document doc = guide::Parse(
        "@database Test\r\n@index idx\n@node Main \"The Start\"\nhello @{\"go\" link B}\n@endnode\n"
        "outside nodes is ignored\n@node b\n@title \"Bee\"\n@toc main\n@prev idx\nline\n@endnode\n"
        "@node IDX \"Index\"\n@endnode\n");
    ASSERT_EQ(doc.nodes.size(), 3u);
    EXPECT_EQ(doc.database, "Test");
    EXPECT_EQ(doc.nodes[0].title, "The Start");
    // This node has no title on its @node line, so the title comes from the @title command inside
    // it.
    EXPECT_EQ(doc.nodes[1].title, "Bee");
    EXPECT_EQ(doc.find("MAIN"), 0);  // names ignore case
    EXPECT_EQ(doc.find("nothing"), -1);

    guide::Reader r(doc);
    EXPECT_EQ(r.current().name, "Main");
    EXPECT_FALSE(r.canRetrace());
    EXPECT_EQ(r.previousTarget(), -1);
    // Without an @next command the next node is the one that follows in the file; at the last node
    // the answer is -1.
    EXPECT_EQ(r.nextTarget(), 1);
    EXPECT_EQ(r.indexTarget(), 2);
    EXPECT_FALSE(r.follow("missing"));
    EXPECT_FALSE(r.canRetrace());  // a link to nowhere changes nothing
    // A followed link puts the node it leaves on the history, as go does below. The history is
    // then Main, b, and retrace takes it back in reverse until it is empty and returns false.
    ASSERT_TRUE(r.follow("B"));
    EXPECT_EQ(r.previousTarget(), 2);  // @prev wins over the file order
    EXPECT_EQ(r.contentsTarget(), 0);
    ASSERT_TRUE(r.go(r.indexTarget()));
    EXPECT_EQ(r.nextTarget(), -1);
    ASSERT_TRUE(r.retrace());
    EXPECT_EQ(r.current().name, "b");
    ASSERT_TRUE(r.retrace());
    EXPECT_EQ(r.current().name, "Main");
    EXPECT_FALSE(r.retrace());
}

TEST(GuideDocument, BadInputIsShownNotLost) {
    // Text without a single @node becomes one page, and its commands stay as typed: @{b} is shown
    // here, not read as bold.
    guide::Document plain = guide::Parse("just text @{b} with an at sign\n");
    ASSERT_EQ(plain.nodes.size(), 1u);
    EXPECT_EQ(text(plain.nodes[0].lines[0]), "just text @{b} with an at sign");

    std::string longLine(100000, 'x');
    guide::Document big = guide::Parse("@database L\n@node MAIN\n" + longLine + "\n@endnode\n");
    // A long line is broken into pieces of at most kMaxLineColumns. Adding up their lengths shows
    // that the breaks lose and add nothing: the sum must be 100000 again.
    size_t shown = 0;
    for (const auto &line : big.nodes[0].lines) {
        EXPECT_LE(text(line).size(), guide::kMaxLineColumns);
        shown += text(line).size();
    }
    EXPECT_EQ(shown, longLine.size());

    EXPECT_EQ(guide::Parse("@database Empty\n").nodes.size(), 1u);  // always a page to show

    guide::Document doc;
    std::string error;
    EXPECT_FALSE(guide::Load("/nonexistent/x.guide", doc, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// Every link of the manual leads to a node of it, and every node is reachable from MAIN.
TEST(RamuletGuide, LinksResolveAndEveryNodeIsReached) {
    guide::Document doc;
    std::string error;
    ASSERT_TRUE(guide::Load(RAMULET_GUIDE, doc, error)) << error;
    EXPECT_EQ(doc.database, "Ramulet.guide");
    ASSERT_GE(doc.find("MAIN"), 0);
    // find gives -1 for an unknown name, so this requires the node named by the manual's index to
    // exist.
    ASSERT_GE(doc.find(doc.index), 0);
    std::set<int> reached{doc.find("MAIN")};
    std::vector<int> todo{doc.find("MAIN")};
    while (!todo.empty()) {
        int n = todo.back();
        todo.pop_back();
        for (const auto &line : doc.nodes[n].lines)
            for (const auto &span : line) {
                if (!span.isLink()) continue;
                int target = doc.find(span.link);
                EXPECT_GE(target, 0) << doc.nodes[n].name << " links to missing " << span.link;
                // insert reports true only for a node not seen before, so each is read once and
                // links that form a circle do not keep the loop going. A missing target is
                // reported above and not followed.
                if (target >= 0 && reached.insert(target).second) todo.push_back(target);
            }
    }
    for (size_t i = 0; i < doc.nodes.size(); ++i)
        EXPECT_TRUE(reached.count(static_cast<int>(i))) << doc.nodes[i].name << " cannot be reached";
    // The manual names every gadget of the window.
    std::string all;
    // Joins the lines as text() shows them, so a label inside a link is found too. One broken over
    // two lines is not, because of the newline between them.
    for (const auto &node : doc.nodes)
        for (const auto &line : node.lines) all += text(line) + "\n";
    for (const char *label : {"_Add File", "_Delete File", "Source Files:", "_Build Functions!", "Output Name:",
                              "target function", "page length", "page width", "right margin", "left margin",
                              "statistics only", "Make _Profile!", "_Load FileList!", "Load Built Functions..",
                              "Save Built Functions..", "About..", "Help!", "Modern C rules", "Show Report",
                              "Show Graph", "Save Graph...", "Save JSON...", "Save HTML...", "Add Directory..."})
        EXPECT_NE(all.find(label), std::string::npos) << label;
    // A plain search that minds case: the names must appear in capitals, but a longer word
    // containing one would also count.
    for (const char *tool : {"SCANNEROUTPUT", "SCANNERNAME", "TARGETFUNCTION", "OUTPUTSUFFIX", "TEMPFILENAME",
                             "LISTFILENAME", "DEFAULTOUTPUT", "HELPVIEWER", "PAGELENGTH", "PAGEWIDTH",
                             "RIGHTMARGIN", "LEFTMARGIN", "CRULES"})
        EXPECT_NE(all.find(tool), std::string::npos) << tool;
}
