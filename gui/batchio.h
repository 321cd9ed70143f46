// batchio.h: batch mode's side of the engine's calls to the user, as a Unix tool speaks: each
// problem one line "Ramulet: TITLE BODY" on the standard error stream, questions answered as
// --continue says, progress as one terminal line erased at the end (every status text a line
// of its own with --verbose, none when the stream is no terminal).
#pragma once
#include <string>

#include "platform/types.h"

// Installs batch mode's implementation of the engine's calls to the user, and the trace:
// verbose shows the engine's trace and every status text on the standard error stream;
// answerContinue answers "Should I Continue?" CONTINUE (else ABORT).
void InstallBatchUserIO(bool verbose, bool answerContinue);
// How many files the run builds and scans, for the progress line.
void SetBatchSources(LONG sources);
// True once a question, an alarm or an information was shown: the run had a problem.
bool BatchProblemShown();
// The front end's own lines, in the same form: a problem (counted) and a warning.
void BatchProblem(const std::string &text);
void BatchWarning(const std::string &text);
// Erases the progress line (the end of the run).
void EndBatchProgress();
