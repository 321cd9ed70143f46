// graphviews.h: the views of the kept call graph as the front ends ask for them: the callers
// trees in the report, the graph and the module graph for Graphviz (.dot written directly,
// .svg/.png/.pdf drawn by Graphviz's dot, unless larger than Views.maxNodes), the JSON file,
// the call tree as text, the HTML site, and the picture the window shows. Every failure is
// told through the user interface (userio.h) and gives false.
#pragma once
#include <string>

#include "platform/types.h"

enum class GraphFormat { Dot, Svg, Png, Pdf, Unknown };
GraphFormat GraphFormatOf(CONST_STRPTR path);  // from the name's extension, ignoring case
bool NeedsGraphviz(GraphFormat format);        // every format but .dot is drawn by dot
bool GraphvizAvailable();                      // dot can be started

// The report's callers trees (Views.callers), each on a new page; nothing without them.
void PrintCallersTrees();
// The call graph from the roots down (the callers trees' functions up, with Views.callers).
bool WriteGraphFile(CONST_STRPTR path);
bool WriteModuleGraphFile(CONST_STRPTR path);
// The whole graph as JSON; "-" is the standard output.
bool WriteJsonFile(CONST_STRPTR path);
// The call tree as indented text (the callers trees with Views.callers); "-" is the standard output.
bool WriteTreeFile(CONST_STRPTR path);
// The HTML site in the directory path, replacing an older site there whole; a directory that
// holds anything else is left as it is (told). The pictures are drawn when dot is there.
bool WriteHtmlSite(CONST_STRPTR path);
// The graph drawn as PNG in the scratch directory, for the window; its path in png.
bool DrawGraphPicture(std::string &png);
