// target_resolve.cpp: fuzz target of the static resolution (ResolveCall) and of the recording of
// calls by it: a model of up to six modules whose functions share a few names, some of them
// static, read from the input; then lookups, definitions, calls and late definitions in any
// module. Every answer is checked against a plain resolver that walks the modules' lists: under
// the modern rules a module's own definition, else the first one in slot order that is not
// static, else none (a library function); under the classic rules (one input in four) the first
// definition in slot order below ModCnt. Every calls record the modern recording made holds the
// definition the plain resolver gave for its module at its first call, and counts the calls made.
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/recording.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "resolve";
// Names that meet each other: each module picks a few of them.
const char *const NAMES[] = {"main", "init", "helper", "step", "cmp", "printf", "free", "run"};
constexpr LONG MOST_MODULES = 6;
constexpr size_t MOST_STEPS = 256;

class Bytes {
public:
    Bytes(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    unsigned next() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool more() const { return pos_ < size_; }
    const char *name() { return NAMES[next() % std::size(NAMES)]; }

private:
    const uint8_t *data_;
    size_t size_, pos_ = 0;
};

// The plain resolver: the modules' own lists walked.
const Function *ownDefinition(LONG slot, const std::string &name) {
    if (slot < 0 || slot >= ModuleSlots()) return nullptr;
    for (const Function *f = Modules[slot].deffncs; f; f = f->next)
        if (f->name && name == f->name) return f;
    return nullptr;
}

const Function *plainResolve(const std::string &name, LONG slot) {
    if (ModernModel()) {
        if (const Function *own = ownDefinition(slot, name)) return own;
        for (LONG s = 0; s < ModuleSlots(); ++s)
            for (const Function *f = Modules[s].deffncs; f; f = f->next)
                if (f->name && name == f->name && !f->isStatic) return f;
        return nullptr;
    }
    for (LONG s = 0; s < ModCnt && s < ModuleSlots(); ++s)
        if (const Function *f = ownDefinition(s, name)) return f;
    return nullptr;
}

// The modules and their definitions; the modern scan marks a definition static as it meets it.
LONG readModules(Bytes &in) {
    LONG count = 1 + static_cast<LONG>(in.next() % MOST_MODULES);
    for (LONG i = 0; i < count; ++i) {
        std::string path = "m" + std::to_string(i) + ".c";
        fuzz::Check(AddModule(path.c_str()), NAME, "no module");
        Module *m = &Modules[FindModule(path.c_str())];
        for (unsigned n = in.next() % 5; n > 0; --n) {
            unsigned b = in.next();
            const char *name = NAMES[b % std::size(NAMES)];
            fuzz::Check(AddFunction(m, name, m->deffncs), NAME, "no function");
            if (b & 0x80) FindFunction(name, m->deffncs)->isStatic = TRUE;
        }
    }
    return CountModules(Modules);
}

void check(const std::string &name, LONG slot) {
    fuzz::Check(ResolveCall(name.c_str(), slot) == plainResolve(name, slot), NAME,
                "a call reaches another definition than the plain resolver's");
}

// The calls made, by module, caller and callee: the counts the records must hold; and the
// definition each calls record must hold: the one its first call reached.
using Made = std::map<std::tuple<LONG, const Function *, std::string>, LONG>;
using Reached = std::map<const Function *, const Function *>;

const Function *callRecord(const Function *caller, const char *name) {
    for (const Function *c = caller->calls; c; c = c->next)
        if (c->name && std::strcmp(c->name, name) == 0) return c;
    return nullptr;
}

void step(Bytes &in, LONG modules, Made &made, Reached &reached) {
    LONG slot = static_cast<LONG>(in.next() % (modules + 2)) - 1;  // one before and one past the modules
    char token[NAME_BUFFER] = {};
    StringNCopy(token, in.name(), NAME_BUFFER - 1);
    switch (in.next() % 4) {
    case 0: check(token, slot); break;
    case 1:  // a definition: the function whose body follows
        if (slot < 0 || slot >= modules) break;
        CurrentModule = &Modules[slot];
        SetCurrentFunc(token, 0);
        break;
    case 2:  // a call in the current function's body
        if (!CurrentModule || !CurrentFuncDefn) break;
        ++made[{model_index::SlotOf(CurrentModule), CurrentFuncDefn, token}];
        if (!callRecord(CurrentFuncDefn, token)) {
            const Function *expected = plainResolve(token, model_index::SlotOf(CurrentModule));
            AddCalledFunc(token, 0);
            if (const Function *record = callRecord(CurrentFuncDefn, token)) reached[record] = expected;
        } else {
            AddCalledFunc(token, 0);
        }
        break;
    default:  // a module defines one more: lookups see it at once
        if (slot < 0 || slot >= modules) break;
        AddFunction(&Modules[slot], token, Modules[slot].deffncs);
        check(token, slot);
    }
}

// Each calls record: the definition its first call reached, and the calls made.
void checkRecords(const Made &made, const Reached &reached) {
    if (!ModernModel()) return;
    for (LONG s = 0; s < ModuleSlots(); ++s)
        for (const Function *f = Modules[s].deffncs; f; f = f->next)
            for (const Function *c = f->calls; c; c = c->next) {
                auto counted = made.find({s, f, c->name});
                fuzz::Check(counted != made.end() && counted->second == c->used, NAME,
                            "a calls record counts other calls than were made");
                auto first = reached.find(c);
                fuzz::Check(first != reached.end() && c->defined == first->second, NAME,
                            "a calls record holds another definition than the plain resolver's");
            }
}
}  // namespace

int FuzzResolve(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    fuzz::NoIndexCrossCheck fast;  // the plain resolver is this target's check
    CRules = fuzz::Sampled(data, size, 4) ? crules::RuleSet::Classic : crules::RuleSet::Modern;
    fuzz::FreshModel();
    ClearLocations();
    Bytes in(data, size);
    LONG modules = readModules(in);
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
    Made made;
    Reached reached;
    {
        fuzz::QuietStderr quiet;  // the recording traces what it meets
        for (size_t n = 0; n < MOST_STEPS && in.more(); ++n) step(in, modules, made, reached);
    }
    for (LONG s = -1; s <= modules; ++s)
        for (const char *name : NAMES) check(name, s);
    checkRecords(made, reached);
    fuzz::CheckModel(NAME, true);
    CurrentModule = nullptr;
    CurrentFuncDefn = nullptr;
    CRules = crules::RuleSet::Classic;
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
