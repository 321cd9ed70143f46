// replay_test.cpp: the saved inputs of Ramulet's fuzz targets replayed through the targets:
// a regression found by a fuzzer fails here (a crash, a sanitizer report, a broken invariant).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/fuzz/targets/targets.h"
#include "tests/robustness/replay.h"

namespace {
using Target = int (*)(const uint8_t *, size_t);

void replay(const std::string &name, Target target) {
    auto inputs = SavedInputs(name);
    EXPECT_FALSE(inputs.empty()) << "no saved inputs for " << name;
    for (const auto &file : inputs) {
        SCOPED_TRACE(file.string());
        std::vector<uint8_t> bytes = Bytes(file);
        EXPECT_EQ(target(bytes.data(), bytes.size()), 0);
    }
}
}  // namespace

TEST(FuzzReplay, CallScan) { replay("callscan", FuzzCallScan); }
TEST(FuzzReplay, ModernScan) { replay("modernscan", FuzzModernScan); }
TEST(FuzzReplay, References) { replay("references", FuzzReferences); }
TEST(FuzzReplay, CallGraph) { replay("callgraph", FuzzCallGraph); }
// The graphviz target's inputs are the callgraph target's: replayed through both, the DOT views
// read back by the callgraph target's reader, and laid out by Graphviz's own libraries.
TEST(FuzzReplay, GraphvizInputs) { replay("graphviz", FuzzCallGraph); }
TEST(FuzzReplay, Graphviz) { replay("graphviz", FuzzGraphviz); }
TEST(FuzzReplay, BatchArgs) { replay("batchargs", FuzzBatchArgs); }
TEST(FuzzReplay, FuncFile) { replay("funcfile", FuzzFuncFile); }
TEST(FuzzReplay, ListFile) { replay("listfile", FuzzListFile); }
TEST(FuzzReplay, Icon) { replay("icon", FuzzIcon); }
TEST(FuzzReplay, Catalog) { replay("catalog", FuzzCatalog); }
TEST(FuzzReplay, Text) { replay("text", FuzzText); }
TEST(FuzzReplay, Preprocess) { replay("preprocess", FuzzPreprocess); }
