// target_modernscan.cpp: fuzz target of the modern call scanner with its recording: the
// model stays whole, every site lies on a line of the input and belongs to a recorded call,
// the definitions it noted are the recogniser's, and its references are the recogniser's
// uses of the defined functions (on a sampled share of the inputs).
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "engine/scan/modernscan.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/scan_check.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "modernscan";
constexpr uint64_t RECOGNISER_SHARE = 4;  // the scan against a reading of the recogniser's own
}

int FuzzModernScan(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    fuzz::NoIndexCrossCheck fast;
    fuzz::DefineScanModule(NAME);
    {
        fuzz::File in = fuzz::ReadFrom(data, size);
        fuzz::QuietStderr quiet;
        const DefinedNames defined = DefinedNames::Read();  // as a scan whose graph a view reads
        ModernScanFile(in.get(), &defined);
    }
    fuzz::CheckModel(NAME, true);
    fuzz::CheckSites(NAME, fuzz::LinesOf(data, size));
    if (fuzz::Sampled(data, size, RECOGNISER_SHARE)) {
        fuzz::Recognised recognised = fuzz::RecogniseInput(data, size);
        fuzz::Check(fuzz::RecordedDefinitions() == recognised.definitions, NAME,
                    "the scan noted other definitions than the recogniser gives");
        fuzz::Check(fuzz::RecordedReferences() == recognised.uses, NAME,
                    "the references are not the recogniser's uses of defined functions");
    }
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
