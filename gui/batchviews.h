// batchviews.h: batch mode's options for the views of the call graph: the option rows (the
// selection's own and one for each view of the view table), the checks before the run, the
// engine's view settings, and the files written after a complete run.
#pragma once
#include <string>
#include <vector>

#include "gui/batchoptions.h"
#include "gui/batchoutputs.h"

// The views' option rows, in the order --help lists them.
std::vector<BatchOption> ViewOptionRows();
// A --function after the first: one more root of the report.
void AddFurtherRoot(const std::string &name);
// The views' options that cannot go together (also with --function, or with the report on the
// standard output), or a format that needs Graphviz's dot when it is missing: false after one
// line on the standard error stream saying why.
bool CheckViewOptions(bool functionGiven, bool reportToStandardOutput);
// The views' settings for the engine (Views), before the run.
void ApplyViewOptions();
// The files and directories the views asked for are written to, in the table's order (a view
// on the standard output is none).
std::vector<RunOutput> ViewOutputs();
// After a complete run: every file asked for; false when one could not be written (told).
bool WriteViewFiles();
// Every view option back to not given (tests run batch mode more than once).
void ResetViewOptions();
