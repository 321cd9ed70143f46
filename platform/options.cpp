// options.cpp: the command line read by the C library's getopt_long, its own messages silenced:
// what is wrong is handed back for the program to say in its words.
#include "platform/options.h"

#include <getopt.h>

namespace {
constexpr int LONG_BASE = 256;  // getopt_long's code of spec i is LONG_BASE + i, beyond every letter
constexpr int OPERAND_CODE = 1;  // an operand, with the short options led by '-'

// '-': operands come back in order, where they stand; ':': a missing value is told apart from
// an unknown option.
std::string shortOptions(const std::vector<OptionSpec> &specs) {
    std::string letters = "-:";
    for (const OptionSpec &s : specs) {
        if (!s.letter) continue;
        letters += s.letter;
        if (s.takesValue) letters += s.optionalValue ? "::" : ":";
    }
    return letters;
}

std::vector<option> longOptions(const std::vector<OptionSpec> &specs) {
    std::vector<option> longs;
    for (size_t i = 0; i < specs.size(); ++i)
        longs.push_back({specs[i].name.c_str(),
                         !specs[i].takesValue      ? no_argument
                         : specs[i].optionalValue ? optional_argument
                                                  : required_argument,
                         nullptr, LONG_BASE + static_cast<int>(i)});
    longs.push_back({nullptr, 0, nullptr, 0});
    return longs;
}

int specOf(const std::vector<OptionSpec> &specs, int code) {
    if (code >= LONG_BASE) return code - LONG_BASE;
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].letter == code) return static_cast<int>(i);
    return OPERAND;
}

// How the option of that spec is written where it was given: -x for a letter, else --name.
std::string writtenAs(const std::vector<OptionSpec> &specs, int code) {
    int spec = specOf(specs, code);
    if (code < LONG_BASE) return std::string("-") + static_cast<char>(code);
    return "--" + specs[static_cast<size_t>(spec)].name;
}

// A long option getopt_long did not take: the specs whose names its name begins.
void unknownOrAmbiguous(const std::vector<OptionSpec> &specs, const std::string &word, OptionProblem &problem) {
    problem.word = word.substr(0, word.find('='));
    std::string name = problem.word.size() > 2 ? problem.word.substr(2) : std::string();  // after "--"
    for (size_t i = 0; i < specs.size(); ++i)
        if (!name.empty() && specs[i].name.compare(0, name.size(), name) == 0)
            problem.candidates.push_back(static_cast<int>(i));
    problem.error = problem.candidates.size() > 1 ? OptionError::Ambiguous : OptionError::Unknown;
    if (problem.error == OptionError::Unknown) problem.candidates.clear();
}

OptionProblem problemOf(int code, int argc, char *const *argv, const std::vector<OptionSpec> &specs) {
    OptionProblem problem;
    if (code == ':') {  // optopt: the option that lacks its value
        problem.error = OptionError::NeedsValue;
        problem.option = specOf(specs, optopt);
        problem.word = writtenAs(specs, optopt);
    } else if (optopt >= LONG_BASE) {  // --name=VALUE for an option that takes none
        problem.error = OptionError::TakesNoValue;
        problem.option = specOf(specs, optopt);
        problem.word = writtenAs(specs, optopt);
    } else if (optopt != 0) {  // a letter no option has
        problem.error = OptionError::Unknown;
        problem.word = std::string("-") + static_cast<char>(optopt);
    } else {  // a long name no option has, or the prefix of more than one; optind is past it
        int at = optind - 1;
        unknownOrAmbiguous(specs, at > 0 && at < argc ? argv[at] : "--", problem);
    }
    return problem;
}
}  // namespace

bool ReadOptions(int argc, char *const *argv, const std::vector<OptionSpec> &specs, std::vector<OptionWord> &words,
                 OptionProblem &problem) {
    words.clear();
    problem = OptionProblem{};
    if (argc < 1 || !argv) return true;
    std::string letters = shortOptions(specs);
    std::vector<option> longs = longOptions(specs);
    opterr = 0;  // no message of the library's own
    optind = 0;  // a new start: getopt_long keeps its state between calls
    for (;;) {
        int code = getopt_long(argc, argv, letters.c_str(), longs.data(), nullptr);
        if (code == -1) break;
        if (code == '?' || code == ':') {
            problem = problemOf(code, argc, argv, specs);
            return false;
        }
        int spec = code == OPERAND_CODE ? OPERAND : specOf(specs, code);
        words.push_back({spec, optarg ? optarg : ""});
    }
    for (int i = optind; i < argc; ++i) words.push_back({OPERAND, argv[i]});  // after "--"
    return true;
}
