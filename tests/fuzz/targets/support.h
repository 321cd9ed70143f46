// support.h: what every fuzz target shares: a private scratch directory, quiet diagnostics,
// writing an input to a file, and the invariant check that turns a wrong state into a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

// The scratch directory of this process (created on first use, removed at exit): in memory
// (/dev/shm) where the system has it, so that the readers that take only a file's name read
// it without a disk or a sync; otherwise in TMPDIR.
const std::string &Scratch();
std::string ScratchPath(std::string_view name);

// Writes bytes to a file, replacing it. True when every byte was written.
bool WriteFile(const std::string &path, const uint8_t *data, size_t size);
std::string ReadFile(const std::string &path);

// The bytes as a stream to read, in memory (no file is made). Closed when the owner goes.
struct FileCloser {
    void operator()(FILE *fp) const {
        if (fp) std::fclose(fp);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;
File ReadFrom(const uint8_t *data, size_t size);
File ReadFrom(const std::string &text);

// A stream that writes into memory; Text gives what was written so far.
class MemoryOutput {
public:
    MemoryOutput();
    ~MemoryOutput();
    MemoryOutput(const MemoryOutput &) = delete;
    MemoryOutput &operator=(const MemoryOutput &) = delete;
    FILE *stream() const { return fp_; }
    std::string Text();

private:
    FILE *fp_ = nullptr;
    char *buffer_ = nullptr;
    size_t size_ = 0;
};

// The bytes as a text in which a path can name nothing outside the scratch directory:
// slashes and colons (the platform's assigns) become underscores.
std::string Confined(const uint8_t *data, size_t size);

// While alive, the scratch directory is the current directory: relative names in an input
// can only name files there.
class InScratch {
public:
    InScratch();
    ~InScratch();
    InScratch(const InScratch &) = delete;
    InScratch &operator=(const InScratch &) = delete;

private:
    std::string previous_;
};

// While alive, the C library's stderr stream writes to /dev/null and the engine's trace, which
// took that stream at start-up, is dropped (not even formatted): the traces and the requesters
// of the headless backend stay out of the fuzzer's log and cost it no time. The sanitizers and
// libFuzzer write to the file descriptor itself and are still heard.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    FILE *saved_;
    FILE *savedTrace_;
};

// A number of the input's bytes alone (FNV-1a): the same input always draws the same, so that
// a sampled check that found a fault finds it again when the input is replayed.
uint64_t InputHash(const uint8_t *data, size_t size);
// True for about one input in share (1: every input), chosen by InputHash: the expensive
// cross-checks run on a sampled share of the inputs and the rest run fast.
inline bool Sampled(const uint8_t *data, size_t size, uint64_t share, uint64_t salt = 0) {
    return share <= 1 || (InputHash(data, size) ^ salt) % share == 0;
}
// The input repeated until it is longer than bytes: the long texts that overflow a reader's
// fixed buffer, made from a short input (the fuzzer's inputs stay a few KB).
std::string Stretched(const uint8_t *data, size_t size, size_t bytes);

// A broken invariant: the message on the real standard error stream, then abort.
[[noreturn]] void Fail(const char *target, const char *what);
inline void Check(bool ok, const char *target, const char *what) {
    if (!ok) Fail(target, what);
}

}  // namespace fuzz
