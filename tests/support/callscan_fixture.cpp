// callscan_fixture.cpp: the call-scan fixture: a list file in a scratch directory, the scan
// run on it, and what it recorded read back from the model.
#include <cstdio>
#include <filesystem>

#include "platform/exec.h"
#include "tests/support/engine_support.h"

namespace testsupport {

// Puts the model into a known state for a call scan and reads the outcome back from it. After
// SetUp, defineModule fills the model, scan writes the list file and runs CallScan on it, and
// callsOf and usedOf search the Modules table. That table and the current module and function are
// globals, so they are reset both before and after a test.
void CallScanTest::SetUp() {
    ResetModel();
    exec_test::FailAllocationAt(0);
    window = openProgramWindow();
    dir = makeTempDir(prefix_);
    // A failure leaves SetUp here, before paths are built on an empty dir; gtest then skips the
    // test body but still runs TearDown.
    ASSERT_FALSE(dir.empty());
    list = path("list.rm");
    std::snprintf(TTScannerOutput, NAME_BUFFER, "%s", path("scan.out").c_str());
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
}

void CallScanTest::TearDown() {
    exec_test::FailAllocationAt(0);
    ResetModel();
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
    closeProgramWindow(window);
    std::filesystem::remove_all(dir);
}

std::string CallScanTest::writeFile(const std::string &name, const std::string &content) const {
    std::string full = path(name);
    // The namespace must be spelled out: a bare writeFile would find this member, whose parameters
    // match, and recurse without end.
    testsupport::writeFile(full, content);
    return full;
}

Module *CallScanTest::defineModule(const std::string &name, std::initializer_list<const char *> functions,
                                   LONG entryUsed) {
    return defineModule(name, std::vector<std::string>(functions.begin(), functions.end()), entryUsed);
}

Module *CallScanTest::defineModule(const std::string &name, const std::vector<std::string> &functions, LONG entryUsed) {
    EXPECT_TRUE(AddModule(name.c_str()));
    Module *m = &Modules[FindModule(name.c_str())];
    for (const std::string &function : functions) {
        const char *f = function.c_str();
        EXPECT_TRUE(AddFunction(m, f, m->deffncs));
        Function *record = FindFunction(f, m->deffncs);
        LONG i = FindBlankSFunc();
        EXPECT_GE(i, 0);
        // The names come from the model's own record and module, since f points into the caller's
        // string.
        SetFuncEntry(i, sfuncs{record->name, entryUsed, nullptr, m->name});
    }
    CountModules(Modules);
    return m;
}

LONG CallScanTest::scan(const std::vector<std::string> &listLines) {
    writeFile("list.rm", joinLines(listLines));
    // CallScan gets a modifiable, null-ended copy, held in a local so that it outlasts the call.
    auto name = writable(list);
    return withStderrCaptured(&err, [&] { return CallScan(name.data()); });
}

std::string CallScanTest::callsOf(const char *function) {
    Function *f = nullptr;
    for (auto &m : Modules)
        if (!f) f = FindFunction(function, m.deffncs);
    // A defined function without calls gives an empty string instead, so the two cases stay
    // distinct.
    if (!f) return "-";
    std::string text;
    for (Function *c = f->calls; c; c = c->next)
        text += (text.empty() ? "" : " ") + std::string(c->name) + ":" + std::to_string(c->used);
    return text;
}

LONG CallScanTest::usedOf(const char *function) {
    for (auto &m : Modules)
        if (Function *f = FindFunction(function, m.deffncs)) return f->used;
    return -1;
}

}  // namespace testsupport
