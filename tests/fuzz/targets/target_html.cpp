// target_html.cpp: fuzz target of the HTML site: a model read from the input (graph_input.h,
// names and module paths of any bytes) kept as the profile run keeps it, and every page of its
// site made in memory (the index, each module's with its source, each function's; no pictures):
// each page reads back (html_check.h), every link stays in the site, and each name that is
// printable ASCII shows as itself once its references are resolved. The modules' sources are
// files of this process's scratch directory, made once, that hold what HTML must escape. On a
// sampled share the site is also written into a directory: the same pages, and nothing else.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"
#include "engine/views/htmlpages.h"
#include "engine/views/htmlpictures.h"
#include "engine/views/htmlsite.h"
#include "tests/fuzz/targets/graph_input.h"
#include "tests/fuzz/targets/html_check.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "html";
constexpr uint64_t DIRECTORY_SHARE = 32;  // the site written into a directory on one input in 32

// The sources the modules "m0.c" to "m3.c" name (as graph_input.h makes them), in the scratch
// directory, which is the current one while the pages are made.
void writeSources() {
    static const bool written = [] {
        const char *texts[] = {
            "int main(void)\n{\n    helper(\"<b>&amp;</b>\");\n    return a < b && c > d;\n}\n",
            "/* </pre><script>alert(1)</script> */\nint a(void) { return '\"' + '\\''; }\n",
            "static int b(int x)\n{\n\treturn x \x01\x7f\xff\xfe;\n}\n\n\n",
            "int f(void) {}\r\nint g(void) {}\r\n<!-- -->",
        };
        for (int i = 0; i < 4; ++i) {
            std::string name = fuzz::ScratchPath("m" + std::to_string(i) + ".c");
            fuzz::WriteFile(name, reinterpret_cast<const uint8_t *>(texts[i]), std::char_traits<char>::length(texts[i]));
        }
        return true;
    }();
    (void)written;
}

bool printableAscii(const std::string &s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

void checkPage(const std::string &html, const std::set<std::string> &pages, const std::string &name) {
    fuzz::HtmlPage page;
    std::string why;
    if (!fuzz::ReadHtml(html, page, why)) fuzz::Fail(NAME, (name + " does not read: " + why).c_str());
    for (const std::string &link : page.links) {
        fuzz::Check(fuzz::LinkInSite(link, pages), NAME, ("a link leaves the site: " + link).c_str());
        if (link.find('#') != std::string::npos && link[0] == '#')
            fuzz::Check(page.ids.count(link.substr(1)) > 0 || link.compare(0, 8, "#letter-") == 0, NAME,
                        "a link to a place the page does not have");
    }
}

// Every page of the site, by file name.
std::map<std::string, std::string> pagesOf(const Site &site) {
    const CallGraph &g = site.graph;
    std::map<std::string, std::string> pages;
    pages["index.html"] = IndexPage(site);
    for (size_t m = 0; m < g.modules.size(); ++m) pages[site.modulePages[m]] = ModulePage(site, m);
    std::vector<size_t> all(g.functions.size());
    for (size_t f = 0; f < all.size(); ++f) all[f] = f;
    std::vector<Picture> pictures = DrawNeighbourhoods(site, all, false, 0);
    for (size_t f = 0; f < all.size(); ++f) pages[site.functionPages[f]] = FunctionPage(site, f, pictures[f]);
    return pages;
}

void checkSite(const std::map<std::string, std::string> &pages, const Site &site) {
    std::set<std::string> names;
    for (const auto &[file, html] : pages) {
        fuzz::Check(file.find('/') == std::string::npos && file.size() > 5 &&
                        file.compare(file.size() - 5, 5, ".html") == 0,
                    NAME, "a page's file name is no plain name");
        names.insert(file);
    }
    fuzz::Check(names.size() == 1 + site.graph.modules.size() + site.graph.functions.size(), NAME,
                "two pages have one file name");
    for (const auto &[file, html] : pages) checkPage(html, names, file);
    for (size_t f = 0; f < site.graph.functions.size(); ++f) {
        const std::string &name = site.graph.functions[f].name;
        if (!printableAscii(name)) continue;
        fuzz::HtmlPage page;
        std::string why;
        fuzz::ReadHtml(pages.at(site.functionPages[f]), page, why);
        fuzz::Check(page.text.find(name) != std::string::npos, NAME, "a function's page does not show its name");
    }
}

// The site written into a directory: the pages made in memory, the marker, nothing else.
void checkWritten(const std::map<std::string, std::string> &pages) {
    static const std::string dir = fuzz::ScratchPath("site");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directory(dir, ec);
    std::string failed;
    fuzz::Check(WriteSitePages(KeptCallGraph(), Views, dir, false, failed), NAME, "the site could not be written");
    size_t files = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        ++files;
        if (name == SITE_MARKER) continue;
        auto page = pages.find(name);
        fuzz::Check(page != pages.end() && fuzz::ReadFile(e.path().string()) == page->second, NAME,
                    "a written page is not the page made in memory");
    }
    fuzz::Check(files == pages.size() + 1, NAME, "the written site has other files than its pages and marker");
}
}  // namespace

int FuzzHtml(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    fuzz::NoIndexCrossCheck fast;
    writeSources();
    std::string target = fuzz::ModelFromInput(data, size);
    KeepCallGraph();
    Views.rules = "modern";
    KeepRoots(ChooseGraphRoots(KeptCallGraph(), target.c_str()));
    {
        fuzz::InScratch here;  // the modules' relative paths name the scratch directory's files
        Site site = SiteOf(KeptCallGraph(), Views);
        std::map<std::string, std::string> pages = pagesOf(site);
        checkSite(pages, site);
        if (fuzz::Sampled(data, size, DIRECTORY_SHARE)) checkWritten(pages);
    }
    Views = ViewSettings{};
    fuzz::CheckModel(NAME, true);
    ForgetCallGraph();
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
