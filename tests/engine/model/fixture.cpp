// fixture.cpp: the shared set-up of the engine core tests.
#include "tests/engine/model/fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "GlobalObjects/requesters.h"
#include "gui/questions.h"
#include "platform/dos.h"
#include "platform/exec.h"

namespace {
// The engine keeps names in its own zero-filled blocks, so the model frees them alike.
STRPTR heapName(const char *name) {
    // Room for the terminator is part of the length, so "main" takes a block of 5 bytes.
    auto *copy = static_cast<STRPTR>(AllocVec(static_cast<ULONG>(std::strlen(name)) + 1, MEMF_CLEAR));
    std::strcpy(copy, name);
    return copy;
}
}  // namespace

void EngineTest::SetUp() {
    ResetModel();
    exec_test::FailAllocationAt(0);
    Headless().reset();
    Headless().printRequesters = false;
    window = OpenWindowTags(nullptr, WA_Title, "engine core", WA_Flags, WFLG_ACTIVATE, TAG_DONE);
    SetNotifyWindow(window);
    SetReqButtons(nullptr);
    InstallWindowUserIO();  // the engine's requesters as the window shows them
    // A null stream means that no report is open; TearDown closes the stream only if a test opened
    // one.
    outputFP = nullptr;
    _Left_Margin = _Page_Length = width = lineCnt = 0;
    page = 1;
    StkIndex = 0;
    std::strcpy(lib, "(LIBRARY)  ");
    std::strcpy(use, "  Used = ");
    dir = testsupport::makeTempDir("ramulet-engine-core");
    // A fatal failure here keeps googletest from running the test body, where an empty dir would
    // turn path("a") into "/a", outside the scratch directory.
    ASSERT_FALSE(dir.empty());
}

// Injected failures are switched off first, because a test that stopped early at a fatal assertion
// may have left one pending for the clean-up.
void EngineTest::TearDown() {
    exec_test::FailAllocationAt(0);
    if (outputFP) std::fclose(outputFP);
    outputFP = nullptr;
    ResetModel();
    // The window is unregistered before it is closed, so the engine is not left with a pointer to
    // a closed window.
    SetNotifyWindow(nullptr);
    CloseWindow(window);
    std::filesystem::remove_all(dir);
}

std::string EngineTest::writeFile(const std::string &name, const std::string &content) const {
    std::string full = path(name);
    testsupport::writeFile(full, content);
    return full;
}

std::vector<std::string> EngineTest::filesInDir() const {
    std::vector<std::string> names;
    // The names come in whatever order the directory gives them, so comparing the whole list is
    // exact only for a single file.
    for (const auto &e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
}

void EngineTest::openReport(LONG pageLength, LONG pageWidth, LONG leftMargin, LONG rightMargin) {
    outputFP = std::tmpfile();
    _Page_Length = pageLength;
    _Left_Margin = leftMargin;
    // Both margins come off the page width: 80 columns with margins of 5 and 5 leave 70.
    width = pageWidth - leftMargin - rightMargin;
    lineCnt = 0;
    page = 1;
}

std::string EngineTest::report() {
    std::fflush(outputFP);
    // The position after the flush is the number of bytes written so far, which sizes the buffer
    // for reading everything back.
    long end = std::ftell(outputFP);
    std::string text(static_cast<size_t>(end), '\0');
    std::rewind(outputFP);
    size_t got = std::fread(text.data(), 1, text.size(), outputFP);
    text.resize(got);
    // Back to the end, so that later output is appended; C also requires a reposition between
    // reading and writing one stream.
    std::fseek(outputFP, 0, SEEK_END);
    return text;
}

Module *EngineTest::module(const char *name) {
    EXPECT_TRUE(AddModule(name));
    return &Modules[FindModule(name)];
}

Function *EngineTest::define(Module *m, const char *name, LONG used) {
    EXPECT_TRUE(AddFunction(m, name, m->deffncs));
    Function *f = FindFunction(name, m->deffncs);
    f->used = used;
    // The flat table keeps the pointer it is given, so it gets the record's own name; the argument
    // may be a temporary string.
    entry(f->name, m->name);
    return f;
}

Function *EngineTest::call(Function *caller, const char *callee, LONG count) {
    auto *record = static_cast<Function *>(AllocVec(sizeof(Function), MEMF_CLEAR));
    record->name = heapName(callee);
    record->used = count;
    AppendCall(caller, record);
    // A callee that has no entry yet gets one without a module. Define a function before calling
    // it here, or define() adds a second entry for it.
    if (!FindFuncEntry(callee)) entry(record->name, nullptr);
    return record;
}

sfuncs *EngineTest::entry(const char *name, CONST_STRPTR moduleName, LONG used) {
    LONG i = FindBlankSFunc();
    EXPECT_GE(i, 0);
    SetFuncEntry(i, sfuncs{const_cast<STRPTR>(name), used, nullptr, const_cast<STRPTR>(moduleName)});
    return &SFuncs[i];
}

void EngineTest::fillEntries(STRPTR name) {
    for (LONG i = 0; i < MAX_SFUNCS; ++i) SetFuncEntry(i, sfuncs{name, 0, nullptr, nullptr});
}

Module *EngineTest::demoModel() {
    Module *m = module("work:demo.c");
    Function *main = define(m, "main", 1);
    Function *a = define(m, "a", 2);
    // The used counts are one for the definition plus one for each call: b is called by main and
    // a, so 1 + 2 = 3.
    Function *b = define(m, "b", 3);
    call(main, "a", 1);
    call(main, "b", 1);
    call(a, "b", 1);
    call(b, "printf", 1);
    m->length = 12;
    m->size = 150;
    return m;
}

Module *EngineTest::recursionModel() {
    Module *m = module("work:rec.c");
    Function *main = define(m, "main", 1);
    Function *f = define(m, "f", 3);
    define(m, "g", 2);
    call(main, "f", 1);
    call(f, "f", 1);
    call(f, "g", 1);
    return m;
}

Function *EngineTest::prepare(const char *target) {
    CountModules(Modules);
    CountSFuncs();
    // Sorting takes fCount, so the entries have to be counted first.
    SortFunctions(fCount);
    TagLibraryFuncs();
    LONG m = FindTargetModule(target);
    return m < 0 ? nullptr : FindTargetFunction(target, &Modules[m]);
}
