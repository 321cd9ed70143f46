// graph_input.cpp: the call-graph fuzz targets' inputs read as a program model and views.
#include "tests/fuzz/targets/graph_input.h"

#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/recording.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"

namespace fuzz {
namespace {
// Names that meet each other often, and names that test the writers' quoting.
const char *const NAMES[] = {"main", "a", "b", "f", "g", "h", "printf", "qsort", "helper", "x\"y", "back\\slash",
                             "tail\\", "sp ace", "t\tab", "new\nline", "<b>&amp;</b>", "{}[];", "\303\274ber",
                             "\xff\xfe", "-", "->", "digraph", "node", "0", "1.5"};
const char *const PATTERNS[] = {"*", "h*", "[ab]", "[!a-m]*", "?", "\\*", "[", "a[", "*x*", "[]", "[!]", "**"};
constexpr size_t MAX_STEPS = 512;  // what one input records at most

class Bytes {
public:
    Bytes(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    unsigned next() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool more() const { return pos_ < size_; }
    // A name: mostly one of NAMES, sometimes raw bytes (no NUL), sometimes of 510 or 511 bytes,
    // the longest the readers keep.
    std::string name() {
        unsigned b = next();
        if (b < 0xE0) return NAMES[b % std::size(NAMES)];
        if (b == 0xFF) return std::string(NAME_BUFFER - 1 - next() % 2, 'L');
        std::string raw;
        for (unsigned n = next() % 24; n > 0; --n) raw += static_cast<char>(next() | 1);
        return raw;
    }
    std::string pattern() {
        unsigned b = next();
        return b < 0xC0 ? PATTERNS[b % std::size(PATTERNS)] : name();
    }
    LONG line() { return static_cast<LONG>(next()) - 2; }  // a few lines are none (0) or impossible (-1)

private:
    const uint8_t *data_;
    size_t size_, pos_ = 0;
};

std::vector<std::string> names(Bytes &in, bool patterns) {
    std::vector<std::string> list;
    for (unsigned n = in.next() % 3; n > 0; --n) list.push_back(patterns ? in.pattern() : in.name());
    return list;
}

void readViews(Bytes &in) {
    Views = ViewSettings{};
    unsigned flags = in.next();
    Views.allRoots = flags & 1;
    Views.references = flags & 2;
    Views.noLibrary = flags & 4;
    Views.depth = flags & 8 ? static_cast<LONG>((flags >> 4) % 4) : NO_DEPTH_LIMIT;
    Views.moreRoots = names(in, false);
    Views.callers = names(in, false);
    Views.excludes = names(in, true);
}

// The modules, in slot order (a path given twice is one module); how many there are.
LONG readModules(Bytes &in) {
    for (unsigned count = 1 + in.next() % 4, i = 0; i < count; ++i) {
        std::string path = in.next() % 4 ? "m" + std::to_string(i) + ".c" : in.name();
        if (!AddModule(path.c_str())) continue;
        Module *m = &Modules[FindModule(path.c_str())];
        for (unsigned n = in.next() % 6; n > 0; --n) AddFunction(m, in.name().c_str(), m->deffncs);
    }
    return CountModules(Modules);
}

// One recording step: what a scanner does at a definition or a call, or a location alone.
void step(Bytes &in, LONG modules) {
    char token[NAME_BUFFER] = {};
    auto take = [&](const std::string &name) { StringNCopy(token, name.c_str(), NAME_BUFFER - 1); };
    switch (in.next() % 6) {
    case 0:
        CurrentModule = modules > 0 ? &Modules[in.next() % modules] : nullptr;
        CurrentFuncDefn = nullptr;
        break;
    case 1:
        take(in.name());
        SetCurrentFunc(token, in.line());
        break;
    case 2:
    case 3:
        take(in.name());
        AddCalledFunc(token, in.line());
        break;
    case 4: {
        LONG slot = static_cast<LONG>(in.next() % 8) - 2;
        std::string referrer = in.next() % 3 ? in.name() : "";
        RecordReference(slot, referrer.c_str(), in.name().c_str(), in.line());
        break;
    }
    default: {
        LONG slot = static_cast<LONG>(in.next() % 8) - 2;
        std::string caller = in.name();
        if (in.next() % 2) RecordDefinitionLine(slot, caller.c_str(), in.line());
        else RecordCallLine(slot, caller.c_str(), in.name().c_str(), in.line());
    }
    }
}
}  // namespace

std::string ModelFromInput(const uint8_t *data, size_t size) {
    Bytes in(data, size);
    fuzz::FreshModel();
    ClearLocations();
    readViews(in);
    std::string report = in.name();
    LONG modules = readModules(in);
    CurrentModule = modules > 0 ? &Modules[0] : nullptr;
    CurrentFuncDefn = nullptr;
    QuietStderr quiet;  // the recording traces every call it meets
    for (size_t n = 0; n < MAX_STEPS && in.more(); ++n) step(in, modules);
    return report;
}
}  // namespace fuzz
