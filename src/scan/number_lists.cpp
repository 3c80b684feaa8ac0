// Lists of numbers that run over many lines, read into the work array, and
// the blocks of points made from them.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "scan/scan.h"

namespace meshcode {

namespace {

// Only these may follow a line's last number for the list to go on.
bool OnlySeparatorsLeft(const char* text) { return text[std::strspn(text, " \t\n,;\r")] == '\0'; }

// First letters of the Material fields: such a line starts the next field.
bool IsFieldLetter(char c) { return c != '\0' && std::strchr("adest", c) != nullptr; }

ErrorCode ReportExpected(const Reporter& report, ListKind kind) {
    if (kind == ListKind::Points) {
        Report(report, "Expected array of numbers after Coordinate3/Normal specifier\n");
    } else {
        Report(report, "Expected array of numbers after specifier\n");
    }
    return SyntaxError;
}

void ReportListStart(const Reporter& report, ListKind kind) {
    if (kind == ListKind::Numbers) {
        Progress(report, "\tFound beginning of array\n");
    } else {
        Progress(report, "\tFound the beginning of array\n");
    }
}

// Start of the line's number number `i` (from 0), as ReadLineNumbers found it.
const char* NthNumberStart(const char* line, int i) {
    const char* start = FindNumberStart(line);
    for (int k = 0; k < i; ++k) start = FindNumberStart(start + NumberLength(start));
    return start;
}

// The first number of the line whose value no GLfloat can hold, if any of
// the `stored` values read from it is one.
ErrorCode CheckLineRange(const Reporter& report, const char* line, const double* values,
                         int stored) {
    for (int i = 0; i < stored; ++i) {
        if (IsFloatValue(values[i])) continue;
        const char* start = NthNumberStart(line, i);
        return ReportOutOfRange(report, start, NumberLength(start));
    }
    return Ok;
}

// The first number of a point list that, less its axis of the centre, no
// GLfloat can hold. Its text is kept, as its line is gone when the points
// are made.
struct CentreOverflow {
    const double* centre = nullptr;
    int index = -1;  // position in the list; -1: none so far
    int length = 0;
    char text[kLineBufferSize] = {};
};

// `first` is the list position of the line's first stored value.
void NoteCentreOverflow(const char* line, const double* values, int first, int stored,
                        CentreOverflow& overflow) {
    if (overflow.centre == nullptr || overflow.index >= 0) return;
    for (int i = 0; i < stored; ++i) {
        if (IsFloatValue(values[i] - overflow.centre[(first + i) % 3])) continue;
        const char* start = NthNumberStart(line, i);
        overflow.index = first + i;
        overflow.length = NumberLength(start);
        if (overflow.length > kLineBufferSize - 1) overflow.length = kLineBufferSize - 1;
        std::memcpy(overflow.text, start, static_cast<std::size_t>(overflow.length));
        return;
    }
}

// "[", then "]" with nothing but separators between.
bool HoldsEmptyList(const char* text) {
    const char* open = std::strchr(text, '[');
    return open != nullptr && open[1 + std::strspn(open + 1, " \t\r\n,")] == ']';
}

// A growing work array makes room before each line for the most numbers a
// line can hold.
ErrorCode MakeRoom(WorkArray& work, int position, int count) {
    while (work.capacity - position - count < kLineBufferSize) {
        const ErrorCode code = GrowWorkArray(work);
        if (code != Ok) return code;
    }
    return Ok;
}

// Reads the list that starts in `buffer` (or on a later line) into the work
// array from `position` on, line by line, until a line ends it. Never stores
// at or beyond the array's capacity.
ErrorCode ReadList(const Reporter& report, char* buffer, int& count, WorkArray& work, int position,
                   InputCursor* cursor, ListKind kind, CentreOverflow* overflow = nullptr) {
    count = 0;
    if (work.vrmlLists && HoldsEmptyList(buffer)) return Ok;
    const ErrorCode seek = SeekNumber(buffer, cursor);
    if (seek == ReadError) return ReadError;
    if (seek == Ok) return ReportExpected(report, kind);
    ReportListStart(report, kind);
    for (;;) {
        if (work.grows) {
            const ErrorCode room = MakeRoom(work, position, count);
            if (room == WorkArrayFull)
                return ReportTooManyNumbers(report, work, position, kind, count);
            if (room != Ok) return room;
        }
        const int usable = work.grows && WorkArrayLimit(work) < work.capacity ? WorkArrayLimit(work)
                                                                              : work.capacity;
        const int capacity = usable - position;
        if (count + kWorkArrayMargin >= capacity)
            return ReportTooManyNumbers(report, work, position, kind, count);
        double* destination = work.numbers.get() + position + count;
        int stored = 0;
        const int read = ReadLineNumbers(buffer, destination, capacity - count, stored);
        const ErrorCode range = CheckLineRange(report, buffer, destination, stored);
        if (range != Ok) return range;
        if (overflow != nullptr) NoteCentreOverflow(buffer, destination, count, stored, *overflow);
        count += stored;
        if (stored < std::abs(read))
            return ReportTooManyNumbers(report, work, position, kind, count);
        if (read <= 0) break;
        // The end of the input inside a list is no error: what was read is used.
        if (!ReadLine(buffer, cursor)) break;
        if (kind != ListKind::Points && IsFieldLetter(*FirstNonBlank(buffer))) break;
        // The laid-out copy starts every field on a line of its own.
        if (work.vrmlLists && std::islower(static_cast<unsigned char>(*FirstNonBlank(buffer)))) {
            break;
        }
    }
    return InputFailed(cursor) ? ReadError : Ok;
}

static_assert(sizeof(Point3) == 3 * sizeof(double), "a point is three numbers in a row");

// A list that grew the work array becomes the points itself, less the
// centre in place: no second copy of it is alive at any time.
Point3* TakePoints(WorkArray& work, int count, const double* subtract) {
    const int whole = count / 3 * 3;
    double* numbers = work.numbers.get();
    for (int i = 0; subtract != nullptr && i < whole; ++i)
        numbers[i] = numbers[i] - subtract[i % 3];
    return reinterpret_cast<Point3*>(TakeWorkArrayBlock(work, whole));
}

}  // namespace

// Where lists kept from the array share its limit, the message counts
// everything held.
ErrorCode ReportTooManyNumbers(const Reporter& report, const WorkArray& work, int position,
                               ListKind kind, int count) {
    if (work.grows && work.kept > 0) {
        Report(report, "Too many numbers in lists held at once (so far: %ld)\n",
               static_cast<long>(work.kept) + position + count);
    } else if (kind == ListKind::Points) {
        Report(report, "Too many coordinates for internal work array (so far: %ld)\n",
               static_cast<long>(count));
    } else {
        Report(report, "Too many numbers for internal work array (so far: %ld)\n",
               static_cast<long>(count));
    }
    return WorkArrayFull;
}

const char* FirstNonBlank(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

int ReadLineNumbers(const char* text, double* destination, int room, int& stored) {
    int count = 0;
    stored = 0;
    const char* rest = text;
    for (const char* start = FindNumberStart(rest); start != nullptr;
         start = FindNumberStart(rest)) {
        const int length = NumberLength(start);
        if (count < room) destination[stored++] = ConvertNumber(start, length);
        ++count;
        rest = start + length;
    }
    return OnlySeparatorsLeft(rest) ? count : -count;
}

ErrorCode ReadNumberArray(const Reporter& report, char* buffer, int& count, WorkArray& work,
                          int position, InputCursor* cursor) {
    return ReadList(report, buffer, count, work, position, cursor, ListKind::Numbers);
}

ErrorCode ReadTripleArray(const Reporter& report, char* buffer, int& count, WorkArray& work,
                          int position, Point3*& records, InputCursor* cursor) {
    const ErrorCode code =
        ReadList(report, buffer, count, work, position, cursor, ListKind::Triples);
    if (code != Ok) return code;
    records = MakePoints(work.numbers.get() + position, count, nullptr);
    if (records == nullptr) return OutOfMemory;
    count /= 3;
    return Ok;
}

ErrorCode ReadTripleNumbers(const Reporter& report, char* buffer, int& count, WorkArray& work,
                            int position, InputCursor* cursor) {
    return ReadList(report, buffer, count, work, position, cursor, ListKind::Triples);
}

ErrorCode ReadPointArray(const Reporter& report, char* buffer, int& count, WorkArray& work,
                         int position, Point3*& records, InputCursor* cursor,
                         const double* subtract) {
    CentreOverflow overflow;
    overflow.centre = subtract;
    const ErrorCode code =
        ReadList(report, buffer, count, work, position, cursor, ListKind::Points, &overflow);
    if (code != Ok) return code;
    // Only numbers that become points count; one or two left over are dropped.
    if (overflow.index >= 0 && overflow.index < count / 3 * 3) {
        return ReportOutOfRange(report, overflow.text, overflow.length);
    }
    if (work.grows && position == 0 && work.capacity > kWorkArrayCapacity) {
        records = TakePoints(work, count, subtract);
    } else {
        records = MakePoints(work.numbers.get() + position, count, subtract);
    }
    return records == nullptr ? OutOfMemory : Ok;
}

Point3* MakePoints(const double* numbers, int count, const double* subtract) {
    const int n = count > 0 ? count / 3 : 0;
    const std::size_t records = n > 0 ? static_cast<std::size_t>(n) : 1;
    Point3* points = static_cast<Point3*>(AllocateBlock(sizeof(Point3) * records));
    if (points == nullptr) return nullptr;
    const double none[3] = {0.0, 0.0, 0.0};
    const double* s = subtract != nullptr ? subtract : none;
    for (int k = 0; k < n; ++k) {
        points[k] = {numbers[3 * k] - s[0], numbers[3 * k + 1] - s[1], numbers[3 * k + 2] - s[2]};
    }
    return points;
}

void ReleasePoints(Point3* points) { ReleaseBlock(points); }

}  // namespace meshcode
