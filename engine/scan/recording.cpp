// recording.cpp: the call recording, what the call scanner does with the definitions and
// calls it recognises: current function, calls lists, use counts and flat-table entries.
#include <cstdio>
#include <cstring>

#include "GlobalObjects/CommonFuncs.h"
#include "defscan/skip.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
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

// Fills flat-table entry index (when there is one: a full table gives the name no entry).
void fillEntry(LONG index, STRPTR name, Function *parent) {
    if (index < 0) return;
    SetFuncEntry(index, sfuncs{name, 0, parent, CurrentModule->name});
}

// A recorded call of the current function, on line (0: not noted).
void noteCallLine(CONST_STRPTR callee, LONG line) {
    if (line > 0) RecordCallLine(model_index::SlotOf(CurrentModule), CurrentFuncDefn->name, callee, line);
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

void SetCurrentFunc(STRPTR ttext, LONG line) {
    if (!CurrentModule || CheckKeywords(ttext)) return;  // a file without a module: no recording
    char name[NAME_BUFFER] = {};
    copyName(name, FilterStars(ttext));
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
