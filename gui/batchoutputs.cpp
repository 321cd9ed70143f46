// batchoutputs.cpp: the check of a batch run's outputs against what it reads and against each
// other, made before anything runs, so that no output replaces a source, the list file or
// another output, and none is written where the run's end removes it.
#include "gui/batchoutputs.h"

#include "platform/dos.h"

namespace {
constexpr const char *SCRATCH = "T:";  // the run's scratch directory, also RAM: and SYS:T/

// "--json t.json", "the report rep.diagram", "TEMPFILENAME=words.c".
std::string label(const RunOutput &o) {
    bool joined = !o.said.empty() && o.said.back() == '=';
    return o.said + (joined ? "" : " ") + o.name;
}

bool directory(const RunOutput &o) { return o.kind == RunOutput::UserDirectory; }

// The name a C source or header has: the file part ends in ".c" or ".h".
bool cFileName(const std::string &name) {
    std::string part = FilePart(name.c_str());
    return part.size() > 2 && part[part.size() - 2] == '.' && (part.back() == 'c' || part.back() == 'h');
}

bool inScratch(const RunOutput &o) {
    return o.kind != RunOutput::BuildFile &&
           (SameFile(o.name.c_str(), SCRATCH) || LiesInside(o.name.c_str(), SCRATCH));
}

// A name and what a look at it found, taken once: a long list of sources is looked at once each.
struct Looked {
    std::string name;
    FileFacts facts;
};
Looked look(const std::string &name) { return {name, ExamineFile(name.c_str())}; }

// One file, as SameFile tells it: two existing files by device and inode, two names not yet
// there by their places.
bool same(const Looked &a, const Looked &b) {
    if (a.facts.exists && b.facts.exists) return a.facts.device == b.facts.device && a.facts.inode == b.facts.inode;
    return !a.facts.exists && !b.facts.exists && SameFile(a.name.c_str(), b.name.c_str());
}

std::string insideText(const std::string &what, const RunOutput &site) {
    return what + " lies inside " + label(site) + ", which the run replaces whole";
}

// Why output cannot be written beside an input (a source, or the list file): empty when it can.
std::string againstInput(const RunOutput &output, const Looked &written, const Looked &input, const std::string &kind,
                         const std::string &rule) {
    if (same(written, input)) return label(output) + " is " + kind + " " + input.name + ": " + rule;
    if (directory(output) && LiesInside(input.name.c_str(), output.name.c_str())) return insideText(kind + " " + input.name, output);
    return {};
}

// Why two outputs cannot both be written: empty when they can.
std::string againstOutput(const RunOutput &earlier, const RunOutput &later) {
    if (same(look(earlier.name), look(later.name)))
        return label(earlier) + " and " + label(later) + " name one file: give each output a name of its own";
    if (directory(later) && LiesInside(earlier.name.c_str(), later.name.c_str())) return insideText(label(earlier), later);
    if (directory(earlier) && LiesInside(later.name.c_str(), earlier.name.c_str())) return insideText(label(later), earlier);
    return {};
}

std::string problemOf(const RunOutput &output, const std::vector<RunOutput> &before, const std::vector<Looked> &sources,
                      const Looked &listFile) {
    if (inScratch(output))
        return label(output) +
               " lies in the run's scratch directory (T:, RAM:, SYS:T/), which goes when the run ends: name a file "
               "elsewhere";
    Looked written = look(output.name);
    for (const Looked &source : sources)
        if (std::string why = againstInput(output, written, source, "the source", "a source is only read"); !why.empty())
            return why;
    if (!listFile.name.empty())
        if (std::string why = againstInput(output, written, listFile, "the list file", "the list is only read"); !why.empty())
            return why;
    if (output.kind == RunOutput::BuildFile && written.facts.exists && !written.facts.regular)
        return label(output) + " is no regular file: the build writes it and reads it back";
    if (!directory(output) && cFileName(output.name))
        return label(output) + ": an output never takes the name of a C file (.c or .h); was its name left out?";
    for (const RunOutput &earlier : before)
        if (std::string why = againstOutput(earlier, output); !why.empty()) return why;
    return {};
}
}  // namespace

std::string OutputsProblem(const std::vector<RunOutput> &outputs, const std::vector<std::string> &sources,
                           const std::string &listFile) {
    std::vector<Looked> looked;
    looked.reserve(sources.size());
    for (const std::string &source : sources) looked.push_back(look(source));
    Looked list = listFile.empty() ? Looked{} : look(listFile);
    std::vector<RunOutput> before;
    for (const RunOutput &output : outputs) {
        if (std::string why = problemOf(output, before, looked, list); !why.empty()) return why;
        before.push_back(output);
    }
    return {};
}
