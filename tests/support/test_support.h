// test_support.h: helpers shared by every test group (library ramulet_test_support).
// Temporary and scratch directories, environment variables set for one test, files, texts.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// Every scratch directory of the tests is made by mkdtemp: its name is chosen and the
// directory made in one step, so two tests started at once (ctest -j) never share one, whatever
// their seeds, clocks or process ids. These helpers are inline, for the groups that link no
// test library too.

// A fresh, empty directory made by mkdtemp from "PARENT/PREFIX-XXXXXX"; empty when none could
// be made. The caller removes it.
inline std::string makeTempDir(std::string_view prefix, std::string_view parent = "/tmp") {
    std::string pattern = std::string(parent) + "/" + std::string(prefix) + "-XXXXXX";
    char *made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

// The part of such a directory's name that mkdtemp made unique (its last six characters), for
// names of a test's own outside it: no other test has it while the directory exists.
inline std::string uniquePart(const std::string &tempDir) {
    constexpr size_t MADE = 6;  // the XXXXXX of the pattern
    return tempDir.size() < MADE ? tempDir : tempDir.substr(tempDir.size() - MADE);
}

// A fresh directory made by makeTempDir, removed with everything in it at the end of the test.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "ramulet-test") : path_(makeTempDir(prefix)) {}
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets or unsets an environment variable for the lifetime of the object.
class EnvVar {
public:
    explicit EnvVar(const char *name) : name_(name) {
        if (const char *v = std::getenv(name)) old_ = v;
    }
    EnvVar(const char *name, const char *value) : EnvVar(name) { set(value); }
    ~EnvVar() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;
    void set(const char *value) {
        if (value) setenv(name_.c_str(), value, 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Clears every variable that chooses a catalog language, so the built-in texts apply.
struct NeutralLanguage {
    EnvVar language{"LANGUAGE", nullptr}, lcAll{"LC_ALL", nullptr};
    EnvVar lcMessages{"LC_MESSAGES", nullptr}, lang{"LANG", nullptr};
};

// Writes content to a file as bytes, replacing it (a file that cannot be opened stays unwritten).
void writeFile(const std::string &path, const std::string &content);
// Writes a file of a test's directory dir: a bare name is taken in dir, a name with a slash as
// it stands. Returns the path written.
std::string writeFileIn(const std::string &dir, const std::string &name, const std::string &content);
// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string &path);
// The name itself exists, a dangling symbolic link too.
bool exists(const std::string &path);
// The path leads to an existing file, links followed; a name the system refuses (too long,
// say) leads nowhere.
bool fileExists(const std::string &path);

// The names in a directory, sorted (to see that no temporary file is left behind).
std::vector<std::string> listDirectory(const std::string &dir);

// The lines of a text, split at newlines (a final newline ends the last line).
std::vector<std::string> splitLines(const std::string &text);
// The texts as a file of lines, each ended by a newline.
std::string joinLines(const std::vector<std::string> &lines);
// The pages of a report: the texts between form feeds (one page more than form feeds).
std::vector<std::string> splitPages(const std::string &text);
// A string of n copies of c.
inline std::string rep(size_t n, char c) { return std::string(n, c); }
// A writable, terminated copy of a text, for the routines that take STRPTR.
std::vector<char> writable(std::string_view text);

// Runs body in a forked child and gives its exit code (0..255), or -1 when it died of a
// signal. Used for limits and identities that must not touch the test process.
int runInChild(const std::function<int()> &body);

}  // namespace testsupport
