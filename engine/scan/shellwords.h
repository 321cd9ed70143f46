// shellwords.h: a command line split into its words as a POSIX shell splits them, with no
// expansion and never through a shell; a line that needs a real shell to mean what it says is
// refused.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct SplitWords {
    std::vector<std::string> words;
    std::string error;  // empty when the line split; otherwise why not, in a few words
};

// Blanks (space, tab) separate words; a backslash outside quotes takes the next character
// literally and a backslash-newline is removed; single quotes keep everything literally;
// double quotes keep everything but a backslash before $, `, ", \ or a newline; quoted and
// unquoted parts that touch make one word ('' makes an empty word). Trailing newlines end the
// line. Refused, because a shell would not read them as words: an unterminated quote, a
// trailing backslash, a NUL byte; unquoted |, &, ;, <, >, (, ), a newline with more after it,
// and a # that starts a word (a comment); unquoted *, ? and [ (file names), and ~ at the start
// of a word (a home directory); ` and $( or ${ or a $NAME, $1, $?, ... (expansions) outside
// single quotes; NAME=value as the first word (a variable for the command). Any other $ is
// kept, as a shell keeps it.
SplitWords SplitCommandWords(std::string_view line);
