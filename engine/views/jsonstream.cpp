// jsonstream.cpp: the streamed JSON layout; strings escaped by nlohmann-json itself, so that
// they read back exactly.
#include "engine/views/jsonstream.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <string>

namespace {
constexpr char INDENT[] = "\n                                                                ";
constexpr size_t INDENT_LEVELS = (sizeof INDENT - 2) / 2;  // the levels one write indents

// True when the text needs no escape and is plain ASCII: written as it stands.
bool plain(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
    return true;
}
}  // namespace

constexpr size_t BLOCK = size_t{1} << 16;  // handed to the stream at a time

void JsonStream::flush() {
    if (!out_) return;  // a value written apart keeps all its text for Take
    if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), out_);
    text_.clear();
}

void JsonStream::newLine() {
    if (text_.size() >= BLOCK) flush();
    size_t levels = filled_.size();
    size_t now = levels < INDENT_LEVELS ? levels : INDENT_LEVELS;
    put(std::string_view(INDENT, 1 + 2 * now));
    for (levels -= now; levels > 0; --levels) put("  ");
}

// Inside an array every value starts a line of its own; after a key it follows on its line.
void JsonStream::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (filled_.empty()) return;  // the document itself
    if (filled_.back()) put(',');
    filled_.back() = true;
    newLine();
}

void JsonStream::open(char bracket) {
    beforeValue();
    put(bracket);
    filled_.push_back(false);
}

void JsonStream::close(char bracket) {
    bool filled = filled_.back();
    filled_.pop_back();
    if (filled) newLine();
    put(bracket);
    if (filled_.empty()) flush();  // the document is whole
}

void JsonStream::Key(std::string_view name) {
    if (filled_.back()) put(',');
    filled_.back() = true;
    newLine();
    quote(name);
    put(": ");
    afterKey_ = true;
}

// A string json holds no members: its clean-up allocates nothing. Plain text, the common case,
// is written at once: it is what nlohmann-json writes for it.
void JsonStream::quote(std::string_view text) {
    if (plain(text)) {
        put('"');
        put(text);
        put('"');
        return;
    }
    std::string quoted = nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    put(quoted);
}

void JsonStream::String(std::string_view text) {
    beforeValue();
    quote(text);
}

namespace {
template <typename N> std::string_view digitsOf(N n, char (&digits)[24]) {
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return std::string_view(digits, static_cast<size_t>(end - digits));
}
}  // namespace

void JsonStream::Number(long long n) {
    beforeValue();
    char digits[24];
    put(digitsOf(n, digits));
}

void JsonStream::Unsigned(unsigned long long n) {
    beforeValue();
    char digits[24];
    put(digitsOf(n, digits));
}

void JsonStream::Bool(bool b) {
    beforeValue();
    put(b ? "true" : "false");
}

void JsonStream::Raw(std::string_view value) {
    beforeValue();
    if (text_.size() >= BLOCK) flush();
    put(value);
}

void JsonStream::Null() {
    beforeValue();
    put("null");
}
