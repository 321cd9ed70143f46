// locations.h: where things are in the sources the call scan read: the line of every
// definition it saw and of every call it recorded, and the references to defined functions
// (a name used without being called: passed as an argument, stored in a table, &f). Kept
// beside the program model, which they never change; emptied at the start of every call scan.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct Function;

struct DefinitionSite {
    LONG module;       // the module slot of the file
    std::string name;  // the function defined
    LONG line;         // its name's line, the first line being 1
    const Function *record = nullptr;  // the module's record of it, when the recording knows it
};

struct CallSite {
    LONG module;
    LONG line;
    const Function *record = nullptr;  // the calls record it was counted in, when the recording knows it
    const Function *body = nullptr;    // with it, the record of the function whose body holds the call
    // Without those records, the names: the caller's, a NUL, the callee's. A large project has
    // millions of calls, and the records hold the names already.
    std::string names;
    std::string_view Caller() const;  // the function whose body holds the call
    std::string_view Callee() const;  // the name called, as recorded
};

struct ReferenceSite {
    LONG module;
    std::string referrer;    // the function whose body holds the reference; empty at file scope
    std::string referenced;  // the defined function named
    LONG line;
};

struct ScanLocations {
    std::vector<DefinitionSite> definitions;  // in the order the scan met them
    std::vector<CallSite> calls;
    std::vector<ReferenceSite> references;
};

extern ScanLocations Locations;

// Empties the table for a new call scan. With kept false that scan records nothing into it:
// no view will read its lines and references (batch mode without one), so none are gathered.
void ClearLocations(bool kept = true);
bool LocationsKept();
// Each records one site. When memory runs out the step that records them fails as a whole
// (std::bad_alloc): a view or a references section that lacks a site would be a wrong one.
// The records given (null: not known) are the model's, which outlives every reader of the sites.
void RecordDefinitionLine(LONG module, CONST_STRPTR name, LONG line, const Function *record = nullptr);
// A call whose calls record and body record are both given keeps those (their names are caller
// and callee); otherwise the names.
void RecordCallLine(LONG module, CONST_STRPTR caller, CONST_STRPTR callee, LONG line, const Function *record = nullptr,
                    const Function *body = nullptr);
void RecordReference(LONG module, CONST_STRPTR referrer, CONST_STRPTR referenced, LONG line);
