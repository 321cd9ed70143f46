// unitscan.cpp: the call scan of a preprocessed run: the logs of the translation units the build
// kept (a unit not kept is read again, side by side), the static definitions of every file they
// hold marked first, then each unit recorded in list order, every event into the module of the
// file it stands in. A header's function is recorded from the first unit that defines it; the
// units after it that include the header see it (its statics too) without counting its calls again.
#include "engine/scan/unitscan.h"

#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/jobs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/preprocessing.h"
#include "engine/scan/recording.h"
#include "engine/userio.h"

namespace {
using Kind = ModernScanLog::Kind;

// The module slot of a file the units name, looked up once; NONE for no module (the compiler's
// own definitions, a file that defines nothing).
class Slots {
public:
    static constexpr LONG NONE = -1;
    LONG of(const std::string &name) {
        if (name.empty()) return NONE;
        auto at = slots_.find(name);
        if (at != slots_.end()) return at->second;
        LONG slot = FindModule(name.c_str());
        return slots_.emplace(name, slot < ModuleSlots() ? slot : NONE).first->second;
    }

private:
    std::unordered_map<std::string, LONG> slots_;
};

// Every listed source's unit: the kept one, else read now (side by side); null when memory ran out.
std::vector<std::unique_ptr<TranslationUnit>> unitsOf(const std::vector<std::string> &files) {
    std::vector<std::unique_ptr<TranslationUnit>> units(files.size());
    std::vector<size_t> missing;
    for (size_t i = 0; i < files.size(); ++i)
        if (!(units[i] = TakeUnit(files[i]))) missing.push_back(i);
    LONG jobs = BuildJobCount(TTBuildJobs, static_cast<LONG>(missing.size()));
    JobRunner runner(missing.size(), jobs > 1 ? jobs : 0, [&](size_t m) {
        try {
            units[missing[m]] = ReadTranslationUnit(files[missing[m]], true);  // the build told of a failure
        } catch (...) {}
    });
    for (size_t m = 0; m < missing.size(); ++m) runner.WaitFor(m);
    return units;
}

// The records of the static functions each unit defines, in any of its files, marked static.
void markStatics(const TranslationUnit &unit, Slots &slots) {
    LONG slot = slots.of(unit.source);
    std::string name;
    for (const ModernScanLog::Event &e : unit.log.events) {
        if (e.kind == Kind::File) slot = slots.of(e.name);
        if (e.kind != Kind::StaticDefinition || slot == Slots::NONE) continue;
        name.assign(e.name, 0, NAME_BUFFER - 1);  // as the recording cuts it
        if (Function *record = FindDefinedFunction(&Modules[slot], name.c_str())) record->isStatic = TRUE;
    }
}

// The modules of the files a unit reads: their statics are those of every file of the unit (a
// header's body, or a .c file that the source includes, calls the source's own statics too).
std::vector<LONG> unitModules(const TranslationUnit &unit, Slots &slots, LONG own) {
    std::set<LONG> seen{own};
    for (const ModernScanLog::Event &e : unit.log.events)
        if (e.kind == Kind::File)
            if (LONG slot = slots.of(e.name); slot != Slots::NONE) seen.insert(slot);
    return {seen.begin(), seen.end()};
}

// The recording of one unit after the other.
class UnitRecorder {
public:
    UnitRecorder(const DefinedNames *defined, ScanApart *apart) : defined_(defined), apart_(apart) {}

    void record(const TranslationUnit &unit, size_t number, Slots &slots) {
        LONG own = slots.of(unit.source);
        SetUnitModules(own, unitModules(unit, slots, own));
        unit_ = number;
        file_ = own;
        body_ = Slots::NONE;
        current_.clear();
        for (const ModernScanLog::Event &e : unit.log.events) event(e, own, slots);
        EndUnitModules();
        CurrentModule = nullptr;
        CurrentFuncDefn = nullptr;
    }

private:
    void event(const ModernScanLog::Event &e, LONG own, Slots &slots) {
        switch (e.kind) {
        case Kind::File: file_ = slots.of(e.name); break;
        case Kind::Definition:
        case Kind::StaticDefinition: definition(e); break;
        case Kind::Call:
            if (body_ != Slots::NONE) AddCalledFunc(copy(e.name), e.line);
            break;
        case Kind::Use: use(e, own); break;
        case Kind::Indirect:
            if (apart_ && body_ != Slots::NONE) apart_->indirect.push_back({body_, e.function, e.name, e.line});
            break;
        case Kind::Macro:
            if (apart_ && body_ != Slots::NONE) apart_->macros.push_back({body_, e.function, e.name, e.line});
            break;
        case Kind::Opened: current_.push_back({body_, CurrentFuncDefn}); break;
        case Kind::Restored:
            if (!current_.empty()) std::tie(body_, CurrentFuncDefn) = current_.back();
            if (body_ != Slots::NONE) CurrentModule = &Modules[body_];
            break;
        case Kind::Closed:
            if (!current_.empty()) current_.pop_back();
            break;
        case Kind::UnendedComment: break;  // a preprocessor's output holds no comment: its run tells one
        }
    }

    // A definition opens a body that is recorded, unless its file has no module or another unit
    // recorded the same function (a header's, included again): its body is then passed over.
    void definition(const ModernScanLog::Event &e) {
        body_ = Slots::NONE;
        CurrentFuncDefn = nullptr;
        if (file_ == Slots::NONE) return;
        auto first = recordedBy_.emplace(std::make_pair(file_, e.name), unit_).first;
        if (first->second != unit_) return;
        body_ = file_;
        CurrentModule = &Modules[file_];
        SetCurrentFunc(copy(e.name), e.line);
    }

    // A use of a defined name: in a recorded body, or at file scope (once for a header's, whose
    // tables every unit that includes it reads).
    void use(const ModernScanLog::Event &e, LONG own) {
        if (!defined_ || !defined_->Has(e.name)) return;
        if (!e.function.empty()) {
            if (body_ != Slots::NONE) RecordReference(body_, e.function.c_str(), e.name.c_str(), e.line);
            return;
        }
        if (file_ == Slots::NONE) return;
        if (file_ != own && !fileScope_.emplace(file_, e.line, e.name).second) return;
        RecordReference(file_, "", e.name.c_str(), e.line);
    }

    STRPTR copy(const std::string &name) {  // the recording takes a writable token
        StringNCopy(token_, name.c_str(), NAME_BUFFER - 1);
        return token_;
    }

    const DefinedNames *defined_;
    ScanApart *apart_;
    size_t unit_ = 0;
    LONG file_ = Slots::NONE;  // the module of the file being read
    LONG body_ = Slots::NONE;  // the module of the body being recorded; NONE: none is
    std::vector<std::pair<LONG, Function *>> current_;  // at each open conditional
    std::map<std::pair<LONG, std::string>, size_t> recordedBy_;  // a function's body: the unit that recorded it
    std::set<std::tuple<LONG, LONG, std::string>> fileScope_;    // a header's file-scope uses recorded
    char token_[NAME_BUFFER] = {};
};

void takeTurn(const std::string &path) {
    Trace(Msg(msg::ProcessingFile), path.c_str());
    ComposeMessage(msg::ProcessingFile, path.c_str());
    ShowStatus(ErrMsg);
}
}  // namespace

LONG UnitCallScan(const std::vector<std::string> &files, const DefinedNames *defined, ScanApart *apart) {
    std::vector<std::unique_ptr<TranslationUnit>> units = unitsOf(files);
    for (const auto &unit : units)
        if (!unit) throw std::bad_alloc();  // as a scan that ran out of memory
    MarkHeaderModules();
    Slots slots;
    for (const auto &unit : units) {
        if (slots.of(unit->source) == Slots::NONE) break;  // the scan ends after a file without a module
        markStatics(*unit, slots);
    }
    TellMultipleDefinitions();
    UnitRecorder recorder(defined, apart);
    for (size_t i = 0; i < units.size(); ++i) {
        if (slots.of(units[i]->source) == Slots::NONE) break;
        takeTurn(units[i]->source);
        recorder.record(*units[i], i, slots);
        units[i].reset();
    }
    return 0;
}
