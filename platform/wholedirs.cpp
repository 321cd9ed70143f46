// wholedirs.cpp: directories written whole: mkdtemp beside the final name, renameat2's
// exchange (two renames where the file system has none), and removal that follows no link.
// The C library's directory walks are used rather than std::filesystem's, whose error-code
// forms are noexcept yet allocate: memory running out there would end the program.
#include "platform/wholedirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/dos.h"
#include "platform/stale.h"

namespace {
std::mutex pendingLock;
// The temporary directories not yet committed or abandoned; a held one (HoldCommits) has its
// final path and its turn among the held (from 1).
struct PendingDirectory {
    std::string final;
    unsigned long held = 0;
};
std::map<std::string, PendingDirectory> pendingDirectories;
unsigned long heldTurns = 0;
std::map<std::string, int> ownerHolds;  // each new directory open, its owner's lock held (stale.h)
bool pendingEnded = false;  // the clean-up of a signal has removed them: the program is ending

int removeEntry(const char *path, const struct stat *, int kind, struct FTW *) {
    if (kind == FTW_DP) rmdir(path);
    else unlink(path);  // a link itself, never what it leads to
    return 0;
}

// Removes the directory and everything in it, deepest first, following no link and leaving
// the file system it is on.
void removeTree(const std::string &path) {
    if (!path.empty()) nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

bool emptyDirectory(const std::string &path) {
    DIR *dir = opendir(path.c_str());
    if (!dir) return false;
    bool empty = true;
    while (const dirent *entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    closedir(dir);
    return empty;
}

// Lets go of the owner's lock on the directory made as temp (held from its making to its
// commit or removal). Under pendingLock.
void letGo(const std::string &temp) {
    auto held = ownerHolds.find(temp);
    if (held == ownerHolds.end()) return;
    close(held->second);
    ownerHolds.erase(held);
}

bool forget(const std::string &temp) {
    std::lock_guard<std::mutex> hold(pendingLock);
    letGo(temp);
    return pendingDirectories.erase(temp) > 0;
}

// The old directory moved aside under a new name of its own, the new one put in its place.
int renameAside(const std::string &temp, const std::string &path, std::string &aside) {
    aside = TempPatternBeside(path);
    if (!mkdtemp(aside.data())) return errno;
    if (rmdir(aside.c_str()) != 0 || std::rename(path.c_str(), aside.c_str()) != 0) return errno;
    if (std::rename(temp.c_str(), path.c_str()) == 0) return 0;
    int err = errno;
    std::rename(aside.c_str(), path.c_str());  // the old one back
    aside.clear();
    return err;
}

// Puts temp in path's place; the old directory, if any, then lies at aside.
int exchange(const std::string &temp, const std::string &path, std::string &aside) {
    if (std::rename(temp.c_str(), path.c_str()) == 0) return 0;  // none of that name, or an empty one
    if (errno != EEXIST && errno != ENOTEMPTY) return errno;
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        aside = temp;
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;  // no exchange on this file system
    return renameAside(temp, path, aside);
}
}  // namespace

DirectoryFacts ExamineDirectory(const char *name) {
    DirectoryFacts facts;
    std::string path = ResolvePath(name ? name : "");
    struct stat st{};
    if (path.empty() || lstat(path.c_str(), &st) != 0) return facts;
    facts.exists = true;
    facts.link = S_ISLNK(st.st_mode);
    facts.directory = S_ISDIR(st.st_mode);
    if (facts.directory) facts.empty = emptyDirectory(path);
    return facts;
}

std::string MakeTempDirectory(const char *name) {
    std::string path = ResolvePath(name ? name : "");
    if (path.empty()) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return {};
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    RemoveStaleTempsBeside(path, true);
    std::string temp = TempPatternBeside(path);
    std::lock_guard<std::mutex> hold(pendingLock);  // made and noted before a signal's clean-up can run
    if (pendingEnded) {
        SetIoErr(ERROR_OBJECT_IN_USE);
        return {};
    }
    if (!mkdtemp(temp.data())) {
        SetIoErr(IoErrFromErrno(errno, true));
        return {};
    }
    int owner = open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    HoldAsOwner(owner);  // a later run sees that it is being written
    try {
        pendingDirectories[temp].final = path;  // made now, so that holding it allocates nothing
        ownerHolds[temp] = owner;
    } catch (...) {
        pendingDirectories.erase(temp);
        ownerHolds.erase(temp);
        if (owner >= 0) close(owner);
        rmdir(temp.c_str());
        throw;
    }
    return temp;
}

namespace {
// Gives the temporary directory the final path, the old one going after (CommitTempDirectory).
LONG commitNow(const std::string &temp, const std::string &path, mode_t mask, int *failedWith = nullptr) {
    std::string aside;
    int err = 0;
    {
        // Under the lock, so that a signal's clean-up removes either the new directory (not
        // yet in place) or, after an exchange, the old one that now has the temporary name.
        std::lock_guard<std::mutex> hold(pendingLock);
        if (!pendingDirectories.count(temp)) return SetIoErr(ERROR_OBJECT_NOT_FOUND), IoErr();
        if (path.empty()) err = ENOENT;
        else if (chmod(temp.c_str(), 0777 & ~mask) != 0) err = errno;
        else err = exchange(temp, path, aside);
        if (err == 0 && aside != temp) {
            pendingDirectories.erase(temp);
            letGo(temp);
        }
    }
    if (err != 0) {
        AbandonTempDirectory(temp);
        if (failedWith) *failedWith = err;
        SetIoErr(IoErrFromErrno(err, true));
        return IoErr();
    }
    if (!aside.empty()) removeTree(aside);
    forget(aside);
    return 0;
}

// The held directory whose turn comes first, or an empty name. Under pendingLock.
std::string firstHeld(std::string &path) {
    const std::pair<const std::string, PendingDirectory> *first = nullptr;
    for (const auto &entry : pendingDirectories)
        if (entry.second.held && (!first || entry.second.held < first->second.held)) first = &entry;
    if (!first) return {};
    path = first->second.final;
    return first->first;
}
}  // namespace

LONG CommitTempDirectory(const std::string &temp, const char *name) {
    std::string path = ResolvePath(name ? name : "");
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    mode_t mask = umask(0);
    umask(mask);
    if (CommitsHeld() && !path.empty() && !InOwnScratchDirectory(path)) {
        std::lock_guard<std::mutex> hold(pendingLock);
        auto pending = pendingDirectories.find(temp);
        if (pending == pendingDirectories.end()) return SetIoErr(ERROR_OBJECT_NOT_FOUND), IoErr();
        if (pending->second.final != path) pending->second.final = path;
        pending->second.held = ++heldTurns;
        return 0;
    }
    return commitNow(temp, path, mask);
}

LONG CommitHeldDirectories(std::string &failed, std::string &why) {
    mode_t mask = umask(0);
    umask(mask);
    LONG result = 0;
    for (;;) {
        std::string path, temp;
        {
            std::lock_guard<std::mutex> hold(pendingLock);
            temp = firstHeld(path);
            if (!temp.empty()) pendingDirectories[temp].held = 0;  // its turn has come
        }
        if (temp.empty()) break;
        if (result != 0) {
            AbandonTempDirectory(temp);
            continue;
        }
        int err = ENOENT;  // the directory was no longer pending
        result = commitNow(temp, path, mask, &err);
        if (result != 0) {
            failed = path;
            why = std::strerror(err);
        }
    }
    return result;
}

void AbandonHeldDirectories() {
    for (;;) {
        std::string path, temp;
        {
            std::lock_guard<std::mutex> hold(pendingLock);
            temp = firstHeld(path);
        }
        if (temp.empty()) break;
        AbandonTempDirectory(temp);
    }
}

void AbandonTempDirectory(const std::string &temp) {
    if (forget(temp)) removeTree(temp);
}

void RemovePendingDirectories() {
    std::lock_guard<std::mutex> hold(pendingLock);
    pendingEnded = true;
    for (const auto &entry : pendingDirectories) removeTree(entry.first);
}
