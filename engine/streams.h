// streams.h: a stream read whole or copied block by block, for the places that move a file's
// bytes as they are (a report, a drawn picture, a scanner's error stream).
#pragma once
#include <cstdio>
#include <string>

// Appends what is left of in to text; false on a read error. text.append may throw
// std::bad_alloc, which the caller catches where it can tell the user.
bool AppendStream(FILE *in, std::string &text);
// Copies what is left of in to out; false on a read or write error (errno tells which).
bool CopyStream(FILE *in, FILE *out);
