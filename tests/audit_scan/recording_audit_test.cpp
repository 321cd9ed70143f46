// recording_audit_test.cpp: what the call recording leaves after a scan: calls lists, the
// defined records' use counts, the flat table's entries, and the traces, worked out by hand.
#include <unistd.h>

#include <filesystem>

#include "audit_fixture.h"

namespace {
const std::string full = "SFuncs[ 8000 (MAX) ] Array will overflow!!;";

Function *callRecord(const char *caller, const char *callee) {
    Function *f = SearchModules(caller);
    return f ? FindFunction(callee, f->calls) : nullptr;
}
}  // namespace

class RecordingAudit : public AuditTest {};

// Two modules, one listed: counts of definitions and same-module calls, a definition no
// module holds (its body goes on to main), and entries taken over by new calls records.
TEST_F(RecordingAudit, CountsEntriesAndTracesOfOneFile) {
    std::string a = path("a.c"), b = path("b.c");
    defineModule(a, {"helper", "main", "twice"}, 5);
    defineModule(b, {"lib_fn"}, 5);
    writeFile("a.c",
              "int helper(int x)\n{\n    return x;\n}\n"
              "int main(void)\n{\n    helper(1);\n    helper(2);\n    lib_fn();\n    puts(\"hi\");\n"
              "    main();\n}\n"
              "int stray(void)\n{\n    helper(3);\n}\n");
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(defTrace("helper") + defTrace("main") + callTrace("helper") +
                                      callTrace("helper") + callTrace("lib_fn") + callTrace("puts") +
                                      callTrace("main") + notInTrace("stray") + callTrace("helper"),
                                  a));
    EXPECT_EQ(callsOf("main"), "helper:3 lib_fn:1 puts:1 main:1");
    EXPECT_EQ(callsOf("helper"), "");
    EXPECT_EQ(usedOf("helper"), 4);  // its definition and three calls in its module
    EXPECT_EQ(usedOf("main"), 2);    // its definition and its own call
    EXPECT_EQ(usedOf("twice"), 0);
    EXPECT_EQ(usedOf("lib_fn"), 0);  // defined in another module
    Function *main = SearchModules("main");
    struct Entry {
        const char *name;
        LONG used;
        Function *parent;
        const char *module;
        Function *record;  // whose name the entry points at
    } entries[] = {
        {"helper", 0, main, Modules[0].name, callRecord("main", "helper")},
        {"main", 0, main, Modules[0].name, callRecord("main", "main")},
        {"twice", 5, nullptr, Modules[0].name, SearchModules("twice")},
        {"lib_fn", 0, main, Modules[1].name, callRecord("main", "lib_fn")},
        {"puts", 0, main, Modules[0].name, callRecord("main", "puts")},
    };
    for (size_t i = 0; i < std::size(entries); ++i) {
        SCOPED_TRACE(entries[i].name);
        ASSERT_NE(entries[i].record, nullptr);
        EXPECT_EQ(SFuncs[i].Name, entries[i].record->name);
        EXPECT_EQ(SFuncs[i].Used, entries[i].used);
        EXPECT_EQ(SFuncs[i].Parent, entries[i].parent);
        EXPECT_EQ(SFuncs[i].ModuleName, entries[i].module);
    }
    EXPECT_EQ(SFuncs[std::size(entries)].Name, nullptr);  // the stray definition took none
}

// A definition found only in another module becomes current there; calls still count in the
// module being scanned, and entries without a module get the scanned one.
TEST_F(RecordingAudit, DefinitionOfAnotherModule) {
    std::string a = path("a.c"), b = path("b.c");
    defineModule(a, {"first", "helper"});
    defineModule(b, {"shared"});
    static char x[] = "x";
    sfuncs *sharedEntry = FindFuncEntry("shared");
    sharedEntry->ModuleName = nullptr;
    SetFuncEntry(FindBlankSFunc(), sfuncs{x, 9, nullptr, nullptr});
    writeFile("a.c", "int shared(void)\n{\n    helper();\n    x();\n}\n");
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(defTrace("shared") + callTrace("helper") + callTrace("x"), a));
    EXPECT_EQ(callsOf("shared"), "helper:1 x:1");
    EXPECT_EQ(callsOf("first"), "");
    EXPECT_EQ(usedOf("shared"), 1);
    EXPECT_EQ(usedOf("helper"), 1);
    EXPECT_EQ(sharedEntry->ModuleName, Modules[0].name);  // the module of the scanned file
    sfuncs *xEntry = FindFuncEntry("x");
    ASSERT_NE(xEntry, nullptr);
    EXPECT_EQ(xEntry->Name, callRecord("shared", "x")->name);
    EXPECT_EQ(xEntry->Used, 0);
    EXPECT_EQ(xEntry->Parent, SearchModules("shared"));
    EXPECT_EQ(xEntry->ModuleName, Modules[0].name);
}

// Both branches of a conditional define f: both bodies are f's, and f is met twice.
TEST_F(RecordingAudit, FunctionDefinedInBothBranches) {
    std::string a = path("a.c");
    defineModule(a, {"f"});
    writeFile("a.c", "#ifdef A\nint f(int x)\n{\n    a();\n}\n#else\nint f(long x)\n{\n    b();\n    a();\n}\n#endif\n");
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(defTrace("f") + callTrace("a") + defTrace("f") + callTrace("b") +
                                      callTrace("a"),
                                  a));
    EXPECT_EQ(callsOf("f"), "a:2 b:1");
    EXPECT_EQ(usedOf("f"), 2);
}

// A full table: message 37, without a line end, at every definition and every call that
// passes the keyword test; the call is still recorded, and no entry is overwritten.
TEST_F(RecordingAudit, FullTable) {
    std::string a = path("a.c");
    defineModule(a, {"f"});
    static char filler[] = "filler";
    for (LONG i = FindBlankSFunc(); i >= 0; i = FindBlankSFunc()) SetFuncEntry(i, sfuncs{filler, 7, nullptr, filler});
    writeFile("a.c", "int f(void)\n{\n    if(x) g();\n    g();\n}\nint nope(void)\n{\n}\n");
    ASSERT_EQ(scan({a}), 0);
    EXPECT_EQ(err, "Processing " + a + " functions..." +
                       withModule(full + defTrace("f") + full + callTrace("g") + full + callTrace("g") + full +
                                      notInTrace("nope"),
                                  a));
    EXPECT_EQ(callsOf("f"), "g:2");
    EXPECT_EQ(FindFuncEntry("g"), nullptr);
    for (LONG i = 1; i < MAX_SFUNCS; ++i) ASSERT_EQ(SFuncs[i].Name, filler);
}

// In a module without functions there is no current function: calls are not recorded, but
// the full table is told at every call as at every definition.
TEST_F(RecordingAudit, FullTableWithoutCurrentFunction) {
    std::string b = path("b.c");
    defineModule(b, {});
    static char filler[] = "filler";
    for (LONG i = FindBlankSFunc(); i >= 0; i = FindBlankSFunc()) SetFuncEntry(i, sfuncs{filler, 7, nullptr, filler});
    writeFile("b.c", "int h(void)\n{\n    k();\n    while(x) {}\n}\n");
    ASSERT_EQ(scan({b}), 0);
    EXPECT_EQ(err, "Processing " + b + " functions..." + withModule(full + notInTrace("h") + full, b));
    EXPECT_EQ(FindFuncEntry("k"), nullptr);
}

// The worked example: a path typed in capitals (the module keeps them), a module that defines
// init and main.
TEST_F(RecordingAudit, WorkedExample) {
    std::filesystem::create_directories(path("Src"));
    writeFile("Src/A.c", "void init(void)\n{\n}\nint main(void)\n{\n    puts(\"a\");\n    puts(\"b\");\n}\n");
    defineModule("Src/A.c", {"init", "main"});
    char *here = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    LONG result = scan({"Src/A.c"});
    ASSERT_EQ(chdir(here), 0);
    free(here);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(err, "Processing Src/A.c functions...\ninit() // Src/A.c\n{\n\nmain() // Src/A.c\n{\n"
                   "   CALL:  puts()\n   CALL:  puts()\n");
    EXPECT_EQ(callsOf("main"), "puts:2");
    sfuncs *e = FindFuncEntry("puts");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Used, 0);
    EXPECT_EQ(e->Parent, SearchModules("main"));
    EXPECT_STREQ(e->ModuleName, "Src/A.c");
}
