// recording.cpp: the call recording, what the call scanner does with the definitions and
// calls it recognises: current function, calls lists, use counts and flat-table entries.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "defscan/skip.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "engine/model/limits.h"
#include "engine/model/locations.h"
#include "engine/nomemory.h"
#include "engine/scan/recording.h"
#include "engine/userio.h"
#include "platform/exec.h"

Module *CurrentModule = nullptr;
Function *CurrentFuncDefn = nullptr;

namespace {
char temp[NAME_BUFFER];  // a call token cut at its parenthesis

// Copies a name into a 512-byte buffer, cut to 511 characters.
void copyName(STRPTR dest, CONST_STRPTR src) { StringNCopy(dest, src, NAME_BUFFER - 1); }

// The first defined record of name: in the current module, else in any slot, in slot order.
Function *findDefinition(CONST_STRPTR name) {
    if (Function *f = FindDefinedFunction(CurrentModule, name)) return f;
    return SearchAllModules(name);
}

// Fills flat-table entry index (when there is one: a full table gives the name no entry, and
// the run ends without a report).
void fillEntry(LONG index, STRPTR name, Function *parent, Function *defined = nullptr) {
    if (index < 0) {
        if (ModernModel()) {
            TellOutOfMemory();  // the table could not grow
        } else {
            ComposeMessage(msg::SFuncsFullAt, name);
            TellLimitReached(ErrMsg, msg::SystemProblem, msg::LimitFunctions, MAX_SFUNCS);
        }
        return;
    }
    SetFuncEntry(index, sfuncs{name, 0, parent, CurrentModule->name, defined});
}

LONG currentSlot() { return model_index::SlotOf(CurrentModule); }

// A recorded call of the current function, on line (0: not noted), counted in record when given.
void noteCallLine(CONST_STRPTR callee, LONG line, const Function *record = nullptr) {
    if (line > 0)
        RecordCallLine(model_index::SlotOf(CurrentModule), CurrentFuncDefn->name, callee, line, record, CurrentFuncDefn);
}

// A new calls record of name behind the last one of the current function; null when memory
// ran out (reported here; the list is left as it was).
Function *appendCall(CONST_STRPTR name) {
    auto *rec = static_cast<Function *>(AllocVec(sizeof(Function), MEMF_SHARED | MEMF_CLEAR));
    STRPTR copy = rec ? static_cast<STRPTR>(AllocVec(StringLength(name) + 1, MEMF_SHARED | MEMF_CLEAR))
                      : nullptr;
    if (!copy) {
        FreeVec(rec);
        TellOutOfMemory();
        return nullptr;
    }
    StringCopy(copy, name);
    rec->name = copy;
    rec->used = 1;
    AppendCall(CurrentFuncDefn, rec);
    return rec;
}
}  // namespace

void StripOffGarbage(STRPTR token) {
    if (!token) return;
    const char *paren = std::strchr(token, '(');
    if (!paren) return;
    LONG length = static_cast<LONG>(paren - token);
    StringNCopy(temp, token, length < NAME_BUFFER - 1 ? length : NAME_BUFFER - 1);
    StringCopy(token, temp);  // never longer than the token it replaces
}

BOOL ChkFuncList(CONST_STRPTR functionname, Function *flist) {
    return flist && FindFunction(functionname, flist) ? TRUE : FALSE;
}

void IncrementUsedCount(CONST_STRPTR funcname, Function *flist) {
    if (Function *f = FindFunction(funcname, flist)) ++f->used;
}

LONG FindLastFuncEntry(sfuncs *FArray) {
    LONG blank = -1;
    if (FArray == SFuncs) {
        blank = FindBlankSFunc();  // the model's own search of its table
    } else {
        for (LONG i = 0; i < MAX_SFUNCS && blank < 0; ++i)  // another array: of the fixed size
            if (!FArray[i].Name) blank = i;
    }
    if (blank < 0) Trace(Msg(msg::SFuncsOverflow), MAX_SFUNCS);
    return blank;
}

namespace {
const std::vector<LONG> *unitModules = nullptr;           // the unit being recorded
std::unordered_map<LONG, std::vector<LONG>> unitOfModule;  // a source's module: its unit's others

// The modern rules: a definition in a file is that file's function alone. One its module does
// not list is told and records nothing, its body's calls included.
void setModernFunc(CONST_STRPTR name, LONG line) {
    Function *def = FindDefinedFunction(CurrentModule, name);
    if (line > 0) RecordDefinitionLine(model_index::SlotOf(CurrentModule), name, line, def);  // known or not
    if (!def) {
        Trace(Msg(msg::NotIn), name, CurrentModule->name);
        CurrentFuncDefn = nullptr;
        return;
    }
    ++def->used;
    CurrentFuncDefn = def;
    if (sfuncs *entry = FindFuncEntryOf(def->name, def)) {
        if (!entry->ModuleName) entry->ModuleName = CurrentModule->name;
    } else {
        fillEntry(FindBlankSFunc(), def->name, nullptr, def);
    }
    Trace("\n%s() // %s\n{\n", def->name, CurrentModule->name);
}

// The modern rules: a call reaches the definition the linker would take (ResolveCall); the
// flat table has an entry for each function, a library function being its name alone.
void addModernCall(CONST_STRPTR name, LONG line) {
    LONG slot = currentSlot();
    Function *known = FindCall(CurrentFuncDefn, name);
    // A name the body called before reaches what it reached then; in a preprocessed unit a
    // header's function is recorded from every unit that includes it, each seeing its own.
    bool resolvedBefore = known && !unitModules && unitOfModule.empty();
    Function *callee = resolvedBefore ? known->defined : ResolveCall(name, slot);
    if (callee && callee->slot == slot) ++callee->used;  // a call within the module
    if (known) {
        ++known->used;
        noteCallLine(name, line, known);
        Trace("   CALL:  %s()\n", name);
        return;
    }
    Function *rec = appendCall(name);
    if (!rec) return;
    rec->defined = callee;
    noteCallLine(name, line, rec);
    if (sfuncs *entry = FindFuncEntryOf(name, callee)) {
        STRPTR module = entry->ModuleName ? entry->ModuleName : CurrentModule->name;
        SetFuncEntry(SFuncs.indexOf(entry), sfuncs{rec->name, 0, CurrentFuncDefn, module, callee});
    } else {
        LONG blank = FindBlankSFunc();
        STRPTR module = callee ? Modules[callee->slot].name : CurrentModule->name;
        if (blank >= 0)
            SetFuncEntry(blank, sfuncs{rec->name, 0, CurrentFuncDefn, module, callee});
        else
            TellOutOfMemory();  // the table could not grow
    }
    Trace("   CALL:  %s()\n", name);
}
}  // namespace


void SetUnitModules(LONG own, std::vector<LONG> slots) {
    std::vector<LONG> &kept = unitOfModule[own];
    kept = std::move(slots);
    unitModules = &kept;
}

void EndUnitModules() { unitModules = nullptr; }

void ForgetUnitModules() {
    unitModules = nullptr;
    std::unordered_map<LONG, std::vector<LONG>>().swap(unitOfModule);
}

Function *ResolveCall(CONST_STRPTR name, LONG slot) {
    if (!ModernModel()) return SearchModules(name);
    if (slot >= 0 && slot < ModuleSlots())
        if (Function *own = FindDefinedFunction(&Modules[slot], name)) return own;
    static const std::vector<LONG> none;
    const std::vector<LONG> *visible = unitModules;
    if (!visible && !unitOfModule.empty())
        if (auto unit = unitOfModule.find(slot); unit != unitOfModule.end()) visible = &unit->second;
    for (LONG other : visible ? *visible : none)
        if (other != slot && other >= 0 && other < ModuleSlots())
            if (Function *seen = FindDefinedFunction(&Modules[other], name); seen && seen->isStatic) return seen;
    return FindExternFunction(name);
}

void TellMultipleDefinitions() {
    if (!ModernModel()) return;
    struct Defined {
        std::vector<LONG> slots;  // the modules defining the name without static, in slot order
    };
    std::unordered_map<std::string_view, Defined> byName;
    std::vector<std::string_view> order;  // names in the order of their first definition
    for (LONG s = 0; s < ModuleSlots(); ++s)
        for (const Function *f = Modules[s].deffncs; f; f = f->next) {
            if (!f->name || f->isStatic) continue;
            Defined &d = byName[f->name];
            if (d.slots.empty()) order.push_back(f->name);
            d.slots.push_back(s);
        }
    for (std::string_view name : order) {
        const std::vector<LONG> &slots = byName[name].slots;
        if (slots.size() < 2) continue;
        std::string modules;
        for (LONG s : slots) modules += (modules.empty() ? "" : ", ") + std::string(Modules[s].name);
        ComposeMessage(msg::MultipleDefinition, std::string(name).c_str(), modules.c_str(), Modules[slots[0]].name);
        DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
    }
}

void SetCurrentFunc(STRPTR ttext, LONG line) {
    if (!CurrentModule || CheckKeywords(ttext)) return;  // a file without a module: no recording
    char name[NAME_BUFFER] = {};
    copyName(name, FilterStars(ttext));
    if (ModernModel()) return setModernFunc(name, line);
    if (line > 0) RecordDefinitionLine(model_index::SlotOf(CurrentModule), name, line);  // known or not
    sfuncs *entry = FindFuncEntry(name);
    LONG blank = FindLastFuncEntry(SFuncs);
    Function *def = findDefinition(name);
    if (!def) {  // the calls of this body go on to the function that was current
        Trace(Msg(msg::NotIn), name, CurrentModule->name);
        return;
    }
    ++def->used;
    CurrentFuncDefn = def;
    if (entry) {
        if (!entry->ModuleName) entry->ModuleName = CurrentModule->name;
    } else {
        fillEntry(blank, def->name, nullptr);
    }
    Trace("\n%s() // %s\n{\n", def->name, CurrentModule->name);
}

void AddCalledFunc(STRPTR ttext, LONG line) {
    StripOffGarbage(ttext);
    if (CheckKeywords(ttext)) return;
    char name[NAME_BUFFER] = {};
    copyName(name, FilterStars(ttext));
    if (!CurrentModule) return;  // a file without a module: no recording
    if (ModernModel()) {
        if (CurrentFuncDefn) addModernCall(name, line);
        return;
    }
    sfuncs *entry = FindFuncEntry(name);
    LONG blank = FindLastFuncEntry(SFuncs);  // tells a full table also when nothing is recorded
    if (!CurrentFuncDefn) return;  // a module without functions has no current function
    // ChkFuncList and IncrementUsedCount over the module's list, in one look at the index.
    if (Function *callee = FindDefinedFunction(CurrentModule, name)) ++callee->used;
    if (Function *known = FindCall(CurrentFuncDefn, name)) {
        ++known->used;
        noteCallLine(name, line);
        Trace("   CALL:  %s()\n", name);
        return;
    }
    Function *rec = appendCall(name);
    if (!rec) return;
    noteCallLine(name, line);
    if (entry) {
        STRPTR module = entry->ModuleName ? entry->ModuleName : CurrentModule->name;
        SetFuncEntry(static_cast<LONG>(entry - SFuncs), sfuncs{rec->name, 0, CurrentFuncDefn, module});
    } else {
        fillEntry(blank, rec->name, CurrentFuncDefn);
    }
    Trace("   CALL:  %s()\n", name);
}
