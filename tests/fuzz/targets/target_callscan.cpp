// target_callscan.cpp: fuzz target of the profile run on one source file: the call scan with
// the call recording, the table preparation, the diagram and the summary reports, and the
// views of the call graph (several roots, callers trees, references, the writers).
// The model is one module defining a few functions, as a build of the file would give it.
// Inputs of odd length are scanned under the modern rules.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/model/RMStructs.h"
#include "engine/report/profile.h"
#include "engine/scan/modernscan.h"
#include "engine/views/graphwriter.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "callscan";
constexpr const char *DEFINED[] = {"main", "a", "b", "f", "g", "h"};
constexpr uint64_t JSON_SHARE = 8, INDEX_SHARE = 8;

void defineModule(const std::string &path) {
    fuzz::Check(AddModule(path.c_str()), NAME, "no module");
    Module *m = &Modules[FindModule(path.c_str())];
    for (const char *name : DEFINED) {
        fuzz::Check(AddFunction(m, name, m->deffncs), NAME, "no function");
        Function *record = FindFunction(name, m->deffncs);
        SetFuncEntry(FindBlankSFunc(), sfuncs{record->name, record->used, nullptr, m->name});
    }
    CountModules(Modules);
}

// The views asked for vary with the input's length.
void chooseViews(size_t size) {
    Views = ViewSettings{};
    switch ((size / 15) % 4) {
    case 1:
        Views.callers = {"a", "b"};
        Views.references = true;
        break;
    case 2:
        Views.moreRoots = {"f", "g"};
        Views.depth = 2;
        Views.excludes = {"h*", "[ab]"};
        break;
    case 3:
        Views.allRoots = true;
        Views.noLibrary = true;
        break;
    default: break;
    }
}

std::string written(const GraphWriter &writer, const GraphSelection &shown, const std::vector<size_t> &trees) {
    fuzz::MemoryOutput out;
    WriterContext context{KeptCallGraph(), shown, Views, trees, out.stream(), {}};
    fuzz::Check(RunWriter(writer, context), NAME, "a view could not be written");
    return out.Text();
}

// Every writer on the graph the run kept: the DOT texts are whole, the JSON text parses (read
// back on a sampled share of the inputs).
void checkViews(bool parseJson) {
    if (!HaveCallGraph()) return;
    const CallGraph &g = KeptCallGraph();
    std::vector<size_t> trees;
    for (const std::string &name : Views.callers)
        if (g.find(name) >= 0) trees.push_back(static_cast<size_t>(g.find(name)));
    GraphSelection down = SelectDown(g, g.roots, Views), all = SelectAll(g);
    for (const GraphWriter *w : {&DotWriter, &ModuleGraphWriter}) {
        std::string text = written(*w, down, {});
        fuzz::Check(text.size() > 2 && text.compare(text.size() - 2, 2, "}\n") == 0, NAME, "a DOT view is cut");
    }
    std::string json = written(JsonWriter, all, trees);
    fuzz::Check(!parseJson || nlohmann::json::accept(json), NAME, "the JSON view does not parse");
    if (!trees.empty()) written(DotWriter, SelectUp(g, trees, Views), {});
}
}  // namespace

int FuzzCallScan(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    // Every lookup of the model cross-checked against a scan of its tables on a sampled share.
    std::optional<fuzz::NoIndexCrossCheck> fast;
    if (!fuzz::Sampled(data, size, INDEX_SHARE, 2)) fast.emplace();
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
    ProfileRequest request;
    request.listFile = list;
    request.output = "/dev/null";
    request.suffix = "";
    request.pageLength = length;
    request.statsOnly = statsOnly;
    request.measure = false;  // the model is defined by hand
    chooseViews(size);
    request.keepGraph = Views.keepGraph;
    LONG result;
    CRules = size % 2 ? crules::RuleSet::Modern : crules::RuleSet::Classic;
    {
        fuzz::QuietStderr quiet;
        result = RunProfile(request).result;
    }
    fuzz::Check(result == 0, NAME, "the run did not complete");
    checkViews(fuzz::Sampled(data, size, JSON_SHARE));
    Views = ViewSettings{};
    fuzz::CheckModel(NAME, false);
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
