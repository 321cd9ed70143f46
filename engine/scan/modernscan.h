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
#include "platform/types.h"


// The names of the functions that the module slots define: a reference is a use of one of
// them. Read once for a whole call scan, which adds no definitions.
class DefinedNames {
public:
    static DefinedNames Read();
    bool Has(std::string_view name) const { return names_.find(name) != names_.end(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> names_;
};

// Scans one open source file into the current module (CurrentModule; none: nothing is
// recorded): definitions, calls, their lines, and the references to the defined functions
// when defined is given (null: the scan keeps no locations).
void ModernScanFile(FILE *in, const DefinedNames *defined);

// What the modern rules found in one file, in order, away from the model: a scan of the whole
// list first logs every file (side by side when it may), so that which definitions are static
// is known before any call is recorded; each log is then recorded in the file's turn.
struct ModernScanLog {
    enum class Kind : UBYTE { Definition, StaticDefinition, Call, Use, Opened, Restored, Closed };
    struct Event {
        Kind kind;
        LONG line;
        std::string name;      // the function defined or called, the name used
        std::string function;  // a use: the body it stands in (empty at file scope)
    };
    std::vector<Event> events;
};
// Scans in into log (the uses only of defined names, none without defined); touches neither
// the model nor the trace, and is safe beside other such scans. May throw std::bad_alloc.
void ModernScanLogged(FILE *in, const DefinedNames *defined, ModernScanLog &log);
// Marks the current module's records of the functions the log defines as static.
void MarkStaticDefinitions(const ModernScanLog &log);
// Records the log into the current module, as ModernScanFile records while it reads.
void RecordModernScan(const ModernScanLog &log);
// The reference pass after a classic scan of the file: rewinds it and records the references
// to defined functions, changing no call record.
void ScanReferences(FILE *in, const DefinedNames &defined);
