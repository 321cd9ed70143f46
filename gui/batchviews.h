// batchviews.h: batch mode's options for the views of the call graph: the option rows, their
// help text, the checks before the run, the engine's view settings, and the files written
// after a complete run.
#pragma once
#include <string>

enum class ViewOption { NotOne, Taken, Wrong };

// Takes the option at argv[i] (and its value) when it is one of the views'; Wrong with the
// reason in why.
ViewOption TakeViewOption(int argc, char **argv, int &i, std::string &why);
// A --function after the first: one more root of the report.
void AddFurtherRoot(const std::string &name);
// The views' options that cannot go together (also with --function, or with the report on the
// standard output), or a format that needs Graphviz's dot when it is missing: false after one
// line on the standard error stream saying why.
bool CheckViewOptions(bool functionGiven, bool reportToStandardOutput);
// The views' settings for the engine (Views), before the run.
void ApplyViewOptions();
// After a complete run: every file asked for; false when one could not be written (told).
bool WriteViewFiles();
// The options' lines of --help.
const char *ViewOptionsHelp();
// Every view option back to not given (tests run batch mode more than once).
void ResetViewOptions();
