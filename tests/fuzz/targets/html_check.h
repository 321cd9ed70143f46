// html_check.h: a small reader of the HTML site's pages for the fuzz targets: elements opened and
// closed in order, attribute values quoted, text whose every '&' begins a reference and which
// holds no '<', the raw text of <script> and <style> closed once; every link a page of the site
// or a place on a page, none leaving the site.
#pragma once
#include <set>
#include <string>

namespace fuzz {
struct HtmlPage {
    std::string text;           // the element text, its references resolved (scripts and styles left out)
    std::set<std::string> links;  // every href and src value
    std::set<std::string> ids;    // every id
};

// Reads html; false with the reason (and where) when it is not as the site writes pages.
bool ReadHtml(const std::string &html, HtmlPage &page, std::string &why);

// A link that stays in the site: "#place", or "PAGE" or "PAGE#place" with PAGE one of pages.
bool LinkInSite(const std::string &link, const std::set<std::string> &pages);
}  // namespace fuzz
