// modernscan.cpp: the modern call scanner and the reference pass: recogniser listeners that
// record into the program model (SetCurrentFunc, AddCalledFunc) and the table of locations.
#include "engine/scan/modernscan.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/recording.h"
#include "engine/scan/stdnames.h"
#include "engine/userio.h"

namespace {
LONG currentSlot() { return CurrentModule ? Modules.indexOf(CurrentModule) : ModuleSlots(); }

// The file being recorded ends inside a comment: what follows the comment's start is no code to
// the rules, and the user is told so, naming the file.
void tellUnendedComment() {
    ComposeMessage(msg::CommentUnended, CurrentModule ? CurrentModule->name : "");
    DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
}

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

// What the modern call scanner does with what it finds: definitions and calls into the call
// recording, with their lines; the function current at a conditional's #if put back at its
// #else and #elif.
class Recording {
public:
    void definition(std::string_view name, LONG line) {
        copy(name);
        SetCurrentFunc(token_, line);
    }
    void call(std::string_view name, LONG line) {
        copy(name);
        AddCalledFunc(token_, line);
    }
    void opened() { current_.push_back(CurrentFuncDefn); }
    void restored() {
        if (!current_.empty()) CurrentFuncDefn = current_.back();
    }
    void closed() {
        if (!current_.empty()) current_.pop_back();
    }

private:
    void copy(std::string_view name) {  // the recording takes a writable token
        size_t n = name.size() < NAME_BUFFER - 1 ? name.size() : NAME_BUFFER - 1;
        name.copy(token_, n);
        token_[n] = '\0';
    }
    char token_[NAME_BUFFER] = {};
    std::vector<Function *> current_;
};

// Tells a call of a macro (a name the table holds that the listed files do not define) from a
// call of a function. A standard C function that the project defines as a macro only under a condition
// (#ifndef HAVE_MEMCPY) stays a call: the usual build calls the library's.
// A standard macro (va_start, S_ISDIR) is one whether or not a header read defines it; so is a
// name that a file tests with #ifdef ("#ifdef flush_hook flush_hook (); #endif": where it is
// called, it is defined, as a macro), unless the library has a function of that name.
bool macroCall(const ModernScan &scan, std::string_view name) {
    if (!scan.macros || (scan.functions && scan.functions->Has(name))) return false;
    if (!scan.macros->Has(name)) return IsStandardMacro(name) || (scan.macros->Tested(name) && !IsStandardFunction(name));
    return scan.macros->Unconditional(name) || !IsStandardFunction(name);
}

constexpr int MACRO_DEPTH = 8;  // macros in macros followed this deep

// The calls a use of the macro name makes: the names its bodies call, a macro among them
// followed into its own bodies (each macro once), calls in the order the bodies give them.
void hiddenCalls(const ModernScan &scan, std::string_view name, bool asCall, std::vector<std::string_view> &seen,
                 std::vector<std::string_view> &calls) {
    // Only a macro defined whatever the build's options: one defined under a condition may be
    // off, and its body calls nothing then.
    if (!scan.macros || !scan.macros->Unconditional(name) || seen.size() > MACRO_DEPTH) return;
    seen.push_back(name);
    for (std::string_view callee : scan.macros->CallsOf(name, asCall)) {
        if (std::find(seen.begin(), seen.end(), callee) != seen.end()) continue;  // a macro using itself
        if (macroCall(scan, callee)) hiddenCalls(scan, callee, true, seen, calls);
        else if (std::find(calls.begin(), calls.end(), callee) == calls.end()) calls.push_back(callee);
    }
    seen.pop_back();
}

// asCall: the macro is written as a call (an object-like macro naming a function calls it).
std::vector<std::string_view> hiddenCalls(const ModernScan &scan, std::string_view name, bool asCall = true) {
    std::vector<std::string_view> seen, calls;
    hiddenCalls(scan, name, asCall, seen, calls);
    return calls;
}

// An object-like macro used in a body without '(' that expands to calls (errno as
// (*__errno_location ())).
bool objectMacroWithCalls(const ModernScan &scan, std::string_view name, std::string_view function) {
    return !function.empty() && scan.macros && scan.macros->Kind(name) == MacroKind::Object &&
           !(scan.functions && scan.functions->Has(name));
}

// The modern call scanner: what the recogniser finds recorded as it reads; indirect calls and
// macro uses apart.
class CallRecorder : public ReferenceRecorder {
public:
    CallRecorder(LONG slot, const ModernScan &scan) : ReferenceRecorder(slot, scan.defined), scan_(scan) {}
    void Definition(std::string_view name, LONG line, bool) override { recording_.definition(name, line); }
    void Call(std::string_view name, LONG line, std::string_view function) override {
        if (!macroCall(scan_, name)) return recording_.call(name, line);
        if (scan_.apart) scan_.apart->macros.push_back({slot_, std::string(function), std::string(name), line});
        for (std::string_view hidden : hiddenCalls(scan_, name)) recording_.call(hidden, line);
    }
    void Use(std::string_view name, LONG line, std::string_view function) override {
        ReferenceRecorder::Use(name, line, function);
        if (objectMacroWithCalls(scan_, name, function))
            for (std::string_view hidden : hiddenCalls(scan_, name, false)) recording_.call(hidden, line);
    }
    void IndirectCall(std::string_view name, LONG line, std::string_view function) override {
        if (scan_.apart) scan_.apart->indirect.push_back({slot_, std::string(function), std::string(name), line});
    }
    void ConditionalOpened() override { recording_.opened(); }
    void ConditionalRestored() override { recording_.restored(); }
    void ConditionalClosed() override { recording_.closed(); }
    void UnendedComment() override { tellUnendedComment(); }

private:
    const ModernScan &scan_;
    Recording recording_;
};

// What the recogniser finds, noted in a log.
class ScanLogger : public crules::Listener {
public:
    ScanLogger(ModernScanLog &log, const ModernScan &scan) : log_(log), scan_(scan) {}
    using Kind = ModernScanLog::Kind;
    void Definition(std::string_view name, LONG line, bool isStatic) override {
        note(isStatic ? Kind::StaticDefinition : Kind::Definition, name, line, {});
    }
    void Call(std::string_view name, LONG line, std::string_view function) override {
        if (!macroCall(scan_, name)) return note(Kind::Call, name, line, {});
        note(Kind::Macro, name, line, function);
        for (std::string_view hidden : hiddenCalls(scan_, name)) note(Kind::Call, hidden, line, {});
    }
    void IndirectCall(std::string_view name, LONG line, std::string_view function) override {
        note(Kind::Indirect, name, line, function);
    }
    void Use(std::string_view name, LONG line, std::string_view function) override {
        if (scan_.everyUse || (scan_.defined && scan_.defined->Has(name))) note(Kind::Use, name, line, function);
        if (objectMacroWithCalls(scan_, name, function))
            for (std::string_view hidden : hiddenCalls(scan_, name, false)) note(Kind::Call, hidden, line, {});
    }
    void File(std::string_view path) override { note(Kind::File, path, 0, {}); }
    void ConditionalOpened() override { note(Kind::Opened, {}, 0, {}); }
    void ConditionalRestored() override { note(Kind::Restored, {}, 0, {}); }
    void ConditionalClosed() override { note(Kind::Closed, {}, 0, {}); }
    void UnendedComment() override { note(Kind::UnendedComment, {}, 0, {}); }

private:
    void note(Kind kind, std::string_view name, LONG line, std::string_view function) {
        log_.events.push_back({kind, line, std::string(name), std::string(function)});
    }
    ModernScanLog &log_;
    const ModernScan &scan_;
};
}  // namespace

namespace {
DefinedNames readDefined(bool headers) {
    DefinedNames defined;
    size_t count = 0;
    for (const Module &m : Modules)
        for (const Function *f = m.deffncs; f; f = f->next) count += f->name != nullptr;
    defined.Reserve(count);
    for (const Module &m : Modules)
        if (headers || !m.header)
            for (const Function *f = m.deffncs; f; f = f->next)
                if (f->name) defined.Add(f->name);
    return defined;
}
}  // namespace

DefinedNames DefinedNames::Read() { return readDefined(true); }

DefinedNames DefinedNames::ReadListed() { return readDefined(false); }

void ModernScanFile(FILE *in, const ModernScan &scan) {
    if (!CurrentModule) return;  // a file without a module: nothing to record into
    CallRecorder recorder(currentSlot(), scan);
    crules::Recognise(in, recorder, {.quiet = true, .preprocessed = scan.preprocessed});
}

void ModernScanFile(FILE *in, const DefinedNames *defined) { ModernScanFile(in, ModernScan{.defined = defined}); }

void ScanReferences(FILE *in, const DefinedNames &defined) {
    if (!CurrentModule) return;
    std::rewind(in);
    ReferenceRecorder recorder(currentSlot(), &defined);
    crules::Recognise(in, recorder, {.quiet = true});
}

void ModernScanLogged(FILE *in, const ModernScan &scan, ModernScanLog &log) {
    ScanLogger logger(log, scan);
    crules::Recognise(in, logger, {.quiet = true, .preprocessed = scan.preprocessed});
}

void MarkStaticDefinitions(const ModernScanLog &log) {
    if (!CurrentModule) return;
    std::string name;
    for (const ModernScanLog::Event &e : log.events) {
        if (e.kind != ModernScanLog::Kind::StaticDefinition) continue;
        name.assign(e.name, 0, NAME_BUFFER - 1);  // as the recording cuts it
        if (Function *record = FindDefinedFunction(CurrentModule, name.c_str())) record->isStatic = TRUE;
    }
}

void RecordModernScan(const ModernScanLog &log, ScanApart *apart) {
    if (!CurrentModule) return;
    using Kind = ModernScanLog::Kind;
    Recording recording;
    LONG slot = currentSlot();
    for (const ModernScanLog::Event &e : log.events) {
        switch (e.kind) {
        case Kind::Definition:
        case Kind::StaticDefinition: recording.definition(e.name, e.line); break;
        case Kind::Call: recording.call(e.name, e.line); break;
        case Kind::Use: RecordReference(slot, e.function.c_str(), e.name.c_str(), e.line); break;
        case Kind::Indirect:
            if (apart) apart->indirect.push_back({slot, e.function, e.name, e.line});
            break;
        case Kind::Macro:
            if (apart) apart->macros.push_back({slot, e.function, e.name, e.line});
            break;
        case Kind::Opened: recording.opened(); break;
        case Kind::Restored: recording.restored(); break;
        case Kind::Closed: recording.closed(); break;
        case Kind::File: break;  // one file's log: its lines are all that file's
        case Kind::UnendedComment: tellUnendedComment(); break;
        }
    }
}
