// locations.cpp: the lines of definitions and calls and the references the call scan found.
#include "engine/model/locations.h"

#include "engine/model/RMStructs.h"

// Appends the sites a call scan reports to one shared table, in the order they arrive.
// ClearLocations has to run before the scan's first Record call, or its sites join those of the
// previous scan.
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

void RecordCallLine(LONG module, CONST_STRPTR caller, CONST_STRPTR callee, LONG line, const Function *record,
                    const Function *body) {
    if (!kept) return;
    // A body given without a record is dropped, so a non-null body guarantees that Callee can
    // dereference record.
    CallSite site{module, line, record, record ? body : nullptr, {}};
    if (!site.body) {
        site.record = record;
        site.names = text(caller);
        site.names += '\0';
        site.names += text(callee);
    }
    Locations.calls.push_back(std::move(site));
}

// The view points into the record or this site's names, so it must not outlive them.
std::string_view CallSite::Caller() const {
    if (body) return body->name ? body->name : "";
    return std::string_view(names).substr(0, names.find('\0'));
}

std::string_view CallSite::Callee() const {
    if (body) return record->name ? record->name : "";
    // For caller "ab" and callee "c", the NUL is at 2 and the callee starts at 3.
    size_t nul = names.find('\0');
    return nul == std::string::npos ? std::string_view() : std::string_view(names).substr(nul + 1);
}

void RecordReference(LONG module, CONST_STRPTR referrer, CONST_STRPTR referenced, LONG line) {
    if (!kept) return;
    Locations.references.push_back(ReferenceSite{module, text(referrer), text(referenced), line});
}
