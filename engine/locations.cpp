// locations.cpp: the lines of definitions and calls and the references the call scan found.
#include "locations.h"

ScanLocations Locations;

namespace {
std::string text(CONST_STRPTR s) { return s ? s : ""; }
}  // namespace

void ClearLocations() { Locations = ScanLocations{}; }

void RecordDefinitionLine(LONG module, CONST_STRPTR name, LONG line) {
    Locations.definitions.push_back(DefinitionSite{module, text(name), line});
}

void RecordCallLine(LONG module, CONST_STRPTR caller, CONST_STRPTR callee, LONG line) {
    Locations.calls.push_back(CallSite{module, text(caller), text(callee), line});
}

void RecordReference(LONG module, CONST_STRPTR referrer, CONST_STRPTR referenced, LONG line) {
    Locations.references.push_back(ReferenceSite{module, text(referrer), text(referenced), line});
}
