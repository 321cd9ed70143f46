// compiledb.h: the compilation database (compile_commands.json) a build writes: its C entries,
// each with the directory its compiler runs in and the words of its command.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CompileEntry {
    size_t number = 0;                   // its place in the file, the first entry 1
    std::string directory;               // where the compiler runs (a relative one taken from the file's)
    std::string file;                    // the source as the entry names it
    std::string path;                    // the source resolved: file in directory, "." and ".." folded
    std::vector<std::string> arguments;  // the command's words, the compiler first
    std::string output;                  // the object it writes, when the entry says
};

struct CompileDatabase {
    std::vector<CompileEntry> entries;  // the C entries in file order, each source once
    size_t otherLanguages = 0;          // entries left out: not a .c file, or compiled as another language
    size_t repeated = 0;                // entries left out: a source an earlier entry has
    std::string error;                  // empty when read; otherwise where and why, the names as the
                                        // file has them (the front end shows control bytes as \xNN)
};

// The file a --compile-commands argument names: itself, or DIR/compile_commands.json when it
// is a directory.
std::string CompileDatabaseFile(const std::string &given);

// Reads the database that given names (see CompileDatabaseFile). Nothing in it is run.
CompileDatabase ReadCompileDatabase(const std::string &given);

// The database in text; a relative directory in it is taken from base (the file's own
// directory; empty: the current one). name heads the messages.
CompileDatabase ParseCompileDatabase(std::string_view text, const std::string &base, const std::string &name);

// path with "." components and repeated slashes dropped and "dir/.." folded, by its letters
// alone (as the tools that read compilation databases do): "/a/./b/../c" is "/a/c".
std::string FoldPath(const std::string &path);
