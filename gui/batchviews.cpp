// batchviews.cpp: the view options of batch mode, one row each, and the view files they ask for.
#include "gui/batchviews.h"

#include <cstdio>
#include <vector>

#include "engine/graph/views.h"
#include "engine/views/graphviews.h"

namespace {
struct Requested {
    ViewSettings settings;
    std::string graph, moduleGraph, json;  // empty: not asked for
};
Requested requested;

bool isCount(const std::string &s) {
    if (s.empty() || s.size() > 6) return false;  // a depth of a million levels is no limit any more
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A picture's file: its format must be known.
bool pictureFile(const char *option, const std::string &value, std::string &into, std::string &why) {
    if (GraphFormatOf(value.c_str()) == GraphFormat::Unknown) {
        why = std::string(option) + " " + value + ": name the file .dot, .svg, .png or .pdf";
        return false;
    }
    into = value;
    return true;
}

bool takeGraph(const std::string &v, std::string &why) { return pictureFile("--graph", v, requested.graph, why); }
bool takeModuleGraph(const std::string &v, std::string &why) {
    return pictureFile("--module-graph", v, requested.moduleGraph, why);
}
bool takeJson(const std::string &v, std::string &why) {
    requested.json = v;
    if (v.empty()) why = "--json needs a file name, or - for the standard output";
    return !v.empty();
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
    requested.settings.depth = std::stoi(v);
    return true;
}
bool takeRoots(const std::string &v, std::string &why) {
    if (v != "all") why = "--roots takes only 'all', not '" + v + "'";
    requested.settings.allRoots = v == "all";
    return requested.settings.allRoots;
}
bool takeNoLibrary(const std::string &, std::string &) { return requested.settings.noLibrary = true; }
bool takeReferences(const std::string &, std::string &) { return requested.settings.references = true; }

struct Row {
    const char *option;
    bool takesValue;
    bool (*take)(const std::string &value, std::string &why);
};

const Row ROWS[] = {
    {"--graph", true, takeGraph},         {"--module-graph", true, takeModuleGraph},
    {"--json", true, takeJson},           {"--callers", true, takeCallers},
    {"--exclude", true, takeExclude},     {"--depth", true, takeDepth},
    {"--roots", true, takeRoots},         {"--no-library", false, takeNoLibrary},
    {"--references", false, takeReferences},
};

bool needsDot(const std::string &file) { return !file.empty() && NeedsGraphviz(GraphFormatOf(file.c_str())); }
}  // namespace

ViewOption TakeViewOption(int argc, char **argv, int &i, std::string &why) {
    std::string arg = argv[i];
    for (const Row &row : ROWS) {
        if (arg != row.option) continue;
        std::string value;
        if (row.takesValue) {
            if (i + 1 >= argc) {
                why = arg + " needs a value";
                return ViewOption::Wrong;
            }
            value = argv[++i];
        }
        return row.take(value, why) ? ViewOption::Taken : ViewOption::Wrong;
    }
    return ViewOption::NotOne;
}

void AddFurtherRoot(const std::string &name) { requested.settings.moreRoots.push_back(name); }

bool CheckViewOptions(bool functionGiven, bool reportToStandardOutput) {
    auto refuse = [](const std::string &why) {
        std::fprintf(stderr, "Ramulet: %s\n", why.c_str());
        return false;
    };
    if (requested.settings.allRoots && functionGiven) return refuse("--roots all and --function exclude each other");
    if (requested.json == "-" && reportToStandardOutput)
        return refuse("--json - and --output - would both write to the standard output");
    for (const std::string *file : {&requested.graph, &requested.moduleGraph})
        if (needsDot(*file) && !GraphvizAvailable())
            return refuse(*file + " needs Graphviz's dot program to be drawn: install the Debian package graphviz");
    return true;
}

void ApplyViewOptions() {
    Views = requested.settings;
    const ViewSettings &v = requested.settings;  // what reads the call graph; the rest is the report's alone
    Views.keepGraph = !requested.graph.empty() || !requested.moduleGraph.empty() || !requested.json.empty() ||
                      !v.callers.empty() || v.references || v.allRoots;
}

bool WriteViewFiles() {
    bool ok = true;
    if (!requested.graph.empty()) ok = WriteGraphFile(requested.graph.c_str()) && ok;
    if (!requested.moduleGraph.empty()) ok = WriteModuleGraphFile(requested.moduleGraph.c_str()) && ok;
    if (!requested.json.empty()) ok = WriteJsonFile(requested.json.c_str()) && ok;
    return ok;
}

void ResetViewOptions() { requested = Requested{}; }

const char *ViewOptionsHelp() {
    return "  --function NAME      (again) one more root: each root has a diagram of its own,\n"
           "                       each on a new page; the summary sections come once\n"
           "  --roots all          every defined function that no other listed function\n"
           "                       calls or references is a root (a library without main)\n"
           "  --callers NAME       a callers tree after the diagrams: NAME, the functions\n"
           "                       that call it, theirs, and so on (may be given again)\n"
           "  --references         functions only referenced (passed or stored, never\n"
           "                       called) leave the unused list for a section of their own,\n"
           "                       \"Referenced, never called\"\n"
           "  --graph FILE         the call graph for Graphviz: FILE.dot as text, FILE.svg,\n"
           "                       FILE.png or FILE.pdf drawn by dot (Debian package graphviz);\n"
           "                       with --callers, the callers' graph\n"
           "  --module-graph FILE  the modules and the calls between them, for Graphviz\n"
           "  --json FILE          the whole call graph as JSON (- for standard output, not\n"
           "                       with --output -); the format is in docs/callgraph-json.md\n"
           "  --depth N            the pictures and the callers trees go N calls deep\n"
           "  --exclude PATTERN    leave out the functions whose names match the pattern\n"
           "                       (* ? [...]) and what only they reach; may be given again\n"
           "  --no-library         leave the library functions out of the pictures\n";
}
