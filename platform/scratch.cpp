// scratch.cpp: the scratch directories behind T:, SYS:T/ and RAM:: the private per-user one
// and the one a run makes for itself inside it, removed when the run ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/dos.h"
#include "platform/stale.h"

namespace {
constexpr const char *HANDED_ON = "RAMULET_SCRATCH";  // the run's directory, for the commands it starts

constexpr const char *RUN_PREFIX = "run-";  // a run's directory: this, its process number (stale.h)

std::mutex scratchLock;
std::string runDirectory;  // this run's, or the one handed on by the program that started it
pid_t runOwner = 0;        // the process that made runDirectory and removes it
int runHold = -1;          // runDirectory open, its owner's lock held (stale.h)
bool prepared = false;     // this program made a directory of its own
bool ended = false;        // removed: no scratch directory any more

std::string userDirectory() {
    const char *tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    return base + "/ramulet-" + std::to_string(geteuid());
}

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// What is wrong with dir as a private directory; empty when nothing is. A missing dir is made.
std::string privacyProblem(const std::string &dir) {
    struct stat st{};
    if (lstat(dir.c_str(), &st) != 0 && errno == ENOENT && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return dir + " cannot be made: " + std::strerror(errno) + "; set TMPDIR to a directory of your own";
    if (lstat(dir.c_str(), &st) != 0) return dir + " cannot be examined: " + std::strerror(errno);
    std::string remedy = "; remove it, or set TMPDIR to a directory of your own";
    if (S_ISLNK(st.st_mode)) return dir + " is a symbolic link, not a directory" + remedy;
    if (!S_ISDIR(st.st_mode)) return dir + " is not a directory" + remedy;
    if (st.st_uid != geteuid())
        return dir + " belongs to another user (uid " + std::to_string(st.st_uid) + ")" + remedy;
    if ((st.st_mode & 077) != 0)
        return dir + " is open to others (mode " + octal(st.st_mode) + "); make it private with: chmod 700 " + dir;
    return {};
}

bool isPrivate(const std::string &dir) {
    struct stat st{};
    return !dir.empty() && lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// The directory handed on by the program that started this one, when it lies in the
// per-user directory and is private.
std::string handedOn(const std::string &user) {
    const char *dir = std::getenv(HANDED_ON);
    if (!dir || std::filesystem::path(dir).parent_path() != user) return {};
    return isPrivate(dir) ? dir : std::string();
}

void letGo() {
    if (runHold >= 0) close(runHold);
    runHold = -1;
}

void removeNow() {
    if (runOwner == getpid() && !runDirectory.empty()) {
        std::error_code ignored;
        for (int tries = 0; tries < 3 && std::filesystem::exists(runDirectory, ignored); ++tries)
            std::filesystem::remove_all(runDirectory, ignored);  // links inside are removed, never followed
        letGo();
    }
    runDirectory.clear();
    ended = true;
}

void removeAtExit() {
    std::lock_guard<std::mutex> hold(scratchLock);
    removeNow();
}

// Makes a fresh run directory inside user and hands it on; false when none can be made. One
// made before by this process goes.
bool makeRunDirectory(const std::string &user) {
    if (runOwner == getpid() && !runDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runDirectory, ignored);
        letGo();
    }
    runDirectory.clear();
    static bool registered = (std::atexit(removeAtExit), true);
    (void)registered;
    std::string pattern = user + "/" + OwnedNamePattern(RUN_PREFIX);
    if (!mkdtemp(pattern.data())) return false;
    runDirectory.swap(pattern);  // from its making on, nothing allocates before it is known
    runOwner = getpid();
    runHold = open(runDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    HoldAsOwner(runHold);
    setenv(HANDED_ON, runDirectory.c_str(), 1);
    return true;
}
}  // namespace

std::string ScratchDirectory() {
    std::lock_guard<std::mutex> hold(scratchLock);
    if (ended) return {};
    std::string user = userDirectory();
    if (!privacyProblem(user).empty()) return {};
    if (prepared) {
        // Removed from outside while the run goes on, or TMPDIR changed: a fresh one, never a
        // name someone else made.
        bool current = std::filesystem::path(runDirectory).parent_path() == user && isPrivate(runDirectory);
        if (!current && !makeRunDirectory(user)) return {};
        return runDirectory;
    }
    std::string inherited = handedOn(user);
    return inherited.empty() ? user : inherited;
}

std::string RunScratchName(const std::string &name) {
    std::string dir = ScratchDirectory();
    if (dir.empty()) return dir;
    std::lock_guard<std::mutex> hold(scratchLock);
    bool own = prepared && runOwner == getpid() && dir == runDirectory;
    return dir + "/" + (own ? name : std::to_string(getpid()) + "-" + name);
}

std::string PrepareScratchDirectory() {
    std::lock_guard<std::mutex> hold(scratchLock);
    std::string user = userDirectory();
    std::string problem = privacyProblem(user);
    if (!problem.empty()) return "the scratch directory " + problem;
    RemoveStaleEntries(user, RUN_PREFIX, true);  // what runs ended outright left
    if (!makeRunDirectory(user))
        return "no scratch directory can be made in " + user + ": " + std::strerror(errno);
    prepared = true;
    return {};
}

void RemoveScratchDirectory() {
    std::lock_guard<std::mutex> hold(scratchLock);
    removeNow();
}

bool InOwnScratchDirectory(const std::string &path) {
    std::lock_guard<std::mutex> hold(scratchLock);
    if (!prepared || ended || runOwner != getpid() || runDirectory.empty()) return false;
    return path.size() > runDirectory.size() + 1 && path.compare(0, runDirectory.size(), runDirectory) == 0 &&
           path[runDirectory.size()] == '/';
}
