// target_macros.cpp: fuzz target of the macro table (ReadMacros): the input, split at its NUL
// bytes, is the text of two sources and four headers of a small project made once per process
// (src/a.c, src/b.c, src/local.h, inc/x.h, inc/y.h, sys/s.h; beside them a link to a header, a
// link to itself, a link to its own directory, a directory and a FIFO named like headers).
// Checked: every file is read once by each path that names it and lies in the
// project, the sources first; the headers found nowhere are listed once each, sorted; a source
// without conditionals, comments, quotes or continued lines defines what its "#define" lines
// say; a second reading gives the same table (a sampled share). A path in the input cannot
// leave the project: "/" after a quote or bracket and ".." are changed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GlobalObjects/BufferSizes.h"
#include "engine/scan/macros.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "macros";
const char *const FILES[] = {"src/a.c", "src/b.c", "src/local.h", "inc/x.h", "inc/y.h", "sys/s.h"};

const std::string &project() {
    static const std::string dir = [] {
        std::string d = fuzz::ScratchPath("macros");
        for (const char *sub : {"", "/src", "/inc", "/sys", "/inc/dir.h"}) mkdir((d + sub).c_str(), 0700);
        symlink("../src/local.h", (d + "/inc/link.h").c_str());
        symlink("loop.h", (d + "/inc/loop.h").c_str());
        symlink(".", (d + "/inc/sub").c_str());  // "sub/sub/x.h"...: a new path each time, to the depth
        mkfifo((d + "/inc/fifo.h").c_str(), 0600);  // never opened: not a regular file
        return d;
    }();
    return dir;
}

// The input's parts, a path in them kept inside the project.
std::vector<std::string> parts(const uint8_t *data, size_t size) {
    std::vector<std::string> texts(std::size(FILES));
    size_t part = 0;
    for (size_t i = 0; i < size && part < texts.size(); ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\0') {
            ++part;
            continue;
        }
        std::string &t = texts[part];
        if (c == '/' && !t.empty() && (t.back() == '"' || t.back() == '<')) c = '_';
        if (c == '.' && !t.empty() && t.back() == '.') c = '_';
        t += c;
    }
    return texts;
}

// The files written again only where their text changed.
void writeFiles(const std::vector<std::string> &texts) {
    static std::vector<std::string> written(std::size(FILES), std::string(1, '\xff'));
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == written[i]) continue;
        std::string path = project() + "/" + FILES[i];
        fuzz::Check(fuzz::WriteFile(path, reinterpret_cast<const uint8_t *>(texts[i].data()), texts[i].size()), NAME,
                    "a file of the project cannot be written");
        written[i] = texts[i];
    }
}

bool identifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool identifierChar(char c) { return identifierStart(c) || (c >= '0' && c <= '9'); }

// A source plain enough that its "#define NAME" lines say what it defines: each one must be in
// the table, function-like when a '(' follows the name.
void checkPlainDefines(const std::string &text, const MacroTable &table) {
    for (const char *hard : {"#if", "#el", "#endif", "/*", "//", "\\", "\"", "'", "\r", "??"})
        if (text.find(hard) != std::string::npos) return;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, 8, "#define ") != 0 || line.size() < 9 || !identifierStart(line[8])) continue;
        size_t n = 8;
        while (n < line.size() && identifierChar(line[n])) ++n;
        std::string name = line.substr(8, n - 8);
        if (name.size() > static_cast<size_t>(NAME_BUFFER - 1)) continue;
        fuzz::Check(table.Has(name), NAME, "a plain source's #define is not in the table");
        if (n < line.size() && line[n] == '(')
            fuzz::Check(table.Kind(name) == MacroKind::Function, NAME, "a function-like macro is not told so");
    }
}

void checkTable(const MacroTable &table, const std::vector<std::string> &sources) {
    std::set<std::string> read;
    for (const std::string &path : table.read) {
        std::error_code ec;
        std::string real = std::filesystem::weakly_canonical(path, ec).string();
        fuzz::Check(!ec && real.compare(0, project().size() + 1, project() + "/") == 0, NAME, "a file outside the project was read");
        fuzz::Check(read.insert(std::filesystem::path(path).lexically_normal().string()).second, NAME,
                    "a file was read twice by one path");
        struct stat st{};
        fuzz::Check(stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode), NAME, "something not a regular file was read");
    }
    fuzz::Check(table.read.size() >= 1 && table.read[0] == sources[0], NAME, "the first source is not read first");
    for (size_t i = 0; i < table.notFound.size(); ++i) {
        const std::string &h = table.notFound[i];
        fuzz::Check(i == 0 || table.notFound[i - 1] < h, NAME, "the headers found nowhere are not sorted, once each");
        fuzz::Check(h.size() >= 3 && ((h.front() == '<' && h.back() == '>') || (h.front() == '"' && h.back() == '"')),
                    NAME, "a header found nowhere is not told as its #include names it");
    }
}
}  // namespace

int FuzzMacros(const uint8_t *data, size_t size) {
    std::vector<std::string> texts = parts(data, size);
    writeFiles(texts);
    const std::string &d = project();
    std::vector<std::string> sources = {d + "/src/a.c", d + "/src/b.c", d + "/src/./a.c"};
    MacroSearch search;
    search.includeDirs = {d + "/inc", d + "/sys"};
    search.maxDepth = static_cast<int>(fuzz::InputHash(data, size) % 8) == 0 ? 0 : 64;
    MacroTable table = ReadMacros(sources, search);
    checkTable(table, sources);
    if (search.maxDepth == 0) fuzz::Check(table.read.size() <= 2, NAME, "a header was read beyond the depth");
    checkPlainDefines(texts[0], table);
    if (fuzz::Sampled(data, size, 8, 1)) {
        MacroTable again = ReadMacros(sources, search);
        fuzz::Check(again.read == table.read && again.notFound == table.notFound && again.Size() == table.Size(), NAME,
                    "a second reading gives another table");
    }
    return 0;
}
