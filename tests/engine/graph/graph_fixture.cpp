// graph_fixture.cpp: the call graph tests' model building, recorded user interface, writers and
// worked examples.
#include "engine/model/limits.h"
#include "tests/engine/graph/graph_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/tables.h"
#include "engine/report/diagram.h"
#include "engine/scan/recording.h"
#include "engine/userio.h"
#include "engine/views/graphviews.h"
#include "platform/dos.h"
#include "tests/support/test_support.h"


std::vector<std::string> ToldByEngine;

namespace {
void record(CONST_STRPTR msg, CONST_STRPTR title) {
    ToldByEngine.push_back(std::string(title ? title : "") + "|" + (msg ? msg : ""));
}
LONG askAbort(CONST_STRPTR msg, CONST_STRPTR title) {
    record(msg, title);
    return 0;
}
void ignore(CONST_STRPTR, CONST_STRPTR) {}
void noStatus(CONST_STRPTR) {}
void noTitle() {}
const UserIO recordingIO = {askAbort, record, record, ignore, noStatus, noTitle};
}  // namespace

void GraphTest::SetUp() {
    ClearLimitReached();  // a limit told in an earlier test is told again here
    ResetModel();
    ClearLocations();
    ForgetCallGraph();
    Views = ViewSettings{};
    ToldByEngine.clear();
    SetUserIO(&recordingIO);
    DelayEnabled(false);
    std::strcpy(lib, "(LIBRARY)  ");
    std::strcpy(use, "  Used = ");
    outputFP = nullptr;
    _Left_Margin = _Page_Length = width = lineCnt = 0;
    page = 1;
    StkIndex = 0;
    dir = testsupport::makeTempDir("ramulet-graph");
    ASSERT_FALSE(dir.empty());
    tmpdir.set(dir.c_str());
}

void GraphTest::TearDown() {
    if (outputFP) std::fclose(outputFP);
    outputFP = nullptr;
    ResetModel();
    ClearLocations();
    ForgetCallGraph();
    Views = ViewSettings{};
    SetUserIO(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void GraphTest::module(const char *path, std::initializer_list<const char *> defined) {
    ASSERT_TRUE(AddModule(path));
    Module *m = &Modules[FindModule(path)];
    for (const char *name : defined) ASSERT_TRUE(AddFunction(m, name, m->deffncs));
}

void GraphTest::body(const char *path, const char *function, std::initializer_list<const char *> calls) {
    LONG slot = FindModule(path);
    ASSERT_LT(slot, MAX_MODULES) << path;
    CurrentModule = &Modules[slot];
    testing::internal::CaptureStderr();  // the recording's trace
    std::vector<char> name = testsupport::writable(function);
    SetCurrentFunc(name.data());
    for (const char *call : calls) {
        std::vector<char> token = testsupport::writable(std::string(call) + "()");
        AddCalledFunc(token.data());
    }
    testing::internal::GetCapturedStderr();
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
}

void GraphTest::chain(const char *path, int length) {
    ASSERT_TRUE(AddModule(path));
    Module *m = &Modules[FindModule(path)];
    for (int i = 0; i < length; ++i) ASSERT_TRUE(AddFunction(m, ("c" + std::to_string(i)).c_str(), m->deffncs));
    for (int i = 0; i + 1 < length; ++i) {
        std::string caller = "c" + std::to_string(i), callee = "c" + std::to_string(i + 1);
        body(path, caller.c_str(), {callee.c_str()});
    }
}

const CallGraph &GraphTest::keep(const std::vector<std::string> &roots) {
    CountModules(Modules);
    CountSFuncs();
    KeepCallGraph();
    std::vector<size_t> indexes;  // the names the graph knows
    for (const std::string &name : roots)
        if (LONG f = KeptCallGraph().find(name); f >= 0) indexes.push_back(static_cast<size_t>(f));
    KeepRoots(indexes);
    return KeptCallGraph();
}

std::string GraphTest::write(const GraphWriter &writer, const GraphSelection &shown, const std::vector<size_t> &trees,
                             FILE *into) {
    FILE *out = into ? into : std::tmpfile();
    WriterContext context{KeptCallGraph(), shown, Views, trees, out, {}};
    EXPECT_TRUE(RunWriter(writer, context));
    std::string text = textOf(out);
    if (!into) std::fclose(out);
    return text;
}

std::string GraphTest::textOf(FILE *file) {
    std::fflush(file);
    long end = std::ftell(file);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fseek(file, end, SEEK_SET);
    return text;
}

bool GraphTest::writeView(const char *name, const std::string &path) {
    const GraphView *view = FindGraphView(name);
    EXPECT_NE(view, nullptr) << name;
    return view && WriteGraphView(*view, path.c_str());
}

// demo.c, the first worked example of the diagram:
//   1 /* demo.c */          8 void a(void)
//   2 int main(void)        9 {
//   3 {                    10     b();
//   4     a();             11 }
//   5     b();             12 void b(void)
//   6     return 0;        13 {
//   7 }                    14     printf("b\n");
//                          15 }
void GraphTest::demoProgram() {
    module("demo.c", {"main", "a", "b"});
    body("demo.c", "main", {"a", "b"});
    body("demo.c", "a", {"b"});
    body("demo.c", "b", {"printf"});
    for (auto [name, line] : {std::pair{"main", 2}, {"a", 8}, {"b", 12}}) RecordDefinitionLine(0, name, line);
    RecordCallLine(0, "main", "a", 4);
    RecordCallLine(0, "main", "b", 5);
    RecordCallLine(0, "a", "b", 10);
    RecordCallLine(0, "b", "printf", 14);
}

// rec.c, the recursion example: main calls f; f calls f and then g; no lines known.
void GraphTest::recursionProgram() {
    module("rec.c", {"main", "f", "g"});
    body("rec.c", "main", {"f"});
    body("rec.c", "f", {"f", "g"});
}

// mutual.c: main calls even; even calls odd; odd calls even twice (no lines known).
void GraphTest::mutualProgram() {
    module("mutual.c", {"main", "even", "odd"});
    body("mutual.c", "main", {"even"});
    body("mutual.c", "even", {"odd"});
    body("mutual.c", "odd", {"even", "even"});
}

// sort.c, a callback passed to qsort:
//   1 #include <stdlib.h>                          7     qsort(v, n, sizeof *v, cmp);
//   2 static int cmp(const void *a, const void *b)  8 }
//   3 { return 0; }                                 9 int main(void)
//   4 void sort(int *v, int n)                     10 {
//   5 {                                            11     sort(0, 0);
//   6     /* by cmp */                             12     return 0;
//                                                  13 }
void GraphTest::callbackProgram() {
    module("sort.c", {"cmp", "sort", "main"});
    body("sort.c", "sort", {"qsort"});
    body("sort.c", "main", {"sort"});
    RecordReference(0, "sort", "cmp", 7);
}

// lib.c, a library without main:
//   1 #include <string.h>                 9 }
//   2 int check(const char *s)           10 int lib_close(const char *s)
//   3 {                                  11 {
//   4     return strlen(s) > 0;          12     return check(s) + lib_flush();
//   5 }                                  13 }
//   6 int lib_open(const char *s)        14 int lib_flush(void)
//   7 {                                  15 {
//   8     return check(s);               16     return 0;
//                                        17 }
void GraphTest::libraryProgram() {
    module("lib.c", {"check", "lib_open", "lib_close", "lib_flush"});
    body("lib.c", "check", {"strlen"});
    body("lib.c", "lib_open", {"check"});
    body("lib.c", "lib_close", {"check", "lib_flush"});
}
