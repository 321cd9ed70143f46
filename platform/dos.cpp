// dos.cpp: paths with assigns and case-insensitive lookup, IoErr, System without a shell.
#include "dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

extern char **environ;

namespace {
LONG lastError = 0;
bool delayEnabled = true;
std::string programName;      // argv[0] as started
std::string programDirectory;  // where the executable lives
std::string currentDirectory = ".";

bool startsWithIgnoringCase(const std::string &s, const char *prefix) {
    size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool isSafeScratch(const std::string &dir) {
    struct stat st{};
    if (lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

bool exists(const std::string &path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

// Finds the entry of dir whose name equals name ignoring case; empty when none.
std::string matchIgnoringCase(const std::string &dir, const std::string &name) {
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent *e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// Resolves each component ignoring case where the exact name does not exist.
std::string resolveIgnoringCase(const std::string &path) {
    if (path.empty() || exists(path)) return path;
    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (!part.empty()) {
            std::string candidate = result + part;
            if (!exists(candidate)) {
                std::string dir = result.empty() ? "." : result;
                std::string match = matchIgnoringCase(dir, part);
                if (!match.empty()) candidate = result + match;
            }
            result = candidate;
        }
        if (slash == std::string::npos) break;
        result += '/';
        pos = slash + 1;
    }
    return result;
}
}  // namespace

LONG IoErr() { return lastError; }

LONG SetIoErr(LONG code) {
    LONG old = lastError;
    lastError = code;
    return old;
}

LONG IoErrFromErrno(int err, bool writing) {
    switch (err) {
    case ENOENT: return ERROR_OBJECT_NOT_FOUND;
    case ENOTDIR: return ERROR_DIR_NOT_FOUND;
    case EISDIR: return ERROR_OBJECT_WRONG_TYPE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EPERM: return ERROR_DELETE_PROTECTED;
    case EROFS: return ERROR_WRITE_PROTECTED;
    case EACCES: return writing ? ERROR_WRITE_PROTECTED : ERROR_READ_PROTECTED;
    case EBUSY:
    case ETXTBSY: return ERROR_OBJECT_IN_USE;
    case ENOMEM: return ERROR_NO_FREE_STORE;
    case ENAMETOOLONG: return ERROR_BAD_NUMBER;
    default: return ERROR_IO_FAILURE;
    }
}

std::string ScratchDirectory() {
    const char *tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    std::string dir = base + "/ramulet-" + std::to_string(geteuid());
    if (!exists(dir)) mkdir(dir.c_str(), 0700);
    return isSafeScratch(dir) ? dir : std::string();
}

std::string ResolvePath(const char *path, bool forWriting) {
    std::string p = path ? path : "";
    std::string rest;
    std::string base;
    if (startsWithIgnoringCase(p, "SYS:T/") || (startsWithIgnoringCase(p, "SYS:T") && p.size() == 5)) {
        base = ScratchDirectory();
        rest = p.size() > 6 ? p.substr(6) : "";
        if (base.empty()) return {};
    } else if (startsWithIgnoringCase(p, "T:") || startsWithIgnoringCase(p, "RAM:")) {
        base = ScratchDirectory();
        rest = p.substr(p.find(':') + 1);
        if (base.empty()) return {};
    } else if (startsWithIgnoringCase(p, "PROGDIR:")) {
        base = programDirectory.empty() ? "." : programDirectory;
        rest = p.substr(8);
    } else {
        if (forWriting) {
            size_t slash = p.rfind('/');
            if (slash == std::string::npos) return p;
            std::string dir = resolveIgnoringCase(p.substr(0, slash));
            std::string name = p.substr(slash + 1);
            std::string match = exists(dir + "/" + name) ? name : matchIgnoringCase(dir, name);
            return dir + "/" + (match.empty() ? name : match);
        }
        return resolveIgnoringCase(p);
    }
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    std::string joined = rest.empty() ? base : base + "/" + rest;
    return forWriting ? joined : resolveIgnoringCase(joined);
}

FILE *Fopen(const char *name, const char *mode) {
    if (!name || !*name || !mode || !*mode) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    bool writing = std::strpbrk(mode, "wa+") != nullptr;
    std::string path = ResolvePath(name, writing);
    if (path.empty()) {
        SetIoErr(ERROR_READ_PROTECTED);  // the scratch directory is not safe to use
        return nullptr;
    }
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    errno = 0;
    FILE *fp = std::fopen(path.c_str(), mode);
    if (!fp) SetIoErr(IoErrFromErrno(errno ? errno : EIO, writing));
    return fp;
}

namespace {
struct PendingFile {
    std::string temp, final;
};
std::map<FILE *, PendingFile> &pendingFiles() {
    static std::map<FILE *, PendingFile> files;
    return files;
}
}  // namespace

FILE *FopenTemp(const char *name) {
    if (!name || !*name) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    std::string path = ResolvePath(name, true);
    struct stat st{};
    bool existing = stat(path.c_str(), &st) == 0;
    if (path.empty() || (existing && !S_ISREG(st.st_mode))) {
        SetIoErr(path.empty() ? ERROR_READ_PROTECTED : ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        SetIoErr(IoErrFromErrno(errno, true));
        return nullptr;
    }
    mode_t mask = umask(0);  // a new file gets the usual permissions, a replaced one keeps its own
    umask(mask);
    fchmod(fd, existing ? (st.st_mode & 07777) : (0666 & ~mask));
    FILE *fp = fdopen(fd, "w");
    if (!fp) {
        SetIoErr(IoErrFromErrno(errno, true));
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    pendingFiles()[fp] = {temp, path};
    return fp;
}

LONG CommitTemp(FILE *fp) {
    auto it = pendingFiles().find(fp);
    if (!fp || it == pendingFiles().end()) return SetIoErr(ERROR_OBJECT_NOT_FOUND), IoErr();
    PendingFile file = it->second;
    pendingFiles().erase(it);
    int streamErr = std::ferror(fp) ? errno : 0;  // a write that failed earlier left its reason here
    errno = 0;
    bool ok = !std::ferror(fp);
    ok = std::fflush(fp) == 0 && ok;
    ok = fsync(fileno(fp)) == 0 && ok;
    int err = errno;
    ok = std::fclose(fp) == 0 && ok;
    if (!err) err = errno;
    if (!err) err = streamErr;
    if (ok && std::rename(file.temp.c_str(), file.final.c_str()) == 0) return 0;
    if (!err) err = errno ? errno : EIO;
    unlink(file.temp.c_str());
    SetIoErr(IoErrFromErrno(err, true));
    return IoErr();
}

void AbandonTemp(FILE *fp) {
    auto it = pendingFiles().find(fp);
    if (!fp || it == pendingFiles().end()) return;
    std::string temp = it->second.temp;
    pendingFiles().erase(it);
    std::fclose(fp);
    unlink(temp.c_str());
}

LONG DeleteFile(const char *name) {
    std::string path = ResolvePath(name, false);
    if (path.empty() || unlink(path.c_str()) != 0) {
        SetIoErr(path.empty() ? ERROR_READ_PROTECTED : IoErrFromErrno(errno, true));
        return IoErr();
    }
    return 0;
}

CONST_STRPTR FilePart(CONST_STRPTR path) {
    if (!path) return nullptr;
    CONST_STRPTR part = path;
    for (CONST_STRPTR p = path; *p; ++p)
        if (*p == '/' || *p == ':') part = p + 1;
    return part;
}

STRPTR PathPart(CONST_STRPTR path) {
    if (!path) return nullptr;
    CONST_STRPTR end = FilePart(path);
    // The slash before the file part belongs to the path part only when it follows a colon.
    if (end > path && end[-1] == '/' && !(end - 1 > path && end[-2] == ':') && end - 1 != path) --end;
    return const_cast<STRPTR>(end);
}

void PlatformInit(const char *argv0) {
    programName = argv0 ? argv0 : "";
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : programName;
    size_t slash = exe.rfind('/');
    programDirectory = slash == std::string::npos ? "." : exe.substr(0, slash);
}

BOOL GetProgramName(STRPTR buffer, LONG length) {
    if (!buffer || length <= 0 || programName.empty()) return FALSE;
    std::strncpy(buffer, programName.c_str(), static_cast<size_t>(length - 1));
    buffer[length - 1] = '\0';
    return programName.size() < static_cast<size_t>(length) ? TRUE : FALSE;
}

std::string ProgramDirectory() { return programDirectory.empty() ? "." : programDirectory; }

BPTR GetProgramDir() {
    static std::string dir;
    dir = ProgramDirectory();
    return dir.c_str();
}

BPTR CurrentDir(BPTR lock) {
    static std::string previous;
    char buf[4096];
    previous = getcwd(buf, sizeof buf) ? buf : ".";
    if (lock && *lock && chdir(lock) != 0) SetIoErr(IoErrFromErrno(errno, false));
    return previous.c_str();
}

std::vector<std::string> SplitCommandLine(const char *command) {
    std::vector<std::string> words;
    const char *p = command ? command : "";
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
        if (!*p) break;
        std::string word;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"') word += *p++;
            if (*p == '"') ++p;
        } else {
            while (*p && *p != ' ' && *p != '\t' && *p != '\n') word += *p++;
        }
        words.push_back(word);
    }
    return words;
}

std::string CommandWord(const std::string &word) {
    bool plain = !word.empty() && word[0] != '"' && word.find_first_of(" \t\n") == std::string::npos;
    return plain ? word : "\"" + word + "\"";
}

BOOL AppendArgument(STRPTR buffer, LONG size, CONST_STRPTR text) {
    if (!buffer || !text || size <= 0) return FALSE;
    if (std::strchr(text, '"')) return FALSE;  // System has no way to say it as one word
    std::string word = CommandWord(text);
    size_t used = std::strlen(buffer);
    size_t needed = used + (used > 0 ? 1 : 0) + word.size();
    if (needed >= static_cast<size_t>(size)) return FALSE;
    char *p = buffer + used;
    if (used > 0) *p++ = ' ';
    std::memcpy(p, word.c_str(), word.size() + 1);
    return TRUE;
}

namespace {
std::string findProgram(const std::string &name) {
    if (name.find('/') != std::string::npos || name.find(':') != std::string::npos)
        return ResolvePath(name.c_str(), false);
    std::string own = ProgramDirectory() + "/" + name;
    if (access(own.c_str(), X_OK) == 0) return own;
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t pos = 0;
    while (pos <= dirs.size()) {
        size_t colon = dirs.find(':', pos);
        std::string dir = dirs.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    return {};
}
}  // namespace

std::string CommandLineOf(const std::vector<std::string> &words) {
    std::string line;
    for (const std::string &w : words) line += (line.empty() ? "" : " ") + CommandWord(w);
    return SplitCommandLine(line.c_str()) == words ? line : std::string();
}

bool ProgramAvailable(CONST_STRPTR name) { return name && *name && !findProgram(name).empty(); }

LONG System(CONST_STRPTR command, const struct TagItem *) {
    std::vector<std::string> words = SplitCommandLine(command);
    if (words.empty()) return -1;
    if (strcasecmp(words[0].c_str(), "Delete") == 0) {
        if (words.size() < 2) return 20;
        return DeleteFile(words[1].c_str()) == 0 ? 0 : 20;
    }
    std::string program = findProgram(words[0]);
    if (program.empty()) return -1;
    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // posix_spawn itself reports a program that cannot be executed, so every exit code,
    // 127 included, is the command's own.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool IsInteractive(FILE *stream) { return stream && isatty(fileno(stream)) == 1; }

void Delay(ULONG ticks) {
    if (!delayEnabled || ticks == 0) return;
    timespec ts{static_cast<time_t>(ticks / 50), static_cast<long>(ticks % 50) * 20000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

void DelayEnabled(bool enabled) { delayEnabled = enabled; }
