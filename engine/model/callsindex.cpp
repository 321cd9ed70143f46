// callsindex.cpp: the lookup index of the calls lists: for each calling function, its list's
// last record and, once the list is long, a hash table of its names, so that a body of
// thousands of distinct calls is recorded in linear time.
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"

namespace {
constexpr size_t SHORT_LIST = 16;  // a list this short is walked: a table would cost more

struct CallList {
    const Function *owner = nullptr;  // the caller whose list it is
    Function *head = nullptr;  // the list as last seen: its first and last record, its length
    Function *tail = nullptr;
    size_t length = 0;
    std::unique_ptr<std::unordered_map<std::string_view, Function *>> names;  // first record of each name
};

// The callers' entries, each found from its caller's callsIndex (a look-up for every call: a
// table keyed by the caller would cost a hashed look-up each).
std::vector<CallList> lists;

// The caller's entry, a new one when it has none (or the index was emptied since). A reference
// to an entry holds only until the next new one.
CallList &entryOf(Function *caller) {
    ULONG at = caller->callsIndex;
    if (at > 0 && at <= lists.size() && lists[at - 1].owner == caller) return lists[at - 1];
    lists.emplace_back().owner = caller;
    caller->callsIndex = static_cast<ULONG>(lists.size());
    return lists.back();
}

void forget(Function *caller) {
    ULONG at = caller->callsIndex;
    if (at > 0 && at <= lists.size() && lists[at - 1].owner == caller) lists[at - 1] = CallList{};
}

void takeIn(CallList &list, Function *record) {
    ++list.length;
    list.tail = record;
    if (!list.names && list.length > SHORT_LIST) {
        list.names = std::make_unique<std::unordered_map<std::string_view, Function *>>();
        for (Function *f = list.head; f; f = f->next)
            if (f->name) list.names->emplace(f->name, f);
    } else if (list.names && record->name) {
        list.names->emplace(record->name, record);  // an earlier record of the name stays
    }
}

// The caller's entry, brought up to date with its list. The list changes only by records
// linked at its end or by the whole list being detached (the diagram) or freed (which empties
// the index): a new head means a new list, records behind the last one seen are taken in.
CallList &current(Function *caller) {
    CallList &list = entryOf(caller);
    if (list.head != caller->calls) {
        list = CallList{};
        list.owner = caller;
        list.head = caller->calls;
        for (Function *f = list.head; f; f = f->next) takeIn(list, f);
    } else if (list.tail) {
        while (list.tail->next) takeIn(list, list.tail->next);
    }
    return list;
}

Function *lookup(CallList &list, CONST_STRPTR name) {
    if (!name) return nullptr;
    if (!list.names) return FindFunction(name, list.head);
    auto it = list.names->find(std::string_view(name));
    return it == list.names->end() ? nullptr : it->second;
}
}  // namespace

Function *FindCall(Function *caller, CONST_STRPTR name) {
    if (!caller) return nullptr;
    Function *record = nullptr;
    try {
        record = lookup(current(caller), name);
    } catch (...) {  // no memory for the index: the walk answers
        forget(caller);
        return FindFunction(name, caller->calls);
    }
    if (model_index::CrossCheck() && record != FindFunction(name, caller->calls)) model_index::Mismatch("FindCall", name);
    return record;
}

void AppendCall(Function *caller, Function *record) {
    if (!caller || !record) return;
    Function *last = nullptr;
    try {
        last = current(caller).tail;
    } catch (...) {
        forget(caller);
        for (last = caller->calls; last && last->next; last = last->next) {}
    }
    if (model_index::CrossCheck()) {
        Function *walked = caller->calls;
        while (walked && walked->next) walked = walked->next;
        if (walked != last) model_index::Mismatch("AppendCall", record->name);
    }
    if (last)
        last->next = record;
    else
        caller->calls = record;
}

void ForgetCallLists() {
    if (!lists.empty()) std::vector<CallList>().swap(lists);
}
