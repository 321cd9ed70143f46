// modernscan.cpp: the modern call scanner and the reference pass: recogniser listeners that
// record into the program model (SetCurrentFunc, AddCalledFunc) and the table of locations.
#include "engine/scan/modernscan.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"

crules::RuleSet CRules = crules::RuleSet::Classic;

namespace {
LONG currentSlot() { return CurrentModule ? static_cast<LONG>(CurrentModule - Modules) : MAX_MODULES; }

// Records the uses of defined functions as references.
class ReferenceRecorder : public crules::Listener {
public:
    ReferenceRecorder(LONG slot, const DefinedNames *defined) : slot_(slot), defined_(defined) {}
    void Definition(std::string_view, LONG, bool) override {}
    void Use(std::string_view name, LONG line, std::string_view function) override {
        if (!defined_ || !defined_->Has(name)) return;
        referenced_.assign(name);
        referrer_.assign(function);
        RecordReference(slot_, referrer_.c_str(), referenced_.c_str(), line);
    }

protected:
    LONG slot_;

private:
    const DefinedNames *defined_;  // null: no references are recorded
    std::string referenced_, referrer_;
};

// The modern call scanner: definitions and calls into the call recording, with their lines;
// indirect calls and macro uses apart.
class CallRecorder : public ReferenceRecorder {
public:
    CallRecorder(LONG slot, const ModernScan &scan) : ReferenceRecorder(slot, scan.defined), scan_(scan) {}
    void Definition(std::string_view name, LONG line, bool) override {
        copy(name);
        SetCurrentFunc(token_, line);
    }
    void Call(std::string_view name, LONG line, std::string_view function) override {
        if (scan_.macros && scan_.macros->Has(name) && !(scan_.functions && scan_.functions->Has(name))) {
            if (scan_.apart) scan_.apart->macros.push_back({slot_, std::string(function), std::string(name), line});
            return;
        }
        copy(name);
        AddCalledFunc(token_, line);
    }
    void IndirectCall(std::string_view name, LONG line, std::string_view function) override {
        if (scan_.apart) scan_.apart->indirect.push_back({slot_, std::string(function), std::string(name), line});
    }
    // A branch of a conditional goes on with the function current at its #if.
    void ConditionalOpened() override { current_.push_back(CurrentFuncDefn); }
    void ConditionalRestored() override {
        if (!current_.empty()) CurrentFuncDefn = current_.back();
    }
    void ConditionalClosed() override {
        if (!current_.empty()) current_.pop_back();
    }

private:
    void copy(std::string_view name) {  // the recording takes a writable token
        size_t n = name.size() < NAME_BUFFER - 1 ? name.size() : NAME_BUFFER - 1;
        name.copy(token_, n);
        token_[n] = '\0';
    }
    const ModernScan &scan_;
    char token_[NAME_BUFFER] = {};
    std::vector<Function *> current_;
};
}  // namespace

DefinedNames DefinedNames::Read() {
    DefinedNames defined;
    for (const Module &m : Modules)
        for (const Function *f = m.deffncs; f; f = f->next)
            if (f->name) defined.names_.emplace(f->name);
    return defined;
}

void ModernScanFile(FILE *in, const ModernScan &scan) {
    if (!CurrentModule) return;  // a file without a module: nothing to record into
    CallRecorder recorder(currentSlot(), scan);
    crules::Recognise(in, recorder, {.preprocessed = scan.preprocessed});
}

void ModernScanFile(FILE *in, const DefinedNames *defined) { ModernScanFile(in, ModernScan{.defined = defined}); }

void ScanReferences(FILE *in, const DefinedNames &defined) {
    if (!CurrentModule) return;
    std::rewind(in);
    ReferenceRecorder recorder(currentSlot(), &defined);
    crules::Recognise(in, recorder, {.quiet = true});
}
