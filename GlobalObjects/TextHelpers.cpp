// TextHelpers.cpp: the common library's remaining text routines and small file and command helpers.
// Routines marked for RMDefScanner's library are left out of Ramulet's (RAMULET_LIBRARY).
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "BufferSizes.h"
#include "catalog.h"
#include "requesters.h"
#include "StringFuncs.h"
#include "platform/dos.h"

namespace {
constexpr LONG ICOMP_SIZE = 1024;       // s1, s2 of Ramulet's StringIComp
constexpr LONG COLOUR_MAX = 15;         // colour components, saturation and value: 0..15

// Private to this file through the unnamed namespace. Each SubString call here overwrites the
// result of the one before.
std::array<char, NAME_BUFFER> gssBuff{};

// A null pointer sorts before any text.
LONG nullOrder(CONST_STRPTR a, CONST_STRPTR b) { return !a && !b ? 0 : !a ? -1 : 1; }
int lowered(char c) { return std::tolower(static_cast<unsigned char>(c)); }
char hexDigit(int value) { return "0123456789ABCDEF"[value & 0xF]; }
}  // namespace

#ifndef RAMULET_LIBRARY
// A negative, zero or positive result gives the order, with letters compared in lower case. A text
// that ends before n sorts ahead of the longer one, because its NUL is compared with a real
// character.
LONG StringNIComp(CONST_STRPTR a, CONST_STRPTR b, LONG n) {
    if (!a || !b) return nullOrder(a, b);
    LONG i = 0;
    for (; i < n && a[i] && b[i]; ++i)
        if (lowered(a[i]) != lowered(b[i])) return lowered(a[i]) - lowered(b[i]);
    return i == n ? 0 : lowered(a[i]) - lowered(b[i]);
}

LONG StringIComp(CONST_STRPTR a, CONST_STRPTR b) {
    if (!a || !b) return nullOrder(a, b);
    // Limiting the comparison to the shorter length makes a prefix equal to the full text: "Ram"
    // and "ramulet" give 0, and so does an empty text with anything.
    return StringNIComp(a, b, std::min(StringLength(a), StringLength(b)));
}
#else
namespace {
// Work buffers shared by all calls of StringIComp, so two comparisons must not run at the same
// time.
std::array<char, ICOMP_SIZE> s1{}, s2{};
}

// Compares upper-case copies of the first 1023 characters of each text.
LONG StringIComp(CONST_STRPTR a, CONST_STRPTR b) {
    if (!a || !b) return nullOrder(a, b);
    // StringNCopy writes its NUL after the last copied character, at index 1023 at most, so the
    // limit must be one less than the array size.
    StringNCopy(s1.data(), a, ICOMP_SIZE - 1);
    StringNCopy(s2.data(), b, ICOMP_SIZE - 1);
    UpperCase(s1.data());
    UpperCase(s2.data());
    return StringNComp(s1.data(), s2.data(), std::min(StringLength(s1.data()), StringLength(s2.data())));
}
#endif

STRPTR SubString(CONST_STRPTR text, CONST_STRPTR end) {
    gssBuff[0] = '\0';
    if (!text || !end || !*text) return gssBuff.data();
    // end is a position inside text; one before the text gives nothing, one behind its end stops there
    LONG wanted = end > text ? static_cast<LONG>(std::min<std::ptrdiff_t>(end - text, NAME_BUFFER - 1)) : 0;
    LONG i = 0;
    // wanted is at most NAME_BUFFER - 1, which keeps the last byte free for the NUL. A longer
    // piece is cut to 511 characters.
    for (; i < wanted && text[i]; ++i) gssBuff[i] = text[i];
    gssBuff[i] = '\0';
    return gssBuff.data();
}

STRPTR StringCat(STRPTR dest, CONST_STRPTR src) {
    if (!dest) return nullptr;
    if (src) StringCopy(dest + StringLength(dest), src);
    return dest;
}

STRPTR StringNCat(STRPTR dest, CONST_STRPTR src, LONG n) {
    if (!dest) return nullptr;
    if (!src) return dest;
    LONG la = StringLength(dest), lb = StringLength(src);
    // A dest already holding n - 1 characters or more is returned unchanged; past this test n - la
    // - 1 cannot be negative.
    if (la >= n) return dest;
    LONG take = la + lb < n ? lb : n - la - 1;
    std::memmove(dest + la, src, static_cast<size_t>(take));
    dest[la + take] = '\0';
    return dest;
}

LONG RemoveSubString(STRPTR text, LONG start, LONG count) {
    if (!text || !*text) return -1;
    LONG length = StringLength(text);
    if (length == 1 && start == 1 && count == 1) return 0;
    if (start < 0 || start >= length || count < 1) return -1;  // a count below 1 would grow the text
    LONG from = static_cast<LONG>(std::min<int64_t>(length, static_cast<int64_t>(start) + count));
    std::memmove(text + start, text + from, static_cast<size_t>(length - from) + 1);
    LONG newLength = start + (length - from);
    // At least one character was removed, so newLength + 1 is at most the old length and the index
    // stays inside the old text.
    if (text[newLength + 1] != '\0') text[newLength + 1] = '\0';
    return 0;
}

STRPTR UpperCase(STRPTR text) {
    if (!text) return nullptr;
    for (STRPTR p = text; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return text;
}

STRPTR LowerCase(STRPTR text) {
    if (!text) return nullptr;
    for (STRPTR p = text; *p; ++p) *p = static_cast<char>(lowered(*p));
    return text;
}

LONG StringIndex(CONST_STRPTR text, CONST_STRPTR pattern) {
    if (!text || !pattern || !*pattern) return -1;
    CONST_STRPTR found = std::strstr(text, pattern);
    return found ? static_cast<LONG>(found - text) : -1;
}

LONG FindChar(CONST_STRPTR text, int character) {
    if (!text || (character & 0xFF) == 0) return -1;
    for (LONG i = 0; text[i]; ++i)
        if (static_cast<unsigned char>(text[i]) == (character & 0xFF)) return i;
    return -1;
}

STRPTR ReverseString(STRPTR text) {
    // A null comes back as null, and reverse then returns 0 for it because StringLength takes null
    // as empty.
    if (!text) return nullptr;
    std::reverse(text, text + StringLength(text));
    return text;
}

STRPTR ReplaceChar(STRPTR text, int from, int to) {
    if (!text) return nullptr;
    // A from of zero matches nothing, as the loop stops at the terminator. A to of zero makes the
    // text end at its first replaced character.
    for (STRPTR p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) == (from & 0xFF)) *p = static_cast<char>(to);
    return text;
}

LONG strClear(STRPTR text) {
    LONG length = StringLength(text);
    if (text) std::memset(text, 0, static_cast<size_t>(length));
    return length;
}

LONG reverse(STRPTR text) {
    ReverseString(text);
    return StringLength(text);
}

STRPTR itoa(LONG value, STRPTR buffer) {
    if (!buffer) return nullptr;
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;  // LONG's minimum too
    LONG i = 0;
    do {
        buffer[i++] = static_cast<char>('0' + magnitude % 10);  // digits come out backwards
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) buffer[i++] = '-';
    buffer[i] = '\0';
    reverse(buffer);
    return buffer;
}

void Byt2Str(STRPTR buffer, UBYTE byte) {
    if (!buffer) return;
    buffer[0] = hexDigit(byte >> 4);
    buffer[1] = hexDigit(byte);
    buffer[2] = '\0';
}

#ifndef RAMULET_LIBRARY
// The dump line: hexadecimal digits with a blank after every fourth byte, then the characters.
// buffer needs 3n + n/4 + 1 bytes.
LONG MakeHexASCIIStr(STRPTR buffer, const UBYTE *bytes, LONG n) {
    if (!buffer) return 0;
    LONG len = 0;
    // Four bytes 41 42 00 7F give "4142007F " and then "AB..": 13 characters and the NUL, the 14
    // bytes the formula asks for. Null bytes give an empty line and 0.
    for (LONG i = 0; bytes && i < n; ++i) {
        Byt2Str(buffer + len, bytes[i]);
        len += 2;
        if ((i + 1) % 4 == 0) buffer[len++] = ' ';
    }
    for (LONG i = 0; bytes && i < n; ++i)
        buffer[len++] = bytes[i] >= 32 && bytes[i] <= 126 ? static_cast<char>(bytes[i]) : '.';
    buffer[len] = '\0';
    return len;
}

// Hue in degrees 0..359; saturation, value and the colour components 0..15.
void RGB2HSV(ColorCoords *c) {
    if (!c) return;
    LONG r = std::clamp<LONG>(c->Red_Hue, 0, COLOUR_MAX);
    LONG g = std::clamp<LONG>(c->Green_Saturation, 0, COLOUR_MAX);
    LONG b = std::clamp<LONG>(c->Blue_Luminance, 0, COLOUR_MAX);
    LONG max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
    double hue = 0;
    // A grey has delta 0; it keeps hue 0 and the divisions by delta are skipped.
    if (delta > 0) {
        // The largest component picks the base angle and the other two shift it by up to 60
        // degrees either way. Red 15, green 0, blue 5 gives 60 * (0 - 5) / 15 = -20.
        if (max == r) hue = 60.0 * (g - b) / delta;
        else if (max == g) hue = 120.0 + 60.0 * (b - r) / delta;
        else hue = 240.0 + 60.0 * (r - g) / delta;
    }
    LONG h = static_cast<LONG>(std::lround(hue));
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // remainder: -20 becomes 340.
    c->Red_Hue = ((h % 360) + 360) % 360;
    // Black has max 0 and would divide by zero. Otherwise 8, 4, 4 gives 15 * 4 / 8 = 7.5, rounded
    // to 8.
    c->Green_Saturation = max == 0 ? 0 : static_cast<LONG>(std::lround(double(COLOUR_MAX) * delta / max));
    c->Blue_Luminance = max;
}

void HSV2RGB(ColorCoords *c) {
    if (!c) return;
    // Any hue is wrapped into 0..359, which keeps sector within 0..5, the rows of the table below.
    LONG h = ((c->Red_Hue % 360) + 360) % 360;
    double s = std::clamp<LONG>(c->Green_Saturation, 0, COLOUR_MAX) / double(COLOUR_MAX);
    double v = std::clamp<LONG>(c->Blue_Luminance, 0, COLOUR_MAX);
    LONG sector = h / 60;
    double f = (h - sector * 60) / 60.0;
    // v stays on the 0..15 scale while s and f are fractions, so p, q and t are ready components.
    // Hue 340 with s and v at 15 gives sector 5, f = 2/3, p = 0 and q = 5: red 15, green 0, blue
    // 5.
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const std::array<std::array<double, 3>, 6> rgb = {{
        {v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}}};
    c->Red_Hue = static_cast<LONG>(std::lround(rgb[sector][0]));
    c->Green_Saturation = static_cast<LONG>(std::lround(rgb[sector][1]));
    c->Blue_Luminance = static_cast<LONG>(std::lround(rgb[sector][2]));
}

LONG pathIncluded(CONST_STRPTR name) {
    if (!name || !*name) return 0;
    // The search starts at the second character, so a separator in first place alone does not
    // count: "/a" gives 0, "a/b" and "a:b" give 1.
    return StringIndex(name + 1, ":") >= 0 || StringIndex(name + 1, "/") >= 0 ? 1 : 0;
}

// Returns the command's own result, or -1 when there is no command to run. A result other than 0
// is reported both on stderr and in a requester before it is returned.
LONG RunMyCommand(CONST_STRPTR command) {
    if (!command || !*command) return -1;
    LONG result = System(command, nullptr);
    if (result != 0) {
        std::array<char, NAME_BUFFER> text{};  // a very long command is cut, never overrun
        // The catalog text is the format, so any wording of it must keep %s before %d to match
        // these arguments.
        std::snprintf(text.data(), text.size(), CFMsgN(cfmsg::CouldNotExecute), command, static_cast<int>(result));
        // fputs and not fprintf, because the text now contains the command, and a percent sign in
        // it would be read as a format.
        std::fputs(text.data(), stderr);
        UserInfo(text.data(), CFMsgN(cfmsg::InvalidToolType));
    }
    return result;
}

LONG removeNewLine(STRPTR text) {
    LONG length = StringLength(text);
    if (length > 0 && text[length - 1] == '\n') text[length - 1] = '\0';
    return length;
}

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1. The file must
// be seekable, and the caller's position is lost because it is left at the start.
LONG countFileLines(FILE *file) {
    if (!file) return 0;
    std::rewind(file);
    LONG lines = 0;
    // c is an int so that a byte of 255 is not mistaken for EOF.
    for (int c; (c = std::getc(file)) != EOF;)
        if (c == '\n') ++lines;
    std::rewind(file);
    return lines;
}

// Tries to open the name for reading and, when that fails, judges from the error whether something
// is there.
LONG FileExists(CONST_STRPTR name) {
    if (!name || !*name) return 0;
    // Cleared so that a 0 after a failed Fopen can only mean that no system call set it; a stale
    // value would pick the wrong case below.
    errno = 0;
    if (FILE *fp = Fopen(name, "r")) {
        std::fclose(fp);
        return 1;
    }
    switch (errno) {
    case 0: return IoErr() == ERROR_OBJECT_WRONG_TYPE ? 1 : 0;  // refused before any open: a directory exists
    case EPERM:
    case ENOENT:
    case ENXIO:
#ifdef ENOTBLK
    case ENOTBLK:
#endif
        return 0;
    // Other errors, such as EACCES, count as a name that exists but cannot be opened.
    default: return 1;
    }
}
#endif
