// dos.cpp: paths with assigns, IoErr, files written whole, System without a shell.
#include "platform/dos.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/children.h"
#include "platform/intuition.h"
#include "platform/spawn.h"
#include "platform/stale.h"
#include "platform/wholedirs.h"

namespace {
thread_local LONG lastError = 0;
bool delayEnabled = true;
std::string programName;      // argv[0] as started
std::string programDirectory;  // where the executable lives

bool startsWithIgnoringCase(const std::string &s, const char *prefix) {
    size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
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

std::string ResolvePath(const char *path) {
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
        return p;
    }
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    return rest.empty() ? base : base + "/" + rest;
}

FILE *Fopen(const char *name, const char *mode) {
    if (!name || !*name || !mode || !*mode) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    bool writing = std::strpbrk(mode, "wa+") != nullptr;
    std::string path = ResolvePath(name);
    if (path.empty()) {
        SetIoErr(ERROR_READ_PROTECTED);  // the scratch directory is not safe to use
        return nullptr;
    }
    // A directory is never opened; nor is anything but a regular file read: a FIFO would
    // block the open and a device such as /dev/zero never ends.
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || (!writing && !S_ISREG(st.st_mode)))) {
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
    unsigned long held = 0;  // checked and on the disk, waiting for CommitHeld: its turn (from 1)
    bool remade = false;     // FopenTemp's remade
    bool synced = false;     // its bytes were put on the disk
};
// The files being written whole, by their streams; the signal clean-up reads it from its own
// thread.
std::mutex pendingLock;
std::map<FILE *, PendingFile> pendingFiles;
bool pendingEnded = false;  // the clean-up of a signal has removed them: the program is ending
bool commitsHeld = false;   // HoldCommits
unsigned long heldTurns = 0;  // the turns given to held files so far

// Forgets fp's pending file and gives it; false when fp is none. The caller holds pendingLock
// until the file is renamed or removed: the clean-up of a signal never finds it half done.
bool takePending(FILE *fp, PendingFile &file) {
    auto it = pendingFiles.find(fp);
    if (!fp || it == pendingFiles.end()) return false;
    file = std::move(it->second);  // allocates nothing: the clean-up of a step out of memory uses it
    pendingFiles.erase(it);
    return true;
}

// Files a command of this run is to create (NoteFileToCreate), by resolved path.
std::mutex createdLock;
std::set<std::string> filesToCreate;

// Whether this process may write the existing file at path, as opening it would check: a
// file it may not write is never replaced by renaming another over it.
bool mayWrite(const std::string &path) {
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
    SetIoErr(IoErrFromErrno(errno, true));
    return false;
}
}  // namespace

FILE *FopenTemp(const char *name, bool remade) {
    if (!name || !*name) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    std::string path = ResolvePath(name);
    struct stat st{};
    bool existing = stat(path.c_str(), &st) == 0;
    if (path.empty() || (existing && !S_ISREG(st.st_mode))) {
        SetIoErr(path.empty() ? ERROR_READ_PROTECTED : ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    if (existing && !mayWrite(path)) return nullptr;
    RemoveStaleTempsBeside(path, false);
    std::string temp = TempPatternBeside(path);
    // Made and noted under the lock, so that the clean-up of a signal never runs between the
    // two (it would miss the file); none is made once it has run.
    std::unique_lock<std::mutex> hold(pendingLock);
    if (pendingEnded) {
        SetIoErr(ERROR_OBJECT_IN_USE);
        return nullptr;
    }
    int fd = mkostemp(temp.data(), O_CLOEXEC);  // the commands this run starts never hold it
    if (fd < 0) {
        SetIoErr(IoErrFromErrno(errno, true));
        return nullptr;
    }
    HoldAsOwner(fd);  // a later run sees that it is being written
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
    try {
        pendingFiles[fp] = {temp, path, 0, remade};
    } catch (const std::bad_alloc &) {  // no file is left behind that nobody would remove
        std::fclose(fp);
        unlink(temp.c_str());
        throw;
    }
    return fp;
}

namespace {
// Whether file must be on the disk before it takes its name: not in the run's own scratch
// directory, which goes with the run and need not outlast a crash, nor a remade file that
// replaces none, which a crash can lose with no older version lost.
bool mustSync(const PendingFile &file) {
    if (InOwnScratchDirectory(file.final)) return false;
    struct stat st{};
    return !file.remade || lstat(file.final.c_str(), &st) == 0;
}

// Every write of fp checked and its bytes on the disk when they must be (mustSync): 0, or the
// errno of what failed.
int settle(FILE *fp, PendingFile &file) {
    int streamErr = std::ferror(fp) ? errno : 0;  // a write that failed earlier left its reason here
    errno = 0;
    bool ok = !std::ferror(fp);
    ok = std::fflush(fp) == 0 && ok;
    if (mustSync(file)) ok = (file.synced = fsync(fileno(fp)) == 0) && ok;
    if (ok) return 0;
    return errno ? errno : streamErr ? streamErr : EIO;
}

// Closes fp and gives its temporary file the final name, or removes it when settled (the
// errno of settle) is not 0 or the close or rename fails: 0, or the errno of the failure.
int putInPlace(FILE *fp, const PendingFile &file, int settled) {
    errno = 0;
    int err = settled;
    // A remade file held since it settled: a file may have taken its name meanwhile.
    if (!err && !file.synced && mustSync(file) && fsync(fileno(fp)) != 0) err = errno ? errno : EIO;
    if (std::fclose(fp) != 0 && !err) err = errno ? errno : EIO;
    if (!err && std::rename(file.temp.c_str(), file.final.c_str()) == 0) return 0;
    if (!err) err = errno ? errno : EIO;
    unlink(file.temp.c_str());
    return err;
}

// The held file whose turn comes first; pendingFiles.end() when none is held. Under pendingLock.
std::map<FILE *, PendingFile>::iterator firstHeld() {
    auto first = pendingFiles.end();
    for (auto it = pendingFiles.begin(); it != pendingFiles.end(); ++it)
        if (it->second.held && (first == pendingFiles.end() || it->second.held < first->second.held)) first = it;
    return first;
}
}  // namespace

LONG CommitTemp(FILE *fp) {
    std::lock_guard<std::mutex> hold(pendingLock);
    auto it = pendingFiles.find(fp);
    if (!fp || it == pendingFiles.end() || it->second.held) return SetIoErr(ERROR_OBJECT_NOT_FOUND), IoErr();
    // On the disk before it takes the name, so that a crash leaves the old file or the new one.
    int err = settle(fp, it->second);
    if (!err && commitsHeld && !InOwnScratchDirectory(it->second.final)) {
        it->second.held = ++heldTurns;  // it stays open: its owner's lock shows it is this run's
        return 0;
    }
    PendingFile file;
    takePending(fp, file);
    err = putInPlace(fp, file, err);
    if (err == 0) return 0;
    SetIoErr(IoErrFromErrno(err, true));
    return IoErr();
}

void HoldCommits(bool hold) {
    std::lock_guard<std::mutex> held(pendingLock);
    commitsHeld = hold;
}

bool CommitsHeld() {
    std::lock_guard<std::mutex> held(pendingLock);
    return commitsHeld;
}

LONG CommitHeld(std::string &failed, std::string &why) {
    // Before any takes its name: running out of memory here leaves every old output as it was.
    HeldDirectories directories = PrepareHeldDirectories();
    LONG result = 0;
    {
        std::lock_guard<std::mutex> hold(pendingLock);
        for (auto it = firstHeld(); it != pendingFiles.end(); it = firstHeld()) {
            FILE *fp = it->first;
            PendingFile file;
            takePending(fp, file);
            int err = putInPlace(fp, file, result == 0 ? 0 : ECANCELED);  // after a failure the rest stay as they were
            if (err && result == 0) {
                failed.swap(file.final);
                why = std::strerror(err);
                result = IoErrFromErrno(err, true);
            }
        }
    }
    if (result != 0) {
        AbandonHeldDirectories();
        return SetIoErr(result), result;
    }
    return CommitHeldDirectories(directories, failed, why);
}

void AbandonHeld() {
    {
        std::lock_guard<std::mutex> hold(pendingLock);
        for (auto it = firstHeld(); it != pendingFiles.end(); it = firstHeld()) {
            FILE *fp = it->first;
            PendingFile file;
            takePending(fp, file);
            std::fclose(fp);
            unlink(file.temp.c_str());
        }
    }
    AbandonHeldDirectories();
}

void AbandonTemp(FILE *fp) {
    std::lock_guard<std::mutex> hold(pendingLock);
    PendingFile file;
    if (!takePending(fp, file)) return;
    std::fclose(fp);
    unlink(file.temp.c_str());
}

void AbandonPendingTemps() {
    {
        std::lock_guard<std::mutex> hold(pendingLock);
        for (const auto &entry : pendingFiles) {
            std::fclose(entry.first);
            unlink(entry.second.temp.c_str());
        }
        pendingFiles.clear();
    }
    AbandonPendingDirectories();
}

void RemovePendingTemps() {
    // The streams stay open: the thread writing them may be inside a write right now.
    std::lock_guard<std::mutex> hold(pendingLock);
    pendingEnded = true;
    for (const auto &entry : pendingFiles) unlink(entry.second.temp.c_str());
}

LONG DeleteFile(const char *name) {
    std::string path = ResolvePath(name);
    if (path.empty() || unlink(path.c_str()) != 0) {
        SetIoErr(path.empty() ? ERROR_READ_PROTECTED : IoErrFromErrno(errno, true));
        return IoErr();
    }
    return 0;
}

std::string ReadProblem(const char *name) {
    std::string path = ResolvePath(name);
    if (path.empty()) return "the scratch directory is not safe to use";
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return {};
}

FileFacts ExamineFile(const char *name) {
    FileFacts facts;
    std::string path = name && *name ? ResolvePath(name) : std::string();
    struct stat st{};
    if (path.empty() || stat(path.c_str(), &st) != 0) return facts;
    facts.exists = true;
    facts.regular = S_ISREG(st.st_mode);
    facts.directory = S_ISDIR(st.st_mode);
    facts.bytes = facts.regular ? static_cast<long long>(st.st_size) : 0;
    facts.device = static_cast<unsigned long long>(st.st_dev);
    facts.inode = static_cast<unsigned long long>(st.st_ino);
    facts.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return facts;
}

namespace {
// Where a resolved path leads: absolute, with the links, "." and ".." of the part that exists
// resolved and the rest as written; empty when it cannot be said.
std::string placeOf(const std::string &path) {
    if (path.empty()) return {};
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed) return {};
    std::filesystem::path place = std::filesystem::weakly_canonical(absolute, failed);
    return failed ? std::string() : place.lexically_normal().string();
}
}  // namespace

bool SameFile(const char *a, const char *b) {
    struct stat sa{}, sb{};
    std::string pa = ResolvePath(a), pb = ResolvePath(b);
    if (pa.empty() || pb.empty()) return false;
    bool hasA = stat(pa.c_str(), &sa) == 0, hasB = stat(pb.c_str(), &sb) == 0;
    if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA || hasB) return false;  // one is there and the other is not: no single file
    std::string placeA = placeOf(pa);
    return !placeA.empty() && placeA == placeOf(pb);
}

bool LiesInside(const char *name, const char *directory) {
    std::string place = placeOf(ResolvePath(name)), within = placeOf(ResolvePath(directory));
    if (place.empty() || within.empty()) return false;
    if (within.back() != '/') within += '/';
    return place.size() > within.size() && place.compare(0, within.size(), within) == 0;
}

void NoteFileToCreate(const char *name) {
    std::string path = ResolvePath(name);
    struct stat st{};
    if (path.empty() || lstat(path.c_str(), &st) == 0 || errno != ENOENT) return;  // there already, or unknown
    std::lock_guard<std::mutex> hold(createdLock);
    filesToCreate.insert(path);
}

LONG DeleteCreatedFile(const char *name) {
    std::string path = ResolvePath(name);
    bool ours = false;
    {
        std::lock_guard<std::mutex> hold(createdLock);
        ours = filesToCreate.erase(path) > 0;
    }
    struct stat st{};
    if (!ours || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return IoErr();
    }
    return DeleteFile(path.c_str());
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

void EndProcessNow(int status) {
    std::fflush(nullptr);
    RemoveScratchDirectory();
    std::_Exit(status);
}

void KeepStandardStreamsOpen() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);  // the lowest free: fd
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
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

std::string CurrentDirectory() {
    std::unique_ptr<char, decltype(&std::free)> dir(getcwd(nullptr, 0), &std::free);
    return dir ? std::string(dir.get()) : std::string();
}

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
        const char *start = p;
        if (*p == '"') {
            start = ++p;
            while (*p && *p != '"') ++p;
            words.emplace_back(start, p);
            if (*p == '"') ++p;
        } else {
            while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
            words.emplace_back(start, p);
        }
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
        return ResolvePath(name.c_str());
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

std::atomic<bool> commandErrorsShown{true};

// The file a SYS_Error tag names, resolved; empty without one.
std::string errorStreamPath(const TagItem *tags) {
    const TagItem *error = FindTagItem(SYS_Error, tags);
    return error && error->ti_Data ? ResolvePath(reinterpret_cast<const char *>(error->ti_Data)) : std::string();
}
}  // namespace

std::string CommandLineOf(const std::vector<std::string> &words) {
    std::string line;
    for (const std::string &w : words) line += (line.empty() ? "" : " ") + CommandWord(w);
    return SplitCommandLine(line.c_str()) == words ? line : std::string();
}

bool ProgramAvailable(CONST_STRPTR name) { return name && *name && !findProgram(name).empty(); }

bool IsOwnProgram(CONST_STRPTR name, CONST_STRPTR own) {
    if (!name || !*name || !own || !*own) return false;
    std::string found = findProgram(name);
    std::string beside = ProgramDirectory() + "/" + own;
    struct stat a{}, b{};
    return !found.empty() && stat(found.c_str(), &a) == 0 && stat(beside.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsShippedProgram(CONST_STRPTR name, CONST_STRPTR own) {
    if (!IsOwnProgram(name, own)) return false;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(findProgram(name).c_str(), nullptr), &std::free);
    return real && std::string(real.get()) == ProgramDirectory() + "/" + own;
}

bool CommandErrorsShown() { return commandErrorsShown; }

MemoryOutput::MemoryOutput() : stream_(open_memstream(&data_, &size_)) {}

MemoryOutput::~MemoryOutput() {
    if (stream_) std::fclose(stream_);
    std::free(data_);
}

bool MemoryOutput::Take(std::string &bytes) {
    if (!stream_) return false;
    bool ok = !std::ferror(stream_);
    ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    if (ok) bytes.assign(data_ ? data_ : "", size_);
    return ok;
}

FILE *OpenMemoryInput(const std::string &bytes) {
    return bytes.empty() ? nullptr : fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "r");
}

LONG System(CONST_STRPTR command, const struct TagItem *tags) {
    std::vector<std::string> words = SplitCommandLine(command);
    if (words.empty()) return -1;
    std::string program = findProgram(words[0]);
    if (program.empty()) return -1;
    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Its error stream nowhere when command errors are not shown, else in the tag's file when
    // one is given.
    std::string errorFile = errorStreamPath(tags);
    SpawnPlan plan;
    if (!commandErrorsShown) plan.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    else if (!errorFile.empty()) plan.Open(STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // What the program wrote so far comes out before what the command writes. Only the two
    // streams it shares with the command: flushing every open file would write the build's
    // output file in pieces, once a command.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = StartRecordedCommand([&](pid_t *started) {
        return SpawnCommand(program.c_str(), argv.data(), plan, started);
    });
    LONG result = pid > 0 ? WaitForCommand(pid) : -1;
    StayWhileProgramEnds();
    return result;
}

void ShowCommandErrors(bool shown) { commandErrorsShown = shown; }

bool IsInteractive(FILE *stream) { return stream && isatty(fileno(stream)) == 1; }

void Delay(ULONG ticks) {
    if (!delayEnabled || ticks == 0) return;
    timespec ts{static_cast<time_t>(ticks / 50), static_cast<long>(ticks % 50) * 20000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

void DelayEnabled(bool enabled) { delayEnabled = enabled; }
