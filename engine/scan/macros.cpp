// macros.cpp: the macro table: the sources and the headers they include read for their
// #define and #include lines with the modern rules' tokenizer, side by side.
#include "engine/scan/macros.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "defscan/ctokens.h"
#include "engine/jobs.h"
#include "engine/ownedfile.h"
#include "engine/scan/sourcetexts.h"
#include "platform/dos.h"

MacroKind MacroTable::Kind(std::string_view name) const {
    if (kinds_.empty()) return MacroKind::None;
    auto at = kinds_.find(name);
    return at == kinds_.end() ? MacroKind::None : at->second;
}

std::vector<std::string_view> MacroTable::CallsOf(std::string_view name, bool asCall) const {
    std::vector<std::string_view> calls;
    if (auto at = calls_.find(name); at != calls_.end()) calls.assign(at->second.begin(), at->second.end());
    if (asCall)
        if (auto at = aliases_.find(name); at != aliases_.end()) calls.insert(calls.end(), at->second.begin(), at->second.end());
    return calls;
}

namespace {
void addNew(std::vector<std::string> &known, std::string_view name) {
    if (std::find(known.begin(), known.end(), name) == known.end()) known.emplace_back(name);
}
}  // namespace

namespace {
// The entry of name in a table keyed by strings, made when missing (the key copied only then).
template <typename Map> typename Map::mapped_type &entry(Map &map, std::string_view name) {
    auto at = map.find(name);
    if (at == map.end()) at = map.emplace(std::string(name), typename Map::mapped_type{}).first;
    return at->second;
}
}  // namespace

void MacroTable::AddCalls(std::string_view name, const std::vector<std::string> &calls, std::string_view alias) {
    if (!calls.empty()) {
        std::vector<std::string> &known = entry(calls_, name);
        for (const std::string &c : calls) addNew(known, c);
    }
    if (!alias.empty()) addNew(entry(aliases_, name), alias);
}

void MacroTable::AddConditional(std::string_view name, bool conditional) {
    if (!conditional) {
        if (auto at = conditional_.find(name); at != conditional_.end()) conditional_.erase(at);
    } else if (!Has(name)) {
        conditional_.emplace(name);  // the first definition; a later unconditional one clears it
    }
}

void MacroTable::Add(std::string_view name, MacroKind kind) {
    auto at = kinds_.find(name);
    if (at == kinds_.end()) kinds_.emplace(std::string(name), kind);
    else if (kind == MacroKind::Function) at->second = kind;
}

namespace {
// A path with "." and "dir/.." steps and repeated slashes taken out, as written otherwise (no
// link is followed): the key that makes one file read once.
std::string normalPath(const std::string &path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> steps;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string step = path.substr(at, end - at);
        if (step == "..") {
            if (!steps.empty() && steps.back() != "..") steps.pop_back();
            else if (!absolute) steps.push_back(step);
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        at = end + 1;
    }
    std::string normal = absolute ? "/" : "";
    for (size_t i = 0; i < steps.size(); ++i) normal += (i ? "/" : "") + steps[i];
    return normal.empty() ? "." : normal;
}

std::string directoryOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string joined(const std::string &dir, std::string_view name) {
    if (!name.empty() && name[0] == '/') return std::string(name);
    return dir.empty() || dir.back() == '/' ? dir + std::string(name) : dir + "/" + std::string(name);
}

bool readable(const std::string &path) { return ExamineFile(path.c_str()).regular; }

// The conditionals open in a file, to tell a definition made whatever the build's options
// from one made under a condition. A conditional whose first directive defines a plain
// object-like macro (#ifndef X_H / #define X_H) is taken for an include guard: no condition.
class Conditionals {
public:
    // Every directive in turn (a #define's plain: object-like, calling nothing).
    void directive(ctok::Cond cond, bool plainDefine) {
        using ctok::Cond;
        bool first = justOpened_;
        justOpened_ = false;
        if (first && plainDefine && !frames_.empty()) frames_.back().guard = true;
        if (cond == Cond::If) {
            frames_.push_back({});
            justOpened_ = true;
        } else if ((cond == Cond::Else || cond == Cond::Elif) && !frames_.empty()) {
            Frame &f = frames_.back();
            f.earlier.insert(f.branch.begin(), f.branch.end());
            f.branch.clear();
        } else if (cond == Cond::Endif && !frames_.empty()) {
            frames_.pop_back();
        }
    }
    // Whether a definition of name here depends on a condition; noted in the branch.
    bool conditional(std::string_view name) {
        std::string key(name);
        bool under = false;
        for (const Frame &f : frames_) under = under || !f.guard;
        if (frames_.empty()) return false;
        Frame &f = frames_.back();
        f.branch.insert(key);
        if (!under) return false;
        // Defined in another branch of the innermost conditional too: defined either way, as
        // long as the conditionals around it are guards.
        bool outer = false;
        for (size_t i = 0; i + 1 < frames_.size(); ++i) outer = outer || !frames_[i].guard;
        return outer || !f.earlier.count(key);
    }

private:
    struct Frame {
        bool guard = false;
        std::unordered_set<std::string> branch, earlier;  // defined in this branch, in the ones before
    };
    std::vector<Frame> frames_;
    bool justOpened_ = false;
};

// What one file holds for the table, in its order: each definition with the condition it is
// under, and each #include with the header it finds (or the name found nowhere). Reading a
// file depends on nothing but its path and the search, so files are read side by side.
struct Definition {
    std::string name;
    MacroKind kind;
    bool conditional;
    bool hasCalls;  // the tokenizer gave its calls (and alias)
    std::vector<std::string> calls;
    std::string alias;
};
struct Included {
    std::string found;     // the header's normal path; empty when found nowhere
    std::string notFound;  // "<name>" or "\"name\"" when found nowhere
};
struct FileMacros {
    bool read = false;  // a regular file that opened
    std::vector<Definition> definitions;
    std::vector<std::string> tested;  // the names of its #ifdef and #ifndef lines
    std::vector<Included> includes;
};

// The header an #include names, found as the compiler finds it: "name" beside the file that
// includes it, then in the -I directories; <name> in the -I directories only.
Included findHeader(const std::string &from, const ctok::DirectiveDetail &d, const MacroSearch &search) {
    std::string found;
    if (!d.angled && readable(joined(directoryOf(from), d.text))) found = joined(directoryOf(from), d.text);
    for (size_t i = 0; found.empty() && i < search.includeDirs.size(); ++i)
        if (readable(joined(search.includeDirs[i], d.text))) found = joined(search.includeDirs[i], d.text);
    if (found.empty()) return {{}, (d.angled ? "<" : "\"") + std::string(d.text) + (d.angled ? ">" : "\"")};
    return {normalPath(found), {}};
}

FileMacros readFile(const std::string &path, const MacroSearch &search) {
    FileMacros file;
    std::shared_ptr<const std::string> text;  // the build's, when it kept the file's (sourcetexts.h)
    OwnedFile in(OpenSourceText(path, text));
    if (!in && !readable(path)) return file;
    if (!in) in.reset(Fopen(path.c_str(), "r"));
    if (!in) return file;
    file.read = true;
    auto tokens = std::make_unique<ctok::Tokenizer>(in.get(), true);  // its 64 KiB block off the stack
    tokens->KeepDirectives(true);
    LONG skipped = 0;  // #if 0 levels open: nothing under them counts
    Conditionals open;
    for (ctok::Token t = tokens->Next(); t.kind != ctok::Kind::End; t = tokens->Next()) {
        if (t.kind != ctok::Kind::Directive) continue;
        using ctok::Cond;
        if (skipped > 0) {
            if (t.cond == Cond::If || t.cond == Cond::IfZero) ++skipped;
            else if (t.cond == Cond::Endif || ((t.cond == Cond::Else || t.cond == Cond::Elif) && skipped == 1)) --skipped;
            continue;
        }
        if (t.cond == Cond::IfZero) {
            skipped = 1;
            continue;
        }
        const ctok::DirectiveDetail &d = tokens->Detail();
        bool define = d.what == ctok::DirectiveDetail::What::Define;
        open.directive(t.cond, define && !d.functionLike && !(d.calls && !d.calls->empty()));
        if (define) {
            Definition def{std::string(d.text), d.functionLike ? MacroKind::Function : MacroKind::Object,
                           open.conditional(d.text), d.calls != nullptr, {}, std::string(d.alias)};
            if (d.calls) def.calls = *d.calls;
            file.definitions.push_back(std::move(def));
        } else if (d.what == ctok::DirectiveDetail::What::Include) {
            file.includes.push_back(findHeader(path, d, search));
        } else if (d.what == ctok::DirectiveDetail::What::Tested) {
            file.tested.emplace_back(d.text);
        }
    }
    return file;
}

struct Pending {
    std::string path;
    int depth;
};

constexpr size_t SIDE_BY_SIDE = 16;  // fewer files than this are read one after the other

// The files are read first, side by side, wave after wave: the sources, then the headers they
// include that were not read yet, and so on. The table is then filled from what was read in
// the order of one file after the other: each file's definitions in turn, its headers taken
// from a stack, so that the table is the same however the reading was shared out.
class Reader {
public:
    explicit Reader(const MacroSearch &search) : search_(search) {}
    void Read(const std::vector<std::string> &sources);
    MacroTable table;

private:
    void readAhead(const std::vector<std::string> &first);
    const FileMacros &macrosOf(const std::string &path);
    void enter(const Pending &file);
    void gatherHeaders(const std::vector<std::string> &sources);

    const MacroSearch &search_;
    std::unordered_map<std::string, FileMacros> files_;  // by the path the file is queued under
    std::unordered_set<std::string> seen_;  // normal paths of the files read or queued
    std::set<std::string> notFound_;
    std::vector<Pending> queue_;
};

void Reader::readAhead(const std::vector<std::string> &first) {
    std::unordered_set<std::string> known(seen_);
    std::vector<std::string> wave = first;
    while (!wave.empty()) {
        std::vector<FileMacros> read(wave.size());
        LONG jobs = wave.size() < SIDE_BY_SIDE ? 1 : BuildJobCount(TTBuildJobs, static_cast<LONG>(wave.size()));
        if (jobs > 1) {
            JobRunner runner(wave.size(), jobs, [&](size_t i) { read[i] = readFile(wave[i], search_); });
            for (size_t i = 0; i < wave.size(); ++i) runner.WaitFor(i);
        } else {
            for (size_t i = 0; i < wave.size(); ++i) read[i] = readFile(wave[i], search_);
        }
        std::vector<std::string> next;
        for (size_t i = 0; i < wave.size(); ++i) {
            for (const Included &inc : read[i].includes)
                if (!inc.found.empty() && known.insert(inc.found).second) next.push_back(inc.found);
            files_.emplace(wave[i], std::move(read[i]));
        }
        wave = std::move(next);
    }
}

const FileMacros &Reader::macrosOf(const std::string &path) {
    auto at = files_.find(path);
    if (at == files_.end()) at = files_.emplace(path, readFile(path, search_)).first;  // not read ahead
    return at->second;
}

void Reader::Read(const std::vector<std::string> &sources) {
    std::vector<std::string> first;  // a source listed twice is read at its first place
    for (const std::string &s : sources)
        if (seen_.insert(normalPath(s)).second) first.push_back(s);
    readAhead(first);
    for (auto s = first.rbegin(); s != first.rend(); ++s) queue_.push_back({*s, 0});  // entered in list order
    while (!queue_.empty()) {
        Pending next = std::move(queue_.back());
        queue_.pop_back();
        enter(next);
    }
    table.notFound.assign(notFound_.begin(), notFound_.end());
    if (search_.headersBySource) gatherHeaders(sources);
}

// Each source's headers: its includes followed through the files read, depth first in their order.
void Reader::gatherHeaders(const std::vector<std::string> &sources) {
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < table.read.size(); ++i) index.emplace(table.read[i], i);
    std::unordered_set<std::string> firstPlaces;
    for (const std::string &source : sources) {
        std::vector<size_t> &headers = table.headersOf.emplace_back();
        auto own = files_.find(source);
        if (!firstPlaces.insert(normalPath(source)).second || own == files_.end() || !own->second.read) continue;
        std::unordered_set<size_t> seen;
        std::vector<const FileMacros *> stack{&own->second};
        std::vector<size_t> next;  // the includes of the file on top, not yet followed
        while (!stack.empty()) {
            const FileMacros *file = stack.back();
            stack.pop_back();
            next.clear();
            for (const Included &inc : file->includes) {
                auto at = inc.found.empty() ? index.end() : index.find(inc.found);
                if (at != index.end() && seen.insert(at->second).second) {
                    headers.push_back(at->second);
                    next.push_back(at->second);
                }
            }
            for (auto n = next.rbegin(); n != next.rend(); ++n)
                if (auto f = files_.find(table.read[*n]); f != files_.end()) stack.push_back(&f->second);
        }
    }
}

void Reader::enter(const Pending &file) {
    const FileMacros &macros = macrosOf(file.path);
    if (!macros.read) return;
    table.read.push_back(file.path);
    for (const Definition &d : macros.definitions) {
        // A definition under a condition that replaces one made whatever the options ("#ifdef
        // DEBUG #undef SEND #define SEND(...) (check (), ...)") is off in the usual build: its
        // calls are not the macro's.
        bool redefinedUnderCondition = d.conditional && table.Unconditional(d.name);
        table.AddConditional(d.name, d.conditional);
        table.Add(d.name, d.kind);
        if (d.hasCalls && !redefinedUnderCondition) table.AddCalls(d.name, d.calls, d.alias);
    }
    for (const std::string &name : macros.tested) table.AddTested(name);
    if (file.depth >= search_.maxDepth) return;  // includes nested deeper are not read
    for (const Included &inc : macros.includes) {
        if (inc.found.empty()) notFound_.insert(inc.notFound);
        else if (seen_.insert(inc.found).second) queue_.push_back({inc.found, file.depth + 1});
    }
}
}  // namespace

MacroTable ReadMacros(const std::vector<std::string> &sources, const MacroSearch &search) {
    Reader reader(search);
    reader.Read(sources);
    return std::move(reader.table);
}

namespace {
struct KeptTable {
    MacroTable table;
    std::vector<std::string> sources;
    MacroSearch search;
};
std::optional<KeptTable> kept;

bool sameSearch(const MacroSearch &a, const MacroSearch &b) {
    return a.includeDirs == b.includeDirs && a.maxDepth == b.maxDepth && a.headersBySource == b.headersBySource;
}
}  // namespace

void KeepMacroTable(MacroTable table, const std::vector<std::string> &sources, const MacroSearch &search) {
    kept.reset();
    kept.emplace(KeptTable{std::move(table), sources, search});
}

MacroTable KeptOrReadMacros(const std::vector<std::string> &sources, const MacroSearch &search) {
    std::optional<KeptTable> held = std::move(kept);
    kept.reset();
    if (held && held->sources == sources && sameSearch(held->search, search)) return std::move(held->table);
    held.reset();  // another scan's: let go before reading
    return ReadMacros(sources, search);
}
