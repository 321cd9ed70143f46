// locations.cpp: the lines of definitions and calls and the references the call scan found.
#include "locations.h"

#include <new>

ScanLocations Locations;

namespace {
bool kept = true;  // the current call scan records its locations

std::string text(CONST_STRPTR s) { return s ? s : ""; }

template <class Site> void keep(std::vector<Site> &sites, Site &&site) {
    try {
        sites.push_back(std::move(site));
    } catch (const std::bad_alloc &) {  // the site is lost, nothing else
    }
}
}  // namespace

void ClearLocations(bool keep) {
    Locations = ScanLocations{};
    kept = keep;
}

bool LocationsKept() { return kept; }

void RecordDefinitionLine(LONG module, CONST_STRPTR name, LONG line) {
    if (!kept) return;
    try {
        keep(Locations.definitions, DefinitionSite{module, text(name), line});
    } catch (const std::bad_alloc &) {
    }
}

void RecordCallLine(LONG module, CONST_STRPTR caller, CONST_STRPTR callee, LONG line) {
    if (!kept) return;
    try {
        keep(Locations.calls, CallSite{module, text(caller), text(callee), line});
    } catch (const std::bad_alloc &) {
    }
}

void RecordReference(LONG module, CONST_STRPTR referrer, CONST_STRPTR referenced, LONG line) {
    if (!kept) return;
    try {
        keep(Locations.references, ReferenceSite{module, text(referrer), text(referenced), line});
    } catch (const std::bad_alloc &) {
    }
}
