// headermodules.h: the header modules of a run without a preprocessor under the modern rules:
// the functions that the headers of the listed sources define (a project's static inline), each
// header a module of its own, as a preprocessed run has them. The headers are those the macro
// table reads (beside the including file, then in the -I directories).
#pragma once
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/scan/macros.h"
#include "engine/scan/modernscan.h"
#include "platform/types.h"

// The build's part: a module block for each header of the listed paths that defines functions
// (a header listed itself is the listed module) written to out, in the order the table read
// them, and noted as the run's header modules (preprocessing.h). 0, or ERROR_NO_FREE_STORE (told).
// The macro table it reads is started beside the definition scans (MacroTableAhead): it reads
// the same sources and every header they include, which on a whole tree takes as long as they do.
class MacroTableAhead {
public:
    explicit MacroTableAhead(const std::vector<std::string> &paths);
    ~MacroTableAhead();  // waits for the reading when it was not taken
    MacroTableAhead(const MacroTableAhead &) = delete;
    MacroTableAhead &operator=(const MacroTableAhead &) = delete;
    // The table of paths (those given above), once read; read here when no thread could start
    // for it. Throws std::bad_alloc when memory ran out in the reading.
    MacroTable Take(const std::vector<std::string> &paths);

private:
    std::future<MacroTable> reading_;
};
LONG BuildHeaderModules(const std::vector<std::string> &paths, FILE *out, MacroTableAhead &table);

// The call scan's part, over the table read for the listed files (headersBySource): each header
// module read (side by side), its static definitions marked, its bodies recorded; a listed
// source sees the statics of the header modules it includes.
class HeaderModules {
public:
    HeaderModules(const MacroTable &table, const ModernScan &how);
    void MarkStatics() const;
    // The listed file at index is recorded into slot: the statics of the header modules it
    // includes are its own too (recording.h's unit modules), until EndUnitModules.
    void Enter(LONG slot, size_t index);
    // Every header module's bodies recorded into it, as in the first listed source that
    // includes it (whose statics, and those of its headers, the bodies see); the indirect calls
    // and macro uses to apart.
    void Record(ScanApart *apart) const;

private:
    struct Header {
        LONG slot;
        size_t read;  // its index in the table's files
        std::string path;
        ModernScanLog log;
    };
    std::vector<Header> headers_;
    std::vector<LONG> slotOfRead_;  // for each file the table read: its header module's slot, or -1
    std::vector<size_t> firstSource_;  // the same: the first listed source entered that includes it
    std::vector<LONG> sourceSlot_;     // for each listed source entered: its module
    std::vector<LONG> headerSlots(size_t index) const;
    const MacroTable &table_;
};
