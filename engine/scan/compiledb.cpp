// compiledb.cpp: the compilation database read, its C entries kept; read with nlohmann-json's
// event parser, so that no document is built and no nesting is followed deeper than needed.
#include "engine/scan/compiledb.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <new>
#include <unordered_set>

#include "engine/ownedfile.h"
#include "engine/scan/shellwords.h"
#include "engine/streams.h"
#include "platform/dos.h"

namespace {
using json = nlohmann::json;

// An entry as the file gives it, before it is checked.
struct RawEntry {
    std::string directory, file, command, output;
    std::vector<std::string> arguments;
    // Set as soon as the key is read, so a field given as an empty string can be told from one
    // left out; the two get different messages.
    bool hasDirectory = false, hasFile = false, hasCommand = false, hasArguments = false, hasOutput = false;
};

// An absolute name, or an empty dir, gives the name unchanged; otherwise one slash joins them:
// "/b" and "c" give "/b/c", as do "/b/" and "c".
std::string joinPath(const std::string &dir, const std::string &name) {
    if (dir.empty() || (!name.empty() && name[0] == '/')) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string baseName(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(const std::string &text, std::string_view end) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than end.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A compiler cache or distributor that runs the compiler named after it.
bool isLauncher(const std::string &program) {
    std::string name = baseName(program);
    for (const char *launcher : {"ccache", "sccache", "distcc", "icecc", "buildcache"})
        if (name == launcher) return true;
    return false;
}

// The command compiles its source as C: not with a C++ driver (g++, clang++, c++), and with no
// -x naming another language (-x c and -x none are C for a .c file).
bool compilesAsC(const std::vector<std::string> &words) {
    // words must not be empty; finishEntry checks that before it calls keep. A launcher is stepped
    // over only when a word follows it: in "ccache gcc -c a.c" the compiler is word 1, while a
    // lone "ccache" counts as the compiler itself.
    size_t compiler = words.size() > 1 && isLauncher(words[0]) ? 1 : 0;
    // Looked for anywhere in the base name, so a prefixed or versioned driver such as
    // "x86_64-linux-gnu-g++-12" is caught, while "++" in a directory name does not matter.
    if (baseName(words[compiler]).find("++") != std::string::npos) return false;
    for (size_t i = compiler + 1; i < words.size(); ++i) {
        const std::string &w = words[i];
        std::string language;
        if (w == "-Xlinker" || w == "-Xpreprocessor" || w == "-Xassembler" || w == "-Xclang") {
            ++i;  // its argument is another program's option, never a language
            continue;
        }
        // Both spellings are read: "-x c++" takes the next word and steps over it, "-xc++" is cut
        // after two characters. A "-x" that ends the command names no language and is passed over.
        if (w == "-x" && i + 1 < words.size()) language = words[++i];
        else if (w.size() > 2 && w.compare(0, 2, "-x") == 0) language = w.substr(2);
        else continue;
        if (language != "c" && language != "none") return false;
    }
    return true;
}

// The parser calls one handler for each JSON event, and a handler that returns false stops the
// parse. level_ tells where in the expected shape (a list of entries, with an arguments list
// inside) the next event falls, so each handler can accept the value, pass it over or report it.
// An entry gathers in raw_ and is checked only at its closing brace, since its fields may come in
// any order.
class DatabaseReader : public json::json_sax_t {
public:
    DatabaseReader(const std::string &base, const std::string &name, CompileDatabase &db)
        : base_(base), name_(name), db_(db) {}

    bool null() override { return scalar("null"); }
    bool boolean(bool) override { return scalar("true or false"); }
    bool number_integer(number_integer_t) override { return scalar("a number"); }
    bool number_unsigned(number_unsigned_t) override { return scalar("a number"); }
    bool number_float(number_float_t, const string_t &) override { return scalar("a number"); }
    bool binary(binary_t &) override { return scalar("binary data"); }
    bool string(string_t &value) override;
    bool start_object(std::size_t) override;
    bool key(string_t &name) override;
    bool end_object() override;
    bool start_array(std::size_t) override;
    bool end_array() override;
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &ex) override;

private:
    enum Level { Top, InList, InEntry, InArguments };

    bool scalar(const char *kind);
    bool fail(const std::string &why);
    bool entryFails(const std::string &why);
    bool otherThanEntry(const char *kind);
    bool finishEntry();
    bool keep(RawEntry &raw, std::vector<std::string> words);
    // The string field of the entry that key_ names; null for a key the database does not use.
    std::string *field(bool **given);

    // These references are not copies: the base, the name and the database must outlive the
    // reader.
    const std::string &base_;
    const std::string &name_;
    CompileDatabase &db_;
    // Goes from Top to InList at the outer "[", to InEntry at "{", to InArguments at the
    // arguments' "[", and back the same way. It stands still while skipping_ is above zero.
    Level level_ = Top;
    size_t skipping_ = 0;  // nesting of an unknown field's object or array being passed over
    size_t number_ = 0;    // the entry being read, from 1
    RawEntry raw_;
    // The last key read in the entry itself; keys nested in a skipped field leave it alone, so it
    // still names the field whose value is arriving.
    std::string key_;
    std::unordered_set<std::string> paths_;  // the sources kept so far
};

bool DatabaseReader::fail(const std::string &why) {
    // The first message stays, being nearest to the cause; the false returned is what stops the
    // parser.
    if (db_.error.empty()) db_.error = name_ + ": " + why;
    return false;
}

bool DatabaseReader::entryFails(const std::string &why) {
    std::string where = "entry " + std::to_string(number_);
    // The source can be named only when its field came before the fault, so a message reads
    // "db.json: entry 3 (a.c): ..." or just "db.json: entry 3: ...".
    if (!raw_.file.empty()) where += " (" + raw_.file + ")";
    return fail(where + ": " + why);
}

// A value of the list that is not an object: the entry of its place is wrong.
bool DatabaseReader::otherThanEntry(const char *kind) {
    // The wrong value still takes up a place in the list, so it is counted, and raw_ is emptied
    // lest the message name the previous entry's source.
    ++number_;
    raw_ = RawEntry();
    return entryFails(std::string("not an object but ") + kind);
}

std::string *DatabaseReader::field(bool **given) {
    struct Field {
        const char *key;
        std::string RawEntry::*text;
        bool RawEntry::*seen;
    };
    // Only the fields that hold a string are listed; "arguments" is a list, so the callers test
    // for it by name wherever field gives null.
    static const Field fields[] = {{"directory", &RawEntry::directory, &RawEntry::hasDirectory},
                                   {"file", &RawEntry::file, &RawEntry::hasFile},
                                   {"command", &RawEntry::command, &RawEntry::hasCommand},
                                   {"output", &RawEntry::output, &RawEntry::hasOutput}};
    for (const Field &f : fields) {
        if (key_ != f.key) continue;
        *given = &(raw_.*f.seen);
        return &(raw_.*f.text);
    }
    return nullptr;
}

bool DatabaseReader::scalar(const char *kind) {
    // Inside a field that is passed over any value is fine, so this test precedes the look at
    // level_, which still says InEntry there.
    if (skipping_) return true;
    switch (level_) {
    case Top: return fail(std::string("not a list of entries but ") + kind);
    case InList: return otherThanEntry(kind);
    case InEntry: {
        bool *given = nullptr;
        if (field(&given)) return entryFails("its \"" + key_ + "\" is " + kind + ", not a string");
        if (key_ == "arguments") return entryFails(std::string("its \"arguments\" is ") + kind + ", not a list");
        return true;  // a field of another tool's
    }
    case InArguments:
        // The words stored so far plus one give the place of the wrong one: with two words kept,
        // the message says word 3.
        return entryFails("word " + std::to_string(raw_.arguments.size() + 1) + " of its \"arguments\" is " + kind +
                          ", not a string");
    }
    return false;
}

bool DatabaseReader::string(string_t &value) {
    if (skipping_) return true;
    if (level_ == InArguments) {
        // JSON can spell a NUL as an escape, and std::string keeps it, but a word handed on as a C
        // string would end there.
        if (value.find('\0') != std::string::npos)
            return entryFails("word " + std::to_string(raw_.arguments.size() + 1) + " of its \"arguments\" holds a NUL byte");
        raw_.arguments.push_back(std::move(value));
        return true;
    }
    // At the top or straight in the list a string is as wrong as a number, so scalar words the
    // message.
    if (level_ != InEntry) return scalar("a string");
    bool *given = nullptr;
    std::string *target = field(&given);
    if (!target) return key_ == "arguments" ? entryFails("its \"arguments\" is a string, not a list") : true;
    if (value.find('\0') != std::string::npos) return entryFails("its \"" + key_ + "\" holds a NUL byte");
    *target = std::move(value);
    return true;
}

bool DatabaseReader::key(string_t &name) {
    if (skipping_ || level_ != InEntry) return true;
    key_ = name;
    bool *given = nullptr;
    bool *seen = field(&given) ? given : key_ == "arguments" ? &raw_.hasArguments : nullptr;
    // JSON parsers commonly let a repeated key through; here it is an error, as it would be
    // unclear which value the build used. It is noticed at the key, before the second value could
    // overwrite the first.
    if (seen && *seen) return entryFails("it gives \"" + key_ + "\" twice");
    if (seen) *seen = true;
    return true;
}

bool DatabaseReader::start_object(std::size_t) {
    // Counts the depth of objects and arrays together: for an unknown field holding {"a": [1]} it
    // goes 1, 2, 1, 0, and at 0 the entry's own fields are read again.
    if (skipping_) return ++skipping_, true;
    switch (level_) {
    case Top: return fail("not a list of entries but an object");
    case InList:
        ++number_;
        raw_ = RawEntry();
        level_ = InEntry;
        return true;
    case InEntry: {
        bool *given = nullptr;
        // Within an entry scalar finds the known field once more and says whether a string or a
        // list was expected.
        if (field(&given) || key_ == "arguments") return scalar("an object");
        return ++skipping_, true;  // a field of another tool's
    }
    case InArguments: return scalar("an object");
    }
    return false;
}

bool DatabaseReader::start_array(std::size_t) {
    if (skipping_) return ++skipping_, true;
    switch (level_) {
    case Top: return level_ = InList, true;
    case InList: return otherThanEntry("a list");
    case InEntry: {
        bool *given = nullptr;
        if (key_ == "arguments") return level_ = InArguments, true;
        if (field(&given)) return entryFails("its \"" + key_ + "\" is a list, not a string");
        return ++skipping_, true;
    }
    case InArguments: return scalar("a list");
    }
    return false;
}

bool DatabaseReader::end_object() {
    if (skipping_) return --skipping_, true;
    // Set before the checks, so that after an entry that is kept or left out the next "{" starts a
    // new one.
    level_ = InList;
    return finishEntry();
}

bool DatabaseReader::end_array() {
    if (skipping_) return --skipping_, true;
    // Only two arrays are entered rather than skipped, so one that is not the arguments is the
    // outer list.
    level_ = level_ == InArguments ? InEntry : Top;
    return true;
}

bool DatabaseReader::parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &ex) {
    std::string what = ex.what();
    size_t close = what.find("] ");  // "[json.exception.parse_error.101] parse error at line ..."
    // Drops the library's bracketed tag and the space after it, leaving the readable part; a text
    // of another form stays whole.
    if (what.compare(0, 1, "[") == 0 && close != std::string::npos) what.erase(0, close + 2);
    return fail("not JSON: " + what);
}

// The entry read whole: checked, then kept when it is C and its source is not kept yet.
bool DatabaseReader::finishEntry() {
    // These checks apply to entries of every language, so a malformed C++ entry fails the database
    // too; only the command of a source that is not ".c" goes unexamined.
    if (!raw_.hasFile) return entryFails("it has no \"file\"");
    if (!raw_.hasDirectory) return entryFails("it has no \"directory\"");
    if (raw_.file.empty()) return entryFails("its \"file\" is empty");
    if (raw_.directory.empty()) return entryFails("its \"directory\" is empty");
    if (raw_.hasArguments && raw_.hasCommand) return entryFails("it has both \"arguments\" and \"command\"");
    if (!raw_.hasArguments && !raw_.hasCommand) return entryFails("it has neither \"arguments\" nor \"command\"");
    if (!endsWith(raw_.file, ".c")) return ++db_.otherLanguages, true;  // nothing of it is used
    std::vector<std::string> words;
    if (raw_.hasCommand) {
        SplitWords split = SplitCommandWords(raw_.command);
        if (!split.error.empty()) return entryFails("its \"command\" cannot be split into words without a shell: " + split.error);
        words = std::move(split.words);
    } else {
        words = std::move(raw_.arguments);
    }
    // compilesAsC reads the first word unchecked, so an empty command has to end here.
    if (words.empty()) return entryFails("its command is empty");
    if (words[0].empty()) return entryFails("its compiler is an empty word");
    return keep(raw_, std::move(words));
}

bool DatabaseReader::keep(RawEntry &raw, std::vector<std::string> words) {
    // Tested before the path is noted, so a .c file first compiled as C++ does not keep out a
    // later entry that compiles it as C.
    if (!compilesAsC(words)) return ++db_.otherLanguages, true;
    CompileEntry entry;
    entry.number = number_;
    entry.directory = joinPath(base_, raw.directory);
    // With base "/p", directory "build" and file "../src/a.c", the directory becomes "/p/build"
    // and the path "/p/src/a.c". Folding makes different spellings of one source equal, which the
    // test for repeats relies on.
    entry.path = FoldPath(joinPath(entry.directory, raw.file));
    if (!paths_.insert(entry.path).second) return ++db_.repeated, true;
    entry.file = std::move(raw.file);
    entry.arguments = std::move(words);
    entry.output = std::move(raw.output);
    db_.entries.push_back(std::move(entry));
    return true;
}

std::string directoryOf(const std::string &file) {
    // "build/db.json" gives "build", "/db.json" gives "/", and a bare name gives an empty string,
    // which joinPath treats as no directory at all.
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : file.substr(0, slash);
}
}  // namespace

std::string FoldPath(const std::string &path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (part == "..") {
            // A ".." removes the part before it unless that is itself a kept "..": "a/../../b"
            // becomes "../b", but "/a/../../b" becomes "/b".
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);  // "/.." is "/"
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    std::string folded = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) folded += (i ? "/" : "") + parts[i];
    // A relative path folded away to nothing, such as "a/..", is the current directory.
    return folded.empty() ? "." : folded;
}

std::string CompileDatabaseFile(const std::string &given) {
    FileFacts facts = ExamineFile(given.c_str());
    if (!facts.directory) return given;
    return joinPath(given, "compile_commands.json");
}

CompileDatabase ParseCompileDatabase(std::string_view text, const std::string &base, const std::string &name) {
    CompileDatabase db;
    try {
        DatabaseReader reader(base, name, db);
        bool read = json::sax_parse(text, &reader);
        // Covers a parse that stopped without any handler leaving a message, so a failure is not
        // taken for an empty database.
        if (!read && db.error.empty()) db.error = name + ": not a compilation database";
    } catch (const std::bad_alloc &) {
        db.error = name + ": not enough memory to read it";
    } catch (const std::exception &ex) {
        db.error = name + ": not JSON: " + ex.what();
    }
    // All or nothing: entries kept before the fault are dropped, so a caller cannot work with part
    // of a build.
    if (!db.error.empty()) db.entries.clear();
    return db;
}

CompileDatabase ReadCompileDatabase(const std::string &given) {
    std::string file = CompileDatabaseFile(given);
    CompileDatabase db;
    std::string problem = ReadProblem(file.c_str());
    if (!problem.empty()) {
        db.error = "cannot read " + file + ": " + problem;
        return db;
    }
    std::string text;
    try {
        OwnedFile in(Fopen(file.c_str(), "rb"));
        if (!in || !AppendStream(in.get(), text)) {
            db.error = "cannot read " + file;
            return db;
        }
    } catch (const std::bad_alloc &) {
        db.error = file + ": not enough memory to read it";
        return db;
    }
    // The base comes from the resolved file, not from the argument: given the directory "out",
    // relative entries are taken from "out".
    return ParseCompileDatabase(text, directoryOf(file), file);
}
