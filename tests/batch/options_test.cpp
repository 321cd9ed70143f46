// options_test.cpp: batch mode's command line read as GNU tools read theirs: --name=VALUE,
// unambiguous prefixes, the short forms of cflow and make, options that accumulate in order,
// sources in order wherever they stand, and a clear line for every option that is wrong.
#include <string>
#include <vector>

#include "tests/batch/fixture.h"

namespace {
using Options = Batch;
using Args = std::vector<std::string>;
}  // namespace

// Each way of writing the same options gives the same report and the same JSON file.
TEST_F(Options, EveryFormOfTheSameOptionsGivesTheSameRun) {
    const Args forms[] = {
        {"--output", "wf", "--depth", "2", "--callers", "table_find", "--jobs", "2", "--json", "wf.json"},
        {"--output=wf", "--depth=2", "--callers=table_find", "--jobs=2", "--json=wf.json"},
        {"--outp", "wf", "--dep", "2", "--call", "table_find", "--jo", "2", "--js", "wf.json"},
        {"-o", "wf", "-d", "2", "-r", "table_find", "-j", "2", "--json", "wf.json"},
        {"-owf", "-d2", "-rtable_find", "-j2", "--json=wf.json"},
    };
    std::string firstReport, firstJson;
    for (const Args &form : forms) {
        SCOPED_TRACE(testing::PrintToString(form));
        Outcome r = runOnExamples(form);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string text = report("wf.diagram"), json = report("wf.json");
        EXPECT_TRUE(contains(text, "Callers of table_find:")) << text;
        if (firstReport.empty()) {
            firstReport = text;
            firstJson = json;
        }
        EXPECT_EQ(text, firstReport);
        EXPECT_EQ(json, firstJson);
        fs::remove(dir / "wf.diagram");
        fs::remove(dir / "wf.json");
    }
}

TEST_F(Options, VerboseAndHelpHaveTheirShortFormsAlsoGrouped) {
    Outcome verbose = runOnExamples({"-v", "-o", "v"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_TRUE(contains(verbose.err, "Scanning for Function Calls...\n")) << verbose.err;
    for (const Args &args : {Args{"-h"}, Args{"--batch", "-vh"}, Args{"--he"}, Args{"--batch", "--help=no"}}) {
        Outcome help = run(args, false);
        if (args.back() == "--help=no") {  // a value for an option that takes none
            EXPECT_EQ(help.status, 20);
            EXPECT_EQ(help.err, "Ramulet: --help takes no value\nRamulet: try 'Ramulet --help'.\n");
            continue;
        }
        EXPECT_EQ(help.status, 0) << testing::PrintToString(args) << help.err;
        EXPECT_EQ(help.out.substr(0, 15), "Usage: Ramulet ") << testing::PrintToString(args);
    }
    Outcome version = run({"--vers"}, false);  // a prefix asks for batch mode's version too
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Ramulet 2.0\n");
}

// The help shows each short form beside its long name.
TEST_F(Options, TheHelpListsEveryShortForm) {
    Outcome r = run({"--help"}, false);
    for (const char *head : {"  -o, --output NAME ", "  -d, --depth N ", "  -r, --callers NAME ", "  -j, --jobs N ",
                             "  -v, --verbose ", "  -h, --help "})
        EXPECT_TRUE(contains(r.out, std::string("\n") + head)) << head;
    EXPECT_TRUE(contains(r.out, "--NAME=VALUE"));
}

// A wrong option is one line saying what is wrong, then the pointer to the help; status 20 and
// nothing written.
TEST_F(Options, AWrongOptionIsOneClearLineAndStatus20) {
    struct Case {
        Args args;
        const char *says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--frob=1"}, "unknown option --frob"},
        {{"-x"}, "unknown option -x"},
        {{"-vx"}, "unknown option -x"},
        {{"--j", "2"}, "ambiguous option --j: --jobs or --json?"},
        {{"--r=x"}, "ambiguous option --r: --right, --rules, --roots or --references?"},
        {{"--ve"}, "ambiguous option --ve: --verbose or --version?"},
        {{"--output"}, "--output needs a value"},
        {{"--outp"}, "--output needs a value"},
        {{"-o"}, "-o needs a value"},
        {{"--verbose=yes"}, "--verbose takes no value"},
        {{"--keep=yes"}, "--keep-going takes no value"},
        {{"-d", "two"}, "--depth needs a whole number of levels, 0 or more, not 'two'"},
        {{"-j", "65"}, "--jobs needs a whole number from 0 to 64, not '65'"},
        {{"--len=abc"}, "--length needs a whole number, not 'abc'"},
    };
    for (const Case &c : cases) {
        Args args = c.args;
        args.insert(args.begin(), {"--batch", "words.c"});
        Outcome r = run(args, false);
        EXPECT_EQ(r.status, 20) << c.says;
        EXPECT_EQ(r.err, std::string("Ramulet: ") + c.says + "\nRamulet: try 'Ramulet --help'.\n");
        EXPECT_FALSE(fs::exists(dir / "Ramula_Output.diagram")) << c.says;
    }
}

// --callers, --exclude, --set and a --function after the first keep every value, in order;
// the sources are the words that are no options, in order, "--" ending the options.
TEST_F(Options, RepeatedOptionsAccumulateInOrderAndSourcesKeepTheirOrder) {
    Outcome r = runOnExamples({"-o", "acc", "-r", "table_add", "--callers=table_find", "--set", "OUTPUTSUFFIX=.a",
                               "--set=OUTPUTSUFFIX=.b", "--function", "main", "--func=table_init"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "acc.a"));
    std::string text = report("acc.b");
    size_t add = text.find("Callers of table_add:"), find = text.find("Callers of table_find:");
    ASSERT_NE(add, std::string::npos) << text;
    ASSERT_NE(find, std::string::npos) << text;
    EXPECT_LT(add, find);
    size_t second = text.find("| table_init        |\n     -+ table.c");  // the further root's diagram
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(text.find("| main              |"), second);

    ASSERT_EQ(runOnExamples({"-o", "x", "--graph", "g.dot", "--exclude", "table_*", "--excl=sort_*"}).status, 0);
    std::string graph = report("g.dot");
    EXPECT_TRUE(contains(graph, "label=\"read_words\"")) << graph;
    EXPECT_FALSE(contains(graph, "label=\"table_init\"")) << graph;
    EXPECT_FALSE(contains(graph, "label=\"sort_table\"")) << graph;

    fs::copy_file(dir / "wordfreq.c", dir / "-w.c");
    Outcome order = run({"words.c", "--batch", "-o", "order", "table.c", "--set", "LISTFILENAME=built.rm", "--",
                         "-w.c"});
    ASSERT_EQ(order.status, 0) << order.err;
    EXPECT_EQ(readFile(dir / "built.rm"), "words.c\ntable.c\n-w.c\n");
}
