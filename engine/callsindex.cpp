// callsindex.cpp: the calls lists' lookup index of a recording scan (see callsindex.h).
#include "callsindex.h"

#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>

namespace calls_index {
namespace {
struct List {
    Function *last = nullptr;
    std::unordered_map<std::string_view, Function *> byName;  // the first record of each name
};
using Index = std::unordered_map<Function *, List>;

int depth = 0;                // open scopes
std::unique_ptr<Index> live;  // null: walk the lists

// The index of caller's list, read in from the list the first time it is needed.
List &listOf(Function *caller) {
    auto [at, fresh] = live->try_emplace(caller);
    if (fresh)
        for (Function *c = caller->calls; c; c = c->next) {
            if (c->name) at->second.byName.try_emplace(c->name, c);
            at->second.last = c;
        }
    return at->second;
}

Function **tailLink(Function *caller) {
    Function **link = &caller->calls;
    while (*link) link = &(*link)->next;
    return link;
}
}  // namespace

Scope::Scope() {
    if (depth++ > 0) return;
    try {
        live = std::make_unique<Index>();
    } catch (const std::bad_alloc &) {
    }
}

Scope::~Scope() {
    if (--depth == 0) live.reset();
}

Function *Find(Function *caller, CONST_STRPTR name) {
    if (live && name) {
        try {
            List &list = listOf(caller);
            auto at = list.byName.find(name);
            return at == list.byName.end() ? nullptr : at->second;
        } catch (const std::bad_alloc &) {
            live.reset();
        }
    }
    return FindFunction(name, caller->calls);
}

void Append(Function *caller, Function *record) {
    if (live) {
        try {
            List &list = listOf(caller);
            if (record->name) list.byName.try_emplace(record->name, record);
            (list.last ? list.last->next : caller->calls) = record;
            list.last = record;
            return;
        } catch (const std::bad_alloc &) {
            live.reset();
        }
    }
    *tailLink(caller) = record;
}

}  // namespace calls_index
