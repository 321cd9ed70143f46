// target_callrules.cpp: differential fuzz target of the call scanner: the hand-written rules
// (callrules.cpp) and the rules as written (tests/engine/scan/reference.l) scan the same input into
// the same model; their results, models, scan locations and traces must agree (on a sampled
// share of the inputs: the others check the hand-written rules' model alone).
#include <string>

#include "GlobalObjects/trace.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/callrules.h"
#include "engine/scan/recording.h"
#include "tests/engine/scan/callscan_outcome.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

int ReferenceCallScanStream(FILE *in, const char *name);

namespace {
constexpr const char *NAME = "callrules";
constexpr const char *DEFINED[] = {"main", "a", "b", "f", "g", "h"};
constexpr size_t BUFFER = 16384;  // the scanners' input buffer
// The reference scan (with every model lookup cross-checked against a scan of the tables) on
// one input in 4, the input stretched past the buffer on one in 64; the others are scanned by
// the hand-written rules alone, their model checked.
constexpr uint64_t REFERENCE_SHARE = 4, STRETCH_SHARE = 64;

std::string scanned(int (*scanner)(FILE *, const char *), FILE *in, const char *module) {
    fuzz::FreshModel();
    fuzz::Check(AddModule(module), NAME, "no module");
    Module *m = &Modules[FindModule(module)];
    for (const char *name : DEFINED) fuzz::Check(AddFunction(m, name, m->deffncs), NAME, "no function");
    CountModules(Modules);
    CurrentModule = m;
    CurrentFuncDefn = m->deffncs;
    ClearLocations();
    std::rewind(in);
    fuzz::MemoryOutput messages;
    FILE *saved = TraceStream();  // both scanners and the recording write their messages there
    SetTraceStream(messages.stream());
    int result = scanner(in, module);
    SetTraceStream(saved);
    return "result " + std::to_string(result) + "\n" + callscan_outcome::ModelText() + callscan_outcome::SitesText() +
           messages.Text();
}
}  // namespace

int FuzzCallRules(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    const char *source = "src.c";
    fuzz::File in = fuzz::ReadFrom(data, size);
    if (!fuzz::Sampled(data, size, REFERENCE_SHARE)) {
        // The hand-written rules alone, their model checked; the index answers unchecked.
        fuzz::NoIndexCrossCheck fast;
        scanned(CallScanStream, in.get(), source);
        fuzz::CheckModel(NAME, true);
    } else {
        std::string fast = scanned(CallScanStream, in.get(), source);
        std::string reference = scanned(ReferenceCallScanStream, in.get(), source);
        fuzz::Check(fast == reference, NAME, "the scanner and its rules as written differ");
    }
    if (!fuzz::Sampled(data, size, STRETCH_SHARE, 1) || size == 0) {
        fuzz::ResetAndCheckModel(NAME);
        return 0;
    }
    // Stretched past the scanners' 16384-byte buffer: the same again.
    std::string longer = fuzz::Stretched(data, size, BUFFER + 1);
    fuzz::File stretched = fuzz::ReadFrom(longer);
    fuzz::NoIndexCrossCheck fast;
    fuzz::Check(scanned(CallScanStream, stretched.get(), source) == scanned(ReferenceCallScanStream, stretched.get(), source),
                NAME, "the scanner and its rules as written differ on a long input");
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
