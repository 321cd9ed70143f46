// callscan_outcome.h: what a call scan left behind, as text to compare: the program model (every defined
// function's use count and calls list, the flat table, the current function) and the scan
// locations. Shared by the differential test and the differential fuzz target.
#pragma once
#include <string>

#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/recording.h"

namespace callscan_outcome {

inline std::string nameOf(const char *name) { return name ? name : "(null)"; }

inline std::string ModelText() {
    std::string text;
    for (const Module &m : Modules) {
        if (!m.name) continue;
        text += std::string("module ") + m.name + "\n";
        for (Function *f = m.deffncs; f; f = f->next) {
            text += "  " + nameOf(f->name) + " used " + std::to_string(f->used) + ":";
            for (Function *c = f->calls; c; c = c->next) text += " " + nameOf(c->name) + "*" + std::to_string(c->used);
            text += "\n";
        }
    }
    for (LONG i = 0; i < MAX_SFUNCS; ++i) {
        const sfuncs &e = SFuncs[i];
        if (!e.Name) continue;
        text += std::to_string(i) + " " + e.Name + " " + std::to_string(e.Used) + " " +
                (e.Parent ? nameOf(e.Parent->name) : "-") + " " + nameOf(e.ModuleName) + "\n";
    }
    text += "current " + (CurrentFuncDefn ? nameOf(CurrentFuncDefn->name) : "-") + "\n";
    return text;
}

inline std::string SitesText() {
    std::string text;
    for (const auto &d : Locations.definitions)
        text += "def " + std::to_string(d.module) + " " + d.name + " " + std::to_string(d.line) + "\n";
    for (const auto &c : Locations.calls)
        text += "call " + std::to_string(c.module) + " " + std::string(c.Caller()) + " " + std::string(c.Callee()) + " " + std::to_string(c.line) + "\n";
    return text;
}

}  // namespace callscan_outcome
