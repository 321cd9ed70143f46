// dos_test.cpp: tests of error codes, assigns, scratch directories, paths kept as written,
// the program's own clean-up, System and Delay.
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/children.h"
#include "platform/dos.h"
#include "platform/intuition.h"
#include "platform/wholedirs.h"
#include "tests/support/process.h"
#include "tests/support/test_support.h"

using namespace testsupport;

namespace {

// Serves as both user and group when root is given up or a directory given away. The message
// expected for a foreign directory spells the number out, so the two must change together.
constexpr uid_t kNobody = 65534;

// Gives each test a temporary directory of its own and starts it with IoErr at zero, so that a
// code left by an earlier test is not taken for a new one.
class DosTest : public ::testing::Test {
protected:
    TempDir tmp;
    void SetUp() override {
        PlatformInit("platform_tests");
        SetIoErr(0);
    }
};

// Opens name with mode and gives IoErr, or 1 when it opened (a child's exit code).
int openError(const std::string &name, const char *mode) {
    // Cleared first, so that the code returned belongs to this open and a failure that sets no
    // code shows up as 0.
    SetIoErr(0);
    FILE *fp = Fopen(name.c_str(), mode);
    if (fp) {
        std::fclose(fp);
        return 1;
    }
    return IoErr();
}

// Runs body in a child that has given up root, so that permission checks apply to it.
int asUnprivileged(const std::function<int()> &body) {
    return runInChild([&] {
        // The order matters: the supplementary groups and the group go first, because a process
        // that has given up its root user may no longer change them. The result 250 marks a
        // failure to drop the rights and cannot be confused with the codes the tests expect. A
        // process that is not root runs body as it is.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0))
            return 250;
        return body();
    });
}

// ---- IoErr ----
TEST(IoErrMapping, EveryHostErrorHasTheNumberTheProgramsExpect) {
    // The same host error can give two codes: EACCES is 223 when writing and 224 when reading.
    // ENOENT and EISDIR are listed in both directions to show that the flag makes no difference to
    // them.
    struct Case {
        int err;
        bool writing;
        LONG code;
    } cases[] = {
        {ENOENT, false, 205}, {ENOENT, true, 205},  {EISDIR, false, 212}, {EISDIR, true, 212},
        {ENOSPC, true, 221},  {EDQUOT, true, 221},  {EFBIG, true, 221},   {EPERM, true, 222},
        {EROFS, true, 223},   {EACCES, true, 223},  {EACCES, false, 224}, {EBUSY, false, 202},
        {ETXTBSY, true, 202}, {ENOMEM, false, 103}, {ENOTDIR, false, 204},
        {ENAMETOOLONG, false, ERROR_BAD_NUMBER},
        {EIO, false, ERROR_IO_FAILURE}, {EINVAL, true, ERROR_IO_FAILURE}, {ELOOP, false, ERROR_IO_FAILURE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IoErrFromErrno(c.err, c.writing), c.code) << std::strerror(c.err) << " writing " << c.writing;
}

TEST(IoErrMapping, SetIoErrGivesThePreviousCode) {
    // Puts a known code in place, so that the value handed back by the next call can only be the
    // previous one.
    SetIoErr(17);
    EXPECT_EQ(SetIoErr(205), 17);
    EXPECT_EQ(IoErr(), 205);
}

TEST_F(DosTest, FailedOpensSetTheMatchingCode) {
    // The regular file serves as a false directory in the last two cases: a path that goes through
    // it fails with ENOTDIR, which the mapping turns into 204, not the 205 of a missing name.
    writeFile(tmp / "plain", "x");
    fs::create_directory(tmp / "dir");
    struct Case {
        std::string name;
        const char *mode;
        LONG code;
    } cases[] = {
        {tmp / "missing", "r", 205},
        {tmp / "nodir/missing", "r", 205},
        {tmp / "nodir/new", "w", 205},
        {tmp / "dir", "r", 212},
        {tmp / "dir", "w", 212},
        {tmp / "plain/inside", "r", 204},  // a path through a regular file
        {tmp / "plain/inside", "w", 204},
    };
    for (const Case &c : cases) EXPECT_EQ(openError(c.name, c.mode), c.code) << c.name << " " << c.mode;
}

TEST_F(DosTest, PermissionDeniedGivesReadOrWriteProtected) {
    // Root passes every permission check, so a child without root privileges opens the files.
    fs::permissions(tmp.path(), fs::perms(0755));
    writeFile(tmp / "secret", "x");
    fs::permissions(tmp / "secret", fs::perms::none);
    writeFile(tmp / "readonly", "x");
    fs::permissions(tmp / "readonly", fs::perms(0444));
    fs::create_directory(tmp / "locked");
    // Mode 0555 lets the child enter the directory but not add an entry, so creating a file in it
    // is refused although no file of that name exists.
    fs::permissions(tmp / "locked", fs::perms(0555));
    // The child's exit code is the code of the failed open. A result of 1 would mean that the file
    // opened, and 250 that the child could not give up root.
    EXPECT_EQ(asUnprivileged([&] { return openError(tmp / "secret", "r"); }), 224);
    EXPECT_EQ(asUnprivileged([&] { return openError(tmp / "readonly", "w"); }), 223);
    EXPECT_EQ(asUnprivileged([&] { return openError(tmp / "readonly", "a"); }), 223);
    EXPECT_EQ(asUnprivileged([&] { return openError(tmp / "locked/new", "w"); }), 223);
}

TEST_F(DosTest, WritingPastTheFileSizeLimitGivesDiskFull) {
    // The limit is lowered in a child because it holds for the whole process, and a lowered hard
    // limit cannot be raised again without privileges.
    int code = runInChild([&] {
        // By default this signal ends the process. Once it is ignored, the write fails with EFBIG
        // instead, which is the error under test.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        FILE *fp = Fopen((tmp / "big").c_str(), "w");
        if (!fp) return 1;
        std::fputs(std::string(100, 'x').c_str(), fp);
        // The 100 characters fit in the stream's buffer, so fputs can succeed and the limit of 16
        // bytes is met only when the buffer is flushed.
        int flushed = std::fflush(fp);
        // Kept at once, because fclose may change errno before it is mapped.
        int err = errno;
        std::fclose(fp);
        return flushed == 0 ? 2 : static_cast<int>(IoErrFromErrno(err, true));
    });
    EXPECT_EQ(code, 221);
}

TEST_F(DosTest, IoErrIsNeverZeroAfterAFailedOpen) {
    writeFile(tmp / "plain", "x");
    // Empty and null names and modes must fail with a code as well, not only names that the host
    // refuses.
    std::vector<std::pair<const char *, const char *>> cases = {
        {"", "r"}, {nullptr, "r"}, {"name", ""}, {"name", nullptr},
    };
    std::vector<std::string> unreadable = {tmp / "missing", tmp / "plain/x", tmp.path(), tmp / "a/b/c"};
    // The missing file of the list above is left out here, because opening it for writing would
    // create it.
    std::vector<std::string> unwritable = {tmp / "plain/x", tmp.path(), tmp / "a/b/c"};
    // The cases hold pointers into these strings, so the loops go by reference and the two lists
    // must stay unchanged until the last open.
    for (auto &n : unreadable) cases.emplace_back(n.c_str(), "r");
    for (auto &n : unwritable) cases.emplace_back(n.c_str(), "w");
    for (auto &[name, mode] : cases) {
        SetIoErr(0);
        EXPECT_EQ(Fopen(name, mode), nullptr);
        EXPECT_NE(IoErr(), 0) << (name ? name : "(null)") << " " << (mode ? mode : "(null)");
    }
}

// ---- whole-file writing ----
std::vector<std::string> entries(const std::string &dir) {
    // Gives the names in a directory in sorted order, as the iterator promises none. Comparing the
    // whole list shows that no temporary file was left beside the target.
    std::vector<std::string> names;
    for (auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DosTest, ATemporaryFileReplacesTheTargetOnlyWhenCommitted) {
    std::string target = tmp / "Funcs.txt";
    writeFile(target, "old\n");
    // The target's own name is given, and the new text collects elsewhere until CommitTemp puts it
    // in place or AbandonTemp drops it. Both take the stream, which is not used after either call.
    FILE *fp = FopenTemp(target.c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("new\n", fp);
    EXPECT_EQ(readFile(target), "old\n");  // nothing changes before the commit
    EXPECT_EQ(CommitTemp(fp), 0);
    EXPECT_EQ(readFile(target), "new\n");
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"Funcs.txt"});
    fp = FopenTemp(target.c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("abandoned\n", fp);
    // Dropping the stream must leave both the committed text and the directory listing as they
    // were.
    AbandonTemp(fp);
    EXPECT_EQ(readFile(target), "new\n");
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"Funcs.txt"});
}

// A remade file (the report, a view) takes its name whole whether it replaces a file or not,
// held or not, and also when a file took the name while it was held.
TEST_F(DosTest, ARemadeFileTakesItsNameWholeWhateverItReplaces) {
    struct Case {
        const char *what;
        bool existing, held, appears;
    } cases[] = {
        {"new", false, false, false},           {"replacing", true, false, false},
        {"new, held", false, true, false},      {"replacing, held", true, true, false},
        {"new, held, a file appears", false, true, true},
    };
    for (const Case &c : cases) {
        std::string target = tmp / "r.diagram";
        fs::remove(target);
        if (c.existing) writeFile(target, "old\n");
        HoldCommits(c.held);
        FILE *fp = FopenTemp(target.c_str(), true);
        ASSERT_NE(fp, nullptr) << c.what;
        std::fputs("new\n", fp);
        EXPECT_EQ(CommitTemp(fp), 0) << c.what;
        if (c.appears) writeFile(target, "another's\n");
        std::string failed, why;
        if (c.held) {
            EXPECT_EQ(CommitHeld(failed, why), 0) << c.what << ": " << why;
        }
        HoldCommits(false);
        EXPECT_EQ(readFile(target), "new\n") << c.what;
        EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"r.diagram"}) << c.what;
    }
}

// Held commits take their names together: not before CommitHeld, never after AbandonHeld.
TEST_F(DosTest, HeldCommitsTakeTheirNamesTogetherOrNotAtAll) {
    std::string report = tmp / "r.diagram", view = tmp / "v.json", site = tmp / "site";
    for (bool keep : {false, true}) {
        writeFile(report, "old report\n");
        writeFile(view, "old view\n");
        HoldCommits(true);
        for (const std::string &name : {report, view}) {
            FILE *fp = FopenTemp(name.c_str());
            ASSERT_NE(fp, nullptr) << name;
            std::fputs("new\n", fp);
            EXPECT_EQ(CommitTemp(fp), 0) << name;
        }
        std::string temp = MakeTempDirectory(site.c_str());
        ASSERT_FALSE(temp.empty());
        writeFile(temp + "/index.html", "new site\n");
        EXPECT_EQ(CommitTempDirectory(temp, site.c_str()), 0);
        HoldCommits(false);
        EXPECT_EQ(readFile(report), "old report\n");
        EXPECT_EQ(readFile(view), "old view\n");
        EXPECT_FALSE(fs::exists(site));
        std::string failed, why;
        if (keep) {
            EXPECT_EQ(CommitHeld(failed, why), 0) << failed << ": " << why;
            EXPECT_EQ(readFile(report), "new\n");
            EXPECT_EQ(readFile(view), "new\n");
            EXPECT_EQ(readFile(site + "/index.html"), "new site\n");
        } else {
            AbandonHeld();
            EXPECT_EQ(readFile(report), "old report\n");
            EXPECT_EQ(readFile(view), "old view\n");
            EXPECT_FALSE(fs::exists(site));
        }
        std::vector<std::string> left = entries(tmp.path());
        EXPECT_EQ(left, keep ? std::vector<std::string>({"r.diagram", "site", "v.json"})
                             : std::vector<std::string>({"r.diagram", "v.json"}));
        EXPECT_EQ(CommitHeld(failed, why), 0);  // nothing is held any more
    }
}

TEST_F(DosTest, AWholeFileWriteThatRunsOutOfSpaceKeepsTheOldFile) {
    std::string target = tmp / "Funcs.txt";
    // The small text can fail only when the commit flushes it; the large one already fails while
    // it is being written. In both cases the commit must report the failure and leave the target
    // alone.
    for (size_t size : {100u, 100000u}) {  // within the stream's buffer, and far beyond it
        // Written by the parent, which the child's limit does not touch, so each size starts from
        // the same old text.
        writeFile(target, "old\n");
        int code = runInChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
            FILE *fp = FopenTemp(target.c_str());
            if (!fp) return 1;
            std::fputs(std::string(size, 'x').c_str(), fp);
            // Cleared after the writing, so that the code compared below must come from the commit
            // itself.
            SetIoErr(0);
            LONG result = CommitTemp(fp);
            // CommitTemp gives its code as its result and sets IoErr to the same value; 2 marks a
            // disagreement between them.
            return result == IoErr() ? static_cast<int>(result) : 2;
        });
        EXPECT_EQ(code, 221) << size;
        EXPECT_EQ(readFile(target), "old\n") << size;
        EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"Funcs.txt"}) << size;
    }
}

TEST_F(DosTest, TemporaryFilesAreRefusedWhereTheTargetCannotBe) {
    fs::create_directory(tmp / "dir");
    SetIoErr(0);
    // The refusal comes when the temporary file is asked for, before any text is written, and
    // carries the code an ordinary open of the target would give.
    EXPECT_EQ(FopenTemp((tmp / "dir").c_str()), nullptr);
    EXPECT_EQ(IoErr(), 212);
    EXPECT_EQ(FopenTemp((tmp / "no/such/file").c_str()), nullptr);
    EXPECT_EQ(IoErr(), 205);
    EXPECT_EQ(FopenTemp(""), nullptr);
    EXPECT_NE(IoErr(), 0);
    // Null is what a failed FopenTemp gives, so both closing calls must accept it: the commit
    // reports failure and the abandoning does nothing.
    EXPECT_NE(CommitTemp(nullptr), 0);
    AbandonTemp(nullptr);
}

// The temporary file is a hidden name beside its target that carries the writing process's
// number, never the target's name with more after it: a name of any length can be written.
TEST_F(DosTest, ATemporaryFileFitsBesideANameOfAnyLength) {
    std::string mark = ".ramulet-" + std::to_string(getpid()) + "-";
    for (size_t length : {1u, 200u, 249u, 255u}) {
        std::string name(length, 'n');
        std::string target = tmp / name;
        FILE *fp = FopenTemp(target.c_str());
        ASSERT_NE(fp, nullptr) << length;
        std::vector<std::string> writing = entries(tmp.path());
        ASSERT_EQ(writing.size(), 1u) << length;
        EXPECT_EQ(writing[0].rfind(mark, 0), 0u) << writing[0];
        std::fputs("whole\n", fp);
        EXPECT_EQ(CommitTemp(fp), 0) << length;
        EXPECT_EQ(readFile(target), "whole\n") << length;
        EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{name});
        fs::remove(target);
    }
}

// A file the user may not write is not replaced by renaming another over it, though its
// directory would allow the rename: refused as opening it for writing is.
TEST_F(DosTest, AnExistingFileTheUserMayNotWriteIsNotReplaced) {
    fs::path own = tmp / "own";
    fs::create_directory(own);
    ASSERT_EQ(chown(own.c_str(), kNobody, kNobody), 0);
    fs::permissions(tmp.path(), fs::perms(0755));
    std::string locked = own / "locked.diagram", theirs = own / "theirs.diagram";
    writeFile(locked, "kept\n");
    writeFile(theirs, "kept\n");
    ASSERT_EQ(chown(locked.c_str(), kNobody, kNobody), 0);
    fs::permissions(locked, fs::perms(0444));
    fs::permissions(theirs, fs::perms(0644));  // root's
    int code = asUnprivileged([&] {
        int failed = 0;
        for (const std::string &target : {locked, theirs}) {
            ++failed;
            SetIoErr(0);
            if (FopenTemp(target.c_str()) != nullptr || IoErr() != ERROR_WRITE_PROTECTED) return failed;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(locked), "kept\n");
    EXPECT_EQ(readFile(theirs), "kept\n");
    EXPECT_EQ(entries(own), (std::vector<std::string>{"locked.diagram", "theirs.diagram"}));
}

// A process number no process has now: a child's that has ended and been reaped.
pid_t endedProcess() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// An entry held by an owner this process cannot see (another process namespace): a lock on
// it, as its owner takes, from an open file of its own.
struct Held {
    explicit Held(const std::string &path) : fd(open(path.c_str(), O_RDONLY)) { flock(fd, LOCK_EX); }
    ~Held() { close(fd); }
    int fd;
};

// What a run ended outright left where a file is written whole goes at the next such write
// there; whatever is not provably a temporary of an ended run stays.
TEST_F(DosTest, TheTemporariesOfRunsThatEndedOutrightGoAndNothingElse) {
    std::string ended = std::to_string(endedProcess());
    std::string alive = std::to_string(getpid());
    auto at = [&](const std::string &name) { return tmp / name; };
    writeFile(at(".ramulet-" + ended + "-a1B2c3"), "stale");  // the only one to go
    const std::vector<std::string> kept = {
        ".ramulet-" + alive + "-a1B2c3",  // its owner runs
        ".ramulet-" + ended + "-a1B2c",   // not the pattern: five letters
        ".ramulet-" + ended + "-a1B2c3d", // seven
        ".ramulet-" + ended + "-a1.2c3",  // a letter no temporary name has
        ".ramulet-x" + ended + "-a1B2c3", // no process number
        ".ramulet-notes",
        "ramulet-" + ended + "-a1B2c3",   // not hidden
        ".ramulet-" + ended + "-theirs",  // another user's
        ".ramulet-" + ended + "-held00",  // held by an owner out of sight
        ".ramulet-" + ended + "-dir000",  // a directory
        ".ramulet-" + ended + "-link00",  // a link, to the user's file
        "users.txt",
        "sub",
    };
    for (const std::string &name : kept) writeFile(at(name), "kept");
    fs::remove(at(".ramulet-" + ended + "-dir000"));
    fs::create_directory(at(".ramulet-" + ended + "-dir000"));
    fs::remove(at(".ramulet-" + ended + "-link00"));
    fs::create_symlink("users.txt", at(".ramulet-" + ended + "-link00"));
    ASSERT_EQ(chown(at(".ramulet-" + ended + "-theirs").c_str(), kNobody, kNobody), 0);
    fs::remove(at("sub"));
    fs::create_directory(at("sub"));
    writeFile(at("sub/.ramulet-" + ended + "-a1B2c3"), "another directory's");
    Held held(at(".ramulet-" + ended + "-held00"));
    FILE *fp = FopenTemp(at("out.diagram").c_str());
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(CommitTemp(fp), 0);
    std::vector<std::string> want = kept;
    want.push_back("out.diagram");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(tmp.path()), want);
    EXPECT_EQ(readFile(at("users.txt")), "kept");
    EXPECT_TRUE(exists(at("sub/.ramulet-" + ended + "-a1B2c3")));
}

// A directory written whole is built in a hidden directory carrying the process's number
// beside it; what runs ended outright left so goes at the next such write there, and only
// that: a file of that name waits for a file written whole.
TEST_F(DosTest, TheTemporaryDirectoriesOfRunsThatEndedOutrightGoAndNothingElse) {
    std::string ended = std::to_string(endedProcess());
    auto at = [&](const std::string &name) { return tmp / name; };
    fs::create_directories(at(".ramulet-" + ended + "-a1B2c3/pages"));
    writeFile(at(".ramulet-" + ended + "-a1B2c3/pages/index.html"), "left");
    const std::vector<std::string> kept = {".ramulet-" + std::to_string(getpid()) + "-a1B2c3",
                                           ".ramulet-" + ended + "-held00", "old"};
    for (const std::string &name : kept) fs::create_directory(at(name));
    writeFile(at(".ramulet-" + ended + "-file00"), "a file");
    Held held(at(".ramulet-" + ended + "-held00"));
    std::string temp = MakeTempDirectory(at("site").c_str());
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(fs::path(temp).parent_path(), fs::path(tmp.path()));
    EXPECT_EQ(fs::path(temp).filename().string().rfind(".ramulet-" + std::to_string(getpid()) + "-", 0), 0u) << temp;
    writeFile(temp + "/index.html", "new");
    ASSERT_EQ(CommitTempDirectory(temp, at("site").c_str()), 0);
    std::vector<std::string> want = kept;
    want.push_back(".ramulet-" + ended + "-file00");
    want.push_back("site");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(tmp.path()), want);
    EXPECT_EQ(readFile(at("site/index.html")), "new");
}

// ---- assigns ----
class ScratchTest : public DosTest {
protected:
    // The scratch directory follows the value TMPDIR has at the time of the call, so a test can
    // move it by setting another directory here.
    EnvVar tmpdir{"TMPDIR"};
    std::string base;
    void SetUp() override {
        DosTest::SetUp();
        // The base is a subdirectory of its own, which leaves room beside it in tmp for other
        // bases that a test prepares by hand.
        base = tmp / "base";
        fs::create_directory(base);
        tmpdir.set(base.c_str());
    }
    // The name the scratch directory takes inside any base, learnt from a clean base.
    std::string scratchLeaf() {
        // The leaf stays the same when TMPDIR changes, so a test can learn it here and then place
        // something under that name in another base before the platform looks there.
        std::string dir = ScratchDirectory();
        return fs::path(dir).filename().string();
    }
};

TEST_F(ScratchTest, ScratchDirectoryIsCreatedPrivateInsideTmpdir) {
    std::string dir = ScratchDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(fs::path(dir).parent_path().string(), base);
    struct stat st{};
    // lstat does not follow links, so a symbolic link to a private directory would not pass this
    // check.
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask takes in the set-id and sticky bits too, so the mode must be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(ScratchDirectory(), dir);  // the same on every call
}

TEST_F(ScratchTest, TSysTAndRamAllNameTheScratchDirectory) {
    std::string dir = ScratchDirectory();
    ASSERT_FALSE(dir.empty());
    for (const char *name : {"T:x.txt", "t:x.txt", "SYS:T/x.txt", "Sys:T/x.txt", "sys:t/x.txt", "RAM:x.txt", "ram:x.txt"})
        EXPECT_EQ(ResolvePath(name), dir + "/x.txt") << name;
    EXPECT_EQ(ResolvePath("T:X.txt"), dir + "/X.txt");  // the assign's name ignores case, the file's does not
    // The bare assign gives the directory without a slash at its end.
    EXPECT_EQ(ResolvePath("T:"), dir);
    EXPECT_EQ(ResolvePath("RAM:"), dir);
    EXPECT_EQ(ResolvePath("SYS:T"), dir);
    EXPECT_EQ(ResolvePath("T:sub/y"), dir + "/sub/y");
}

TEST_F(ScratchTest, FilesWrittenToTAreReadBackThroughRamAndSysT) {
    FILE *fp = Fopen("T:scan.out", "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("main\n", fp);
    std::fclose(fp);
    // Read through the host path, which shows where the file really lies without relying on the
    // assigns being tested.
    EXPECT_EQ(readFile(ScratchDirectory() + "/scan.out"), "main\n");
    // Only the names of the assigns ignore case; the file's own name must match, so this one is
    // not found.
    EXPECT_EQ(openError("Sys:T/SCAN.OUT", "r"), 205);
    for (const char *name : {"SYS:T/scan.out", "RAM:scan.out", "t:scan.out"}) {
        FILE *in = Fopen(name, "r");
        ASSERT_NE(in, nullptr) << name;
        char line[16] = {};
        EXPECT_NE(std::fgets(line, sizeof line, in), nullptr);
        EXPECT_STREQ(line, "main\n");
        std::fclose(in);
    }
}

TEST_F(ScratchTest, ASymbolicLinkInPlaceOfTheScratchDirectoryIsRefused) {
    // Must be learnt while TMPDIR still names the first base, because the directory in the other
    // base is to be refused.
    std::string leaf = scratchLeaf();
    std::string other = tmp / "other";
    fs::create_directory(other);
    std::string target = tmp / "target";
    fs::create_directory(target);
    // The link leads to a private directory of the same user, so the link itself is the only
    // ground for the refusal.
    fs::permissions(target, fs::perms(0700));
    fs::create_directory_symlink(target, other + "/" + leaf);
    tmpdir.set(other.c_str());
    // An empty string is the sign of refusal. Opens through T: must then fail with a code and must
    // not reach what the link points to.
    EXPECT_EQ(ScratchDirectory(), "");
    SetIoErr(0);
    EXPECT_EQ(Fopen("T:planted", "w"), nullptr);
    EXPECT_NE(IoErr(), 0);
    EXPECT_FALSE(exists(target + "/planted"));
}

TEST_F(ScratchTest, AScratchDirectoryOfAnotherUserIsRefused) {
    // Only root may give a directory to another user, so the test is skipped for everybody else.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
    std::string leaf = scratchLeaf();
    std::string other = tmp / "other";
    fs::create_directory(other);
    std::string dir = other + "/" + leaf;
    fs::create_directory(dir);
    // The mode is the right one, which leaves the owner as the only reason to refuse the
    // directory.
    fs::permissions(dir, fs::perms(0700));
    ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
    tmpdir.set(other.c_str());
    EXPECT_EQ(ScratchDirectory(), "");
    EXPECT_EQ(Fopen("T:planted", "w"), nullptr);
    EXPECT_NE(IoErr(), 0);
    EXPECT_FALSE(exists(dir + "/planted"));
}

TEST_F(ScratchTest, AScratchDirectoryOthersCanEnterIsRefused) {
    std::string leaf = scratchLeaf();
    std::string other = tmp / "other";
    fs::create_directory(other);
    std::string dir = other + "/" + leaf;
    fs::create_directory(dir);
    // The mode is set in a step of its own because the umask would cut it down at creation.
    fs::permissions(dir, fs::perms(0777));
    tmpdir.set(other.c_str());
    EXPECT_EQ(ScratchDirectory(), "");
    EXPECT_EQ(Fopen("RAM:planted", "w"), nullptr);
    EXPECT_FALSE(exists(dir + "/planted"));
}

// Runs body in a child that ends through exit(), as a program does, so that what the
// platform does at the end of a program is done; gives body's code, or -1.
int runAsProgram(const std::function<int()> &body) {
    return runInChild([&] {
        // exit runs the handlers registered for the end of the program, and the clean-up checked
        // by the tests below depends on them. The return after it is not reached and is there only
        // for the function's type.
        std::exit(body());
        return 0;
    });
}

TEST_F(ScratchTest, APreparedRunGetsAFreshPrivateDirectoryRemovedWithEverythingAtItsEnd) {
    // Asking before any run is prepared gives the per-user directory, inside which each run must
    // make its own.
    std::string user = ScratchDirectory();
    std::vector<std::string> made;
    // Two runs in turn, so that their directories can be compared: each must have a name of its
    // own.
    for (int run = 0; run < 2; ++run) {
        // The child hands back only a number, so it writes the path of its directory to this file,
        // which lies outside the scratch directory and therefore outlives the run.
        std::string record = tmp / ("run" + std::to_string(run));
        int code = runAsProgram([&] {
            // An empty string means that the directory is ready; otherwise the text says what is
            // wrong. Each later check has a return code of its own, so a failure tells which step
            // went wrong.
            if (!PrepareScratchDirectory().empty()) return 1;
            std::string dir = ScratchDirectory();
            struct stat st{};
            if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 07777) != 0700) return 2;
            if (fs::path(dir).parent_path() != user) return 3;
            if (ResolvePath("Sys:T/scan.out") != dir + "/scan.out" || ResolvePath("RAM:") != dir) return 4;
            // Preparing the run also sets this variable in the environment, and it must name the
            // same directory.
            const char *handed = std::getenv("RAMULET_SCRATCH");
            if (!handed || handed != dir) return 5;  // the commands it starts use it too
            FILE *fp = Fopen("T:Funcs.txt", "w");
            if (!fp) return 6;
            std::fclose(fp);
            // A filled subdirectory makes the removal at the end go down through the levels, as an
            // rmdir of the top directory alone would fail.
            fs::create_directory(dir + "/sub");
            writeFile(dir + "/sub/deeper", "x");
            writeFile(record, dir);
            return 0;
        });
        EXPECT_EQ(code, 0) << run;
        made.push_back(readFile(record));
        EXPECT_FALSE(made.back().empty());
        EXPECT_FALSE(exists(made.back())) << made.back();
    }
    EXPECT_NE(made[0], made[1]);
    EXPECT_TRUE(exists(user));  // the per-user directory stays
}

// Only the files of the directory a run made for itself go with the run (and are written
// without waiting for the disk); the per-user directory and every other place are the user's.
TEST_F(ScratchTest, OnlyTheRunsOwnDirectoryIsItsOwn) {
    std::string user = ScratchDirectory();
    // The per-user directory is in use at this point, yet a file in it is not the run's own.
    EXPECT_FALSE(InOwnScratchDirectory(user + "/file"));  // no run directory made yet
    int code = runAsProgram([&] {
        if (!PrepareScratchDirectory().empty()) return 1;
        std::string dir = ScratchDirectory();
        // Only what lies inside the directory counts as the run's own, not the directory itself,
        // with or without a slash at its end. The case with x begins with the same characters but
        // names a neighbour, so the comparison has to include the slash.
        const struct {
            std::string path;
            bool own;
        } cases[] = {
            {dir + "/Ramula.rm", true},      {dir + "/sub/deeper", true}, {ResolvePath("T:Funcs.txt"), true},
            {dir, false},                    {dir + "/", false},          {dir + "x/file", false},
            {user + "/file", false},         {"/elsewhere/file", false},  {"", false},
        };
        // Raised before each check, so the exit code names the case that failed: 11 for the first
        // and 19 for the ninth. The 1 above stays free for a failed preparation.
        int failed = 10;
        for (const auto &c : cases) {
            ++failed;
            if (InOwnScratchDirectory(c.path) != c.own) return failed;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(ScratchTest, ACommandOfAPreparedRunSharesItsDirectoryAndAForeignOneIsNotTaken) {
    std::string user = ScratchDirectory();
    // A directory handed over is accepted when it lies in the per-user directory and is private,
    // as this one does and is.
    std::string shared = user + "/run-given";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0700));
    std::string open = user + "/run-open";
    fs::create_directory(open);
    // It lies in the right place, but mode 0755 lets others in, so the per-user directory is used
    // in its place.
    fs::permissions(open, fs::perms(0755));
    std::string outside = tmp / "elsewhere";
    fs::create_directory(outside);
    // The mode is right here and only the place is wrong, which separates the two conditions.
    fs::permissions(outside, fs::perms(0700));
    EnvVar handed{"RAMULET_SCRATCH"};
    struct Case {
        std::string given, used;
    } cases[] = {{shared, shared}, {open, user}, {outside, user}, {user + "/missing", user}};
    for (const Case &c : cases) {
        handed.set(c.given.c_str());
        EXPECT_EQ(ScratchDirectory(), c.used) << c.given;
    }
    handed.set(shared.c_str());
    // This program inherits the variable but does not prepare a directory, so the end of it must
    // leave the shared one standing.
    EXPECT_EQ(runAsProgram([&] { return 0; }), 0);
    EXPECT_TRUE(exists(shared));  // only the run that made it removes it
}

// A starting run removes the run directories that runs ended outright left (their owner is
// gone and holds nothing), with everything in them; nothing else in the per-user directory.
TEST_F(ScratchTest, AStartingRunRemovesTheDirectoriesOfRunsThatEndedOutright) {
    std::string user = ScratchDirectory();
    std::string ended = std::to_string(endedProcess());
    auto at = [&](const std::string &name) { return user + "/" + name; };
    std::string stale = at("run-" + ended + "-a1B2c3");
    fs::create_directories(stale + "/sub");
    writeFile(stale + "/sub/scan.out", "left");
    const std::vector<std::string> kept = {"run-" + std::to_string(getpid()) + "-a1B2c3", "run-a1B2c3",
                                           "run-" + ended + "-held00", "run-" + ended + "-file00",
                                           "run-" + ended + "-link00", "elsewhere"};
    for (const std::string &name : kept) fs::create_directory(at(name));
    writeFile(at("elsewhere/users"), "kept");
    fs::remove(at("run-" + ended + "-file00"));
    writeFile(at("run-" + ended + "-file00"), "a file");
    fs::remove(at("run-" + ended + "-link00"));
    fs::create_directory_symlink("elsewhere", at("run-" + ended + "-link00"));
    Held held(at("run-" + ended + "-held00"));
    std::string made = tmp / "made";
    EXPECT_EQ(runAsProgram([&] {
                  if (!PrepareScratchDirectory().empty()) return 1;
                  writeFile(made, fs::path(ScratchDirectory()).filename().string());
                  return 0;
              }),
              0);
    EXPECT_EQ(readFile(made).rfind("run-", 0), 0u);
    std::vector<std::string> want = kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(user), want);
    EXPECT_EQ(readFile(at("elsewhere/users")), "kept");
}

TEST_F(ScratchTest, AnUnsafePerUserDirectoryIsToldAtStartUpWithWhatToDo) {
    std::string leaf = scratchLeaf();
    struct Case {
        const char *kind;
        // Pieces that the message must contain: what is wrong and what the user can do about it.
        // The path is checked separately for every kind.
        std::vector<std::string> said;
    } cases[] = {
        {"link", {"is a symbolic link", "remove it, or set TMPDIR"}},
        {"file", {"is not a directory", "set TMPDIR"}},
        {"open", {"is open to others (mode 0777)", "chmod 700 "}},
        {"foreign", {"belongs to another user (uid 65534)", "set TMPDIR"}},
    };
    for (const Case &c : cases) {
        std::string kind = c.kind;
        if (kind == "foreign" && geteuid() != 0) continue;  // needs root to give a directory away
        // Each kind gets its own base, so that what one case puts there does not stand in the way
        // of the next.
        std::string other = tmp / ("other-" + kind);
        fs::create_directory(other);
        std::string dir = other + "/" + leaf;
        if (kind == "link") {
            fs::create_directory(tmp / "target");
            fs::permissions(tmp / "target", fs::perms(0700));
            fs::create_directory_symlink(tmp / "target", dir);
        } else if (kind == "file") {
            writeFile(dir, "x");
        } else {
            fs::create_directory(dir);
            // Only the open case gets the wrong mode; the foreign one stays at 0700, so that its
            // message can be about the owner alone.
            fs::permissions(dir, fs::perms(kind == "open" ? 0777 : 0700));
            if (kind == "foreign") {
                ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
            }
        }
        tmpdir.set(other.c_str());
        std::string record = tmp / ("said-" + kind);
        EXPECT_EQ(runAsProgram([&] {
                      // The message travels through a file, because the exit code of the child has
                      // no room for text.
                      writeFile(record, PrepareScratchDirectory());
                      return 0;
                  }),
                  0);
        std::string said = readFile(record);
        EXPECT_NE(said.find(dir), std::string::npos) << said;
        for (const std::string &part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
    }
}

// The standard streams a program was started without are /dev/null afterwards; one it has is
// left alone, and the next file opened gets a number above them.
TEST_F(DosTest, ClosedStandardStreamsAreOpenedOnDevNull) {
    int code = runInChild([&] {
        struct stat null{}, out{}, st{};
        if (stat("/dev/null", &null) != 0 || fstat(STDOUT_FILENO, &out) != 0) return 1;
        close(STDIN_FILENO);
        close(STDERR_FILENO);
        KeepStandardStreamsOpen();
        for (int fd : {STDIN_FILENO, STDERR_FILENO})
            if (fstat(fd, &st) != 0 || st.st_rdev != null.st_rdev || !S_ISCHR(st.st_mode)) return 2 + fd;
        if (fstat(STDOUT_FILENO, &st) != 0 || st.st_ino != out.st_ino) return 5;
        if ((fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) != O_RDONLY) return 6;
        if ((fcntl(STDERR_FILENO, F_GETFL) & O_ACCMODE) != O_WRONLY) return 7;
        int next = open("/dev/null", O_RDONLY);
        return next > STDERR_FILENO ? 0 : 8;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(DosTest, ProgdirIsTheDirectoryOfTheRunningProgram) {
    char self[4096] = {};
    // readlink does not end the text with a zero. The buffer starts zeroed and its last byte is
    // held back, so the path is a proper string at any length that fits.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string dir = fs::path(self).parent_path().string();
    EXPECT_EQ(ProgramDirectory(), dir);
    EXPECT_STREQ(GetProgramDir(), dir.c_str());
    EXPECT_EQ(ResolvePath("PROGDIR:catalogs/x"), dir + "/catalogs/x");
    EXPECT_EQ(ResolvePath("progdir:platform_probe"), dir + "/platform_probe");
    // The probe must lie beside the test binary: besides this check, the tests of System start it
    // from there.
    FILE *fp = Fopen("PROGDIR:platform_probe", "rb");
    EXPECT_NE(fp, nullptr);
    if (fp) std::fclose(fp);
}

TEST_F(DosTest, AnUnknownAssignIsAnOrdinaryPath) {
    // When the part before the colon is not a known assign, the whole text is kept, colon
    // included, as an ordinary file name.
    EXPECT_EQ(ResolvePath("Work:notes.txt"), "Work:notes.txt");
    EXPECT_EQ(ResolvePath((tmp / "Work:notes.txt").c_str()), tmp / "Work:notes.txt");
    FILE *fp = Fopen((tmp / "Work:notes.txt").c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    EXPECT_TRUE(exists(tmp / "Work:notes.txt"));
    EXPECT_EQ(ResolvePath("/etc/hostname"), "/etc/hostname");
}

TEST_F(DosTest, GetProgramNameCopiesTheStartedNameWithinTheBuffer) {
    // A further call replaces the name that SetUp gave.
    PlatformInit("Ramulet");
    char buf[16];
    // The filler makes it visible whether a call writes beyond the size it was given.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetProgramName(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "Ramulet");
    std::memset(buf, '#', sizeof buf);
    // A size of 4 leaves room for three letters and the ending zero: Ram is stored, FALSE tells
    // that the name was cut short, and the fifth byte keeps its filler.
    EXPECT_EQ(GetProgramName(buf, 4), FALSE);
    EXPECT_STREQ(buf, "Ram");
    EXPECT_EQ(buf[4], '#');
    EXPECT_EQ(GetProgramName(nullptr, 4), FALSE);
}

TEST_F(DosTest, CurrentDirChangesDirectoryAndGivesThePreviousOne) {
    std::string before = fs::current_path().string();
    std::string previous = CurrentDir(tmp.path().c_str());
    EXPECT_EQ(previous, before);
    // Compared in canonical form, because the working directory is reported with links resolved
    // and the temporary directory may be reached through one.
    EXPECT_EQ(fs::current_path().string(), fs::canonical(tmp.path()).string());
    // Also returns the process to where it was, as the working directory is shared by the tests
    // that run after this one.
    std::string back = CurrentDir(previous.c_str());
    EXPECT_EQ(fs::current_path().string(), before);
    EXPECT_EQ(back, fs::canonical(tmp.path()).string());
}

// ---- letter case ----
TEST_F(DosTest, APathOpensExactlyAsWrittenNeverByAnotherLetterCase) {
    fs::create_directories(tmp / "Src/Lib");
    writeFile(tmp / "Src/Lib/Main.C", "old");
    // Each name differs from Src/Lib/Main.C only in letter case, in the directories, the file name
    // or both, and each must count as missing.
    for (const char *name : {"src/lib/main.c", "SRC/LIB/MAIN.C", "Src/Lib/main.c", "Src/Lib/Main.c"})
        EXPECT_EQ(openError(tmp / name, "r"), 205) << name;
    EXPECT_EQ(openError(tmp / "src/lib/main.c", "w"), 205);  // there is no directory src
    EXPECT_EQ(FopenTemp((tmp / "src/Lib/Main.C").c_str()), nullptr);
    FILE *fp = Fopen((tmp / "Src/Lib/main.c").c_str(), "w");  // a file of its own beside Main.C
    ASSERT_NE(fp, nullptr);
    std::fputs("new", fp);
    std::fclose(fp);
    // The replacing write must also take its target literally: it makes a third file and leaves
    // the two that differ only in case as they are.
    fp = FopenTemp((tmp / "Src/Lib/MAIN.C").c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("whole", fp);
    EXPECT_EQ(CommitTemp(fp), 0);
    EXPECT_EQ(readFile(tmp / "Src/Lib/Main.C"), "old");
    EXPECT_EQ(readFile(tmp / "Src/Lib/main.c"), "new");
    EXPECT_EQ(readFile(tmp / "Src/Lib/MAIN.C"), "whole");
    EXPECT_FALSE(exists(tmp / "src"));
}

TEST_F(DosTest, TheExactNameWinsOverOneThatDiffersInCase) {
    writeFile(tmp / "a.c", "lower");
    writeFile(tmp / "A.c", "upper");
    // Both files exist at once, so the content read shows which of them was opened.
    for (auto [name, content] : {std::pair{"a.c", "lower"}, std::pair{"A.c", "upper"}}) {
        FILE *fp = Fopen((tmp / name).c_str(), "r");
        ASSERT_NE(fp, nullptr);
        char buf[8] = {};
        EXPECT_NE(std::fgets(buf, sizeof buf, fp), nullptr);
        EXPECT_STREQ(buf, content);
        std::fclose(fp);
    }
}

// ---- file and path parts ----
TEST(PathParts, FilePartAndPathPartSplitWhereTheProgramsExpect) {
    // The directory part ends before the slash that separates it, but keeps a colon, or a slash
    // that is the root itself: src/main.c gives src, while dh0:file.c gives dh0: and /prog gives
    // /.
    struct Case {
        const char *path;
        const char *file;  // FilePart
        const char *dir;   // the text before PathPart
    } cases[] = {
        {"dh0:dir/sub/file.c", "file.c", "dh0:dir/sub"},
        {"dh0:file.c", "file.c", "dh0:"},
        {"file.c", "file.c", ""},
        {"RAM:", "", "RAM:"},
        {"dir/", "", "dir"},
        {"src/main.c", "main.c", "src"},
        {"/usr/bin/prog", "prog", "/usr/bin"},
        {"/prog", "prog", "/"},
        {"Sys:T/scan.out", "scan.out", "Sys:T"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(FilePart(c.path), c.file) << c.path;
        // PathPart gives a pointer into the path itself, so the text from the start up to that
        // pointer is the directory part.
        EXPECT_EQ(std::string(c.path, static_cast<const char *>(PathPart(c.path))), c.dir) << c.path;
    }
    EXPECT_EQ(FilePart(nullptr), nullptr);
    EXPECT_EQ(PathPart(nullptr), nullptr);
}

// ---- System ----
class SystemTest : public DosTest {
protected:
    EnvVar path{"PATH"};
    std::string out;
    std::string pathDir;
    // Set when the fixture is built, before SetUp moves the process away, so TearDown can go back
    // to it.
    fs::path startDir = fs::current_path();
    void SetUp() override {
        DosTest::SetUp();
        out = tmp / "probe.out";
        pathDir = tmp / "bin";
        fs::create_directory(pathDir);
        // PATH holds nothing but this directory, so a program is found there only if a test
        // installed it. For the same reason the scripts below name the sleep program by its full
        // path.
        path.set(pathDir.c_str());
        // Commands inherit the working directory, so a relative name such as made1 would be
        // created inside tmp, where the tests look for it.
        fs::current_path(tmp.path());
    }
    void TearDown() override { fs::current_path(startDir); }
    std::string probe() const { return ProgramDirectory() + "/platform_probe"; }
    // Copies the probe under another name. The probe reports the executable it was started as, so
    // its output tells which copy ran.
    void installInPath(const std::string &name) {
        fs::copy_file(probe(), pathDir + "/" + name);
        fs::permissions(pathDir + "/" + name, fs::perms(0755));
    }
    // What the probe wrote: its executable and then every word it received.
    std::vector<std::string> probeLines() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(out));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The probe takes its output file first, then the code to exit with, and records only the
    // words after that. So run("0 a b") gives 0 and leaves three lines: the executable, a and b.
    // The output path is not quoted, so it must hold no blanks.
    LONG run(const std::string &rest) { return System(("platform_probe " + out + " " + rest).c_str(), nullptr); }
};

TEST(SplitCommandLine, BlanksSeparateAndDoubleQuotesGroup) {
    using Words = std::vector<std::string>;
    // Quotes group and then disappear: an empty pair still makes an empty word, and a quote left
    // open reaches to the end of the line. Characters that mean something to a shell are ordinary
    // letters of a word here.
    struct Case {
        const char *line;
        Words words;
    } cases[] = {
        {"RMDefScanner src/a.c Sys:T/scan.out", {"RMDefScanner", "src/a.c", "Sys:T/scan.out"}},
        {"  a \t b\n  c  ", {"a", "b", "c"}},
        {"viewer \"My Docs/Ramulet.guide\" x", {"viewer", "My Docs/Ramulet.guide", "x"}},
        {"a \"\" b", {"a", "", "b"}},
        {"a \"unterminated b", {"a", "unterminated b"}},
        {"x ;touch y $(z) `w` |v >u", {"x", ";touch", "y", "$(z)", "`w`", "|v", ">u"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
    EXPECT_EQ(SplitCommandLine(nullptr), Words{});
}

TEST_F(SystemTest, ReturnsTheCommandsReturnCode) {
    // The codes come back unchanged up to 200, which keeps them apart from the -1 for a command
    // that did not start.
    for (int code : {0, 1, 5, 10, 20, 127, 200}) {
        EXPECT_EQ(run(std::to_string(code)), code);
        // One line is the executable alone, as the exit code is not among the recorded words.
        EXPECT_EQ(probeLines().size(), 1u);
    }
}

TEST_F(SystemTest, WordsReachTheProgramAsTheyWereSplit) {
    EXPECT_EQ(run("0 src/a.c \"two words\" last"), 0);
    std::vector<std::string> expected = {probe(), "src/a.c", "two words", "last"};
    EXPECT_EQ(probeLines(), expected);
}

TEST_F(SystemTest, ShellMetacharactersRunNoCommand) {
    // The text in double quotes stays one word although it contains a blank, while the one in
    // backquotes is split at its blank, because backquotes do not group.
    EXPECT_EQ(run("0 x ; touch made1 \"$(touch made2)\" `touch made3` | touch made4 > made5 && touch made6"), 0);
    std::vector<std::string> expected = {probe(), "x", ";", "touch", "made1", "$(touch made2)", "`touch", "made3`",
                                         "|", "touch", "made4", ">", "made5", "&&", "touch", "made6"};
    EXPECT_EQ(probeLines(), expected);
    for (const char *made : {"made1", "made2", "made3", "made4", "made5", "made6"})
        EXPECT_FALSE(exists(tmp / made)) << made;
}

TEST_F(SystemTest, AProgramBesideTheProgramComesBeforeOneInPath) {
    installInPath("platform_probe");
    // Both copies would return 3, so the code alone proves little; the executable recorded in the
    // output decides which one ran.
    EXPECT_EQ(run("3"), 3);
    ASSERT_FALSE(probeLines().empty());
    EXPECT_EQ(probeLines()[0], probe());
}

TEST_F(SystemTest, AProgramOnlyInPathIsFoundThere) {
    installInPath("probe-in-path");
    // No program of this name lies beside the test binary, so the search has to go on to PATH.
    EXPECT_EQ(System(("probe-in-path " + out + " 4").c_str(), nullptr), 4);
    ASSERT_FALSE(probeLines().empty());
    EXPECT_EQ(probeLines()[0], pathDir + "/probe-in-path");
}

TEST_F(SystemTest, AProgramGivenWithItsPathOrAssignIsStartedFromThere) {
    installInPath("probe-by-path");
    EXPECT_EQ(System((pathDir + "/probe-by-path " + out + " 6").c_str(), nullptr), 6);
    EXPECT_EQ(System(("PROGDIR:platform_probe " + out + " 7").c_str(), nullptr), 7);
    // The output is that of the second command, which overwrote the first, so the assign must have
    // led to the program's own directory.
    EXPECT_EQ(probeLines()[0], probe());
}

TEST_F(SystemTest, ACommandThatCannotBeStartedGivesMinusOne) {
    // The file holds a valid script but lacks the execute permission, so finding the name in PATH
    // is not enough to start it.
    writeFile(pathDir + "/not-executable", "#!/bin/sh\nexit 0\n");
    fs::permissions(pathDir + "/not-executable", fs::perms(0644));
    fs::create_directory(pathDir + "/a-directory");
    // Besides names that cannot be found, the list has a directory, a path with nothing at its
    // end, and lines without any word. Null is checked after the loop.
    for (const char *command : {"no-such-program-anywhere", "no-such-program-anywhere arg", "not-executable",
                                "a-directory", "./missing/prog", "", "   "})
        EXPECT_EQ(System(command, nullptr), -1) << command;
    EXPECT_EQ(System(nullptr, nullptr), -1);
}

TEST_F(SystemTest, DeleteIsTheNameOfAProgramLikeAnyOther) {
    writeFile(tmp / "words.c", "int x;\n");
    for (const char *command : {"Delete words.c QUIET", "delete words.c", "DELETE words.c"})
        EXPECT_EQ(System(command, nullptr), -1) << command;  // no program of that name
    EXPECT_EQ(readFile(tmp / "words.c"), "int x;\n");
    // With a program of that name in PATH the command runs it and passes words.c on as a plain
    // word. The probe deletes nothing, so the file is still there afterwards.
    installInPath("delete");
    EXPECT_EQ(System(("delete " + out + " 3 words.c").c_str(), nullptr), 3);
    EXPECT_EQ(probeLines(), (std::vector<std::string>{pathDir + "/delete", "words.c"}));
    EXPECT_TRUE(exists(tmp / "words.c"));
}

// The program is ending: its commands and what they started end, and the System call that
// ran one never returns, so that nothing goes on with a command's result meanwhile.
TEST_F(SystemTest, EndingTheRunningCommandsEndsWhatTheyStartedAndTheCallNeverReturns) {
    // The script starts a sleep in the background, writes the process number of that sleep to the
    // file named by its argument, and waits. The test can thus watch a process that System did not
    // start directly.
    writeFile(pathDir + "/slow", "#!/bin/sh\n/bin/sleep 60 &\necho $! > \"$1\"\nwait\n");
    fs::permissions(pathDir + "/slow", fs::perms(0755));
    std::string started = tmp / "started";
    int code = runInChild([&] {
        std::atomic<bool> returned{false};
        std::thread runner([&] {
            System(("slow " + started).c_str(), nullptr);
            returned = true;
        });
        // Detached because the System call in this thread is not expected to return, and a join
        // would then wait for good.
        runner.detach();
        // Waits up to five seconds, 500 times 10 ms, for the process number to appear. If none
        // does, the conversion gives 0 and the child reports 1.
        for (int i = 0; i < 500 && readFile(started).empty(); ++i) usleep(10000);
        pid_t sleeper = std::atoi(readFile(started).c_str());
        if (sleeper <= 0) return 1;
        EndRunningCommands();
        for (int i = 0; i < 100 && processRunning(sleeper); ++i) usleep(10000);
        if (processRunning(sleeper)) return 2;  // what the command started ends too
        // Leaves time for a System call that wrongly returns to set the flag before it is read.
        usleep(200000);
        return returned ? 3 : 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(SystemTest, QuietCommandsWriteNoErrorStream) {
    writeFile(pathDir + "/noisy", "#!/bin/sh\necho complaint >&2\n");
    fs::permissions(pathDir + "/noisy", fs::perms(0755));
    for (bool shown : {true, false}) {
        std::string err = tmp / (shown ? "shown" : "quiet");
        EXPECT_EQ(runInChild([&] {
                      // The child puts its own error stream into a file. The command inherits that
                      // stream, so the redirection has to come before System is called.
                      int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                      dup2(fd, 2);
                      ShowCommandErrors(shown);
                      return static_cast<int>(System("noisy", nullptr));
                  }),
                  0);
        EXPECT_EQ(readFile(err), shown ? "complaint\n" : "") << shown;
    }
}

// ---- the program's own clean-up ----
TEST_F(DosTest, OnlyARegularFileThatACommandOfThisRunCreatedIsDeleted) {
    writeFile(tmp / "target", "keep");
    struct Case {
        const char *name;
        bool before;    // there before the command runs
        const char *made;  // what the command leaves: "file", "fifo", "link" or "dir"
        bool deleted;
    } cases[] = {
        {"made", false, "file", true},
        {"users", true, "file", false},
        {"fifo", false, "fifo", false},
        {"link", false, "link", false},
        {"dir", false, "dir", false},
    };
    for (const Case &c : cases) {
        std::string path = tmp / c.name;
        if (c.before) writeFile(path, "the user's");
        // Must come before the file is made, because what matters is whether the name was already
        // there at this moment. In the users case it was, so the file is kept although it is
        // written again afterwards.
        NoteFileToCreate(path.c_str());
        std::string made = c.made;
        if (made == "file") writeFile(path, "names");
        if (made == "fifo") {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        if (made == "link") fs::create_symlink(tmp / "target", path);
        if (made == "dir") fs::create_directory(path);
        // The result is zero exactly when the file was deleted. A pipe, a link or a directory is
        // refused even though it appeared after the note.
        EXPECT_EQ(DeleteCreatedFile(path.c_str()) == 0, c.deleted) << c.name;
        EXPECT_EQ(exists(path), !c.deleted) << c.name;
    }
    EXPECT_EQ(readFile(tmp / "target"), "keep");
    writeFile(tmp / "never-noted", "x");
    // A file that was never noted is refused as well, whatever its type.
    EXPECT_NE(DeleteCreatedFile((tmp / "never-noted").c_str()), 0);
    EXPECT_TRUE(exists(tmp / "never-noted"));
}

// One file however it is named: an existing one by device and inode (a link, another spelling),
// one not yet there by the place its name leads to; a directory holds what lies below it.
TEST_F(DosTest, SameFileTellsOneFileByItsIdentityOrItsPlaceAndLiesInsideByPlace) {
    writeFile(tmp / "a.c", "int a;\n");
    writeFile(tmp / "b.c", "int a;\n");  // the same bytes, another file
    fs::create_directory(tmp / "sub");
    fs::create_symlink(tmp / "a.c", tmp / "link");
    fs::create_symlink(tmp / "sub", tmp / "sublink");
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {tmp / "a.c", tmp / "a.c", true},
        {tmp / "a.c", tmp / "./sub/../a.c", true},
        {tmp / "link", tmp / "a.c", true},
        {tmp / "a.c", tmp / "b.c", false},
        {tmp / "new.json", tmp / "sub/../new.json", true},   // neither there yet: by place
        {tmp / "sublink/new.txt", tmp / "sub/new.txt", true},  // the link of the part that exists
        {tmp / "new.json", tmp / "other.json", false},
        {tmp / "new.json", tmp / "a.c", false},  // one there, one not
        {tmp / "missing/x", tmp / "missing/./x", true},
        {"", tmp / "a.c", false},
    };
    for (const Case &c : cases) EXPECT_EQ(SameFile(c.a.c_str(), c.b.c_str()), c.same) << c.a << " / " << c.b;

    struct Inside {
        std::string name, directory;
        bool inside;
    } within[] = {
        {tmp / "sub/x.txt", tmp / "sub", true},
        {tmp / "sub/deeper/x.txt", tmp / "sub/", true},
        {tmp / "sublink/x.txt", tmp / "sub", true},
        {tmp / "sub", tmp / "sub", false},  // the directory itself
        {tmp / "sub2/x.txt", tmp / "sub", false},
        {tmp / "a.c", tmp / "sub", false},
        {tmp / "sub/../a.c", tmp / "sub", false},
        {tmp / "a.c", tmp.path(), true},
    };
    for (const Inside &c : within)
        EXPECT_EQ(LiesInside(c.name.c_str(), c.directory.c_str()), c.inside) << c.name << " in " << c.directory;
}

TEST_F(DosTest, OnlyRegularFilesAreOpenedForReading) {
    // A pipe without a writer would hold up an ordinary open for reading, so the refusal must not
    // wait for one.
    ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0600), 0);
    for (const std::string &name : {tmp / "fifo", std::string("/dev/zero"), std::string("/dev/null")})
        EXPECT_EQ(openError(name, "r"), ERROR_OBJECT_WRONG_TYPE) << name;  // at once, never waiting
    // The rule is for reading only: a device may still be written to, and 1 is the helper's sign
    // that the open succeeded.
    EXPECT_EQ(openError("/dev/null", "w"), 1);
}

TEST_F(SystemTest, TheErrorStreamGoesToTheFileATagNames) {
    std::string errors = tmp / "errors.txt";
    writeFile(errors, "an earlier run's text that must go\n");
    // A tag carries its value as an integer, here the address of the file name, so the string must
    // stay alive and unchanged while the commands run. TAG_DONE ends the list.
    TagItem tags[] = {{SYS_Error, reinterpret_cast<uintptr_t>(errors.c_str())}, {TAG_DONE, 0}};
    EXPECT_EQ(System(("platform_probe " + out + " 3").c_str(), tags), 3);
    // The probe writes nothing to its error stream, so an empty file shows that the earlier text
    // was removed when the command started.
    EXPECT_EQ(readFile(errors), "");  // created or emptied, whatever the command writes
    ASSERT_EQ(access("/bin/ls", X_OK), 0);
    // The slash binds more tightly than the plus, so the path is put together first and then added
    // to the command.
    EXPECT_NE(System(("/bin/ls " + tmp / "no-such-entry").c_str(), tags), 0);
    EXPECT_NE(readFile(errors).find("no-such-entry"), std::string::npos) << readFile(errors);
    TagItem none[] = {{SYS_Error, 0}, {TAG_DONE, 0}};  // no name: the program's own stream
    EXPECT_EQ(System(("platform_probe " + out + " 4").c_str(), none), 4);
}

// Several threads run commands at once: each gets its own command's result, and each keeps
// its own IoErr while the others' opens fail.
TEST_F(SystemTest, CommandsRunFromSeveralThreadsAtOnce) {
    constexpr int kThreads = 8, kRuns = 20;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own output file, so that the probes running at the same time do
            // not write over each other.
            std::string mine = tmp / ("probe-" + std::to_string(t) + ".out");
            for (int k = 0; k < kRuns; ++k) {
                // A value that belongs to this thread alone. The failed open below must replace it
                // with a not-found code, and another thread's value seen here would be counted as
                // wrong.
                SetIoErr(1000 + t);
                // The expected code depends on both thread and run, from 0 up to 26, so a result
                // delivered to the wrong thread is likely to be noticed.
                if (System(("platform_probe " + mine + " " + std::to_string(t + k)).c_str(), nullptr) != t + k) ++wrong;
                if (Fopen((tmp / ("none/" + std::to_string(t))).c_str(), "r")) ++wrong;
                if (IoErr() != ERROR_OBJECT_NOT_FOUND && IoErr() != ERROR_DIR_NOT_FOUND) ++wrong;
                SetIoErr(2000 + t);
                // Gives the other threads a chance to set their own codes between the write and
                // the check.
                std::this_thread::yield();
                if (IoErr() != 2000 + t) ++wrong;
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(RunningCommands(), 0);
}

// A command that runs is in the record until it ends, so the signal clean-up can end it: the
// record's signal ends a long sleep at once, and System gives 128 + the signal.
TEST_F(SystemTest, ARunningCommandIsRecordedAndCanBeSignalled) {
    ASSERT_EQ(access("/bin/sleep", X_OK), 0);
    EXPECT_EQ(RunningCommands(), 0);
    LONG result = 0;
    // The result is read only after the join, so the two threads never use it at the same time.
    // The wait below matters too, because a signal sent before the command is recorded would not
    // reach it.
    std::thread runner([&] { result = System("/bin/sleep 60", nullptr); });
    while (RunningCommands() == 0) std::this_thread::yield();
    SignalRunningCommands(SIGTERM);
    runner.join();
    // The command ended by a signal, not by an exit code of its own: with SIGTERM as 15 the result
    // is 143.
    EXPECT_EQ(result, 128 + SIGTERM);
    EXPECT_EQ(RunningCommands(), 0);
}

// Commands start side by side: a thread starting one never waits for another thread's start.
// The first spawn here returns only once a second thread's spawn has run (or after 5 s).
TEST_F(SystemTest, CommandsStartSideBySide) {
    std::atomic<bool> secondRan{false};
    std::thread second;
    // The callback does the starting and returns zero or an error. With -1 nothing was started, so
    // StartRecordedCommand gives 0 and leaves nothing in the record.
    pid_t first = StartRecordedCommand([&](pid_t *) {
        second = std::thread([&] {
            StartRecordedCommand([&](pid_t *) {
                secondRan = true;
                return -1;  // started nothing
            });
        });
        // The wait has a limit so that starts which block each other make the test fail after five
        // seconds: the flag stays false, the first callback returns, and the second can then go
        // on.
        for (int i = 0; i < 500 && !secondRan; ++i) usleep(10000);
        return -1;
    });
    // The thread is created inside the callback but declared outside it, so it can be joined here,
    // once the first start is over and can no longer hold it up.
    second.join();
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(secondRan);
    EXPECT_EQ(RunningCommands(), 0);
}

// The end comes while a command starts: the clean-up cannot see it yet, so it is killed as it
// is recorded, and the process it started does not live on.
TEST_F(SystemTest, ACommandStartedAsTheEndComesIsKilled) {
    ASSERT_EQ(access("/bin/sleep", X_OK), 0);
    // Runs in a child, so that announcing the end does not reach the commands of later tests in
    // this process.
    int code = runInChild([&] {
        pid_t sleeper = 0;
        pid_t recorded = StartRecordedCommand([&](pid_t *pid) {
            posix_spawnattr_t attr;
            posix_spawnattr_init(&attr);
            // Group 0 makes the new process the leader of a group of its own, so a signal sent to
            // that group does not reach the program that started it.
            posix_spawnattr_setpgroup(&attr, 0);
            posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
            char *argv[] = {const_cast<char *>("/bin/sleep"), const_cast<char *>("60"), nullptr};
            int rc = posix_spawn(pid, "/bin/sleep", nullptr, &attr, argv, environ);
            posix_spawnattr_destroy(&attr);
            sleeper = *pid;
            // At this point the process exists but has not been recorded, because that happens
            // only after the callback returns. This is the gap the test is about.
            StopRunningCommands();  // the end, while this command starts
            return rc;
        });
        // The process number is still given back for a command killed in this way, so that the
        // caller can wait for it.
        if (recorded != sleeper || sleeper <= 0) return 1;
        int status = 0;
        if (waitpid(sleeper, &status, 0) != sleeper) return 2;
        // Only an end by SIGKILL passes; an ordinary exit or another signal gives 3.
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
}

// The end comes while another thread is starting a command: the clean-up waits until that
// command is recorded (and so its process group killed), since the program dies right after
// it. The start here takes its time between the spawn and its return, as a thread may under
// load; its process has no parent-death signal, as what a command starts has none.
TEST_F(SystemTest, TheEndWaitsForACommandThatIsStillStarting) {
    ASSERT_EQ(access("/bin/sleep", X_OK), 0);
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    int code = runInChild([&] {
        std::atomic<bool> spawned{false};
        std::thread starter([&] {
            StartRecordedCommand([&](pid_t *pid) {
                posix_spawnattr_t attr;
                posix_spawnattr_init(&attr);
                posix_spawnattr_setpgroup(&attr, 0);
                posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
                char *argv[] = {const_cast<char *>("/bin/sleep"), const_cast<char *>("60"), nullptr};
                int rc = posix_spawn(pid, "/bin/sleep", nullptr, &attr, argv, environ);
                posix_spawnattr_destroy(&attr);
                if (write(told[1], pid, sizeof *pid) != sizeof *pid) return -1;
                spawned = true;
                usleep(300000);
                return rc;
            });
        });
        starter.detach();
        while (!spawned) usleep(1000);
        EndRunningCommands();
        std::_Exit(0);  // the program dies of its signal now; the starting thread dies with it
        return 0;
    });
    close(told[1]);
    pid_t sleeper = 0;
    ASSERT_EQ(read(told[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
    close(told[0]);
    EXPECT_EQ(code, 0);
    for (int i = 0; i < 500 && processRunning(sleeper); ++i) usleep(10000);
    EXPECT_FALSE(processRunning(sleeper));
    kill(sleeper, SIGKILL);
}

// A command never outlives the program, even one killed outright (SIGKILL, no clean-up): it
// dies with the thread that started it and waits for it, whether System or RunProgram runs it.
TEST_F(SystemTest, ACommandDiesWithAProgramKilledOutright) {
    writeFile(pathDir + "/lasting", "#!/bin/sh\necho $$ > \"$1\"\nexec /bin/sleep 60\n");
    fs::permissions(pathDir + "/lasting", fs::perms(0755));
    std::string started = tmp / "started";
    for (bool captured : {false, true}) {
        SCOPED_TRACE(captured ? "RunProgram" : "System");
        fs::remove(started);
        runInChild([&] {
            std::thread([&] {
                if (captured) RunProgram({"lasting", started}, "", 1024);
                else System(("lasting " + started).c_str(), nullptr);
            }).detach();
            for (int i = 0; i < 500 && readFile(started).find('\n') == std::string::npos; ++i) usleep(10000);
            raise(SIGKILL);
            return 1;
        });
        pid_t command = std::atoi(readFile(started).c_str());
        ASSERT_GT(command, 0);
        for (int i = 0; i < 500 && processRunning(command); ++i) usleep(10000);
        EXPECT_FALSE(processRunning(command));
        kill(command, SIGKILL);
    }
}

// ---- Delay ----
// The test binary is linked with nanosleep wrapped, so the requested sleeps are seen exactly
// and none is actually taken.
std::vector<timespec> sleeps;
// While this is false the wrapper passes calls on to the real nanosleep, so that the other tests
// in the binary sleep as usual.
bool recordSleeps = false;
}  // namespace

// With the linker's wrap option calls to nanosleep go to the __wrap_ function, and the __real_
// name reaches the original. Both need C linkage and a place outside the unnamed namespace, so
// that the linker finds them under exactly these names.
extern "C" int __real_nanosleep(const timespec *req, timespec *rem);
extern "C" int __wrap_nanosleep(const timespec *req, timespec *rem) {
    if (!recordSleeps) return __real_nanosleep(req, rem);
    sleeps.push_back(*req);
    // Zero tells the caller that the whole time was slept, so it has no remainder to ask for
    // again.
    return 0;
}

namespace {
class DelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        sleeps.clear();
        recordSleeps = true;
        // The switch holds for the whole process, so it is turned on before each test and again
        // after it, whatever a test leaves behind.
        DelayEnabled(true);
    }
    void TearDown() override {
        recordSleeps = false;
        DelayEnabled(true);
    }
};

TEST_F(DelayTest, FiftyTicksMakeOneSecond) {
    // A tick is 20 ms. For 149 ticks that makes 2 whole seconds and 49 ticks left over, 980000000
    // ns, which stays below the full second that nanosleep does not accept in tv_nsec.
    struct Case {
        ULONG ticks;
        time_t sec;
        long nsec;
    } cases[] = {{50, 1, 0}, {1, 0, 20000000}, {25, 0, 500000000}, {75, 1, 500000000}, {149, 2, 980000000}};
    for (const Case &c : cases) {
        sleeps.clear();
        Delay(c.ticks);
        // One request per call is required, so the delay may not be split into several sleeps.
        ASSERT_EQ(sleeps.size(), 1u) << c.ticks;
        EXPECT_EQ(sleeps[0].tv_sec, c.sec) << c.ticks;
        EXPECT_EQ(sleeps[0].tv_nsec, c.nsec) << c.ticks;
    }
}

TEST_F(DelayTest, NoTicksOrDisabledDelaysReturnAtOnce) {
    // Checked while delays are still enabled, so here it is the zero that prevents the sleep and
    // not the switch.
    Delay(0);
    DelayEnabled(false);
    Delay(50);
    Delay(50 * 3600);
    EXPECT_TRUE(sleeps.empty());
    // Turning delays on again must bring back the sleeping, and the single entry shows that the
    // skipped delays were not made up for later.
    DelayEnabled(true);
    Delay(50);
    EXPECT_EQ(sleeps.size(), 1u);
}

}  // namespace
