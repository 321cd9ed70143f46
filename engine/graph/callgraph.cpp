// callgraph.cpp: the call graph read from the program model and the location table, and the
// one graph kept for the views.
#include "engine/graph/callgraph.h"

#include <algorithm>

#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"

namespace {
CallGraph kept;
bool haveKept = false;

// A name within one owner (a module, a caller) as one key.
std::string keyOf(size_t owner, std::string_view name) {
    std::string key = std::to_string(owner);
    key += '\x01';
    key += name;
    return key;
}

// What the builder needs besides the graph: where each module slot went, each module's
// definitions, each caller's calls.
struct Builder {
    explicit Builder(CallGraph &graph) : g(graph) {}
    CallGraph &g;
    std::vector<LONG> moduleOfSlot = std::vector<LONG>(static_cast<size_t>(ModuleSlots()), -1);
    std::unordered_map<std::string, size_t> definedIn;  // module and name: the first definition there
    std::unordered_map<std::string, size_t> callOf;     // caller and callee name: the call
    std::unordered_map<std::string, size_t> referenceOf;

    void readModules();
    std::vector<const Function *> readDefinitions();
    void readCalls(const std::vector<const Function *> &records);
    size_t calleeOf(const char *name);
    LONG definedAt(LONG slot, const std::string &name) const;
    void readLines();
    void readReferences();
};

void Builder::readModules() {
    LONG last = std::clamp<LONG>(ModCnt, 0, ModuleSlots());
    for (LONG slot = 0; slot < last; ++slot) {
        const Module &m = Modules[slot];
        if (!m.name) continue;
        moduleOfSlot[slot] = static_cast<LONG>(g.modules.size());
        g.modules.push_back({m.name, m.length, m.size});
    }
}

std::vector<const Function *> Builder::readDefinitions() {
    std::vector<const Function *> records;
    for (LONG slot = 0; slot < ModuleSlots(); ++slot) {
        LONG module = moduleOfSlot[slot];
        if (module < 0) continue;
        for (const Function *f = Modules[slot].deffncs; f; f = f->next) {
            if (!f->name) continue;
            size_t index = g.functions.size();
            g.functions.push_back({f->name, module, NO_LINE, 0, {}, {}, {}, {}});
            records.push_back(f);
            g.byName.try_emplace(f->name, index);
            definedIn.try_emplace(keyOf(static_cast<size_t>(module), f->name), index);
        }
    }
    return records;
}

size_t Builder::calleeOf(const char *name) {
    auto found = g.byName.find(std::string_view(name));
    if (found != g.byName.end()) return found->second;
    size_t index = g.functions.size();
    g.functions.push_back({name, LIBRARY_MODULE, NO_LINE, 0, {}, {}, {}, {}});
    g.byName.emplace(name, index);
    return index;
}

void Builder::readCalls(const std::vector<const Function *> &records) {
    for (size_t caller = 0; caller < records.size(); ++caller)
        for (const Function *c = records[caller]->calls; c; c = c->next) {
            if (!c->name) continue;
            size_t callee = calleeOf(c->name);
            size_t index = g.calls.size();
            g.calls.push_back({caller, callee, c->used, {}});
            g.functions[caller].calls.push_back(index);
            g.functions[callee].callers.push_back(index);
            g.functions[callee].uses += c->used;
            callOf.try_emplace(keyOf(caller, c->name), index);
        }
}

// The defined function of that name in the module of a slot, else the one calls reach.
LONG Builder::definedAt(LONG slot, const std::string &name) const {
    LONG module = slot >= 0 && slot < ModuleSlots() ? moduleOfSlot[slot] : -1;
    if (module >= 0) {
        auto found = definedIn.find(keyOf(static_cast<size_t>(module), name));
        if (found != definedIn.end()) return static_cast<LONG>(found->second);
    }
    LONG any = g.find(name);
    return any >= 0 && !g.functions[any].library() ? any : -1;
}

void Builder::readLines() {
    for (const DefinitionSite &d : Locations.definitions) {
        LONG f = definedAt(d.module, d.name);
        if (f >= 0 && g.functions[f].line == NO_LINE && d.line > 0) g.functions[f].line = d.line;
    }
    for (const CallSite &s : Locations.calls) {
        LONG caller = definedAt(s.module, s.caller);
        if (caller < 0 || s.line <= 0) continue;
        auto found = callOf.find(keyOf(static_cast<size_t>(caller), s.callee));
        if (found != callOf.end()) g.calls[found->second].lines.push_back(s.line);
    }
}

void Builder::readReferences() {
    for (const ReferenceSite &r : Locations.references) {
        LONG referenced = g.find(r.referenced);
        if (referenced < 0 || g.functions[referenced].library()) continue;  // only defined functions
        LONG referrer = r.referrer.empty() ? FILE_SCOPE : definedAt(r.module, r.referrer);
        if (!r.referrer.empty() && referrer < 0) continue;  // a body the model does not know
        LONG module = r.module >= 0 && r.module < ModuleSlots() ? moduleOfSlot[r.module] : -1;
        if (module < 0 && referrer >= 0) module = g.functions[referrer].module;  // the body's own module
        if (referrer == FILE_SCOPE && module < 0) continue;
        std::string key = std::to_string(referrer) + ',' + std::to_string(referenced) + ',' + std::to_string(module);
        auto [at, added] = referenceOf.try_emplace(key, g.references.size());
        if (added) {
            g.references.push_back({referrer, static_cast<size_t>(referenced), module, {}});
            if (referrer >= 0) g.functions[referrer].references.push_back(at->second);
            g.functions[referenced].referencedBy.push_back(at->second);
        }
        if (r.line > 0) g.references[at->second].lines.push_back(r.line);
    }
}
}  // namespace

LONG CallGraph::find(std::string_view name) const {
    auto found = byName.find(name);
    return found == byName.end() ? -1 : static_cast<LONG>(found->second);
}

namespace {
CallGraph readCallGraph() {
    CallGraph g;
    Builder b(g);
    b.readModules();
    b.readCalls(b.readDefinitions());
    b.readLines();
    b.readReferences();
    return g;
}
}  // namespace

void KeepCallGraph() {
    ForgetCallGraph();  // the last run's graph is gone even when this one cannot be read
    kept = readCallGraph();
    haveKept = true;
}

void ForgetCallGraph() {
    kept = CallGraph{};
    haveKept = false;
}

bool HaveCallGraph() { return haveKept; }
const CallGraph &KeptCallGraph() { return kept; }

void KeepRoots(const std::vector<std::string> &names) {
    kept.roots.clear();
    for (const std::string &name : names) {
        LONG f = kept.find(name);
        if (f >= 0 && std::find(kept.roots.begin(), kept.roots.end(), static_cast<size_t>(f)) == kept.roots.end())
            kept.roots.push_back(static_cast<size_t>(f));
    }
}
