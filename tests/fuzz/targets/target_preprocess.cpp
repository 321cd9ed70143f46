// target_preprocess.cpp: fuzz target of what preprocessing reads from outside: the first byte
// chooses a compilation database, a command line to split, or a preprocessed text to map.
// Nothing is run: the commands are only made.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan/compiledb.h"
#include "engine/scan/cppcommand.h"
#include "engine/scan/linemarks.h"
#include "engine/scan/shellwords.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "preprocess";

// A database read whole or refused whole; what it keeps is C, folded, each source once, and
// its preprocessing commands compile nothing.
void database(std::string_view text) {
    CompileDatabase db = ParseCompileDatabase(text, "/base", "cdb.json");
    fuzz::Check(db.error.empty() || db.entries.empty(), NAME, "a refused database kept entries");
    std::vector<std::string> seen;
    for (const CompileEntry &e : db.entries) {
        fuzz::Check(!e.arguments.empty() && !e.arguments[0].empty(), NAME, "an entry without its compiler");
        fuzz::Check(FoldPath(e.path) == e.path, NAME, "an entry's path is not folded");
        fuzz::Check(e.file.size() >= 2 && e.file.compare(e.file.size() - 2, 2, ".c") == 0, NAME, "not a C entry");
        for (const std::string &s : seen) fuzz::Check(s != e.path, NAME, "a source kept twice");
        if (seen.size() < 64) seen.push_back(e.path);
        PreprocessCommand command = EntryPreprocessCommand(e);
        fuzz::Check(!command.words.empty() && command.words[0] == e.arguments[0], NAME, "the compiler changed");
        fuzz::Check(command.words.size() <= e.arguments.size() + 1, NAME, "words added to the command");
        bool preprocessOnly = false;
        for (const std::string &w : command.words) preprocessOnly = preprocessOnly || w == "-E";
        fuzz::Check(preprocessOnly, NAME, "no -E in the command");
    }
}

// Words split back from the line that quotes each of them are the same words.
void words(std::string_view line) {
    SplitWords split = SplitCommandWords(line);
    fuzz::Check(split.error.empty() || split.words.empty(), NAME, "a refused line gave words");
    if (!split.error.empty()) return;
    std::string quoted;
    for (const std::string &w : split.words) {
        quoted += "'";
        for (char c : w) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += "' ";
    }
    SplitWords again = SplitCommandWords(quoted);
    fuzz::Check(again.error.empty() && again.words == split.words, NAME, "quoted words split differently");
}

// One place a line; a marker's names no file; every other names one of the table's files.
void lines(std::string_view text) {
    LineTable table = MapLines(text, "start.c");
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        size_t end = text.find('\n', pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
    }
    fuzz::Check(table.lines.size() == count, NAME, "not one place a line");
    for (const SourcePlace &p : table.lines)
        fuzz::Check(p.file == NO_FILE || p.file < table.files.size(), NAME, "a place in no file");
}
}  // namespace

int FuzzPreprocess(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0: database(text); break;
    case 1: words(text); break;
    default: lines(text); break;
    }
    return 0;
}
