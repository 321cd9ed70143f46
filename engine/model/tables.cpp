// tables.cpp: table preparation between the call scan and the reports: sorting the flat
// table, tagging library functions, finding the target, merging entries of equal name.
#include <algorithm>
#include <functional>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/jobs.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "engine/model/tables.h"
#include "platform/exec.h"

char lib[32] = "(LIBRARY)  ";

namespace {
LONG clampEntries(LONG count) { return count < 0 ? 0 : count > EntrySlots() ? EntrySlots() : count; }

// Under the modern rules the entries of one name stay together function by function: the
// definitions in slot order, the library function of the name last.
LONG identityRank(const sfuncs &f) { return f.Defined ? f.Defined->slot : ModuleSlots(); }

bool before(const sfuncs &a, const sfuncs &b) {
    int byName = CompareFuncs(&a, &b);
    if (byName != 0 || !ModernModel()) return byName < 0;
    return identityRank(a) < identityRank(b);
}

// Stable in-place insertion: the fallback when no working array can be had.
void insertionSort(sfuncs *table, LONG count) {
    for (LONG i = 1; i < count; ++i) {
        sfuncs item = table[i];
        LONG j = i;
        for (; j > 0 && before(item, table[j - 1]); --j) table[j] = table[j - 1];
        table[j] = item;
    }
}

// Merges the sorted runs [lo, mid) and [mid, hi) of table through work; equal names keep their
// order.
void mergeRuns(sfuncs *table, sfuncs *work, LONG lo, LONG mid, LONG hi) {
    LONG a = lo, b = mid, out = lo;
    while (a < mid && b < hi) work[out++] = before(table[b], table[a]) ? table[b++] : table[a++];
    while (a < mid) work[out++] = table[a++];
    while (b < hi) work[out++] = table[b++];
    for (LONG k = lo; k < hi; ++k) table[k] = work[k];
}

// Bottom-up merge sort of table[lo, hi) through the same places of a working array.
void mergeSort(sfuncs *table, sfuncs *work, LONG lo, LONG hi) {
    for (LONG run = 1; run < hi - lo; run *= 2)
        for (LONG l = lo; l < hi - run; l += 2 * run) mergeRuns(table, work, l, l + run, std::min(l + 2 * run, hi));
}

constexpr LONG SORT_SIDE_BY_SIDE = 1 << 16;  // a table this long is sorted in parts side by side

// The same sort in parts, side by side, then the parts merged pairwise, round after round: a
// stable sort has one result, however the work was shared out.
void sortSideBySide(sfuncs *table, sfuncs *work, LONG count, LONG jobs) {
    LONG part = (count + jobs - 1) / jobs;
    auto rounds = [&](LONG tasks, const std::function<void(size_t)> &task) {
        JobRunner runner(static_cast<size_t>(tasks), std::min(jobs, tasks), task);
        for (LONG t = 0; t < tasks; ++t) runner.WaitFor(static_cast<size_t>(t));
    };
    rounds(jobs, [&](size_t k) {
        LONG lo = static_cast<LONG>(k) * part;
        if (lo < count) mergeSort(table, work, lo, std::min(lo + part, count));
    });
    for (LONG width = part; width < count; width *= 2)
        rounds((count + 2 * width - 1) / (2 * width), [&](size_t p) {
            LONG lo = static_cast<LONG>(p) * 2 * width, mid = std::min(lo + width, count);
            if (mid < count) mergeRuns(table, work, lo, mid, std::min(lo + 2 * width, count));
        });
}
}  // namespace

int CompareFuncs(const void *f1, const void *f2) {
    LONG r = StringComp(static_cast<const sfuncs *>(f1)->Name, static_cast<const sfuncs *>(f2)->Name);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void SortFunctions(LONG count) {
    count = clampEntries(count);
    if (count < 2) return;
    auto *work = static_cast<sfuncs *>(AllocVec(sizeof(sfuncs) * static_cast<ULONG>(count), MEMF_CLEAR));
    LONG jobs = count < SORT_SIDE_BY_SIDE ? 1 : BuildJobCount(TTBuildJobs, count / (SORT_SIDE_BY_SIDE / 4));
    if (work && jobs > 1)
        sortSideBySide(SFuncs, work, count, jobs);
    else if (work)
        mergeSort(SFuncs, work, 0, count);
    else
        insertionSort(SFuncs, count);
    FreeVec(work);
    model_index::TableRewritten();
}

void TagLibraryFuncs() {
    for (LONG i = 0; i < clampEntries(fCount); ++i)
        if (SFuncs[i].Name && (ModernModel() ? !SFuncs[i].Defined : !SearchModules(SFuncs[i].Name)))
            SFuncs[i].ModuleName = lib;
}

// The first entries below fCount, and the first slots below ModCnt, as the lookups of the
// model find them: the first match of the whole table lies below a bound or none does.
LONG FindTargetModule(CONST_STRPTR target) {
    CONST_STRPTR moduleName = Msg(msg::LibraryFunction);  // a name no module slot normally carries
    if (fCount <= 0 || fCount > EntrySlots()) fCount = EntrySlots();
    const sfuncs *entry = FindFuncEntry(target);
    if (entry && entry - SFuncs < fCount) moduleName = entry->ModuleName;
    LONG last = ModCnt < 0 ? 0 : ModCnt > ModuleSlots() ? ModuleSlots() : ModCnt;
    LONG m = moduleName ? FindModule(moduleName) : ModuleSlots();
    return m < last ? m : -1;
}

Function *FindTargetFunction(CONST_STRPTR fname, Module *mptr) {
    return mptr ? FindFunction(fname, mptr->deffncs) : nullptr;
}

BOOL CompareSFuncs(const sfuncs *f1, const sfuncs *f2) {
    return StringComp(f1->Name, f2->Name) == 0 ? TRUE : FALSE;
}

BOOL ConsolidateFuncs(LONG howmany) {
    howmany = clampEntries(howmany);
    if (howmany == 0) {  // nothing to merge, and no working entry to fill
        CountSFuncs();
        return TRUE;
    }
    auto *work = static_cast<sfuncs *>(AllocVec(sizeof(sfuncs) * static_cast<ULONG>(howmany), MEMF_CLEAR));
    if (!work) return FALSE;
    LONG current = 0;
    bool inRun = false;  // the current working entry already took its run's second entry
    work[0] = SFuncs[0];
    for (LONG i = 1; i < howmany; ++i) {
        if (!CompareSFuncs(&SFuncs[i], &SFuncs[i - 1]) || !SameFunction(SFuncs[i], SFuncs[i - 1])) {
            work[++current] = SFuncs[i];
            inRun = false;
        } else if (!inRun) {
            work[current].Name = SFuncs[i].Name;
            work[current].Parent = SFuncs[i].Parent;
            work[current].Used += SFuncs[i].Used;
            inRun = true;
        } else {
            work[current].Used += SFuncs[i].Used;
        }
    }
    for (LONG i = 0; i < howmany; ++i) SFuncs[i] = sfuncs{};
    LONG out = 0;
    for (LONG i = 0; i <= current; ++i)
        if (work[i].Name) SFuncs[out++] = work[i];
    model_index::TableRewritten();
    CountSFuncs();
    FreeVec(work);
    return TRUE;
}
