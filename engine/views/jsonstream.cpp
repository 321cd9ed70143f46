// jsonstream.cpp: the streamed JSON layout; strings escaped by nlohmann-json itself, so that
// they read back exactly.
#include "engine/views/jsonstream.h"

#include <nlohmann/json.hpp>

#include <string>

void JsonStream::newLine() {
    std::fputc('\n', out_);
    for (size_t level = 0; level < filled_.size(); ++level) std::fputs("  ", out_);
}

// Inside an array every value starts a line of its own; after a key it follows on its line.
void JsonStream::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (filled_.empty()) return;  // the document itself
    if (filled_.back()) std::fputc(',', out_);
    filled_.back() = true;
    newLine();
}

void JsonStream::open(char bracket) {
    beforeValue();
    std::fputc(bracket, out_);
    filled_.push_back(false);
}

void JsonStream::close(char bracket) {
    bool filled = filled_.back();
    filled_.pop_back();
    if (filled) newLine();
    std::fputc(bracket, out_);
}

void JsonStream::Key(std::string_view name) {
    if (filled_.back()) std::fputc(',', out_);
    filled_.back() = true;
    newLine();
    quote(name);
    std::fputs(": ", out_);
    afterKey_ = true;
}

// A string json holds no members: its clean-up allocates nothing.
void JsonStream::quote(std::string_view text) {
    std::string quoted = nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(quoted.data(), 1, quoted.size(), out_);
}

void JsonStream::String(std::string_view text) {
    beforeValue();
    quote(text);
}

void JsonStream::Number(long long n) {
    beforeValue();
    std::fprintf(out_, "%lld", n);
}

void JsonStream::Unsigned(unsigned long long n) {
    beforeValue();
    std::fprintf(out_, "%llu", n);
}

void JsonStream::Bool(bool b) {
    beforeValue();
    std::fputs(b ? "true" : "false", out_);
}

void JsonStream::Null() {
    beforeValue();
    std::fputs("null", out_);
}
