// sourcetexts.h: the texts of the sources one build read, kept for the passes of the profile
// run that follows it (the measures, the macro table, the call scan), so that each reads a
// small project's files from memory instead of opening and reading every one of them again.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dos.h"

// The most bytes kept in all: a large project's later passes read their files as ever.
constexpr size_t SOURCE_TEXTS_MAX = 8 * 1024 * 1024;

// Keeps the text read from path (as the build named it), which before and after the read was
// as facts say; a text is not kept when the file changed meanwhile, is empty, or would pass
// SOURCE_TEXTS_MAX. Safe beside other threads.
void KeepSourceText(const std::string &path, std::string text, const FileFacts &before, const FileFacts &after);
// The text kept for path, while the file is still the one it was read from (the same file, size
// and time of its last change); null otherwise. Safe beside other threads.
std::shared_ptr<const std::string> SourceText(const std::string &path);
// An input stream over the kept text of path (see SourceText), in text; null when there is none.
// The stream reads text, which must outlive it.
FILE *OpenSourceText(const std::string &path, std::shared_ptr<const std::string> &text);
// Every text let go: a new build reads its sources afresh, and so does a profile run of its own.
void ForgetSourceTexts();
