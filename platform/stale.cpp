// stale.cpp: entries named with their owner's process number, and the removal of those whose
// owner is gone.
#include "platform/stale.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/dos.h"

namespace {
constexpr size_t RANDOM_LETTERS = 6;  // mkstemp's XXXXXX
constexpr size_t MAX_PID_DIGITS = 10;

bool allOf(const std::string &s, size_t from, size_t to, int (*test)(int)) {
    for (size_t i = from; i < to; ++i)
        if (!test(static_cast<unsigned char>(s[i]))) return false;
    return from < to;
}

// The owner's process number when name is prefix, digits, '-' and the six random letters;
// otherwise 0.
pid_t ownerOf(const std::string &name, const std::string &prefix) {
    if (name.size() <= prefix.size() + 1 + RANDOM_LETTERS || name.compare(0, prefix.size(), prefix) != 0) return 0;
    size_t dash = name.size() - RANDOM_LETTERS - 1;
    if (name[dash] != '-' || dash - prefix.size() > MAX_PID_DIGITS || !allOf(name, prefix.size(), dash, isdigit) ||
        !allOf(name, dash + 1, name.size(), isalnum))
        return 0;
    long long pid = std::strtoll(name.c_str() + prefix.size(), nullptr, 10);
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// The directory part of path, with its slash ("" for a name in the current directory).
std::string directoryPart(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool processGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

struct Closer {
    void operator()(DIR *d) const { closedir(d); }
};

// The names of dir's entries (none when it cannot be read).
std::vector<std::string> entries(const std::string &dir) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, Closer> d(opendir(dir.c_str()));
    if (!d) return names;
    while (const dirent *e = readdir(d.get())) names.emplace_back(e->d_name);
    return names;
}

// Removes path when it is the user's entry of the kind asked for, unchanged since it was
// examined, and no owner holds it; the lock is held while it goes.
void removeUnheld(const std::string &path, bool directory) {
    struct stat seen{};
    if (lstat(path.c_str(), &seen) != 0 || seen.st_uid != geteuid()) return;
    if (directory ? !S_ISDIR(seen.st_mode) : !S_ISREG(seen.st_mode)) return;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    if (fd < 0) return;
    struct stat opened{};
    bool same = fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino;
    if (same && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        std::error_code ignored;
        if (directory) std::filesystem::remove_all(path, ignored);  // links inside are removed, never followed
        else unlink(path.c_str());
    }
    close(fd);
}
}  // namespace

std::string OwnedNamePattern(const char *prefix) {
    return std::string(prefix) + std::to_string(getpid()) + "-XXXXXX";
}

bool HoldAsOwner(int fd) { return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0; }

void RemoveStaleEntries(const std::string &dir, const char *prefix, bool directories) {
    for (const std::string &name : entries(dir)) {
        pid_t owner = ownerOf(name, prefix);
        if (owner == 0 || owner == getpid() || !processGone(owner)) continue;
        removeUnheld(dir + "/" + name, directories);
    }
}

std::string TempPatternBeside(const std::string &path) { return directoryPart(path) + OwnedNamePattern(TEMP_PREFIX); }

void RemoveStaleTempsBeside(const std::string &path, bool directories) {
    std::string dir = directoryPart(path);
    // None in this run's scratch directory, nor in a directory being written whole (a
    // temporary of its own): both are new.
    std::string parent = dir.empty() ? std::string() : dir.substr(0, dir.size() - 1);
    std::string leaf = parent.substr(parent.rfind('/') == std::string::npos ? 0 : parent.rfind('/') + 1);
    if (InOwnScratchDirectory(path) || leaf.rfind(TEMP_PREFIX, 0) == 0) return;
    RemoveStaleEntries(dir.empty() ? "." : dir, TEMP_PREFIX, directories);
}
