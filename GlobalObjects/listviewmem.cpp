// listviewmem.cpp: list-view memory: allocation, node set-up and gadget attachment.
// The record and both arrays come from AllocVec, so every allocation failure is testable.
#include "GlobalObjects/listviewmem.h"

#include <cstring>

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/flavour.h"
#include "GlobalObjects/libraries.h"
#include "GlobalObjects/requesters.h"

// Manages list-view contents as a record, an array of nodes and a block of text slots, which are
// allocated and freed together. Guarded_AllocLV makes them and leaves its outcome in LVMError for
// ReportAllocLVError; SetupList then points each node at its slot and links it. To change a list
// on display, detach it with HideListFromView, alter it, and attach it again with ModifyListView.
LONG LVMError = LVM_NOERROR;

namespace {
constexpr int MAX_PRIORITY_ITEMS = 255;  // beyond this, priorities cannot fall strictly
constexpr size_t REPORT_BYTES = 256;

// Runs change with the intuition, graphics and gadtools libraries open.
template <typename F> void withGadgetLibraries(F change) {
    // Remembers whether the libraries were opened here, so that a caller's own set stays open. If
    // they cannot be opened, the change is silently left out.
    bool opened = false;
    if (!checkForLibs()) {
        if (OpenLibs() != 0) return;
        opened = true;
    }
    change();
    if (opened) CloseLibs();
}
}  // namespace

ListViewMem *Guarded_AllocLV(LONG items, LONG length) {
    if (items < 1 || length < 1) {
        LVMError = LVM_BADSIZE;
        return nullptr;
    }
    // Multiplied in 64 bits, so that a large request is seen as too large instead of wrapping to a
    // small block: 65536 items of 65536 bytes would come to 0 in 32 bits.
    unsigned long long bytes = static_cast<unsigned long long>(items) * static_cast<unsigned long long>(length);
    unsigned long long nodeBytes = static_cast<unsigned long long>(items) * sizeof(Node);
    // Cleared memory matters: both array pointers start null, so a half-built record can go to
    // Guarded_FreeLV.
    auto *lvm = static_cast<ListViewMem *>(AllocVec(sizeof(ListViewMem), MEMF_SHARED | MEMF_CLEAR));
    if (!lvm) {
        LVMError = LVM_NOMEMORY;
        return nullptr;
    }
    if (bytes <= UINT32_MAX && nodeBytes <= UINT32_MAX) {  // a size the allocator can be asked for
        lvm->lvm_Nodes = static_cast<Node *>(AllocVec(static_cast<ULONG>(nodeBytes), MEMF_SHARED | MEMF_CLEAR));
        if (lvm->lvm_Nodes)
            lvm->lvm_NodeStrs = static_cast<char *>(AllocVec(static_cast<ULONG>(bytes), MEMF_SHARED | MEMF_CLEAR));
    }
    if (!lvm->lvm_Nodes || !lvm->lvm_NodeStrs) {
        Guarded_FreeLV(lvm);
        LVMError = LVM_NOMEMORY;
        return nullptr;
    }
    lvm->lvm_NumItems = items;
    lvm->lvm_NodeLength = length;
    LVMError = LVM_NOERROR;
    return lvm;
}

void Guarded_FreeLV(ListViewMem *lvm) {
    if (!lvm) return;
    // The arrays go before the record that holds their addresses. Either may be null after a
    // failed allocation, which FreeVec accepts.
    FreeVec(lvm->lvm_NodeStrs);
    lvm->lvm_NodeStrs = nullptr;
    FreeVec(lvm->lvm_Nodes);
    lvm->lvm_Nodes = nullptr;
    FreeVec(lvm);
}

void ReportAllocLVError() {
    char body[REPORT_BYTES] = "";
    // The error number is added to the first message number, so the three texts must stay
    // consecutive and in the order of the LVM_ values. Any other value shows an empty body.
    if (LVMError >= LVM_NOERROR && LVMError <= LVM_NOMEMORY)
        StringNCopy(body, CFMsgText(cfmsg::LvmNoError + LVMError), REPORT_BYTES - 1);
    UserInfo(body, CFMsgText(cfmsg::ErrorReport));
}

void SetupList(List *list, ListViewMem *lvm) {
    if (!list || !lvm || !lvm->lvm_Nodes || !lvm->lvm_NodeStrs) return;
    LONG items = lvm->lvm_NumItems;
    // The list is emptied first, so calling this again links the same nodes afresh.
    NewList(list);
    for (LONG i = 0; i < items; ++i) {
        Node *node = &lvm->lvm_Nodes[i];
        node->ln_Name = lvm->lvm_NodeStrs + static_cast<size_t>(i) * static_cast<size_t>(lvm->lvm_NodeLength);
        node->ln_Type = NT_USER;
        if (items <= MAX_PRIORITY_ITEMS) {
            // The cast wraps into the signed range: 3 items get -126, -127 and -128, and 255 items
            // run from 126 down to -128. Enqueue sorts by falling priority, so slot order is kept.
            node->ln_Pri = static_cast<BYTE>(static_cast<UBYTE>(items - i + 127));  // falls from node to node
            Enqueue(list, node);
        } else {
            node->ln_Pri = 0;
            AddTail(list, node);
        }
    }
}

ListViewMem *ClearNodeStrs(ListViewMem *lvm, LONG items, LONG length) {
    if (!lvm || !lvm->lvm_NodeStrs || items < 1 || length < 1) return lvm;
    unsigned long long want = static_cast<unsigned long long>(items) * static_cast<unsigned long long>(length);
    unsigned long long have = static_cast<unsigned long long>(lvm->lvm_NumItems) * static_cast<unsigned long long>(lvm->lvm_NodeLength);
    std::memset(lvm->lvm_NodeStrs, 0, static_cast<size_t>(want < have ? want : have));  // never past the block
    return lvm;
}

void HideListFromView(Gadget *gadget, Window *window) {
    if (!gadget || !window) return;
    withGadgetLibraries([&] { GT_SetGadgetAttrs(gadget, window, nullptr, GTLV_Labels, LABELS_DETACHED, TAG_DONE); });
}

void ModifyListView(Gadget *gadget, Window *window, List *list, LONG showSelected) {
    if (!gadget || !window) return;
    // A null list leaves the gadget detached.
    uintptr_t labels = list ? reinterpret_cast<uintptr_t>(list) : LABELS_DETACHED;
    withGadgetLibraries([&] {
        // Attaching also selects the first entry, whatever was selected before.
        GT_SetGadgetAttrs(gadget, window, nullptr, GTLV_Labels, labels, GTLV_ShowSelected, showSelected,
                          GTLV_Selected, 0, TAG_DONE);
    });
}
