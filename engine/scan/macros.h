// macros.h: the macros a project defines, without a preprocessor: every "#define NAME" of the
// listed sources and of the headers they include, found as a compiler finds them, so that the
// modern call scan can tell a macro's use from a function's call.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/types.h"

enum class MacroKind : UBYTE {
    None,
    Object,    // "#define NAME ..." (or "#define NAME (x)"): a name, never a function
    Function,  // "#define NAME(" with nothing between the name and '('
};

class MacroTable {
public:
    // What name is defined as; defined both ways (in two branches of a conditional, say) it is
    // function-like.
    MacroKind Kind(std::string_view name) const;
    bool Has(std::string_view name) const { return Kind(name) != MacroKind::None; }
    size_t Size() const { return kinds_.size(); }
    void Add(std::string_view name, MacroKind kind);
    // True when some definition of name is unconditional: outside every conditional but an
    // include guard, or in two branches of one conditional (#ifdef D #define M(x) ... #else
    // #define M(x) ... #endif). A macro defined only under a condition (#ifndef HAVE_MEMCPY
    // #define memcpy(d, s, n) ...) may be off in the build: its name is no sure macro.
    bool Unconditional(std::string_view name) const { return conditional_.find(name) == conditional_.end() && Has(name); }
    void AddConditional(std::string_view name, bool conditional);
    // The calls a macro's bodies write (every definition's, each name once): the names followed
    // by '('; with asCall (the macro is used as a call) also the one name an object-like macro
    // stands for ("#define xfree free"). Empty when none.
    std::vector<std::string_view> CallsOf(std::string_view name, bool asCall) const;
    void AddCalls(std::string_view name, const std::vector<std::string> &calls, std::string_view alias);
    // True when some file tests name with #ifdef or #ifndef: a macro's name, defined or not.
    bool Tested(std::string_view name) const { return !tested_.empty() && tested_.find(name) != tested_.end(); }
    void AddTested(std::string_view name) {
        if (tested_.find(name) == tested_.end()) tested_.emplace(name);
    }

    // The files read (sources and headers, each once), and the header names of #include lines
    // found nowhere (a system header when no -I directory holds it), each once, sorted.
    std::vector<std::string> read;
    std::vector<std::string> notFound;
    // With MacroSearch::headersBySource: for each source given (in order; one listed twice, or
    // not read, has none), the headers it includes directly or through other headers, as
    // indexes into read, each once, in the order first met.
    std::vector<std::vector<size_t>> headersOf;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, MacroKind, Hash, std::equal_to<>> kinds_;
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> calls_, aliases_;
    std::unordered_set<std::string, Hash, std::equal_to<>> conditional_;  // defined, and only under conditions
    std::unordered_set<std::string, Hash, std::equal_to<>> tested_;
};

// Where headers are looked for and how deep includes go.
struct MacroSearch {
    std::vector<std::string> includeDirs;  // the -I directories, in order
    int maxDepth = 64;                     // includes nested deeper are not read
    bool headersBySource = false;          // fill MacroTable::headersOf
};

// Reads the sources and, through their #include lines, the headers: "name" beside the file
// that includes it, then in the -I directories; <name> in the -I directories only. Each file
// is read once however often it is included (so include loops end), and only a regular file
// that opens: anything else is skipped. Code under #if 0 defines and includes nothing.
// Memory: the names and the file names, nothing of the files' text.
MacroTable ReadMacros(const std::vector<std::string> &sources, const MacroSearch &search);

// The build reads the table to find the headers' modules, and the call scan that follows needs
// the same one: the build keeps it here, and the scan takes it when it is of the same sources
// read the same way (else it reads its own). A whole tree's headers are then read once.
void KeepMacroTable(MacroTable table, const std::vector<std::string> &sources, const MacroSearch &search);
MacroTable KeptOrReadMacros(const std::vector<std::string> &sources, const MacroSearch &search);
