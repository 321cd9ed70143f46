// index.cpp: the lookup index of the program model: per hash bucket, the flat entries, the
// module slots and the defined records whose names fall into it, each chain in scan order.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/model/ModelIndex.h"

namespace model_index {
namespace {
constexpr size_t BUCKETS = size_t{1} << 14;  // twice the flat table: chains stay a few long
constexpr LONG NONE = -1;

LONG bucketOf(CONST_STRPTR name) {
    return static_cast<LONG>(std::hash<std::string_view>{}(name) & (BUCKETS - 1));
}

bool same(CONST_STRPTR a, CONST_STRPTR b) { return a && b && std::strcmp(a, b) == 0; }

// Positions of a table (entries or slots) chained by the bucket of their name, each chain
// ascending, so that the first position of a name in its chain is the scan's first match.
template <size_t N> class Chains {
public:
    Chains() { clear(); }

    void clear() {
        head.fill(NONE);
        tail.fill(NONE);
        next.fill(NONE);
        prev.fill(NONE);
        bucket.fill(NONE);
    }

    LONG bucketHolding(LONG i) const { return bucket[i]; }

    void insert(LONG i, LONG b) {
        bucket[i] = b;
        LONG after = tail[b];
        while (after != NONE && after > i) after = prev[after];  // a rebuild only ever appends
        LONG before = after == NONE ? head[b] : next[after];
        prev[i] = after;
        next[i] = before;
        (after == NONE ? head[b] : next[after]) = i;
        (before == NONE ? tail[b] : prev[before]) = i;
    }

    void remove(LONG i) {
        LONG b = bucket[i];
        if (b == NONE) return;
        (prev[i] == NONE ? head[b] : next[prev[i]]) = next[i];
        (next[i] == NONE ? tail[b] : prev[next[i]]) = prev[i];
        bucket[i] = next[i] = prev[i] = NONE;
    }

    // The first position in name's chain whose name (as nameOf gives it) is name, or NONE.
    template <typename NameOf> LONG first(CONST_STRPTR name, NameOf nameOf) const {
        if (!name) return NONE;
        for (LONG i = head[bucketOf(name)]; i != NONE; i = next[i])
            if (same(nameOf(i), name)) return i;
        return NONE;
    }

private:
    std::array<LONG, BUCKETS> head, tail;
    std::array<LONG, N> next, prev, bucket;  // bucket: the chain a position is in, or NONE
};

// Defined records chained by the bucket of their name through their own sameBucket field,
// each chain in scan order: by slot, then list order. Records are only ever appended to a
// slot's list, so a new record goes behind every record of its slot and of the slots before.
class Records {
public:
    Records() { clear(); }

    void clear() {
        head.fill(nullptr);
        tail.fill(nullptr);
        last.fill(nullptr);
    }

    void append(LONG slot, Function *record) {
        record->slot = slot;
        record->sameBucket = nullptr;
        last[slot] = record;
        if (!record->name) return;  // no lookup ever finds a record without a name
        LONG b = bucketOf(record->name);
        Function **link = &head[b];
        if (tail[b] && tail[b]->slot <= slot)
            link = &tail[b]->sameBucket;
        else
            while (*link && (*link)->slot <= slot) link = &(*link)->sameBucket;
        record->sameBucket = *link;
        *link = record;
        if (!record->sameBucket) tail[b] = record;
    }

    // The first record of that name in scan order from the given slot on.
    Function *first(CONST_STRPTR name, LONG fromSlot) const {
        if (!name) return nullptr;
        for (Function *f = head[bucketOf(name)]; f; f = f->sameBucket)
            if (f->slot >= fromSlot && same(f->name, name)) return f;
        return nullptr;
    }

    Function *lastIn(LONG slot) const { return last[slot]; }

private:
    std::array<Function *, BUCKETS> head, tail;
    std::array<Function *, MAX_MODULES> last;  // the last record of each slot's list
};

constexpr int WORD_BITS = 64;
constexpr int OCCUPIED_WORDS = (MAX_SFUNCS + WORD_BITS - 1) / WORD_BITS;

Chains<MAX_SFUNCS> entries;
Chains<MAX_MODULES> slots;
Records records;
std::array<uint64_t, OCCUPIED_WORDS> occupied{};  // the entries that carry a name
int firstOpenWord = 0;                             // every word before this one is full
bool flatFrozen = false;  // the model was freed: the flat table is only scanned until a reset
bool crossCheck =
#ifdef RAMULET_INDEX_CHECK
    true;
#else
    false;
#endif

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

// Chains entry i by the name it carries now.
void takeEntry(LONG i) {
    CONST_STRPTR name = SFuncs[i].Name;
    LONG now = name ? bucketOf(name) : NONE;
    if (now != entries.bucketHolding(i)) {
        entries.remove(i);
        if (now != NONE) entries.insert(i, now);
    }
    setOccupied(i, name != nullptr);
}

void rebuildFlat() {
    entries.clear();
    occupied.fill(0);
    firstOpenWord = 0;
    for (LONG i = 0; i < MAX_SFUNCS; ++i) takeEntry(i);
}

void rebuildModules() {
    slots.clear();
    records.clear();
    for (LONG s = 0; s < MAX_MODULES; ++s) {
        if (Modules[s].name) slots.insert(s, bucketOf(Modules[s].name));
        for (Function *f = Modules[s].deffncs; f; f = f->next) records.append(s, f);
    }
}
}  // namespace

bool FindEntry(CONST_STRPTR name, LONG *index) {
    if (flatFrozen) return false;
    *index = entries.first(name, [](LONG i) { return SFuncs[i].Name; });
    return true;
}

bool FindBlank(LONG *index) {
    if (flatFrozen) return false;
    *index = -1;
    while (firstOpenWord < OCCUPIED_WORDS && !~occupied[firstOpenWord]) ++firstOpenWord;
    if (firstOpenWord < OCCUPIED_WORDS) {
        LONG i = firstOpenWord * WORD_BITS + std::countr_zero(~occupied[firstOpenWord]);
        if (i < MAX_SFUNCS) *index = i;
    }
    return true;
}

LONG FindSlot(CONST_STRPTR name) {
    LONG slot = slots.first(name, [](LONG s) { return Modules[s].name; });
    return slot == NONE ? MAX_MODULES : slot;
}

Function *FindDefined(CONST_STRPTR name, LONG below) {
    Function *record = records.first(name, 0);
    return record && record->slot < below ? record : nullptr;
}

Function *FindDefinedIn(LONG slot, CONST_STRPTR name) {
    Function *record = records.first(name, slot);
    return record && record->slot == slot ? record : nullptr;
}

Function *LastDefinedIn(LONG slot) { return records.lastIn(slot); }

void EntryWritten(LONG index) {
    if (!flatFrozen) takeEntry(index);
}

void TableRewritten() {
    if (!flatFrozen) rebuildFlat();
}

void ModuleAdded(LONG slot) { slots.insert(slot, bucketOf(Modules[slot].name)); }

void FunctionAdded(LONG slot, Function *record) { records.append(slot, record); }

void ModulesChanged() { rebuildModules(); }

void ModelFreed() {
    flatFrozen = true;
    rebuildModules();
}

void ModelReset() {
    flatFrozen = false;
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
bool Live() { return !flatFrozen; }
}  // namespace test
}  // namespace model_index
