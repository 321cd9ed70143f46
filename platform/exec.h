// exec.h: memory, libraries and lists of the platform layer.
// Every allocation of the programs goes through AllocVec, so tests can make the Nth one fail.
#pragma once
#include "platform/types.h"

constexpr ULONG MEMF_ANY = 0;
constexpr ULONG MEMF_SHARED = 1u << 12;
constexpr ULONG MEMF_CLEAR = 1u << 16;

APTR AllocVec(ULONG size, ULONG flags);  // always zero-filled; null on failure
void FreeVec(APTR memory);               // accepts null
void CopyMem(const void *source, void *dest, ULONG size);

// Test hooks for allocation faults.
namespace exec_test {
void FailAllocationAt(long n);  // the nth AllocVec from now fails (1 = the next); 0 = none fails
long AllocationsMade();         // AllocVec calls since the last reset
long LiveAllocations();         // blocks not yet freed
void ResetAllocationCounters();
}  // namespace exec_test

// Libraries: a registry of named libraries that open (tests can make one fail).
struct Library {
    const char *lib_Name;
    UWORD lib_Version;
    LONG lib_OpenCnt;
};
struct Interface {
    Library *Data;
    LONG Version;
};
struct TagItem;

Library *OpenLibrary(CONST_STRPTR name, ULONG version);
void CloseLibrary(Library *library);  // accepts null
Interface *GetInterface(Library *library, CONST_STRPTR name, ULONG version, const TagItem *tags);
void DropInterface(Interface *iface);  // accepts null

namespace exec_test {
void FailLibrary(CONST_STRPTR name, bool fail);       // OpenLibrary(name) gives null while set
void FailInterface(CONST_STRPTR name, bool fail);     // GetInterface on that library gives null
LONG OpenCount(CONST_STRPTR name);                    // how often the library is open now
void ResetLibraries();
}  // namespace exec_test

// Doubly linked lists with a header that acts as both ends.
struct Node {
    Node *ln_Succ;
    Node *ln_Pred;
    UBYTE ln_Type;
    BYTE ln_Pri;
    char *ln_Name;
};
struct List {
    Node *lh_Head;
    Node *lh_Tail;
    Node *lh_TailPred;
    UBYTE lh_Type;
    UBYTE l_pad;
};
constexpr UBYTE NT_USER = 254;

void NewList(List *list);
void AddTail(List *list, Node *node);
void Enqueue(List *list, Node *node);  // by priority, behind nodes of equal priority
bool IsListEmpty(const List *list);
void Forbid();
void Permit();

// Signals: the program's one task waits on its window's port (signal bit 0, shared by every
// port) and on signals it allocated (bits 16 to 31, as on the original system). Any thread may
// send it a signal: a program run in the background sends one when it ends.
constexpr BYTE PORT_SIGNAL_BIT = 0;
BYTE AllocSignal(BYTE number);  // -1: any free bit; the bit allocated, or -1 when it is not free
void FreeSignal(BYTE number);   // a signal received and not yet taken is forgotten with it
void Signal(ULONG signalSet);   // from any thread: marks them received and wakes a Wait for them
// The signals received and not yet taken; those of mask are set to newSignals (0 takes them).
ULONG SetSignal(ULONG newSignals, ULONG mask);
// Until a signal of the set has come: a message on the port of a window of the set (its bit),
// or a signal received (taken and given back). A set that holds no window port and no signal
// that can come never returns.
ULONG Wait(ULONG signalSet);
