// stats.cpp: source statistics: the lines and bytes of every listed file, stored in the
// file's module slot; and the two slot helpers.
#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/stats.h"
#include "engine/jobs.h"
#include "engine/nomemory.h"
#include "engine/ownedfile.h"
#include "engine/scan/sourcetexts.h"
#include "engine/userio.h"
#include "platform/dos.h"
#include "platform/exec.h"

namespace {
void tellUser(LONG message, CONST_STRPTR name) {
    ComposeMessage(message, name);
    TellUser(ErrMsg, Msg(msg::Attention));
}

// The counts of the text the build kept of path, unchanged since (sourcetexts.h): false when
// there is none, and the file is measured.
bool countKept(CONST_STRPTR path, LONG &lines, LONG &bytes) {
    std::shared_ptr<const std::string> text = SourceText(path);
    if (!text) return false;
    constexpr long long most = 0x7fffffff;  // as GetFileSize stops its counts
    bytes = static_cast<LONG>(std::min<long long>(static_cast<long long>(text->size()), most));
    lines = static_cast<LONG>(std::min<long long>(std::count(text->begin(), text->end(), '\n'), most));
    return true;
}

// Measures one listed file into its module slot; false when it cannot be opened.
bool measure(STRPTR line) {
    TrimSpaces(line);  // as opening it trims it
    LONG keptLines = 0, keptBytes = 0;
    if (countKept(line, keptLines, keptBytes)) {
        LONG slot = FindModule(line);
        if (slot == ModuleSlots()) return true;
        Modules[slot].length = static_cast<ULONG>(keptLines);
        Modules[slot].size = keptBytes;
        return true;
    }
    OwnedFile source(OpenFile(line, "r"));  // trims trailing blanks from line in place
    if (!source) return false;
    LONG lines = 0;
    LONG bytes = GetFileSize(source.get(), &lines);
    source.reset();
    LONG slot = FindModule(line);
    if (slot == ModuleSlots()) return true;  // not built: no slot to fill, nothing else to change
    Modules[slot].length = static_cast<ULONG>(lines);
    Modules[slot].size = bytes;
    return true;
}
}  // namespace

namespace {
constexpr size_t SIDE_BY_SIDE = 64;  // a list this long is measured on the job runner

// A regular file's counts, measured away from the model (safe beside other such measures).
struct Measured {
    bool done = false;  // measured here; otherwise measure() in the file's turn
    LONG lines = 0, bytes = 0;
};

Measured measureAhead(const std::string &listed) {
    Measured m;
    char name[NAME_BUFFER] = {};
    StringNCopy(name, listed.c_str(), NAME_BUFFER - 1);
    STRPTR path = TrimSpaces(name);  // as opening the file trims it
    if ((m.done = countKept(path, m.lines, m.bytes))) return m;
    if (!ExamineFile(path).regular) return m;  // a FIFO could wait for ever: left to its turn
    OwnedFile source(OpenFile(path, "r"));
    if (!source) return m;
    m.bytes = GetFileSize(source.get(), &m.lines);
    m.done = true;
    return m;
}

// The counts into the module slot of a listed path (trimmed as opening it trims it).
void fill(STRPTR line, const Measured &m) {
    LONG slot = FindModule(TrimSpaces(line));
    if (slot == ModuleSlots()) return;  // not built: no slot to fill
    Modules[slot].length = static_cast<ULONG>(m.lines);
    Modules[slot].size = m.bytes;
}

// The list's lines to its end; the files of a long one are measured side by side first and
// each is filled in in its turn, in list order, as one after the other would.
LONG measureAll(STRPTR ListFileName) {
    OwnedFile list(OpenFile(ListFileName, "r"));
    if (!list) return -1;
    std::array<char, NAME_BUFFER> line{};
    if (!FGetS(line.data(), NAME_BUFFER, list.get())) {
        tellUser(msg::ListFileEmpty, ListFileName);
        return -2;
    }
    std::vector<std::string> lines;
    do {
        if (line[0] != '\0') lines.emplace_back(line.data());
    } while (FGetS(line.data(), NAME_BUFFER, list.get()));
    std::vector<Measured> ahead(lines.size());
    LONG jobs = lines.size() < SIDE_BY_SIDE ? 1 : BuildJobCount(TTBuildJobs, static_cast<LONG>(lines.size()));
    if (jobs > 1) {
        JobRunner runner(lines.size(), jobs, [&](size_t i) { ahead[i] = measureAhead(lines[i]); });
        for (size_t i = 0; i < lines.size(); ++i) runner.WaitFor(i);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        StringNCopy(line.data(), lines[i].c_str(), NAME_BUFFER - 1);
        bool measured = ahead[i].done ? (fill(line.data(), ahead[i]), true) : measure(line.data());
        if (!measured) {
            tellUser(msg::CouldNotOpenRead, line.data());
            return -3;
        }
    }
    return 0;
}
}  // namespace

// Out of memory: told, and the files not yet measured keep their counts.
LONG ComputeStats(STRPTR ListFileName) {
    return GuardMemory([&] { return measureAll(ListFileName); },
                       [] {
                           TellOutOfMemory();
                           return ERROR_NO_FREE_STORE;
                       });
}

LONG GetFileSize(FILE *infile, LONG *linecount) {
    constexpr long long most = 0x7fffffff;  // the counts stop there rather than overflow
    long long bytes = 0;
    std::array<char, READ_BLOCK> block;  // a block at a time: a character at a time costs a call each
    for (size_t got; infile && (got = std::fread(block.data(), 1, block.size(), infile)) > 0;) {
        bytes = std::min(most, bytes + static_cast<long long>(got));
        if (linecount) {
            long long lines = std::count(block.data(), block.data() + got, '\n');
            *linecount = static_cast<LONG>(std::min(most, *linecount + lines));
        }
    }
    return static_cast<LONG>(bytes);
}

LONG FindNextEmptyModule(Module *mptr) {
    LONG slots = mptr == Modules ? ModuleSlots() : MAX_MODULES;
    for (LONG i = 0; mptr && i < slots; ++i)
        if (!mptr[i].name) return i;
    return slots;
}

STRPTR MakeName(LONG length) {
    if (length <= 0) return nullptr;
    return static_cast<STRPTR>(AllocVec(static_cast<ULONG>(length), MEMF_SHARED | MEMF_CLEAR));
}
