// hostile_sources_test.cpp: sources no one writes by hand, through RMDefScanner and through
// the call scan (and the whole profile run where the report has something to show): a 10 MB
// line, deep braces and parentheses, NUL bytes, unterminated strings, a 2000-level call
// chain, 8000 callees in one function, names of 600 characters. Inputs are made here.
#include <functional>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "gui/filelist.h"
#include "gui/startup.h"
#include "platform/dos.h"
#include "tests/robustness/fixture.h"

namespace {
std::string repeat(const std::string &text, size_t n) {
    std::string out;
    out.reserve(text.size() * n);
    for (size_t i = 0; i < n; ++i) out += text;
    return out;
}

size_t count(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

size_t lines(const std::string &text) { return count(text, "\n"); }

struct Scanned {
    LONG result;
    std::string names, err;
};

// The calls list of a defined function as "name:count ..."; "-" when it is not defined.
std::string callsOf(const std::string &function) {
    for (const Module &m : Modules)
        if (Function *f = FindFunction(function.c_str(), m.deffncs)) {
            std::string text;
            for (Function *c = f->calls; c; c = c->next)
                text += (text.empty() ? "" : " ") + std::string(c->name) + ":" + std::to_string(c->used);
            return text;
        }
    return "-";
}
}  // namespace

class HostileSources : public Robust {
protected:
    // RMDefScanner run as Ramulet runs it, on the file h.c.
    Scanned defScan(const std::string &source) {
        write("h.c", source);
        std::string command = std::string(ScannerPath()) + " h.c names.out";
        std::remove(path("names.out").c_str());
        testing::internal::CaptureStderr();
        LONG result = System(command.c_str(), nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        return {result, read(path("names.out")), err};
    }
    // The call scan of the listed files on the model of the given modules and functions.
    LONG callScan(const std::vector<std::pair<std::string, std::vector<std::string>>> &model,
                  const std::vector<std::string> &listed, std::string *err) {
        ResetModel();
        for (const auto &[module, functions] : model) {
            AddModule(module.c_str());
            Module *m = &Modules[FindModule(module.c_str())];
            for (const auto &f : functions) {
                AddFunction(m, f.c_str(), m->deffncs);
                SetFuncEntry(FindBlankSFunc(), sfuncs{FindFunction(f.c_str(), m->deffncs)->name, 0, nullptr, m->name});
            }
        }
        CountModules(Modules);
        std::string text;
        for (const auto &l : listed) text += l + "\n";
        write(list, text);
        std::string l = list;
        testing::internal::CaptureStderr();
        LONG result = CallScan(l.data());
        *err = testing::internal::GetCapturedStderr();
        return result;
    }
};

// Each source through RMDefScanner (result, names, lines on the error stream) and the call
// scan on the model its names give (result, calls recorded, what the error stream must hold).
TEST_F(HostileSources, BothScannersEndAsSpecified) {
    const std::string deep = "int main(void)\n{\n" + repeat("{", 100000) + "deep();" + repeat("}", 100000) +
                             "\n}\nint g(void)\n{\n    inner();\n}\n";
    const std::string parensOutside = "int f" + repeat("(", 100000) + ")\n{\n}\nint main(void)\n{\n    ok();\n}\n";
    const std::string parensInBody = "int main(void)\n{\n    f" + repeat("(", 100000) + ";\n}\nint g(void)\n{\n}\n";
    const std::string unterminated = "int f(void)\n{\n" + repeat("    t(\"open (;\n", 10000) + "}\n" +
                                     repeat("char *z = \"open;\n", 10000) + "int g(void)\n{\n}\n";
    struct Case {
        const char *what;
        std::string source;
        LONG result;                                // RMDefScanner's
        std::string names;                          // its output
        size_t errLines;                            // its lines on the error stream
        std::vector<std::string> model;             // h.c's functions for the call scan
        std::vector<std::pair<std::string, std::string>> calls;  // function, its calls list
        std::string errHas;                         // in the call scan's error stream
    };
    const Case cases[] = {
        {"10 MB, one identifier", std::string(10'000'000, 'x'), 2, "", 1, {}, {{"main", "ok:1"}}, "h.c: "},
        {"100 000 nested braces", deep, 0, "main\ng\n", 0, {"main", "g"}, {{"main", "deep:1"}, {"g", "inner:1"}},
         "\ng() // h.c\n"},
        {"100 000 open parentheses at file level", parensOutside, 2, "", 1, {"main"}, {{"main", "ok:1"}},
         "\nmain() // h.c\n"},
        {"100 000 open parentheses in a body", parensInBody, 0, "main\ng\n", 0, {"main", "g"}, {{"main", "f:1"}},
         "\ng() // h.c\n"},
        {"1 MB of NUL bytes", std::string(1 << 20, '\0'), 0, "", 0, {}, {}, "Processing h.c functions..."},
        {"an unterminated string on every line", unterminated, 0, "f\ng\n", 0, {"f", "g"},
         {{"f", "t:10000"}, {"g", ""}}, "\ng() // h.c\n"},
    };
    write("after.c", "int main(void)\n{\n    ok();\n}\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scanned s = defScan(c.source);
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.names, c.names);
        EXPECT_EQ(lines(s.err), c.errLines) << s.err.substr(0, 200);
        if (c.errLines) {
            EXPECT_EQ(s.err.rfind("h.c: ", 0), 0u) << s.err.substr(0, 200);
        }
        // A file whose scan cannot go on ends alone: the next listed file is scanned.
        std::string err;
        bool overflow = c.result == 2 && c.model.empty();
        auto model = overflow ? std::vector<std::pair<std::string, std::vector<std::string>>>{{"h.c", {}}, {"after.c", {"main"}}}
                              : std::vector<std::pair<std::string, std::vector<std::string>>>{{"h.c", c.model}};
        EXPECT_EQ(callScan(model, overflow ? std::vector<std::string>{"h.c", "after.c"} : std::vector<std::string>{"h.c"}, &err), 0);
        for (const auto &[function, calls] : c.calls) EXPECT_EQ(callsOf(function), calls) << function;
        EXPECT_NE(err.find(c.errHas), std::string::npos) << err.substr(0, 300);
        // A scan cut short is told, naming the file: the report lacks some of its calls.
        bool cut = err.find("h.c: ") != std::string::npos;
        EXPECT_EQ(cut, overflow);
        EXPECT_EQ(shown(), cut ? std::vector<std::string>{"Input ERROR:|The scan of h.c was cut short: the report "
                                                          "lacks the calls after that point!"}
                               : std::vector<std::string>{});
        Headless().requesters.clear();
    }
}

// A 10 MB line of calls: one function on one line; every call counted, the file measured.
TEST_F(HostileSources, TenMegabytesOnOneLine) {
    const size_t calls = 2'000'000;
    std::string source = "int main(void){" + repeat("a(1);", calls) + "}";
    ASSERT_EQ(source.size(), 10'000'016u);
    Scanned s = defScan(source);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.names, "main\n");
    EXPECT_EQ(s.err, "");
    ASSERT_EQ(build({"h.c"}), 0);
    EXPECT_EQ(profile("main", 0), 0);
    EXPECT_TRUE(shown().empty());
    std::string text = read(report);
    std::string stats = "     h.c" + std::string(29, ' ') + " -      0 lines, 10000016 bytes\n";
    EXPECT_NE(text.find(stats), std::string::npos);
    EXPECT_NE(text.find("\n        | | a                 |\n"), std::string::npos);
    EXPECT_NE(text.find("   | |   Used =  2000000     |\n"), std::string::npos);
}

// f0 calls f1 ... calls f1999: every box drawn, the prefix stops growing at 19 levels, the
// function stack of 100 entries overflows once per deeper level and the diagram still ends.
TEST_F(HostileSources, ACallChainTwoThousandLevelsDeep) {
    const int levels = 2000;
    std::string source, names;
    for (int i = 0; i < levels; ++i) {
        source += "int f" + std::to_string(i) + "(void)\n{\n";
        if (i + 1 < levels) source += "    f" + std::to_string(i + 1) + "();\n";
        source += "}\n";
        names += "f" + std::to_string(i) + "\n";
    }
    Scanned s = defScan(source);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.names, names);
    ASSERT_EQ(build({"h.c"}), 0);
    EXPECT_EQ(profile("f0", 0), 0);
    // Pushed: f0, then f1 to f99; f100 to f1999 find the stack full.
    std::vector<std::string> overflow(levels - 100, "Input ERROR:|Internal FElements stack overflow!");
    EXPECT_EQ(shown(), overflow);
    std::string text = read(report);
    auto box = [](int depth, const std::string &name) {
        std::string prefix = "     " + repeat("   |", static_cast<size_t>(depth > 19 ? 19 : depth));
        std::string padded = name + std::string(17 - name.size(), ' ');
        return prefix + " +-------------------+\n" + prefix + " | " + padded + " |\n" + prefix +
               "-+ h.c               |\n" + prefix + " |   Used =  Once    |\n" + prefix +
               " +-------------------+\n";
    };
    std::string diagram;
    for (int i = 0; i < levels; ++i) diagram += box(i, "f" + std::to_string(i));
    EXPECT_EQ(text.substr(0, diagram.size()), diagram);
}

// 8000 distinct callees and the function itself: one more than the flat table holds. The
// last callee gets no entry (message 37, once) and the run still ends with its report.
TEST_F(HostileSources, EightThousandCalleesInOneFunction) {
    std::string source = "int main(void)\n{\n";
    for (int i = 0; i < 8000; ++i) source += "    c" + std::to_string(i) + "();\n";
    source += "}\n";
    Scanned s = defScan(source);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.names, "main\n");
    ASSERT_EQ(build({"h.c"}), 0);
    std::string err;
    EXPECT_EQ(profile("main", 66, &err), 0);
    EXPECT_EQ(count(err, "SFuncs[ 8000 (MAX) ] Array will overflow!!;"), 1u);
    EXPECT_EQ(count(err, "   CALL:  c7999()\n"), 1u);
    EXPECT_TRUE(shown().empty());
    std::string text = read(report);
    EXPECT_NE(text.find("| c7998             |"), std::string::npos);
    EXPECT_NE(text.find("| c7999             |"), std::string::npos);  // drawn, though it has no entry
    EXPECT_EQ(text.back(), '\f');
}

// Names of 600 characters are cut to 511 by both scanners, consistently, so that the
// definition read from the build is the one the call scan finds.
TEST_F(HostileSources, NamesOfSixHundredCharacters) {
    const std::string longName(600, 'n'), other(600, 'o');
    const std::string cut = longName.substr(0, 511), otherCut = other.substr(0, 511);
    std::string source = "int " + longName + "(void)\n{\n    " + longName + "();\n    " + other +
                         "(1);\n}\nint main(void)\n{\n    " + longName + "();\n}\n";
    Scanned s = defScan(source);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.names, cut + "\nmain\n");
    ASSERT_EQ(build({"h.c"}), 0);
    // The scanner's 511 characters fill the reading buffer; its newline comes as a line of its own.
    EXPECT_EQ(read(funcs), "\nh.c:\n" + cut + "\n\nmain;\n");
    std::string f = funcs, l = list, err;
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(f.data());
    EXPECT_EQ(CallScan(l.data()), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(callsOf(cut), cut + ":1 " + otherCut + ":1");
    EXPECT_EQ(callsOf("main"), cut + ":1");
    EXPECT_EQ(err.find("NOT in"), std::string::npos);
    ResetModel();
    EXPECT_EQ(profile("main", 66), 0);
    EXPECT_TRUE(shown().empty());
    EXPECT_NE(read(report).find("| " + cut.substr(0, 17) + " |"), std::string::npos);
}

// A line of 100 000 characters in the files Ramulet reads arrives in pieces of its buffer:
// 511 bytes in the defined-functions file, 254 in a list file loaded into the window.
TEST_F(HostileSources, LinesOfAHundredThousandCharacters) {
    const std::string longLine(100'000, 'x');
    write(funcs, "\na.c:\n" + longLine + "\nmain;\n");
    std::string f = funcs, err;
    testing::internal::CaptureStderr();
    ReadInDefinedFuncs(f.data());
    err = testing::internal::GetCapturedStderr();
    // 195 pieces of 511 bytes (one record, raised 194 times), then 355 bytes, then main.
    const std::string piece(511, 'x'), rest(100'000 - 195 * 511, 'x');
    Module &a = Modules[FindModule("a.c")];
    ASSERT_NE(a.deffncs, nullptr);
    EXPECT_EQ(a.deffncs->name, piece);
    EXPECT_EQ(a.deffncs->used, 194);
    ASSERT_NE(a.deffncs->next, nullptr);
    EXPECT_EQ(a.deffncs->next->name, rest);
    EXPECT_STREQ(a.deffncs->next->next->name, "main");
    EXPECT_EQ(CountSFuncs(), 197);
    EXPECT_EQ(count(err, "Function " + piece + " found twice!\n"), 194u);
    EXPECT_TRUE(shown().empty());

    // The list file: the statistics and the call scan cannot open a piece as a file.
    write(list, longLine + "\n");
    std::string l = list;
    EXPECT_EQ(ComputeStats(l.data()), -3);
    EXPECT_EQ(shown(), std::vector<std::string>{"ATTENTION User:|Could NOT open " + piece + " for reading!"});
    l = list;
    testing::internal::CaptureStderr();
    EXPECT_EQ(CallScan(l.data()), ERROR_BAD_NUMBER);  // the system's code: a name too long
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Could NOT open " + piece + " for reading!");
    // Loaded into the window: 100 slots of 254 characters; the rest is not read.
    l = list;
    EXPECT_EQ(LoadFileList(l.data()), 0);
    for (LONG i = 0; i < RM_FILE_SLOTS; ++i) EXPECT_EQ(lvm->lvm_Nodes[i].ln_Name, std::string(254, 'x')) << i;
}
