// listviewmem_test.cpp: list-view memory: allocation, node order and priorities, the error report.
// Allocation failures are injected through exec's test hooks.
// Built against both copies of the library.
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "platform/exec.h"
#include "tests/support/ui_fixture.h"

using namespace testsupport;

namespace {
// Adds to the UI fixture a way to read a list back as a vector, so the tests can compare the order
// of the nodes with the order of the slots.
class ListViewMemory : public UiTest {
protected:
    // The nodes of a list, from head to tail.
    static std::vector<Node *> nodes(List &list) {
        std::vector<Node *> v;
        // The loop ends at the node without a successor, which is the list's end marker and not an
        // entry. An empty list therefore gives an empty vector.
        for (Node *n = list.lh_Head; n->ln_Succ; n = n->ln_Succ) v.push_back(n);
        return v;
    }
};
}  // namespace

// A zero in either argument or a negative count gives null, with LVM_BADSIZE to tell it from a
// lack of memory.
TEST_F(ListViewMemory, SizesBelowOneAreRefused) {
    for (auto [items, length] : {std::pair{0, 512}, std::pair{100, 0}, std::pair{-1, 5}}) {
        EXPECT_EQ(Guarded_AllocLV(items, length), nullptr);
        EXPECT_EQ(LVMError, LVM_BADSIZE);
    }
}

TEST_F(ListViewMemory, AHundredSlotsOf512BytesStartEmpty) {
    ListViewMem *m = Guarded_AllocLV(100, 512);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LVMError, LVM_NOERROR);
    EXPECT_EQ(m->lvm_NumItems, 100);
    EXPECT_EQ(m->lvm_NodeLength, 512);
    // The strings lie in one block of 100 * 512 = 51200 bytes, and all of it is cleared, not just
    // the first byte of each slot.
    for (int i = 0; i < 100 * 512; ++i) ASSERT_EQ(m->lvm_NodeStrs[i], '\0');
    Guarded_FreeLV(m);
}

TEST_F(ListViewMemory, EachFailedAllocationGivesNullAndLeavesNothingBehind) {
    // Fails the first, second and third allocation in turn. What was allocated before the failure
    // must be freed again, so the live count returns to its earlier value.
    for (long n = 1; n <= 3; ++n) {
        long live = exec_test::LiveAllocations();
        exec_test::FailAllocationAt(n);
        EXPECT_EQ(Guarded_AllocLV(100, 512), nullptr) << n;
        EXPECT_EQ(LVMError, LVM_NOMEMORY);
        EXPECT_EQ(exec_test::LiveAllocations(), live);
    }
    // Zero turns the injected failure off, so the next refusal comes from the size alone.
    exec_test::FailAllocationAt(0);
    // The product is 2 to the power of 32, which would wrap to 0 in 32-bit arithmetic and look
    // like a tiny request.
    EXPECT_EQ(Guarded_AllocLV(0x10000, 0x10000), nullptr);  // more than one allocation can give
    EXPECT_EQ(LVMError, LVM_NOMEMORY);
}

TEST_F(ListViewMemory, AHundredNodesInSlotOrderWithFallingPriorities) {
    ListViewMem *m = Guarded_AllocLV(100, 512);
    List list;
    SetupList(&list, m);
    std::vector<Node *> order = nodes(list);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], &m->lvm_Nodes[i]);
        // Slot i starts at i * 512 in the string block, so each node's name points straight into
        // that block.
        EXPECT_EQ(order[i]->ln_Name, m->lvm_NodeStrs + i * 512);
        EXPECT_EQ(order[i]->ln_Type, NT_USER);
    }
    // The priorities fall by one per slot to the lowest value of a signed byte: -29 - 99 = -128.
    EXPECT_EQ(order.front()->ln_Pri, -29);
    EXPECT_EQ(order.back()->ln_Pri, -128);
    Guarded_FreeLV(m);
}

// A signed byte has 256 values, so 255 items can still have strictly falling priorities.
TEST_F(ListViewMemory, PrioritiesFallStrictlyUpTo255Items) {
    ListViewMem *m = Guarded_AllocLV(255, 4);
    List list;
    SetupList(&list, m);
    std::vector<Node *> order = nodes(list);
    ASSERT_EQ(order.size(), 255u);
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i]->ln_Pri, order[i - 1]->ln_Pri);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], &m->lvm_Nodes[i]);
    Guarded_FreeLV(m);
}

// 300 items are more than a signed byte can tell apart, so all get priority 0 and the order comes
// from appending alone.
TEST_F(ListViewMemory, ThreeHundredItemsAreAppendedInSlotOrderWithPriorityZero) {
    ListViewMem *m = Guarded_AllocLV(300, 8);
    List list;
    SetupList(&list, m);
    std::vector<Node *> order = nodes(list);
    ASSERT_EQ(order.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(order[i], &m->lvm_Nodes[i]);
        EXPECT_EQ(order[i]->ln_Pri, 0);
    }
    Guarded_FreeLV(m);
}

// SetupList must also accept a null memory block, with or without a list.
TEST_F(ListViewMemory, FreeingNullDoesNothing) {
    long live = exec_test::LiveAllocations();
    Guarded_FreeLV(nullptr);
    EXPECT_EQ(exec_test::LiveAllocations(), live);
    List list;
    SetupList(&list, nullptr);
    SetupList(nullptr, nullptr);
}

TEST_F(ListViewMemory, ErrorReportNamesTheLastOutcome) {
    Headless().answers.clear();
    Screen *s = LockPubScreen(nullptr);
    Window *w = OpenWindowTags(nullptr, WA_Title, "t", WA_Flags, WFLG_ACTIVATE, TAG_DONE);
    SetNotifyWindow(w);
    // Indexed by the value of LVMError. The last entry, 3, stands for a code without a message:
    // the body is empty, but the title and button stay.
    const char *want[] = {"No Guarded_AllocLV() error found!", "Guarded_AllocLV() sizes < 1 (Wrong Size!)",
                          "Guarded_AllocLV() ran out of Memory!", ""};
    for (LONG e = 0; e < 4; ++e) {
        LVMError = e;
        ReportAllocLVError();
        EXPECT_EQ(last().title, "ERROR Report:");
        EXPECT_EQ(last().body, want[e]);
        EXPECT_EQ(last().buttons, "OKAY");
    }
    SetNotifyWindow(nullptr);
    CloseWindow(w);
    UnlockPubScreen(nullptr, s);
}
