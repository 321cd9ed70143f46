// types.h: the fixed-width type names the programs are written with.
#pragma once
#include <cstddef>
#include <cstdint>

using BYTE = int8_t;
using UBYTE = uint8_t;
using WORD = int16_t;
using UWORD = uint16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int16_t;
using APTR = void *;
using STRPTR = char *;
using CONST_STRPTR = const char *;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
