// viewcheck.cpp: running the JSON Schema validator and Graphviz on the views' files.
#include "tests/support/viewcheck.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/process.h"
#include "tests/support/test_support.h"

namespace testsupport {

namespace {
// Runs argv in a scratch directory of its own; "" when it ends with 0, else its messages.
std::string problems(const std::vector<std::string> &argv) {
    std::string dir = makeTempDir("ramulet-viewcheck");
    RunOptions options;
    options.keepOutput = true;
    ProgramRun run = runProgram(argv, dir, options);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    if (run.status == 0) return "";
    return "status " + std::to_string(run.status) + ": " + run.out + run.err;
}

std::string absolute(const std::string &file) { return std::filesystem::absolute(file).string(); }
}  // namespace

std::string SchemaErrors(const std::string &jsonFile) {
    return problems({"/usr/bin/python3", RAMULET_JSON_VALIDATOR, RAMULET_JSON_SCHEMA, absolute(jsonFile)});
}

std::string DotErrors(const std::string &dotFile) {
    // The file twice: dot frees the first graph's layout before it lays out the second, which
    // is where a layout that went wrong in dot's memory shows (a block freed twice ends dot);
    // a run of one graph ends before it frees anything.
    return problems({"/usr/bin/dot", "-Tsvg", "-o", "/dev/null", absolute(dotFile), absolute(dotFile)});
}

bool PngSize(const std::string &file, unsigned *width, unsigned *height) {
    std::string bytes = readFile(file);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto number = [&](size_t at) {
        unsigned n = 0;
        for (size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
        return n;
    };
    *width = number(16);
    *height = number(20);
    return true;
}

std::string TidyErrors(const std::string &htmlFile) {
    return problems({"/usr/bin/tidy", "-q", "-e", absolute(htmlFile)});
}

namespace {
// The values of an attribute in a page, with the references that the pages use decoded.
std::vector<std::string> attributeValues(const std::string &page, const std::string &attribute) {
    std::vector<std::string> values;
    std::regex pattern("\\s" + attribute + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), pattern); it != std::sregex_iterator(); ++it) {
        std::string value = (*it)[1];
        for (auto [from, to] : {std::pair{"&#45;", "-"}, {"&amp;", "&"}}) {
            for (size_t at = value.find(from); at != std::string::npos; at = value.find(from, at))
                value.replace(at, std::string(from).size(), to);
        }
        values.push_back(value);
    }
    return values;
}
}  // namespace

std::vector<std::string> SiteLinkProblems(const std::string &dir) {
    std::vector<std::string> found;
    std::map<std::string, std::set<std::string>> ids;
    std::map<std::string, std::string> pages;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".html") continue;
        pages[name] = readFile(entry.path().string());
        for (const std::string &id : attributeValues(pages[name], "id")) ids[name].insert(id);
    }
    if (!pages.count("index.html")) found.push_back("no index.html");
    for (const auto &[name, page] : pages) {
        // what a browser would fetch: an element that loads something, a source, a style's
        // import or url() (a source page may well show "http://" in its text: that is no link)
        for (const char *fetched : {" src=", "<link", "<img", "<iframe", "<object", "<embed", " srcset="})
            if (page.find(fetched) != std::string::npos) found.push_back(name + ": " + fetched);
        for (size_t at = page.find("<style>"); at != std::string::npos; at = page.find("<style>", at + 1)) {
            std::string style = page.substr(at, page.find("</style>", at) - at);
            for (const char *fetched : {"url(", "@import"})
                if (style.find(fetched) != std::string::npos) found.push_back(name + ": " + fetched + " in a style");
        }
        for (const std::string &href : attributeValues(page, "href")) {
            size_t hash = href.find('#');
            std::string file = href.substr(0, hash), fragment = hash == std::string::npos ? "" : href.substr(hash + 1);
            if (file.empty()) file = name;
            if (file.find('/') != std::string::npos || file.find(':') != std::string::npos || !pages.count(file))
                found.push_back(name + ": a link to " + href + " leads out of the site or nowhere");
            else if (!fragment.empty() && !ids[file].count(fragment))
                found.push_back(name + ": the anchor of " + href + " is not in " + file);
        }
    }
    return found;
}

bool LookAt(const std::string &pngFile, PngLook &look) {
    RunOptions options;
    options.keepOutput = true;
    std::string dir = makeTempDir("ramulet-viewcheck");
    ProgramRun run = runProgram({"/usr/bin/python3", RAMULET_PNG_CHECK, absolute(pngFile)}, dir, options);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::istringstream in(run.out);
    return run.status == 0 && (in >> look.width >> look.height >> look.colours >> look.ink);
}

std::string FileUrl(const std::string &file) { return "file://" + absolute(file); }

BrowserRun Chromium(const std::string &url, const std::vector<std::string> &extra) {
    std::string profile = makeTempDir("ramulet-chromium");
    std::vector<std::string> argv = {"/usr/bin/chromium", "--headless", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                     "--user-data-dir=" + profile};
    if (geteuid() == 0) argv.push_back("--no-sandbox");
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(url);
    RunOptions options;
    options.keepOutput = true;
    options.timeoutSeconds = 120;
    ProgramRun run = runProgram(argv, profile, options);
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return {run.status, run.out, run.err};
}

}  // namespace testsupport
