// Input scanning: lines with comments removed, DEF names, numbers, fixed
// vectors and number lists read into the work array.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/base.h"

namespace meshcode {

constexpr int kLineBufferSize = 256;  // one read holds at most 255 characters
constexpr int kDefNameSize = 256;
constexpr int kWorkArrayMargin = 20;  // free places required before each line

struct Point3 {
    double x, y, z;
};

// ---- line reader --------------------------------------------------------

// Next line (or next 255-character piece of a longer one) with everything
// from the first "#" removed. False at end of input or on a read error; the
// caller tells them apart with InputFailed/InputEnded on the cursor.
bool ReadLine(char* buffer, InputCursor* cursor);

// Code at most 32 when taken as a signed byte: controls, blank, bytes 128-255.
inline bool IsSeparatorChar(char c) { return static_cast<signed char>(c) <= 32; }

// ---- words and DEF names ------------------------------------------------

// What may stand on either side of a whole word.
enum class WordEdges : unsigned char {
    Separators,         // the text's start or end, or a separator character
    SeparatorsOrBrace,  // the same, or a "{" right after the word
    NonNameChars,       // anything but a letter, a digit or "_"
};
// The first whole-word occurrence of `word` (`length` characters) in `text`
// that starts before `limit` (nullptr: anywhere), or nullptr.
const char* FindWord(const char* text, const char* word, std::size_t length, WordEdges edges,
                     const char* limit = nullptr);

// Where the name after the text's first "DEF" may start: that "DEF" stands
// at the start or after a separator and a separator follows it; the
// position after that separator. npos when there is no such "DEF".
std::size_t DefNameStart(std::string_view text);
// Name given by "DEF name" in the text in front of a keyword, as the DEF
// comments write it (every character from the name's start on but blanks
// and bytes 128-255); false if none. Written to `name` (kDefNameSize bytes).
bool ExtractDefName(const char* text, char* name);
// The same name as a USE refers to it: the word after the "DEF" and its
// separators, up to a separator or a brace; empty when there is none.
std::string FirstDefName(std::string_view text);
// Where such a name that starts at `name` ends: at a separator or a brace.
const char* UseNameEnd(const char* name);

// ---- number scanner -----------------------------------------------------

// First position that starts a number (digit, or ".", "+", "-" before a
// digit), or nullptr.
const char* FindNumberStart(const char* text);
// Characters from `start` that belong to "01234567890DdEe.+-".
int NumberLength(const char* start);
// Decimal value of a number's text of `length` characters (at most the
// first 255 are read); "D"/"d" are exponent letters. Overflow gives an
// infinity, underflow zero; a text that is no number gives 0.
double ConvertNumber(const char* text, int length);
// Integer value of a number's text, strtol-like, clamped to 32 bits.
int ConvertInteger(const char* text, int length);
// Number written after a command-line switch: leading white space skipped,
// the longest decimal prefix counts, none gives 0.
double ParseDecimalPrefix(const char* text);

// Every value written goes to a GLfloat: its magnitude may be at most
// FLT_MAX (which passes); infinities and NaN never pass.
inline bool IsFloatValue(double value) { return std::fabs(value) <= FLT_MAX; }

// A number beyond the range of a GLfloat cannot be written as C code: it is
// refused with a message naming its text (SyntaxError).
ErrorCode ReportOutOfRange(const Reporter& report, const char* text, int length);
// Start of the number text that ends at `end`, the scan position a reader
// left in `line`; found by walking the line's numbers from its start as the
// readers do. nullptr when no number ends there.
const char* NumberTextEndingAt(const char* line, const char* end);
// Ok when `value`, computed from the number whose text ends at `end` in
// `line`, fits a GLfloat; otherwise that number is reported out of range.
ErrorCode CheckComputedValue(const Reporter& report, double value, const char* line,
                             const char* end);

// Found (1) when the buffer, or a line read after it, holds a number start;
// Ok (0) when the input ends first; ReadError (7).
ErrorCode SeekNumber(char* buffer, InputCursor* cursor);
// Found with the value; Ok when no number follows and the buffer holds "]";
// ReadError; UnexpectedEof.
ErrorCode ReadNumber(const Reporter& report, char* buffer, const char*& scan, InputCursor* cursor,
                     double& value);
// Found when all three were read; Ok/7/12 silently when the first is
// missing; SyntaxError with a message when a later one is missing.
ErrorCode ReadVector3(const Reporter& report, char* buffer, const char*& scan, double v[3],
                      InputCursor* cursor);
// Found when all four were read; SyntaxError with a message when any is missing
// (then `brokeOff`, when given, is set) or a number is out of range.
ErrorCode ReadVector4(const Reporter& report, char* buffer, const char*& scan, double v[4],
                      InputCursor* cursor, bool* brokeOff = nullptr);

// ---- number lists -------------------------------------------------------

const char* FirstNonBlank(const char* text);
// Numbers of one line stored at `destination` (at most `room` of them are
// stored); the count, negated when the list ends on this line. `stored`
// receives how many were stored; a count above `room` means the line held
// more numbers than fit.
int ReadLineNumbers(const char* text, double* destination, int room, int& stored);

// Which list a reader reads; decides its messages and stops.
enum class ListKind { Points, Numbers, Triples };

// A list is read into the work array from `position` on: it may use the
// places up to the array's capacity, or, when the array grows, double it
// (the array moves; the numbers keep their position in it).
ErrorCode ReadNumberArray(const Reporter& report, char* buffer, int& count, WorkArray& work,
                          int position, InputCursor* cursor);
ErrorCode ReadTripleArray(const Reporter& report, char* buffer, int& count, WorkArray& work,
                          int position, Point3*& records, InputCursor* cursor);
// The refusal of a list that the work array cannot hold, with `position`
// numbers before it: "Too many coordinates/numbers for internal work
// array", or, where lists kept from a growing array share its ceiling, the
// message that counts all numbers held. WorkArrayFull.
ErrorCode ReportTooManyNumbers(const Reporter& report, const WorkArray& work, int position,
                               ListKind kind, int count);
// A list of triples left in the work array at `position` (`count` numbers).
ErrorCode ReadTripleNumbers(const Reporter& report, char* buffer, int& count, WorkArray& work,
                            int position, InputCursor* cursor);
ErrorCode ReadPointArray(const Reporter& report, char* buffer, int& count, WorkArray& work,
                         int position, Point3*& records, InputCursor* cursor,
                         const double* subtract);  // nullptr: none
// New block of count / 3 records (each minus `subtract` when given), or
// nullptr when no memory is left. Release with ReleasePoints.
Point3* MakePoints(const double* numbers, int count, const double* subtract);
void ReleasePoints(Point3* points);

// ---- laid-out copy (whole-scene mode) -----------------------------------

// Inside a string of the copy these bytes stand for what the line reading
// would take for a comment, a quote that ends the string, or a node brace.
constexpr char kStandInHash = '\x1c';
constexpr char kStandInQuote = '\x1d';
constexpr char kStandInOpenBrace = '\x1e';
constexpr char kStandInCloseBrace = '\x1f';

// Writes to `out` the input after its header line as a VRML 1.0 reader
// reads it, laid out so that the line reading finds what it expects:
// comments and blank lines gone; "DEF name Keyword {" (joined across lines)
// on a line of its own, as is "USE name", every field outside a list and
// every "}"; an empty list "[ ]" on its field's line; a value keeps to its
// input line otherwise. String values are kept in Info nodes only, with the
// stand-ins above; a list of face indices ends with -1. ReadError when the
// input cannot be read or the copy cannot be written; WorkArrayFull with a
// message (and `marks.refusedLine` set) when a word or string reaches
// `marks.tokenCeiling` bytes or the marks their ceiling.
ErrorCode LayOutScene(const Reporter& report, FILE* in, FILE* out, LineMarks& marks);
// The input line (from 1) that the copy's line `copyLine` (from 1) came from.
std::int64_t OriginalLine(const LineMarks& marks, std::int64_t copyLine);
// A string's text of the copy with its stand-ins turned back.
std::string RestoreStringText(std::string_view text);

}  // namespace meshcode
