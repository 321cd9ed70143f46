// graphviews.h: the views of the kept call graph as the front ends ask for them, one row of the
// view table each (graphwriter.h): the callers trees in the report, a file view written whole
// (the drawn ones as .dot directly, .svg/.png/.pdf by Graphviz's dot), a directory view's files,
// and the picture the window shows. Every failure is told through the user interface
// (userio.h) and gives false.
#pragma once
#include <string>

#include "engine/views/graphwriter.h"
#include "platform/types.h"

enum class GraphFormat { Dot, Svg, Png, Pdf, Unknown };
GraphFormat GraphFormatOf(CONST_STRPTR path);  // from the name's extension, ignoring case
bool NeedsGraphviz(GraphFormat format);        // every format but .dot is drawn by dot
bool GraphvizAvailable();                      // dot can be started

// The name suits the view: a drawn view's file has one of the view's extensions (ignoring
// case); any other view takes any name.
bool SuitsView(const GraphView &view, CONST_STRPTR path);
// Writing the view to path needs Graphviz's dot: a drawn view's file other than .dot.
bool ViewNeedsGraphviz(const GraphView &view, CONST_STRPTR path);

// The report's views (the callers trees of Views.callers), each on a new page; nothing
// without callers trees asked for.
void PrintCallersTrees();
// The view written to path: a file view's file, "-" the standard output where the view allows
// it; a directory view's directory, which its writer makes and fills.
bool WriteGraphView(const GraphView &view, CONST_STRPTR path);
// A drawn view drawn as PNG in the scratch directory, for the window; its path in png.
bool DrawViewPicture(const GraphView &view, std::string &png);
