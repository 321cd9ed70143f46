// compiledb_test.cpp: the compilation database read: its C entries in order, each source once,
// paths resolved; every malformed or hostile file refused with one line naming the entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan/compiledb.h"
#include "tests/support/test_support.h"

using namespace testsupport;

namespace {
using Words = std::vector<std::string>;

// Reads the text as if it came from a database called cdb.json, so the expected messages can begin
// with a fixed name. The base matters just for an entry whose "directory" is relative; one with an
// absolute directory comes out the same under any base.
CompileDatabase parse(const std::string &text, const std::string &base = "/base") {
    return ParseCompileDatabase(text, base, "cdb.json");
}

// The paths keep the order of db.entries, so one comparison checks which sources were kept and in
// what order.
std::vector<std::string> paths(const CompileDatabase &db) {
    std::vector<std::string> p;
    for (const CompileEntry &e : db.entries) p.push_back(e.path);
    return p;
}

// The same facts are read from both spellings of an entry: a ready word list, and a command line
// that must be split first. The unknown "extra" field with its nested values has to be passed over
// without an error.
TEST(CompileDatabase, EntriesWithArgumentsOrACommandGiveTheirWords) {
    CompileDatabase db = parse(R"([
      {"directory": "/p/build", "file": "../src/a.c", "output": "a.o",
       "arguments": ["cc", "-DX=\"1 2\"", "-c", "../src/a.c", "-o", "a.o"]},
      {"directory": "/p/build", "file": "/p/src/b.c",
       "command": "cc '-DNAME=\"b c\"' -I../include -c /p/src/b.c", "extra": {"tool": [1, 2, {"x": null}]}}
    ])");
    // Stops the test here on a refused text: the entries list is then empty and the references
    // below would point at nothing.
    ASSERT_EQ(db.error, "");
    ASSERT_EQ(db.entries.size(), 2u);
    const CompileEntry &a = db.entries[0], &b = db.entries[1];
    EXPECT_EQ(a.number, 1u);
    EXPECT_EQ(a.directory, "/p/build");
    // The file stays as written while the path is resolved: /p/build joined with ../src/a.c gives
    // /p/build/../src/a.c, which folds to /p/src/a.c.
    EXPECT_EQ(a.file, "../src/a.c");
    EXPECT_EQ(a.path, "/p/src/a.c");
    EXPECT_EQ(a.output, "a.o");
    // Words of a list are taken as they are once JSON's own escapes are undone, so the quotes in
    // -DX="1 2" belong to the word. The extra parentheses around Words{...} keep the commas in its
    // braces from splitting the macro's arguments.
    EXPECT_EQ(a.arguments, (Words{"cc", "-DX=\"1 2\"", "-c", "../src/a.c", "-o", "a.o"}));
    EXPECT_EQ(b.number, 2u);
    EXPECT_EQ(b.path, "/p/src/b.c");
    // A missing "output" is not a fault; it reads as an empty string.
    EXPECT_EQ(b.output, "");
    // Splitting takes off the single quotes and keeps what they enclose as one word, blank and
    // double quotes included.
    EXPECT_EQ(b.arguments, (Words{"cc", "-DNAME=\"b c\"", "-I../include", "-c", "/p/src/b.c"}));
}

// Only C is kept, in file order; a source an earlier entry has, however it is written, once.
TEST(CompileDatabase, OnlyCEntriesAreKeptEachSourceOnce) {
    // The language is judged from several signs: the suffix, where case counts (upper.C is not C),
    // an -x option apart from or joined to its value, and the compiler's name, also behind ccache.
    // In linker-x.c the -x is the value of -Xlinker, so it names no language and the source stays
    // C.
    CompileDatabase db = parse(R"([
      {"directory": "/p", "file": "x.cpp", "arguments": ["c++", "-c", "x.cpp"]},
      {"directory": "/p", "file": "z.c", "arguments": ["cc", "-c", "z.c"]},
      {"directory": "/p", "file": "as-cxx.c", "arguments": ["cc", "-x", "c++", "-c", "as-cxx.c"]},
      {"directory": "/p", "file": "joined.c", "arguments": ["cc", "-xc++", "-c", "joined.c"]},
      {"directory": "/p", "file": "by-gxx.c", "arguments": ["/usr/bin/g++-12", "-c", "by-gxx.c"]},
      {"directory": "/p", "file": "cached-gxx.c", "command": "ccache clang++ -c cached-gxx.c"},
      {"directory": "/p", "file": "asm.S", "arguments": ["cc", "-c", "asm.S"]},
      {"directory": "/p", "file": "upper.C", "arguments": ["cc", "-c", "upper.C"]},
      {"directory": "/p", "file": "header.h", "arguments": ["cc", "-c", "header.h"]},
      {"directory": "/p", "file": "plain-x.c", "arguments": ["cc", "-x", "c", "-c", "plain-x.c"]},
      {"directory": "/p", "file": "linker-x.c", "arguments": ["cc", "-Xlinker", "-x", "-c", "linker-x.c"]},
      {"directory": "/p", "file": "cached.c", "command": "ccache cc -c cached.c"},
      {"directory": "/p/sub", "file": "../z.c", "arguments": ["cc", "-c", "../z.c"]},
      {"directory": "/p", "file": "./z.c", "arguments": ["cc", "-DOTHER", "-c", "z.c"]},
      {"directory": "/p", "file": "/p//z.c", "arguments": ["cc", "-c", "z.c"]},
      {"directory": "/p", "file": "a.c", "arguments": ["cc", "-c", "a.c"]}
    ])");
    ASSERT_EQ(db.error, "");
    // The three later spellings /p/sub/../z.c, /p/./z.c and /p//z.c all fold to /p/z.c, which the
    // second entry already has, so they are dropped even when their arguments differ.
    EXPECT_EQ(paths(db), (Words{"/p/z.c", "/p/plain-x.c", "/p/linker-x.c", "/p/cached.c", "/p/a.c"}));
    // The number is the entry's place in the file, counted from 1 with the dropped entries
    // included; it is not an index into db.entries. So z.c, the first one kept, has 2, and a.c,
    // the fifth, has 16.
    EXPECT_EQ(db.entries[0].number, 2u);
    EXPECT_EQ(db.entries[4].number, 16u);
    // The counts account for the whole list: 5 kept, 8 of other languages and 3 repeated make the
    // 16 entries.
    EXPECT_EQ(db.otherLanguages, 8u);
    EXPECT_EQ(db.repeated, 3u);
}

TEST(CompileDatabase, RelativeDirectoriesAreTakenFromTheDatabasesOwn) {
    CompileDatabase db = parse(R"([
      {"directory": "build", "file": "../src/a.c", "arguments": ["cc", "-c", "../src/a.c"]},
      {"directory": ".", "file": "b.c", "arguments": ["cc", "-c", "b.c"]}
    ])",
                               "/proj");
    ASSERT_EQ(db.error, "");
    EXPECT_EQ(db.entries[0].directory, "/proj/build");
    EXPECT_EQ(db.entries[0].path, "/proj/src/a.c");
    // The directory is joined to the base but not folded, so "." leaves /proj/. here; the folding
    // is done for the path alone.
    EXPECT_EQ(db.entries[1].directory, "/proj/.");
    EXPECT_EQ(db.entries[1].path, "/proj/b.c");
    // With an empty base a relative directory stays relative. Joining it with a slash regardless
    // would turn d into /d, a different place.
    CompileDatabase here = parse(R"([{"directory": "d", "file": "x.c", "arguments": ["cc"]}])", "");
    ASSERT_EQ(here.error, "");
    EXPECT_EQ(here.entries[0].directory, "d");
    EXPECT_EQ(here.entries[0].path, "d/x.c");
}

// Folding works on the text and needs none of these paths to exist. A ".." removes the name before
// it; at the root it vanishes, and at the start of a relative path it stays. In a/../../b the
// first ".." cancels a, the second finds nothing to remove, and ../b is left. A path folded to
// nothing becomes ".".
TEST(CompileDatabase, PathsAreFoldedByTheirLettersAlone) {
    struct Case {
        const char *path, *folded;
    } cases[] = {
        {"/a/./b/../c", "/a/c"}, {"/a//b/", "/a/b"},     {"/../x", "/x"},       {"/..", "/"},
        {"a/../../b", "../b"},   {"../../x", "../../x"}, {"./a", "a"},          {".", "."},
        {"a/..", "."},           {"/", "/"},             {"/a/b/../../..", "/"}, {"a/b/../c/./d", "a/c/d"},
    };
    for (const Case &c : cases) EXPECT_EQ(FoldPath(c.path), c.folded) << c.path;
}

// Each fault is one line: the database, the entry (from 1) and its file when known, and why.
TEST(CompileDatabase, AMalformedDatabaseIsRefusedNamingTheEntryAndWhy) {
    // A whole entry to put before a bad one, which shows that the number in the message moves on:
    // one before it gives entry 2, two give entry 3.
    const std::string ok = R"({"directory": "/d", "file": "ok.c", "arguments": ["cc"]})";
    struct Case {
        // The error is the expected start of the message, since after "not JSON: " comes the
        // parser's own reason. A wrong kind of value or a NUL byte is told as its field is met, so
        // the file is named only if it stood earlier in the entry; a missing or empty directory is
        // told with the file wherever that stands. Positions in a command count from 1: in "cc -c
        // a.c | sh" the pipe is character 11.
        std::string text, error;
    } cases[] = {
        {"", "cdb.json: not JSON: "},
        {"[", "cdb.json: not JSON: "},
        {"[] x", "cdb.json: not JSON: "},
        {"[{\"file\": \"a.c\",}]", "cdb.json: not JSON: "},
        {"{}", "cdb.json: not a list of entries but an object"},
        {"\"a.c\"", "cdb.json: not a list of entries but a string"},
        {"null", "cdb.json: not a list of entries but null"},
        {"[1]", "cdb.json: entry 1: not an object but a number"},
        {"[" + ok + ", []]", "cdb.json: entry 2: not an object but a list"},
        {"[" + ok + ", " + ok + ", \"x\"]", "cdb.json: entry 3: not an object but a string"},
        {R"([{"directory": "/d", "arguments": ["cc"]}])", "cdb.json: entry 1: it has no \"file\""},
        {R"([{"file": "a.c", "arguments": ["cc"]}])", "cdb.json: entry 1 (a.c): it has no \"directory\""},
        {R"([{"directory": "/d", "file": "", "arguments": ["cc"]}])", "cdb.json: entry 1: its \"file\" is empty"},
        {R"([{"directory": "", "file": "a.c", "arguments": ["cc"]}])", "cdb.json: entry 1 (a.c): its \"directory\" is empty"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": ["cc"], "command": "cc"}])",
         "cdb.json: entry 1 (a.c): it has both \"arguments\" and \"command\""},
        {R"([{"directory": "/d", "file": "a.c"}])", "cdb.json: entry 1 (a.c): it has neither \"arguments\" nor \"command\""},
        {R"([{"directory": "/d", "file": "a.c", "file": "b.c", "arguments": ["cc"]}])",
         "cdb.json: entry 1 (a.c): it gives \"file\" twice"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": ["cc"], "arguments": ["cc"]}])",
         "cdb.json: entry 1 (a.c): it gives \"arguments\" twice"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": ["cc", 1]}])",
         "cdb.json: entry 1 (a.c): word 2 of its \"arguments\" is a number, not a string"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": ["cc", ["x"]]}])",
         "cdb.json: entry 1 (a.c): word 2 of its \"arguments\" is a list, not a string"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": ["cc", {"x": 1}]}])",
         "cdb.json: entry 1 (a.c): word 2 of its \"arguments\" is an object, not a string"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": "cc -c a.c"}])",
         "cdb.json: entry 1 (a.c): its \"arguments\" is a string, not a list"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": null}])",
         "cdb.json: entry 1 (a.c): its \"arguments\" is null, not a list"},
        {R"([{"directory": "/d", "file": 5, "arguments": ["cc"]}])",
         "cdb.json: entry 1: its \"file\" is a number, not a string"},
        {R"([{"directory": ["/d"], "file": "a.c", "arguments": ["cc"]}])",
         "cdb.json: entry 1: its \"directory\" is a list, not a string"},
        {R"([{"directory": "/d", "file": "a.c", "command": {"x": 1}}])",
         "cdb.json: entry 1 (a.c): its \"command\" is an object, not a string"},
        {R"([{"directory": "/d", "file": "a.c", "output": true, "arguments": ["cc"]}])",
         "cdb.json: entry 1 (a.c): its \"output\" is true or false, not a string"},
        {R"([{"directory": "/d", "file": "a\u0000b.c", "arguments": ["cc"]}])", "cdb.json: entry 1: its \"file\" holds a NUL byte"},
        {R"([{"file": "a.c", "directory": "/d\u0000/x", "arguments": ["cc"]}])",
         "cdb.json: entry 1 (a.c): its \"directory\" holds a NUL byte"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": ["cc", "-DX\u0000"]}])",
         "cdb.json: entry 1 (a.c): word 2 of its \"arguments\" holds a NUL byte"},
        {R"([{"directory": "/d", "file": "a.c", "command": "cc -c a.c | sh"}])",
         "cdb.json: entry 1 (a.c): its \"command\" cannot be split into words without a shell: a pipe | at character 11"},
        {R"x([{"directory": "/d", "file": "a.c", "command": "cc -c $(echo a.c)"}])x",
         "cdb.json: entry 1 (a.c): its \"command\" cannot be split into words without a shell: a command substitution $("},
        {R"([{"directory": "/d", "file": "a.c", "command": "  "}])", "cdb.json: entry 1 (a.c): its command is empty"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": []}])", "cdb.json: entry 1 (a.c): its command is empty"},
        {R"([{"directory": "/d", "file": "a.c", "arguments": ["", "-c"]}])", "cdb.json: entry 1 (a.c): its compiler is an empty word"},
        // an entry that is not C is still an entry: it must be whole
        {R"([{"file": "x.cpp", "arguments": ["c++"]}])", "cdb.json: entry 1 (x.cpp): it has no \"directory\""},
        // a name is told as the file has it (the front end shows its control bytes as \xNN)
        {R"([{"file": "a\u001b[2Jb.c", "arguments": ["cc"]}])", "cdb.json: entry 1 (a\x1b[2Jb.c): it has no \"directory\""},
    };
    for (const Case &c : cases) {
        CompileDatabase db = parse(c.text);
        EXPECT_EQ(db.error.substr(0, c.error.size()), c.error) << c.text;
        EXPECT_EQ(db.error.find('\n'), std::string::npos) << c.text;
        // A refusal is for the whole database: good entries read before the bad one are not handed
        // out either.
        EXPECT_TRUE(db.entries.empty()) << c.text;
    }
}

// What a shell or a command would do with an entry is never done by reading it: a command that
// needs a shell is refused, one in an entry of another language is not even split, and a
// C++ entry's command names no program that is started.
TEST(CompileDatabase, ReadingRunsNothing) {
    TempDir tmp;
    // This path is pasted into the JSON text unescaped, so it must hold no quote or backslash.
    std::string made = tmp / "made";
    CompileDatabase db = parse(R"([
      {"directory": "/d", "file": "x.cpp", "command": "touch )" + made + R"( ; c++ -c x.cpp"},
      {"directory": "/d", "file": "a.c", "arguments": ["touch", ")" + made + R"("]}
    ])");
    // The first command holds a ";", which would be refused if it were split; no error shows that
    // the entry was set aside by its .cpp suffix before that.
    EXPECT_EQ(db.error, "");
    EXPECT_EQ(db.entries.size(), 1u);
    // Both entries name this file as what touch would create, so running either of them would
    // leave it behind.
    EXPECT_FALSE(fileExists(made));
}

TEST(CompileDatabase, InvalidUtf8IsRefused) {
    // In UTF-8 the byte E9 opens a three-byte sequence, and the "." after it cannot continue one.
    CompileDatabase db = parse("[{\"directory\": \"/d\", \"file\": \"caf\xe9.c\", \"arguments\": [\"cc\"]}]");
    EXPECT_EQ(db.error.substr(0, 18), "cdb.json: not JSON") << db.error;
    EXPECT_NE(db.error.find("ill-formed UTF-8"), std::string::npos) << db.error;
    EXPECT_TRUE(db.entries.empty());
    // UTF-8 itself is a name like any other
    CompileDatabase utf8 = parse("[{\"directory\": \"/d\", \"file\": \"caf\xc3\xa9.c\", \"arguments\": [\"cc\"]}]");
    ASSERT_EQ(utf8.error, "");
    // The two bytes of the accented letter reach the path unchanged.
    EXPECT_EQ(utf8.entries[0].path, "/d/caf\xc3\xa9.c");
}

// Nesting 300 000 deep (far past what a parser that recursed would survive), in a field of
// another tool's or in place of an entry, is read or refused without following it on the
// stack; a command of 50 000 words is kept whole.
TEST(CompileDatabase, DeepNestingAndHugeArgumentListsAreSafe) {
    const size_t deep = 300000;
    std::string nested = std::string(deep, '[') + std::string(deep, ']');
    // The nested value sits in a field the reader has no use for, so it must be skipped to its end
    // and the "arguments" after it still found.
    CompileDatabase inField = parse(R"([{"directory": "/d", "file": "a.c", "x": )" + nested + R"(, "arguments": ["cc"]}])");
    EXPECT_EQ(inField.error, "");
    EXPECT_EQ(inField.entries.size(), 1u);
    // Here the nested list stands where an entry should, and the fault told is its kind, just as
    // for a short list.
    CompileDatabase asEntry = parse("[" + nested + "]");
    EXPECT_EQ(asEntry.error, "cdb.json: entry 1: not an object but a list");
    // The text ends with its brackets open, so this one fails as JSON.
    CompileDatabase unclosed = parse(R"([{"directory": "/d", "file": "a.c", "x": )" + std::string(deep, '['));
    EXPECT_EQ(unclosed.error.substr(0, 18), "cdb.json: not JSON");

    std::string words = "\"cc\"";
    for (int i = 0; i < 50000; ++i) words += ", \"-DW" + std::to_string(i) + "\"";
    CompileDatabase huge = parse(R"([{"directory": "/d", "file": "a.c", "arguments": [)" + words + "]}]");
    ASSERT_EQ(huge.error, "");
    // The compiler and the 50000 options, numbered from 0, make 50001 words, the last of them
    // -DW49999.
    ASSERT_EQ(huge.entries[0].arguments.size(), 50001u);
    EXPECT_EQ(huge.entries[0].arguments.back(), "-DW49999");
}

TEST(CompileDatabase, ADirectoryMeansTheDatabaseInIt) {
    TempDir tmp;
    writeFile(tmp / "compile_commands.json", R"([{"directory": "/d", "file": "a.c", "arguments": ["cc", "-c", "a.c"]}])");
    // A directory gets compile_commands.json added to it, while the path of a file comes back as
    // given.
    EXPECT_EQ(CompileDatabaseFile(tmp.path()), tmp / "compile_commands.json");
    EXPECT_EQ(CompileDatabaseFile(tmp / "compile_commands.json"), tmp / "compile_commands.json");
    for (const std::string &given : {tmp.path(), tmp / "compile_commands.json"}) {
        CompileDatabase db = ReadCompileDatabase(given);
        EXPECT_EQ(db.error, "") << given;
        EXPECT_EQ(paths(db), Words{"/d/a.c"}) << given;
    }
    // a relative directory in it is the database's own directory's
    writeFile(tmp / "rel.json", R"([{"directory": "build", "file": "a.c", "arguments": ["cc"]}])");
    // The base is now taken from where the database lies: "build" is joined to the temporary
    // directory, not to the directory the test runs in.
    CompileDatabase rel = ReadCompileDatabase(tmp / "rel.json");
    ASSERT_EQ(rel.error, "");
    EXPECT_EQ(rel.entries[0].path, tmp / "build/a.c");
}

TEST(CompileDatabase, AMissingOrUnreadableDatabaseIsToldWithItsCause) {
    TempDir tmp;
    fs::create_directory(tmp / "empty");
    struct Case {
        // The error is compared whole here, and it names the file that was looked for: for a
        // directory that is the compile_commands.json inside it, not the directory given.
        std::string given, error;
    } cases[] = {
        {tmp / "none.json", "cannot read " + tmp / "none.json" + ": No such file or directory"},
        {tmp / "empty", "cannot read " + tmp / "empty/compile_commands.json" + ": No such file or directory"},
    };
    for (const Case &c : cases) EXPECT_EQ(ReadCompileDatabase(c.given).error, c.error) << c.given;
    // The length 7 is passed because the bytes hold NULs, at which a string built from the bare
    // literal would end. The literal is in two pieces because the E after \x7f is a hex digit and
    // would be read as part of the escape.
    writeFile(tmp / "binary.json", std::string("\x7f" "ELF\0\0\x01", 7));
    std::string error = ReadCompileDatabase(tmp / "binary.json").error;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the database's full path.
    EXPECT_EQ(error.rfind(tmp / "binary.json" + ": not JSON: ", 0), 0u) << error;
}
}  // namespace
