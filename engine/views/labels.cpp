// labels.cpp: module paths relative to the sources' common directory, shared function names.
#include "engine/views/labels.h"

#include <string_view>
#include <unordered_map>

std::string DirectoryOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CommonDirectory(const std::vector<GraphModule> &modules) {
    if (modules.empty()) return {};
    std::string common = DirectoryOf(modules[0].path);
    for (const GraphModule &m : modules) {
        if (common.empty()) break;
        size_t same = 0;
        while (same < common.size() && same < m.path.size() && common[same] == m.path[same]) ++same;
        // cut back to the last '/' both share, so that "src/a" and "src/ab" share "src/"
        if (same < common.size()) common.erase(common.rfind('/', same == 0 ? 0 : same - 1) + 1);
    }
    // a module lying in common itself leaves it whole; no module is named by its directory alone
    for (const GraphModule &m : modules)
        if (m.path.size() <= common.size()) return {};
    return common;
}

ViewLabels LabelsOf(const CallGraph &g) {
    ViewLabels labels;
    labels.common = CommonDirectory(g.modules);
    labels.modules.reserve(g.modules.size());
    for (const GraphModule &m : g.modules) labels.modules.push_back(m.path.substr(labels.common.size()));
    std::unordered_map<std::string_view, size_t> uses;
    for (const GraphFunction &f : g.functions) ++uses[f.name];
    labels.sharedName.reserve(g.functions.size());
    for (const GraphFunction &f : g.functions) labels.sharedName.push_back(uses[f.name] > 1);
    return labels;
}

std::string WhereDefined(const CallGraph &g, const ViewLabels &labels, size_t f) {
    const GraphFunction &fn = g.functions[f];
    if (fn.library()) return {};
    std::string where = labels.modules[fn.module];
    if (fn.line != NO_LINE) where += ":" + std::to_string(fn.line);
    return where;
}

std::string FunctionLabel(const CallGraph &g, const ViewLabels &labels, size_t f) {
    const GraphFunction &fn = g.functions[f];
    if (!labels.sharedName[f] || fn.library()) return fn.name;
    return fn.name + " (" + labels.modules[fn.module] + ")";
}
