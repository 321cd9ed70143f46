// locations.cpp: the lines of definitions and calls and the references the call scan found.
#include "locations.h"

#include <new>

ScanLocations Locations;

namespace {
std::string text(CONST_STRPTR s) { return s ? s : ""; }

template <class Site> void keep(std::vector<Site> &sites, Site &&site) {
    try {
        sites.push_back(std::move(site));
    } catch (const std::bad_alloc &) {  // the site is lost, nothing else
    }
}
}  // namespace

void ClearLocations() { Locations = ScanLocations{}; }

void RecordDefinitionLine(LONG module, CONST_STRPTR name, LONG line) {
    try {
        keep(Locations.definitions, DefinitionSite{module, text(name), line});
    } catch (const std::bad_alloc &) {
    }
}

void RecordCallLine(LONG module, CONST_STRPTR caller, CONST_STRPTR callee, LONG line) {
    try {
        keep(Locations.calls, CallSite{module, text(caller), text(callee), line});
    } catch (const std::bad_alloc &) {
    }
}

void RecordReference(LONG module, CONST_STRPTR referrer, CONST_STRPTR referenced, LONG line) {
    try {
        keep(Locations.references, ReferenceSite{module, text(referrer), text(referenced), line});
    } catch (const std::bad_alloc &) {
    }
}
