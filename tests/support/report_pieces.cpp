// report_pieces.cpp: the pieces of an expected report (see report_pieces.h).
#include "tests/support/report_pieces.h"

#include <cstdio>
#include <sstream>

namespace reportpieces {
namespace {
// Builds the text of expected reports from strings that a test joins together. Pieces with
// variable content go through one printf-style formatter, whose 1024-byte buffer cuts a piece at
// 1023 characters; the widths and precisions in the formats pad short names and cut long ones, so
// the columns stay aligned. The two worked examples are written out literally and so do not depend
// on the code that draws boxes.
std::string format(const char *fmt, auto... args) {
    char text[1024];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}
}  // namespace

const std::string banner = "RAMULET (C) 2026 the Ramulet authors - Linux edition";

std::string header(int page, int margin, int width) {
    std::string m(static_cast<size_t>(margin), ' ');
    // The page field takes 9 columns up to page 9999. At width 80 the 52-character banner gets 18
    // spaces, so the line ends at column 79, one short of the rule below; at width 62 or less
    // nothing separates banner and page.
    int pad = width - 10 - static_cast<int>(banner.size());
    return m + banner + std::string(pad > 0 ? static_cast<size_t>(pad) : 0, ' ') + format("Page:%4d\n", page) + m +
           std::string(static_cast<size_t>(width), '-') + "\n\n";
}

std::string box(int deep, const std::string &name, const std::string &module, long count) {
    std::string p;
    for (int i = 0; i < deep && i < 19; ++i) p += "   |";  // 19 levels fill the 80-byte prefix
    // Both forms are equally wide up to 999; a larger count pushes the right border out. A count
    // of 0 prints as a number.
    std::string countLine = count == 1 ? p + " |   Used =  Once    |\n"
                                       : p + format(" |   Used =  %3u     |\n", static_cast<unsigned>(count));
    return p + " +-------------------+\n" + p + format(" | %-17.17s |\n", name.c_str()) + p +
           format("-+ %-17.17s |\n", module.c_str()) + countLine + p + " +-------------------+\n";
}

std::string indent(const std::string &text, int margin) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // Empty lines and lines that begin with a form feed get no margin, so with margin 2 the
        // lines a, empty, b become two spaces and a, empty, two spaces and b.
        if (!line.empty() && line[0] != '\f') line = std::string(static_cast<size_t>(margin), ' ') + line;
        out += line + "\n";
    }
    // The loop ends each line with a newline, so the last one is taken off again when the text had
    // none. Empty text skips this, as there is nothing to remove.
    if (!text.empty() && text.back() != '\n') out.pop_back();
    return out;
}

std::string statLine(const std::string &file, unsigned lines, long bytes) {
    return format("%-32.32s - %6u lines, %7ld bytes\n", file.c_str(), lines, bytes);
}

std::string indexLine(const std::string &name, const std::string &module, int used) {
    return format("%-32.32s - %-22.22s used %4d\n", name.c_str(), module.c_str(), used);
}

std::string unusedLine(const std::string &name, const std::string &module) {
    // The columns are 30 and 25 wide here, not the 32 and 22 of the index line.
    return format("%-30.30s - %-25.25s\n", name.c_str(), module.c_str());
}

std::string repeat(const std::string &text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// The count line comes without its newline and needs 22 characters to meet the box's right border.
// The second b, called directly by main, is drawn without printf below it.
std::string demoDiagram(const std::string &countLine) {
    return " +-------------------+\n"
           " | main              |\n"
           "-+ demo.c            |\n" +
           countLine + "\n"
           " +-------------------+\n"
           "   | +-------------------+\n"
           "   | | a                 |\n"
           "   |-+ demo.c            |\n"
           "   | |   Used =  Once    |\n"
           "   | +-------------------+\n"
           "   |   | +-------------------+\n"
           "   |   | | b                 |\n"
           "   |   |-+ demo.c            |\n"
           "   |   | |   Used =  Once    |\n"
           "   |   | +-------------------+\n"
           "   |   |   | +-------------------+\n"
           "   |   |   | | printf            |\n"
           "   |   |   |-+ (LIBRARY)         |\n"
           "   |   |   | |   Used =  Once    |\n"
           "   |   |   | +-------------------+\n"
           "   | +-------------------+\n"
           "   | | b                 |\n"
           "   |-+ demo.c            |\n"
           "   | |   Used =  Once    |\n"
           "   | +-------------------+\n";
}
// The boxes of the recursive block stand behind three bars, two levels below f, where an ordinary
// callee would stand one level below.
std::string recursionDiagram() {
    return " +-------------------+\n"
           " | main              |\n"
           "-+ rec.c             |\n"
           " |   Used =  Once    |\n"
           " +-------------------+\n"
           "   | +-------------------+\n"
           "   | | f                 |\n"
           "   |-+ rec.c             |\n"
           "   | |   Used =  Once    |\n"
           "   | +-------------------+\n"
           "   |   |   | +-------------------+\n"
           "   |   |   | | f                 |\n"
           "   |   |   |-+ (RECURSIVE)       |\n"
           "   |   |   | |   Used =    3     |\n"
           "   |   |   | +-------------------+\n"
           "   |   |   | +-------------------+\n"
           "   |   |   | | g                 |\n"
           "   |   |   |-+ (RECURSIVE)       |\n"
           "   |   |   | |   Used =    2     |\n"
           "   |   |   | +-------------------+\n";
}
}  // namespace reportpieces
