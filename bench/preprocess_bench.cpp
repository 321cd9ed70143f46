// preprocess_bench.cpp: timing helper of bench/preprocess: a compilation database read and
// every C entry preprocessed on the job runner, as a run with --compile-commands does it.
//   preprocess_bench DATABASE JOBS   one line: entries, preprocessed, failed, seconds,
//                                    files/s, MB of text, MB/s, peak memory (KB)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scan/compiledb.h"
#include "engine/scan/cppcommand.h"
#include "engine/scan/preprocess.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: preprocess_bench DATABASE JOBS\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    CompileDatabase db = ReadCompileDatabase(argv[1]);
    if (!db.error.empty()) {
        std::fprintf(stderr, "%s\n", db.error.c_str());
        return 1;
    }
    double read = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long jobs = std::atol(argv[2]);
    size_t ok = 0, failed = 0;
    double bytes = 0;
    PreprocessAhead ahead(db.entries.size(), jobs, [&](size_t i) { return EntryPreprocessCommand(db.entries[i]); });
    for (size_t i = 0; i < db.entries.size(); ++i) {
        Preprocessed *result = ahead.Wait(i);
        if (!result) break;
        if (result->ok) ++ok, bytes += static_cast<double>(result->text.size());
        else ++failed;
        ahead.Done(i);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu entries (read in %.3f s), %zu preprocessed, %zu failed, %.2f s, %.1f files/s, %.1f MB, %.1f MB/s, peak %ld KB\n",
                db.entries.size(), read, ok, failed, seconds, static_cast<double>(db.entries.size()) / seconds,
                bytes / 1e6, bytes / 1e6 / seconds, usage.ru_maxrss);
    return 0;
}
