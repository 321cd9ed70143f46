// exec_test.cpp: tests of memory with fault injection, the library registry and lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/exec.h"

namespace {

// The call counter and a pending fault are global state, so they are reset on both sides of a
// test. The reset before lets a test expect AllocationsMade() to start at 0; the reset after keeps
// a fault that was armed but not reached from failing an allocation in a later test.
class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override { exec_test::ResetAllocationCounters(); }
    void TearDown() override { exec_test::ResetAllocationCounters(); }
};

TEST_F(MemoryTest, BlocksAreZeroFilledAndAlignedWhateverTheFlags) {
    // Two of the three flag values lack MEMF_CLEAR, and zero-filled memory is expected for them as
    // well.
    for (ULONG flags : {MEMF_ANY, MEMF_SHARED, MEMF_SHARED | MEMF_CLEAR}) {
        // Dirty a block first so that a reused one would show old bytes.
        auto *dirty = static_cast<unsigned char *>(AllocVec(4096, flags));
        ASSERT_NE(dirty, nullptr);
        std::memset(dirty, 0xA5, 4096);
        FreeVec(dirty);
        auto *block = static_cast<unsigned char *>(AllocVec(4096, flags));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        // ASSERT stops at the first wrong byte; EXPECT could report up to 4096 failures for one
        // block.
        for (int i = 0; i < 4096; ++i) ASSERT_EQ(block[i], 0) << "byte " << i << " flags " << flags;
        FreeVec(block);
    }
}

TEST_F(MemoryTest, FailAllocationAtFailsExactlyTheNthFromNow) {
    // With n = 2, call 1 succeeds, call 2 returns null and calls 3 to 7 succeed, so a fault fires
    // once and is then spent. The later rounds start after 7 or 14 calls without a reset, which
    // shows that n counts from the arming call and not from the start of the test.
    for (long n : {1L, 2L, 5L}) {
        exec_test::FailAllocationAt(n);
        std::vector<APTR> blocks;
        for (long i = 1; i <= 7; ++i) {
            APTR p = AllocVec(16, MEMF_CLEAR);
            EXPECT_EQ(p == nullptr, i == n) << "allocation " << i << " with n = " << n;
            blocks.push_back(p);
        }
        // One entry per round is the null of the failed call, so this also relies on FreeVec
        // accepting null.
        for (APTR p : blocks) FreeVec(p);
    }
}

TEST_F(MemoryTest, FailAllocationAtZeroAndResetCancelAPendingFault) {
    exec_test::FailAllocationAt(1);
    // Arming with 0 replaces the pending fault of the line before; otherwise the next AllocVec
    // would return null.
    exec_test::FailAllocationAt(0);
    APTR a = AllocVec(8, MEMF_ANY);
    EXPECT_NE(a, nullptr);
    exec_test::FailAllocationAt(1);
    exec_test::ResetAllocationCounters();
    APTR b = AllocVec(8, MEMF_ANY);
    EXPECT_NE(b, nullptr);
    // This block was allocated before the reset and is freed after it, so a reset must leave
    // existing blocks usable.
    FreeVec(a);
    FreeVec(b);
}

TEST_F(MemoryTest, CountersFollowCallsAndLiveBlocks) {
    // Blocks may already be live when the test starts, so live counts are compared with this
    // baseline. AllocationsMade() can be compared with plain numbers because SetUp has just reset
    // it.
    long live = exec_test::LiveAllocations();
    EXPECT_EQ(exec_test::AllocationsMade(), 0);
    APTR a = AllocVec(10, MEMF_ANY);
    APTR b = AllocVec(20, MEMF_ANY);
    EXPECT_EQ(exec_test::AllocationsMade(), 2);
    EXPECT_EQ(exec_test::LiveAllocations(), live + 2);
    exec_test::FailAllocationAt(1);
    EXPECT_EQ(AllocVec(30, MEMF_ANY), nullptr);
    EXPECT_EQ(exec_test::AllocationsMade(), 3);        // a failed call is still a call
    EXPECT_EQ(exec_test::LiveAllocations(), live + 2);  // but no block
    FreeVec(a);
    // Freeing null must not lower the live count: two blocks, one real free and one null free
    // leave live + 1.
    FreeVec(nullptr);
    EXPECT_EQ(exec_test::LiveAllocations(), live + 1);
    FreeVec(b);
    EXPECT_EQ(exec_test::LiveAllocations(), live);
    exec_test::ResetAllocationCounters();
    EXPECT_EQ(exec_test::AllocationsMade(), 0);
}

TEST(CopyMem, CopiesTheBytesAndHandlesOverlap) {
    char buf[] = "abcdefgh";
    char out[9] = {};
    // Nine bytes are the eight letters and the terminating zero that EXPECT_STREQ needs.
    CopyMem(buf, out, 9);
    EXPECT_STREQ(out, "abcdefgh");
    // Source bytes 0 to 3 and target bytes 2 to 5 share bytes 2 and 3. A plain forward byte loop
    // would read bytes it had already overwritten and give "abababgh"; a copy that handles overlap
    // gives "ababcdgh".
    CopyMem(buf, buf + 2, 4);
    EXPECT_STREQ(buf, "ababcdgh");
}

// Open counts and injected refusals are kept by library name outside the test objects, so they are
// cleared before and after each test.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { exec_test::ResetLibraries(); }
    void TearDown() override { exec_test::ResetLibraries(); }
};

TEST_F(LibraryTest, OpenAndCloseCountOpeners) {
    Library *a = OpenLibrary("test-a.library", 50);
    ASSERT_NE(a, nullptr);
    Library *again = OpenLibrary("test-a.library", 50);
    EXPECT_EQ(again, a);  // one library, opened twice
    EXPECT_EQ(exec_test::OpenCount("test-a.library"), 2);
    CloseLibrary(a);
    EXPECT_EQ(exec_test::OpenCount("test-a.library"), 1);
    // Both pointers are the same library, so what matters is one close for each open, not which
    // pointer is passed.
    CloseLibrary(again);
    CloseLibrary(nullptr);
    EXPECT_EQ(exec_test::OpenCount("test-a.library"), 0);
    // The pointer is used after its last close, so the Library object has to outlive its openers.
    // The count stays at 0 and does not go to -1.
    CloseLibrary(a);  // one close too many changes nothing
    EXPECT_EQ(exec_test::OpenCount("test-a.library"), 0);
}

TEST_F(LibraryTest, ANewerVersionThanAvailableDoesNotOpen) {
    EXPECT_EQ(OpenLibrary("test-v.library", 999), nullptr);
    // A refused open must not be counted, or the count could never return to 0 through matching
    // closes.
    EXPECT_EQ(exec_test::OpenCount("test-v.library"), 0);
    EXPECT_EQ(OpenLibrary(nullptr, 0), nullptr);
}

TEST_F(LibraryTest, FailLibraryRefusesOnlyThatLibraryWhileSet) {
    exec_test::FailLibrary("test-b.library", true);
    EXPECT_EQ(OpenLibrary("test-b.library", 50), nullptr);
    EXPECT_EQ(exec_test::OpenCount("test-b.library"), 0);
    // Opened while the refusal of test-b is still set, to show that the refusal goes by name.
    Library *other = OpenLibrary("test-c.library", 50);
    EXPECT_NE(other, nullptr);
    CloseLibrary(other);
    exec_test::FailLibrary("test-b.library", false);
    Library *b = OpenLibrary("test-b.library", 50);
    EXPECT_NE(b, nullptr);
    CloseLibrary(b);
}

TEST_F(LibraryTest, FailInterfaceRefusesTheInterfaceButNotTheLibrary) {
    Library *lib = OpenLibrary("test-d.library", 50);
    ASSERT_NE(lib, nullptr);
    Interface *iface = GetInterface(lib, "main", 1, nullptr);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->Data, lib);
    EXPECT_EQ(iface->Version, 1);
    DropInterface(iface);
    // The refusal is keyed by library name and takes effect on a library that is already open: the
    // same lib gives an interface before, none now, and one again after it is lifted.
    exec_test::FailInterface("test-d.library", true);
    EXPECT_EQ(GetInterface(lib, "main", 1, nullptr), nullptr);
    exec_test::FailInterface("test-d.library", false);
    iface = GetInterface(lib, "main", 1, nullptr);
    EXPECT_NE(iface, nullptr);
    DropInterface(iface);
    DropInterface(nullptr);
    EXPECT_EQ(GetInterface(nullptr, "main", 1, nullptr), nullptr);
    CloseLibrary(lib);
}

TEST_F(LibraryTest, ResetClearsFaultsAndCounts) {
    exec_test::FailLibrary("test-e.library", true);
    exec_test::ResetLibraries();
    Library *lib = OpenLibrary("test-e.library", 50);
    EXPECT_NE(lib, nullptr);
    // The library is still open here. The reset drops its count to 0, which is why no CloseLibrary
    // follows.
    exec_test::ResetLibraries();
    EXPECT_EQ(exec_test::OpenCount("test-e.library"), 0);
}

// ---- lists ----
struct Item {
    // The list links this node by address and its ln_Name points into name below, so an Item must
    // stay where it is while it is in a list.
    Node node;
    std::string name;
};

std::vector<std::string> forward(const List &list) {
    std::vector<std::string> names;
    // The walk ends at the node without a successor, which is the list's own end marker and not an
    // entry, so its name is never read. Testing n itself would go one step too far.
    for (Node *n = list.lh_Head; n->ln_Succ; n = n->ln_Succ) names.push_back(n->ln_Name);
    return names;
}

std::vector<std::string> backward(const List &list) {
    std::vector<std::string> names;
    // Follows the ln_Pred links from the tail and inserts at the front, so the result is in
    // forward order and can be compared with the same expected list. A wrong back link shows here
    // though forward() passes.
    for (Node *n = list.lh_TailPred; n->ln_Pred; n = n->ln_Pred) names.insert(names.begin(), n->ln_Name);
    return names;
}

TEST(Lists, NewListIsEmptyAndAddTailKeepsOrder) {
    List list;
    NewList(&list);
    EXPECT_TRUE(IsListEmpty(&list));
    // Sized once, before linking: growing the vector later would move the items and leave the list
    // pointing at freed memory.
    std::vector<Item> items(3);
    const char *names[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        items[i].name = names[i];
        // Taken after the name is assigned, since an assignment can move the characters.
        items[i].node.ln_Name = items[i].name.data();
        AddTail(&list, &items[i].node);
    }
    EXPECT_FALSE(IsListEmpty(&list));
    std::vector<std::string> expected = {"first", "second", "third"};
    EXPECT_EQ(forward(list), expected);
    EXPECT_EQ(backward(list), expected);
    EXPECT_EQ(list.lh_TailPred, &items[2].node);
}

TEST(Lists, EnqueueSortsByPriorityAndQueuesEqualPrioritiesInArrivalOrder) {
    List list;
    NewList(&list);
    struct {
        const char *name;
        BYTE pri;
    } arrivals[] = {{"a0", 0}, {"b5", 5}, {"c0", 0}, {"d5", 5}, {"e-3", -3}, {"f9", 9}, {"g0", 0}};
    std::vector<Item> items(std::size(arrivals));
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].name = arrivals[i].name;
        items[i].node.ln_Name = items[i].name.data();
        // The priority has to be set before Enqueue, which uses it to choose the position.
        items[i].node.ln_Pri = arrivals[i].pri;
        Enqueue(&list, &items[i].node);
    }
    // Traced: b5 goes before a0, c0 after a0, d5 after b5, e-3 to the end, f9 to the front, and g0
    // after c0 but before e-3.
    std::vector<std::string> expected = {"f9", "b5", "d5", "a0", "c0", "g0", "e-3"};
    EXPECT_EQ(forward(list), expected);
    EXPECT_EQ(backward(list), expected);
}

}  // namespace
