// target_funcfile.cpp: fuzz target of the defined-functions file: both readers on the input,
// then the model saved and the saved file loaded again.
#include <optional>
#include <string>

#include "engine/model/RMStructs.h"
#include "engine/model/funcfile.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "funcfile";
constexpr uint64_t INDEX_SHARE = 8;

// Zero and three negative codes are accepted for an arbitrary input; any other value fails the
// check.
bool loadResult(LONG r) { return r == 0 || r == -2 || r == -3 || r == -5; }
}  // namespace

int FuzzFuncFile(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    // Every lookup of the model cross-checked against a scan of its tables on a sampled share.
    std::optional<fuzz::NoIndexCrossCheck> fast;
    if (!fuzz::Sampled(data, size, INDEX_SHARE)) fast.emplace();
    static const std::string file = fuzz::ScratchPath("funcs.txt");
    static const std::string saved = fuzz::ScratchPath("saved.txt");
    if (!fuzz::WriteFile(file, data, size)) return 0;
    {
        fuzz::QuietStderr quiet;
        std::string name = file;
        ReadInDefinedFuncs(name.data());
        fuzz::Check(NumModules >= 0 && NumModules <= MAX_MODULES, NAME, "NumModules out of range");
        fuzz::Check(ModCnt == NumModules, NAME, "ModCnt is not the module lines read");
        fuzz::CheckModel(NAME, true);
        name = file;
        fuzz::Check(loadResult(LoadFunctionFile(name.data())), NAME, "load result not specified");
        fuzz::CheckModel(NAME, true);
        name = saved;
        fuzz::Check(SaveFunctionFile(name.data()) == 0, NAME, "the model could not be saved");
        ResetModel();
        name = saved;
        LONG again = LoadFunctionFile(name.data());
        fuzz::Check(loadResult(again) && again != -3, NAME, "a saved file did not load");
        fuzz::CheckModel(NAME, true);
    }
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
