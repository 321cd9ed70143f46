// funcfile.cpp: the defined-functions file: its two readers, the line handlers they share,
// and the writer that saves the model's defined functions.
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/funcfile.h"
#include "engine/model/limits.h"
#include "engine/model/stats.h"
#include "engine/nomemory.h"
#include "engine/ownedfile.h"
#include "engine/userio.h"
#include "platform/dos.h"

namespace {
// The slot of the module named by the read's most recent module line (none before the first);
// a slot number, so that a model emptied in between is noticed rather than written to.
LONG readSlot = -1;

Module *readModule() {
    return readSlot >= 0 && readSlot < ModuleSlots() && Modules[readSlot].name ? &Modules[readSlot] : nullptr;
}

enum class LineKind { Skip, ModuleLine, EmptyBlock, FunctionLine };

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

LineKind classify(CONST_STRPTR line) {
    LONG n = StringLength(line);
    if (n < 2) return n == 1 && isNameChar(line[0]) ? LineKind::FunctionLine : LineKind::Skip;
    if (line[n - 1] == ':') return LineKind::ModuleLine;
    if (line[n - 1] == ';' && line[n - 2] == ':') return LineKind::EmptyBlock;  // "path:;"
    return LineKind::FunctionLine;
}

void dropLastByte(STRPTR line) {
    LONG n = StringLength(line);
    if (n > 0) line[n - 1] = '\0';
}

void alarmWithName(LONG message, CONST_STRPTR name, LONG title) {
    ComposeMessage(message, name);
    DisplayAarrgghh(ErrMsg, Msg(title));
}

// The classic rules read no module line beyond the last slot: the first one there is told, with
// the limit.
void tellModulesBeyond(FILE *fp, STRPTR line) {
    while (FGetS(line, NAME_BUFFER, fp)) {
        LineKind kind = classify(line);
        if (kind != LineKind::ModuleLine && kind != LineKind::EmptyBlock) continue;
        if (kind == LineKind::EmptyBlock) dropLastByte(line);
        dropLastByte(line);  // the colon
        ComposeMessage(msg::NoModuleSlot, line);
        TellLimitReached(ErrMsg, msg::SystemProblem, msg::LimitModules, MAX_MODULES);
        return;
    }
}

// Reads the blocks of an open file whose first line is already in line.
// Returns 0 at the end, -3 when a module line failed, -5 when a function line failed.
LONG readBlocks(FILE *fp, STRPTR line, BOOL flag) {
    LONG moduleLines = 0;
    readSlot = -1;
    do {
        LineKind kind = classify(line);
        if (kind == LineKind::EmptyBlock) dropLastByte(line);  // the semicolon; a module line remains
        if (kind == LineKind::ModuleLine || kind == LineKind::EmptyBlock) {
            if (processModuleName(line, flag) != 0) return -3;
            // Under the classic rules the lines behind the last slot are not read: told when
            // there are any.
            if (++moduleLines >= MAX_MODULES && !ModernModel()) {
                tellModulesBeyond(fp, line);
                break;
            }
        } else if (kind == LineKind::FunctionLine) {
            LONG n = StringLength(line);
            if (n > 1 && line[n - 1] == ';') line[n - 1] = '\0';
            if (processFunctionName(line) != 0) return -5;
        }
    } while (FGetS(line, NAME_BUFFER, fp));
    return 0;
}

// Opens a defined-functions file and reads its first line; reports what goes wrong.
// Returns the open stream (first line in line), or none with *result -1 or -2.
OwnedFile openAndReadFirst(STRPTR name, STRPTR line, bool emptyAsAlarm, bool trace, LONG *result) {
    OwnedFile fp(OpenFile(name, "r"));
    if (!fp) {
        alarmWithName(msg::CouldNotOpenRead, name ? name : "", msg::TypoError);
        *result = -1;
        return nullptr;
    }
    if (trace) TraceText("ReadInDefinedFuncs():\n\n");
    if (!FGetS(line, NAME_BUFFER, fp.get())) {
        ComposeMessage(msg::FileIsEmpty, name);
        if (emptyAsAlarm)
            DisplayAarrgghh(ErrMsg, Msg(msg::WhatTheTitle));
        else
            TellUser(ErrMsg, Msg(msg::WhatTheTitle));
        *result = -2;
        return nullptr;
    }
    *result = 0;
    return fp;
}

bool writeModule(FILE *fp, const Module &m) {
    bool ok = std::fputs(m.name, fp) >= 0 && std::fputc(':', fp) != EOF;
    for (const Function *f = m.deffncs; ok && f; f = f->next)
        ok = std::fputc('\n', fp) != EOF && std::fputs(f->name, fp) >= 0;
    return ok && std::fputs(";\n", fp) >= 0;
}
}  // namespace

LONG processModuleName(STRPTR InLine, BOOL flag) {
    dropLastByte(InLine);  // the colon
    if (!AddModule(InLine)) {
        if (!ModernModel() && FindNextEmptyModule(Modules) == ModuleSlots()) {  // every slot taken
            ComposeMessage(msg::NoModuleSlot, InLine);
            TellLimitReached(ErrMsg, msg::SystemProblem, msg::LimitModules, MAX_MODULES);
        } else
            alarmWithName(msg::OutOfMemoryAt, InLine, msg::SystemProblem);
        return ERROR_NO_FREE_STORE;
    }
    ++NumModules;
    if (flag) ModCnt = NumModules;
    Trace("MODULE:  %s:\n", InLine);
    readSlot = FindModule(InLine);
    return 0;
}

LONG processFunctionName(STRPTR InLine) {
    Module *current = readModule();
    if (!current) return 0;  // a function line before any module line has no module
    if (!AddFunction(current, InLine, current->deffncs)) {
        alarmWithName(msg::OutOfMemoryAt, InLine, msg::SystemProblem);
        return ERROR_NO_FREE_STORE;
    }
    Function *record = FindDefinedFunction(current, InLine);
    // Under the modern rules only the same module's function is found twice: another module's
    // function of the name is another function.
    if (sfuncs *seen = FindFuncEntryOf(InLine, record)) {
        seen->ModuleName = current->name;
        Trace(Msg(msg::FoundTwice), InLine);
    }
    LONG blank = FindBlankSFunc();
    if (blank < 0) {  // the classic rules' table is full (the modern rules' could not grow)
        if (ModernModel()) {
            alarmWithName(msg::OutOfMemoryAt, InLine, msg::SystemProblem);
        } else {
            ComposeMessage(msg::SFuncsFullAt, InLine);
            TellLimitReached(ErrMsg, msg::SystemProblem, msg::LimitFunctions, MAX_SFUNCS);
        }
        return ERROR_NO_FREE_STORE;
    }
    SetFuncEntry(blank, sfuncs{record->name, record->used, SFuncs[blank].Parent, current->name, record});
    Trace("%s\n", InLine);
    return 0;
}

namespace {
// The lines of a file (0 when it does not open): the functions a function file may hold.
LONG linesOf(CONST_STRPTR name) {
    OwnedFile fp(name ? Fopen(name, "r") : nullptr);
    if (!fp) return 0;
    std::vector<char> block(size_t{1} << 16);
    LONG lines = 0;
    for (size_t n; (n = std::fread(block.data(), 1, block.size(), fp.get())) > 0;)
        lines += static_cast<LONG>(std::count(block.data(), block.data() + n, '\n'));
    return lines;
}
}  // namespace

// Out of memory in a read: the model keeps what was read, as after a failed line.
void ReadInDefinedFuncs(STRPTR inputfilename) {
    GuardMemory(
        [&] {
            std::array<char, NAME_BUFFER> line{};
            LONG result = 0;
            NumModules = 0;
            if (ModernModel()) FunctionsExpected(linesOf(inputfilename));
            OwnedFile fp = openAndReadFirst(inputfilename, line.data(), false, true, &result);
            if (fp) readBlocks(fp.get(), line.data(), TRUE);
        },
        TellOutOfMemory);
}

LONG LoadFunctionFile(STRPTR inputfilename) {
    return GuardMemory(
        [&] {
            std::array<char, NAME_BUFFER> line{};
            LONG result = 0;
            OwnedFile fp = openAndReadFirst(inputfilename, line.data(), true, false, &result);
            return fp ? readBlocks(fp.get(), line.data(), FALSE) : result;
        },
        [] {
            TellOutOfMemory();
            return -5L;  // as a line that could not be kept
        });
}

namespace {
LONG saveModules(STRPTR filename) {
    STRPTR name = filename && *filename ? TrimSpaces(filename) : nullptr;
    // Written beside the old file and renamed over it only when every byte got out.
    FILE *fp = name ? FopenTemp(name) : nullptr;
    bool ok = fp != nullptr;
    LONG count = ok ? CountModules(Modules) : 0;
    for (LONG i = 0; ok && i < count; ++i)
        if (Modules[i].name) ok = writeModule(fp, Modules[i]);
    if (fp && !ok) AbandonTemp(fp);
    if (fp && ok) ok = CommitTemp(fp) == 0;
    if (!ok) {
        alarmWithName(msg::CouldNotOpenWrite, name ? name : "", msg::TypoError);
        return -1;
    }
    return 0;
}
}  // namespace

LONG SaveFunctionFile(STRPTR filename) {
    return GuardMemory([&] { return saveModules(filename); },
                       [] {
                           TellOutOfMemory();  // before the file was opened: nothing to drop
                           return -1L;
                       });
}
