// jsonstream.h: JSON written as it is produced, laid out as nlohmann-json's dump(2) lays out a
// document (two spaces a level, one member or element a line, [] and {} when empty). The JSON
// view keeps no document in memory: nlohmann-json's clean-up of a document allocates, in a
// destructor, and ends the program when memory runs out there.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class JsonStream {
public:
    explicit JsonStream(FILE *out) : out_(out) {}
    // A value written apart, as it would stand depth containers deep in a document: its text is
    // taken with Take and placed with Raw (values written side by side).
    explicit JsonStream(size_t depth) : out_(nullptr), filled_(depth, true), afterKey_(true) {}
    std::string Take() { return std::move(text_); }
    void Raw(std::string_view value);  // a value written apart, at this place
    // The text is gathered in blocks and handed to out a block at a time; all of it has been
    // once the document's last bracket is written.
    // A value: the document, an array's element, or an object's member after Key.
    void BeginObject() { open('{'); }
    void EndObject() { close('}'); }
    void BeginArray() { open('['); }
    void EndArray() { close(']'); }
    void Key(std::string_view name);  // in an object: the member's name; its value follows
    void String(std::string_view text);  // bytes that are no UTF-8 become U+FFFD
    void Number(long long n);
    void Unsigned(unsigned long long n);
    void Bool(bool b);
    void Null();

private:
    void open(char bracket);
    void close(char bracket);
    void beforeValue();
    void quote(std::string_view text);
    void newLine();
    void put(char c) { text_.push_back(c); }
    void put(std::string_view s) { text_.append(s); }
    void flush();
    FILE *out_;
    std::string text_;  // written, not yet handed to out_
    std::vector<bool> filled_;  // per open container: it has a member or an element already
    bool afterKey_ = false;
};
