// unitbuild.cpp: the build of a preprocessed run: every listed source read as the compiler reads
// it (preprocessed on the job runner, each text scanned in its job and let go), its definitions
// written module by module: the source's own, then one module for each header that defines
// functions, however many sources include it. The logs are kept for the call scan.
#include "engine/scan/unitbuild.h"

#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/jobs.h"
#include "engine/model/RMStructs.h"
#include "engine/scan/outcome.h"
#include "engine/scan/preprocessing.h"
#include "engine/nomemory.h"
#include "engine/userio.h"

namespace {
// A module block of the defined-functions file: the module line, then a name a line.
struct Block {
    std::string module;
    std::vector<std::string> names;
    std::unordered_set<std::string> has;
    void add(const std::string &name) {
        if (has.insert(name).second) names.push_back(name);
    }
};

// A line of at most 511 bytes after a newline, as the builder writes its lines.
void writeLine(FILE *out, const std::string &text, const char *tail) {
    std::string line = text.substr(0, NAME_BUFFER - 1 - std::char_traits<char>::length(tail)) + tail;
    std::fputc('\n', out);
    std::fputs(line.c_str(), out);
}


// The blocks of the build: one for each listed path, in list order, then one for each header
// that defines functions, in the order of its first definition in the list.
struct Blocks {
    std::vector<Block> all;
    std::unordered_map<std::string, size_t> of;
    size_t listed = 0;
    Block &named(const std::string &module) {
        auto at = of.find(module);
        if (at == of.end()) {
            at = of.emplace(module, all.size()).first;
            all.push_back(Block{module, {}, {}});
        }
        return all[at->second];
    }
};

// The unit's definitions, each into the block of the file it stands in: the source's own, a
// listed file it includes, or a header. The compiler's own definitions (no file) are none.
void gather(const TranslationUnit &unit, Blocks &blocks) {
    using Kind = ModernScanLog::Kind;
    const std::string *file = &unit.source;
    for (const ModernScanLog::Event &e : unit.log.events) {
        if (e.kind == Kind::File) file = &e.name;
        if ((e.kind == Kind::Definition || e.kind == Kind::StaticDefinition) && !file->empty())
            blocks.named(*file).add(e.name);
    }
}

// A unit whose preprocessor failed: with --keep-going it was read as it stands (told, and the
// run's status says so); otherwise the build stops with the compiler's line.
bool acceptFailure(const TranslationUnit &unit) {
    if (!SkippingUnfinished()) {
        ComposeMessage(msg::PreprocessFailed, unit.source.c_str(), unit.error.c_str());
        TellUser(ErrMsg, Msg(msg::BuildProblem));
        NotePreprocessFailure(unit.source.c_str());
        return false;
    }
    ComposeMessage(msg::PreprocessedPlain, unit.source.c_str(), unit.error.c_str());
    DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
    NoteReadWithoutPreprocessor(unit.source.c_str());
    return true;
}
}  // namespace

void WriteModuleBlock(FILE *out, const std::string &module, const std::vector<std::string> &names) {
    writeLine(out, module, ":");
    for (const std::string &name : names) writeLine(out, name, "");
    std::fputs(";\n", out);
}

LONG BuildUnits(const std::vector<std::string> &paths, FILE *out) {
    ForgetUnits();
    const bool plainOnFailure = SkippingUnfinished();
    std::vector<std::unique_ptr<TranslationUnit>> units(paths.size());
    std::vector<char> noMemory(paths.size(), 0);
    LONG jobs = BuildJobCount(TTBuildJobs, static_cast<LONG>(paths.size()));
    JobRunner runner(paths.size(), jobs > 1 ? jobs : 0, [&](size_t i) {
        try {
            units[i] = ReadTranslationUnit(paths[i], plainOnFailure);
        } catch (...) {
            noMemory[i] = 1;
        }
    });
    Blocks blocks;
    for (const std::string &path : paths) blocks.named(path);
    blocks.listed = blocks.all.size();
    for (size_t i = 0; i < paths.size(); ++i) {
        ComposeMessage(msg::BuildProgress, paths[i].c_str(), static_cast<int>(i + 1), static_cast<int>(paths.size()));
        ShowStatus(ErrMsg);
        runner.WaitFor(i);
        if (noMemory[i] || !units[i]) {
            TellOutOfMemory();
            return ERROR_NO_FREE_STORE;
        }
        if (!units[i]->error.empty() && !acceptFailure(*units[i])) return BUILD_PREPROCESS_FAILED;
        gather(*units[i], blocks);
        KeepUnit(std::move(units[i]));  // over the budget: let go, the call scan reads it again
    }
    std::vector<std::string> headers;
    for (size_t b = 0; b < blocks.all.size(); ++b) {
        WriteModuleBlock(out, blocks.all[b].module, blocks.all[b].names);
        if (b >= blocks.listed) headers.push_back(blocks.all[b].module);
    }
    NoteHeaderModules(std::move(headers));
    return 0;
}
