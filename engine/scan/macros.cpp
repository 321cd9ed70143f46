// macros.cpp: the macro table: the sources and the headers they include read for their
// #define and #include lines with the modern rules' tokenizer, one file at a time.
#include "engine/scan/macros.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_set>

#include "defscan/ctokens.h"
#include "engine/ownedfile.h"
#include "platform/dos.h"

MacroKind MacroTable::Kind(std::string_view name) const {
    if (kinds_.empty()) return MacroKind::None;
    auto at = kinds_.find(name);
    return at == kinds_.end() ? MacroKind::None : at->second;
}

void MacroTable::Add(std::string_view name, MacroKind kind) {
    auto [at, added] = kinds_.try_emplace(std::string(name), kind);
    if (!added && kind == MacroKind::Function) at->second = kind;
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

struct Pending {
    std::string path;
    int depth;
};

class Reader {
public:
    explicit Reader(const MacroSearch &search) : search_(search) {}
    void Read(const std::vector<std::string> &sources);
    MacroTable table;

private:
    void readFile(const Pending &file);
    void include(const std::string &from, const ctok::DirectiveDetail &d, int depth);

    const MacroSearch &search_;
    std::unordered_set<std::string> seen_;  // normal paths of the files read or queued
    std::set<std::string> notFound_;
    std::vector<Pending> queue_;            // files to read: no file is open while another is read
};

void Reader::Read(const std::vector<std::string> &sources) {
    std::vector<std::string> first;  // a source listed twice is read at its first place
    for (const std::string &s : sources)
        if (seen_.insert(normalPath(s)).second) first.push_back(s);
    for (auto s = first.rbegin(); s != first.rend(); ++s) queue_.push_back({*s, 0});  // read in list order
    while (!queue_.empty()) {
        Pending next = std::move(queue_.back());
        queue_.pop_back();
        readFile(next);
    }
    table.notFound.assign(notFound_.begin(), notFound_.end());
}

void Reader::readFile(const Pending &file) {
    if (!readable(file.path)) return;
    OwnedFile in(Fopen(file.path.c_str(), "r"));
    if (!in) return;
    table.read.push_back(file.path);
    auto tokens = std::make_unique<ctok::Tokenizer>(in.get(), true);  // its 64 KiB block off the stack
    tokens->KeepDirectives(true);
    LONG skipped = 0;  // #if 0 levels open: nothing under them counts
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
        if (d.what == ctok::DirectiveDetail::What::Define)
            table.Add(d.text, d.functionLike ? MacroKind::Function : MacroKind::Object);
        else if (d.what == ctok::DirectiveDetail::What::Include && file.depth < search_.maxDepth)
            include(file.path, d, file.depth + 1);
    }
}

// The header an #include names, found as the compiler finds it, queued unless read already.
void Reader::include(const std::string &from, const ctok::DirectiveDetail &d, int depth) {
    std::string found;
    if (!d.angled && readable(joined(directoryOf(from), d.text))) found = joined(directoryOf(from), d.text);
    for (size_t i = 0; found.empty() && i < search_.includeDirs.size(); ++i)
        if (readable(joined(search_.includeDirs[i], d.text))) found = joined(search_.includeDirs[i], d.text);
    if (found.empty()) {
        notFound_.insert((d.angled ? "<" : "\"") + std::string(d.text) + (d.angled ? ">" : "\""));
        return;
    }
    if (seen_.insert(normalPath(found)).second) queue_.push_back({normalPath(found), depth});
}
}  // namespace

MacroTable ReadMacros(const std::vector<std::string> &sources, const MacroSearch &search) {
    Reader reader(search);
    reader.Read(sources);
    return std::move(reader.table);
}
