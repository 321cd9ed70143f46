// cppcommand.cpp: a compile command made a preprocessing one; the --cpp command of a plain list.
#include "engine/scan/cppcommand.h"

#include "engine/scan/shellwords.h"

namespace {
// What becomes of a compile option in a preprocessing command.
enum class Fate { Kept, Dropped, DroppedWithNext };

bool startsLonger(const std::string &word, std::string_view prefix) {
    return word.size() > prefix.size() && word.compare(0, prefix.size(), prefix) == 0;
}

// The preprocessor's own dependency options (given through -Wp, or -Xpreprocessor), which
// would write a dependency file: -MD and -MMD take the file's name there.
Fate preprocessorFate(const std::string &word) {
    for (const char *alone : {"-M", "-MM", "-MG", "-MP"})
        if (word == alone) return Fate::Dropped;
    for (const char *withName : {"-MD", "-MMD", "-MF", "-MT", "-MQ"})
        if (word == withName) return Fate::DroppedWithNext;
    for (const char *joined : {"-MF", "-MT", "-MQ"})
        if (startsLonger(word, joined)) return Fate::Dropped;
    return Fate::Kept;
}

// The compiler driver's options that compile, or write a file beside the preprocessed text.
Fate driverFate(const std::string &word) {
    for (const char *alone : {"-c", "-M", "-MM", "-MD", "-MMD", "-MG", "-MP", "-save-temps", "--save-temps"})
        if (word == alone) return Fate::Dropped;
    for (const char *withName : {"-o", "--output", "-MF", "-MT", "-MQ", "-MJ"})
        if (word == withName) return Fate::DroppedWithNext;
    for (const char *joined : {"-o", "--output=", "-MF", "-MT", "-MQ", "-MJ", "-save-temps=", "--save-temps="})
        if (startsLonger(word, joined)) return Fate::Dropped;
    return Fate::Kept;
}

// An option whose value is the next word, whatever it looks like (-D -o is a macro named -o).
bool takesNextWord(const std::string &word) {
    for (const char *option : {"-I", "-D", "-U", "-include", "-imacros", "-isystem", "-iquote", "-idirafter",
                               "-iprefix", "-iwithprefix", "-iwithprefixbefore", "-isysroot", "--sysroot", "-x",
                               "-Xlinker", "-Xassembler", "-Xclang", "-L", "-l", "-T", "-u", "-z", "-A", "-e",
                               "--param", "-aux-info"})
        if (word == option) return true;
    return false;
}

// -Wp,A,B,... without the dependency options among A, B, ...; empty when none is left.
std::string withoutDependencies(const std::string &word) {
    std::vector<std::string> parts;
    size_t pos = 4;  // after "-Wp,"
    while (pos <= word.size()) {
        size_t comma = word.find(',', pos);
        parts.push_back(word.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    std::string kept;
    for (size_t i = 0; i < parts.size(); ++i) {
        Fate fate = preprocessorFate(parts[i]);
        if (fate == Fate::DroppedWithNext) ++i;
        if (fate == Fate::Kept) kept += "," + parts[i];
    }
    return kept.empty() ? std::string() : "-Wp" + kept;
}
}  // namespace

namespace {
// The option at words[i] (one word, or two with its value) added to kept unless it compiles or
// writes a file; gives the number of words it took. passedDropped: the next -Xpreprocessor
// word is the value of a dropped option.
size_t filterOption(const std::vector<std::string> &words, size_t i, bool &passedDropped, std::vector<std::string> &kept) {
    const std::string &w = words[i];
    bool hasNext = i + 1 < words.size();
    if (w == "-Xpreprocessor" && hasNext) {
        Fate fate = passedDropped ? Fate::Dropped : preprocessorFate(words[i + 1]);
        passedDropped = fate == Fate::DroppedWithNext;
        if (fate == Fate::Kept) kept.insert(kept.end(), {w, words[i + 1]});
        return 2;
    }
    if (takesNextWord(w) && hasNext) {
        kept.insert(kept.end(), {w, words[i + 1]});
        return 2;
    }
    if (w.compare(0, 4, "-Wp,") == 0) {
        std::string rest = withoutDependencies(w);
        if (!rest.empty()) kept.push_back(rest);
        return 1;
    }
    Fate fate = driverFate(w);
    if (fate == Fate::Kept) kept.push_back(w);
    return fate == Fate::DroppedWithNext ? 2 : 1;
}
}  // namespace

PreprocessCommand EntryPreprocessCommand(const CompileEntry &entry) {
    PreprocessCommand command;
    command.directory = entry.directory;
    command.source = entry.path;
    const std::vector<std::string> &words = entry.arguments;
    if (words.empty()) return command;
    command.words.push_back(words[0]);
    bool passedDropped = false;
    for (size_t i = 1; i < words.size();) i += filterOption(words, i, passedDropped, command.words);
    // -E last, before a "--" that ends the options (after it every word is a source).
    auto end = command.words.begin() + 1;
    while (end != command.words.end() && *end != "--") ++end;
    command.words.insert(end, "-E");
    return command;
}

CppCommand MakeCppCommand(std::string_view command) {
    SplitWords split = SplitCommandWords(command.empty() ? std::string_view("cc -E") : command);
    CppCommand cpp;
    if (!split.error.empty()) cpp.error = "the --cpp command cannot be split into words without a shell: " + split.error;
    else if (split.words.empty()) cpp.error = "the --cpp command is empty";
    else if (split.words[0].empty()) cpp.error = "the --cpp command's program is an empty word";
    else cpp.words = std::move(split.words);
    return cpp;
}

void AddCppOption(CppCommand &cpp, char option, const std::string &value) {
    cpp.words.push_back(std::string("-") + option);
    cpp.words.push_back(value);
}

PreprocessCommand SourcePreprocessCommand(const CppCommand &cpp, const std::string &source) {
    PreprocessCommand command;
    command.words = cpp.words;
    command.words.push_back(!source.empty() && source[0] == '-' ? "./" + source : source);
    command.source = source;
    return command;
}
