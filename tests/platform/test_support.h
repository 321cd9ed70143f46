// test_support.h: helpers shared by the platform and common-library tests.
// Temporary directories, environment variables set for one test, files, forked children.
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

namespace testsupport {

namespace fs = std::filesystem;

// A fresh directory under /tmp, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = "/tmp/ramulet-test-XXXXXX";
        if (char *made = mkdtemp(pattern.data())) path_ = made;
    }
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

inline void writeFile(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool exists(const std::string &path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Runs body in a forked child and gives its exit code (0..255), or -1 when it died of a
// signal. Used for limits and identities that must not touch the test process.
inline int runInChild(const std::function<int()> &body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body() & 0xFF);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
