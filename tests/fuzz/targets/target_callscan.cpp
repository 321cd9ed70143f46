// target_callscan.cpp: fuzz target of the profile run on one source file: the call scan with
// the call recording, the table preparation, the diagram and the summary reports.
// The model is one module defining a few functions, as a build of the file would give it.
// Inputs of odd length are scanned under the modern rules.
#include <string>

#include "RMStructs.h"
#include "model_check.h"
#include "modernscan.h"
#include "ramulet_env.h"
#include "support.h"
#include "targets.h"

namespace {
constexpr const char *NAME = "callscan";
constexpr const char *DEFINED[] = {"main", "a", "b", "f", "g", "h"};

void defineModule(const std::string &path) {
    fuzz::Check(AddModule(path.c_str()), NAME, "no module");
    Module *m = &Modules[FindModule(path.c_str())];
    for (const char *name : DEFINED) {
        fuzz::Check(AddFunction(m, name, m->deffncs), NAME, "no function");
        Function *record = FindFunction(name, m->deffncs);
        SFuncs[FindBlankSFunc()] = sfuncs{record->name, record->used, nullptr, m->name};
    }
    CountModules(Modules);
}
}  // namespace

int FuzzCallScan(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    static const std::string source = fuzz::ScratchPath("src.c");
    static const std::string list = fuzz::ScratchPath("calls.rm");
    if (!fuzz::WriteFile(source, data, size)) return 0;
    std::string listText = source + "\n";
    fuzz::WriteFile(list, reinterpret_cast<const uint8_t *>(listText.data()), listText.size());
    defineModule(source);
    // The page layout varies with the input's length: paginated, unpaginated, narrow pages.
    const LONG lengths[] = {66, 0, 20};
    LONG length = lengths[size % 3];
    BOOL statsOnly = (size / 3) % 5 == 0 ? TRUE : FALSE;
    std::string l = list, out = "/dev/null", suffix, target = "main";
    LONG result;
    CRules = size % 2 ? crules::RuleSet::Modern : crules::RuleSet::Classic;
    {
        fuzz::QuietStderr quiet;
        result = Ramulet(l.data(), out.data(), suffix.data(), target.data(), length, 80, 5, 5, statsOnly);
    }
    fuzz::Check(result == 0, NAME, "the run did not complete");
    fuzz::CheckModel(NAME, false);
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
