// batchviews.cpp: the view options of batch mode, one row each, and the view files they ask for:
// a row for each view of the view table, written in the table's order.
#include "gui/batchviews.h"

#include <algorithm>
#include <climits>

#include "engine/graph/views.h"
#include "engine/views/graphviews.h"
#include "gui/programline.h"

namespace {
// Collects what the view options ask for in one shared record, requested, and hands it on in
// stages. The take functions in the option rows fill it while the command line is read,
// CheckViewOptions then tests what the options say together, ApplyViewOptions copies the settings
// to the engine's Views, ViewOutputs lists the files to be written and WriteViewFiles writes them
// after the run. A view is known throughout by its index in GraphViews(). The record outlives a
// run, so a second command line in the same process needs ResetViewOptions first, or names and
// lists from the former one remain.
struct Requested {
    ViewSettings settings;
    // Sized from the table when the record is built, so a table index is valid here without a
    // check. The global below is built during static initialization, so GraphViews() must already
    // work then.
    std::vector<std::string> files = std::vector<std::string>(GraphViews().size());  // a view's; empty: not asked for
};
Requested requested;

// Digits only: a sign, a blank or a point is refused, as is the empty string. countOf relies on
// this, since it subtracts '0' from every character unchecked.
bool isCount(const std::string &s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// A count's value; one past what an int holds is as good as no limit, and is taken as the most.
int countOf(const std::string &s) {
    long long value = 0;
    // Limiting at each digit, not at the end, keeps the product within long long however long the
    // text is. "4294967296" reaches 429496729, then 4294967296, which becomes 2147483647; further
    // digits leave it there.
    for (char c : s) value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    return static_cast<int>(value);
}

std::string optionOf(const GraphView &view) { return "--" + std::string(view.name); }

// ".dot, .svg, .png or .pdf": a drawn view's extensions as the user is told them.
std::string extensionList(const GraphView &view) {
    std::vector<std::string> names;
    std::string_view rest = view.extensions;
    while (!rest.empty()) {
        size_t blank = rest.find(' ');
        // A blank at position 0 comes from a leading or doubled blank; without the test it would
        // add a lone "." to the list.
        if (blank != 0) names.push_back("." + std::string(rest.substr(0, blank)));
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return list;
}

// Why the view cannot go to that name; empty when it can.
std::string viewFileProblem(const GraphView &view, const std::string &name) {
    if (view.drawnByDot && !SuitsView(view, name.c_str()))
        return optionOf(view) + " " + name + ": name the file " + extensionList(view);
    bool directory = view.target == ViewTarget::Directory;
    // An empty name must not get through, because an empty entry in requested.files means the view
    // was not asked for.
    if (name.empty() || (name == "-" && !view.standardOutput && directory))
        return optionOf(view) + " needs a " + (directory ? "directory" : "file") + " name" +
               (view.standardOutput ? ", or - for the standard output" : "");
    return {};
}

// The option row of the view at that place in the table.
BatchOption fileRow(size_t index) {
    const GraphView &view = GraphViews()[index];
    return {std::string(view.name), 0, std::string(view.value), std::string(view.help),
            [index](const std::string &v, std::string &why) {
                why = viewFileProblem(GraphViews()[index], v);
                requested.files[index] = v;
                return why.empty();
            }};
}

bool takeCallers(const std::string &v, std::string &) {
    requested.settings.callers.push_back(v);
    return true;
}
bool takeExclude(const std::string &v, std::string &) {
    requested.settings.excludes.push_back(v);
    return true;
}
bool takeDepth(const std::string &v, std::string &why) {
    if (!isCount(v)) {
        why = "--depth needs a whole number of levels, 0 or more, not '" + v + "'";
        return false;
    }
    requested.settings.depth = countOf(v);
    return true;
}
bool takeRoots(const std::string &v, std::string &why) {
    if (v != "all") why = "--roots takes only 'all', not '" + v + "'";
    requested.settings.allRoots = v == "all";
    return requested.settings.allRoots;
}
bool takeMaxNodes(const std::string &v, std::string &why) {
    if (!isCount(v)) {
        why = "--max-nodes needs a whole number of nodes, 0 (no limit) or more, not '" + v + "'";
        return false;
    }
    requested.settings.maxNodes = countOf(v);
    return true;
}
bool takeMinCalls(const std::string &v, std::string &why) {
    // isCount comes first so that countOf sees digits only; the second test then refuses "0" and
    // "00".
    if (!isCount(v) || countOf(v) < 1) {
        why = "--min-calls needs a whole number of calls, 1 or more, not '" + v + "'";
        return false;
    }
    requested.settings.minCalls = countOf(v);
    return true;
}
// The assignment is intended: its value, true, is also the result that accepts the option.
bool takeNoLibrary(const std::string &, std::string &) { return requested.settings.noLibrary = true; }
bool takeReferences(const std::string &, std::string &) { return requested.settings.references = true; }

bool asked(size_t index) { return !requested.files[index].empty(); }

// The views asked to write to the standard output, as their options say it ("--json -").
std::vector<std::string> toStandardOutput() {
    std::vector<std::string> options;
    for (size_t i = 0; i < GraphViews().size(); ++i)
        if (GraphViews()[i].standardOutput && requested.files[i] == "-")
            options.push_back(optionOf(GraphViews()[i]) + " -");
    return options;
}

bool refuse(const std::string &why) {
    SayProgramLine(why);
    return false;
}
}  // namespace

std::vector<BatchOption> ViewOptionRows() {
    std::vector<BatchOption> rows = {
        {"roots", 0, "all",
         "every defined function that no other listed function calls or references is a root (a library without "
         "main)",
         takeRoots},
        {"callers", 'r', "NAME",
         "a callers tree after the diagrams: NAME, the functions that call it, theirs, and so on (may be given "
         "again)",
         takeCallers},
        {"references", 0, "",
         "functions only referenced (passed or stored, never called) leave the unused list for a section of their "
         "own, \"Referenced, never called\"",
         takeReferences},
    };
    for (size_t i = 0; i < GraphViews().size(); ++i)
        if (GraphViews()[i].target != ViewTarget::Report) rows.push_back(fileRow(i));
    rows.push_back({"depth", 'd', "N", "the pictures, the callers trees and the call tree go N calls deep", takeDepth});
    rows.push_back({"exclude", 0, "PATTERN",
                    "leave out the functions whose names match the pattern (* ? [...]) and what only they reach; may "
                    "be given again",
                    takeExclude});
    rows.push_back({"no-library", 0, "", "leave the library functions out of the pictures and the call tree", takeNoLibrary});
    rows.push_back({"max-nodes", 0, "N",
                    "a picture of more than N nodes (default " + std::to_string(DEFAULT_MAX_NODES) +
                        ", 0 no limit) is not drawn: one line says its size and the options that make it drawable; "
                        "a .dot file is written at any size",
                    takeMaxNodes});
    rows.push_back({"min-calls", 0, "N",
                    "the module graph leaves out the edges of fewer than N calls, and the modules left without one",
                    takeMinCalls});
    return rows;
}

void AddFurtherRoot(const std::string &name) { requested.settings.moreRoots.push_back(name); }

bool CheckViewOptions(bool functionGiven, bool reportToStandardOutput) {
    if (requested.settings.allRoots && functionGiven) return refuse("--roots all and --function exclude each other");
    std::vector<std::string> outputs = toStandardOutput();
    if (reportToStandardOutput) outputs.push_back("--output -");
    // At most one writer may have the standard output. Only the first two are named, in table
    // order with the report last: "--json - and --output -".
    if (outputs.size() > 1)
        return refuse(outputs[0] + " and " + outputs[1] + " would both write to the standard output");
    for (size_t i = 0; i < GraphViews().size(); ++i) {
        const std::string &file = requested.files[i];
        // GraphvizAvailable is asked last, so a run whose views need no dot never depends on it.
        if (asked(i) && ViewNeedsGraphviz(GraphViews()[i], file.c_str()) && !GraphvizAvailable())
            return refuse(file + " needs Graphviz's dot program to be drawn: install the Debian package graphviz");
    }
    return true;
}

void ApplyViewOptions() {
    Views = requested.settings;
    const ViewSettings &v = requested.settings;  // what reads the call graph; the rest is the report's alone
    bool anyView = false;
    for (size_t i = 0; i < GraphViews().size(); ++i) anyView = anyView || asked(i);
    // Set after the whole-record copy above, which would overwrite it. Settings that only shape a
    // view do not count: --depth 3 alone leaves keepGraph false, while --depth 3 with --callers
    // main makes it true.
    Views.keepGraph = anyView || !v.callers.empty() || v.references || v.allRoots;
}

std::vector<RunOutput> ViewOutputs() {
    std::vector<RunOutput> outputs;
    for (size_t i = 0; i < GraphViews().size(); ++i) {
        const GraphView &view = GraphViews()[i];
        // A view going to the standard output has no file for OutputsProblem to compare with the
        // sources.
        if (!asked(i) || (view.standardOutput && requested.files[i] == "-")) continue;
        bool whole = view.target == ViewTarget::Directory;
        // The directory kind makes OutputsProblem also refuse a site that has a source, the list
        // file or another output inside it.
        outputs.push_back({optionOf(view), requested.files[i], whole ? RunOutput::UserDirectory : RunOutput::UserFile});
    }
    return outputs;
}

bool WriteViewFiles() {
    bool ok = true;
    for (size_t i = 0; i < GraphViews().size(); ++i)
        if (asked(i)) ok = WriteGraphView(GraphViews()[i], requested.files[i].c_str()) && ok;
    return ok;
}

// Clears only the record here; the engine's Views keeps its values until ApplyViewOptions runs
// again.
void ResetViewOptions() { requested = Requested{}; }
