// target_batchargs.cpp: fuzz target of batch mode's command line. The input is an argument
// vector, the arguments separated by NUL bytes, given after "Ramulet --batch"; slashes and
// colons in it become underscores, so that no name leads outside the run's directory. The
// directory holds two sources, a list file and RMDefScanner, which is the only program that
// can be started. Every run ends with one of the documented exit statuses, and the files that
// appeared or changed are the ones the arguments name (the report also under its default
// name), or lie in a directory they name; a file the run read (a source, the list file) never
// changes, nor does a C file, whose name no output takes.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/report/profile.h"
#include "engine/scan/outcome.h"
#include "gui/batch.h"
#include "gui/config.h"
#include "gui/startup.h"
#include "platform/dos.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

#ifndef SCANNER_PATH
#define SCANNER_PATH "RMDefScanner"
#endif

namespace {
constexpr const char *NAME = "batchargs";
constexpr size_t MOST_ARGUMENTS = 64;
constexpr const char *DEFAULT_REPORT = "Ramula_Output";  // DEFAULTOUTPUT's default
constexpr const char *DEFAULT_SUFFIX = ".diagram";       // OUTPUTSUFFIX's default
const std::map<std::string, std::string> READ_ONLY = {
    {"a.c", "int main(void)\n{\n    helper(1);\n    puts(\"x\");\n}\nint helper(int x)\n{\n    return x;\n}\n"},
    {"b.c", "static int cmp(const void *p, const void *q) { return 0; }\nvoid sort(int *v) { qsort(v, 2, 4, cmp); }\n"},
    {"list.rm", "a.c\nb.c\n"},
};

using Listing = std::map<std::string, std::string>;  // relative path: content

const std::string &runDirectory() {
    static const std::string dir = [] {
        std::string d = fuzz::ScratchPath("batch");
        std::filesystem::create_directories(d);
        std::filesystem::create_directories(fuzz::ScratchPath("tmp"));
        std::filesystem::create_directories(fuzz::ScratchPath("nopath"));
        std::filesystem::create_symlink(SCANNER_PATH, d + "/RMDefScanner");
        setenv("PATH", fuzz::ScratchPath("nopath").c_str(), 1);  // no other program can be started
        setenv("TMPDIR", fuzz::ScratchPath("tmp").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (d + "/config").c_str(), 1);  // batch mode never writes settings
        setenv("LANGUAGE", "en", 1);
        PlatformInit((d + "/Ramulet").c_str());  // PROGDIR: is the run's directory
        OpenStartupLibraries();
        return d;
    }();
    return dir;
}

void resetFiles(const std::string &dir) {
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename() != "RMDefScanner") std::filesystem::remove_all(entry.path());
    for (const auto &[name, text] : READ_ONLY) {
        std::string path = dir + "/" + name;
        fuzz::WriteFile(path, reinterpret_cast<const uint8_t *>(text.data()), text.size());
    }
}

Listing listing(const std::string &dir) {
    Listing files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_symlink() || !entry.is_regular_file()) continue;
        files[std::filesystem::relative(entry.path(), dir).string()] = fuzz::ReadFile(entry.path().string());
    }
    return files;
}

std::vector<std::string> arguments(const uint8_t *data, size_t size) {
    std::vector<std::string> args = {"Ramulet", "--batch"};
    std::string arg;
    for (size_t i = 0; i <= size && args.size() < MOST_ARGUMENTS; ++i) {
        if (i == size || data[i] == 0) {
            args.push_back(arg);
            arg.clear();
            continue;
        }
        char c = static_cast<char>(data[i]);
        arg += c == '/' || c == ':' ? '_' : c;
    }
    return args;
}

// The files of READ_ONLY that were opened while it watched (the sources and the list file the
// run read, by this process or the scanner), as inotify tells them.
class Reads {
public:
    explicit Reads(const std::string &dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        fuzz::Check(fd_ >= 0, NAME, "inotify cannot watch the run's files");
        for (const auto &entry : READ_ONLY) {
            int watch = inotify_add_watch(fd_, (dir + "/" + entry.first).c_str(), IN_OPEN);
            fuzz::Check(watch >= 0, NAME, "inotify cannot watch a file of the run");
            watched_[watch] = entry.first;
        }
    }
    ~Reads() { close(fd_); }
    Reads(const Reads &) = delete;
    Reads &operator=(const Reads &) = delete;

    std::set<std::string> Opened() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_OPEN) && watched_.count(event->wd)) opened_.insert(watched_[event->wd]);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return opened_;
    }

private:
    int fd_;
    std::map<int, std::string> watched_;
    std::set<std::string> opened_;
};

// A name as opening a file takes it (TrimSpaces: blanks and line breaks at the ends).
std::string trimmed(const std::string &name) {
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    return TrimSpaces(text.data());
}

// The names the arguments give: each argument, trimmed as opening trims it, the value of a
// NAME=VALUE (--output=NAME and --set=NAME=VALUE too), a value attached to short options (-oNAME, -voNAME), and each
// of them (or the default report) followed by a suffix given or the default.
std::set<std::string> namesGiven(const std::vector<std::string> &args) {
    std::set<std::string> bases = {DEFAULT_REPORT}, suffixes = {DEFAULT_SUFFIX, ""};
    for (const std::string &a : args) {
        bases.insert(a);
        if (a.size() > 2 && a[0] == '-' && a[1] != '-')
            for (size_t k = 2; k < a.size(); ++k) bases.insert(a.substr(k));
        for (size_t eq = a.find('='); eq != std::string::npos; eq = a.find('=', eq + 1)) {  // --set=NAME=VALUE
            bases.insert(a.substr(eq + 1));
            suffixes.insert(a.substr(eq + 1));
        }
    }
    std::set<std::string> names;
    for (const std::string &b : bases)
        for (const std::string &s : suffixes) {
            std::string name = b + s;
            names.insert(name);
            names.insert(trimmed(name));
        }
    return names;
}

// A file the run may have changed: one named by the arguments, or in a directory they name (the
// HTML site's pages), unless the run read it (a source, the list file) or it is a C file.
bool mayChange(const std::string &file, const std::set<std::string> &given, const std::set<std::string> &read) {
    size_t slash = file.find('/');
    if (slash != std::string::npos && given.count(file.substr(0, slash))) return true;
    bool cFile = file.size() > 2 && file.compare(file.size() - 2, 2, ".c") == 0;
    if (READ_ONLY.count(file) && (read.count(file) || cFile)) return false;
    return given.count(file) > 0;
}

int run(std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ResetSettings();
    ResetModel();
    ClearOutcome();
    fuzz::QuietStderr quiet;
    FILE *savedOut = stdout;
    stdout = stderr;  // the report and the JSON on the standard output go where the errors go
    int status = RamuletBatchMain(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    stdout = savedOut;
    return status;
}
}  // namespace

int FuzzBatchArgs(const uint8_t *data, size_t size) {
    const std::string &dir = runDirectory();
    resetFiles(dir);
    Listing before = listing(dir);
    std::vector<std::string> args = arguments(data, size);
    std::vector<std::string> kept = args;  // the program may trim its arguments in place
    int status;
    Reads reads(dir);
    {
        char previous[4096];
        fuzz::Check(getcwd(previous, sizeof previous) != nullptr && chdir(dir.c_str()) == 0, NAME, "cannot enter the run's directory");
        status = run(args);
        fuzz::Check(chdir(previous) == 0, NAME, "cannot leave the run's directory");
    }
    fuzz::Check(status == BATCH_OK || status == BATCH_SKIPPED || status == BATCH_PROBLEM || status == BATCH_STARTUP_FAILED,
                NAME, "an exit status batch mode does not document");
    std::set<std::string> given = namesGiven(kept);
    std::set<std::string> read = reads.Opened();  // before the listing opens every file
    Listing after = listing(dir);
    for (const auto &[file, text] : after) {
        auto old = before.find(file);
        if (old != before.end() && old->second == text) continue;
        if (read.count(file)) fuzz::Fail(NAME, ("a file the run read was written: " + file).c_str());
        if (!mayChange(file, given, read)) fuzz::Fail(NAME, ("a file no argument names was written: " + file).c_str());
    }
    for (const auto &[file, text] : before)
        if (!after.count(file) && !mayChange(file, given, read)) fuzz::Fail(NAME, ("a file went: " + file).c_str());
    Views = ViewSettings{};
    return 0;
}
