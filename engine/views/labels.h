// labels.h: how the views name modules and functions: a module by its path relative to the
// directory all the sources lie in (absolute paths make pictures wide and say nothing), and a
// function by its name, with its file where another function has the same name.
#pragma once
#include <string>
#include <vector>

#include "engine/graph/callgraph.h"

struct ViewLabels {
    std::string common;                // the directory every module lies in, with its '/'; "" when none
    std::vector<std::string> modules;  // by module index: its path relative to common
    std::vector<bool> sharedName;      // by function index: another function of the graph has its name
};
ViewLabels LabelsOf(const CallGraph &g);

// The longest directory, with its final '/', that every path lies in; "" when they have none.
std::string CommonDirectory(const std::vector<GraphModule> &modules);
// The directory part of a path, with its '/' ("a/b/" of "a/b/c.c"); "" for a name alone.
std::string DirectoryOf(const std::string &path);
// A function as a list shows it: "name", or "name (file)" when its name is shared.
std::string FunctionLabel(const CallGraph &g, const ViewLabels &labels, size_t f);
// "file:line" of a defined function ("file" when the line is not known); "" for the library's.
std::string WhereDefined(const CallGraph &g, const ViewLabels &labels, size_t f);
