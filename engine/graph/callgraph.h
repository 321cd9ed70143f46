// callgraph.h: the call graph of the last profile run: modules, functions, calls and references
// with their lines. Read from the program model and the location table right after the call
// scan, before the diagram prints (the printer raises counts and detaches calls lists), and
// never changed afterwards: every view reads it.
#pragma once
#include <cstdint>
#include <string>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

struct Function;

constexpr LONG NO_LINE = 0;          // a line that the location table does not know
constexpr LONG LIBRARY_MODULE = -1;  // the module of a function that no listed module defines
constexpr LONG FILE_SCOPE = -1;      // the referrer of a reference outside any function body

struct GraphModule {
    std::string path;  // the module's name as the model holds it
    ULONG lines;
    LONG bytes;
    bool header = false;  // modern rules with a preprocessor: a header's module (no listed file)
};

// A name a body uses apart from its calls (modern rules): a macro written as a call, or the
// object a call goes through; the lines of its uses in order.
struct GraphApart {
    std::string name;
    std::vector<LONG> lines;
};

struct GraphFunction {
    std::string name;
    LONG module;        // index into CallGraph::modules, or LIBRARY_MODULE
    LONG line;          // the definition's line, or NO_LINE
    LONG uses;          // the calls of it that the scan found, from every caller
    std::vector<size_t> calls;         // CallGraph::calls it makes, in the order of its body
    std::vector<size_t> callers;       // CallGraph::calls made to it
    std::vector<size_t> references;    // CallGraph::references it makes
    std::vector<size_t> referencedBy;  // CallGraph::references made to it
    bool isStatic = false;   // modern rules: defined static, so it is its file's alone
    bool duplicate = false;  // modern rules: not static, and another listed file defines the name so too
    std::vector<GraphApart> macros = {};    // modern rules: the macros its body uses like functions
    std::vector<GraphApart> indirect = {};  // modern rules: the pointers and members its body calls through
    bool library() const { return module == LIBRARY_MODULE; }
};

struct GraphCall {
    size_t caller, callee;    // indexes into CallGraph::functions
    LONG count;               // how often the caller's body calls it
    std::vector<LONG> lines;  // where, as the location table has them (may be fewer than count)
};

struct GraphReference {
    LONG referrer;            // a function's index, or FILE_SCOPE
    size_t referenced;        // a defined function's index
    LONG module;              // the module whose source holds the reference
    std::vector<LONG> lines;
};

// Function numbers kept under a key number and a name, the name read from the function itself:
// an open-addressed table that copies no name, as a large project has a million functions.
class FunctionNames {
public:
    static constexpr size_t ANY_KEY = 0;  // the key of a table by name alone
    // The function kept under key and name; -1 when none.
    LONG find(const std::vector<GraphFunction> &functions, size_t key, std::string_view name) const;
    // Keeps function (whose name is the one to file it under) under key, unless another
    // function of its name is kept there already.
    void add(const std::vector<GraphFunction> &functions, size_t key, size_t function);
    // The same with the hash of the function's name (NameHash), as two tables file one name.
    void add(const std::vector<GraphFunction> &functions, size_t key, size_t function, size_t nameHash);
    // Room for this many functions without growing.
    void reserve(size_t count);

private:
    struct Place {
        uint32_t function = 0;  // the function's number + 1; 0: an empty place
        uint32_t key = 0;
    };
    size_t placeOf(size_t key, size_t nameHash) const;
    void grow(const std::vector<GraphFunction> &functions);
    std::vector<Place> places_;
    size_t count_ = 0;
};

struct CallGraph {
    std::vector<GraphModule> modules;
    std::vector<GraphFunction> functions;  // defined ones module by module in list order, then the library's
    std::vector<GraphCall> calls;
    std::vector<GraphReference> references;
    std::vector<size_t> roots;  // the functions the report's diagrams start from

    // The function a call of this name reaches: the first definition in module order, else
    // the library function of that name; -1 when the graph has neither. Allocates nothing.
    // Under the modern rules a name may be several functions: find gives the first.
    LONG find(std::string_view name) const;
    // The function of that name defined in the module (an index of modules); -1 when none.
    LONG findIn(std::string_view name, LONG module) const;
    // The module of that path; -1 when none.
    LONG moduleOf(std::string_view path) const;
    // The function of a module's own record as the graph was read (-1: none, or a record the
    // graph was not read from): the builder numbered the records it read.
    LONG functionOfRecord(const Function *record) const;
    ULONG recordMark = 0;  // the builder's mark on the records it numbered

    // Functions by name (the first of each) and by module and name, filled by the builder.
    FunctionNames byName, byModule;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> modulesByPath;
};

// The function a user names: NAME, or FILE:NAME where FILE is a module's path or its ending
// after a '/'. A bare name is its first definition in module order (the others that define it
// go into others), else the library function of that name; -1 when nothing matches.
LONG FindNamedFunction(const CallGraph &g, std::string_view spec, std::vector<size_t> *others = nullptr);

// The graph the views read: KeepCallGraph replaces it with the one read from the model as the
// call scan left it (modules below ModCnt) and from the location table; when memory runs out
// there is none and std::bad_alloc ends the step (nomemory.h).
void KeepCallGraph();
void ForgetCallGraph();
bool HaveCallGraph();
const CallGraph &KeptCallGraph();
// Records the report's roots in the kept graph (each once); may throw std::bad_alloc, the
// roots then being none.
void KeepRoots(const std::vector<size_t> &roots);
