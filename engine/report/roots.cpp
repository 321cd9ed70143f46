// roots.cpp: the report's roots as users name them, found in the model and in the call graph.
#include "engine/report/roots.h"

#include <string_view>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/tables.h"

namespace {
// The classic look-up of a root: the record in the module of the name's flat-table entry,
// else the first definition; null when the target is no listed module's function.
Function *classicRecord(CONST_STRPTR target) {
    LONG module = FindTargetModule(target);
    if (module < 0) return nullptr;
    Function *record = FindTargetFunction(target, &Modules[module]);
    return record ? record : SearchModules(target);  // the entry may name a calling module
}

LONG listedSlots() { return ModCnt < 0 ? 0 : ModCnt > ModuleSlots() ? ModuleSlots() : ModCnt; }

// True when a module's path is file, or ends with it after a '/'.
bool namesModule(std::string_view path, std::string_view file) {
    if (path == file) return true;
    return path.size() > file.size() && path.ends_with(file) && path[path.size() - file.size() - 1] == '/';
}

// FILE:NAME: the first listed module that FILE names and that defines NAME.
Function *recordInFile(std::string_view file, const std::string &name) {
    for (LONG s = 0; s < listedSlots(); ++s) {
        if (!Modules[s].name || !namesModule(Modules[s].name, file)) continue;
        if (Function *record = FindDefinedFunction(&Modules[s], name.c_str()))
            return ModernModel() ? record : classicRecord(name.c_str());  // the classic rules: the name's function
    }
    return nullptr;
}
}  // namespace

NamedRecord FindNamedRecord(const std::string &spec) {
    NamedRecord found;
    size_t colon = spec.rfind(':');
    if (colon != std::string::npos && colon > 0 && colon + 1 < spec.size()) {
        found.record = recordInFile(std::string_view(spec).substr(0, colon), spec.substr(colon + 1));
        return found;
    }
    if (!ModernModel()) {
        found.record = classicRecord(spec.c_str());
        return found;
    }
    for (LONG s = 0; s < listedSlots(); ++s) {
        Function *record = Modules[s].name ? FindDefinedFunction(&Modules[s], spec.c_str()) : nullptr;
        if (!record) continue;
        if (!found.record) found.record = record;
        else found.others.emplace_back(Modules[s].name);
    }
    return found;
}

LONG GraphFunctionOf(const CallGraph &g, const Function *record) {
    if (!record || !record->name) return -1;
    if (!ModernModel()) return g.find(record->name);
    if (LONG f = g.functionOfRecord(record); f >= 0) return f;
    LONG slot = record->slot;
    if (slot < 0 || slot >= ModuleSlots() || !Modules[slot].name) return -1;
    return g.findIn(record->name, g.moduleOf(Modules[slot].name));
}

Function *RecordOfGraphFunction(const CallGraph &g, size_t function) {
    if (function >= g.functions.size() || g.functions[function].library()) return nullptr;
    const GraphFunction &f = g.functions[function];
    if (!ModernModel()) return classicRecord(f.name.c_str());
    LONG slot = FindModule(g.modules[f.module].path.c_str());
    return slot < ModuleSlots() ? FindDefinedFunction(&Modules[slot], f.name.c_str()) : nullptr;
}
