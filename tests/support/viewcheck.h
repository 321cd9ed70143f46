// viewcheck.h: the outside checks of the call graph's views (library ramulet_test_support):
// a JSON file against the documented schema (python3's jsonschema), a DOT file by Graphviz's
// dot itself, a PNG file's size from its header and its colours, an HTML page by Debian's
// tidy, the links of a site, and a page loaded by a real browser (headless Chromium).
#pragma once
#include <string>
#include <vector>

namespace testsupport {

// "" when the JSON file holds to docs/callgraph.schema.json, else the first error.
std::string SchemaErrors(const std::string &jsonFile);
// "" when dot reads the DOT file and draws it (twice in one run, so that it also frees a
// layout), else what it said or how it ended.
std::string DotErrors(const std::string &dotFile);
// The width and height in a PNG file's header; false when it is no PNG.
bool PngSize(const std::string &file, unsigned *width, unsigned *height);

// "" when tidy finds neither an error nor a warning in the HTML page, else what it said.
std::string TidyErrors(const std::string &htmlFile);
// What is wrong with the links of the site in dir, one text each: a link or an anchor that
// leads nowhere (every href is a page of the site, with an id of that page after its '#'), a
// link out of the site (an address with a scheme, a path), anything the pages would fetch (an
// element that loads, a src, a style's url() or @import). Empty when nothing is.
std::vector<std::string> SiteLinkProblems(const std::string &dir);

struct PngLook {
    unsigned width = 0, height = 0;
    size_t colours = 0;  // distinct colours
    double ink = 0;      // the share of pixels that are not the most common colour
};
// What a screenshot shows, read by tests/support/png_check.py; false when it is no PNG of 8-bit RGB(A).
bool LookAt(const std::string &pngFile, PngLook &look);

struct BrowserRun {
    int status = -1;
    std::string out, err;  // --dump-dom: the DOM as the page's scripts left it, on out
};
// Headless Chromium on a file:// address (a page of the site with ?query#fragment as given),
// with a profile of its own in a fresh scratch directory, no network services, and the
// sandbox off only for root (which it refuses to run under otherwise). extra: --dump-dom,
// --screenshot=FILE, --window-size=W,H, ...
BrowserRun Chromium(const std::string &url, const std::vector<std::string> &extra);
// The file:// address of a file (its absolute path; the site's names need no escaping).
std::string FileUrl(const std::string &file);

}  // namespace testsupport
