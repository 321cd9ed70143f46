// linemarks.h: where each line of a preprocessed text comes from, told by its line markers
// (# 12 "file" flags, #line 12 "file"): a marker parser and a mapper, text in and places out,
// for any reader of preprocessed text.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A marker's flags, one bit each: 1 a file is entered (included), 2 the including file is
// returned to, 3 a system header (warnings off), 4 its text is extern "C".
constexpr unsigned MARK_ENTER = 1u << 0, MARK_RETURN = 1u << 1, MARK_SYSTEM = 1u << 2, MARK_EXTERN_C = 1u << 3;

struct LineMarker {
    long long line = 0;  // the number of the line after the marker
    bool named = false;  // it names a file (without one the file stays)
    std::string file;    // the file named, its escapes (\\, \", \n, \t, \ooo) resolved
    unsigned flags = 0;  // MARK_...
};

// The marker the line is: '#', blanks, a number (or "#line" and a number), then maybe a quoted
// file name and flags; a carriage return at its end is left out. Nothing for any other line,
// for a number too large for a line and for a file name that is not closed.
std::optional<LineMarker> ParseLineMarker(std::string_view line);

// A name in angle brackets (<built-in>, <command-line>) is no file: the compiler's own
// definitions and those of the command line.
bool IsPseudoFile(std::string_view name);

constexpr size_t NO_FILE = static_cast<size_t>(-1);

struct SourcePlace {
    size_t file = NO_FILE;  // the index of the file among the mapper's files
    long long line = 0;
};

struct MarkedFile {
    std::string name;
    bool system = false;  // a marker flagged it a system header
    bool pseudo = false;  // IsPseudoFile
};

// The place of each line, line after line. A reader that finds the markers itself (it knows
// that a line is inside a comment kept by -C, say) calls Mark and Next; any other feeds the
// lines to Feed.
class LineMapper {
public:
    // Lines before the first marker are the lines of startFile, from 1.
    explicit LineMapper(const std::string &startFile);

    // The place of the line, and the mapping moved past it; nothing when the line is a marker.
    std::optional<SourcePlace> Feed(std::string_view line);
    // A marker: the line after it is marker.line of its file.
    void Mark(const LineMarker &marker);
    // The place of the next line that is not a marker (Peek), and the mapping moved past it.
    SourcePlace Next();
    SourcePlace Peek() const { return next_; }

    const std::vector<MarkedFile> &Files() const { return files_; }
    const std::string &FileName(size_t file) const;

private:
    size_t fileIndex(const std::string &name);

    std::vector<MarkedFile> files_;
    std::unordered_map<std::string, size_t> indexOf_;
    SourcePlace next_;
};

// The whole text mapped: lines[i] is the place of its line i + 1 (a marker's is NO_FILE, line
// 0); a last line without a newline counts.
struct LineTable {
    std::vector<MarkedFile> files;
    std::vector<SourcePlace> lines;
};
LineTable MapLines(std::string_view text, const std::string &startFile);
