// scan_check.cpp: the call-scan fuzz targets' module, the recogniser's view of the input, and
// the invariants of the scan locations.
#include "tests/fuzz/targets/scan_check.h"

#include <map>
#include <set>
#include <string_view>

#include "defscan/crules.h"
#include "defscan/skip.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/recording.h"
#include "tests/fuzz/targets/support.h"

namespace fuzz {
namespace {
// Sets up a one-module model for a scan, then gives two views of the same input to compare: what
// crules::Recognise reports to Reader, and what the scan left in Locations. DefineScanModule must
// run before the scan, since it clears both model and locations; the Recorded functions and
// CheckSites read them afterwards. DEFINED ties the parts together: it fills the module, filters
// the recogniser's uses and limits the names a site may carry.
constexpr const char *MODULE = "src.c";
constexpr const char *DEFINED[] = {"main", "a", "b", "f", "g", "h"};

bool defined(std::string_view name) {
    for (const char *d : DEFINED)
        if (name == d) return true;
    return false;
}

class Reader : public crules::Listener {
public:
    void Definition(std::string_view name, LONG, bool) override {
        std::string word(name);
        // CheckKeywords takes a C string and a string_view need not end in NUL, hence the copy. A
        // name it matches is left out.
        if (!CheckKeywords(word.c_str())) definitions += word + "\n";
    }
    void Use(std::string_view name, LONG line, std::string_view function) override {
        if (defined(name)) uses += std::string(function) + " > " + std::string(name) + " " + std::to_string(line) + "\n";
    }
    std::string definitions, uses;
};

Reader read(const uint8_t *data, size_t size) {
    Reader reader;
    File in = ReadFrom(data, size);
    crules::Recognise(in.get(), reader, {.quiet = true});
    return reader;
}

Function *callOf(const Function *caller, const std::string &callee) {
    for (Function *c = caller->calls; c; c = c->next)
        if (c->name && callee == c->name) return c;
    return nullptr;
}
}  // namespace

void DefineScanModule(const char *target) {
    ResetModel();
    Check(AddModule(MODULE), target, "no module");
    Module *m = &Modules[FindModule(MODULE)];
    // m->deffncs is read again for each name, so that each addition gets the list as the one
    // before left it.
    for (const char *name : DEFINED) Check(AddFunction(m, name, m->deffncs), target, "no function");
    CountModules(Modules);
    CurrentModule = m;
    CurrentFuncDefn = m->deffncs;
    ClearLocations();
}

LONG LinesOf(const uint8_t *data, size_t size) {
    // Counting from 1 makes "a\nb" two lines. "a\n" gives 2 as well, so the empty line after a
    // last newline is still a valid place.
    LONG lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    return lines;
}

std::string UsesOfDefined(const uint8_t *data, size_t size) { return read(data, size).uses; }
std::string DefinitionsOf(const uint8_t *data, size_t size) { return read(data, size).definitions; }

std::string RecordedReferences() {
    std::string text;
    for (const ReferenceSite &r : Locations.references)
        text += r.referrer + " > " + r.referenced + " " + std::to_string(r.line) + "\n";
    return text;
}

std::string RecordedDefinitions() {
    std::string text;
    for (const DefinitionSite &d : Locations.definitions) text += d.name + "\n";
    return text;
}

void CheckSites(const char *target, LONG lines) {
    auto onALine = [&](LONG module, LONG line) {
        // DefineScanModule adds a single module to an emptied model, so a site can only carry
        // index 0.
        Check(module == 0, target, "a site in a module that was not scanned");
        Check(line >= 1 && line <= lines, target, "a site on no line of the input");
    };
    for (const DefinitionSite &d : Locations.definitions) onALine(d.module, d.line);
    std::map<std::pair<std::string, std::string>, LONG> sites;
    for (const CallSite &c : Locations.calls) {
        onALine(c.module, c.line);
        Check(defined(c.Caller()), target, "a call site in a function that is not defined");
        // Counted per caller and callee: three sites of a in main need a record whose used is at
        // least 3, and a higher count passes.
        ++sites[{std::string(c.Caller()), std::string(c.Callee())}];
    }
    for (const auto &[call, count] : sites) {
        Function *caller = FindFunction(call.first.c_str(), Modules[0].deffncs);
        Function *record = caller ? callOf(caller, call.second) : nullptr;
        Check(record != nullptr, target, "a call site of a call that is not recorded");
        Check(record->used >= count, target, "more call sites than the call's count");
    }
    for (const ReferenceSite &r : Locations.references) {
        onALine(r.module, r.line);
        Check(defined(r.referenced), target, "a reference to a function that is not defined");
    }
}
}  // namespace fuzz
