// table.h: the model's two tables (module slots, flat function entries): zero-filled records
// in one array that the classic rules keep at its fixed size and the modern rules let grow.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/types.h"

// The array converts to a pointer to its first record, so that the model's routines take it as
// the array they were written for (CountModules(Modules), entry - SFuncs). Growing moves the
// records: a pointer into the table is good only until the next routine that may add to it
// (AddModule, FindBlankSFunc and their callers).
template <typename T> class ModelTable {
public:
    explicit ModelTable(size_t fixed) : fixed_(fixed), records_(fixed) {}

    operator T *() { return records_.data(); }
    operator const T *() const { return records_.data(); }
    T *begin() { return records_.data(); }
    T *end() { return records_.data() + records_.size(); }
    const T *begin() const { return records_.data(); }
    const T *end() const { return records_.data() + records_.size(); }
    LONG size() const { return static_cast<LONG>(records_.size()); }
    LONG fixedSize() const { return static_cast<LONG>(fixed_); }

    // Twice as many records, the new ones zero. May throw std::bad_alloc, the table unchanged.
    void grow() { records_.resize(records_.size() * 2); }
    // At least size records, the new ones zero. May throw std::bad_alloc, the table unchanged.
    void growTo(size_t size) {
        if (size > records_.size()) records_.resize(size);
    }
    // Back to the fixed size, every record zero.
    void clear() {
        records_.resize(fixed_);
        std::fill(records_.begin(), records_.end(), T{});
        try {
            records_.shrink_to_fit();
        } catch (...) {}  // the memory stays with the table: no harm
    }
    // The index of a record of this table, or -1.
    LONG indexOf(const T *record) const {
        if (record < records_.data() || record >= records_.data() + records_.size()) return -1;
        return static_cast<LONG>(record - records_.data());
    }

private:
    size_t fixed_;
    std::vector<T> records_;
};
