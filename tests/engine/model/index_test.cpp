// index_test.cpp: the model's lookup index against plain scans of the tables: thousands of
// random operation sequences on the real model, every lookup compared after every step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GlobalObjects/catalog.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/headless.h"
#include "tests/support/engine_support.h"


namespace {
// ---- The reference: the first-match scans as the model describes them, on the raw tables ----
// Every entry from `top` on and every slot from `slots` on is empty (the check finds both
// bounds by a scan from the end), so the scans stop there.
namespace ref {
LONG top = MAX_SFUNCS, slots = MAX_MODULES;

void findBounds() {
    top = MAX_SFUNCS;
    while (top > 0 && !SFuncs[top - 1].Name) --top;
    slots = MAX_MODULES;
    while (slots > 0 && !Modules[slots - 1].name && !Modules[slots - 1].deffncs) --slots;
}

bool same(CONST_STRPTR a, CONST_STRPTR b) { return a && b && std::strcmp(a, b) == 0; }

Function *inList(CONST_STRPTR name, Function *list) {
    for (Function *f = list; f; f = f->next)
        if (same(f->name, name)) return f;
    return nullptr;
}

LONG entry(CONST_STRPTR name) {
    for (LONG i = 0; i < top; ++i)
        if (same(SFuncs[i].Name, name)) return i;
    return -1;
}

LONG blank() {
    for (LONG i = 0; i < MAX_SFUNCS; ++i)
        if (!SFuncs[i].Name) return i;
    return -1;
}

LONG module(CONST_STRPTR name) {
    for (LONG i = 0; i < slots; ++i)
        if (same(Modules[i].name, name)) return i;
    return MAX_MODULES;
}

Function *defined(CONST_STRPTR name, LONG below) {
    for (LONG i = 0; i < below && i < slots; ++i)
        if (Function *f = inList(name, Modules[i].deffncs)) return f;
    return nullptr;
}

LONG modCnt() { return ModCnt < 0 ? 0 : ModCnt > MAX_MODULES ? MAX_MODULES : ModCnt; }

// FindTargetModule's two walks, with the fCount it leaves behind.
LONG targetModule(CONST_STRPTR target, LONG *count) {
    CONST_STRPTR moduleName = Msg(134);
    if (*count <= 0 || *count > MAX_SFUNCS) *count = MAX_SFUNCS;
    for (LONG i = 0; i < *count && i < top; ++i)
        if (SFuncs[i].Name && target && std::strcmp(SFuncs[i].Name, target) == 0) {
            moduleName = SFuncs[i].ModuleName;
            break;
        }
    for (LONG m = 0; m < modCnt() && m < slots; ++m)
        if (same(Modules[m].name, moduleName)) return m;
    return -1;
}
}  // namespace ref

// ---- Names the sequences draw from ----
// Function names: look-alikes that differ in case or by one character, a one-letter name
// (read only as the last of its block), C library names, a long name, a keyword.
const std::vector<std::string> kFunctions = {
    "main", "Main", "_main", "f", "f0", "f1", "f2", "f3", "F0", "g", "g_", "h", "init", "exit", "printf",
    "puts", "x", "helper", "helper2", "a_rather_long_function_name_of_forty_chars", "if", "LibraryFunction"};
constexpr int LOCAL_MODULES = 6;  // modules that are real files of the scratch directory

std::string scratch;  // the scratch directory of the whole test
std::vector<std::string> moduleNames;  // dir/m0.c .. dir/m5.c, then names without files

// Names the sequences' own writes put into the flat table: test-owned, alive for the whole test.
std::vector<std::string> &ownedNames() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> n(kFunctions);
        n.push_back("filler");
        n.push_back("filler2");
        return n;
    }();
    return names;
}

using testsupport::writable;
using testsupport::writeFile;

STRPTR heapCopy(const std::string &s) {
    auto *copy = static_cast<STRPTR>(AllocVec(static_cast<ULONG>(s.size() + 1), MEMF_CLEAR));
    if (copy) std::memcpy(copy, s.c_str(), s.size() + 1);
    return copy;
}

// The engine's traces go to the standard error stream; a few thousand sequences' worth of
// them is noise, so the stream is sent to /dev/null while the sequences run.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(2);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    }

private:
    int saved;
};

// ---- One random sequence ----
class Sequence {
public:
    explicit Sequence(unsigned seed) : rng(seed), seed(seed) {}

    // Runs the sequence; false (with a test failure) at the first lookup that differs.
    bool run();

private:
    std::mt19937 rng;
    unsigned seed;
    bool frozen = false;  // FreeModules ran: the flat table's names dangle until the reset
    std::vector<std::string> log;

    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    const std::string &function() { return kFunctions[below(static_cast<int>(kFunctions.size()))]; }
    const std::string &moduleName() { return moduleNames[below(static_cast<int>(moduleNames.size()))]; }
    LONG usedSlots() const {
        LONG n = 0;
        while (n < MAX_MODULES && (Modules[n].name || Modules[n].deffncs)) ++n;
        return n;
    }
    Function *someDefined() {
        LONG slots = usedSlots();
        if (slots == 0) return nullptr;
        Function *f = Modules[below(slots)].deffncs;
        for (int k = below(4); f && f->next && k > 0; --k) f = f->next;
        return f;
    }

    void step();
    void engineStep();
    void readFile(bool load);
    void scan();
    void recordDefinition();
    void recordCall();
    void diagram();
    void modelWrite();
    void setName(LONG i, STRPTR name);
    void freeAndReset();
    bool check();
    bool fail(const std::string &lookup, CONST_STRPTR name);
};

void Sequence::readFile(bool load) {
    std::string content;
    if (chance(10)) content += function() + "\n";  // a function line before any module line
    for (int blocks = 1 + below(4); blocks > 0; --blocks) {
        if (!load) content += "\n";
        content += moduleName() + ":";
        int names = below(6);
        if (names == 0) content += ";";  // a block without functions
        for (int k = 0; k < names; ++k) content += "\n" + function() + (k == names - 1 ? ";" : "");
        content += "\n";
    }
    std::string path = scratch + "/funcs.txt";
    writeFile(path, content);
    auto name = writable(path);
    if (load)
        LoadFunctionFile(name.data());
    else
        ReadInDefinedFuncs(name.data());
    log.push_back(std::string(load ? "load" : "read") + " {" + content + "}");
}

void Sequence::scan() {
    std::string list;
    for (int files = 1 + below(3); files > 0; --files) {
        std::string path = moduleNames[below(LOCAL_MODULES)];
        std::string source;
        for (int defs = below(4); defs > 0; --defs) {
            source += "int " + std::string(chance(20) ? "*" : "") + function() + "(int a)\n{\n";
            for (int calls = below(5); calls > 0; --calls) source += "    " + function() + "(a, 1);\n";
            if (chance(30)) source += "    if (a) { " + function() + "(); }\n";
            source += "}\n";
        }
        writeFile(path, source);
        list += path + "\n";
    }
    std::string listPath = scratch + "/list.rm";
    writeFile(listPath, list);
    auto name = writable(listPath);
    CallScan(name.data());
    if (chance(30)) ComputeStats(name.data());
    log.push_back("scan {" + list + "}");
}

void Sequence::recordDefinition() {
    LONG slots = usedSlots();
    CurrentModule = slots && chance(90) ? &Modules[below(slots)] : nullptr;
    auto token = writable((chance(20) ? "**" : "") + function());
    SetCurrentFunc(token.data());
    log.push_back("define " + std::string(token.data()));
}

void Sequence::recordCall() {
    if (!CurrentModule || chance(10)) {
        LONG slots = usedSlots();
        CurrentModule = slots ? &Modules[below(slots)] : nullptr;
        CurrentFuncDefn = CurrentModule ? CurrentModule->deffncs : nullptr;
    }
    auto token = writable(function() + (chance(50) ? "(x, y)" : ""));
    log.push_back("call " + std::string(token.data()));
    AddCalledFunc(token.data());
}

void Sequence::diagram() {
    Function *target = chance(50) ? SearchModules(function().c_str()) : someDefined();
    if (!target) return;
    outputFP = std::tmpfile();
    _Page_Length = 66;
    _Left_Margin = 0;
    width = 70;
    lineCnt = 0;
    page = 1;
    StkIndex = 0;
    PrintFunctionCalls(0, target);
    std::fclose(outputFP);
    outputFP = nullptr;
    StkIndex = 0;
    log.push_back(std::string("diagram ") + (target->name ? target->name : "(null)"));
}

// Entry i renamed (or emptied) through the model, the rest of it kept.
void Sequence::setName(LONG i, STRPTR name) {
    sfuncs entry = SFuncs[i];
    entry.Name = name;
    SetFuncEntry(i, entry);
}

// Writes the tables through the model's routines the way tests and tools do, in ways the
// engine's own steps do not: any entry renamed, the table filled, slots without a name given
// functions, entries swapped.
void Sequence::modelWrite() {
    std::vector<std::string> &names = ownedNames();
    switch (below(6)) {
    case 0: {  // one entry renamed, emptied or filled
        LONG i = chance(80) ? below(48) : below(MAX_SFUNCS);
        setName(i, chance(25) ? nullptr : names[below(static_cast<int>(names.size()))].data());
        log.push_back("write SFuncs[" + std::to_string(i) + "]");
        break;
    }
    case 1: {  // the table filled with fillers, maybe but for its last entries
        if (!chance(20)) return modelWrite();  // rare: every later check scans 8000 entries
        LONG stop = MAX_SFUNCS - below(3);
        for (LONG i = 0; i < stop; ++i)
            if (!SFuncs[i].Name) setName(i, names[names.size() - 1 - below(2)].data());
        log.push_back("fill SFuncs up to " + std::to_string(stop));
        break;
    }
    case 2: {  // a function added to a slot's list, maybe a slot without a name
        LONG slot = below(static_cast<int>(usedSlots()) + 2);
        const std::string &name = function();
        AddFunction(&Modules[slot], name.c_str(), Modules[slot].deffncs);
        log.push_back("add " + name + " to slot " + std::to_string(slot));
        break;
    }
    case 5: {  // a call appended to a function's calls list
        Function *caller = someDefined();
        if (!caller) return;
        auto *record = static_cast<Function *>(AllocVec(sizeof(Function), MEMF_CLEAR));
        record->name = heapCopy(function());
        record->used = 1;
        AppendCall(caller, record);
        log.push_back("call " + std::string(record->name) + " appended to " + (caller->name ? caller->name : "(null)"));
        break;
    }
    case 3: {  // a module added
        const std::string &name = moduleName();
        AddModule(name.c_str());
        log.push_back("module " + name);
        break;
    }
    default: {  // two entries swapped
        LONG a = below(48), b = below(48);
        sfuncs first = SFuncs[a];
        SetFuncEntry(a, SFuncs[b]);
        SetFuncEntry(b, first);
        log.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
        break;
    }
    }
}

void Sequence::freeAndReset() {
    FreeModules(Modules);
    frozen = true;
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
    log.push_back("FreeModules");
}

// One step of the engine itself (the injected allocation failures hit only these).
void Sequence::engineStep() {
    int op = below(85);
    if (op < 14)
        readFile(false);
    else if (op < 20)
        readFile(true);
    else if (op < 30)
        scan();
    else if (op < 40)
        recordDefinition();
    else if (op < 55)
        recordCall();
    else if (op < 58) {
        CountModules(Modules);
        log.push_back("CountModules");
    } else if (op < 62) {
        ModCnt = below(static_cast<int>(usedSlots()) + 3) - 1;
        log.push_back("ModCnt = " + std::to_string(ModCnt));
    } else if (op < 68) {
        LONG count = chance(80) ? CountSFuncs() : below(60);
        SortFunctions(count);
        log.push_back("sort " + std::to_string(count));
    } else if (op < 71) {
        TagLibraryFuncs();
        log.push_back("tag");
    } else if (op < 75) {
        ConsolidateFuncs(fCount);
        log.push_back("merge " + std::to_string(fCount));
    } else if (op < 79)
        diagram();
    else if (op < 81) {
        if (Function *list = someDefined()) {  // a list walked from a record of another module
            AddFunction(&Modules[below(static_cast<int>(usedSlots()) + 1)], function().c_str(), list);
            log.push_back("AddFunction into another list");
        }
    } else if (op < 83) {
        ResetModel();
        CurrentModule = nullptr;
        CurrentFuncDefn = nullptr;
        log.push_back("ResetModel");
    } else {
        freeAndReset();
    }
}

void Sequence::step() {
    int op = below(100);
    if (op < 78) {
        engineStep();
    } else if (op < 88) {
        modelWrite();
    } else {
        exec_test::FailAllocationAt(1 + below(6));
        log.push_back("AllocVec fails soon");
        engineStep();
        exec_test::FailAllocationAt(0);
    }
}

bool Sequence::fail(const std::string &lookup, CONST_STRPTR name) {
    std::string steps;
    for (const auto &s : log) steps += "  " + s + "\n";
    ADD_FAILURE() << lookup << "(" << (name ? name : "null") << ") differs from the scan; seed " << seed
                  << " after:\n"
                  << steps;
    return false;
}

// Every lookup of every name against the reference.
bool Sequence::check() {
    ref::findBounds();
    std::vector<CONST_STRPTR> probes{nullptr, "absent", ""};
    for (const auto &f : kFunctions) probes.push_back(f.c_str());
    for (const auto &m : moduleNames) probes.push_back(m.c_str());
    if (ref::top > 1000) probes.resize(8);  // a full table: a few names suffice, scans are long
    if (FindBlankSFunc() != ref::blank()) return fail("FindBlankSFunc", nullptr);
    if (FindLastFuncEntry(SFuncs) != ref::blank()) return fail("FindLastFuncEntry", nullptr);
    LONG slots = usedSlots();
    for (CONST_STRPTR name : probes) {
        if (FindModule(name) != ref::module(name)) return fail("FindModule", name);
        if (FindCurrentModule(name) != ref::module(name)) return fail("FindCurrentModule", name);
        if (SearchModules(name) != ref::defined(name, ref::modCnt())) return fail("SearchModules", name);
        if (SearchAllModules(name) != ref::defined(name, MAX_MODULES)) return fail("SearchAllModules", name);
        for (LONG s = 0; s <= slots && s < MAX_MODULES; ++s) {
            if (FindDefinedFunction(&Modules[s], name) != ref::inList(name, Modules[s].deffncs))
                return fail("FindDefinedFunction slot " + std::to_string(s), name);
            for (Function *f = Modules[s].deffncs; f; f = f->next)
                if (FindCall(f, name) != ref::inList(name, f->calls))
                    return fail("FindCall in the calls of " + std::string(f->name ? f->name : "(null)"), name);
        }
        if (frozen) continue;  // the names of the flat table are released: nothing may read them
        LONG i = ref::entry(name);
        if (FindFuncEntry(name) != (i < 0 ? nullptr : &SFuncs[i])) return fail("FindFuncEntry", name);
        LONG count = fCount;
        LONG expected = ref::targetModule(name, &count);
        if (FindTargetModule(name) != expected || fCount != count) return fail("FindTargetModule", name);
    }
    // Unless the model was freed, the index itself gave these answers.
    if (!frozen && !model_index::test::Live()) {
        ADD_FAILURE() << "the index does not answer; seed " << seed;
        return false;
    }
    return true;
}

bool Sequence::run() {
    Headless().reset();
    for (int steps = 1 + below(40); steps > 0; --steps) {
        step();
        if (!check()) return false;
        if (frozen) {
            ResetModel();
            frozen = false;
            log.push_back("ResetModel");
        }
    }
    ResetModel();
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
    return true;
}

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModel();
        exec_test::FailAllocationAt(0);
        crossCheck = model_index::CrossCheck();
        model_index::SetCrossCheck(false);  // the comparisons below report differences themselves
        window = testsupport::openProgramWindow();
        // Memory-backed when the system has it: the sequences rewrite small files thousands of times.
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        scratch = testsupport::makeTempDir("ramulet-engine-index", base);
        ASSERT_FALSE(scratch.empty());
        std::strcpy(TTScannerOutput, (scratch + "/scan.out").c_str());
        moduleNames.clear();
        for (int k = 0; k < LOCAL_MODULES; ++k) moduleNames.push_back(scratch + "/m" + std::to_string(k) + ".c");
        for (const char *m : {"work:src/a.c", "Work:Src/A.c", "(LIBRARY)  ", "LibraryFunction"}) moduleNames.push_back(m);
        CurrentModule = nullptr;
        CurrentFuncDefn = nullptr;
    }
    void TearDown() override {
        exec_test::FailAllocationAt(0);
        ResetModel();
        model_index::SetCrossCheck(crossCheck);
        CurrentModule = nullptr;
        CurrentFuncDefn = nullptr;
        testsupport::closeProgramWindow(window);
        std::filesystem::remove_all(scratch);
    }

    Window *window = nullptr;
    bool crossCheck = false;
};

int sequences() {
    const char *n = std::getenv("RAMULET_INDEX_SEQUENCES");
    return n ? std::atoi(n) : 3000;
}

TEST_F(IndexTest, RandomSequencesAgreeWithTheScans) {
    QuietStderr quiet;
    for (int s = 0; s < sequences(); ++s) {
        Sequence sequence(static_cast<unsigned>(s) + 1);
        if (!sequence.run()) break;  // the first failing sequence says enough
    }
}
}  // namespace

// The callers of the lookups search the slots they always searched: a definition in any of
// the 1000 slots, a callee's count only in the module being scanned, a read's record only in
// the module of the read.
TEST_F(IndexTest, CallersSearchTheSlotsTheyAlwaysSearched) {
    ASSERT_TRUE(AddModule("work:a.c"));
    ASSERT_TRUE(AddModule("work:b.c"));
    ASSERT_TRUE(AddFunction(&Modules[0], "f", Modules[0].deffncs));
    ASSERT_TRUE(AddFunction(&Modules[0], "h", Modules[0].deffncs));
    ASSERT_TRUE(AddFunction(&Modules[1], "g", Modules[1].deffncs));
    Function *f = Modules[0].deffncs, *h = f->next, *g = Modules[1].deffncs;
    ModCnt = 1;  // work:b.c lies beyond it, as after loading a file
    CurrentModule = &Modules[0];
    CurrentFuncDefn = f;
    auto token = writable("g");
    SetCurrentFunc(token.data());
    EXPECT_EQ(CurrentFuncDefn, g);
    EXPECT_EQ(g->used, 1);
    CurrentFuncDefn = f;
    for (const char *call : {"h(1)", "g()"}) {
        auto t = writable(call);
        AddCalledFunc(t.data());
    }
    EXPECT_EQ(h->used, 1);  // defined in the module being scanned
    EXPECT_EQ(g->used, 1);  // defined elsewhere: not raised

    ResetModel();
    std::string path = scratch + "/twice.txt";
    writeFile(path, "work:a.c:\nf;\nwork:b.c:\nf;\n");
    auto name = writable(path);
    ReadInDefinedFuncs(name.data());
    EXPECT_EQ(SFuncs[1].Name, Modules[1].deffncs->name);  // the record of the read's module
    EXPECT_EQ(SFuncs[1].ModuleName, Modules[1].name);
}

// A name changed in place is a write the model's routines never make and the index never
// sees, so its answer goes stale (first expectation); the cross-check is there to catch
// exactly such a difference.
TEST_F(IndexTest, CrossCheckStopsAtADifferentAnswer) {
    char name[] = "abc";
    SetFuncEntry(0, sfuncs{name, 0, nullptr, nullptr});
    ASSERT_EQ(FindFuncEntry("abc"), &SFuncs[0]);
    name[0] = 'x';
    EXPECT_EQ(FindFuncEntry("xbc"), nullptr);
    model_index::SetCrossCheck(true);
    EXPECT_DEATH(FindFuncEntry("xbc"), "model index: FindFuncEntry\\(xbc\\) differs from the table scan");
    model_index::SetCrossCheck(false);
    SetFuncEntry(0, sfuncs{});
}

// The index allocates nothing of its own: an allocation of the model that fails leaves nothing
// half-written for it, and it goes on answering exactly, through the same failure injector as
// every other allocation. AddModule allocates the name; AddFunction the record, then its name.
TEST_F(IndexTest, AFailedAllocationOfTheModelLeavesTheIndexExact) {
    const struct {
        bool module;  // the failing call: AddModule("work:b.c") or AddFunction(a.c, "g")
        long failing;
    } cases[] = {{true, 1}, {false, 1}, {false, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.module) + " " + std::to_string(c.failing));
        ResetModel();
        ASSERT_TRUE(AddModule("work:a.c"));
        ASSERT_TRUE(AddFunction(&Modules[0], "f", Modules[0].deffncs));
        exec_test::FailAllocationAt(c.failing);
        EXPECT_FALSE(c.module ? AddModule("work:b.c") : AddFunction(&Modules[0], "g", Modules[0].deffncs));
        exec_test::FailAllocationAt(0);
        EXPECT_TRUE(model_index::test::Live());
        EXPECT_EQ(FindModule("work:b.c"), MAX_MODULES);
        EXPECT_EQ(SearchAllModules("g"), nullptr);
        EXPECT_EQ(Modules[0].deffncs->next, nullptr);
        // The next writes are taken in as if nothing had failed.
        ASSERT_TRUE(AddModule("work:b.c"));
        ASSERT_TRUE(AddFunction(&Modules[0], "g", Modules[0].deffncs));
        EXPECT_EQ(FindModule("work:b.c"), 1);
        EXPECT_EQ(SearchAllModules("g"), Modules[0].deffncs->next);
        EXPECT_EQ(FindDefinedFunction(&Modules[0], "f"), Modules[0].deffncs);
    }
}
