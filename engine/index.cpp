// index.cpp: the lookup index of the program model: one hash table from a name to the flat
// entries, module slots and defined records that carry it, and the shadows that keep it exact.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ModelIndex.h"

namespace model_index {
namespace {
struct Defined {
    LONG slot;
    Function *record;
};

// Everything the model holds under one name; every list ascending, as the scans meet them.
struct Names {
    std::vector<LONG> entries;     // flat-table entries
    std::vector<LONG> slots;       // module slots
    std::vector<Defined> defined;  // defined records: by slot, then list order
    bool unused() const { return entries.empty() && slots.empty() && defined.empty(); }
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using NameTable = std::unordered_map<std::string, Names, NameHash, std::equal_to<>>;

// A record as the index last saw it in a list: the record and its name.
using Seen = std::pair<Function *, char *>;

constexpr int WORD_BITS = 64;
constexpr int OCCUPIED_WORDS = (MAX_SFUNCS + WORD_BITS - 1) / WORD_BITS;
constexpr LONG FEW_CHANGES = 64;  // more changed entries than this: rebuild instead of patching

NameTable names;
int depth = 0;              // open scopes
bool flatLive = true;       // the flat part answers; false until the next rebuild succeeds
bool flatFrozen = false;    // the model was freed: the flat table is only scanned until a reset
bool modulesLive = true;    // the module part answers
bool crossCheck =
#ifdef RAMULET_INDEX_CHECK
    true;
#else
    false;
#endif
long failAt = 0;  // test hook: the allocation that fails

// Flat part: each entry's Name as the index saw it, the names' records, the occupied entries.
std::array<char *, MAX_SFUNCS> seenName{};
std::array<Names *, MAX_SFUNCS> entryOwner{};
std::array<uint64_t, OCCUPIED_WORDS> occupied{};
int firstOpenWord = 0;  // every word before this one is full
// Module part: each slot's name and list as the index saw them.
std::array<char *, MAX_MODULES> seenModule{};
std::array<std::vector<Seen>, MAX_MODULES> seenList{};

// Every growth of the index passes here, so a test can make it fail like an allocation.
void mayFail() {
    if (failAt > 0 && --failAt == 0) throw std::bad_alloc();
}

Names *lookup(CONST_STRPTR name) {
    auto it = names.find(std::string_view(name));
    return it == names.end() ? nullptr : &it->second;
}

Names &node(CONST_STRPTR name) {
    if (Names *n = lookup(name)) return *n;
    mayFail();
    return names.emplace(std::string(name), Names{}).first->second;
}

template <typename T> void append(std::vector<T> &list, T value) {
    mayFail();
    list.push_back(value);
}

void insertSorted(std::vector<LONG> &list, LONG value) {
    mayFail();
    list.insert(std::lower_bound(list.begin(), list.end(), value), value);
}

void eraseSorted(std::vector<LONG> &list, LONG value) {
    auto it = std::lower_bound(list.begin(), list.end(), value);
    if (it != list.end() && *it == value) list.erase(it);
}

void setOccupied(LONG i, bool on) {
    uint64_t bit = uint64_t{1} << (i % WORD_BITS);
    int word = static_cast<int>(i / WORD_BITS);
    if (on) {
        occupied[word] |= bit;
    } else {
        occupied[word] &= ~bit;
        firstOpenWord = std::min(firstOpenWord, word);
    }
}

void pruneUnused() {
    std::erase_if(names, [](const auto &item) { return item.second.unused(); });
}

// Out of memory somewhere in an update: forget everything; lookups scan until a rebuild works.
void goLinear() {
    names.clear();
    flatLive = modulesLive = false;
    entryOwner.fill(nullptr);
}

// Takes in entry i as it is now (throws when out of memory).
void takeEntry(LONG i) {
    char *now = SFuncs[i].Name;
    if (now == seenName[i]) return;
    Names *before = entryOwner[i];
    Names *after = now ? &node(now) : nullptr;
    if (before != after) {
        if (after) insertSorted(after->entries, i);
        if (before) eraseSorted(before->entries, i);
    }
    seenName[i] = now;
    entryOwner[i] = after;
    setOccupied(i, now != nullptr);
}

void rebuildFlat() {
    if (flatFrozen) return;
    try {
        for (auto &item : names) item.second.entries.clear();
        entryOwner.fill(nullptr);
        occupied.fill(0);
        firstOpenWord = 0;
        for (LONG i = 0; i < MAX_SFUNCS; ++i) {
            char *name = SFuncs[i].Name;
            seenName[i] = name;
            if (!name) continue;
            Names &n = node(name);
            append(n.entries, i);
            entryOwner[i] = &n;
            setOccupied(i, true);
        }
        flatLive = true;
        pruneUnused();
    } catch (...) {
        goLinear();
    }
}

void rebuildModules() {
    try {
        for (auto &item : names) {
            item.second.slots.clear();
            item.second.defined.clear();
        }
        for (LONG s = 0; s < MAX_MODULES; ++s) {
            seenModule[s] = Modules[s].name;
            if (Modules[s].name) append(node(Modules[s].name).slots, s);
            seenList[s].clear();
            for (Function *f = Modules[s].deffncs; f; f = f->next) {
                append(seenList[s], Seen{f, f->name});
                if (f->name) append(node(f->name).defined, Defined{s, f});
            }
        }
        modulesLive = true;
        pruneUnused();
    } catch (...) {
        goLinear();
    }
}

// True when every slot's name and list are as the index saw them.
bool modulesAsSeen() {
    for (LONG s = 0; s < MAX_MODULES; ++s) {
        if (Modules[s].name != seenModule[s]) return false;
        const std::vector<Seen> &seen = seenList[s];
        size_t k = 0;
        for (Function *f = Modules[s].deffncs; f; f = f->next, ++k)
            if (k == seen.size() || seen[k].first != f || seen[k].second != f->name) return false;
        if (k != seen.size()) return false;
    }
    return true;
}

// Compares the flat table with the shadow and takes in what changed behind the index's back.
void syncFlat() {
    if (flatFrozen) return;
    if (!flatLive) return rebuildFlat();
    std::array<LONG, FEW_CHANGES> changed{};
    LONG n = 0;
    for (LONG i = 0; i < MAX_SFUNCS; ++i) {
        if (SFuncs[i].Name == seenName[i]) continue;
        if (n == FEW_CHANGES) return rebuildFlat();
        changed[n++] = i;
    }
    try {
        for (LONG k = 0; k < n; ++k) takeEntry(changed[k]);
    } catch (...) {
        goLinear();
    }
}

void sync() {
    syncFlat();
    if (!modulesLive || !modulesAsSeen()) rebuildModules();
}

bool flatAnswers() { return flatLive && !flatFrozen; }
}  // namespace

Scope::Scope() {
    if (depth++ == 0) sync();
}

Scope::~Scope() { --depth; }

bool FindEntry(CONST_STRPTR name, LONG *index) {
    if (!flatAnswers()) return false;
    const Names *n = name ? lookup(name) : nullptr;
    *index = n && !n->entries.empty() ? n->entries.front() : -1;
    return true;
}

bool FindBlank(LONG *index) {
    if (!flatAnswers()) return false;
    *index = -1;
    while (firstOpenWord < OCCUPIED_WORDS && !~occupied[firstOpenWord]) ++firstOpenWord;
    if (firstOpenWord < OCCUPIED_WORDS) {
        LONG i = firstOpenWord * WORD_BITS + std::countr_zero(~occupied[firstOpenWord]);
        if (i < MAX_SFUNCS) *index = i;
    }
    return true;
}

bool FindSlot(CONST_STRPTR name, LONG *slot) {
    if (!modulesLive) return false;
    const Names *n = name ? lookup(name) : nullptr;
    *slot = n && !n->slots.empty() ? n->slots.front() : MAX_MODULES;
    return true;
}

bool FindDefined(CONST_STRPTR name, LONG below, Function **record) {
    if (!modulesLive) return false;
    const Names *n = name ? lookup(name) : nullptr;
    *record = n && !n->defined.empty() && n->defined.front().slot < below ? n->defined.front().record : nullptr;
    return true;
}

bool FindDefinedIn(LONG slot, CONST_STRPTR name, Function **record) {
    if (!modulesLive || slot < 0 || slot >= MAX_MODULES) return false;
    const Names *n = name ? lookup(name) : nullptr;
    *record = nullptr;
    if (!n) return true;
    auto it = std::lower_bound(n->defined.begin(), n->defined.end(), slot,
                               [](const Defined &d, LONG s) { return d.slot < s; });
    if (it != n->defined.end() && it->slot == slot) *record = it->record;
    return true;
}

bool LastDefinedIn(LONG slot, Function **record) {
    if (!modulesLive || slot < 0 || slot >= MAX_MODULES) return false;
    *record = seenList[slot].empty() ? nullptr : seenList[slot].back().first;
    return true;
}

void EntryWritten(LONG index) {
    if (!flatAnswers() || index < 0 || index >= MAX_SFUNCS) return;
    try {
        takeEntry(index);
    } catch (...) {
        goLinear();
    }
}

void TableRewritten() {
    if (flatAnswers()) rebuildFlat();
}

void ModuleAdded(LONG slot) {
    if (!modulesLive || slot < 0 || slot >= MAX_MODULES) return;
    if (seenModule[slot] || !seenList[slot].empty() || Modules[slot].deffncs) return rebuildModules();
    try {
        seenModule[slot] = Modules[slot].name;
        if (Modules[slot].name) insertSorted(node(Modules[slot].name).slots, slot);
    } catch (...) {
        goLinear();
    }
}

void FunctionAdded(LONG slot, Function *last, Function *record) {
    if (!modulesLive) return;
    if (slot < 0 || slot >= MAX_MODULES) return ModulesChanged();
    std::vector<Seen> &seen = seenList[slot];
    Function *tail = seen.empty() ? nullptr : seen.back().first;
    bool head = !last && Modules[slot].deffncs == record;
    if (tail != last || (!last && !head) || (last && last->next != record) || record->next)
        return rebuildModules();
    try {
        append(seen, Seen{record, record->name});
        if (record->name) {
            std::vector<Defined> &defs = node(record->name).defined;
            auto after = std::upper_bound(defs.begin(), defs.end(), slot,
                                          [](LONG s, const Defined &d) { return s < d.slot; });
            mayFail();
            defs.insert(after, Defined{slot, record});
        }
    } catch (...) {
        goLinear();
    }
}

void ModulesChanged() {
    if (modulesLive) rebuildModules();
}

void ModelFreed() {
    flatFrozen = true;
    for (auto &item : names) item.second.entries.clear();
    entryOwner.fill(nullptr);
    rebuildModules();
}

void ModelReset() {
    names.clear();
    seenName.fill(nullptr);
    entryOwner.fill(nullptr);
    occupied.fill(0);
    firstOpenWord = 0;
    seenModule.fill(nullptr);
    for (auto &list : seenList) list.clear();
    flatFrozen = false;
    // The tables are empty now, which the cleared shadows say; a rebuild checks it anyway.
    rebuildFlat();
    rebuildModules();
}

void Rebuild() {
    rebuildFlat();
    rebuildModules();
}

LONG SlotOf(const Module *m) {
    auto at = reinterpret_cast<uintptr_t>(m), first = reinterpret_cast<uintptr_t>(Modules);
    if (at < first || at >= first + sizeof Modules || (at - first) % sizeof(Module)) return -1;
    return static_cast<LONG>((at - first) / sizeof(Module));
}

void SetCrossCheck(bool on) { crossCheck = on; }
bool CrossCheck() { return crossCheck; }

void Mismatch(CONST_STRPTR what, CONST_STRPTR name) {
    std::fprintf(stderr, "model index: %s(%s) differs from the table scan\n", what, name ? name : "(null)");
    std::abort();
}

namespace test {
void FailUpdateAt(long n) { failAt = n; }
bool Live() { return flatAnswers() && modulesLive; }
}  // namespace test
}  // namespace model_index
