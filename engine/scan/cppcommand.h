// cppcommand.h: the command that preprocesses a source: a compilation database entry's own
// compile command made a preprocessing one, or the --cpp command with the -I, -D and -U given.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan/compiledb.h"

struct PreprocessCommand {
    std::vector<std::string> words;  // the program (looked up as make looks it up) and its arguments
    std::string directory;           // where it runs; empty: the current directory
    std::string source;              // the source it preprocesses, as the messages name it
};

// The entry's command with what compiles or writes files taken out (-c; -o F, -oF, --output;
// -M, -MM, -MD, -MMD, -MG, -MP, -MF F, -MT T, -MQ T, -MJ F and their joined forms, the same
// given through -Wp, or -Xpreprocessor; -save-temps) and -E added at the end, so that the
// preprocessed text comes on the standard output and nothing is written. It runs in the
// entry's directory; the source stays where the command has it.
PreprocessCommand EntryPreprocessCommand(const CompileEntry &entry);

// The --cpp command: COMMAND (empty: "cc -E") split as SplitCommandWords splits it. error is
// set when it cannot be split or is empty.
struct CppCommand {
    std::vector<std::string> words;
    std::string error;
};
CppCommand MakeCppCommand(std::string_view command);
// An -I DIR, -D NAME[=VALUE] or -U NAME the user gave (option 'I', 'D' or 'U'), added to the
// command in the order given, each as two words.
void AddCppOption(CppCommand &cpp, char option, const std::string &value);
// The command that preprocesses source in the current directory: the --cpp command with the
// source last (a name that starts with '-' given as ./NAME, never read as an option).
PreprocessCommand SourcePreprocessCommand(const CppCommand &cpp, const std::string &source);
