// preprocessing.h: the run's preprocessor: how each listed source is preprocessed (its
// compilation database entry's own command, else the --cpp command, else not at all), the
// translation units the build read (the logs of what the modern rules found in them, kept for
// the call scan so that no source is preprocessed twice) and the modules of the headers that
// define functions.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan/compiledb.h"
#include "engine/scan/cppcommand.h"
#include "engine/scan/modernscan.h"

// What the front end asks for: a database's entries, a --cpp command (with its -I, -D and -U
// added), and the -I directories (which also tell the macro table of a plain run where headers are).
struct PreprocessSettings {
    std::vector<CompileEntry> entries;
    bool cpp = false;
    CppCommand command;
    std::vector<std::string> includeDirs;
};
void SetPreprocessing(PreprocessSettings settings);
// True when a database or --cpp was given: the build and the call scan then read every source
// as one translation unit (its own text where no command preprocesses it).
bool PreprocessingOn();
const std::vector<std::string> &IncludeDirectories();
// The command that preprocesses a listed source (its entry, found by its path folded; else
// --cpp); none when it is read as it stands.
std::optional<PreprocessCommand> PreprocessCommandOf(const std::string &source);

// What the modern rules found in one listed source, read as the compiler reads it. The log's
// File events name the module of the file that follows: the source's own listed name, a
// header's name ("." and ".." folded; absolute when the source's listed path is, otherwise
// relative to the current directory when it is under it), or "" for the compiler's own
// definitions (<built-in>, <command-line>).
struct TranslationUnit {
    std::string source;         // as listed
    bool preprocessed = false;  // false: its text as it stands (no command, or --keep-going)
    std::string error;          // the preprocessor failed: the compiler's first error line
    ModernScanLog log;
    size_t bytes = 0;  // what the log holds, about
};
// Reads one listed source: preprocessed by its command (none: as it stands); with a command
// that fails, error is set and, when readPlain, the source is then read as it stands. Safe on
// a job's thread; may throw std::bad_alloc.
std::unique_ptr<TranslationUnit> ReadTranslationUnit(const std::string &source, bool readPlain);

// The most bytes of logs the build keeps for the call scan; a unit beyond them is let go, and
// the call scan reads (preprocesses) it again.
constexpr size_t KEPT_UNITS_MAX_BYTES = size_t{768} << 20;
// The units of the last build, in list order (ForgetUnits empties them); KeepUnit takes one
// (false: over the budget, let go).
void ForgetUnits();
bool KeepUnit(std::unique_ptr<TranslationUnit> unit);
// The kept unit of a listed source; null when none is kept (TakeUnit gives it away).
std::unique_ptr<TranslationUnit> TakeUnit(const std::string &source);
// The header modules the last build wrote; MarkHeaderModules flags them in the model.
void NoteHeaderModules(std::vector<std::string> names);
void MarkHeaderModules();
