// sourcetexts.cpp: the kept texts of a build's sources, by the path the build read them by.
#include "engine/scan/sourcetexts.h"

#include <mutex>
#include <unordered_map>

namespace {
// Texts sit in one map behind a mutex, each with the facts of the file it was read from. A lookup
// copies the entry under the lock, then examines the file again and gives the text only if the
// facts still match. Forgetting empties the map, but a caller's shared pointer keeps its text
// alive.
struct Kept {
    std::shared_ptr<const std::string> text;
    FileFacts facts;
};

std::mutex lock;
std::unordered_map<std::string, Kept> kept;
size_t keptBytes = 0;

bool sameFile(const FileFacts &a, const FileFacts &b) {
    // Two missing files do not match, even with equal facts.
    return a.exists && b.exists && a.regular && b.regular && a.device == b.device && a.inode == b.inode &&
           a.bytes == b.bytes && a.modified == b.modified;
}
}  // namespace

void KeepSourceText(const std::string &path, std::string text, const FileFacts &before, const FileFacts &after) {
    if (text.empty() || !sameFile(before, after) || static_cast<long long>(text.size()) != after.bytes) return;
    try {
        auto shared = std::make_shared<const std::string>(std::move(text));
        std::lock_guard<std::mutex> hold(lock);
        // A path's first text stays until all are forgotten. With 8,388,600 bytes kept, 8 more
        // just fit and 9 are refused.
        if (keptBytes + shared->size() > SOURCE_TEXTS_MAX || kept.count(path)) return;
        keptBytes += shared->size();
        kept.emplace(path, Kept{std::move(shared), after});
    } catch (...) {}  // no memory to keep it: the later passes read the file
}

std::shared_ptr<const std::string> SourceText(const std::string &path) {
    Kept found;
    {
        std::lock_guard<std::mutex> hold(lock);
        auto at = kept.find(path);
        if (at == kept.end()) return nullptr;
        found = at->second;
    }
    // Examined after the lock is released, so a slow disk holds up no other thread.
    return sameFile(found.facts, ExamineFile(path.c_str())) ? found.text : nullptr;
}

FILE *OpenSourceText(const std::string &path, std::shared_ptr<const std::string> &text) {
    text = SourceText(path);
    FILE *in = text ? OpenMemoryInput(*text) : nullptr;
    // On failure text is null too, so it is set only beside an open stream.
    if (!in) text.reset();
    return in;
}

void ForgetSourceTexts() {
    std::lock_guard<std::mutex> hold(lock);
    kept.clear();
    keptBytes = 0;
}
