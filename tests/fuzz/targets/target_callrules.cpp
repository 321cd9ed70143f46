// target_callrules.cpp: differential fuzz target of the call scanner: the hand-written rules
// (callrules.cpp) and the rules as written (tests/engine/scan/reference.l) scan the same input into
// the same model; their results, models, scan locations and traces must agree.
#include <string>

#include "GlobalObjects/trace.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/callrules.h"
#include "engine/scan/recording.h"
#include "tests/engine/scan/callscan_outcome.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

int ReferenceCallScanStream(FILE *in, const char *name);

namespace {
constexpr const char *NAME = "callrules";
constexpr const char *DEFINED[] = {"main", "a", "b", "f", "g", "h"};

std::string scanned(int (*scanner)(FILE *, const char *), FILE *in, const char *module) {
    ResetModel();
    fuzz::Check(AddModule(module), NAME, "no module");
    Module *m = &Modules[FindModule(module)];
    for (const char *name : DEFINED) fuzz::Check(AddFunction(m, name, m->deffncs), NAME, "no function");
    CountModules(Modules);
    CurrentModule = m;
    CurrentFuncDefn = m->deffncs;
    ClearLocations();
    std::rewind(in);
    FILE *messages = std::tmpfile();
    fuzz::Check(messages != nullptr, NAME, "no file for the messages");
    FILE *saved = TraceStream();  // both scanners and the recording write their messages there
    SetTraceStream(messages);
    int result = scanner(in, module);
    std::fflush(messages);
    SetTraceStream(saved);
    std::string text = "result " + std::to_string(result) + "\n" + callscan_outcome::ModelText() +
                       callscan_outcome::SitesText();
    std::rewind(messages);
    for (int c; (c = std::fgetc(messages)) != EOF;) text += static_cast<char>(c);
    std::fclose(messages);
    return text;
}
}  // namespace

int FuzzCallRules(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    static const std::string source = fuzz::ScratchPath("src.c");
    if (!fuzz::WriteFile(source, data, size)) return 0;
    FILE *in = std::fopen(source.c_str(), "r");
    fuzz::Check(in != nullptr, NAME, "the input cannot be read");
    std::string fast = scanned(CallScanStream, in, source.c_str());
    std::string reference = scanned(ReferenceCallScanStream, in, source.c_str());
    std::fclose(in);
    fuzz::Check(fast == reference, NAME, "the scanner and its rules as written differ");
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
