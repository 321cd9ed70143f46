// replay.h: the saved inputs of a fuzz target (its seeds and the regressions the fuzzers
// found), for the tests that replay them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::filesystem::path> SavedInputs(const std::string &target) {
    std::vector<std::filesystem::path> files;
    for (const char *kind : {"seeds", "regressions"}) {
        std::filesystem::path dir = std::filesystem::path(FUZZ_DIR) / kind / target;
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(dir, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<uint8_t> Bytes(const std::filesystem::path &file) {
    std::vector<uint8_t> bytes;
    if (FILE *fp = std::fopen(file.c_str(), "rb")) {
        for (int c; (c = std::fgetc(fp)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(fp);
    }
    return bytes;
}
