// Lists of numbers that run over many lines, read into the work array, and
// the blocks of points made from them.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "base/run.h"
#include "scan/scan.h"

namespace meshcode {

namespace {

// Only these may follow a line's last number for the list to go on.
bool OnlySeparatorsLeft(const char* text) { return text[std::strspn(text, " \t\n,;\r")] == '\0'; }

// First letters of the Material fields: such a line starts the next field.
bool IsFieldLetter(char c) { return c != '\0' && std::strchr("adest", c) != nullptr; }

ErrorCode ReportExpected(Run& run, ListKind kind) {
    if (kind == ListKind::Points) {
        Report(run, "Expected array of numbers after Coordinate3/Normal specifier\n");
    } else {
        Report(run, "Expected array of numbers after specifier\n");
    }
    return SyntaxError;
}

ErrorCode ReportTooMany(Run& run, ListKind kind, int count) {
    if (kind == ListKind::Points) {
        Report(run, "Too many coordinates for internal work array (so far: %ld)\n",
               static_cast<long>(count));
    } else {
        Report(run, "Too many numbers for internal work array (so far: %ld)\n",
               static_cast<long>(count));
    }
    return WorkArrayFull;
}

void ReportListStart(Run& run, ListKind kind) {
    if (kind == ListKind::Numbers) {
        Progress(run, "\tFound beginning of array\n");
    } else {
        Progress(run, "\tFound the beginning of array\n");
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
ErrorCode CheckLineRange(Run& run, const char* line, const double* values, int stored) {
    for (int i = 0; i < stored; ++i) {
        if (IsFloatValue(values[i])) continue;
        const char* start = NthNumberStart(line, i);
        return ReportOutOfRange(run, start, NumberLength(start));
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

// Whether the destination lies in the run's work array, which may grow.
bool InWorkArray(const Run& run, const double* destination) {
    const double* base = run.workArray.get();
    if (base == nullptr) return false;
    return std::less_equal<const double*>()(base, destination) &&
           std::less<const double*>()(destination, base + run.workCapacity);
}

// In whole-scene mode a list in the work array grows it instead of filling
// it: before each line, room for the most numbers a line can hold.
ErrorCode MakeRoom(Run& run, double*& destination, int& capacity, int count) {
    while (capacity - count < kLineBufferSize) {
        const double* base = run.workArray.get();
        const int before = run.workCapacity;
        const ErrorCode code = GrowWorkArray(run);
        if (code != Ok) return code;
        destination = run.workArray.get() + (destination - base);
        capacity += run.workCapacity - before;
    }
    return Ok;
}

// Reads the list that starts in `buffer` (or on a later line) into the
// destination, line by line, until a line ends it. Never stores at or beyond
// `capacity`; under -x a list in the work array moves it and `destination`
// follows.
ErrorCode ReadList(Run& run, char* buffer, int& count, double*& destination, int capacity,
                   FILE* cursor, ListKind kind, CentreOverflow* overflow = nullptr) {
    count = 0;
    const ErrorCode seek = SeekNumber(buffer, cursor);
    if (seek == ReadError) return ReadError;
    if (seek == Ok) return ReportExpected(run, kind);
    ReportListStart(run, kind);
    const bool grows = run.options.wholeScene && InWorkArray(run, destination);
    for (;;) {
        if (grows) {
            const ErrorCode room = MakeRoom(run, destination, capacity, count);
            if (room != Ok) return room;
        }
        if (count + kWorkArrayMargin >= capacity) return ReportTooMany(run, kind, count);
        int stored = 0;
        const int read = ReadLineNumbers(buffer, destination + count, capacity - count, stored);
        const ErrorCode range = CheckLineRange(run, buffer, destination + count, stored);
        if (range != Ok) return range;
        if (overflow != nullptr) {
            NoteCentreOverflow(buffer, destination + count, count, stored, *overflow);
        }
        count += stored;
        if (stored < std::abs(read)) return ReportTooMany(run, kind, count);
        if (read <= 0) break;
        // The end of the input inside a list is no error: what was read is used.
        if (!ReadLine(buffer, cursor)) break;
        if (kind != ListKind::Points && IsFieldLetter(*FirstNonBlank(buffer))) break;
    }
    return std::ferror(cursor) ? ReadError : Ok;
}

}  // namespace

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

ErrorCode ReadNumberArray(Run& run, char* buffer, int& count, double* destination, int capacity,
                          FILE* cursor) {
    return ReadList(run, buffer, count, destination, capacity, cursor, ListKind::Numbers);
}

ErrorCode ReadTripleArray(Run& run, char* buffer, int& count, double* destination, int capacity,
                          Point3*& records, FILE* cursor) {
    const ErrorCode code =
        ReadList(run, buffer, count, destination, capacity, cursor, ListKind::Triples);
    if (code != Ok) return code;
    records = MakePoints(destination, count, nullptr);
    if (records == nullptr) return OutOfMemory;
    count /= 3;
    return Ok;
}

ErrorCode ReadPointArray(Run& run, char* buffer, int& count, double* destination, int capacity,
                         Point3*& records, FILE* cursor, const double* subtract) {
    CentreOverflow overflow;
    overflow.centre = subtract;
    const ErrorCode code =
        ReadList(run, buffer, count, destination, capacity, cursor, ListKind::Points, &overflow);
    if (code != Ok) return code;
    // Only numbers that become points count; one or two left over are dropped.
    if (overflow.index >= 0 && overflow.index < count / 3 * 3) {
        return ReportOutOfRange(run, overflow.text, overflow.length);
    }
    records = MakePoints(destination, count, subtract);
    return records == nullptr ? OutOfMemory : Ok;
}

Point3* MakePoints(const double* numbers, int count, const double* subtract) {
    const int n = count > 0 ? count / 3 : 0;
    Point3* points = new (std::nothrow) Point3[n];
    if (points == nullptr) return nullptr;
    const double none[3] = {0.0, 0.0, 0.0};
    const double* s = subtract != nullptr ? subtract : none;
    for (int k = 0; k < n; ++k) {
        points[k] = {numbers[3 * k] - s[0], numbers[3 * k + 1] - s[1], numbers[3 * k + 2] - s[2]};
    }
    return points;
}

void ReleasePoints(Point3* points) { delete[] points; }

}  // namespace meshcode
