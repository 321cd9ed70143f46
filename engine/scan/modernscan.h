// modernscan.h: the call scanner of the modern C rules, and the reference pass of both rule sets.
// Both read a source file with the shared recogniser (defscan/crules.h) and hand what they find
// to the same call recording as the classic scanner, so model, counts and report are shared.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "defscan/crules.h"
#include "engine/model/RMStructs.h"
#include "engine/scan/macros.h"
#include "platform/types.h"

// The names of the functions that the module slots define: a reference is a use of one of
// them. Read once for a whole call scan, which adds no definitions; it holds the model's own
// names, so the model's records must outlive it.
class DefinedNames {
public:
    static DefinedNames Read();
    // The same, but for the modules of headers (those of the listed files alone).
    static DefinedNames ReadListed();
    bool Has(std::string_view name) const { return names_.find(name) != names_.end(); }
    // name: a record's name, which must outlive the table (it is not copied).
    void Add(std::string_view name) { names_.emplace(name); }
    void Reserve(size_t count) { names_.reserve(count); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string_view, Hash> names_;
};

// What the modern call scan tells apart from calls, with where each is: calls through pointers
// and members (IndirectCall), and uses of macros written as calls.
struct ApartSite {
    LONG module;           // the module slot of the file
    std::string function;  // the function whose body holds it
    std::string name;      // the pointer's or member's name; the macro's
    LONG line;
};
struct ScanApart {
    std::vector<ApartSite> indirect;
    std::vector<ApartSite> macros;
};

// How a file is scanned under the modern rules.
struct ModernScan {
    const DefinedNames *defined = nullptr;    // the references to these are recorded (null: none)
    // A call of a name the table holds is a macro's use, not a call (never a library call),
    // unless functions holds it too: a name the listed files define as a function stays a call.
    // A header's function of a macro's name does not count: it is the macro's alternative
    // ("#ifndef CHECK #define advance(p) ... #endif" beside "#ifdef CHECK static inline void
    // advance (...) {...} #endif").
    const MacroTable *macros = nullptr;
    const DefinedNames *functions = nullptr;
    ScanApart *apart = nullptr;               // where indirect calls and macro uses are kept (null: dropped)
    bool preprocessed = false;                // a preprocessor's output: lines from its line markers
    // A log keeps the uses of every name, defined or not (the build's log of a preprocessed
    // source, made before the defined names are known; the call scan picks the defined ones).
    bool everyUse = false;
};

// Scans one open source file into the current module (CurrentModule; none: nothing is
// recorded): definitions, calls, their lines, and the references to the defined functions
// when defined is given (null: the scan keeps no locations). When memory runs out it stops
// with std::bad_alloc, as the locations' recording does.
void ModernScanFile(FILE *in, const ModernScan &scan);
void ModernScanFile(FILE *in, const DefinedNames *defined);  // the same, defined alone given
// The reference pass after a classic scan of the file: rewinds it and records the references
// to defined functions, changing no call record.
void ScanReferences(FILE *in, const DefinedNames &defined);

// What the modern rules found in one file, in order, away from the model: a scan of the whole
// list first logs every file (side by side when it may), so that which definitions are static
// is known before any call is recorded; each log is then recorded in the file's turn.
struct ModernScanLog {
    enum class Kind : UBYTE {
        Definition, StaticDefinition, Call, Use, Indirect, Macro, Opened, Restored, Closed,
        File,           // preprocessed input: what follows comes from the file name (as its marker has it)
        UnendedComment  // the file ended inside a comment: told in its turn
    };
    struct Event {
        Kind kind;
        LONG line;
        std::string name;      // the function defined or called, the name used
        std::string function;  // a use, an indirect call, a macro use: the body it stands in
    };
    std::vector<Event> events;
};
// Scans in into log as ModernScanFile would scan it (the uses only of defined names, none
// without them); touches neither the model nor the trace, and is safe beside other such scans.
// May throw std::bad_alloc.
void ModernScanLogged(FILE *in, const ModernScan &scan, ModernScanLog &log);
// Marks the current module's records of the functions the log defines as static.
void MarkStaticDefinitions(const ModernScanLog &log);
// Records the log into the current module, as ModernScanFile records while it reads; the
// indirect calls and macro uses go to apart (null: dropped).
void RecordModernScan(const ModernScanLog &log, ScanApart *apart);
