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
#include <new>
#include <string_view>
#include <vector>

#include "engine/model/ModelIndex.h"

namespace model_index {
namespace {
// The fewest buckets of a chain table: a small project's few hundred names and modules, its
// arrays small enough that setting up and emptying them costs nearly nothing.
constexpr size_t FIRST_BUCKETS = size_t{1} << 10;
constexpr LONG NONE = -1;

bool same(CONST_STRPTR a, CONST_STRPTR b) { return a && b && std::strcmp(a, b) == 0; }

size_t hashOf(CONST_STRPTR name) { return std::hash<std::string_view>{}(name); }

// The bucket count for a table of size records: a power of two, at least half the size, so
// that even a full table's chains stay a few long.
size_t bucketsFor(LONG size) { return std::max(FIRST_BUCKETS, std::bit_ceil(static_cast<size_t>(size) / 2 + 1)); }

// Positions of a table (entries or slots) chained by the bucket of their name, each chain
// ascending, so that the first position of a name in its chain is the scan's first match.
class Chains {
public:
    explicit Chains(LONG size) { resize(size); }

    // The chains of a table of size positions, all empty (a rebuild fills them).
    void resize(LONG size) {
        std::vector<LONG>(bucketsFor(size), NONE).swap(head);
        std::vector<LONG>(head.size(), NONE).swap(tail);
        std::vector<LONG>(static_cast<size_t>(size), NONE).swap(next);
        std::vector<LONG>(next.size(), NONE).swap(prev);
        std::vector<LONG>(next.size(), NONE).swap(bucket);
        std::vector<LONG>().swap(used);
        used.reserve(head.size());  // untouched until used: noting a chain never allocates
        overflowed = false;
    }

    // Every chain emptied. Only those that held a position are walked, not the whole arrays,
    // as a small project's model holds a few hundred names in tables sized for thousands;
    // after more chains were noted than there are (emptied and filled again) the whole.
    void clear() {
        if (overflowed) {
            std::fill(head.begin(), head.end(), NONE);
            std::fill(tail.begin(), tail.end(), NONE);
            std::fill(next.begin(), next.end(), NONE);
            std::fill(prev.begin(), prev.end(), NONE);
            std::fill(bucket.begin(), bucket.end(), NONE);
        } else {
            for (LONG b : used) {
                for (LONG i = head[b], after; i != NONE; i = after) {
                    after = next[i];
                    bucket[i] = next[i] = prev[i] = NONE;
                }
                head[b] = tail[b] = NONE;
            }
        }
        used.clear();
        overflowed = false;
    }

    LONG size() const { return static_cast<LONG>(next.size()); }
    LONG bucketOf(CONST_STRPTR name) const { return bucketOfHash(hashOf(name)); }
    LONG bucketOfHash(size_t hash) const { return static_cast<LONG>(hash & (head.size() - 1)); }
    LONG bucketHolding(LONG i) const { return bucket[i]; }

    void insert(LONG i, LONG b) {
        if (head[b] == NONE) note(b);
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

    // The first position in name's chain whose name (as nameOf gives it) is name and that
    // takes (as accept says), or NONE.
    template <typename NameOf, typename Accept> LONG first(CONST_STRPTR name, NameOf nameOf, Accept accept) const {
        return name ? firstIn(bucketOf(name), name, nameOf, accept) : NONE;
    }
    // The same in the chain of bucket b.
    template <typename NameOf, typename Accept> LONG firstIn(LONG b, CONST_STRPTR name, NameOf nameOf, Accept accept) const {
        for (LONG i = head[b]; i != NONE; i = next[i])
            if (same(nameOf(i), name) && accept(i)) return i;
        return NONE;
    }

private:
    void note(LONG b) {
        if (used.size() < used.capacity()) used.push_back(b);
        else overflowed = true;
    }

    std::vector<LONG> head, tail;
    std::vector<LONG> next, prev, bucket;  // bucket: the chain a position is in, or NONE
    std::vector<LONG> used;                // the chains that held a position since the last clear
    bool overflowed = false;               // more were noted than used holds
};

// Defined records chained by the bucket of their name through their own sameBucket field,
// each chain in scan order: by slot, then list order. Records are only ever appended to a
// slot's list, so a new record goes behind every record of its slot and of the slots before.
class Records {
public:
    explicit Records(LONG slots) { resize(slots); }

    void resize(LONG slots) {
        std::vector<Function *>(bucketsFor(slots), nullptr).swap(head);  // spread as records come
        std::vector<Function *>(head.size(), nullptr).swap(tail);
        std::vector<Function *>(head.size(), nullptr).swap(inSlot);
        std::vector<Function *>(static_cast<size_t>(slots), nullptr).swap(last);
        noteChains();
        std::vector<LONG>().swap(usedSlots);
        usedSlots.reserve(last.size());
    }

    // Every chain emptied, only those that held a record touched (the records themselves may
    // have been freed: they are not walked).
    void clear() {
        for (size_t b : usedHeads) head[b] = tail[b] = nullptr;
        for (size_t s : usedInSlot) inSlot[s] = nullptr;
        for (LONG slot : usedSlots) last[slot] = nullptr;
        usedHeads.clear();
        usedInSlot.clear();
        usedSlots.clear();
        named = 0;
    }

    LONG slots() const { return static_cast<LONG>(last.size()); }
    // More named records than buckets: the chains would grow long.
    bool crowded() const { return named > head.size(); }
    // Twice the buckets, all empty (a rebuild fills them).
    void spread() { spreadTo(head.size() * 2); }
    // Buckets enough for count named records; false when there are already.
    bool fits(size_t count) const { return count <= head.size(); }
    void spreadTo(size_t buckets) {
        std::vector<Function *>(buckets, nullptr).swap(head);
        std::vector<Function *>(head.size(), nullptr).swap(tail);
        std::vector<Function *>(head.size(), nullptr).swap(inSlot);
        noteChains();
    }

    void append(LONG slot, Function *record) {
        record->slot = slot;
        record->sameBucket = nullptr;
        if (!last[slot]) usedSlots.push_back(slot);
        last[slot] = record;
        if (!record->name) return;  // no lookup ever finds a record without a name
        ++named;
        size_t b = bucketOf(record->name);
        if (!head[b]) usedHeads.push_back(b);
        Function **link = &head[b];
        if (tail[b] && tail[b]->slot <= slot)
            link = &tail[b]->sameBucket;
        else
            while (*link && (*link)->slot <= slot) link = &(*link)->sameBucket;
        record->sameBucket = *link;
        *link = record;
        if (!record->sameBucket) tail[b] = record;
        // The chain by slot and name holds each name of a slot once, its first record in list
        // order: a list that is not a module's own may have linked a name twice.
        record->sameSlotBucket = nullptr;
        if (in(slot, record->name)) return;
        size_t s = slotBucketOf(slot, record->name);
        if (!inSlot[s]) usedInSlot.push_back(s);
        record->sameSlotBucket = inSlot[s];
        inSlot[s] = record;
    }

    // The record of that name in one slot's list (names are unique there), or null.
    Function *in(LONG slot, CONST_STRPTR name) const {
        if (!name) return nullptr;
        for (Function *f = inSlot[slotBucketOf(slot, name)]; f; f = f->sameSlotBucket)
            if (f->slot == slot && same(f->name, name)) return f;
        return nullptr;
    }

    // The first record of that name in scan order from the given slot on that takes.
    template <typename Accept> Function *first(CONST_STRPTR name, LONG fromSlot, Accept accept) const {
        if (!name) return nullptr;
        for (Function *f = head[bucketOf(name)]; f; f = f->sameBucket)
            if (f->slot >= fromSlot && same(f->name, name) && accept(f)) return f;
        return nullptr;
    }

    Function *lastIn(LONG slot) const { return last[slot]; }

private:
    // The lists of the chains used, empty, with room for every chain: a bucket is noted once
    // between clears (records only join chains), so noting never allocates.
    void noteChains() {
        std::vector<size_t>().swap(usedHeads);
        std::vector<size_t>().swap(usedInSlot);
        usedHeads.reserve(head.size());
        usedInSlot.reserve(inSlot.size());
    }
    size_t bucketOf(CONST_STRPTR name) const { return hashOf(name) & (head.size() - 1); }
    size_t slotBucketOf(LONG slot, CONST_STRPTR name) const {
        return (hashOf(name) ^ (static_cast<size_t>(slot) * 0x9E3779B97F4A7C15ULL)) & (inSlot.size() - 1);
    }

    std::vector<Function *> head, tail;
    std::vector<Function *> inSlot;  // chains by slot and name
    std::vector<Function *> last;  // the last record of each slot's list
    size_t named = 0;              // records in the chains
    // The chains and slots that held a record since the last clear.
    std::vector<size_t> usedHeads, usedInSlot;
    std::vector<LONG> usedSlots;
};

constexpr int WORD_BITS = 64;

Chains entries(MAX_SFUNCS);
// The entries again, chained by name and definition: a name that many files define static has
// an entry each, and the name's chain alone would be walked through all of them.
Chains entriesOfDefined(MAX_SFUNCS);
Chains slots(MAX_MODULES);
Records records(MAX_MODULES);
std::vector<uint64_t> occupied((MAX_SFUNCS + WORD_BITS - 1) / WORD_BITS);  // the entries that carry a name
size_t firstOpenWord = 0;  // every word before this one is full
bool flatFrozen = false;   // the model was freed: the flat table is only scanned until a reset
bool crossCheck =
#ifdef RAMULET_INDEX_CHECK
    true;
#else
    false;
#endif

void setOccupied(LONG i, bool on) {
    uint64_t bit = uint64_t{1} << (i % WORD_BITS);
    size_t word = static_cast<size_t>(i / WORD_BITS);
    if (on) {
        occupied[word] |= bit;
    } else {
        occupied[word] &= ~bit;
        firstOpenWord = std::min(firstOpenWord, word);
    }
}

size_t withDefinition(size_t nameHash, const Function *defined) {
    return nameHash ^ (reinterpret_cast<uintptr_t>(defined) * 0x9E3779B97F4A7C15ULL >> 7);
}

// Puts position i into the chain of bucket now (NONE: none), unless it is there.
void rechain(Chains &chains, LONG i, LONG now) {
    if (now == chains.bucketHolding(i)) return;
    chains.remove(i);
    if (now != NONE) chains.insert(i, now);
}

// Chains entry i by the name and the definition it carries now.
void takeEntry(LONG i) {
    CONST_STRPTR name = SFuncs[i].Name;
    size_t hash = name ? hashOf(name) : 0;
    rechain(entries, i, name ? entries.bucketOfHash(hash) : NONE);
    rechain(entriesOfDefined, i, name ? entriesOfDefined.bucketOfHash(withDefinition(hash, SFuncs[i].Defined)) : NONE);
    setOccupied(i, name != nullptr);
}

void rebuildFlat() {
    if (entries.size() != EntrySlots()) {  // a table back at its fixed size: the index too
        entries.resize(EntrySlots());
        entriesOfDefined.resize(EntrySlots());
        std::vector<uint64_t>((static_cast<size_t>(EntrySlots()) + WORD_BITS - 1) / WORD_BITS).swap(occupied);
    }
    entries.clear();
    entriesOfDefined.clear();
    std::fill(occupied.begin(), occupied.end(), 0);
    firstOpenWord = 0;
    for (LONG i = 0; i < EntrySlots(); ++i)
        if (SFuncs[i].Name) takeEntry(i);  // an entry without a name is in no chain and open: as cleared
}

// Runs a growth step that may fail for want of memory; false when it did.
template <typename Step> bool grown(Step step) {
    try {
        step();
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

void rebuildModules() {
    if (slots.size() != ModuleSlots()) {
        slots.resize(ModuleSlots());
        records.resize(ModuleSlots());
    }
    auto fill = [] {
        slots.clear();
        records.clear();
        for (LONG s = 0; s < ModuleSlots(); ++s) {
            if (Modules[s].name) slots.insert(s, slots.bucketOf(Modules[s].name));
            for (Function *f = Modules[s].deffncs; f; f = f->next) records.append(s, f);
        }
    };
    // Buckets for every record at once: filling a table too small first walks long chains for
    // each record (a whole tree's 800 000 into the few buckets of a table just made larger).
    size_t named = 0;
    for (LONG s = 0; s < ModuleSlots(); ++s)
        for (const Function *f = Modules[s].deffncs; f; f = f->next) named += f->name != nullptr;
    if (!records.fits(named)) grown([named] { records.spreadTo(std::bit_ceil(named)); });
    fill();
    while (records.crowded() && grown([] { records.spread(); })) fill();  // more records than buckets
}

bool anyEntry(LONG) { return true; }
bool anyRecord(const Function *) { return true; }
}  // namespace

bool FindEntry(CONST_STRPTR name, LONG *index) {
    if (flatFrozen) return false;
    *index = entries.first(name, [](LONG i) { return SFuncs[i].Name; }, anyEntry);
    return true;
}

bool FindEntryOf(CONST_STRPTR name, const Function *defined, LONG *index) {
    if (flatFrozen) return false;
    *index = name ? entriesOfDefined.firstIn(entriesOfDefined.bucketOfHash(withDefinition(hashOf(name), defined)), name,
                                             [](LONG i) { return SFuncs[i].Name; },
                                             [defined](LONG i) { return SFuncs[i].Defined == defined; })
                  : NONE;
    return true;
}

bool FindBlank(LONG *index) {
    if (flatFrozen) return false;
    *index = -1;
    while (firstOpenWord < occupied.size() && !~occupied[firstOpenWord]) ++firstOpenWord;
    if (firstOpenWord < occupied.size()) {
        LONG i = static_cast<LONG>(firstOpenWord) * WORD_BITS + std::countr_zero(~occupied[firstOpenWord]);
        if (i < EntrySlots()) *index = i;
    }
    return true;
}

LONG FindSlot(CONST_STRPTR name) {
    LONG slot = slots.first(name, [](LONG s) { return Modules[s].name; }, anyEntry);
    return slot == NONE ? ModuleSlots() : slot;
}

Function *FindDefined(CONST_STRPTR name, LONG below) {
    Function *record = records.first(name, 0, anyRecord);
    return record && record->slot < below ? record : nullptr;
}

Function *FindExtern(CONST_STRPTR name, LONG below) {
    Function *record = records.first(name, 0, [](const Function *f) { return !f->isStatic; });
    return record && record->slot < below ? record : nullptr;
}

Function *FindDefinedIn(LONG slot, CONST_STRPTR name) { return records.in(slot, name); }

Function *LastDefinedIn(LONG slot) { return records.lastIn(slot); }

bool EntriesGrowing(LONG size) {
    return grown([size] {
        Chains bigger(size), biggerOfDefined(size);
        std::vector<uint64_t> bits((static_cast<size_t>(size) + WORD_BITS - 1) / WORD_BITS);
        entries = std::move(bigger);
        entriesOfDefined = std::move(biggerOfDefined);
        occupied = std::move(bits);
    });
}

bool SlotsGrowing(LONG size) {
    return grown([size] {
        Chains biggerSlots(size);
        Records biggerRecords(size);
        slots = std::move(biggerSlots);
        records = std::move(biggerRecords);
    });
}

void EntryWritten(LONG index) {
    if (!flatFrozen) takeEntry(index);
}

void TableRewritten() {
    if (!flatFrozen) rebuildFlat();
}

void ModuleAdded(LONG slot) { slots.insert(slot, slots.bucketOf(Modules[slot].name)); }

void FunctionAdded(LONG slot, Function *record) {
    records.append(slot, record);
    if (records.crowded() && grown([] { records.spread(); })) rebuildModules();  // a long list of functions
}

void ModulesChanged() { rebuildModules(); }

void RecordsExpected(size_t count) {
    if (records.fits(count)) return;
    if (grown([count] { records.spreadTo(std::bit_ceil(count)); })) rebuildModules();
}

void ModelFreed() {
    flatFrozen = true;
    rebuildModules();
}

void ModelReset() {
    flatFrozen = false;
    rebuildFlat();
    rebuildModules();
}

LONG SlotOf(const Module *m) { return Modules.indexOf(m); }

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
