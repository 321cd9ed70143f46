// StringFuncs.cpp: the common library's text routines: copies, comparisons, searches, case,
// the blank trimmer, the line reader, the file opener and the small conversions.
#include "GlobalObjects/StringFuncs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "GlobalObjects/BufferSizes.h"
#include "GlobalObjects/flavour.h"
#include "platform/dos.h"

namespace {
// Copies, compares, searches, trims and converts NUL-terminated bytes, mostly in the caller's own
// buffers. The copying and appending routines trust the caller for room, so the size rules sit
// with each of them. Null pointers are answered before any byte is read, and comparisons share one
// ordering for them. SubString is the exception on storage: its result lives in gssBuff, which the
// next SubString call overwrites. Opening a file runs through TrimSpaces first, so OpenFile
// changes the name it is given.
std::array<char, NAME_BUFFER> gssBuff{};

// A null pointer sorts before any text.
LONG nullOrder(CONST_STRPTR a, CONST_STRPTR b) { return !a && !b ? 0 : !a ? -1 : 1; }
// The cast matters: tolower is undefined for negative values, which a plain char above 127 can be.
int lowered(char c) { return std::tolower(static_cast<unsigned char>(c)); }
char hexDigit(int value) { return "0123456789ABCDEF"[value & 0xF]; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
}  // namespace

LONG StringLength(CONST_STRPTR text) { return text ? static_cast<LONG>(std::strlen(text)) : 0; }

LONG StringCopy(STRPTR dest, CONST_STRPTR src) {
    if (!dest || !src) return 0;
    LONG n = StringLength(src);
    // memmove lets src lie inside dest's own buffer; the extra byte carries the terminator along.
    std::memmove(dest, src, static_cast<size_t>(n) + 1);
    return n;
}

// Copies at most n characters and then adds the terminator, so dest needs n + 1 bytes: n = 3 with
// "abcdef" writes "abc" and a fourth byte.
void StringNCopy(STRPTR dest, CONST_STRPTR src, LONG n) {
    if (!dest || !src) return;
    LONG i = 0;
    for (; i < n && src[i]; ++i) dest[i] = src[i];
    dest[i] = '\0';
}

LONG StringComp(CONST_STRPTR a, CONST_STRPTR b) {
    if (!a || !b) return nullOrder(a, b);
    return std::strcmp(a, b);
}

LONG StringNComp(CONST_STRPTR a, CONST_STRPTR b, LONG n) {
    if (!a || !b) return nullOrder(a, b);
    // A count of zero or less compares nothing; cast to size_t, a negative one would become a huge
    // limit.
    return n <= 0 ? 0 : std::strncmp(a, b, static_cast<size_t>(n));
}

LONG StringNIComp(CONST_STRPTR a, CONST_STRPTR b, LONG n) {
    if (!a || !b) return nullOrder(a, b);
    LONG i = 0;
    for (; i < n && a[i] && b[i]; ++i)
        if (lowered(a[i]) != lowered(b[i])) return lowered(a[i]) - lowered(b[i]);
    // Stopping before n means at least one text has ended, so its terminator is compared here and
    // the shorter text sorts first: "ab" against "ABC" with n = 3 gives 0 - 'c'.
    return i == n ? 0 : lowered(a[i]) - lowered(b[i]);
}

// Each program's copy folds the letters its own way and compares at most its own number of
// characters (flavour.h); either way a text equals any longer text that begins with it.
LONG StringIComp(CONST_STRPTR a, CONST_STRPTR b) {
    if (!a || !b) return nullOrder(a, b);
    LONG n = std::min({StringLength(a), StringLength(b), IgnoreCaseSpan()});
    for (LONG i = 0; i < n; ++i) {
        int x = FoldCase(static_cast<unsigned char>(a[i])), y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y) return x - y;
    }
    return 0;
}

// Copies the part of text before end, cut to NAME_BUFFER - 1 characters: "main.c" with end at text
// + 4 gives "main". Copy the result before calling again.
STRPTR SubString(CONST_STRPTR text, CONST_STRPTR end) {
    gssBuff[0] = '\0';
    if (!text || !end || !*text) return gssBuff.data();
    // end is a position inside text; one before the text gives nothing, one behind its end stops there
    LONG wanted = end > text ? static_cast<LONG>(std::min<std::ptrdiff_t>(end - text, NAME_BUFFER - 1)) : 0;
    LONG i = 0;
    for (; i < wanted && text[i]; ++i) gssBuff[i] = text[i];
    gssBuff[i] = '\0';
    return gssBuff.data();
}

STRPTR StringCat(STRPTR dest, CONST_STRPTR src) {
    if (!dest) return nullptr;
    if (src) StringCopy(dest + StringLength(dest), src);
    return dest;
}

// Here n is the whole size of dest, terminator included, not the number of characters to add. With
// "abc" in dest, "defg" as src and n = 6, take is 6 - 3 - 1 = 2 and dest becomes "abcde".
STRPTR StringNCat(STRPTR dest, CONST_STRPTR src, LONG n) {
    if (!dest) return nullptr;
    if (!src) return dest;
    LONG la = StringLength(dest), lb = StringLength(src);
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
    // The sum is made in 64 bits so that a huge count cannot overflow; it is then held to the
    // text's end, which removes everything from start on.
    LONG from = static_cast<LONG>(std::min<int64_t>(length, static_cast<int64_t>(start) + count));
    std::memmove(text + start, text + from, static_cast<size_t>(length - from) + 1);
    LONG newLength = start + (length - from);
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
    // strstr finds an empty pattern at position 0, so it is refused here and reported as not
    // found.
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
    if (!text) return nullptr;
    std::reverse(text, text + StringLength(text));
    return text;
}

STRPTR ReplaceChar(STRPTR text, int from, int to) {
    if (!text) return nullptr;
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
    // Negating LONG's minimum as a LONG would overflow, hence the wider type.
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;  // LONG's minimum too
    LONG i = 0;
    // The loop runs at least once, so 0 gives "0". For -120 the buffer holds "021-" before it is
    // reversed to "-120".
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

// The dump line: hexadecimal digits with a blank after every fourth byte, then the characters.
// buffer needs 3n + n/4 + 1 bytes.
LONG MakeHexASCIIStr(STRPTR buffer, const UBYTE *bytes, LONG n) {
    if (!buffer) return 0;
    LONG len = 0;
    for (LONG i = 0; bytes && i < n; ++i) {
        Byt2Str(buffer + len, bytes[i]);
        len += 2;
        // Five bytes "ABCDE" give "41424344 45ABCDE": the blank follows the fourth byte, and
        // nothing else parts the digits from the characters.
        if ((i + 1) % 4 == 0) buffer[len++] = ' ';
    }
    for (LONG i = 0; bytes && i < n; ++i)
        buffer[len++] = bytes[i] >= 32 && bytes[i] <= 126 ? static_cast<char>(bytes[i]) : '.';
    buffer[len] = '\0';
    return len;
}

LONG removeNewLine(STRPTR text) {
    LONG length = StringLength(text);
    if (length > 0 && text[length - 1] == '\n') text[length - 1] = '\0';
    // This is the length before the newline went: "abc" with a newline returns 4.
    return length;
}

STRPTR strlwr(STRPTR text) {
    if (!text) return text;
    for (STRPTR p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return text;
}

// Cuts the end by writing terminators but skips leading blanks by moving the pointer, so callers
// must go on with the returned pointer. "  a.c  " loses its last two blanks, the walk stops at
// 'c', and the result points at the 'a'.
STRPTR TrimSpaces(STRPTR text) {
    if (!text) return nullptr;
    for (LONG i = StringLength(text); i >= 1; --i) {
        if (isWordChar(text[i])) break;
        if (isBlank(text[i])) text[i] = '\0';
    }
    while (isBlank(*text)) ++text;
    return text;
}

STRPTR FGetS(STRPTR buffer, LONG size, FILE *file) {
    if (!buffer || !file || size <= 0) return nullptr;
    STRPTR r = std::fgets(buffer, size, file);
    if (r) {
        size_t n = std::strlen(buffer);
        // A line longer than size - 1 arrives in pieces, and its earlier pieces have no newline to
        // remove; neither does a last line that ends with the file.
        if (n > 0 && buffer[n - 1] == '\n') buffer[n - 1] = '\0';
    }
    return r;
}

FILE *OpenFile(STRPTR name, CONST_STRPTR mode) {
    if (!name || !*name || !mode || !*mode) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);  // nothing is opened, but a caller's IoErr is not 0
        return nullptr;
    }
    STRPTR trimmed = TrimSpaces(name);
    return Fopen(trimmed, mode);
}
