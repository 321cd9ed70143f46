// target_references.cpp: fuzz target of the reference pass after a classic call scan: it
// changes no call record, no count and no site of the scan, and it records exactly the
// recogniser's uses of the defined functions (on a sampled share of the inputs).
#include <string>

#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "engine/scan/callrules.h"
#include "engine/scan/modernscan.h"
#include "tests/engine/scan/callscan_outcome.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/scan_check.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "references";
constexpr uint64_t RECOGNISER_SHARE = 4;  // the pass against a reading of the recogniser's own
}

int FuzzReferences(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    fuzz::NoIndexCrossCheck fast;
    fuzz::DefineScanModule(NAME);
    fuzz::File in = fuzz::ReadFrom(data, size);
    std::string model, sites;
    {
        fuzz::QuietStderr quiet;
        CallScanStream(in.get(), "src.c");
        model = callscan_outcome::ModelText();
        sites = callscan_outcome::SitesText();
        ScanReferences(in.get(), DefinedNames::Read());
    }
    fuzz::Check(callscan_outcome::ModelText() == model, NAME, "the reference pass changed the model");
    fuzz::Check(callscan_outcome::SitesText() == sites, NAME, "the reference pass changed the scan's sites");
    fuzz::CheckModel(NAME, true);
    fuzz::CheckSites(NAME, fuzz::LinesOf(data, size));
    fuzz::Check(!fuzz::Sampled(data, size, RECOGNISER_SHARE) || fuzz::RecordedReferences() == fuzz::UsesOfDefined(data, size),
                NAME, "the references are not the recogniser's uses of defined functions");
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
