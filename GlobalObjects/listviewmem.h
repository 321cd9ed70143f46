// listviewmem.h: one block of list nodes with a fixed-size name slot each, and the calls that
// detach such a list from a list-view gadget and attach it again.
#pragma once
#include "platform/exec.h"
#include "platform/intuition.h"
#include "platform/types.h"

struct ListViewMem {
    char *lvm_NodeStrs;   // lvm_NumItems x lvm_NodeLength bytes; slot i at i x lvm_NodeLength
    Node *lvm_Nodes;      // node i names slot i
    LONG lvm_NumItems;
    LONG lvm_NodeLength;  // one slot, terminator included
};

// The outcome of the last Guarded_AllocLV.
enum : LONG { LVM_NOERROR = 0, LVM_BADSIZE = 1, LVM_NOMEMORY = 2 };
extern LONG LVMError;

ListViewMem *Guarded_AllocLV(LONG items, LONG length);
void Guarded_FreeLV(ListViewMem *lvm);  // accepts null
void ReportAllocLVError();
// Links the nodes into list in slot order (by falling priority, or appended past 255 items).
void SetupList(List *list, ListViewMem *lvm);
// Zero-fills items x length bytes of the text storage (never past its end); no program calls it.
ListViewMem *ClearNodeStrs(ListViewMem *lvm, LONG items, LONG length);
void HideListFromView(Gadget *gadget, Window *window);
void ModifyListView(Gadget *gadget, Window *window, List *list, LONG showSelected);
