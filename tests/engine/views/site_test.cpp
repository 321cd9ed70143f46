// site_test.cpp: the HTML site of a small program whose sources exist: every page valid for
// tidy, every link and anchor of the site resolving, nothing fetched from outside, hostile
// names and paths escaped, statics of one name on pages of their own, the source lines
// anchored and their calls linked, the pictures drawn by dot or said to be missing; and the
// site written whole, replacing only an older site or an empty directory.
#include <optional>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "engine/views/graphviews.h"
#include "tests/engine/graph/graph_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/viewcheck.h"

namespace fs = std::filesystem;

namespace {
const char *const MAIN_C = "/* main.c */\n"
                           "#include <stdio.h>\n"
                           "int main(void)\n"
                           "{\n"
                           "    walk(3);\n"
                           "    puts(\"walk(3)\");  /* walk is a word here */\n"
                           "    return 0;\n"
                           "}\n";
const char *const WALK_C = "static int visit(int n);\n"
                           "int walk(int n)\n"
                           "{\n"
                           "    return visit(n) + walk(n - 1);\n"
                           "}\n"
                           "static int visit(int n)\n"
                           "{\n"
                           "    return n ? walk(n - 1) : 0;\n"
                           "}\n"
                           "int unused_one(void) { return 0; }\n";
const char *const OTHER_C = "static int visit(int n)\n{\n    return n;\n}\n";
const char *const HOSTILE_MODULE = "<b>&\"'.c";              // never written: its source cannot be read
const char *const HOSTILE_NAME = "<script>alert(1)</script>";
}  // namespace

class SiteTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        rules.emplace(crules::RuleSet::Modern);  // other.c's visit is its own
        src = dir + "/app";
        fs::create_directory(src);
        site = dir + "/site";
    }
    std::string source(const char *name, const char *text) {
        std::string path = src + "/" + name;
        if (text) testsupport::writeFile(path, text);
        return path;
    }
    // main.c: main calls walk and puts; walk.c: walk calls visit and itself, visit calls walk,
    // unused_one is never called; other.c: a static visit of its own; and a module of a
    // hostile name that defines a function of a hostile name.
    void program() {
        std::string m = source("main.c", MAIN_C), w = source("walk.c", WALK_C), o = source("other.c", OTHER_C),
                    h = source(HOSTILE_MODULE, nullptr);
        module(m.c_str(), {"main"});
        module(w.c_str(), {"walk", "visit", "unused_one"});
        module(o.c_str(), {"visit"});
        FindDefinedFunction(&Modules[2], "visit")->isStatic = TRUE;
        module(h.c_str(), {HOSTILE_NAME});
        body(m.c_str(), "main", {"walk", "puts"});
        body(w.c_str(), "walk", {"visit", "walk"});
        body(w.c_str(), "visit", {"walk"});
        for (auto [module, name, line] : {std::tuple{0, "main", 3}, {1, "walk", 2}, {1, "visit", 6}, {1, "unused_one", 10},
                                          {2, "visit", 1}})
            RecordDefinitionLine(module, name, line);
        RecordCallLine(0, "main", "walk", 5);
        RecordCallLine(0, "main", "puts", 6);
        RecordCallLine(1, "walk", "visit", 4);
        RecordCallLine(1, "walk", "walk", 4);
        RecordCallLine(1, "visit", "walk", 8);
        keep();
    }
    bool writeSite() { return WriteGraphView(*FindGraphView("html"), site.c_str()); }
    void TearDown() override {
        rules.reset();
        GraphTest::TearDown();
    }
    std::optional<RulesInForce> rules;
    std::string page(const std::string &name) const { return testsupport::readFile(site + "/" + name); }
    // The line of a module page's source, as written.
    std::string sourceLine(const std::string &pageName, int line) const {
        std::string text = page(pageName);
        std::string start = "<span id=\"L" + std::to_string(line) + "\">";
        size_t at = text.find(start);
        if (at == std::string::npos) return {};
        return text.substr(at, text.find("</span>\n", at) + 8 - at);
    }

    std::string src, site;
};

TEST_F(SiteTest, EveryPageIsValidAndEveryLinkStaysInTheSite) {
    program();
    ASSERT_TRUE(writeSite()) << testing::PrintToString(ToldByEngine);
    std::vector<std::string> files = testsupport::listDirectory(site);
    EXPECT_EQ(files, (std::vector<std::string>{".ramulet-site", "f0_main.html", "f1_walk.html", "f2_visit.html",
                                               "f3_unused_one.html", "f4_visit.html", "f5__script_alert_1___script_.html",
                                               "f6_puts.html", "index.html", "m0_main_c.html", "m1_walk_c.html",
                                               "m2_other_c.html", "m3__b_____c.html"}));
    for (const std::string &f : files) {
        EXPECT_TRUE(std::regex_match(f, std::regex("[A-Za-z0-9_.-]+"))) << f;
        if (f.ends_with(".html")) {
            EXPECT_EQ(testsupport::TidyErrors(site + "/" + f), "") << f;
        }
    }
    EXPECT_EQ(testsupport::SiteLinkProblems(site), std::vector<std::string>{});
    EXPECT_TRUE(ToldByEngine.empty());
}

TEST_F(SiteTest, HostileNamesAndPathsAreEscapedEverywhere) {
    program();
    ASSERT_TRUE(writeSite());
    for (const std::string &f : testsupport::listDirectory(site)) {
        std::string text = page(f);
        EXPECT_EQ(text.find("<script>alert"), std::string::npos) << f;
        EXPECT_EQ(text.find("<b>&"), std::string::npos) << f;
    }
    std::string index = page("index.html");
    EXPECT_NE(index.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(index.find("data-name=\"&lt;script&gt;alert(1)&lt;/script&gt;\""), std::string::npos);
    EXPECT_NE(index.find("&lt;b&gt;&amp;&quot;&#39;.c"), std::string::npos);
    std::string hostile = page("m3__b_____c.html");
    EXPECT_NE(hostile.find("<h1>&lt;b&gt;&amp;&quot;&#39;.c</h1>"), std::string::npos);
    EXPECT_NE(hostile.find("Its source could not be read: No such file or directory."), std::string::npos);
}

TEST_F(SiteTest, TheSourceHasAnAnchorALineAndItsCallsLinkToTheirPages) {
    program();
    ASSERT_TRUE(writeSite());
    EXPECT_EQ(sourceLine("m0_main_c.html", 3),
              "<span id=\"L3\"><a class=\"ln\" href=\"#L3\">3</a>int <a href=\"f0_main.html\" class=\"def\">main</a>(void)</span>\n");
    EXPECT_EQ(sourceLine("m0_main_c.html", 5),
              "<span id=\"L5\"><a class=\"ln\" href=\"#L5\">5</a>    <a href=\"f1_walk.html\" class=\"call\">walk</a>(3);</span>\n");
    // a name in a string or a comment is no call
    EXPECT_EQ(sourceLine("m0_main_c.html", 6),
              "<span id=\"L6\"><a class=\"ln\" href=\"#L6\">6</a>    <a href=\"f6_puts.html\" class=\"call\">puts</a>"
              "(&quot;walk(3)&quot;);  /* walk is a word here */</span>\n");
    EXPECT_EQ(sourceLine("m1_walk_c.html", 4),
              "<span id=\"L4\"><a class=\"ln\" href=\"#L4\">4</a>    return <a href=\"f2_visit.html\" class=\"call\">visit</a>(n) + "
              "<a href=\"f1_walk.html\" class=\"call\">walk</a>(n - 1);</span>\n");
    EXPECT_EQ(sourceLine("m1_walk_c.html", 11), "");  // ten lines
}

TEST_F(SiteTest, AFunctionPageHasItsDefinitionCallersCallsAndRecursion) {
    program();
    ASSERT_TRUE(writeSite());
    std::string walk = page("f1_walk.html");
    for (const char *part : {
             "<h1>walk</h1>\n<p>Defined in <a href=\"m1_walk_c.html#L2\">walk.c, line 2</a>.</p>\n",
             "<span class=\"tag rec\">recursive</span>",
             // visit is shared by two statics: the page names its file
             "<p>It calls itself through <a href=\"f2_visit.html\">visit</a> <span class=\"file\">walk.c</span>.</p>",
             "Called 3 times by 3 functions; it calls 2 functions.",
             "<tr><td><a href=\"f0_main.html\">main</a> <span class=\"file\">main.c</span></td><td class=\"n\">1</td>"
             "<td><a href=\"m0_main_c.html#L5\">5</a></td></tr>",
             "<tr><td><a href=\"f1_walk.html\">walk</a> <span class=\"file\">walk.c</span><span class=\"tag rec\">itself</span>"
             "</td><td class=\"n\">1</td><td><a href=\"m1_walk_c.html#L4\">4</a></td></tr>",
             "<tr><td><a href=\"f2_visit.html\">visit</a> <span class=\"file\">walk.c</span><span class=\"tag rec\">recursive"
             "</span></td><td class=\"n\">1</td><td><a href=\"m1_walk_c.html#L8\">8</a></td></tr>",
         })
        EXPECT_NE(walk.find(part), std::string::npos) << part;
    EXPECT_NE(walk.find("<svg"), std::string::npos);
    EXPECT_NE(walk.find("id=\"p_f2_visit\""), std::string::npos);  // the picture's box opens visit's page
    std::string other = page("f4_visit.html");
    EXPECT_NE(other.find("Defined in <a href=\"m2_other_c.html#L1\">other.c, line 1</a>."), std::string::npos);
    EXPECT_NE(other.find("No listed function calls it."), std::string::npos);
    EXPECT_NE(other.find("<span class=\"tag\">unused</span>"), std::string::npos);
    std::string puts = page("f6_puts.html");
    EXPECT_NE(puts.find("A library function: none of the listed modules defines it."), std::string::npos);
    std::string index = page("index.html");
    for (const char *part : {"<h2 id=\"roots\">Roots</h2>\n<ul class=\"names\">\n<li data-name=\"main\">",
                             "<li data-name=\"unused_one\"><a href=\"f3_unused_one.html\">unused_one</a> "
                             "<span class=\"file\">walk.c:10</span></li>",
                             "<a href=\"m1_walk_c.html\">walk.c</a></td><td class=\"n\">0</td><td class=\"n\">0</td>"
                             "<td class=\"n\">3</td>"})
        EXPECT_NE(index.find(part), std::string::npos) << part;
}

TEST_F(SiteTest, WithoutDotOrOverTheLimitAPageSaysWhyItHasNoPicture) {
    program();
    {
        testsupport::EnvVar path("PATH", dir.c_str());  // no dot on it
        ASSERT_TRUE(writeSite());
    }
    EXPECT_NE(page("f1_walk.html").find("No picture: Graphviz&#39;s dot program is not installed (Debian package graphviz)."),
              std::string::npos);
    EXPECT_EQ(page("f1_walk.html").find("<script>"), std::string::npos);  // nothing to click
    EXPECT_EQ(testsupport::SiteLinkProblems(site), std::vector<std::string>{});
    Views.maxNodes = 2;  // walk, main and visit are three
    ASSERT_TRUE(writeSite());
    EXPECT_NE(page("f1_walk.html").find("Its neighbourhood has 3 functions, more than --max-nodes 2: no picture;"),
              std::string::npos);
    EXPECT_NE(page("f3_unused_one.html").find("<svg"), std::string::npos);  // alone: one function
    EXPECT_EQ(testsupport::TidyErrors(site + "/f1_walk.html"), "");
}

// The site replaces an older site whole, and nothing else: a directory with other files in
// it, a file or a link of that name are left as they were, and told.
TEST_F(SiteTest, ASiteReplacesOnlyAnOlderSiteOrAnEmptyDirectory) {
    program();
    fs::create_directory(site);
    ASSERT_TRUE(writeSite()) << testing::PrintToString(ToldByEngine);  // an empty directory
    testsupport::writeFile(site + "/f99_gone.html", "a page of an older site");
    ASSERT_TRUE(writeSite());
    EXPECT_FALSE(fs::exists(site + "/f99_gone.html"));
    EXPECT_TRUE(fs::exists(site + "/index.html"));
    std::string mine = dir + "/mine";
    fs::create_directory(mine);
    testsupport::writeFile(mine + "/notes.txt", "mine");
    testsupport::writeFile(dir + "/plain", "a file");
    fs::create_directory_symlink(site, dir + "/link");
    ToldByEngine.clear();
    for (const std::string &target : {mine, dir + "/plain", dir + "/link"})
        EXPECT_FALSE(WriteGraphView(*FindGraphView("html"), target.c_str())) << target;
    std::string why = " is not a site that Ramulet wrote: it is left as it is.\nName a new directory for the HTML site.";
    EXPECT_EQ(ToldByEngine, (std::vector<std::string>{"System PROBLEM:|" + mine + why,
                                                      "System PROBLEM:|" + dir + "/plain" + why,
                                                      "System PROBLEM:|" + dir + "/link" + why}));
    EXPECT_EQ(testsupport::listDirectory(mine), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(testsupport::readFile(dir + "/plain"), "a file");
    // nothing is left beside the sites: no temporary directory (.ramulet-PID-XXXXXX)
    for (const std::string &name : testsupport::listDirectory(dir))
        for (const char *beside : {"site.", "mine.", "plain.", "link.", ".ramulet-"})
            EXPECT_NE(name.rfind(beside, 0), 0u) << name;
}

TEST_F(SiteTest, ASiteThatCannotBeWrittenLeavesTheOldOne) {
    program();
    ASSERT_TRUE(writeSite());
    std::string index = page("index.html");
    fs::path parent = dir + "/gone";
    std::string inside = parent.string() + "/site";
    EXPECT_FALSE(WriteGraphView(*FindGraphView("html"), inside.c_str()));  // no such directory to build it beside
    EXPECT_EQ(ToldByEngine, std::vector<std::string>{"System PROBLEM:|Could NOT open " + inside + " for writing!"});
    EXPECT_EQ(page("index.html"), index);
}

// A line the source does not have (it was changed since the profile, or the model names a
// line of another file) links to the module's page, not to an anchor that is not there.
TEST_F(SiteTest, ALineTheSourceDoesNotHaveLinksToTheModulesPage) {
    program();
    testsupport::writeFile(src + "/main.c", "int main(void)\n{\n    walk(3);\n}");  // four lines now, the last unended
    ASSERT_TRUE(writeSite());
    std::string main = page("f0_main.html");
    EXPECT_NE(main.find("<td><a href=\"m0_main_c.html\">5</a></td>"), std::string::npos) << main;
    EXPECT_NE(page("m0_main_c.html").find("<span id=\"L4\"><a class=\"ln\" href=\"#L4\">4</a>}</span>"), std::string::npos);
    EXPECT_NE(page("f0_main.html").find("Defined in <a href=\"m0_main_c.html#L3\">main.c, line 3</a>."), std::string::npos);
    EXPECT_EQ(testsupport::SiteLinkProblems(site), std::vector<std::string>{});
}
