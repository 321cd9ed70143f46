// target_preprocess.cpp: fuzz target of what preprocessing reads from outside: the first byte
// chooses a compilation database, a command line to split, a preprocessed text to map, or a
// --cpp command with its options. Nothing is run: the commands are only made. A database that
// is JSON is also read by nlohmann-json's own parser: it has the entries the reader counted; and
// on a sampled share it is read from a file, as --compile-commands reads it.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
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
constexpr uint64_t FILE_SHARE = 16;  // the database also read from a file on one input in 16

// The database as nlohmann-json's own parser reads it (no document built for a text it refuses):
// a list whose every element the reader took as an entry, kept or counted.
void checkAgainstJson(std::string_view text, const CompileDatabase &db) {
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        fuzz::Check(!db.error.empty(), NAME, "a text that is not JSON was read as a database");
        return;
    }
    if (!doc.is_array()) {
        fuzz::Check(!db.error.empty(), NAME, "JSON that is no list was read as a database");
        return;
    }
    if (!db.error.empty()) return;
    fuzz::Check(db.entries.size() + db.otherLanguages + db.repeated == doc.size(), NAME,
                "the database's entries are not the list's elements");
    for (const CompileEntry &e : db.entries) {
        fuzz::Check(e.number >= 1 && e.number <= doc.size(), NAME, "an entry's number is not its place");
        const nlohmann::json &j = doc[e.number - 1];
        fuzz::Check(j.is_object() && j.contains("file") && j["file"] == e.file, NAME, "an entry is not its element");
        fuzz::Check(e.path.find("/./") == std::string::npos && e.path.find("//") == std::string::npos &&
                        (e.path[0] != '/' || e.path.find("/../") == std::string::npos),
                    NAME, "an entry's path is not folded");
    }
}

// The text read from a file: the same database, its messages naming the file.
void checkFromFile(std::string_view text, const CompileDatabase &db) {
    static const std::string dir = fuzz::ScratchPath("cdb");
    static const std::string file = dir + "/compile_commands.json";
    static const bool made = mkdir(dir.c_str(), 0700) == 0;
    (void)made;
    if (!fuzz::WriteFile(file, reinterpret_cast<const uint8_t *>(text.data()), text.size())) return;
    CompileDatabase read = ReadCompileDatabase(dir);  // the directory stands for its file
    fuzz::Check(read.entries.size() == db.entries.size() && read.error.empty() == db.error.empty(), NAME,
                "the database read from a file is another");
    for (size_t i = 0; i < read.entries.size(); ++i)
        fuzz::Check(read.entries[i].file == db.entries[i].file && read.entries[i].arguments == db.entries[i].arguments,
                    NAME, "an entry read from a file is another");
}

// A database read whole or refused whole; what it keeps is C, folded, each source once, and
// its preprocessing commands compile nothing.
void database(std::string_view text, bool fromFile) {
    CompileDatabase db = ParseCompileDatabase(text, "/base", "cdb.json");
    checkAgainstJson(text, db);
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
        // -E the last option: the last word, or the one before a "--" that ends the options.
        auto optionsEnd = std::find(command.words.begin() + 1, command.words.end(), std::string("--"));
        fuzz::Check(optionsEnd - command.words.begin() >= 2 && *(optionsEnd - 1) == "-E", NAME,
                    "no -E at the end of the command's options");
        for (const std::string &w : command.words)
            fuzz::Check(w != "-save-temps", NAME, "a command that writes files");
    }
    if (fromFile) checkFromFile(text, db);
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

// A marker written out again (its file escaped as a preprocessor writes it) reads as itself.
void checkMarkerRoundTrip(const LineMarker &m) {
    if (!m.named) return;
    std::string line = "# " + std::to_string(m.line) + " \"";
    for (unsigned char c : m.file) {
        if (c == '\\' || c == '"') line += std::string("\\") + static_cast<char>(c);
        else if (c == '\n') line += "\\n";
        else if (c == 0) line += '\0';  // kept raw: the reader keeps an escaped NUL as its text
        else if (c < 0x20 || c >= 0x7f) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            line += octal;
        } else {
            line += static_cast<char>(c);
        }
    }
    line += "\"";
    for (unsigned bit = 0; bit < 4; ++bit)
        if (m.flags & (1u << bit)) line += " " + std::to_string(bit + 1);
    std::optional<LineMarker> again = ParseLineMarker(line);
    fuzz::Check(again && again->line == m.line && again->file == m.file && again->flags == m.flags, NAME,
                "a marker written out again reads as another");
}

// One place a line; a marker's names no file; every other names one of the table's files; the
// mapper fed line by line gives the same places; a line follows the one before in its file
// unless a marker stands between them.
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
    LineMapper mapper("start.c");
    std::optional<SourcePlace> previous;
    size_t i = 0;
    for (size_t pos = 0; pos < text.size(); ++i) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        std::optional<LineMarker> marker = ParseLineMarker(line);
        std::optional<SourcePlace> place = mapper.Feed(line);
        fuzz::Check(place.has_value() != marker.has_value(), NAME, "a marker is given a place, or a line none");
        if (marker) {
            checkMarkerRoundTrip(*marker);
            fuzz::Check(table.lines[i].file == NO_FILE, NAME, "a marker has a place in the table");
            previous.reset();
            continue;
        }
        fuzz::Check(table.lines[i].file == place->file && table.lines[i].line == place->line &&
                        mapper.FileName(place->file) == table.files[place->file].name,
                    NAME, "the mapper fed line by line gives another place than the table");
        fuzz::Check(!previous || (place->file == previous->file && place->line == previous->line + 1), NAME,
                    "a line does not follow the one before it");
        previous = place;
    }
}

// The --cpp command: split as the shell splits it ("cc -E" when empty; refused without a
// program), the options two words
// each in order, the source last, never read as an option.
void cpp(std::string_view text) {
    size_t bar = text.find('|');
    std::string_view command = text.substr(0, bar);
    CppCommand made = MakeCppCommand(command);
    SplitWords split = SplitCommandWords(command.empty() ? std::string_view("cc -E") : command);
    fuzz::Check(made.error.empty() == (split.error.empty() && !split.words.empty() && !split.words[0].empty()), NAME,
                "a --cpp command refused or taken against its words");
    if (!made.error.empty()) return;
    fuzz::Check(made.words == split.words, NAME, "the --cpp command's words are not the line's");
    std::vector<std::string> values;
    std::string source = "src.c";
    for (size_t at = bar; at != std::string_view::npos && at < text.size();) {
        size_t next = text.find('|', at + 1);
        std::string_view part = text.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
        at = next;
        if (part.empty()) continue;
        char option = "IDU"[static_cast<unsigned char>(part[0]) % 3];
        values.emplace_back(part.substr(1));
        AddCppOption(made, option, values.back());
        source = std::string(part.substr(1));
    }
    fuzz::Check(made.words.size() == split.words.size() + 2 * values.size(), NAME, "an option is not two words");
    for (size_t v = 0; v < values.size(); ++v)
        fuzz::Check(made.words[split.words.size() + 2 * v + 1] == values[v], NAME, "an option's value changed");
    PreprocessCommand command2 = SourcePreprocessCommand(made, source);
    fuzz::Check(command2.source == source && command2.words.size() == made.words.size() + 1, NAME,
                "the source is not the last word");
    const std::string &last = command2.words.back();
    fuzz::Check(last == source || (source[0] == '-' && last == "./" + source), NAME, "the source changed");
    fuzz::Check(last.empty() || last[0] != '-', NAME, "the source can be read as an option");
}
}  // namespace

int FuzzPreprocess(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: database(text, fuzz::Sampled(data, size, FILE_SHARE)); break;
    case 1: words(text); break;
    case 2: lines(text); break;
    default: cpp(text); break;
    }
    return 0;
}
