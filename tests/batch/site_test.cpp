// site_test.cpp: --html from batch mode on the example program: a complete site (every page
// valid for tidy, every link resolving, nothing fetched), written only after a complete
// report, and shown by a real browser: headless Chromium loads the index with a search in its
// address and a function page, the DOM its scripts leave is checked, and screenshots of both
// are not blank.
#include <string>
#include <vector>

#include "tests/batch/fixture.h"
#include "tests/support/viewcheck.h"

namespace {
class BatchSite : public Batch {
protected:
    Outcome html(std::vector<std::string> options) const {
        options.insert(options.begin(), {"--batch", "--html", "site"});
        for (const std::string &e : examples()) options.push_back(e);
        return run(options, false);
    }
    std::string site(const std::string &page = "") const { return (dir / "site" / page).string(); }
};
}  // namespace

TEST_F(BatchSite, TheExampleProgramsSiteIsCompleteAndValid) {
    Outcome r = html({});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    size_t pages = 0;
    for (const std::string &f : testsupport::listDirectory(site())) {
        if (!f.ends_with(".html")) continue;
        ++pages;
        EXPECT_EQ(testsupport::TidyErrors(site(f)), "") << f;
    }
    EXPECT_EQ(pages, 1u + 3u + 28u);  // the index, 3 modules, 13 defined and 15 library functions
    EXPECT_EQ(testsupport::SiteLinkProblems(site()), std::vector<std::string>{});
    std::string add = readFile(site("f5_table_add.html"));
    EXPECT_TRUE(contains(add, "Defined in <a href=\"m1_table_c.html#L35\">table.c, line 35</a>."));
    EXPECT_TRUE(contains(add, "<td><a href=\"m2_words_c.html#L37\">37</a></td>"));  // read_words calls it in line 37
    EXPECT_TRUE(contains(readFile(site("index.html")), "<h2 id=\"referenced\">Referenced, never called</h2>\n"
                                                       "<ul class=\"names\">\n<li data-name=\"by_count\">"));
}

TEST_F(BatchSite, ARunThatFailsWritesNoSite) {
    Outcome r = html({"--function", "nothing"});
    EXPECT_EQ(r.status, 10);
    EXPECT_FALSE(fs::exists(site()));
    ASSERT_EQ(html({}).status, 0);
    std::string index = readFile(site("index.html"));
    r = html({"--function", "nothing"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(readFile(site("index.html")), index);
}

TEST_F(BatchSite, ARealBrowserShowsTheIndexAndAFunctionPage) {
    ASSERT_EQ(html({}).status, 0);
    // index.html?q=table: the search finds table_init, table_find, table_add, table_free and
    // sort_table among the 28 names, and hides the others with the letters left empty
    testsupport::BrowserRun dom = testsupport::Chromium(testsupport::FileUrl(site("index.html")) + "?q=table", {"--dump-dom"});
    ASSERT_EQ(dom.status, 0) << dom.err;
    EXPECT_TRUE(contains(dom.out, "<span id=\"found\" class=\"key\">5 of 28 names</span>")) << dom.out;
    EXPECT_TRUE(contains(dom.out, "<li data-name=\"main\" hidden=\"\">"));
    EXPECT_TRUE(contains(dom.out, "<li data-name=\"table_add\"><a href=\"f5_table_add.html\">table_add</a>"));
    EXPECT_TRUE(contains(dom.out, "<div class=\"letter\" id=\"letter-M\" hidden=\"\">"));
    EXPECT_TRUE(contains(dom.out, "<input type=\"search\" id=\"search\" name=\"q\""));
    dom = testsupport::Chromium(testsupport::FileUrl(site("f5_table_add.html")), {"--dump-dom"});
    ASSERT_EQ(dom.status, 0) << dom.err;
    for (const char *node : {"p_f5_table_add", "p_f9_read_words", "p_f4_table_find", "p_f3_grow", "p_f7_dupstr"})
        EXPECT_TRUE(contains(dom.out, std::string("<g id=\"") + node + "\" class=\"node\">")) << node;
    for (const char *page : {"index.html", "f5_table_add.html"}) {
        std::string shot = (dir / (std::string(page) + ".png")).string();
        testsupport::BrowserRun r = testsupport::Chromium(testsupport::FileUrl(site(page)),
                                                          {"--window-size=1024,768", "--screenshot=" + shot});
        ASSERT_EQ(r.status, 0) << r.err;
        testsupport::PngLook look;
        ASSERT_TRUE(testsupport::LookAt(shot, look)) << page;
        EXPECT_EQ(look.width, 1024u) << page;
        EXPECT_EQ(look.height, 768u) << page;
        EXPECT_GT(look.colours, 16u) << page;  // text, links, boxes: not one flat colour
        EXPECT_GT(look.ink, 0.02) << page;
    }
}
