// macros_test.cpp: the macro table read without a preprocessor: a small project of sources
// and headers (beside the including file, through -I, angled only through -I, include loops,
// headers found nowhere, a directory named like a header, #if 0), and the depth bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/scan/macros.h"
#include "tests/support/test_support.h"

namespace {
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each one starts with an empty directory of its
// own.
class MacroTableTest : public ::testing::Test {
protected:
    // Makes the parent directories first, so "src/sub/inner.h" needs no preparation. The path
    // returned is the form in which ReadMacros is given its sources and in which table.read is
    // expected to list files.
    std::string write(const std::string &name, const std::string &text) {
        fs::create_directories(fs::path(dir / name).parent_path());
        testsupport::writeFile(dir / name, text);
        return dir / name;
    }
    testsupport::TempDir dir;
};

// Lets a failed comparison print a word instead of the raw value of an enum class.
std::string kindName(MacroKind k) { return k == MacroKind::Function ? "function" : k == MacroKind::Object ? "object" : "none"; }
}  // namespace

// One small project holds the cases together: the macros expected, the files read and the headers
// not found are three views of the same run, so a change to the sources below usually touches more
// than one of the lists.
TEST_F(MacroTableTest, ReadsTheSourcesAndTheHeadersTheyInclude) {
    std::string main = write("src/main.c",
                             "#include \"local.h\"\n"
                             "#include <lib.h>\n"
                             "#include \"lib2.h\"\n"     // not beside main.c: found through -I
                             "#include <local.h>\n"      // angled: not looked for beside main.c
                             "#include \"missing.h\"\n"
                             "#include <sys/none.h>\n"
                             "#include \"adir.h\"\n"     // a directory
                             "#include HEADER_MACRO\n"   // computed: not followed
                             "#define SQUARE(x) ((x) * (x))\n"
                             "#define LIMIT 10\n"
                             "#define SPACED (x)\n"
                             "#  define  INDENTED(a)  a\n"
                             "#define SPLIT\\\n(y) y\n"
                             "#define COMMENTED/**/(z) z\n"
                             "/* #define IN_COMMENT(x) x */\n"
                             "const char *s = \"#define IN_STRING(x)\";\n"
                             "#if 0\n#define DEAD(x) x\n#include \"dead.h\"\n#if A\n#else\n#define DEAD2(x)\n#endif\n#else\n#define ALIVE(x) x\n#endif\n");
    // The headers form loops: local.h reaches itself through sub/inner.h as "../local.h" and
    // through loop.h as "local.h" and "./local.h". These spellings must count as one file, or the
    // reading would go round again.
    write("src/local.h", "#include \"sub/inner.h\"\n#include \"loop.h\"\n#define LOCAL_MAX(a, b) ((a) > (b) ? (a) : (b))\n");
    write("src/sub/inner.h", "#include \"../local.h\"\n#define INNER(x) x\n");
    write("src/loop.h", "#include \"local.h\"\n#include \"./local.h\"\n#define LOOPED 1\n");
    // This header exists beside main.c, so DEAD_HEADER can be missing from the table only because
    // the #include under #if 0 is not followed.
    write("src/dead.h", "#define DEAD_HEADER(x) x\n");
    write("inc/lib.h", "#include \"lib2.h\"\n#define LIB_CALL(x) lib_call_impl (x)\n");
    write("inc/lib2.h", "#define LIB2(x) x\n");
    // The name exists but is a directory, so it must end up among the headers not found.
    fs::create_directories(dir / "src/adir.h");

    MacroTable table = ReadMacros({main}, MacroSearch{{dir / "inc"}});
    // A macro is function-like only if '(' follows its name directly. The blank in SPACED and the
    // comment in COMMENTED, which counts as a blank, make them object-like; the backslash-newline
    // in SPLIT vanishes, so its '(' does follow directly.
    struct Expect {
        const char *name;
        MacroKind kind;
    } expected[] = {
        {"SQUARE", MacroKind::Function}, {"LIMIT", MacroKind::Object}, {"SPACED", MacroKind::Object},
        {"INDENTED", MacroKind::Function}, {"SPLIT", MacroKind::Function}, {"COMMENTED", MacroKind::Object},
        {"IN_COMMENT", MacroKind::None}, {"IN_STRING", MacroKind::None}, {"DEAD", MacroKind::None},
        {"DEAD2", MacroKind::None}, {"DEAD_HEADER", MacroKind::None}, {"ALIVE", MacroKind::Function},
        {"LOCAL_MAX", MacroKind::Function}, {"INNER", MacroKind::Function}, {"LOOPED", MacroKind::Object},
        {"LIB_CALL", MacroKind::Function}, {"LIB2", MacroKind::Function},
    };
    for (const Expect &e : expected) EXPECT_EQ(kindName(table.Kind(e.name)), kindName(e.kind)) << e.name;
    // The expected rows other than None number 12, so the size also shows that no further name,
    // such as one from the dead branch, got in.
    EXPECT_EQ(table.Size(), 12u);

    // The order is not the point here, so a sorted copy is compared. lib2.h is included by both
    // main.c and lib.h and still appears once.
    std::vector<std::string> read = table.read;
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::string>{dir / "inc/lib.h", dir / "inc/lib2.h", dir / "src/local.h", dir / "src/loop.h",
                                              dir / "src/main.c", dir / "src/sub/inner.h"}));
    // Compared as it stands: the quotes or angle brackets are kept and the names are in byte
    // order, '"' before '<'. Neither HEADER_MACRO nor the dead "dead.h" is listed.
    EXPECT_EQ(table.notFound, (std::vector<std::string>{"\"adir.h\"", "\"missing.h\"", "<local.h>", "<sys/none.h>"}));
}

// Both headers lie beside main.c, so the form of the #include alone decides: the quoted a.h is
// read, the angled b.h is reported as not found.
TEST_F(MacroTableTest, WithoutIncludeDirectoriesOnlyQuotedHeadersBesideTheFileAreRead) {
    std::string main = write("main.c", "#include \"a.h\"\n#include <b.h>\n");
    write("a.h", "#define A(x) x\n");
    write("b.h", "#define B(x) x\n");
    MacroTable table = ReadMacros({main}, MacroSearch{});
    EXPECT_EQ(table.Kind("A"), MacroKind::Function);
    EXPECT_EQ(table.Kind("B"), MacroKind::None);
    EXPECT_EQ(table.notFound, std::vector<std::string>{"<b.h>"});
}

TEST_F(MacroTableTest, SeveralSourcesShareTheHeadersReadOnce) {
    std::string a = write("a.c", "#include \"common.h\"\n#define FROM_A(x)\n");
    std::string b = write("b.c", "#include \"common.h\"\n#define FROM_B(x)\n");
    // Named as a source but never written.
    std::string gone = (dir / "gone.c");
    write("common.h", "#define COMMON(x)\n");
    // a is passed twice and gone does not exist: the repeat adds nothing, and the absent file is
    // left out of read without stopping the run. The three macros are FROM_A, COMMON and FROM_B.
    MacroTable table = ReadMacros({a, b, a, gone}, MacroSearch{});
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.read, (std::vector<std::string>{a, dir / "common.h", b}));
}

// A chain of headers, each including the next: read down to the depth bound, no further.
TEST_F(MacroTableTest, IncludesGoNoDeeperThanTheBound) {
    std::string main = write("main.c", "#include \"d0.h\"\n");
    for (int i = 0; i < 10; ++i)
        write("d" + std::to_string(i) + ".h", "#include \"d" + std::to_string(i + 1) + ".h\"\n#define D" + std::to_string(i) + "(x)\n");
    // The second member is the depth bound. d0.h is at depth 1, so d4.h at depth 5 is the last one
    // read and D5 to D9 stay unknown.
    MacroTable table = ReadMacros({main}, MacroSearch{{}, 5});
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(table.Has("D" + std::to_string(i)), i < 5) << i;  // main.c at depth 0, d4.h at depth 5
}

// What a macro's bodies call, and whether some definition stands whatever the build's options.
TEST_F(MacroTableTest, BodiesTellTheCallsTheyHideAndWhetherTheyAreSure) {
    // The definitions sit inside the M_H include guard, which must not count as a condition;
    // otherwise no macro here could be sure.
    std::string source = write("m.c",
                               "#ifndef M_H\n#define M_H\n"                       // an include guard
                               "#define XNEW(T) ((T *) xmalloc (sizeof (T)))\n"   // a call, sizeof none
                               "#define APPLY(f, x) f (x) + g(x)\n"               // f is a parameter
                               "#define PASTE(n) n##_init() + #n + pre_ ## n()\n" // pasted names: none
                               "#define DEFINE(n) int n(void) { return inner(); }\n"  // defines a function
                               "#define CHECK(c) do { if (!(c)) fail(#c); } while (0)\n"
                               "#define xfree free\n"                             // an alias
                               "#define ERR (*err_location ())\n"                 // object-like, a call
                               "#define BOTH(x) one(x), \\\n  two(x)\n"           // continued
                               "#ifndef HAVE_MEMCPY\n#define memcpy(d, s, n) bcopy (s, d, n)\n#endif\n"
                               "#ifdef DEBUG\n#define TRACE(x) printf x\n#else\n#define TRACE(x)\n#endif\n"
                               "#define SEND(b, m) ((b)->m)\n"                   // redefined under a condition
                               "#ifdef DEBUG_SEND\n#undef SEND\n#define SEND(b, m) (check (b), (b)->m)\n#endif\n"
                               "#ifdef SLOW\n#define FAST(x) slow (x)\n#else\n#define FAST(x) fast (x)\n#endif\n"
                               "#define alloca __builtin_alloca\n"               // the compiler's own
                               "#define ALLOCA(n) __builtin_alloca (n)\n"
                               "#endif\n");
    MacroTable t = ReadMacros({source}, {});
    // Joins the names in the table's own order, so the expectations check the order too. With
    // asCall set, an alias's target counts as well: xfree hides no call in its body, but xfree(p)
    // calls free.
    auto calls = [&](const char *name, bool asCall) {
        std::string text;
        for (std::string_view c : t.CallsOf(name, asCall)) text += std::string(text.empty() ? "" : " ") + std::string(c);
        return text;
    };
    struct Case {
        const char *name;
        std::string calls, asCall;
        // Whether a definition holds whatever the options. memcpy is defined only under #ifndef
        // HAVE_MEMCPY, so false; TRACE and FAST have one in both branches, so true.
        bool sure;
    };
    // FAST collects the calls of both branches. SEND is sure through its first definition, and
    // check, called only in the redefinition under DEBUG_SEND, is not listed. __builtin_alloca is
    // left out even for a call of alloca.
    const Case cases[] = {
        {"XNEW", "xmalloc", "xmalloc", true},  {"APPLY", "g", "g", true},
        {"PASTE", "", "", true},               {"DEFINE", "", "", true},
        {"CHECK", "fail", "fail", true},       {"xfree", "", "free", true},
        {"ERR", "err_location", "err_location", true},
        {"BOTH", "one two", "one two", true},  {"memcpy", "bcopy", "bcopy", false},
        {"TRACE", "", "", true},               {"M_H", "", "", true},
        {"SEND", "", "", true},                {"FAST", "slow fast", "slow fast", true},
        {"alloca", "", "", true},              {"ALLOCA", "", "", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(calls(c.name, false), c.calls) << c.name;
        EXPECT_EQ(calls(c.name, true), c.asCall) << c.name;
        EXPECT_EQ(t.Unconditional(c.name), c.sure) << c.name;
    }
    EXPECT_FALSE(t.Unconditional("undefined_name"));
}

// The names tested with #ifdef and #ifndef are macros' names, defined or not; not under #if 0.
TEST_F(MacroTableTest, TheNamesTestedWithIfdefAreKnown) {
    std::string source = write("t.c", "#ifdef flush_hook\n#endif\n#ifndef  spaced_hook /* c */\n#endif\n"
                                      "#if defined (other_hook)\n#endif\n#if 0\n#ifdef dead_hook\n#endif\n#endif\n");
    // Only #ifdef and #ifndef make a name tested: other_hook, in an #if defined, stays out, and so
    // does dead_hook under #if 0.
    MacroTable t = ReadMacros({source}, {});
    const std::pair<const char *, bool> cases[] = {
        {"flush_hook", true}, {"spaced_hook", true}, {"other_hook", false}, {"dead_hook", false}, {"t", false},
    };
    for (const auto &[name, tested] : cases) EXPECT_EQ(t.Tested(name), tested) << name;
    // Being tested does not define a macro; the two questions have separate answers.
    EXPECT_EQ(t.Kind("flush_hook"), MacroKind::None);
}

// A project large enough to be read side by side gives the table that reading one file after
// the other gives: the definitions taken in that order (a source's own, then its headers, the
// last included first, each header once), which decides the order of a macro's calls.
TEST_F(MacroTableTest, AProjectReadSideBySideFillsTheTableInTheOrderOfOneFileAfterTheOther) {
    // Each file defines SHARED with a call to a function of its own, so the list of SHARED's calls
    // spells out the order in which the definitions were taken.
    std::vector<std::string> sources;
    sources.push_back(write("s0.c", "#include \"first.h\"\n#include \"second.h\"\n#define SHARED(x) zero(x)\n"));
    write("first.h", "#include \"deep.h\"\n#define SHARED(x) first(x)\n");
    write("second.h", "#define SHARED(x) second(x)\n");
    write("deep.h", "#define SHARED(x) deep(x)\n");
    for (int i = 1; i < 40; ++i) {
        std::string n = std::to_string(i);
        // second.h was already reached through s0.c, so these sources add only their own
        // definition.
        sources.push_back(write("s" + n + ".c", "#include \"second.h\"\n#define SHARED(x) s" + n + "(x)\n"));
    }
    MacroTable table = ReadMacros(sources, MacroSearch{});
    std::string calls;
    for (std::string_view c : table.CallsOf("SHARED", true)) calls += std::string(c) + " ";
    // s0.c comes first, then second.h, its last include, then first.h, and last deep.h, which
    // first.h includes. The trailing blank matches the one the loop above leaves.
    std::string want = "zero second first deep ";
    for (int i = 1; i < 40; ++i) want += "s" + std::to_string(i) + " ";
    EXPECT_EQ(calls, want);
    std::vector<std::string> read(table.read.begin(), table.read.begin() + 5);
    EXPECT_EQ(read, (std::vector<std::string>{sources[0], dir / "second.h", dir / "first.h", dir / "deep.h", sources[1]}));
    // 40 sources and three headers, each once.
    EXPECT_EQ(table.read.size(), 43u);
}
