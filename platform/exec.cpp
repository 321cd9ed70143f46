// exec.cpp: memory with fault injection, the library registry and list operations.
#include "platform/exec.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <strings.h>

namespace {
// Keeps three platform services in process memory: counted, zero-filled allocations, a registry of
// named libraries, and doubly linked lists. Allocations and library lookups consult state set
// through the exec_test hooks, so a test can make a chosen call return null. GetInterface takes
// its memory from AllocVec, so the allocation fault and the live count reach it too. The list
// functions need NewList to have run on the header first.
long allocationsMade = 0;
long liveAllocations = 0;
long failAt = 0;  // absolute allocation number that fails; 0 = none

struct Block {
    size_t size;
    size_t pad;  // keeps the user memory 16-byte aligned
};
}  // namespace

APTR AllocVec(ULONG size, ULONG /*flags*/) {
    ++allocationsMade;
    // The counter has already moved, so equality hits one call and later ones go through again.
    if (failAt != 0 && allocationsMade == failAt) return nullptr;
    auto *block = static_cast<Block *>(std::calloc(1, sizeof(Block) + size));
    if (!block) return nullptr;
    block->size = size;
    ++liveAllocations;
    return block + 1;
}

void FreeVec(APTR memory) {
    if (!memory) return;
    --liveAllocations;
    std::free(static_cast<Block *>(memory) - 1);
}

void CopyMem(const void *source, void *dest, ULONG size) { std::memmove(dest, source, size); }

namespace exec_test {
// With 5 calls made, n = 2 sets failAt to 7, the second call from now.
void FailAllocationAt(long n) { failAt = n > 0 ? allocationsMade + n : 0; }
long AllocationsMade() { return allocationsMade; }
long LiveAllocations() { return liveAllocations; }
// liveAllocations keeps its value, because blocks handed out before the reset may still be freed.
void ResetAllocationCounters() {
    allocationsMade = 0;
    failAt = 0;
}
}  // namespace exec_test

// ---- libraries ----
namespace {
struct CaseLess {
    bool operator()(const std::string &a, const std::string &b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};
struct LibraryEntry {
    Library lib{};
    std::string name;
    bool fail = false;
    bool failInterface = false;
};
std::map<std::string, LibraryEntry, CaseLess> &registry() {
    static std::map<std::string, LibraryEntry, CaseLess> r;
    return r;
}
LibraryEntry &entry(CONST_STRPTR name) {
    auto &e = registry()[name ? name : ""];
    if (e.name.empty()) {
        e.name = name ? name : "";
        // Points into the entry's own string. Map nodes stay put when others are added, so this
        // pointer and the Library addresses handed out remain valid.
        e.lib.lib_Name = e.name.c_str();
        e.lib.lib_Version = 54;
    }
    return e;
}
}  // namespace

Library *OpenLibrary(CONST_STRPTR name, ULONG version) {
    if (!name) return nullptr;
    LibraryEntry &e = entry(name);
    // A new entry has version 54: a request for 54 opens, one for 55 gives null.
    if (e.fail || version > e.lib.lib_Version) return nullptr;
    ++e.lib.lib_OpenCnt;
    return &e.lib;
}

void CloseLibrary(Library *library) {
    if (library && library->lib_OpenCnt > 0) --library->lib_OpenCnt;
}

Interface *GetInterface(Library *library, CONST_STRPTR /*name*/, ULONG version, const TagItem *) {
    if (!library) return nullptr;
    if (entry(library->lib_Name).failInterface) return nullptr;
    auto *iface = static_cast<Interface *>(AllocVec(sizeof(Interface), MEMF_CLEAR));
    if (!iface) return nullptr;
    iface->Data = library;
    iface->Version = static_cast<LONG>(version);
    return iface;
}

void DropInterface(Interface *iface) { FreeVec(iface); }

namespace exec_test {
void FailLibrary(CONST_STRPTR name, bool fail) { entry(name).fail = fail; }
void FailInterface(CONST_STRPTR name, bool fail) { entry(name).failInterface = fail; }
LONG OpenCount(CONST_STRPTR name) { return entry(name).lib.lib_OpenCnt; }
void ResetLibraries() {
    for (auto &[key, e] : registry()) {
        e.fail = e.failInterface = false;
        e.lib.lib_OpenCnt = 0;
    }
}
}  // namespace exec_test

// ---- lists ----
void NewList(List *list) {
    // lh_Tail doubles as ln_Succ of the end node and ln_Pred of the start node, so its null stops
    // a walk either way.
    list->lh_Head = reinterpret_cast<Node *>(&list->lh_Tail);
    list->lh_Tail = nullptr;
    list->lh_TailPred = reinterpret_cast<Node *>(&list->lh_Head);
}

bool IsListEmpty(const List *list) {
    return list->lh_TailPred == reinterpret_cast<const Node *>(&list->lh_Head);
}

static void insertBefore(Node *next, Node *node) {
    node->ln_Succ = next;
    node->ln_Pred = next->ln_Pred;
    next->ln_Pred->ln_Succ = node;
    next->ln_Pred = node;
}

void AddTail(List *list, Node *node) { insertBefore(reinterpret_cast<Node *>(&list->lh_Tail), node); }

void Enqueue(List *list, Node *node) {
    // With priorities 5, 0, -5 a new 0 passes the first two and lands before -5; the end node's
    // null ln_Succ stops the walk.
    Node *n = list->lh_Head;
    while (n->ln_Succ && n->ln_Pri >= node->ln_Pri) n = n->ln_Succ;
    insertBefore(n, node);
}

void Forbid() {}
void Permit() {}
