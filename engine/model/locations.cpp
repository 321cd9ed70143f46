// locations.cpp: the lines of definitions and calls and the references the call scan found.
#include "engine/model/locations.h"

ScanLocations Locations;

namespace {
bool kept = true;  // the current call scan records its locations

std::string text(CONST_STRPTR s) { return s ? s : ""; }
}  // namespace

void ClearLocations(bool keep) {
    Locations = ScanLocations{};
    kept = keep;
}

bool LocationsKept() { return kept; }

void RecordDefinitionLine(LONG module, CONST_STRPTR name, LONG line, const Function *record) {
    if (!kept) return;
    Locations.definitions.push_back(DefinitionSite{module, text(name), line, record});
}

void RecordCallLine(LONG module, CONST_STRPTR caller, CONST_STRPTR callee, LONG line, const Function *record) {
    if (!kept) return;
    Locations.calls.push_back(CallSite{module, text(caller), text(callee), line, record});
}

void RecordReference(LONG module, CONST_STRPTR referrer, CONST_STRPTR referenced, LONG line) {
    if (!kept) return;
    Locations.references.push_back(ReferenceSite{module, text(referrer), text(referenced), line});
}
