// options.h: a command line's options read as GNU tools read them (getopt_long): --name VALUE,
// --name=VALUE, --name[=VALUE] (an optional value), an unambiguous prefix of a name, -x VALUE, -xVALUE, short options grouped (-vh),
// "--" ending the options. Words are taken in order; a word that is no option is an operand.
#pragma once
#include <string>
#include <vector>

struct OptionSpec {
    std::string name;         // the long name, without "--"
    char letter = 0;          // the short form; 0 for none
    bool takesValue = false;  // the value is the rest of the word or the next word
    bool optionalValue = false;  // with takesValue: only --name=VALUE gives one (--name alone none)
};

constexpr int OPERAND = -1;  // OptionWord::option of a word that is no option

struct OptionWord {
    int option = OPERAND;  // the index of its spec
    std::string value;     // the option's value, or the operand itself
};

enum class OptionError { None, Unknown, Ambiguous, NeedsValue, TakesNoValue };

struct OptionProblem {
    OptionError error = OptionError::None;
    std::string word;             // the option as given ("--frob", "-x"), without any "=VALUE"
    int option = OPERAND;         // NeedsValue, TakesNoValue: the option's index in specs
    std::vector<int> candidates;  // Ambiguous: the specs whose names the prefix begins
};

// The words of argv[1] to argv[argc - 1], in order, the operands after "--" included. False at
// the first word that is no valid option, with what is wrong in problem.
bool ReadOptions(int argc, char *const *argv, const std::vector<OptionSpec> &specs, std::vector<OptionWord> &words,
                 OptionProblem &problem);
