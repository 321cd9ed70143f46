// graph_fixture.h: the call graph's tests: an empty model and location table, the engine's
// user interface recorded, small programs built through the call recording as the scanner
// would record them, and the views written into texts.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/views/graphwriter.h"
#include "tests/support/test_support.h"

// What the engine told the user since the test began: "TITLE|BODY" for every alarm, question
// (answered ABORT) and piece of advice.
extern std::vector<std::string> ToldByEngine;

// The rules in force for one test: the model emptied (the tables at the rules' sizes) when the
// rules change and again when they are put back.
struct RulesInForce {
    explicit RulesInForce(crules::RuleSet rules) : before(CRules) {
        ResetModel();
        CRules = rules;
    }
    ~RulesInForce() {
        ResetModel();
        CRules = before;
    }
    crules::RuleSet before;
};

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A module and the functions it defines, as a defined-functions file gives them.
    void module(const char *path, std::initializer_list<const char *> defined);
    // The body of a defined function in a module and the calls it makes, in order (a name
    // given twice is called twice), as the call scanner records them.
    void body(const char *path, const char *function, std::initializer_list<const char *> calls);
    // A module of length functions c0, c1, ..., each calling the next once.
    void chain(const char *path, int length);
    // Counts the modules as the profile run does, keeps the graph and records the roots.
    const CallGraph &keep(const std::vector<std::string> &roots = {"main"});
    // The index of the function of that name in the kept graph (-1: none).
    static LONG id(const char *name) { return KeptCallGraph().find(name); }

    // What a writer writes for a selection (and the callers trees of trees), into a
    // temporary file of its own or into the one given (the report, for the callers tree).
    static std::string write(const GraphWriter &writer, const GraphSelection &shown,
                             const std::vector<size_t> &trees = {}, FILE *into = nullptr);
    static std::string textOf(FILE *file);  // everything written to it so far
    // The view of that name (the view table's) written to path, as the front ends write it.
    static bool writeView(const char *name, const std::string &path);

public:
    // The worked examples, built by the call recording (lines in the comments of the .cpp).
    void demoProgram();       // demo.c: main calls a and b, a calls b, b calls printf
    void recursionProgram();  // rec.c: main calls f; f calls f and then g
    void mutualProgram();     // mutual.c: main calls even; even calls odd; odd calls even
    void callbackProgram();   // sort.c: sort passes cmp to qsort; main calls sort
    void libraryProgram();    // lib.c, no main: lib_open and lib_close call check; lib_close lib_flush

protected:

    std::string dir;  // a scratch directory, removed after the test; TMPDIR meanwhile, so
                      // that the engine's T: files are the test's own
    testsupport::EnvVar tmpdir{"TMPDIR"};
};
