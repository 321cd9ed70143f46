// preprocess_test.cpp: sources read as the compiler reads them (--compile-commands, --cpp with
// -I, -D and -U): what each output says of definitions, calls and their lines, the modules of
// headers, a preprocessor that fails; and without a preprocessor the macro table, which tells a
// macro's use from a call.
#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "tests/batch/fixture.h"
#include "tests/support/report_pieces.h"

using Json = nlohmann::json;

namespace {
// A header with a static inline function that calls into b.c, one that nobody calls, and a
// macro of three lines that hides a call of fail.
const char *const UTIL_H =
    "#ifndef UTIL_H\n"                          // 1
    "#define UTIL_H\n"                          // 2
    "static inline int twice(int x)\n"          // 3
    "{\n"                                       // 4
    "    return helper(x) * 2;\n"               // 5
    "}\n"                                       // 6
    "static inline int spare(void) { return 0; }\n"  // 7
    "#define CHECK(c) \\\n"                     // 8
    "    do { if (!(c)) \\\n"                   // 9
    "        fail(#c); } while (0)\n"           // 10
    "#endif\n";                                 // 11
// -D FAST decides which function a.c defines; CHECK's use spans two lines, and the call after
// it keeps its own line.
const char *const A_C =
    "int helper(int x);\n"                      // 1
    "void fail(const char *what);\n"            // 2
    "void report(int n);\n"                     // 3
    "#include \"util.h\"\n"                     // 4
    "#ifdef FAST\n"                             // 5
    "int compute(int x) { return x; }\n"        // 6
    "#else\n"                                   // 7
    "int compute_slow(int x) { return twice(x); }\n"  // 8
    "#endif\n"                                  // 9
    "int main(void)\n"                          // 10
    "{\n"                                       // 11
    "    CHECK(compute(1) ==\n"                 // 12
    "          1);\n"                           // 13
    "    report(twice(3));\n"                   // 14
    "    return 0;\n"                           // 15
    "}\n";                                      // 16
// WHO must reach the preprocessor as one word with its blank: split anywhere else, the
// command names a file "b\"" that is not there.
const char *const B_C =
    "#include \"inc/util.h\"\n"                 // 1
    "void fail(const char *what) { (void)what; }\n"  // 2
    "int helper(int x) { return twice(x) + 1; }\n"   // 3
    "#if defined(WHO)\n"                        // 4
    "const char *who(void) { return WHO; }\n"   // 5
    "#endif\n"                                  // 6
    "void report(int n) { (void)n; }\n"         // 7
    "void *pick(void) { return (void *)spare; }\n";  // 8: refers to the header's static

// A function as the JSON names it: "path:name" ("library:name").
std::string nameOf(const Json &j, const Json &f) {
    if (f["library"]) return "library:" + f["name"].get<std::string>();
    return j["modules"][f["module"].get<size_t>()]["path"].get<std::string>() + ":" + f["name"].get<std::string>();
}

const Json *functionNamed(const Json &j, const std::string &name) {
    for (const Json &f : j["functions"])
        if (nameOf(j, f) == name) return &f;
    return nullptr;
}

// Every call as "caller -> callee @lines".
std::set<std::string> callsOf(const Json &j) {
    std::set<std::string> calls;
    for (const Json &f : j["functions"])
        for (const Json &c : f["calls"]) {
            std::string lines;
            for (const Json &l : c["lines"]) lines += " " + std::to_string(l.get<int>());
            calls.insert(nameOf(j, f) + " -> " + nameOf(j, j["functions"][c["id"].get<size_t>()]) + " @" + lines);
        }
    return calls;
}

class Preprocessed : public Batch {
protected:
    void SetUp() override {
        Batch::SetUp();
        fs::create_directory(dir / "inc");
        write("inc/util.h", UTIL_H);
        write("a.c", A_C);
        write("b.c", B_C);
    }
    std::string at(const std::string &name) const { return (dir / name).string(); }
    // The database of a's and b's builds: a's as arguments, b's as one command line with
    // quoted words.
    void writeDatabase() const {
        Json db = Json::array();
        db.push_back({{"directory", dir.string()},
                      {"arguments", {"cc", "-DFAST", "-Iinc", "-c", "-o", "a.o", "a.c"}},
                      {"file", "a.c"}});
        db.push_back({{"directory", dir.string()},
                      {"command", "cc -c -o b.o 'b.c' -D 'WHO=\"a b\"' -MD -MF b.d"},
                      {"file", "b.c"}});
        write("compile_commands.json", db.dump(1));
    }
    Json json(const std::string &name) const { return Json::parse(report(name)); }
};

// The compiler's view, by either option: a's and b's own functions and lines, the header's
// functions in one module of its own however many files include it.
TEST_F(Preprocessed, DefinitionsCallsAndLinesAreTheSourcesOwn) {
    writeDatabase();
    struct Case {
        const char *what;
        std::vector<std::string> options;
        std::string a, b, header;  // the modules' paths: a header's as absolute as the sources'.
    };
    const std::vector<Case> cases = {
        {"--compile-commands", {"--compile-commands", "."}, at("a.c"), at("b.c"), at("inc/util.h")},
        {"--cpp", {"--cpp", "-I", "inc", "-D", "FAST", "-DWHO=\"a b\"", "a.c", "b.c"}, "a.c", "b.c", "inc/util.h"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--batch", "--function", "main", "-o", "out", "--json", "out.json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Outcome o = run(args);
        ASSERT_EQ(o.status, 0) << o.err;
        for (const char *written : {"a.o", "b.o", "b.d"}) EXPECT_FALSE(fs::exists(dir / written)) << written;
        Json j = json("out.json");
        ASSERT_EQ(j["modules"].size(), 3u);
        EXPECT_EQ(j["modules"][0]["path"], c.a);
        EXPECT_EQ(j["modules"][1]["path"], c.b);
        EXPECT_EQ(j["modules"][2]["path"], c.header);
        EXPECT_EQ(j["modules"][2]["header"], true);
        EXPECT_EQ(j["modules"][2]["lines"], 0);
        EXPECT_FALSE(j["modules"][0].contains("header"));
        const std::string a = c.a + ":", b = c.b + ":", h = c.header + ":";
        EXPECT_TRUE(functionNamed(j, a + "compute"));
        EXPECT_FALSE(functionNamed(j, a + "compute_slow"));  // not compiled with FAST
        EXPECT_TRUE(functionNamed(j, b + "who"));
        const Json *twice = functionNamed(j, h + "twice");
        ASSERT_TRUE(twice);
        EXPECT_EQ((*twice)["line"], 3);
        EXPECT_EQ((*twice)["static"], true);
        EXPECT_EQ((*functionNamed(j, a + "main"))["line"], 10);
        EXPECT_EQ(callsOf(j), (std::set<std::string>{
                                  a + "main -> " + a + "compute @ 12",
                                  a + "main -> " + b + "fail @ 12",
                                  a + "main -> " + b + "report @ 14",
                                  a + "main -> " + h + "twice @ 14",
                                  b + "helper -> " + h + "twice @ 3",
                                  h + "twice -> " + b + "helper @ 5",
                              }));
        // The report: the listed files' statistics only; the header's unused function is no
        // dead code of the project, and the JSON still lists it as unused.
        std::string text = report("out.diagram");
        EXPECT_TRUE(contains(text, "for 2 modules")) << text;
        EXPECT_FALSE(contains(text, reportpieces::statLine("util.h", 0, 0)));
        EXPECT_TRUE(contains(text, reportpieces::indexLine("twice", "util.h", 2))) << text;
        EXPECT_FALSE(contains(text, reportpieces::unusedLine("spare", "util.h"))) << text;
        const Json *spare = functionNamed(j, h + "spare");
        ASSERT_TRUE(spare);
        EXPECT_EQ((*spare)["referenced_by"],
                  Json::parse(R"([{"id": )" + std::to_string((*functionNamed(j, b + "pick"))["id"].get<size_t>()) +
                              R"(, "name": "pick", "module": 1, "lines": [8]}])"));
        std::set<size_t> unused = j["unused"].get<std::set<size_t>>();
        EXPECT_EQ(unused.count((*spare)["id"].get<size_t>()), 1u);
    }
}

// Without a preprocessor the headers found (beside the including file and through -I) are
// modules of their own too: the functions they define are called there, their statics seen by
// the sources that include them. Both branches of #ifdef FAST are read, and CHECK hides fail.
TEST_F(Preprocessed, WithoutAPreprocessorTheHeadersFunctionsAreModulesOfTheirOwn) {
    Outcome o = run({"--batch", "--function", "main", "-o", "out", "--json", "out.json", "-I", "inc", "a.c", "b.c"});
    ASSERT_EQ(o.status, 0) << o.err;
    Json j = json("out.json");
    ASSERT_EQ(j["modules"].size(), 3u);
    EXPECT_EQ(j["modules"][2]["path"], "inc/util.h");
    EXPECT_EQ(j["modules"][2]["header"], true);
    EXPECT_FALSE(j["modules"][0].contains("header"));
    const Json *twice = functionNamed(j, "inc/util.h:twice");
    ASSERT_TRUE(twice);
    EXPECT_EQ((*twice)["line"], 3);
    EXPECT_EQ((*twice)["static"], true);
    EXPECT_EQ(callsOf(j), (std::set<std::string>{
                              "a.c:main -> a.c:compute @ 12",
                              "a.c:main -> b.c:fail @ 12",
                              "a.c:main -> b.c:report @ 14",
                              "a.c:main -> inc/util.h:twice @ 14",
                              "a.c:compute_slow -> inc/util.h:twice @ 8",
                              "b.c:helper -> inc/util.h:twice @ 3",
                              "inc/util.h:twice -> b.c:helper @ 5",
                          }));
    std::string text = report("out.diagram");
    EXPECT_TRUE(contains(text, "for 2 modules")) << text;
    EXPECT_FALSE(contains(text, reportpieces::unusedLine("spare", "util.h"))) << text;
}

// A header's function named like a macro is the macro's alternative (the other branch of its
// conditional): where the macro is defined its use is no call.
TEST_F(Batch, WithoutAPreprocessorAHeadersFunctionDoesNotMakeAMacroACall) {
    write("adv.h",
          "#ifndef CHECKED\n#define advance(p) ((p) + 1)\n#endif\n"
          "#ifdef CHECKED\nstatic inline int advance (int p) { return check (p); }\n#endif\n");
    write("s.c", "#include \"adv.h\"\nint use (int p)\n{\n  return advance (p) + twice (p);\n}\nint twice (int p) { return p; }\n");
    Outcome o = run({"--batch", "--function", "use", "-o", "out", "--json", "out.json", "s.c"});
    ASSERT_EQ(o.status, 0) << o.err;
    Json j = Json::parse(report("out.json"));
    EXPECT_TRUE(functionNamed(j, "adv.h:advance"));
    EXPECT_EQ(callsOf(j), (std::set<std::string>{"s.c:use -> s.c:twice @ 4", "adv.h:advance -> library:check @ 5"}));
    EXPECT_EQ((*functionNamed(j, "s.c:use"))["macros"], Json::parse(R"([{"name": "advance", "lines": [4]}])"));
}

// The views tell the same lines: the call tree names the header's module, DOT its lines.
TEST_F(Preprocessed, EveryViewShowsTheOriginalFilesAndLines) {
    writeDatabase();
    Outcome o = run({"--batch", "--function", "main", "-o", "out", "--tree", "out.txt", "--graph", "out.dot",
                     "--callers", "helper", "--compile-commands", "."});
    ASSERT_EQ(o.status, 0) << o.err;
    std::string tree = report("out.txt"), dot = report("out.dot"), text = report("out.diagram");
    EXPECT_TRUE(contains(tree, "twice")) << tree;
    EXPECT_TRUE(contains(tree, "util.h:3")) << tree;
    EXPECT_TRUE(contains(dot, "util.h:3")) << dot;
    EXPECT_TRUE(contains(text, "| | twice             |\n        |-+ util.h            |\n")) << text;
    EXPECT_TRUE(contains(text, "Callers of helper")) << text;
}

// A source the preprocessor fails on stops the run with the compiler's own line; with
// --keep-going it is read as it stands, told, and the status says the report is not all.
TEST_F(Preprocessed, AFailingPreprocessorStopsTheRunOrIsReadWithoutIt) {
    write("c.c", "#include \"missing.h\"\nint c_only(void) { return 0; }\n");
    Outcome stopped = run({"--batch", "--stats-only", "-o", "out", "--cpp", "-I", "inc", "a.c", "b.c", "c.c"});
    EXPECT_EQ(stopped.status, 10);
    EXPECT_TRUE(contains(stopped.err, "c.c cannot be preprocessed: c.c:1:10: fatal error: missing.h")) << stopped.err;
    EXPECT_FALSE(fs::exists(dir / "out.diagram"));
    Outcome going = run({"--batch", "--stats-only", "--keep-going", "-o", "out", "--cpp", "-I", "inc", "a.c", "b.c",
                         "c.c"});
    EXPECT_EQ(going.status, 5) << going.err;
    EXPECT_TRUE(contains(going.err, "c.c cannot be preprocessed (c.c:1:10: fatal error: missing.h")) << going.err;
    EXPECT_TRUE(contains(going.err, "it is read without the preprocessor")) << going.err;
    EXPECT_TRUE(contains(report("out.diagram"), reportpieces::unusedLine("c_only", "c.c")));
}

// What the command line refuses before anything runs.
TEST_F(Preprocessed, OptionsThatCannotGoTogetherAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{"--cpp", "--rules", "classic", "a.c"}, "the modern rules, not --rules classic"},
        {{"-D", "FAST", "a.c"}, "-D FAST needs --cpp"},
        {{"-U", "FAST", "a.c"}, "-U FAST needs --cpp"},
        {{"--cpp=cc -E 'open", "a.c"}, "--cpp: "},
        {{"--cpp=cc -E $(rm x)", "a.c"}, "--cpp: "},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"--batch"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome o = run(args);
        EXPECT_EQ(o.status, 20) << c.said;
        EXPECT_TRUE(contains(o.err, c.said)) << o.err;
    }
    write("broken.json", "[{\"directory\": 3}]");
    Outcome o = run({"--batch", "--compile-commands", "broken.json"});
    EXPECT_EQ(o.status, 10);
    EXPECT_TRUE(contains(o.err, "cannot use the compilation database: broken.json")) << o.err;
}

// Without a preprocessor: a name the file or its headers define as a function-like macro is a
// macro's use, listed apart, and the calls its body writes are the use's calls; a name also
// defined as a function stays a call; #if 0 is skipped; a call through a pointer is no call of
// a function of that name.
const char *const MACROS_H =
    "#define XNEW(T) ((T *) xmalloc (sizeof (T)))\n"
    "#define COUNT(a) (sizeof (a) / sizeof (a)[0])\n"
    "#define dual(x) dual_impl (x)\n";
const char *const M_C =
    "#include \"macros.h\"\n"                     // 1
    "int dual(int x) { return x; }\n"             // 2
    "int main(void)\n"                            // 3
    "{\n"                                         // 4
    "    int t[4];\n"                             // 5
    "    int (*fp)(int) = dual;\n"                // 6
    "    int *p = XNEW (int);\n"                  // 7
    "#if 0\n"                                     // 8
    "    ghost ();\n"                             // 9
    "#endif\n"                                    // 10
    "    fp (COUNT (t));\n"                       // 11
    "    return dual (COUNT (t)) + puts (\"x\");\n"  // 12
    "}\n";                                        // 13

TEST_F(Batch, WithoutAPreprocessorMacroUsesAreToldApart) {
    write("macros.h", MACROS_H);
    write("m.c", M_C);
    Outcome o = run({"--batch", "-o", "out", "--json", "out.json", "m.c"});
    ASSERT_EQ(o.status, 0) << o.err;
    Json j = Json::parse(report("out.json"));
    const Json *main = functionNamed(j, "m.c:main");
    ASSERT_TRUE(main);
    std::set<std::string> calls;
    for (const Json &c : (*main)["calls"]) calls.insert(c["name"]);
    EXPECT_EQ(calls, (std::set<std::string>{"dual", "puts", "xmalloc"}));  // xmalloc: hidden in XNEW
    EXPECT_EQ((*main)["macros"], Json::parse(R"([{"name": "XNEW", "lines": [7]}, {"name": "COUNT", "lines": [11, 12]}])"));
    EXPECT_EQ((*main)["indirect"], Json::parse(R"([{"name": "fp", "lines": [11]}])"));
    EXPECT_FALSE((*functionNamed(j, "m.c:dual")).contains("macros"));
    std::string text = report("out.diagram");
    using reportpieces::indexLine;
    EXPECT_TRUE(contains(text, indexLine("puts", reportpieces::LIB, 1))) << text;
    EXPECT_TRUE(contains(text, indexLine("xmalloc", reportpieces::LIB, 1))) << text;
    for (const char *macro : {"XNEW", "COUNT", "ghost"}) {
        EXPECT_FALSE(contains(text, indexLine(macro, reportpieces::LIB, 1))) << macro;
        EXPECT_FALSE(contains(text, reportpieces::unusedLine(macro, "m.c"))) << macro;
    }
    EXPECT_TRUE(contains(text, "Macros used like functions, not calls:\n\n"
                               "     XNEW\n"
                               "         used by main (m.c), line 7\n"
                               "     COUNT\n"
                               "         used by main (m.c), line 11\n"
                               "         used by main (m.c), line 12\n\f"))
        << text;
}
}  // namespace
