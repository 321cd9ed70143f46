// options_test.cpp: command lines read as GNU tools read them: long names, their unambiguous
// prefixes and --name=VALUE, short forms alone, with their value attached or grouped, operands
// in order wherever they stand, "--", and each kind of wrong option told with its word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/options.h"

namespace {
// The position in this list is the option number that the reader reports, so the tests depend on
// the order: candidates {2, 3} are "jobs" and "json". A 0 in the second place means no short form.
// "jobs" and "json" share "j" to make "--j" ambiguous, while "--o" fits "output" alone.
const std::vector<OptionSpec> SPECS = {
    {"output", 'o', true}, {"verbose", 'v', false}, {"jobs", 'j', true},
    {"json", 0, true},     {"batch", 0, false},     {"help", 'h', false},
};

// The words read: an option as its name (NAME=VALUE when it takes one), an operand as <TEXT>.
std::vector<std::string> shown(const std::vector<OptionWord> &words) {
    std::vector<std::string> out;
    for (const OptionWord &w : words) {
        // OPERAND is no index into SPECS, so it has to be sorted out before the lookup below.
        if (w.option == OPERAND) {
            out.push_back("<" + w.value + ">");
            continue;
        }
        const OptionSpec &s = SPECS[static_cast<size_t>(w.option)];
        // The "=" is kept for an empty value, so "--json=" shows as "json=" and differs from an
        // option that takes none.
        out.push_back(s.name + (s.takesValue ? "=" + w.value : ""));
    }
    return out;
}

struct Read {
    bool ok;
    std::vector<OptionWord> words;
    OptionProblem problem;
};

Read read(std::vector<std::string> args) {
    // The program name goes in before any pointer is taken, because inserting moves the strings
    // and would leave earlier pointers stale. The closing null pointer follows the C convention
    // for argv and is not counted in the size passed.
    args.insert(args.begin(), "Ramulet");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Read r;
    r.ok = ReadOptions(static_cast<int>(args.size()), argv.data(), SPECS, r.words, r.problem);
    return r;
}
}  // namespace

TEST(Options, EveryFormOfAnOptionAndOperandsInOrder) {
    // A group may end in an option with a value: "-vo" "x" gives "verbose" and "output=x". After
    // "--" even "-v" is an operand, and the "--" itself is not reported.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> words;
    } cases[] = {
        {{"--output", "wf"}, {"output=wf"}},
        {{"--output=wf"}, {"output=wf"}},
        {{"--outp", "wf"}, {"output=wf"}},
        {{"--o=wf"}, {"output=wf"}},
        {{"-o", "wf"}, {"output=wf"}},
        {{"-owf"}, {"output=wf"}},
        {{"-vh"}, {"verbose", "help"}},
        {{"-vo", "x"}, {"verbose", "output=x"}},
        {{"--jobs=2", "--json=-"}, {"jobs=2", "json=-"}},
        {{"--jo", "2", "--js", "g.json"}, {"jobs=2", "json=g.json"}},
        {{"--json", ""}, {"json="}},
        {{"--json="}, {"json="}},
        {{"--output", "--json"}, {"output=--json"}},  // a value may begin with a dash
        {{"-o", "a", "--output", "b", "-ob"}, {"output=a", "output=b", "output=b"}},
        {{"a.c", "--batch", "b.c", "-v", "c.c"}, {"<a.c>", "batch", "<b.c>", "verbose", "<c.c>"}},
        {{"-"}, {"<->"}},
        {{"a.c", "--", "-v", "--batch"}, {"<a.c>", "<-v>", "<--batch>"}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Read r = read(c.args);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(shown(r.words), c.words);
    }
}

TEST(Options, OperandsStayInOrderWhateverPosixlyCorrectSays) {
    // GNU getopt stops at the first operand when this variable is set, which would turn "-v" into
    // an operand here.
    setenv("POSIXLY_CORRECT", "1", 1);
    Read r = read({"a.c", "-v", "b.c"});
    unsetenv("POSIXLY_CORRECT");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(shown(r.words), (std::vector<std::string>{"<a.c>", "verbose", "<b.c>"}));
}

TEST(Options, AWrongOptionIsToldByItsWordAndEndsTheReading) {
    // The word names the option at fault, not the whole argument: "--frob=1" gives "--frob", and
    // "-vx" gives "-x". A unique prefix is told in full, so "--outp" gives "--output", while a
    // short form stays short. The option number is OPERAND when no single option was found, and
    // candidates are filled for an ambiguous prefix.
    struct Case {
        std::vector<std::string> args;
        OptionError error;
        std::string word;
        int option;
        std::vector<int> candidates;
    } cases[] = {
        {{"--frobnicate"}, OptionError::Unknown, "--frobnicate", OPERAND, {}},
        {{"--frob=1"}, OptionError::Unknown, "--frob", OPERAND, {}},
        {{"-x"}, OptionError::Unknown, "-x", OPERAND, {}},
        {{"-vx"}, OptionError::Unknown, "-x", OPERAND, {}},
        {{"--verbose", "--frob", "--help"}, OptionError::Unknown, "--frob", OPERAND, {}},
        {{"--j", "2"}, OptionError::Ambiguous, "--j", OPERAND, {2, 3}},
        {{"--j=2"}, OptionError::Ambiguous, "--j", OPERAND, {2, 3}},
        {{"--output"}, OptionError::NeedsValue, "--output", 0, {}},
        {{"--outp"}, OptionError::NeedsValue, "--output", 0, {}},
        {{"a.c", "-o"}, OptionError::NeedsValue, "-o", 0, {}},
        {{"--batch=yes"}, OptionError::TakesNoValue, "--batch", 4, {}},
        {{"--bat=yes"}, OptionError::TakesNoValue, "--batch", 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Read r = read(c.args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problem.error, c.error);
        EXPECT_EQ(r.problem.word, c.word);
        EXPECT_EQ(r.problem.option, c.option);
        EXPECT_EQ(r.problem.candidates, c.candidates);
    }
    EXPECT_TRUE(read({"-v"}).ok);  // the next reading starts afresh
}
