// linemarks.cpp: line markers read, and the lines of a preprocessed text mapped back to their
// files.
#include "engine/scan/linemarks.h"

namespace {
// A line number of more digits is no line number (C's #line goes to 2147483647).
constexpr size_t LINE_DIGITS = 18;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the marker's text one piece at a time.
class MarkerReader {
public:
    // The carriage return of a CRLF line would otherwise count as text after the number and spoil
    // a marker without a name. The reader keeps only a view, so the line's text must outlive it.
    explicit MarkerReader(std::string_view line) : s_(line) {
        if (!s_.empty() && s_.back() == '\r') s_.remove_suffix(1);
    }

    std::optional<LineMarker> read() {
        skipBlanks();
        if (!take('#')) return std::nullopt;
        skipBlanks();
        // The word counts only with a blank after it; "#line5" is left at the l, where number()
        // finds no digit and refuses it.
        if (s_.substr(i_, 4) == "line" && i_ + 4 < s_.size() && isBlank(s_[i_ + 4])) {
            i_ += 4;
            skipBlanks();
        }
        LineMarker marker;
        if (!number(marker.line)) return std::nullopt;
        if (i_ < s_.size() && !isBlank(s_[i_])) return std::nullopt;  // "# 12abc" is no marker
        skipBlanks();
        if (i_ == s_.size()) return marker;
        if (!quoted(marker.file)) return std::nullopt;
        marker.named = true;
        flags(marker.flags);
        return marker;
    }

private:
    void skipBlanks() {
        while (i_ < s_.size() && isBlank(s_[i_])) ++i_;
    }
    bool take(char c) {
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }

    bool number(long long &value) {
        size_t start = i_;
        value = 0;
        while (i_ < s_.size() && isDigit(s_[i_])) {
            // Refuses the 19th digit before it is added: 18 digits fit in a long long, so value
            // cannot overflow.
            if (i_ - start >= LINE_DIGITS) return false;
            value = value * 10 + (s_[i_++] - '0');
        }
        return i_ > start;
    }

    // A name in double quotes with the escapes compilers write: \\, \", \n, \t and \ooo (a
    // NUL, which no file name holds, is kept as the text \000); any other \c is c.
    bool quoted(std::string &name) {
        if (!take('"')) return false;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            // A backslash that ends the line is kept as it is, but the name is then unclosed and
            // the marker is refused below.
            if (c != '\\' || i_ >= s_.size()) {
                name += c;
                continue;
            }
            char e = s_[i_++];
            if (e >= '0' && e <= '7') {
                size_t start = i_ - 1;
                unsigned value = static_cast<unsigned>(e - '0');
                // At most two digits join the first: \101 gives 1, then 8, then 65, the letter A,
                // and a digit after those is ordinary text.
                for (int k = 0; k < 2 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k)
                    value = value * 8 + static_cast<unsigned>(s_[i_++] - '0');
                // Only the low byte counts, so \400 (256) is zero as well and stays as the text
                // written.
                if ((value & 0xFF) == 0) name += "\\" + std::string(s_.substr(start, i_ - start));
                else name += static_cast<char>(value & 0xFF);
            } else {
                name += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
        }
        return take('"');
    }

    // Flags 1 to 4, blank-separated; anything else after the name is passed over.
    void flags(unsigned &bits) {
        while (i_ < s_.size()) {
            skipBlanks();
            size_t start = i_;
            while (i_ < s_.size() && !isBlank(s_[i_])) ++i_;
            std::string_view flag = s_.substr(start, i_ - start);
            // Flag 1 sets bit 0 and flag 4 bit 3. A word such as 12 is passed over, and so is the
            // empty one that trailing blanks leave.
            if (flag.size() == 1 && flag[0] >= '1' && flag[0] <= '4') bits |= 1u << (flag[0] - '1');
        }
    }

    std::string_view s_;
    size_t i_ = 0;
};
}  // namespace

std::optional<LineMarker> ParseLineMarker(std::string_view line) { return MarkerReader(line).read(); }

// The size is tested first because front() and back() need a name that is not empty.
bool IsPseudoFile(std::string_view name) { return name.size() >= 2 && name.front() == '<' && name.back() == '>'; }

// The start file takes index 0, even when a marker comes before any line of it.
LineMapper::LineMapper(const std::string &startFile) {
    next_.file = fileIndex(startFile);
    next_.line = 1;
}

// Files are only added, so an index in a SourcePlace already given out stays right, and coming
// back to a file finds its old index. Names are compared as written: a.c and ./a.c are two files.
size_t LineMapper::fileIndex(const std::string &name) {
    auto found = indexOf_.find(name);
    if (found != indexOf_.end()) return found->second;
    files_.push_back(MarkedFile{name, false, IsPseudoFile(name)});
    indexOf_.emplace(name, files_.size() - 1);
    return files_.size() - 1;
}

const std::string &LineMapper::FileName(size_t file) const {
    // Static, so that the reference returned for NO_FILE or another index out of range stays
    // valid.
    static const std::string none;
    return file < files_.size() ? files_[file].name : none;
}

void LineMapper::Mark(const LineMarker &marker) {
    if (marker.named) next_.file = fileIndex(marker.file);
    // Comes after the file is switched, so the flag falls on the file just named. It is never
    // cleared: a later marker without the flag leaves the file a system header.
    if (marker.flags & MARK_SYSTEM) files_[next_.file].system = true;
    next_.line = marker.line;
}

SourcePlace LineMapper::Next() {
    SourcePlace place = next_;
    ++next_.line;
    return place;
}

std::optional<SourcePlace> LineMapper::Feed(std::string_view line) {
    if (std::optional<LineMarker> marker = ParseLineMarker(line)) {
        Mark(*marker);
        return std::nullopt;
    }
    return Next();
}

LineTable MapLines(std::string_view text, const std::string &startFile) {
    LineMapper mapper(startFile);
    LineTable table;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::optional<SourcePlace> place = mapper.Feed(text.substr(pos, end - pos));
        table.lines.push_back(place ? *place : SourcePlace{});
        // Steps over the newline, so "a\n" is one line and "a\nb" two; an empty text has none.
        pos = end + 1;
    }
    // Taken after the last line, because markers add files and set their system flag up to the
    // end.
    table.files = mapper.Files();
    return table;
}
