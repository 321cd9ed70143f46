// support.cpp: the fuzz targets' scratch directory, quiet diagnostics and invariant check.
#include "tests/fuzz/targets/support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GlobalObjects/trace.h"

namespace fuzz {
namespace {
// Gives the fuzz targets their files, streams and process-wide state, and aborts when a rule
// breaks. Scratch is the base: its first call makes the directory that ScratchPath and InScratch
// use and registers its removal. InScratch and QuietStderr change state the whole process shares
// and restore it in their destructors, so nested ones must end in reverse order. devNull opens its
// stream once and keeps it for every later QuietStderr.
FILE *devNull() {
    static FILE *null = std::fopen("/dev/null", "w");
    return null;
}

void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(Scratch(), ignored);
}
}  // namespace

const std::string &Scratch() {
    static const std::string dir = [] {
        // Made by mkdtemp: fuzzing jobs and the tests that replay the inputs run side by side.
        struct stat shm{};
        bool inMemory = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0;
        const char *tmp = std::getenv("TMPDIR");
        // TMPDIR counts only as an absolute path; unset, empty or relative, it gives way to /tmp.
        // mkdtemp then replaces the X's in place.
        std::string path = std::string(inMemory ? "/dev/shm" : tmp && *tmp == '/' ? tmp : "/tmp") + "/ramulet-fuzz-XXXXXX";
        if (!mkdtemp(path.data())) Fail("support", "no scratch directory");
        return path;
    }();
    // Registered after dir is made, so that it runs before dir is destroyed.
    static const bool removedAtExit = std::atexit(removeScratch) == 0;
    (void)removedAtExit;
    return dir;
}

uint64_t InputHash(const uint8_t *data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    // Without this fold the low three bits would depend only on the low three bits of each byte,
    // and Sampled with a share of 8 looks at just those.
    return h ^ (h >> 29);
}

std::string Stretched(const uint8_t *data, size_t size, size_t bytes) {
    std::string text;
    if (size == 0) return text;
    // With size 3 and bytes 6 the text grows 3, 6, 9: it can pass bytes by up to size, which the
    // reserve covers.
    text.reserve(bytes + size);
    while (text.size() <= bytes) text.append(reinterpret_cast<const char *>(data), size);
    return text;
}

std::string ScratchPath(std::string_view name) { return Scratch() + "/" + std::string(name); }

bool WriteFile(const std::string &path, const uint8_t *data, size_t size) {
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, fp) == size;
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(fp) == 0 && ok;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

File ReadFrom(const uint8_t *data, size_t size) {
    // fmemopen refuses an empty buffer: an empty input is /dev/null.
    FILE *fp = size == 0 ? std::fopen("/dev/null", "r") : fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (!fp) Fail("support", "no stream for the input");
    // The stream reads the caller's bytes in place, so they must outlive the File.
    return File(fp);
}

File ReadFrom(const std::string &text) {
    return ReadFrom(reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

MemoryOutput::MemoryOutput() : fp_(open_memstream(&buffer_, &size_)) {
    if (!fp_) Fail("support", "no stream in memory");
}

MemoryOutput::~MemoryOutput() {
    // Closing can still update buffer_, so the memory is freed only afterwards.
    std::fclose(fp_);
    std::free(buffer_);
}

std::string MemoryOutput::Text() {
    // buffer_ and size_ are current only after a flush.
    std::fflush(fp_);
    return std::string(buffer_ ? buffer_ : "", size_);
}

std::string Confined(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    for (char &c : text)
        if (c == '/' || c == ':') c = '_';
    return text;
}

InScratch::InScratch() {
    char buf[4096];
    previous_ = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir(Scratch().c_str()) != 0) Fail("support", "cannot enter the scratch directory");
}

InScratch::~InScratch() {
    if (chdir(previous_.c_str()) != 0) Fail("support", "cannot leave the scratch directory");
}

QuietStderr::QuietStderr() : saved_(stderr), savedTrace_(TraceStream()) {
    if (FILE *null = devNull()) stderr = null;
    // A trace that goes to a stream other than stderr is left alone.
    if (savedTrace_ == saved_) SetTraceStream(nullptr);
}

QuietStderr::~QuietStderr() {
    std::fflush(stderr);
    stderr = saved_;
    if (savedTrace_ == saved_) SetTraceStream(savedTrace_);
}

void Fail(const char *target, const char *what) {
    std::string line = std::string(target) + ": broken invariant: " + what + "\n";
    // Written to descriptor 2 itself, since QuietStderr may have pointed stderr at /dev/null.
    ssize_t ignored = write(2, line.data(), line.size());
    (void)ignored;
    std::abort();
}

}  // namespace fuzz
