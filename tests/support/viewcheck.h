// viewcheck.h: the outside checks of the call graph's views (library ramulet_test_support):
// a JSON file against the documented schema (python3's jsonschema), a DOT file by Graphviz's
// dot itself, a PNG file's size from its header.
#pragma once
#include <string>

namespace testsupport {

// "" when the JSON file holds to docs/callgraph.schema.json, else the first error.
std::string SchemaErrors(const std::string &jsonFile);
// "" when dot reads the DOT file and draws it (twice in one run, so that it also frees a
// layout), else what it said or how it ended.
std::string DotErrors(const std::string &dotFile);
// The width and height in a PNG file's header; false when it is no PNG.
bool PngSize(const std::string &file, unsigned *width, unsigned *height);

}  // namespace testsupport
