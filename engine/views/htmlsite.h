// htmlsite.h: the call graph as a browsable site of static pages: index.html, a page for each
// module with its source, a page for each function with its neighbourhood, callers, calls and
// references. Self-contained: no file outside the site is named, nothing is fetched.
#pragma once
#include <string>

#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"

// The file in the site's directory that marks it as written by Ramulet: only such a directory
// (or an empty one) is replaced by a new site.
constexpr const char *SITE_MARKER = ".ramulet-site";

// Writes every page of the site, and the marker, into dir (a new, empty directory), several
// pages at once. The pictures are drawn when withDot. False when a page could not be written:
// its file name (in dir) is in failed, IoErr tells why. Memory running out: std::bad_alloc.
bool WriteSitePages(const CallGraph &g, const ViewSettings &v, const std::string &dir, bool withDot,
                    std::string &failed);
