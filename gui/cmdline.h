// cmdline.h: composing command lines for dos System, which splits words at blanks and groups
// double-quoted text: an argument holding a blank is quoted so it stays one argument.
#pragma once
#include "platform/types.h"

// Appends text to the command in buffer (size bytes in all) as one argument.
// FALSE, with the buffer unchanged, when it does not fit or cannot be quoted (holds a '"').
BOOL AppendArgument(STRPTR buffer, LONG size, CONST_STRPTR text);
