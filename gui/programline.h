// programline.h: the one form in which the program speaks on the standard error stream outside
// its window: "Ramulet: TEXT" on a line of its own.
#pragma once
#include <string>

// "Ramulet: " and the text made one line that a terminal shows as it is: a line break (and the
// blanks after it) becomes one blank; a control byte, a C1 control character and a byte that is
// no part of a UTF-8 character become \xNN (ESC is \x1b); printable UTF-8 stays as it is.
std::string ProgramLineOf(const std::string &text);
// Writes that line, and its newline, on the standard error stream at once.
void SayProgramLine(const std::string &text);
