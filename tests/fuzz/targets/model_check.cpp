// model_check.cpp: the program model's invariants for the fuzz targets.
#include "tests/fuzz/targets/model_check.h"

#include <cstring>
#include <set>
#include <string>

#include "engine/model/RMStructs.h"
#include "engine/model/tables.h"
#include "tests/fuzz/targets/support.h"

namespace fuzz {
namespace {
// Walks the module table and then the flat table, aborting through Check at the first broken rule.
// ownedNames tests modules, functions and calls lists and returns the addresses of the names it
// met; CheckModel then holds the flat-table entries against those addresses, so nothing may change
// the model between the two passes. A null name fails fits just as a too long one does.
bool fits(const char *name) { return name && std::strlen(name) <= NAME_BUFFER - 1; }

// Every name pointer the model owns: module names, defined records, their calls records.
std::set<const char *> ownedNames(const char *target) {
    std::set<const char *> names;
    // Set at the first free slot; an occupied slot after it fails, so A, free, B stops at B.
    bool gap = false;
    std::set<std::string> modules;
    for (const Module &m : Modules) {
        if (!m.name) {
            gap = true;
            Check(m.deffncs == nullptr, target, "an empty module slot holds functions");
            continue;
        }
        Check(!gap, target, "occupied module slots do not form one run");
        Check(fits(m.name), target, "a module name is longer than 511 bytes");
        Check(modules.insert(m.name).second, target, "a module name is in two slots");
        names.insert(m.name);
        std::set<std::string> defined;
        for (const Function *f = m.deffncs; f; f = f->next) {
            Check(fits(f->name), target, "a function name is longer than 511 bytes");
            // fits has already aborted on a null name, from which no std::string can be built.
            // This set compares text, while names keeps addresses.
            Check(defined.insert(f->name).second, target, "a module defines a name twice");
            names.insert(f->name);
            std::set<std::string> called;
            for (const Function *c = f->calls; c; c = c->next) {
                Check(fits(c->name), target, "a called name is longer than 511 bytes");
                Check(called.insert(c->name).second, target, "a calls list holds a name twice");
                Check(c->used > 0, target, "a calls record counts no call");
                names.insert(c->name);
            }
        }
    }
    return names;
}
}  // namespace

void CheckModel(const char *target, bool entriesOnRecords) {
    std::set<const char *> names = ownedNames(target);
    // Compared by address; an entry with a null module name or lib passes too.
    std::set<const char *> moduleNames{nullptr, lib};
    for (const Module &m : Modules) moduleNames.insert(m.name);
    bool gap = false;
    for (const sfuncs &e : SFuncs) {
        if (!e.Name) {
            gap = true;
            continue;
        }
        Check(!gap, target, "occupied flat-table entries do not form one run");
        Check(fits(e.Name), target, "a flat-table name is longer than 511 bytes");
        Check(moduleNames.count(e.ModuleName) == 1, target, "a flat-table entry names no module");
        // Looked up by address, not by text: an equal copy that the model does not own fails.
        Check(!entriesOnRecords || names.count(e.Name) == 1, target, "a flat-table entry names no record");
    }
}
}  // namespace fuzz
