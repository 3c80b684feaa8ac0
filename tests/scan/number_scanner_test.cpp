/*
 * Checks the functions that find a number in text, measure it and convert it, and those built on
 * top that follow numbers from line to line. The first group works on plain strings. The second
 * takes a line buffer, a position in it and a cursor; when the line runs out, the next one
 * replaces the buffer's text and scanning starts again at its front. ScanFixture prepares that
 * state for the table tests. Results come back as codes: Found for a number, Ok when there is none
 * to take, and errors for bad text, an early end or a failed read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "scan/scan.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::TempDir;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The three calls form a chain: the start found is measured, and that length limits the
// conversion. Length and value need not agree: "1-2" is measured as three characters but converts
// to 1, so a scan that moves on by the length skips the 2. A sign directly before a point is not
// part of the number, so "-.5" gives 0.5.
TEST(NumberScanner, FindsMeasuresAndConvertsNumbers) {
    struct Row {
        const char* name;
        std::string text;
        int start;  // -1: no number
        int length;
        double value;
    };
    // The high byte and the 7 are separate literals because a hex escape would otherwise take the
    // 7 in as another digit.
    const Row rows[] = {
        {"plus sign", "+5", 0, 2, 5.0},
        {"minus sign", "-5", 0, 2, -5.0},
        {"leading point", ".5", 0, 2, 0.5},
        {"trailing point", "5.", 0, 2, 5.0},
        {"letter e does not start a number", "e5", 1, 1, 5.0},
        {"sign before a point starts at the point", "-.5", 1, 2, 0.5},
        {"D exponent", "1.5D2", 0, 5, 150.0},
        {"d exponent with sign", "1.5d-2", 0, 6, 0.015},
        {"E exponent", "-2.5E+1", 0, 7, -25.0},
        {"two numbers joined by a sign give the first", "1-2", 0, 3, 1.0},
        {"field name and bracket are passed over", "point [ 12.25, 3", 8, 5, 12.25},
        {"sign before a sign", "+-5", 1, 2, -5.0},
        {"a second point ends the conversion", "1.2.3", 0, 5, 1.2},
        {"exponent letter without digits", "1e ", 0, 2, 1.0},
        {"exponent sign without digits", "1e+,", 0, 3, 1.0},
        {"decimal fraction rounds correctly", "0.1", 0, 3, 0.1},
        {"many digits", "3.14159265358979323846264338327950288", 0, 37, 3.14159265358979323846},
        {"high byte before the number", "\xb5" "7", 1, 1, 7.0},
        {"overflow gives infinity", "2E400", 0, 5, kInf},
        {"negative overflow", "-1D999", 0, 6, -kInf},
        {"underflow gives zero", "1e-400", 0, 6, 0.0},
        {"number ends at the terminator", "42", 0, 2, 42.0},
        {"no number", "Separator { ]", -1, 0, 0.0},
        {"lone sign at the end", "x -", -1, 0, 0.0},
        {"empty text", "", -1, 0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const char* start = FindNumberStart(row.text.c_str());
        // Without a start there is nothing to measure or convert.
        if (row.start < 0) {
            EXPECT_EQ(start, nullptr);
            continue;
        }
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start - row.text.c_str(), row.start);
        const int length = NumberLength(start);
        EXPECT_EQ(length, row.length);
        EXPECT_EQ(ConvertNumber(start, length), row.value);
    }
}

// The length wins over what follows in the text: three characters of "1.5D2" give 1.5 and not 150.
// A length of zero gives 0.
TEST(NumberScanner, ConvertNumberReadsOnlyTheGivenLength) {
    EXPECT_EQ(ConvertNumber("1.5D2", 3), 1.5);
    EXPECT_EQ(ConvertNumber("12345", 2), 12.0);
    EXPECT_EQ(ConvertNumber("7", 0), 0.0);
}

// Only a sign and the digits after it count, so "5.7" gives 5 and "1e3" gives 1. Values outside
// the range stop at its nearer end instead of wrapping round. The lowest value is written as a
// subtraction because 2147483648 does not fit an int before the minus sign is applied.
TEST(NumberScanner, ConvertIntegerIsClampedToThirtyTwoBits) {
    struct Row {
        const char* name;
        std::string text;
        int value;
    };
    const Row rows[] = {
        {"plain", "17", 17},
        {"plus", "+5", 5},
        {"minus", "-5", -5},
        {"stops at the point", "5.7", 5},
        {"point first", ".5", 0},
        {"stops at the exponent", "1e3", 1},
        {"stops at a sign", "1-2", 1},
        {"largest", "2147483647", 2147483647},
        {"one above the largest", "2147483648", 2147483647},
        {"lowest", "-2147483648", -2147483647 - 1},
        {"one below the lowest", "-2147483649", -2147483647 - 1},
        {"far above", "99999999999999999999999999", 2147483647},
        {"far below", "-99999999999999999999999999", -2147483647 - 1},
        {"sign only", "-", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ConvertInteger(row.text.c_str(), static_cast<int>(row.text.size())), row.value);
    }
    EXPECT_EQ(ConvertInteger("123", 2), 12);
}

// The number must come first, after white space at most; "abc" and "e5" give 0, which a caller
// cannot tell from a real zero. Here the sign before a point counts, so "-.5" is -0.5, unlike in
// the search with FindNumberStart.
TEST(NumberScanner, ParseDecimalPrefixTakesTheLeadingNumber) {
    struct Row {
        const char* name;
        const char* text;
        double value;
    };
    const Row rows[] = {
        {"integer", "2", 2.0},
        {"leading white space", " \t -1.5", -1.5},
        {"D exponent", "1.5D2", 150.0},
        {"trailing letters", "3x", 3.0},
        {"joined numbers", "1-2", 1.0},
        {"plus and point", "+.5", 0.5},
        {"minus and point", "-.5", -0.5},
        {"two signs", "+-5", 0.0},
        {"letters only", "abc", 0.0},
        {"exponent letter first", "e5", 0.0},
        {"empty", "", 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseDecimalPrefix(row.text), row.value);
    }
}

// Puts the first line of the input in a buffer, as a handler has it.
struct ScanFixture {
    explicit ScanFixture(const std::string& input) : test(input) {
        // Keeps the buffer a valid empty string even before the first line is read.
        buffer[0] = '\0';
        EXPECT_TRUE(ReadLine(buffer, test.cursor));
    }
    testing::StringScan test;
    char buffer[kLineBufferSize];
};

// Ok means here that the input ended without a number, and the buffer then still holds the last
// line read. Digits in a comment are not found, because ReadLine has already cut the comment off.
TEST(NumberScanner, SeekNumberReadsOnUntilALineHoldsANumber) {
    struct Row {
        const char* name;
        std::string input;
        ErrorCode code;
        std::string buffer;
    };
    const Row rows[] = {
        {"number in the buffer", "point [ 1\n2\n", Found, "point [ 1\n"},
        {"number two lines on", "point\n[\n  -.5 ]\n", Found, "  -.5 ]\n"},
        {"comment lines are passed", "point [ # 1 2\n# 3\n4\n", Found, "4\n"},
        {"input ends first", "point\n[ ]\n", Ok, "[ ]\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScanFixture scan(row.input);
        EXPECT_EQ(SeekNumber(scan.buffer, scan.test.cursor), row.code);
        EXPECT_EQ(std::string(scan.buffer), row.buffer);
        EXPECT_EQ(scan.test.Err(), "");
    }
}

// The rest of the line is searched for a number first; only if there is none does a closing
// bracket anywhere in the line end the list. So "1 ] 5" scanned from offset 1 gives 5, while "[ 1
// ] x" scanned from behind its bracket still ends. On a find the position moves just past the
// number: in "1.5 2" it goes from 0 to 3.
TEST(NumberScanner, ReadNumberFollowsTheListAcrossLines) {
    struct Row {
        const char* name;
        std::string input;
        int scanFrom;  // offset into the first line
        ErrorCode code;
        double value;  // 99 when none is stored
        std::string buffer;
        int scanAfter;  // offset into the buffer afterwards
    };
    const Row rows[] = {
        {"number at the scan position", "1.5 2\n", 0, Found, 1.5, "1.5 2\n", 3},
        {"letters before the number", "scaleFactor 2 2 2\n", 0, Found, 2.0, "scaleFactor 2 2 2\n", 13},
        {"next line", "translation 1\n  4\n", 13, Found, 4.0, "  4\n", 3},
        {"over blank and comment lines", "x\n\n# 5\n 6\n", 0, Found, 6.0, " 6\n", 2},
        {"bracket ends the list", "[ 1 2 ]\n3\n", 5, Ok, 99.0, "[ 1 2 ]\n", 5},
        {"bracket before the scan position", "[ 1 ] x\n3\n", 5, Ok, 99.0, "[ 1 ] x\n", 5},
        {"number after the bracket", "1 ] 5\n", 1, Found, 5.0, "1 ] 5\n", 5},
        {"bracket on a later line", "a\n b ]\n7\n", 0, Ok, 99.0, " b ]\n", 0},
        {"input ends", "rotation\n\n", 0, UnexpectedEof, 99.0, "\n", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScanFixture scan(row.input);
        // Points into the buffer itself, as the reader moves it along the line and back to the
        // front for a new one.
        const char* position = scan.buffer + row.scanFrom;
        // No row reads 99, so finding it afterwards shows that nothing was stored.
        double value = 99.0;
        EXPECT_EQ(ReadNumber(scan.test.report, scan.buffer, position, scan.test.cursor, value),
                  row.code);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(std::string(scan.buffer), row.buffer);
        EXPECT_EQ(position - scan.buffer, row.scanAfter);
        EXPECT_EQ(scan.test.Err(), "");
    }
}

// The number is refused instead of being handed on as infinity, and the message quotes it with its
// D exponent.
TEST(NumberScanner, ReadNumberRefusesANumberNoDoubleCanHold) {
    ScanFixture scan("shininess 1.5D999 2\n");
    const char* position = scan.buffer;
    double value = 99.0;
    EXPECT_EQ(ReadNumber(scan.test.report, scan.buffer, position, scan.test.cursor, value),
              SyntaxError);
    EXPECT_EQ(scan.test.Err(), "Number out of range: 1.5D999\n");
}

const char* const kMissing3 = "Missing at least one component of 3 double unit\n";
const char* const kMissing4 = "Missing at least one component of 4 double unit\n";

struct VectorRow {
    const char* name;
    std::string input;
    ErrorCode code;
    double v[4];  // 9 where a component is left unchanged
    const char* err;
};

// A bracket before the first component is the normal end of a list of vectors, so it gives Ok
// without a message. Once one component is read the other two must follow. An early end of the
// input has its own code and no message.
TEST(NumberScanner, ReadVector3ResultsAndMessages) {
    const VectorRow rows[] = {
        {"one line", "translation 1 2 3\n", Found, {1, 2, 3, 9}, ""},
        {"three lines", "translation\n 1\n 2\n 3\n", Found, {1, 2, 3, 9}, ""},
        {"first missing at a bracket is silent", "[ ]\n", Ok, {9, 9, 9, 9}, ""},
        {"second missing", "[ 1 ]\n", SyntaxError, {1, 9, 9, 9}, kMissing3},
        {"third missing", "[ 1\n 2 ]\n", SyntaxError, {1, 2, 9, 9}, kMissing3},
        {"input ends after one", "1\n", UnexpectedEof, {1, 9, 9, 9}, ""},
        {"input ends before any", "center\n", UnexpectedEof, {9, 9, 9, 9}, ""},
    };
    for (const VectorRow& row : rows) {
        SCOPED_TRACE(row.name);
        ScanFixture scan(row.input);
        const char* position = scan.buffer;
        // One place more than the vector needs: the fourth must still be 9 afterwards. Components
        // are stored as they are read, so a failed call can leave the first ones changed.
        double v[4] = {9, 9, 9, 9};
        EXPECT_EQ(ReadVector3(scan.test.report, scan.buffer, position, v, scan.test.cursor),
                  row.code);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], row.v[i]) << i;
        EXPECT_EQ(scan.test.Err(), row.err);
    }
}

// Four components are required from the start, so unlike ReadVector3 a bracket before the first
// one is an error. A brace does not end the search: "rotation" followed by a line with only a
// brace reads on to the end of the input.
TEST(NumberScanner, ReadVector4ResultsAndMessages) {
    const VectorRow rows[] = {
        {"one line", "rotation 0 1 0 1.57\n", Found, {0, 1, 0, 1.57}, ""},
        {"over lines with text between", "rotation\n\n x 0,\n1 ; 0\n 3.5D0 }\n", Found,
         {0, 1, 0, 3.5}, ""},
        {"no component at a bracket", "[ ]\n", SyntaxError, {9, 9, 9, 9}, kMissing4},
        {"fourth missing", "[ 1 2 3 ]\n", SyntaxError, {1, 2, 3, 9}, kMissing4},
        {"input ends", "rotation 0 1\n", UnexpectedEof, {0, 1, 9, 9}, ""},
        {"no number and no bracket reads to the end", "rotation\n}\n", UnexpectedEof,
         {9, 9, 9, 9}, ""},
    };
    for (const VectorRow& row : rows) {
        SCOPED_TRACE(row.name);
        ScanFixture scan(row.input);
        const char* position = scan.buffer;
        double v[4] = {9, 9, 9, 9};
        EXPECT_EQ(ReadVector4(scan.test.report, scan.buffer, position, v, scan.test.cursor),
                  row.code);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], row.v[i]) << i;
        EXPECT_EQ(scan.test.Err(), row.err);
    }
}

// Reading a directory fails at once, which sets the cursor's error indicator.
TEST(NumberScanner, ReadErrorIsCodeSevenEverywhere) {
    // The scan lends only its report here; the four calls share one failing cursor.
    testing::StringScan test("");
    TempDir dir;
    InputCursor* cursor = OpenInputCursor(std::fopen(dir.path.c_str(), "rb"));
    ASSERT_NE(cursor, nullptr);
    char buffer[kLineBufferSize] = "no number here";
    const char* position = buffer;
    double value = 0.0;
    double v[4] = {};
    EXPECT_EQ(SeekNumber(buffer, cursor), ReadError);
    // The failed read empties the buffer, so each call needs its text put back.
    std::strcpy(buffer, "no number here");
    EXPECT_EQ(ReadNumber(test.report, buffer, position, cursor, value), ReadError);
    std::strcpy(buffer, "1");
    // The position is set back as well, since the call before may have moved it.
    position = buffer;
    EXPECT_EQ(ReadVector3(test.report, buffer, position, v, cursor), ReadError);
    // Two components are present, so the failure comes while the third is sought and must not be
    // reported as a missing component.
    std::strcpy(buffer, "1 2");
    position = buffer;
    EXPECT_EQ(ReadVector4(test.report, buffer, position, v, cursor), ReadError);
    EXPECT_EQ(test.Err(), "");
    CloseInputCursor(cursor);
}

}  // namespace
}  // namespace meshcode
