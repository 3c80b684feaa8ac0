/*
 * Checks how lists of numbers are gathered from text lines into a work array and turned into
 * Point3 records. A test puts the first line in a buffer with ReadLine, as the readers expect,
 * then calls the reader for its list kind; that reader goes on through the same cursor and leaves
 * the line it stopped on in the buffer. ReadAnyList and ReadOneList give the table tests one way
 * into the three readers. StringScan holds what they share: the cursor, the report and the work
 * array, which is either fixed or grows up to a ceiling. Records that come back are released by
 * the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "scan/scan.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::StringScan;
using testing::TempDir;

// The result is compared as a distance from the start of the text. Text with nothing but blanks
// gives the terminator and not null, so a caller can look at the character found without a check.
TEST(NumberLists, FirstNonBlankSkipsBlanksAndTabsOnly) {
    struct Row {
        const char* name;
        const char* text;
        int offset;
    };
    const Row rows[] = {
        {"blanks and tabs", "  \t diffuseColor", 4},
        {"nothing to skip", "x", 0},
        {"only blanks gives the terminator", "   ", 3},
        {"line feed is not a blank", " \n", 1},
        {"empty", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FirstNonBlank(row.text) - row.text, row.offset);
    }
}

// The size of the result is the count of numbers, and a minus sign says that a closing bracket or
// brace follows the last one: "1 2 3 ]" gives -3. Zero has no sign, so a line with only a bracket
// looks the same as an empty one and the caller has to test for that itself. "1-2" counts as one
// number with the value 1, which is why "1-2 3" gives 2.
TEST(NumberLists, ReadLineNumbersCountsAndTellsWhetherTheListGoesOn) {
    struct Row {
        const char* name;
        const char* text;
        int result;
        std::vector<double> numbers;
    };
    const Row rows[] = {
        {"blanks", "1 2 3", 3, {1, 2, 3}},
        {"bracket after the last number ends", "1 2 3 ]", -3, {1, 2, 3}},
        {"field name and bracket in front", "point [ 1, 2, 3,", 3, {1, 2, 3}},
        {"commas and semicolons without blanks", "1,2;3\r\n", 3, {1, 2, 3}},
        {"brace after the last number ends", "1 2 }", -2, {1, 2}},
        {"letters between numbers are passed over", "a 1 b 2\t", 2, {1, 2}},
        {"joined numbers", "1-2 3", 2, {1, 3}},
        {"no numbers", "  \n", 0, {}},
        {"no numbers but a bracket", "]", 0, {}},
        {"empty", "", 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        double destination[8] = {};
        // A count of -1 cannot be a real result, so the zero expected in the last rows shows that
        // the function stored it.
        int stored = -1;
        EXPECT_EQ(ReadLineNumbers(row.text, destination, 8, stored), row.result);
        EXPECT_EQ(stored, static_cast<int>(row.numbers.size()));
        EXPECT_EQ(std::vector<double>(destination, destination + stored), row.numbers);
    }
}

// The result still counts all five numbers while only three are stored, so a caller can tell that
// the line did not fit. The fourth place lies outside the given room and keeps its -1 to show that
// nothing was written there.
TEST(NumberLists, ReadLineNumbersStoresNoMoreThanTheRoom) {
    double destination[4] = {0, 0, 0, -1};
    int stored = -1;
    EXPECT_EQ(ReadLineNumbers("1 2 3 4 5 ]", destination, 3, stored), -5);
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(std::vector<double>(destination, destination + 4),
              (std::vector<double>{1, 2, 3, -1}));
}

// The reader of `kind` on the scan's cursor, from the work array's start.
ErrorCode ReadAnyList(StringScan& scan, ListKind kind, char* buffer, int& count, Point3*& records,
                      const double* subtract = nullptr) {
    if (kind == ListKind::Points) {
        return ReadPointArray(scan.report, buffer, count, scan.work, 0, records, scan.cursor,
                              subtract);
    }
    if (kind == ListKind::Triples) {
        return ReadTripleArray(scan.report, buffer, count, scan.work, 0, records, scan.cursor);
    }
    return ReadNumberArray(scan.report, buffer, count, scan.work, 0, scan.cursor);
}

// Calls the reader of one kind on the first line of `input`, with a work
// array of `capacity` numbers; `subtract` is the centre or nullptr.
struct ListResult {
    ErrorCode code = Ok;
    // Starts at an impossible count, so a reader that did not set it is noticed.
    int count = -1;
    std::vector<double> numbers;  // the first numbers of the work array
    // Separate from the scan's work array, so it is still valid after the scan is gone; whoever
    // receives the result has to call ReleasePoints.
    Point3* records = nullptr;
    std::string buffer, out, err;
};

// The scan ends with this function, so the numbers and texts are copied into the result before it
// returns. The caller chooses how many numbers are copied and must not ask for more than the
// capacity.
ListResult ReadOneList(const std::string& input, ListKind kind, const double* subtract,
                       int capacity, std::size_t numbersShown) {
    StringScan scan(input, capacity);
    ListResult result;
    char buffer[kLineBufferSize] = "";
    // The readers take the keyword's line from the buffer and not from the cursor, so it has to be
    // read before they are called.
    EXPECT_TRUE(ReadLine(buffer, scan.cursor));
    result.code = ReadAnyList(scan, kind, buffer, result.count, result.records, subtract);
    const double* numbers = scan.work.numbers.get();
    result.numbers.assign(numbers, numbers + numbersShown);
    result.buffer = buffer;
    result.out = scan.Out();
    result.err = scan.Err();
    return result;
}

// The count is in points, not in numbers: two points give six values in the order x, y, z. With a
// count of zero the pointer is not read.
std::vector<double> Flatten(const Point3* points, int count) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.insert(values.end(), {points[i].x, points[i].y, points[i].z});
    return values;
}

// The two progress texts differ by one word: point and triple lists print this one, number lists
// the next.
const char* const kFoundThe = "\tFound the beginning of array\n";
const char* const kFound = "\tFound beginning of array\n";

// Covers what ends a list: a closing bracket or brace after the last number, a line without
// numbers once some were found, the end of the input, and for colour and number lists a line that
// starts with the next field's name. Before the first number, empty lines are passed over.
TEST(NumberLists, ListsEndWhereTheirLinesSay) {
    struct Row {
        const char* name;
        ListKind kind;
        std::string input;
        ErrorCode code;
        int count;
        std::vector<double> values;  // points of the records, or the numbers read
        std::string buffer;          // the line the reader stopped on
        std::string err;
    };
    // Short names keep the rows of the table narrow.
    const ListKind P = ListKind::Points, T = ListKind::Triples, N = ListKind::Numbers;
    const std::vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    // The buffer column matters as much as the values, because the caller carries on from that
    // line. With "ambientColor 0.1 0.2 0.3" followed by a diffuseColor line, the list ends with
    // one triple and the diffuseColor line stays in the buffer unread. A point list has no such
    // stop, so the 4 5 6 behind diffuseColor become its second point.
    const Row rows[] = {
        {"brackets on one line", P, "point [ 0 0 0, 1 0 0, 1 1 0 ]\n}\n", Ok, 9, square,
         "point [ 0 0 0, 1 0 0, 1 1 0 ]\n", ""},
        {"one point per line", P, "point [\n0 0 0,\n1 0 0,\n1 1 0\n]\n}\n", Ok, 9, square, "]\n",
         ""},
        {"no brackets, the node's brace after the last number", P,
         "            { point 0 0 0 1 0 0\n 1 1 0 }\n0 0 0\n", Ok, 9, square, " 1 1 0 }\n", ""},
        {"a blank line ends the list",
         P,
         "point [ 0 0 0,\n\n1 0 0 ]\n",
         Ok,
         3,
         {0, 0, 0},
         "\n",
         ""},
        {"a comment-only line ends the list",
         P,
         "point [ 0 0 0,\n# gap\n1 0 0 ]\n",
         Ok,
         3,
         {0, 0, 0},
         "",
         ""},
        {"semicolons and commas without blanks", P, "point [0,0,0;1,0,0;1,1,0]\n", Ok, 9, square,
         "point [0,0,0;1,0,0;1,1,0]\n", ""},
        {"carriage returns",
         P,
         "point [ 1 2 3,\r\n4 5 6 ]\r\n",
         Ok,
         6,
         {1, 2, 3, 4, 5, 6},
         "4 5 6 ]\r\n",
         ""},
        {"numbers start on a later line",
         P,
         "point\n\n[ 1 2 3 ]\n",
         Ok,
         3,
         {1, 2, 3},
         "[ 1 2 3 ]\n",
         ""},
        {"runs into the end of the input",
         P,
         "point [ 0 0 0\n1 0 0\n",
         Ok,
         6,
         {0, 0, 0, 1, 0, 0},
         "1 0 0\n",
         ""},
        {"seven numbers give two points",
         P,
         "point [ 1 2 3 4 5 6 7 ]\n",
         Ok,
         7,
         {1, 2, 3, 4, 5, 6},
         "point [ 1 2 3 4 5 6 7 ]\n",
         ""},
        {"eight numbers give two points",
         P,
         "point [ 1 2 3 4 5 6 7 8 ]\n",
         Ok,
         8,
         {1, 2, 3, 4, 5, 6},
         "point [ 1 2 3 4 5 6 7 8 ]\n",
         ""},
        {"two numbers give no points", P, "vector [ 1 2 ]\n", Ok, 2, {}, "vector [ 1 2 ]\n", ""},
        {"no number before the end",
         P,
         "point [\n]\n",
         SyntaxError,
         0,
         {},
         "]\n",
         "Expected array of numbers after Coordinate3/Normal specifier\n"},
        {"a colour list stops before the next field",
         T,
         "ambientColor 0.1 0.2 0.3\n  \tdiffuseColor 1 0 0\n",
         Ok,
         1,
         {0.1, 0.2, 0.3},
         "  \tdiffuseColor 1 0 0\n",
         ""},
        {"every field letter stops a colour list",
         T,
         "diffuseColor 1 0 0\n 0 1 0\nspecularColor 1 1 1\n",
         Ok,
         2,
         {1, 0, 0, 0, 1, 0},
         "specularColor 1 1 1\n",
         ""},
        {"a bracketed colour list over lines",
         T,
         "emissiveColor [ 1 0 0,\n 0 1 0 ]\n",
         Ok,
         2,
         {1, 0, 0, 0, 1, 0},
         " 0 1 0 ]\n",
         ""},
        {"a point list does not stop at field letters",
         P,
         "point 1 2 3\ndiffuseColor 4 5 6\n",
         Ok,
         6,
         {1, 2, 3, 4, 5, 6},
         "diffuseColor 4 5 6\n",
         ""},
        {"triples: no number before the end",
         T,
         "diffuseColor\n}\n",
         SyntaxError,
         0,
         {},
         "}\n",
         "Expected array of numbers after specifier\n"},
        {"transparency list",
         N,
         "transparency [ 0.5, 0.25 ]\n",
         Ok,
         2,
         {0.5, 0.25},
         "transparency [ 0.5, 0.25 ]\n",
         ""},
        {"transparency stops before the next field",
         N,
         "transparency 0.5\n 0.75\nshininess 0.2\n",
         Ok,
         2,
         {0.5, 0.75},
         "shininess 0.2\n",
         ""},
        {"numbers: no number before the end",
         N,
         "transparency\n",
         SyntaxError,
         0,
         {},
         "transparency\n",
         "Expected array of numbers after specifier\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only number lists are compared through the work array, so for the other kinds no numbers
        // are copied out.
        ListResult result = ReadOneList(row.input, row.kind, nullptr, kWorkArrayCapacity,
                                        row.kind == N ? row.values.size() : 0);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.buffer, row.buffer);
        EXPECT_EQ(result.err, row.err);
        const std::string progress = row.kind == N ? kFound : kFoundThe;
        // The progress text is expected only after success; a refused list prints nothing to the
        // normal output.
        EXPECT_EQ(result.out, row.code == Ok ? progress : "");
        // A failed list has no records to compare or release, and its count is not checked.
        if (row.code != Ok) {
            EXPECT_EQ(result.records, nullptr);
            continue;
        }
        EXPECT_EQ(result.count, row.count);
        if (row.kind == N) {
            EXPECT_EQ(result.numbers, row.values);
            continue;
        }
        // Point lists count numbers, so 7 or 8 numbers divide down to two points and the rest is
        // dropped. Triple lists already count in threes.
        const int points = row.kind == T ? result.count : result.count / 3;
        // Holds even for the list of two numbers, which gives zero points but still a block that
        // has to be released.
        ASSERT_NE(result.records, nullptr);
        EXPECT_EQ(Flatten(result.records, points), row.values);
        ReleasePoints(result.records);
    }
}

// With the centre 1, 2, 3 the point 3, 1, 1 becomes 2, -1, -2. A normal goes through the same
// reader, so it is the null pointer that keeps its direction from being shifted.
TEST(NumberLists, CentreIsSubtractedFromPointsOnlyWhenAsked) {
    struct Row {
        const char* name;
        double centre[3];
        bool subtract;
        std::vector<double> point;
    };
    const Row rows[] = {
        {"x centre subtracted from a point", {2, 0, 0}, true, {1, 1, 1}},
        {"all three components", {1, 2, 3}, true, {2, -1, -2}},
        {"a normal keeps its values", {2, 0, 0}, false, {3, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ListResult result = ReadOneList("point [ 3 1 1 ]\n", ListKind::Points,
                                        row.subtract ? row.centre : nullptr, kWorkArrayCapacity, 3);
        ASSERT_EQ(result.code, Ok);
        ASSERT_EQ(result.count, 3);
        EXPECT_EQ(Flatten(result.records, 1), row.point);
        // The subtraction happens in the records, not in the numbers they were made from.
        EXPECT_EQ(result.numbers,
                  (std::vector<double>{3, 1, 1}));  // the work array keeps the text's values
        ReleasePoints(result.records);
    }
}

TEST(NumberLists, ColourListsAreNeverRecentred) {
    // The centre given to a point list is not handed to a colour list.
    ListResult result =
        ReadOneList("diffuseColor 3 1 1\n", ListKind::Triples, nullptr, kWorkArrayCapacity, 0);
    ASSERT_EQ(result.code, Ok);
    EXPECT_EQ(Flatten(result.records, result.count), (std::vector<double>{3, 1, 1}));
    ReleasePoints(result.records);
}

// Each number takes two characters, a digit and a blank, so up to 127 of them and a line feed fit
// in one piece of 255. The lines of 120 used below are therefore read in one go.
std::string Numbers(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(i % 10) + " ";
    return text;
}

std::string NumberLine(int count) { return Numbers(count) + "\n"; }

// The destination is a heap block of exactly `capacity` doubles, so the
// address sanitizer sees any store at or beyond the capacity.
TEST(NumberLists, NothingIsStoredAtOrBeyondTheCapacity) {
    // Two limits are tested. Before each line more than 20 places must be free: with 26 places,
    // two lines of three leave exactly 20 and the third line is refused. Within a line, numbers
    // are stored until the array is full, so 120 numbers in 100 places stop at 100.
    struct Row {
        const char* name;
        ListKind kind;
        std::string input;
        int capacity;
        ErrorCode code;
        std::string err;
    };
    const ListKind P = ListKind::Points, T = ListKind::Triples, N = ListKind::Numbers;
    const std::string p = "Too many coordinates for internal work array (so far: ";
    // Triple lists share this text with number lists, and the figure in it counts single numbers:
    // 6 after two triples.
    const std::string n = "Too many numbers for internal work array (so far: ";
    // The row that fills all 50 places succeeds because its bracket ends the list before the free
    // places would be tested again.
    const Row rows[] = {
        {"margin: one place above it reads the line", P, "1 2 3 ]\n", 21, Ok, ""},
        {"margin: exactly at it", P, "1 2 3 ]\n", 20, WorkArrayFull, p + "0)\n"},
        {"margin: below it", N, "1 2 3 ]\n", 19, WorkArrayFull, n + "0)\n"},
        {"margin tested before each line", T, "1 2 3\n4 5 6\n7 8 9 ]\n", 26, WorkArrayFull,
         n + "6)\n"},
        {"a line of 120 numbers with 100 places", P, NumberLine(120), 100, WorkArrayFull,
         p + "100)\n"},
        {"the numbers of the line that fit are counted", N, NumberLine(30) + NumberLine(120), 100,
         WorkArrayFull, n + "100)\n"},
        {"a line that exactly fills the capacity", T, "[ " + Numbers(50) + "]\n", 50, Ok, ""},
        {"one number more than the capacity", T, NumberLine(51), 50, WorkArrayFull, n + "50)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StringScan test(row.input, row.capacity);
        char buffer[kLineBufferSize] = "";
        ASSERT_TRUE(ReadLine(buffer, test.cursor));
        int count = -1;
        Point3* records = nullptr;
        const ErrorCode code = ReadAnyList(test, row.kind, buffer, count, records);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(test.Err(), row.err);
        if (row.code != Ok) {
            // Being full part way through must not hand back the points read so far.
            EXPECT_EQ(records, nullptr);
        }
        ReleasePoints(records);
    }
}

// The real work array filled to its last place by a long coordinate list.
TEST(NumberLists, WorkArrayFillsToItsLastPlace) {
    std::string input = "point [\n";
    // Leaves just more than the margin free, so that the last line is still accepted. With 100000
    // places and a margin of 20 this gives 3332 lines, or 99960 numbers, and 40 free places.
    const int lines = (kWorkArrayCapacity - kWorkArrayMargin - 1) / 30;  // 30 numbers each
    for (int i = 0; i < lines; ++i) input += NumberLine(30);
    // Only the first 40 of these 120 numbers fit, which takes the count to exactly the capacity
    // named in the message.
    input += NumberLine(120);
    StringScan test(input);
    char buffer[kLineBufferSize] = "";
    ASSERT_TRUE(ReadLine(buffer, test.cursor));
    int count = -1;
    Point3* records = nullptr;
    EXPECT_EQ(ReadAnyList(test, ListKind::Points, buffer, count, records), WorkArrayFull);
    EXPECT_EQ(test.Err(), "Too many coordinates for internal work array (so far: 100000)\n");
    EXPECT_EQ(records, nullptr);
}

// A growing work array doubles before a line could fill it: the list is
// read whole at its position, and the numbers before it move with it.
TEST(NumberLists, AGrowingWorkArrayKeepsWhatItHolds) {
    std::string input = "transparency [\n";
    for (int i = 0; i < 70; ++i) input += NumberLine(10);
    input += "]\n";
    // The same input runs both ways: 100 places are taken in front and 700 numbers follow, so 300
    // fixed places cannot hold it.
    for (bool grows : {false, true}) {
        SCOPED_TRACE(grows ? "grows" : "fixed");
        StringScan test(input, 300, grows);
        // Values below zero do not occur in the list, so an element overwritten or left behind
        // when the array grows shows up.
        for (int i = 0; i < 100; ++i) test.work.numbers[i] = -i;
        char buffer[kLineBufferSize] = "";
        ASSERT_TRUE(ReadLine(buffer, test.cursor));
        int count = -1;
        // The list starts at place 100, behind the numbers stored above.
        const ErrorCode code =
            ReadNumberArray(test.report, buffer, count, test.work, 100, test.cursor);
        if (!grows) {
            EXPECT_EQ(code, WorkArrayFull);
            EXPECT_EQ(test.work.capacity, 300);
            continue;
        }
        ASSERT_EQ(code, Ok);
        // The count covers this list alone, not the 100 numbers in front of it.
        EXPECT_EQ(count, 700);
        EXPECT_EQ(test.work.capacity, 1200);  // 300 doubled twice: 100 + 700 + a line's room
        for (int i = 0; i < 100; ++i) ASSERT_EQ(test.work.numbers[i], -i) << i;
        for (int i = 0; i < 700; ++i) ASSERT_EQ(test.work.numbers[100 + i], i % 10) << i;
        EXPECT_EQ(test.Err(), "");
    }
}

// A growing work array stops at its ceiling with a refusal (code 6 and the
// list's message), never by running out of memory.
TEST(NumberLists, AGrowingWorkArrayStopsAtItsCeiling) {
    // The list has 300 lines of 9, or 2700 numbers. From 300 places the array doubles to 1200 and
    // has to stop there under the lower ceiling; under the higher one it goes on to 4800 and holds
    // the whole list.
    struct Row {
        ListKind kind;
        const char* field;
        const char* message;
    };
    const Row rows[] = {
        {ListKind::Points, "point [\n", "Too many coordinates for internal work array (so far: "},
        {ListKind::Numbers, "transparency [\n",
         "Too many numbers for internal work array (so far: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        std::string input = row.field;
        for (int i = 0; i < 300; ++i) input += NumberLine(9);
        input += "]\n";
        for (int ceiling : {1200, 4800}) {
            StringScan test(input, 300, true);
            // Set before the reader runs, since the reader is what makes the array grow.
            test.work.ceiling = ceiling;
            char buffer[kLineBufferSize] = "";
            ASSERT_TRUE(ReadLine(buffer, test.cursor));
            int count = -1;
            Point3* records = nullptr;
            const ErrorCode code = ReadAnyList(test, row.kind, buffer, count, records);
            // Released before the two outcomes part, so neither path leaks the points.
            ReleasePoints(records);
            if (ceiling == 4800) {  // room for the 2700 numbers
                EXPECT_EQ(code, Ok) << test.Err();
                EXPECT_EQ(count, 2700);
                continue;
            }
            EXPECT_EQ(code, WorkArrayFull);
            EXPECT_EQ(test.work.capacity, ceiling);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the message and leaves the count after it open.
            EXPECT_EQ(test.Err().rfind(row.message, 0), 0u) << test.Err();
        }
    }
}

// A point list that grew the work array becomes the points itself, less the
// centre, and the work array starts afresh at its first size: the list's
// numbers are never held twice.
TEST(NumberLists, AGrownPointListBecomesThePoints) {
    const int points = 40000;  // 120000 numbers: more than the first work array holds
    std::string input = "point [\n";
    for (int k = 0; k < points; ++k) {
        // For k = 8 the line is "8 1 -3,". When k divides by 5 the text is -0, which still
        // compares equal to the 0 expected later.
        input +=
            std::to_string(k) + " " + std::to_string(k % 7) + " -" + std::to_string(k % 5) + ",\n";
    }
    input += "]\n";
    const double centre[3] = {1.0, 2.0, 3.0};
    // The cast gives both entries the same type; a bare nullptr beside an array would not form a
    // list.
    for (const double* subtract : {static_cast<const double*>(nullptr), centre}) {
        SCOPED_TRACE(subtract == nullptr ? "no centre" : "a centre");
        StringScan test(input, kWorkArrayCapacity, true);
        char buffer[kLineBufferSize] = "";
        ASSERT_TRUE(ReadLine(buffer, test.cursor));
        int count = -1;
        Point3* records = nullptr;
        ASSERT_EQ(ReadAnyList(test, ListKind::Points, buffer, count, records, subtract), Ok);
        ASSERT_EQ(count, 3 * points);
        // The grown block has left the work array, so the capacity is back at its first value
        // although 120000 numbers were read.
        EXPECT_EQ(test.work.capacity, kWorkArrayCapacity);
        // The points and the new work array must be separate blocks, or the next list would write
        // over the points.
        EXPECT_NE(static_cast<void*>(records), static_cast<void*>(test.work.numbers.get()));
        const double none[3] = {0.0, 0.0, 0.0};
        // Zeros stand in for a missing centre, so one set of checks serves both runs. With the
        // centre, k = 8 has to give 7, -1, -6.
        const double* s = subtract != nullptr ? subtract : none;
        for (int k = 0; k < points; ++k) {
            ASSERT_EQ(records[k].x, k - s[0]) << k;
            ASSERT_EQ(records[k].y, k % 7 - s[1]) << k;
            ASSERT_EQ(records[k].z, -(k % 5) - s[2]) << k;
        }
        ReleasePoints(records);
    }
}

// Reading a directory fails, which sets the cursor's error indicator.
TEST(NumberLists, ReadErrorIsCodeSeven) {
    // Every first line lacks a closing bracket, so the reader has to ask for another line and
    // meets the failure there. Numbers already read are given up: the result is the error, with no
    // records.
    struct Row {
        const char* name;
        ListKind kind;
        const char* firstLine;
    };
    const Row rows[] = {
        {"while seeking the first number", ListKind::Points, "point ["},
        {"after the first line", ListKind::Points, "point [ 1 2 3"},
        {"colour list after the first line", ListKind::Triples, "diffuseColor 1 2 3"},
        {"transparency after the first line", ListKind::Numbers, "transparency 0.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StringScan test("");
        TempDir dir;
        // The scan's own cursor is closed before its pointer is replaced, as nothing else would
        // refer to it afterwards.
        CloseInputCursor(test.cursor);
        test.cursor = OpenInputCursor(std::fopen(dir.path.c_str(), "rb"));
        ASSERT_NE(test.cursor, nullptr);
        char buffer[kLineBufferSize];
        // A directory gives no lines, so the keyword's line is put in the buffer by hand.
        std::snprintf(buffer, sizeof buffer, "%s", row.firstLine);
        int count = -1;
        Point3* records = nullptr;
        const ErrorCode code = ReadAnyList(test, row.kind, buffer, count, records);
        EXPECT_EQ(code, ReadError);
        EXPECT_EQ(records, nullptr);
        // The code alone tells of a read error; the reader writes no message for it.
        EXPECT_EQ(test.Err(), "");
    }
}

// The value reported is the first on its line that no double can hold,
// whichever position it has there.
TEST(NumberLists, NumbersBeyondTheRangeOfADoubleEndTheList) {
    // A value such as 1e999 would become infinity, so the list is refused as a syntax error. The
    // message repeats the number as it stands in the text, with its D. In the second row -2D999
    // comes before 1e400 and is the one named.
    struct Row {
        const char* name;
        const char* firstLine;
        const char* input;  // the lines after the first
        const char* err;
    };
    const Row rows[] = {
        {"on the keyword's line", "point [ 1 2 3, 4 1e999 6,", "7 8 9 ]\n",
         "Number out of range: 1e999\n"},
        {"third on a later line", "point [ 1 2 3,", " 4 5 -2D999 1e400 ]\n",
         "Number out of range: -2D999\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StringScan test(row.input);
        char buffer[kLineBufferSize];
        std::snprintf(buffer, sizeof buffer, "%s", row.firstLine);
        int count = -1;
        Point3* records = nullptr;
        EXPECT_EQ(ReadAnyList(test, ListKind::Points, buffer, count, records), SyntaxError);
        EXPECT_EQ(records, nullptr);
        EXPECT_EQ(test.Err(), row.err);
    }
}

// A count of 8 gives two points and drops 7 and 8; with 1 subtracted from each component, a count
// of 7 gives 0 to 5. A count below three still gives a block that is not null and has to be
// released.
TEST(NumberLists, MakePointsTakesWholeTriples) {
    const double numbers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const double centre[3] = {1, 1, 1};
    struct Row {
        const char* name;
        int count;
        const double* subtract;
        std::vector<double> values;
    };
    const Row rows[] = {
        {"none", 0, nullptr, {}},
        {"fewer than three", 2, nullptr, {}},
        {"two left over are dropped", 8, nullptr, {1, 2, 3, 4, 5, 6}},
        {"with a vector subtracted", 7, centre, {0, 1, 2, 3, 4, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Point3* points = MakePoints(numbers, row.count, row.subtract);
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(Flatten(points, row.count / 3), row.values);
        ReleasePoints(points);
    }
}

}  // namespace
}  // namespace meshcode
