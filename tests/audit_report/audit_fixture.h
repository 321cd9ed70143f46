// audit_fixture.h: a scratch project profiled as the window does it (the scratch-project
// fixture of the test support: the list file, BuildFuncs with the real RMDefScanner,
// ReadInDefinedFuncs, ComputeStats and the profile run), with the requesters and window titles
// of the run kept; and the report's building blocks.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine_support.h"

class AuditTest : public testsupport::ProjectTest {
protected:
    AuditTest() : ProjectTest("ramulet-audit", SCANNER_PATH) {}

    // Writes a source (or any) file below the scratch directory, creating its drawers.
    void writeFile(const std::string &name, const std::string &content) const;
    static bool exists(const std::string &name) { return std::filesystem::exists(name); }

    // "Make _Profile!" with the titles and requesters of the run alone kept: ReadInDefinedFuncs,
    // ComputeStats (its result in statsResult), then the profile run into output + ".diagram".
    LONG profile(const std::string &output, LONG length, LONG pageWidth, LONG right, LONG left,
                 BOOL statsOnly = FALSE, const std::string &target = "main");

    const std::vector<std::string> &titles() const { return Headless().titles; }
    const std::vector<HeadlessBackend::Shown> &requesters() const { return Headless().requesters; }
};

// Report pieces, each written from the page and line formats of the report.
namespace audit {
extern const std::string banner;  // message 2
// A page header: margin, banner, padding to width - 10, "Page:%4d", then margin, width
// minus signs and an empty line.
std::string header(int page, int margin, int width);
// One box at depth deep: count 1 prints "Once", any other count "%3u".
std::string box(int deep, const std::string &name, const std::string &module, long count);
// Puts margin spaces in front of every line that holds anything.
std::string indent(const std::string &text, int margin);
std::string statLine(const std::string &file, unsigned lines, long bytes);
std::string indexLine(const std::string &name, const std::string &module, int used);
std::string unusedLine(const std::string &name, const std::string &module);
const std::string eightNewlines(8, '\n');
const std::string LIB = "(LIBRARY)  ";
const std::string REC = "(RECURSIVE)";
}  // namespace audit
