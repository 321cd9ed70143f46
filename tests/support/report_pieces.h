// report_pieces.h: the pieces of an expected report (library ramulet_test_support), each
// written from the page and line formats of the report, so that every test writes its whole
// expected reports from the same pieces.
#pragma once
#include <string>

namespace reportpieces {
extern const std::string banner;  // message 2
// A page header: margin, banner, padding to width - 10, "Page:%4d", then margin, width
// minus signs and an empty line.
std::string header(int page, int margin, int width);
// One box at depth deep: count 1 prints "Once", any other count "%3u".
std::string box(int deep, const std::string &name, const std::string &module, long count);
// Puts margin spaces in front of every line that holds anything (not before a form feed).
std::string indent(const std::string &text, int margin);
std::string statLine(const std::string &file, unsigned lines, long bytes);
std::string indexLine(const std::string &name, const std::string &module, int used);
std::string unusedLine(const std::string &name, const std::string &module);
// n copies of text.
std::string repeat(const std::string &text, int n);
const std::string eightNewlines(8, '\n');  // between the sections of a report without pages
const std::string LIB = "(LIBRARY)  ";
const std::string REC = "(RECURSIVE)";

// The worked example demo.c: main calls a and then b, a calls b, b calls printf. Its diagram,
// with countLine as the count line of the target's box (the others are all "Once").
const std::string onceLine = " |   Used =  Once    |";
std::string demoDiagram(const std::string &countLine = onceLine);
// The worked example rec.c: main calls f; f calls f and then g. Its diagram: f's list is a
// recursive block, with f's count 3 and g's 2.
std::string recursionDiagram();
}  // namespace reportpieces
