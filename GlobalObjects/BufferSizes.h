// BufferSizes.h: the sizes of the programs' name, path, line and command buffers and of the
// blocks files are read in, each named once.
#pragma once

// Names, paths, lines, settings and command lines: 511 bytes and the terminator. A text
// longer than NAME_BUFFER - 1 is cut (or refused) at the one place it can come in.
constexpr int NAME_BUFFER = 512;

// A file read or copied whole goes a block of this many bytes at a time.
constexpr int READ_BLOCK = 16384;
