// graphviews.h: the views of the kept call graph as the front ends ask for them, one row of the
// view table each (graphwriter.h): the callers trees in the report, a file view written whole
// (the drawn ones as .dot directly, .svg/.png/.pdf by Graphviz's dot), a directory view's files,
// and the picture the window shows. Every failure is told through the user interface
// (userio.h) and gives false.
#pragma once
#include <string>
#include <vector>

#include "engine/views/graphwriter.h"
#include "platform/dos.h"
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
// The window's picture of a drawn view, in two steps, so that the window goes on while dot
// draws it: PreparePicture checks that dot is there and that the picture is not too large, and
// writes its DOT text; the caller runs job.words (RunProgram's way, in the background), and
// PictureDrawn says how it ended. Every failure is told naming shown, what the user asked for
// (never a scratch file), with dot's first error line; a run that was stopped is told nothing.
struct PictureJob {
    std::vector<std::string> words;  // dot's command, run without a shell
    std::string png;                 // the picture it draws, in the scratch directory
    std::string shown;               // what the messages call the picture
};
constexpr size_t DOT_OUTPUT_LIMIT = 1 << 16;  // dot writes its picture to a file: its standard output stays empty
bool PreparePicture(const GraphView &view, CONST_STRPTR shown, PictureJob &job);
bool PictureDrawn(const PictureJob &job, const CapturedRun &run);
// Both steps at once, for a caller that waits: the picture's path in png (also its name in
// the messages).
bool DrawViewPicture(const GraphView &view, std::string &png);
