// outcome.h: what the last build and profile run left out, for the front end to tell apart
// a complete report from one with files skipped or cut short (batch mode's exit status).
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

// RMDefScanner's result when a file does not fit its scanner's input buffer.
constexpr LONG SCANNER_UNFINISHED = 2;

// Forgets what earlier runs left out.
void ClearOutcome();

// A file whose call scan was cut short: the user is told, naming the file.
void NoteCutScan(CONST_STRPTR path);
std::vector<std::string> CutScans();

// When set, the build leaves out a file the scanner cannot finish, with one warning, instead of
// stopping at it (batch mode's --keep-going).
void SkipUnfinishedFiles(bool skip);
// Called with such a file: true when it is to be skipped (it is then recorded and told).
bool SkipUnfinished(CONST_STRPTR path);
std::vector<std::string> SkippedFiles();
bool SkippingUnfinished();  // the setting of SkipUnfinishedFiles

// A source whose preprocessing failed and that the build read as it stands (--keep-going):
// the report is complete but for what the preprocessor would have shown.
void NoteReadWithoutPreprocessor(CONST_STRPTR path);
std::vector<std::string> ReadWithoutPreprocessor();
// A source whose preprocessing failed and stopped the build (told with the compiler's line).
void NotePreprocessFailure(CONST_STRPTR path);
std::vector<std::string> PreprocessFailures();

// A further root or callers name of the last profile run that matched no function (told; the
// report leaves it out).
void NoteUnmatchedName(CONST_STRPTR name);
void ClearUnmatchedNames();  // at the start of a profile run
std::vector<std::string> UnmatchedNames();
