// modern_test.cpp: the modern C rules on a table of constructs: the definitions RMDefScanner
// --rules modern lists, the definitions the modern call scanner sees and the calls it records,
// all derived by hand; the two programs agree on every case. Then the lines and references.
#include <sstream>

#include "engine/model/locations.h"
#include "engine/scan/modernscan.h"
#include "tests/engine/scan/scan_fixture.h"
#include "tests/support/process.h"
#include "engine/scan/recording.h"

namespace {
struct Construct {
    const char *name;
    std::string source;
    std::vector<std::string> definitions;               // in source order
    // Each list is written "name:count", in the order of the first calls: x(); x (); x\n(); gives
    // x:3. An empty string says the function calls nothing that counts.
    std::vector<std::pair<std::string, std::string>> calls;  // function, its calls list
};

// Built by a lambda called on the spot: a0 to a1999, then z, 2001 parameters in all. It must stay
// above constructs, whose initialiser uses it; within one file, such objects are initialised in
// the order they are defined.
const std::string longList = [] {
    std::string list;
    for (int i = 0; i < 2000; ++i) list += "int a" + std::to_string(i) + ", ";
    return list + "int z";
}();

// The expected lists fix what a call is. In "MACRO (f1 (x), f2)" f1 counts and f2, with no
// parenthesis after it, does not. func in signal is a parameter, so calling it names no function.
// Where #if and #else each open a brace, only one may count, or the body would never close and the
// next function would be missed.
const Construct constructs[] = {
    {"GNU style", "int\nmain (int argc, char **argv)\n{\n  puts (\"x\");\n  exit (0);\n}\n", {"main"},
     {{"main", "puts:1 exit:1"}}},
    {"Linux style, brace on the header's line", "static int f(int a) {\n\treturn g(a) + h (a);\n}\n", {"f"},
     {{"f", "g:1 h:1"}}},
    {"K&R parameters", "int\nkr (a, b)\n     int a;\n     char *b;\n{\n  return t (a);\n}\n", {"kr"}, {{"kr", "t:1"}}},
    {"K&R parameters declared together", "int\nadd (a, b)\n     int a, b;\n{\n  return plus (a, b);\n}\n"
     "sub (a, b) int a, *b; { minus (a); }\n", {"add", "sub"}, {{"add", "plus:1"}, {"sub", "minus:1"}}},
    {"K&R parameters of struct and function types",
     "int\nkrs (p, cmp)\n     struct s *p;\n     int (*cmp) ();\n{\n  u (p);\n}\n", {"krs"}, {{"krs", "u:1"}}},
    {"variadic (va_start: a standard macro)", "int v (const char *fmt, ...)\n{\n  va_start (ap, fmt);\n  vlog (fmt, ap);\n}\n",
     {"v"}, {{"v", "vlog:1"}}},
    {"comments and newlines before the list", "int /* c */ w /* n */\n (void) /* after */\n{\n x();\n}\n", {"w"},
     {{"w", "x:1"}}},
    {"(name)(...)", "int\n(isalpha) (int c)\n{\n  return c;\n}\n", {"isalpha"}, {{"isalpha", ""}}},
    {"attributes and macros before", "static __printf(4, 0) int pr(const char *f, ...)\n{\n q();\n}\n"
     "__attribute__((noinline)) static void na(void)\n{\n r();\n}\n", {"pr", "na"}, {{"pr", "q:1"}, {"na", "r:1"}}},
    {"attributes and macros after",
     "void lk(struct s *s) __acquires(s->lock) __attribute__((unused))\n{\n u();\n}\nint th(void) __THROW\n{\n y();\n}\n",
     {"lk", "th"}, {{"lk", "u:1"}, {"th", "y:1"}}},
    {"'}' in a table", "static const char t[] = { '}', 'a', '{', '\\'' };\nstatic const char *s = \"}{\";\n"
     "int after(void)\n{\n z('}');\n}\n", {"after"}, {{"after", "z:1"}}},
    {"#if/#else branches each opening a brace",
     "void cond(void)\n{\n#ifdef A\n  if (a) {\n#else\n  if (b) {\n#endif\n    c1();\n  }\n}\nint next(void)\n{\n c2();\n}\n",
     {"cond", "next"}, {{"cond", "c1:1"}, {"next", "c2:1"}}},
    {"a conditional inside the header keeps its first branch",
     "int\n#ifdef W\nfw (wchar_t *s)\n#else\nfn (char *s)\n#endif\n{\n  k ();\n}\n", {"fw"}, {{"fw", "k:1"}}},
    {"#if 0 is skipped", "#if 0\nint dead(void) { d(); }\n#else\nint alive(void)\n{\n e();\n}\n#endif\n", {"alive"},
     {{"alive", "e:1"}}},
    // M is the file's function-like macro: its use is no call (the scan lists it apart).
    {"macro definitions with continuation lines",
     "#define M(x) \\\n  int m(x) { mm(); }\nint real(void)\n{\n M(1);\n#define N(y) nn(y)\n}\n", {"real"},
     {{"real", ""}}},
    {"function pointers: calls through them are no calls", "void (*signal(int sig, void (*func)(int)))(int)\n{\n  func(sig);\n  (*fp)(1);\n}\n",
     {"signal"}, {{"signal", ""}}},
    {"member calls name no function", "void mc(struct s *p)\n{\n  p->fn(1);\n  s.fn2(2);\n  p->a.b(3);\n  top();\n}\n",
     {"mc"}, {{"mc", "top:1"}}},
    {"a long parameter list", "int lp(" + longList + ")\n{\n l();\n}\n", {"lp"}, {{"lp", "l:1"}}},
    {"keywords are no calls",
     "int kw(void)\n{\n if (a) while (b) for (;;) switch (c) return (sizeof (d) + _Alignof (e) + alignof (f));\n"
     " typeof (g) h; __typeof__ (i) j; asm (\"nop\"); __asm__ (\"x\"); __attribute__ ((x)) int k;\n"
     " _Generic (l, int: m); defined (n);\n}\n",
     {"kw"}, {{"kw", ""}}},
    {"nested calls, each once", "int ne(void)\n{\n  return outer (inner (1), other (2)) ? a (b (c ())) : 0;\n  x(); x (); x\n();\n}\n",
     {"ne"}, {{"ne", "outer:1 inner:1 other:1 a:1 b:1 c:1 x:3"}}},
    {"calls in macro arguments and conditions",
     "int ma(void)\n{\n  MACRO (f1 (x), f2);\n  if (f3 ())\n    return f4 ();\n}\n", {"ma"},
     {{"ma", "MACRO:1 f1:1 f3:1 f4:1"}}},
    {"prototypes, initialisers, struct, union and enum bodies",
     "int p1 (int);\nextern int p2 (void) __THROW;\nstatic int v1 = f (1);\nstruct st { int (*op)(void); };\n"
     "union un { int a; };\nenum en { A, B };\nint arr[] = { 1, 2 };\nint last(void)\n{\n}\n",
     {"last"}, {{"last", ""}}},
    {"strings and character constants of every form",
     "int sf(void)\n{\n  s = L\"}\"; t = u8\"{\"; c = '\\''; d = '{'; e = u'}'; f = \"\\\"}\";\n  g();\n}\n", {"sf"},
     {{"sf", "g:1"}}},
    {"a string left open ends with its line",
     "int us(void)\n{\n  s = \"abc;\n  t();\n}\nint after2(void)\n{\n}\n", {"us", "after2"}, {{"us", "t:1"}, {"after2", ""}}},
    {"a macro before a struct body", "FOO(x)\nstruct s { int a; } v;\nint g2(void)\n{\n}\n", {"g2"}, {{"g2", ""}}},
    {"a macro without semicolon before a definition", "weak_alias (a, b)\nint\nwa (void)\n{\n}\n", {"wa"}, {{"wa", ""}}},
    {"struct and typedef return types", "struct s *mk (void)\n{\n}\ntypedef int (*fn_t)(int);\nfn_t get (void)\n{\n}\n",
     {"mk", "get"}, {{"mk", ""}, {"get", ""}}},
};

// One name a line with a newline after the last, the form in which the scanner program's output
// file is compared.
std::string joined(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &n : names) text += n + "\n";
    return text;
}
}  // namespace

// Adds to the scan fixture a way to run the stand-alone scanner, so one source can go through both
// programs.
class ModernScanTest : public ScanTest {
protected:
    void TearDown() override {
        // CRules is global and outlives the fixture. Without the reset, a test that chose Modern
        // would pass it on to the next, and the classic test below, which sets no rules itself,
        // would depend on the order of the tests.
        CRules = crules::RuleSet::Classic;
        ScanTest::TearDown();
    }
    // RMDefScanner --rules modern on the file: its output.
    std::string scannerNames(const std::string &file) {
        testsupport::ProgramRun run =
            testsupport::runProgram({SCANNER_PATH, "--rules", "modern", file, path("names.out")}, dir);
        // An EXPECT because ASSERT macros return without a value and this function returns a
        // string. On failure the program's error output is shown and the file is read all the
        // same.
        EXPECT_EQ(run.status, 0) << run.err;
        return readFile(path("names.out"));
    }
};

TEST_F(ModernScanTest, BothProgramsAgreeOnEveryConstruct) {
    for (const Construct &c : constructs) {
        SCOPED_TRACE(c.name);
        // Starts each construct without the modules and locations of the one before. The first
        // round undoes the SetUp GoogleTest has already run, and GoogleTest's own TearDown follows
        // the last one.
        TearDown();
        SetUp();
        std::string source = writeFile("t.c", c.source);
        EXPECT_EQ(scannerNames(source), joined(c.definitions));
        // The call scan needs a module to credit calls to, so it is given the definitions worked
        // out by hand, not those the scanner program printed; a mistake in one program cannot hide
        // one in the other.
        defineModule(source, c.definitions);
        // Set anew in each round, because the TearDown above puts the classic rules back.
        CRules = crules::RuleSet::Modern;
        ASSERT_EQ(scan({source}), 0);
        std::vector<std::string> seen;
        // The order counts here as well: the definitions must be seen in source order.
        for (const DefinitionSite &d : Locations.definitions) seen.push_back(d.name);
        EXPECT_EQ(seen, c.definitions);
        // A function with no calls is listed with an empty string, so calls recorded by mistake
        // show up too.
        for (const auto &[function, calls] : c.calls) EXPECT_EQ(callsOf(function.c_str()), calls) << function;
    }
}

namespace {
// Every kind of reference, and calls beside them (lines numbered from 1).
const char *const referencing =
    "static int by_count(const void *a, const void *b);\n"                        // 1
    "int dev_open(void)\n"                                                       // 2
    "{\n"                                                                        // 3
    "  return helper(1);\n"                                                      // 4
    "}\n"                                                                        // 5
    "static const struct ops fops = { .open = dev_open, .close = &dev_close };\n"  // 6
    "int helper(int x)\n"                                                        // 7
    "{\n"                                                                        // 8
    "  qsort(t, n, sizeof *t, by_count);\n"                                      // 9
    "  signal(SIGINT, helper);\n"                                                // 10
    "  p->dev_open(); s.helper = 0; undefined_name = 1;\n"                       // 11
    "  return x ? dev_open() : 0;\n"                                             // 12
    "}\n"                                                                        // 13
    "static int by_count(const void *a, const void *b)\n"                        // 14
    "{\n"                                                                        // 15
    "}\n"                                                                        // 16
    "int dev_close(void) { return 0; }\n";                                       // 17

std::string references() {
    std::ostringstream text;
    // A reference outside any function has no referrer; it is written as "-" so that each line
    // keeps its four fields.
    for (const ReferenceSite &r : Locations.references)
        text << r.module << " " << (r.referrer.empty() ? "-" : r.referrer) << " " << r.referenced << " " << r.line << "\n";
    return text.str();
}
const char *const expectedReferences = "0 - dev_open 6\n0 - dev_close 6\n0 helper by_count 9\n0 helper helper 10\n";
}  // namespace

TEST_F(ModernScanTest, ModernScanRecordsLinesAndReferences) {
    std::string source = writeFile("t.c", referencing);
    defineModule(source, {"dev_open", "helper", "by_count", "dev_close"});
    CRules = crules::RuleSet::Modern;
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("dev_open"), "helper:1");
    EXPECT_EQ(callsOf("helper"), "qsort:1 signal:1 dev_open:1");
    std::ostringstream lines;
    for (const DefinitionSite &d : Locations.definitions) lines << d.module << " " << d.name << " " << d.line << "\n";
    EXPECT_EQ(lines.str(), "0 dev_open 2\n0 helper 7\n0 by_count 14\n0 dev_close 17\n");
    std::ostringstream calls;
    for (const CallSite &c : Locations.calls) calls << c.Caller() << " " << c.Callee() << " " << c.line << "\n";
    // Gives each call the line of its own name, in source order; it agrees with the counts above,
    // as each of these calls occurs once.
    EXPECT_EQ(calls.str(), "dev_open helper 4\nhelper qsort 9\nhelper signal 10\nhelper dev_open 12\n");
    EXPECT_EQ(references(), expectedReferences);
}

// The reference pass after a classic scan finds the same references, and the calls are the
// classic rules' own (p->dev_open() is one of them; dev_close's header is not recognised).
TEST_F(ModernScanTest, ClassicScanRecordsTheSameReferencesAndKeepsItsCalls) {
    std::string source = writeFile("t.c", referencing);
    defineModule(source, {"dev_open", "helper", "by_count", "dev_close"});
    // CRules is left alone, so this scan runs under the classic rules that TearDown restores.
    ASSERT_EQ(scan({source}), 0);
    EXPECT_EQ(callsOf("dev_open"), "helper:1");
    EXPECT_EQ(callsOf("helper"), "qsort:1 signal:1 dev_open:2");
    EXPECT_EQ(usedOf("dev_close"), 0);
    // The same constant as in the modern test, so the two rule sets cannot drift apart in their
    // references unnoticed.
    EXPECT_EQ(references(), expectedReferences);
}

// A second scan starts a fresh table; a file without a module records nothing.
TEST_F(ModernScanTest, EveryScanStartsAFreshTable) {
    std::string source = writeFile("t.c", referencing);
    // The same text as t.c, but no module is defined for it, so any record left at the end would
    // have to come from the first scan or from a file that should record nothing.
    std::string other = writeFile("other.c", referencing);
    defineModule(source, {"dev_open", "helper", "by_count", "dev_close"});
    CRules = crules::RuleSet::Modern;
    ASSERT_EQ(scan({source}), 0);
    // The first scan has filled the tables; they can be empty after this one only if it cleared
    // them before it began.
    ASSERT_EQ(scan({other}), 0);
    EXPECT_TRUE(Locations.definitions.empty());
    EXPECT_TRUE(Locations.calls.empty());
    EXPECT_TRUE(Locations.references.empty());
}

namespace {
// Serves both lists of ApartSite, the macro uses and the calls through members, as "module
// function name line".
std::string sitesText(const std::vector<ApartSite> &sites) {
    std::ostringstream text;
    for (const ApartSite &s : sites) text << s.module << " " << s.function << " " << s.name << " " << s.line << "\n";
    return text.str();
}
}  // namespace

// With the project's macro table, a call of a macro's name (or of a standard macro's, or of a
// name tested with #ifdef that is no library function) is a use of the macro, unless the listed
// files also define a function of that name; calls through members are kept apart.
TEST_F(ModernScanTest, MacroUsesAndIndirectCallsAreToldApart) {
    // The same source is scanned first without the macro table and then with it, so the
    // expectations show exactly which names the table moves from the calls to the macro uses.
    for (bool withTable : {false, true}) {
        SCOPED_TRACE(withTable);
        TearDown();
        SetUp();
        // helper is a macro here and a function in t.c, and the function must win. flush_hook and
        // isblank are tested but not defined; only isblank is also a library function.
        writeFile("m.h", "#define SQUARE(x) ((x) * (x))\n#define LIMIT 10\n#define helper(x) helper_impl (x)\n"
                         "#ifdef flush_hook\n#endif\n#ifndef isblank\n#endif\n");
        std::string source = writeFile("t.c",
                                       "#include \"m.h\"\n"                     // 1
                                       "int helper(int x)\n"                    // 2
                                       "{\n"                                    // 3
                                       "  return SQUARE (x) + LIMIT (x);\n"     // 4
                                       "}\n"                                    // 5
                                       "int run(struct ops *p)\n"               // 6
                                       "{\n"                                    // 7
                                       "  p->start (helper (2));\n"             // 8
                                       "  va_end (ap);\n"                       // 9: a standard macro
                                       "  flush_hook ();\n"                     // 10: tested by #ifdef: a macro
                                       "  isblank (c);\n"                       // 11: tested, but the library's function
                                       "  return strlen (\"x\");\n"             // 12
                                       "}\n");                                  // 13
        defineModule(source, {"helper", "run"});
        // Follows the #include to m.h, found beside t.c. The table is built in both rounds, but
        // the scan gets it only in the second.
        MacroTable macros = ReadMacros({source}, MacroSearch{});
        // Takes no argument, so what it knows comes from state set up earlier; keep it after
        // defineModule.
        DefinedNames functions = DefinedNames::Read();
        ScanApart apart;
        // ModernScanFile is called directly instead of through scan(), so the test prepares the
        // global state itself: empty locations, the module of t.c as the current one, and that
        // module's first function entry as the current function.
        ClearLocations();
        CurrentModule = &Modules[FindModule(source.c_str())];
        CurrentFuncDefn = CurrentModule->deffncs;
        FILE *in = std::fopen(source.c_str(), "r");
        // Has to stop the test, as the scan and fclose below need an open file.
        ASSERT_NE(in, nullptr);
        // A null macros means there is no table, and names of macros then count as ordinary calls.
        // functions and apart are given in both rounds, so the table is the only difference.
        ModernScanFile(in, ModernScan{.macros = withTable ? &macros : nullptr, .functions = &functions, .apart = &apart});
        std::fclose(in);
        // LIMIT is an object-like macro, yet LIMIT (x) counts as a use of the macro too and leaves
        // the calls.
        EXPECT_EQ(callsOf("helper"), withTable ? "" : "SQUARE:1 LIMIT:1");
        // With the table, va_end and flush_hook go. helper stays because t.c defines it, isblank
        // because it is a library function, and strlen because nothing makes it a macro. start
        // appears in neither round.
        EXPECT_EQ(callsOf("run"), withTable ? "helper:1 isblank:1 strlen:1" : "helper:1 va_end:1 flush_hook:1 isblank:1 strlen:1");
        EXPECT_EQ(sitesText(apart.macros),
                  withTable ? "0 helper SQUARE 4\n0 helper LIMIT 4\n0 run va_end 9\n0 run flush_hook 10\n" : "");
        // Does not depend on the table: p->start goes through a member in both rounds, while
        // helper (2) inside its argument is still an ordinary call of run.
        EXPECT_EQ(sitesText(apart.indirect), "0 run start 8\n");
    }
}
