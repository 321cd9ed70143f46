// batchoptions.h: batch mode's command line: the options, one row each, from which the line is
// read (GNU style, through platform/options.h) and --help is written, and what they ask for.
#pragma once
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "platform/types.h"

// One option: --NAME (and -LETTER), the value it takes, its help, and what it does with its
// value: false, with why saying what is wrong.
struct BatchOption {
    std::string name;
    char letter = 0;
    std::string value;  // the value's name in --help (NAME, N, FILE); empty: it takes none
    std::string help;   // words, wrapped to the help's width; '\n' starts a new line
    std::function<bool(const std::string &value, std::string &why)> take;
    bool optional = false;  // the value is optional: --NAME=VALUE gives it, --NAME alone none
};

// A number typed into a window field after ticking its box.
struct NumberOption {
    CONST_STRPTR option;
    int checkbox, field;
    std::string value;  // empty: not given
};

// What the command line asks for; the views' options are batchviews.h's.
struct BatchOptions {
    std::string list, output, function, rules;
    bool statsOnly = false, answerContinue = false, keepGoing = false, verbose = false;
    bool help = false, version = false;
    std::vector<NumberOption> numbers;  // --length, --width, --right, --left
    std::vector<std::string> settings;  // TOOLTYPE=VALUE, in the order given
    std::vector<std::string> sources;   // the words that are no options, in order
    // The preprocessor: --compile-commands, --cpp[=COMMAND], and -I, -D, -U in the order given.
    std::string compileCommands;
    bool cpp = false;
    std::string cppCommand;
    std::vector<std::pair<char, std::string>> cppOptions;
    BatchOptions();
};

constexpr CONST_STRPTR TO_STANDARD_OUTPUT = "-";  // --output -: the report on the standard output

// Reads the command line into o and the view options, then checks what its words say
// together. False after one line saying what is wrong, and one pointing to --help.
bool ParseBatchArguments(int argc, char **argv, BatchOptions &o);
// A problem with what the user gave: "Ramulet: WHY", then "Ramulet: try 'Ramulet --help'."; false.
bool BatchUsageProblem(const std::string &why);
// "WHAT is longer than LIMIT characters: " and the text's beginning.
std::string LongerThan(const std::string &what, const std::string &text, size_t limit);
