// callgraph.cpp: the call graph read from the program model and the location table, and the
// one graph kept for the views.
#include "engine/graph/callgraph.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/callscan.h"
#include "engine/scan/recording.h"

namespace {
CallGraph kept;

// A module's key in the table by module and name: its index + 1, the library's 0.
size_t moduleKey(LONG module) { return static_cast<size_t>(module + 1); }

size_t nameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }
bool haveKept = false;

// A pair of numbers, or a number and a name, as one key: the builder looks up a call for every
// line the scan noted, so its keys are built without allocating.
struct CallKey {
    size_t caller;
    std::string_view callee;  // a name the model holds, or a site's: alive while the builder is
    bool operator==(const CallKey &) const = default;
};
struct ReferenceKey {
    LONG referrer;
    size_t referenced;
    LONG module;
    bool operator==(const ReferenceKey &) const = default;
};
struct KeyHash {
    static size_t mix(size_t h, size_t v) { return h ^ (v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2)); }
    size_t operator()(const CallKey &k) const { return mix(std::hash<std::string_view>{}(k.callee), k.caller); }
    size_t operator()(const ReferenceKey &k) const {
        return mix(mix(std::hash<LONG>{}(k.referrer), k.referenced), static_cast<size_t>(k.module));
    }
};

// Records to numbers, kept in the records themselves (graphMark, graphNumber): the builder
// looks up a record for every call and every line, millions in a large project. Defined records
// and calls records are apart, so a record is in one map at a time; each map has a mark of its
// own, so that what an earlier map left in a record is never read as this one's.
class RecordMap {
public:
    RecordMap() : mark_(++lastMark == 0 ? ++lastMark : lastMark) {}
    // The number of the record; -1 when it has none.
    LONG find(const Function *record) const {
        return record && record->graphMark == mark_ ? static_cast<LONG>(record->graphNumber) : -1;
    }
    ULONG mark() const { return mark_; }
    // Gives the record its number, unless it has one already.
    void emplace(const Function *record, size_t value) {
        if (record->graphMark == mark_) return;
        record->graphMark = mark_;
        record->graphNumber = static_cast<ULONG>(value);
    }

private:
    static inline ULONG lastMark = 0;
    ULONG mark_;
};

// What the builder needs besides the graph: where each module slot went, the function each
// defined record stands for, each caller's calls.
struct Builder {
    explicit Builder(CallGraph &graph) : g(graph) {}
    CallGraph &g;
    std::vector<LONG> moduleOfSlot = std::vector<LONG>(static_cast<size_t>(ModuleSlots()), -1);
    RecordMap functionOf;                                     // defined record: its function
    std::unordered_map<std::string_view, size_t> libraryOf;   // a library function by name
    std::unordered_map<CallKey, size_t, KeyHash> callOf;      // caller and callee name: the call (classic rules)
    RecordMap callOfRecord;                                   // a calls record: its call (modern rules)
    std::unordered_map<ReferenceKey, size_t, KeyHash> referenceOf;

    void readModules();
    std::vector<const Function *> readDefinitions();
    void markDuplicates();
    void readCalls(const std::vector<const Function *> &records);
    size_t libraryFunction(const char *name);
    size_t calleeOf(const Function *call);
    LONG definedAt(LONG slot, const std::string &name) const;
    LONG moduleOfEntry(CONST_STRPTR name, LONG fallback) const;
    void keyCallsByName();
    void readLines();
    void readReferences();
    void readApart();
};

void Builder::readModules() {
    LONG last = std::clamp<LONG>(ModCnt, 0, ModuleSlots());
    for (LONG slot = 0; slot < last; ++slot) {
        const Module &m = Modules[slot];
        if (!m.name) continue;
        moduleOfSlot[slot] = static_cast<LONG>(g.modules.size());
        g.modulesByPath.try_emplace(m.name, g.modules.size());
        g.modules.push_back({m.name, m.length, m.size, m.header});
    }
}

// The module the report gives a function of the classic rules: its flat-table entry's, when
// that module defines the name (a name defined twice is labelled with the later module).
LONG Builder::moduleOfEntry(CONST_STRPTR name, LONG fallback) const {
    const sfuncs *entry = FindFuncEntry(name);
    if (!entry || !entry->ModuleName) return fallback;
    LONG slot = FindModule(entry->ModuleName);
    if (slot >= ModuleSlots() || moduleOfSlot[slot] < 0 || !FindDefinedFunction(&Modules[slot], name)) return fallback;
    return moduleOfSlot[slot];
}

// Under the modern rules every defined record is a function of its own; under the classic
// rules a name is one function, the first record of it in module order, in the module the
// report gives it, and the calls it makes are those of that record (the diagram's).
std::vector<const Function *> Builder::readDefinitions() {
    std::vector<const Function *> records;
    bool modern = ModernModel();
    // The flat table counted the functions, the library's among them: room for them all.
    size_t counted = static_cast<size_t>(std::clamp<LONG>(fCount, 0, EntrySlots()));
    g.byName.reserve(counted);
    g.byModule.reserve(counted);
    for (LONG slot = 0; slot < ModuleSlots(); ++slot) {
        LONG where = moduleOfSlot[slot];  // the module whose source defines it
        if (where < 0) continue;
        for (const Function *f = Modules[slot].deffncs; f; f = f->next) {
            if (!f->name) continue;
            LONG first = modern ? -1 : g.find(f->name);
            if (first >= 0) {  // the classic rules: the name is a function already
                functionOf.emplace(f, static_cast<size_t>(first));
                g.byModule.add(g.functions, moduleKey(where), static_cast<size_t>(first));
                continue;
            }
            size_t index = g.functions.size();
            LONG module = modern ? where : moduleOfEntry(f->name, where);
            g.functions.push_back({f->name, module, NO_LINE, 0, {}, {}, {}, {}});
            g.functions.back().isStatic = modern && f->isStatic;
            records.push_back(f);
            functionOf.emplace(f, index);
            size_t hash = nameHash(f->name);
            g.byName.add(g.functions, FunctionNames::ANY_KEY, index, hash);
            g.byModule.add(g.functions, moduleKey(where), index, hash);
        }
    }
    return records;
}

// Names defined without static in several modules (modern rules).
void Builder::markDuplicates() {
    if (!ModernModel()) return;
    std::unordered_map<std::string_view, std::vector<size_t>> externs;
    for (size_t i = 0; i < g.functions.size(); ++i)
        if (!g.functions[i].library() && !g.functions[i].isStatic) externs[g.functions[i].name].push_back(i);
    for (const auto &[name, functions] : externs)
        if (functions.size() > 1)
            for (size_t f : functions) g.functions[f].duplicate = true;
}

size_t Builder::libraryFunction(const char *name) {
    auto found = libraryOf.find(std::string_view(name));
    if (found != libraryOf.end()) return found->second;
    size_t index = g.functions.size();
    g.functions.push_back({name, LIBRARY_MODULE, NO_LINE, 0, {}, {}, {}, {}});
    libraryOf.emplace(name, index);  // the model's name: it outlives the builder
    size_t hash = nameHash(name);
    g.byModule.add(g.functions, moduleKey(LIBRARY_MODULE), index, hash);
    g.byName.add(g.functions, FunctionNames::ANY_KEY, index, hash);
    return index;
}

// The function a calls record reaches: the one the recording resolved (modern rules), or the
// first of its name (classic rules); else the library function of the name.
size_t Builder::calleeOf(const Function *call) {
    if (ModernModel()) {
        LONG found = functionOf.find(call->defined);
        return found >= 0 ? static_cast<size_t>(found) : libraryFunction(call->name);
    }
    if (LONG found = g.find(call->name); found >= 0) return static_cast<size_t>(found);
    return libraryFunction(call->name);
}

void Builder::readCalls(const std::vector<const Function *> &records) {
    for (size_t caller = 0; caller < records.size(); ++caller)
        for (const Function *c = records[caller]->calls; c; c = c->next) {
            if (!c->name) continue;
            size_t callee = calleeOf(c);
            size_t index = g.calls.size();
            g.calls.push_back({caller, callee, c->used, {}});
            g.functions[caller].calls.push_back(index);
            g.functions[callee].callers.push_back(index);
            g.functions[callee].uses += c->used;
            // The modern recording notes the record of every line; the classic one, the names
            // (callOf, also built when a site without a record comes).
            if (ModernModel())
                callOfRecord.emplace(c, index);
            else
                callOf.try_emplace(CallKey{caller, c->name}, index);
        }
}

// Every call by its caller and callee name (first of each), for sites that name them.
void Builder::keyCallsByName() {
    for (size_t i = 0; i < g.calls.size(); ++i)
        callOf.try_emplace(CallKey{g.calls[i].caller, g.functions[g.calls[i].callee].name}, i);
}

// The function of that name whose body stands in the module of a slot: under the modern rules
// the module's own definition (none when it has none), under the classic rules the name's one
// function.
LONG Builder::definedAt(LONG slot, const std::string &name) const {
    if (!ModernModel()) {
        LONG found = g.find(name);
        return found >= 0 && !g.functions[found].library() ? found : -1;
    }
    if (slot < 0 || slot >= ModuleSlots()) return -1;
    const Function *record = FindDefinedFunction(&Modules[slot], name.c_str());
    return functionOf.find(record);
}

// True when the body in the module of a slot is the one whose calls the graph shows: always
// under the modern rules; under the classic rules only the first definition of the name's.
bool bodyOfFunction(LONG slot, const std::string &name) {
    if (ModernModel()) return true;
    if (slot < 0 || slot >= ModuleSlots()) return true;  // a site the model cannot place: as it says
    const Function *record = FindDefinedFunction(&Modules[slot], name.c_str());
    return !record || record == SearchModules(name.c_str());
}

void Builder::readLines() {
    for (const DefinitionSite &d : Locations.definitions) {
        LONG known = functionOf.find(d.record);
        LONG f = known >= 0 ? known : definedAt(d.module, d.name);
        if (f < 0 || d.line <= 0 || g.functions[f].line != NO_LINE) continue;
        // The line of the definition in the function's own module (a name of the classic rules
        // defined twice is one function, in one module).
        if (d.module >= 0 && d.module < ModuleSlots() && moduleOfSlot[d.module] == g.functions[f].module)
            g.functions[f].line = d.line;
    }
    // The sites of one body come one after the other: its caller is looked up once.
    const CallSite *body = nullptr;
    LONG caller = -1;
    for (const CallSite &s : Locations.calls) {
        if (s.record) {  // the calls record it was counted in: its call, if the graph shows it
            LONG found = callOfRecord.find(s.record);
            if (found >= 0 && s.line > 0) g.calls[found].lines.push_back(s.line);
            continue;
        }
        if (!body || body->module != s.module || body->Caller() != s.Caller()) {
            body = &s;
            std::string name(s.Caller());
            caller = definedAt(s.module, name);
            if (caller >= 0 && !bodyOfFunction(s.module, name)) caller = -1;
        }
        if (caller < 0 || s.line <= 0) continue;
        if (callOf.empty()) keyCallsByName();
        auto found = callOf.find(CallKey{static_cast<size_t>(caller), s.Callee()});
        if (found != callOf.end()) g.calls[found->second].lines.push_back(s.line);
    }
}

void Builder::readReferences() {
    for (const ReferenceSite &r : Locations.references) {
        const Function *record = ResolveCall(r.referenced.c_str(), r.module);
        LONG referenced = functionOf.find(record);
        if (referenced < 0) continue;  // only defined functions
        LONG referrer = r.referrer.empty() ? FILE_SCOPE : definedAt(r.module, r.referrer);
        if (!r.referrer.empty() && referrer < 0) continue;  // a body the model does not know
        LONG module = r.module >= 0 && r.module < ModuleSlots() ? moduleOfSlot[r.module] : -1;
        if (module < 0 && referrer >= 0) module = g.functions[referrer].module;  // the body's own module
        if (referrer == FILE_SCOPE && module < 0) continue;
        auto [at, added] = referenceOf.try_emplace(ReferenceKey{referrer, static_cast<size_t>(referenced), module},
                                                   g.references.size());
        if (added) {
            g.references.push_back({referrer, static_cast<size_t>(referenced), module, {}});
            if (referrer >= 0) g.functions[referrer].references.push_back(at->second);
            g.functions[referenced].referencedBy.push_back(at->second);
        }
        if (r.line > 0) g.references[at->second].lines.push_back(r.line);
    }
}
// The sites the modern scan told apart, each under the function whose body holds it, one entry
// a name with its lines.
void addApart(std::vector<GraphApart> &into, const ApartSite &site) {
    auto same = std::find_if(into.begin(), into.end(), [&](const GraphApart &a) { return a.name == site.name; });
    if (same == into.end()) same = into.insert(into.end(), GraphApart{site.name, {}});
    if (site.line > 0) same->lines.push_back(site.line);
}

void Builder::readApart() {
    const ScanApart &apart = ApartOfLastScan();
    for (const ApartSite &s : apart.macros)
        if (LONG f = definedAt(s.module, s.function); f >= 0) addApart(g.functions[f].macros, s);
    for (const ApartSite &s : apart.indirect)
        if (LONG f = definedAt(s.module, s.function); f >= 0) addApart(g.functions[f].indirect, s);
}
}  // namespace

LONG FunctionNames::find(const std::vector<GraphFunction> &functions, size_t key, std::string_view name) const {
    if (places_.empty()) return -1;
    for (size_t i = placeOf(key, nameHash(name));; i = (i + 1) & (places_.size() - 1)) {
        const Place &p = places_[i];
        if (!p.function) return -1;
        if (p.key == key && functions[p.function - 1].name == name) return static_cast<LONG>(p.function - 1);
    }
}

void FunctionNames::add(const std::vector<GraphFunction> &functions, size_t key, size_t function) {
    add(functions, key, function, nameHash(functions[function].name));
}

void FunctionNames::add(const std::vector<GraphFunction> &functions, size_t key, size_t function, size_t hash) {
    if (2 * (count_ + 1) > places_.size()) grow(functions);
    const std::string &name = functions[function].name;
    size_t i = placeOf(key, hash);
    for (; places_[i].function; i = (i + 1) & (places_.size() - 1))
        if (places_[i].key == key && functions[places_[i].function - 1].name == name) return;  // the first stays
    places_[i] = Place{static_cast<uint32_t>(function + 1), static_cast<uint32_t>(key)};
    ++count_;
}

void FunctionNames::reserve(size_t count) {
    if (2 * count <= places_.size() || count_ > 0) return;  // only an empty table is made larger
    places_.assign(std::bit_ceil(2 * count + 2), Place{});
}

size_t FunctionNames::placeOf(size_t key, size_t hash) const {
    size_t h = hash ^ (key * 0x9E3779B97F4A7C15ULL);
    return (h ^ (h >> 29)) & (places_.size() - 1);
}

void FunctionNames::grow(const std::vector<GraphFunction> &functions) {
    std::vector<Place> old = std::move(places_);
    places_.assign(old.empty() ? 1024 : old.size() * 2, Place{});
    for (const Place &p : old) {
        if (!p.function) continue;
        size_t i = placeOf(p.key, nameHash(functions[p.function - 1].name));
        while (places_[i].function) i = (i + 1) & (places_.size() - 1);
        places_[i] = p;
    }
}

LONG CallGraph::functionOfRecord(const Function *record) const {
    return record && recordMark && record->graphMark == recordMark ? static_cast<LONG>(record->graphNumber) : -1;
}

LONG CallGraph::findIn(std::string_view name, LONG module) const {
    if (module < 0) return -1;
    return byModule.find(functions, moduleKey(module), name);
}

LONG CallGraph::moduleOf(std::string_view path) const {
    auto found = modulesByPath.find(path);
    return found == modulesByPath.end() ? -1 : static_cast<LONG>(found->second);
}

LONG FindNamedFunction(const CallGraph &g, std::string_view spec, std::vector<size_t> *others) {
    size_t colon = spec.rfind(':');
    if (colon != std::string_view::npos && colon > 0 && colon + 1 < spec.size()) {
        std::string_view file = spec.substr(0, colon), name = spec.substr(colon + 1);
        for (size_t m = 0; m < g.modules.size(); ++m) {
            std::string_view path = g.modules[m].path;
            bool ending = path.size() > file.size() && path.ends_with(file) && path[path.size() - file.size() - 1] == '/';
            if (path != file && !ending) continue;
            if (LONG f = g.findIn(name, static_cast<LONG>(m)); f >= 0) return f;
        }
        return -1;
    }
    LONG first = -1;
    for (size_t i = 0; i < g.functions.size(); ++i) {
        const GraphFunction &f = g.functions[i];
        if (f.library() || f.name != spec) continue;
        if (first < 0) first = static_cast<LONG>(i);
        else if (others) others->push_back(i);
    }
    return first >= 0 ? first : g.find(spec);
}

LONG CallGraph::find(std::string_view name) const {
    return byName.find(functions, FunctionNames::ANY_KEY, name);
}

namespace {
CallGraph readCallGraph() {
    CallGraph g;
    Builder b(g);
    b.readModules();
    b.readCalls(b.readDefinitions());
    g.recordMark = b.functionOf.mark();
    b.markDuplicates();
    b.readLines();
    b.readReferences();
    if (ModernModel()) b.readApart();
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

void KeepRoots(const std::vector<size_t> &roots) {
    kept.roots.clear();
    for (size_t f : roots)
        if (f < kept.functions.size() && std::find(kept.roots.begin(), kept.roots.end(), f) == kept.roots.end())
            kept.roots.push_back(f);
}
