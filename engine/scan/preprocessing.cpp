// preprocessing.cpp: the run's preprocessor settings, the reading of one listed source as a
// translation unit, and the units and header modules the last build kept.
#include "engine/scan/preprocessing.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <unordered_map>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/ownedfile.h"
#include "engine/scan/linemarks.h"
#include "engine/scan/preprocess.h"
#include "platform/dos.h"

namespace {
PreprocessSettings settings;
std::unordered_map<std::string, size_t> entryOf;  // folded absolute source path -> entries index
std::string currentDirectory;                      // when the settings were given

std::string joined(const std::string &dir, const std::string &name) {
    if (dir.empty() || (!name.empty() && name[0] == '/')) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The path absolute (from the current directory) and folded.
std::string absoluteKey(const std::string &path) { return FoldPath(joined(currentDirectory, path)); }

// A file's name relative to the current directory when under it.
std::string moduleName(const std::string &absolute) {
    const std::string &cwd = currentDirectory;
    if (!cwd.empty() && absolute.size() > cwd.size() && absolute.compare(0, cwd.size(), cwd) == 0 &&
        (cwd.back() == '/' || absolute[cwd.size()] == '/'))
        return absolute.substr(cwd.size() + (cwd.back() == '/' ? 0 : 1));
    return absolute;
}

// The File events of a preprocessed unit renamed: each marker's file resolved from the
// directory the command ran in, the source's own file given its listed name, any other named
// as the source is: absolute, or relative to the current directory when under it. A file that
// is not there (a generated source's "#line 1 \"template.c\"", the template lying elsewhere)
// is the source's own: no module could show it.
void nameFiles(ModernScanLog &log, const std::string &source, const std::string &directory) {
    std::unordered_map<std::string, std::string> names;
    const std::string sourceKey = absoluteKey(source);
    const bool absoluteNames = !source.empty() && source[0] == '/';
    const std::string base = directory.empty() ? currentDirectory : joined(currentDirectory, directory);
    for (ModernScanLog::Event &e : log.events) {
        if (e.kind != ModernScanLog::Kind::File) continue;
        auto known = names.find(e.name);
        if (known == names.end()) {
            std::string name;
            if (!IsPseudoFile(e.name)) {
                std::string key = FoldPath(joined(base, e.name));
                bool own = key == sourceKey || !ExamineFile(key.c_str()).exists;
                name = own ? source : absoluteNames ? key : moduleName(key);
            }
            known = names.emplace(e.name, std::move(name)).first;
        }
        e.name = known->second;
    }
}

size_t logBytes(const ModernScanLog &log) {
    size_t bytes = log.events.capacity() * sizeof(ModernScanLog::Event);
    for (const ModernScanLog::Event &e : log.events) {
        if (e.name.size() >= sizeof(std::string)) bytes += e.name.capacity();
        if (e.function.size() >= sizeof(std::string)) bytes += e.function.capacity();
    }
    return bytes;
}

// The source as it stands, logged; false when it cannot be opened.
bool readPlain(TranslationUnit &unit) {
    char name[NAME_BUFFER] = {};
    StringNCopy(name, unit.source.c_str(), NAME_BUFFER - 1);
    OwnedFile in(OpenFile(name, "r"));
    if (!in) return false;
    ModernScanLogged(in.get(), ModernScan{.everyUse = true}, unit.log);
    return true;
}

std::mutex keptLock;
std::vector<std::unique_ptr<TranslationUnit>> kept;
std::unordered_map<std::string, size_t> keptIndex;
size_t keptBytes = 0;
std::vector<std::string> headerModules;
}  // namespace

void SetPreprocessing(PreprocessSettings given) {
    currentDirectory = CurrentDirectory();
    settings = std::move(given);
    entryOf.clear();
    for (size_t i = 0; i < settings.entries.size(); ++i) entryOf.emplace(absoluteKey(settings.entries[i].path), i);
}

bool PreprocessingOn() { return settings.cpp || !settings.entries.empty(); }

const std::vector<std::string> &IncludeDirectories() { return settings.includeDirs; }

std::optional<PreprocessCommand> PreprocessCommandOf(const std::string &source) {
    if (auto at = entryOf.find(absoluteKey(source)); at != entryOf.end()) {
        PreprocessCommand command = EntryPreprocessCommand(settings.entries[at->second]);
        command.source = source;
        return command;
    }
    if (settings.cpp) return SourcePreprocessCommand(settings.command, source);
    return std::nullopt;
}

std::unique_ptr<TranslationUnit> ReadTranslationUnit(const std::string &source, bool plainOnFailure) {
    auto unit = std::make_unique<TranslationUnit>();
    unit->source = source;
    std::optional<PreprocessCommand> command = PreprocessCommandOf(source);
    if (command) {
        Preprocessed text = Preprocess(*command);
        if (text.ok) {
            std::unique_ptr<FILE, int (*)(FILE *)> in(OpenMemoryInput(text.text), &std::fclose);
            if (!in && !text.text.empty()) throw std::bad_alloc();
            if (in) ModernScanLogged(in.get(), ModernScan{.preprocessed = true, .everyUse = true}, unit->log);
            std::string().swap(text.text);
            nameFiles(unit->log, source, command->directory);
            unit->preprocessed = true;
        } else {
            unit->error = text.error.empty() ? std::string("the preprocessor failed") : text.error;
        }
    }
    if (!unit->preprocessed && (!command || plainOnFailure)) readPlain(*unit);
    unit->bytes = logBytes(unit->log);
    return unit;
}

void ForgetUnits() {
    std::lock_guard<std::mutex> hold(keptLock);
    kept.clear();
    keptIndex.clear();
    keptBytes = 0;
    headerModules.clear();
}

bool KeepUnit(std::unique_ptr<TranslationUnit> unit) {
    std::lock_guard<std::mutex> hold(keptLock);
    if (!unit || keptBytes + unit->bytes > KEPT_UNITS_MAX_BYTES) return false;
    keptBytes += unit->bytes;
    keptIndex[unit->source] = kept.size();
    kept.push_back(std::move(unit));
    return true;
}

std::unique_ptr<TranslationUnit> TakeUnit(const std::string &source) {
    std::lock_guard<std::mutex> hold(keptLock);
    auto at = keptIndex.find(source);
    if (at == keptIndex.end() || !kept[at->second]) return nullptr;
    keptBytes -= kept[at->second]->bytes;
    return std::move(kept[at->second]);
}

void NoteHeaderModules(std::vector<std::string> names) {
    std::lock_guard<std::mutex> hold(keptLock);
    headerModules = std::move(names);
}

void MarkHeaderModules() {
    std::lock_guard<std::mutex> hold(keptLock);
    for (const std::string &name : headerModules) {
        LONG slot = FindModule(name.c_str());
        if (slot < ModuleSlots()) Modules[slot].header = true;
    }
}
