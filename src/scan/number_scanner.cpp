// Finding numbers in a line, converting their text, and reading single
// numbers and fixed vectors across lines.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "scan/scan.h"

namespace meshcode {

namespace {

constexpr const char* kNumberTextChars = "01234567890DdEe.+-";

struct NumberTextTable {
    bool member[256] = {};
    constexpr NumberTextTable() {
        for (const char* c = kNumberTextChars; *c != '\0'; ++c) {
            member[static_cast<unsigned char>(*c)] = true;
        }
    }
};
constexpr NumberTextTable kNumberText;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number's text, at most one line long, in a terminated copy that the
// standard conversions read: "D"/"d" become "e", a leading "+" goes.
struct NumberCopy {
    char text[kLineBufferSize];
    int length = 0;
};

void CopyNumberText(const char* text, int length, NumberCopy& copy) {
    if (length > kLineBufferSize - 1) length = kLineBufferSize - 1;
    int from = 0;
    // A "+" followed by another sign converts to nothing, as in C.
    if (length > 0 && text[0] == '+') {
        from = (length > 1 && (text[1] == '+' || text[1] == '-')) ? length : 1;
    }
    for (int i = from; i < length; ++i) {
        char c = text[i];
        copy.text[copy.length++] = (c == 'D' || c == 'd') ? 'e' : c;
    }
    copy.text[copy.length] = '\0';
}

}  // namespace

const char* FindNumberStart(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        if (IsDigit(*c)) return c;
        if ((*c == '.' || *c == '+' || *c == '-') && IsDigit(c[1])) return c;
    }
    return nullptr;
}

int NumberLength(const char* start) {
    int length = 0;
    while (kNumberText.member[static_cast<unsigned char>(start[length])]) ++length;
    return length;
}

double ConvertNumber(const char* text, int length) {
    NumberCopy copy;
    CopyNumberText(text, length, copy);
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(copy.text, copy.text + copy.length, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: C's conversion gives the
        // infinity or the zero (or subnormal) that the text stands for.
        return std::strtod(copy.text, nullptr);
    }
    return result.ec == std::errc() ? value : 0.0;
}

int ConvertInteger(const char* text, int length) {
    int i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr std::int64_t kLimit = 2147483648LL;  // magnitude of the lowest int
    std::int64_t magnitude = 0;
    for (; i < length && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit) magnitude = kLimit;  // saturate; never overflows
    }
    if (negative) return static_cast<int>(-magnitude);
    return magnitude >= kLimit ? 2147483647 : static_cast<int>(magnitude);
}

double ParseDecimalPrefix(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    return ConvertNumber(text, NumberLength(text));
}

ErrorCode ReportOutOfRange(const Reporter& report, const char* text, int length) {
    Report(report, "Number out of range: %.*s\n", length, text);
    return SyntaxError;
}

const char* NumberTextEndingAt(const char* line, const char* end) {
    for (const char* start = FindNumberStart(line); start != nullptr && start < end;
         start = FindNumberStart(start + NumberLength(start))) {
        if (start + NumberLength(start) == end) return start;
    }
    return nullptr;
}

ErrorCode CheckComputedValue(const Reporter& report, double value, const char* line,
                             const char* end) {
    if (IsFloatValue(value)) return Ok;
    const char* start = NumberTextEndingAt(line, end);
    if (start == nullptr) start = end;  // cannot happen for a reader's scan position
    return ReportOutOfRange(report, start, static_cast<int>(end - start));
}

ErrorCode SeekNumber(char* buffer, InputCursor* cursor) {
    while (FindNumberStart(buffer) == nullptr) {
        if (!ReadLine(buffer, cursor)) return InputFailed(cursor) ? ReadError : Ok;
    }
    return Found;
}

ErrorCode ReadNumber(const Reporter& report, char* buffer, const char*& scan, InputCursor* cursor,
                     double& value) {
    const char* start = FindNumberStart(scan);
    while (start == nullptr) {
        // A "]" anywhere in the line closes the bracketed list being read.
        if (std::strchr(buffer, ']') != nullptr) return Ok;
        if (!ReadLine(buffer, cursor)) return InputFailed(cursor) ? ReadError : UnexpectedEof;
        scan = buffer;
        start = FindNumberStart(scan);
    }
    const int length = NumberLength(start);
    value = ConvertNumber(start, length);
    if (!IsFloatValue(value)) return ReportOutOfRange(report, start, length);
    scan = start + length;
    return Found;
}

ErrorCode ReadVector3(const Reporter& report, char* buffer, const char*& scan, double v[3],
                      InputCursor* cursor) {
    for (int i = 0; i < 3; ++i) {
        const ErrorCode code = ReadNumber(report, buffer, scan, cursor, v[i]);
        if (code == Found) continue;
        // No first component just means no vector follows; the caller decides.
        if (code == Ok && i > 0) {
            Report(report, "Missing at least one component of 3 double unit\n");
            return SyntaxError;
        }
        return code;
    }
    return Found;
}

ErrorCode ReadVector4(const Reporter& report, char* buffer, const char*& scan, double v[4],
                      InputCursor* cursor, bool* brokeOff) {
    for (int i = 0; i < 4; ++i) {
        const ErrorCode code = ReadNumber(report, buffer, scan, cursor, v[i]);
        if (code == Found) continue;
        if (code == Ok) {
            if (brokeOff != nullptr) *brokeOff = true;
            Report(report, "Missing at least one component of 4 double unit\n");
            return SyntaxError;
        }
        return code;
    }
    return Found;
}

}  // namespace meshcode
