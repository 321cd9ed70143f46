// strings_test.cpp: the string routines both libraries carry, and StringIComp in each flavour.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "GlobalObjects/StringFuncs.h"

namespace {
// Checks the string routines on ordinary, empty, null and overlong texts. The comparison tests
// pass results through sign, because they fix the order of two texts and not the size of the
// difference. Buffers are often filled with '#' first, so that a byte written too far or a missing
// terminator shows up. Many routines edit the caller's array and return a pointer into it, so the
// tests copy literals into arrays before calling them. One test has two branches, chosen at
// compile time, for the two flavours of StringIComp.
int sign(LONG v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(StringLengthAndCopy, CountsAndNullPointers) {
    EXPECT_EQ(StringLength(nullptr), 0);
    EXPECT_EQ(StringLength(""), 0);
    EXPECT_EQ(StringLength("abc"), 3);

    std::array<char, 8> dest;
    dest.fill('#');
    EXPECT_EQ(StringCopy(dest.data(), "abc"), 3);
    // Byte 3 is the terminator and byte 4 is still the filler, so exactly four bytes were written.
    EXPECT_EQ(std::string(dest.data(), 5), std::string("abc\0#", 5));
    EXPECT_EQ(StringCopy(dest.data(), ""), 0);
    EXPECT_EQ(dest[0], '\0');
    dest[0] = 'x';
    // A null source leaves the destination as it was, whereas the empty source above wrote a
    // terminator.
    EXPECT_EQ(StringCopy(dest.data(), nullptr), 0);
    EXPECT_EQ(dest[0], 'x');
    EXPECT_EQ(StringCopy(nullptr, "abc"), 0);
}

TEST(StringNCopy, WritesAtMostNPlusOneBytes) {
    const struct {
        const char *src;
        LONG n;
        // The terminator comes on top of n, so a destination needs n + 1 bytes, and n 0 still
        // writes one. A short source is not padded as strncpy would do: "ab" with n 5 leaves the
        // filler from byte 3 on.
        std::string written;  // the first bytes of the destination afterwards
    } cases[] = {{"abcdef", 3, std::string("abc\0#", 5)},
                 {"ab", 5, std::string("ab\0##", 5)},
                 {"abc", 0, std::string("\0####", 5)},
                 {"", 4, std::string("\0####", 5)}};
    for (const auto &c : cases) {
        std::array<char, 8> dest;
        dest.fill('#');
        StringNCopy(dest.data(), c.src, c.n);
        EXPECT_EQ(std::string(dest.data(), 5), c.written) << c.src << " " << c.n;
    }
    std::array<char, 4> dest{'x', 'y', 'z', '\0'};
    StringNCopy(dest.data(), nullptr, 3);
    StringNCopy(nullptr, "abc", 3);
    EXPECT_STREQ(dest.data(), "xyz");
}

TEST(StringComp, CaseSensitiveWithNullFirst) {
    const struct {
        const char *a, *b;
        LONG n;  // for StringNComp
        // The two results differ when the mismatch lies beyond n: "abc" and "abd" with n 2 give -1
        // in full and 0 in part. Bytes compare as unsigned values, so 0xE9 (233) sorts above 'a'
        // (97).
        int full, partial;
    } cases[] = {
        {"abc", "abc", 3, 0, 0},    {"abc", "abd", 2, -1, 0},   {"abd", "abc", 3, 1, 1},
        {"ab", "abc", 2, -1, 0},    {"Main", "main", 4, -1, -1}, {"", "", 1, 0, 0},
        {"a", "b", 0, -1, 0},       {nullptr, "a", 1, -1, -1},  {"a", nullptr, 1, 1, 1},
        {nullptr, nullptr, 1, 0, 0}, {"\xe9", "a", 1, 1, 1},
    };
    for (const auto &c : cases) {
        // Building a std::string from a null pointer is undefined, so null rows need the
        // placeholder.
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(sign(StringComp(c.a, c.b)), c.full);
        EXPECT_EQ(sign(StringNComp(c.a, c.b, c.n)), c.partial);
    }
}

TEST(StringIComp, CaseIgnoredOverTheShorterText) {
    const struct {
        const char *a, *b;
        // Comparing stops at the end of the shorter text, so 0 means that one text begins with the
        // other, not that they are equal. An empty text matches anything, but a null pointer sorts
        // before a text.
        int expected;
    } cases[] = {{"main", "MAIN_LOOP", 0}, {"MAIN_LOOP", "main", 0}, {"abc", "ABD", -1},
                 {"Zeta", "alpha", 1},     {"", "anything", 0},      {nullptr, "a", -1},
                 {"a", nullptr, 1},        {nullptr, nullptr, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(sign(StringIComp(c.a, c.b)), c.expected)
            << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
}

// Characters between the upper- and lower-case letters compare by the case the copy takes.
TEST(StringIComp, FlavourDifferences) {
    std::string longA(2000, 'x'), longB(2000, 'x');
    // The only difference sits at index 1500, beyond the 1023 characters that one flavour looks
    // at.
    longB[1500] = 'y';
#ifdef TESTING_RAMULET_LIBRARY
    // The underscore is 95, between 'A' at 65 and 'a' at 97, so the same pair gets opposite orders
    // in the two branches. A list sorted with one flavour need not be in order for the other.
    EXPECT_GT(StringIComp("_", "a"), 0);       // upper-case copies: '_' above 'A'
    EXPECT_GT(StringIComp("_", "A"), 0);
    EXPECT_EQ(StringIComp(longA.c_str(), longB.c_str()), 0);  // only 1023 characters are copied
#else
    EXPECT_LT(StringIComp("_", "a"), 0);       // lower-cased: '_' below 'a'
    EXPECT_LT(StringIComp("_", "A"), 0);
    EXPECT_NE(StringIComp(longA.c_str(), longB.c_str()), 0);
#endif
}

TEST(SubString, UpToTheEndPointerAtMost511) {
    const char *text = "hello world";
    // The end pointer is exclusive: text + 5 takes characters 0 to 4, and equal pointers give an
    // empty text.
    EXPECT_STREQ(SubString(text, text + 5), "hello");
    EXPECT_STREQ(SubString(text, text), "");
    EXPECT_STREQ(SubString(text, text + 11), "hello world");
    EXPECT_STREQ(SubString(nullptr, text), "");
    EXPECT_STREQ(SubString(text, nullptr), "");
    // The pointers belong to different texts, so their distance means nothing; the empty start
    // decides the result.
    EXPECT_STREQ(SubString("", text), "");
    std::string big(600, 'b');
    EXPECT_EQ(std::string(SubString(big.c_str(), big.c_str() + 600)), std::string(511, 'b'));
    // Both calls return the same address, so a caller must copy a result before asking for the
    // next one.
    EXPECT_EQ(SubString(text, text + 1), SubString(text, text + 2));  // one static buffer
}

TEST(StringCat, AppendsOrKeeps) {
    std::array<char, 16> dest{"abc"};
    EXPECT_EQ(StringCat(dest.data(), "def"), dest.data());
    EXPECT_STREQ(dest.data(), "abcdef");
    EXPECT_STREQ(StringCat(dest.data(), nullptr), "abcdef");
    EXPECT_EQ(StringCat(nullptr, "x"), nullptr);
}

TEST(StringNCat, DestinationHoldsAtMostNMinusOne) {
    const struct {
        const char *dest, *src;
        // The limit covers the whole result with its terminator, unlike the count of strncat. With
        // n 6, "abc" has room for two more characters and becomes "abcde". A destination already
        // longer than that is kept whole, not cut.
        LONG n;
        const char *result;
    } cases[] = {{"1234567", "abc", 8, "1234567"},  // seven characters with n 8: nothing
                 {"abc", "defgh", 6, "abcde"},     {"abc", "de", 6, "abcde"},
                 {"abc", "defgh", 20, "abcdefgh"}, {"abcdef", "x", 3, "abcdef"},
                 {"", "xyz", 3, "xy"},             {"ab", "", 5, "ab"}};
    for (const auto &c : cases) {
        std::array<char, 32> dest{};
        // With filler behind the copied text, an append that forgets its terminator runs on into
        // '#' and fails the comparison.
        dest.fill('#');
        std::strcpy(dest.data(), c.dest);
        EXPECT_STREQ(StringNCat(dest.data(), c.src, c.n), c.result) << c.dest << "+" << c.src;
    }
    std::array<char, 8> dest{"ab"};
    EXPECT_STREQ(StringNCat(dest.data(), nullptr, 5), "ab");
    EXPECT_EQ(StringNCat(nullptr, "x", 5), nullptr);
}

TEST(RemoveSubString, RemovesAndRefusesBadArguments) {
    const struct {
        const char *text;
        // The start must lie inside the text and the count must be positive, though it may run
        // past the end. A start equal to the length is refused for "abc", while the one-character
        // text accepts start 1 and stays unchanged. With 0x7FFFFFFF, start plus count would
        // overflow a 32-bit sum.
        LONG start, count;
        LONG result;
        const char *after;
    } cases[] = {{"abcdef", 1, 2, 0, "adef"},   {"abcdef", 4, 10, 0, "abcd"},
                 {"abcdef", 0, 6, 0, ""},       {"abcdef", 5, 1, 0, "abcde"},
                 {"a", 1, 1, 0, "a"},           {"a", 0, 1, 0, ""},
                 {"abc", 3, 1, -1, "abc"},      {"abc", -1, 1, -1, "abc"},
                 {"abc", 0, 0, -1, "abc"},      {"abc", 1, -2, -1, "abc"},
                 {"", 0, 1, -1, ""},            {"abc", 1, 0x7FFFFFFF, 0, "a"}};
    for (const auto &c : cases) {
        std::array<char, 16> text{};
        std::strcpy(text.data(), c.text);
        EXPECT_EQ(RemoveSubString(text.data(), c.start, c.count), c.result) << c.text;
        EXPECT_STREQ(text.data(), c.after) << c.text << " " << c.start << " " << c.count;
    }
    // The byte behind the new terminator is cleared too.
    std::array<char, 8> text{"abcdef"};
    RemoveSubString(text.data(), 0, 2);
    // Four characters remain, so byte 4 is the terminator and byte 5, which held 'f', must be zero
    // as well. The explicit length makes the comparison look past the terminator.
    EXPECT_EQ(std::string(text.data(), 7), std::string("cdef\0\0\0", 7));
    EXPECT_EQ(RemoveSubString(nullptr, 0, 1), -1);
}

TEST(CaseConversion, LettersOnly) {
    std::array<char, 16> text{"aBc1_z\xe9"};
    EXPECT_STREQ(UpperCase(text.data()), "ABC1_Z\xe9");
    // Works on the upper-cased result of the line before, as both routines convert in place. The
    // byte 0xE9 is not an ASCII letter and passes through both.
    EXPECT_STREQ(LowerCase(text.data()), "abc1_z\xe9");
    std::array<char, 16> path{"Ram:T/A.C"};
    EXPECT_STREQ(strlwr(path.data()), "ram:t/a.c");
    EXPECT_EQ(UpperCase(nullptr), nullptr);
    EXPECT_EQ(LowerCase(nullptr), nullptr);
    EXPECT_EQ(strlwr(nullptr), nullptr);
}

TEST(Searching, StringIndexAndFindChar) {
    const struct {
        const char *text, *pattern;
        // The index of the first match, or -1. An empty pattern counts as not found, where strstr
        // would report position 0.
        LONG at;
    } indexes[] = {{"hello", "ll", 2}, {"hello", "h", 0}, {"hello", "", -1}, {"hello", "x", -1},
                   {"aaa", "aa", 0},   {"", "a", -1},     {nullptr, "a", -1}, {"a", nullptr, -1},
                   {"ab", "abc", -1}};
    for (const auto &c : indexes) EXPECT_EQ(StringIndex(c.text, c.pattern), c.at);

    EXPECT_EQ(FindChar("hello", 'l'), 2);
    EXPECT_EQ(FindChar("hello", 'z'), -1);
    // The terminator is not part of the search, unlike with strchr.
    EXPECT_EQ(FindChar("hello", 0), -1);
    EXPECT_EQ(FindChar(nullptr, 'a'), -1);
    EXPECT_EQ(FindChar("x\xe9", 0xE9), 1);                 // compared as a byte
    // Where char is signed this argument is negative, while the line above passes 233; both must
    // find the same byte.
    EXPECT_EQ(FindChar("x\xe9", static_cast<char>(0xE9)), 1);
}

TEST(InPlaceEdits, ReverseAndReplace) {
    std::array<char, 8> text{"abc"};
    EXPECT_STREQ(ReverseString(text.data()), "cba");
    std::array<char, 8> one{"x"};
    EXPECT_STREQ(ReverseString(one.data()), "x");
    EXPECT_EQ(ReverseString(nullptr), nullptr);
    std::array<char, 8> dashes{"a-b--c"};
    EXPECT_STREQ(ReplaceChar(dashes.data(), '-', '_'), "a_b__c");
    EXPECT_EQ(ReplaceChar(nullptr, 'a', 'b'), nullptr);
}

TEST(TrimSpaces, TrailingBlanksAndPunctuation) {
    const struct {
        const char *text;
        const char *result;  // the returned text
        // Leading blanks are skipped by moving the returned pointer, but a text of blanks alone
        // starts at offset 1 whether it has one blank or three. A final '.' or carriage return
        // goes when a blank stands before it, as in "a .", and a carriage return right after a
        // character stays, as in "x\r".
        LONG offset;         // where it starts in the buffer
    } cases[] = {{"   ", "", 1},         {"\tx\n", "x", 1},     {"a .", "a", 0},
                 {"x\r", "x\r", 0},       {" x \r", "x", 1},     {"a b", "a b", 0},
                 {". ", ".", 0},          {" ", "", 1},          {"\n", "", 1},
                 {"_ ", "_", 0},          {"", "", 0},           {"word", "word", 0},
                 {"  Ram:t/a.c  ", "Ram:t/a.c", 2}};
    for (const auto &c : cases) {
        std::array<char, 32> text{};
        std::strcpy(text.data(), c.text);
        // The result points into the buffer, so it lives no longer than the buffer does and must
        // not be freed.
        STRPTR r = TrimSpaces(text.data());
        EXPECT_STREQ(r, c.result) << '"' << c.text << '"';
        EXPECT_EQ(r - text.data(), c.offset) << '"' << c.text << '"';
    }
    EXPECT_EQ(TrimSpaces(nullptr), nullptr);
}

TEST(SmallConversions, StrClearItoaReverseByt2Str) {
    std::array<char, 8> text{"abc"};
    EXPECT_EQ(strClear(text.data()), 3);
    // All three characters and the terminator are zero, not just the first byte.
    EXPECT_EQ(std::string(text.data(), 4), std::string(4, '\0'));
    EXPECT_EQ(strClear(nullptr), 0);

    const struct {
        // The lowest value has no positive counterpart in 32 bits, so negating it before taking
        // digits would overflow. It is written as a subtraction because 2147483648 does not fit an
        // int literal.
        LONG value;
        const char *text;
    } numbers[] = {{0, "0"},     {7, "7"},       {123, "123"},       {-45, "-45"},
                   {-1, "-1"},   {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto &n : numbers) {
        std::array<char, 16> buffer{};
        EXPECT_STREQ(itoa(n.value, buffer.data()), n.text);
    }
    std::array<char, 8> word{"abcd"};
    // Returns the length, where ReverseString returns the text.
    EXPECT_EQ(reverse(word.data()), 4);
    EXPECT_STREQ(word.data(), "dcba");

    // Room for two digits and the terminator; a small value keeps its leading zero.
    std::array<char, 3> hex{};
    Byt2Str(hex.data(), 0x0A);
    EXPECT_STREQ(hex.data(), "0A");
    Byt2Str(hex.data(), 0xFF);
    EXPECT_STREQ(hex.data(), "FF");
}
}  // namespace
