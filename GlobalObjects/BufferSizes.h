// BufferSizes.h: the one size of the programs' name, path, line and command buffers.
#pragma once

// Names, paths, lines, settings and command lines: 511 bytes and the terminator. A text
// longer than NAME_BUFFER - 1 is cut (or refused) at the one place it can come in.
constexpr int NAME_BUFFER = 512;
