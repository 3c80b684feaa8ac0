#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>
#include <cstdio>
#include <limits>

#include "base/base.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::ReadFile;
using testing::TempDir;

std::string Written(void (*write)(OutputFile&)) {
    TempDir dir;
    OutputFile out;
    EXPECT_EQ(OpenOutputFile(out, dir.File("o.c").c_str(), CodeWriteError), Ok);
    write(out);
    EXPECT_EQ(CloseOutputFile(out), Ok);
    return ReadFile(dir.File("o.c"));
}

// The writer must give printf's exact text for every conversion it knows.
TEST(WriteF, MatchesPrintfForEveryConversion) {
    const double values[] = {0.0, -0.0, 1.0, -1.0, 0.00005, 0.00015, 0.00025, -0.00004,
                             2.5, 123456.78905, 1e20, -3.14159265, 90.00021045914971,
                             1e300, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 0.12345, 0.99995};
    for (double v : values) {
        char expected[2048];
        std::snprintf(expected, sizeof expected, "%5.4f|%f|%.1f", v, v, v);
        TempDir dir;
        OutputFile out;
        ASSERT_EQ(OpenOutputFile(out, dir.File("o.c").c_str(), CodeWriteError), Ok);
        ASSERT_EQ(WriteF(out, "%5.4f|%f|%.1f", v, v, v), Ok);
        ASSERT_EQ(CloseOutputFile(out), Ok);
        EXPECT_EQ(ReadFile(dir.File("o.c")), expected) << v;
    }
    const long longs[] = {0, 7, -7, 8, 123456, -2147483648L, 2147483647L};
    for (long n : longs) {
        int i = static_cast<int>(n);
        char expected[256];
        std::snprintf(expected, sizeof expected, "%4.4d|%2.2d|%3.3d|%d|%ld|%5d", i, i, i, i, n, i);
        TempDir dir;
        OutputFile out;
        ASSERT_EQ(OpenOutputFile(out, dir.File("o.c").c_str(), CodeWriteError), Ok);
        ASSERT_EQ(WriteF(out, "%4.4d|%2.2d|%3.3d|%d|%ld|%5d", i, i, i, i, n, i), Ok);
        ASSERT_EQ(CloseOutputFile(out), Ok);
        EXPECT_EQ(ReadFile(dir.File("o.c")), expected) << n;
    }
}

// Many values of every kind: huge, tiny, subnormal, inf, nan, exact and
// near ties, powers of two and the edges of 2^63 and 2^64.
std::vector<double> ManyFixedPointValues() {
    std::mt19937_64 random(20261220);
    std::vector<double> values;
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 60000; ++i) values.push_back(wide(random));
    for (int i = 0; i < 60000; ++i) values.push_back(unit(random));
    for (int i = 0; i < 60000; ++i) {
        std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);  // any bit pattern: huge, tiny, subnormal, inf, nan
    }
    for (int i = -40000; i <= 40000; ++i) values.push_back(i / 65536.0);  // exact ties
    for (int i = 0; i < 20000; ++i) values.push_back((i + 0.5) / 10000.0);  // near ties
    for (double p = 1; p < 1e20; p *= 2) values.insert(values.end(), {p, -p, p - 0.5, 1 / p});
    values.insert(values.end(), {9.2233720368547758e18, 9.2233720368547748e18, 1.8446744073709552e19,
                                 -0.00004, -0.00005, 0.00005, 0.00015, 0.99995, 9.99995});
    return values;
}

// Written in one file and compared with what snprintf makes of them: the
// fast fixed-point path must be exact, ties and tiny negative values included.
TEST(WriteF, FixedPointMatchesPrintfOnManyValues) {
    const std::vector<double> values = ManyFixedPointValues();
    for (int precision : {4, 0, 1, 6, 9}) {
        SCOPED_TRACE(precision);
        TempDir dir;
        OutputFile out;
        ASSERT_EQ(OpenOutputFile(out, dir.File("o.c").c_str(), CodeWriteError), Ok);
        std::string expected;
        char text[2048];
        for (double v : values) {
            std::snprintf(text, sizeof text, "%5.*f\n", precision, v);
            expected += text;
            ASSERT_EQ(WriteF(out, "%5.*f\n", precision, v), Ok);
        }
        ASSERT_EQ(CloseOutputFile(out), Ok);
        const std::string written = ReadFile(dir.File("o.c"));
        if (written != expected) {
            std::size_t at = 0;
            while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
            std::size_t line = expected.rfind('\n', at);
            line = line == std::string::npos ? 0 : line + 1;
            FAIL() << "first difference: expected " << expected.substr(line, 60) << " got "
                   << written.substr(line, 60);
        }
    }
}

// The form for compilers without a 128-bit type, run on this host too: the
// same values, every precision, exactly printf's text below 2^63 and no
// text (the general conversion's turn) from 2^63 on.
TEST(FormatFixedPortable, MatchesPrintfOnTheSameValues) {
    const std::vector<double> values = ManyFixedPointValues();
    for (int precision = 0; precision <= 9; ++precision) {
        SCOPED_TRACE(precision);
        int mismatches = 0;
        for (double v : values) {
            char text[40];
            const std::size_t length = FormatFixedPortable(text, v, precision);
            const bool inRange = std::isfinite(v) && std::fabs(v) < 9.2233720368547758e18;
            if (!inRange) {
                if (length != 0 && ++mismatches <= 5) ADD_FAILURE() << "text for " << v;
                continue;
            }
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", precision, v);
            if (std::string(text, length) != expected && ++mismatches <= 5) {
                ADD_FAILURE() << std::string(text, length) << " instead of " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Empty when the texts are equal; else the line where they first differ,
// as expected and as written.
std::string FirstDifference(const std::string& written, const std::string& expected) {
    if (written == expected) return "";
    std::size_t at = 0;
    while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
    std::size_t line = expected.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    return "expected " + expected.substr(line, 100) + " got " + written.substr(line, 100);
}

// Values where fixed notation goes wrong most easily: exact ties (to even),
// the neighbours of ties and of the powers of ten where a carry lengthens
// the whole part, the edge of 64-bit arithmetic (2^-11, 2^52, 2^63, 2^64),
// large and tiny values, negative zero and tiny negative values.
std::vector<double> HardFixedPointValues() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.00005,
                                  -0.00005,
                                  0.00015,
                                  0.00025,
                                  1.03125,   // ...2|5 exactly: stays even
                                  1.09375,   // ...7|5 exactly: up to even
                                  -2.71875,  // ...7|5 exactly
                                  0.5 / 65536,
                                  1.5 / 65536,
                                  0.00048828125,   // 2^-11
                                  0.000244140625,  // 2^-12
                                  -1e-300,
                                  4.9406564584124654e-324,
                                  2.2250738585072014e-308,
                                  4503599627370496.0,  // 2^52
                                  4503599627370497.5,
                                  9007199254740993.0,
                                  1e15 + 0.25,
                                  123456789012.34565,
                                  9.2233720368547748e18,  // below 2^63
                                  9.2233720368547758e18,  // 2^63
                                  1.8446744073709552e19,  // 2^64
                                  1e20,
                                  -1e300,
                                  1.7976931348623157e308};
    for (double p = 1; p <= 1e12; p *= 10) {
        for (double v : {p - 0.00005, p - 0.00004999, p - 0.00005001, p + 0.00005}) {
            values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 2 * p), -v});
        }
    }
    for (int n = 0; n < 200; ++n) {  // just beside the ties that printf rounds
        const double tie = (n * 37 + 0.5) / 10000.0;
        values.insert(values.end(),
                      {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1.0), -tie});
    }
    return values;
}

// Every writer of "%5.4f" (the format, the vector call of the drawing code,
// the row of a vertex array) and the portable form give printf's text for
// the hard values; the format and the portable form at every precision.
TEST(FormatFixed, HardValuesMatchPrintfInEveryWriter) {
    const std::vector<double> values = HardFixedPointValues();
    TempDir dir;
    OutputFile out;
    ASSERT_EQ(OpenOutputFile(out, dir.File("o.c").c_str(), CodeWriteError), Ok);
    std::string expected;
    char text[4096];
    for (double v : values) {
        std::snprintf(text, sizeof text, "\tglVertex3f(%5.4f, %5.4f, %5.4f);\n|%5.4f, %5.4f\n", v,
                      -v, 3 * v, v, v / 7);
        expected += text;
        ASSERT_EQ(WriteVectorCall(out, "\t", "glVertex3f", v, -v, 3 * v), Ok);
        const double row[2] = {v, v / 7};
        ASSERT_EQ(WriteValueRow(out, "|", row, 2), Ok);
        ASSERT_EQ(WriteText(out, "\n"), Ok);
        for (int precision = 0; precision <= 9; ++precision) {
            std::snprintf(text, sizeof text, "%.*f;", precision, v);
            expected += text;
            ASSERT_EQ(WriteF(out, "%.*f;", precision, v), Ok);
            char portable[40];
            const std::size_t length = FormatFixedPortable(portable, v, precision);
            if (std::fabs(v) < 9.2233720368547758e18) {
                EXPECT_EQ(std::string(portable, length) + ";", text) << v << " at " << precision;
            } else {
                EXPECT_EQ(length, 0u) << v;
            }
        }
        expected += '\n';
        ASSERT_EQ(WriteText(out, "\n"), Ok);
    }
    ASSERT_EQ(CloseOutputFile(out), Ok);
    EXPECT_EQ(FirstDifference(ReadFile(dir.File("o.c")), expected), "");
}

// The vector call and the row writer over the many values, three to a call,
// against printf; the row writer's values go through the general writer.
TEST(FormatFixed, VectorCallsAndRowsMatchPrintfOnManyValues) {
    const std::vector<double> values = ManyFixedPointValues();
    TempDir dir;
    OutputFile out;
    ASSERT_EQ(OpenOutputFile(out, dir.File("o.c").c_str(), CodeWriteError), Ok);
    std::string expected;
    char text[2048];
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
        const double* v = &values[i];
        std::snprintf(text, sizeof text,
                      "\t\tglNormal3f(%5.4f, %5.4f, %5.4f);\n%5.4f, %5.4f, %5.4f\n", v[0], v[1],
                      v[2], v[2], v[0], v[1]);
        expected += text;
        ASSERT_EQ(WriteVectorCall(out, "\t\t", "glNormal3f", v[0], v[1], v[2]), Ok);
        const double row[3] = {v[2], v[0], v[1]};
        ASSERT_EQ(WriteValueRow(out, "", row, 3), Ok);
        ASSERT_EQ(WriteText(out, "\n"), Ok);
    }
    ASSERT_EQ(CloseOutputFile(out), Ok);
    EXPECT_EQ(FirstDifference(ReadFile(dir.File("o.c")), expected), "");
}

TEST(WriteF, StringsCharactersAndPercent) {
    std::string text = Written([](OutputFile& out) {
        EXPECT_EQ(WriteF(out, "%s/* %*.*s */ %c %% %s\n", "\t", 3, 3, "abcdef", '}', ""), Ok);
    });
    EXPECT_EQ(text, "\t/* abc */ } % \n");
}

TEST(WriteF, TextLongerThanTheBufferIsWrittenWhole) {
    static std::string big(3 * kOutputBufferSize + 17, 'x');
    std::string text = Written([](OutputFile& out) { EXPECT_EQ(WriteF(out, "<%s>", big.c_str()), Ok); });
    EXPECT_EQ(text, "<" + big + ">");
}

TEST(OutputFile, FailureThatShowsOnlyAtCloseIsReported) {
    OutputFile out;
    ASSERT_EQ(OpenOutputFile(out, "/dev/full", HeaderWriteError), Ok);
    EXPECT_EQ(WriteF(out, "short text\n"), Ok);  // still in our buffer
    EXPECT_EQ(CloseOutputFile(out), HeaderWriteError);
    EXPECT_TRUE(out.failed);
}

TEST(OutputFile, FailedFlushMakesLaterWritesFail) {
    OutputFile out;
    ASSERT_EQ(OpenOutputFile(out, "/dev/full", DataWriteError), Ok);
    std::string chunk(kOutputBufferSize, 'y');
    EXPECT_EQ(WriteText(out, chunk), Ok);
    EXPECT_EQ(WriteText(out, "z"), DataWriteError);  // needs a flush, which fails
    EXPECT_EQ(WriteF(out, "%d", 1), DataWriteError);
    EXPECT_EQ(FlushOutput(out), DataWriteError);
    EXPECT_EQ(CloseOutputFile(out), DataWriteError);
}

// A muted file accepts every kind of write and keeps none of it.
TEST(OutputFile, MutedWritesSucceedAndLeaveNothing) {
    const std::string text = Written([](OutputFile& out) {
        EXPECT_EQ(WriteF(out, "before\n"), Ok);
        out.mutedBy = 0;
        EXPECT_EQ(WriteF(out, "%s %d\n", "format", 1), Ok);
        EXPECT_EQ(WriteF(out, "code %5.4f\n", 2.0), Ok);
        EXPECT_EQ(WriteText(out, std::string(kOutputBufferSize + 1, 'm')), Ok);
        EXPECT_EQ(WriteVectorCall(out, "\t", "glVertex3f", 1.0, 2.0, 3.0), Ok);
        EXPECT_EQ(WriteComment(out, "/*** DEF: %s ***/\n", "Hidden"), Ok);
        out.mutedBy = -1;
        EXPECT_EQ(WriteVectorCall(out, "", "glNormal3f", 0.0, 0.0, 1.0), Ok);
    });
    EXPECT_EQ(text, "before\nglNormal3f(0.0000, 0.0000, 1.0000);\n");
}

// A row of values is printf's "%5.4f" text joined by ", " after its lead,
// whether it is written in place or, near the end of the buffer or for a
// value beyond the fast form, piece by piece; and a muted row leaves nothing.
TEST(WriteValueRow, MatchesPrintfInPlaceAndAcrossTheBufferEnd) {
    const double huge = std::ldexp(1.0, 70);  // beyond the fast form
    const std::vector<std::vector<double>> rows = {
        {0.0, -0.0, 1.0, -0.5, 0.00005, 123456.78905},
        {-1e-9, 2.5, 1e17},
        {huge, -huge, 0.25},
        {std::numeric_limits<double>::infinity(), 7.0, 0.1},
    };
    for (std::size_t before : {std::size_t{0}, kOutputBufferSize - 40, kOutputBufferSize - 1}) {
        SCOPED_TRACE(before);
        TempDir dir;
        OutputFile out;
        ASSERT_EQ(OpenOutputFile(out, dir.File("o.c").c_str(), DataWriteError), Ok);
        std::string expected(before, '.');
        ASSERT_EQ(WriteText(out, expected), Ok);
        for (const std::vector<double>& row : rows) {
            ASSERT_EQ(WriteValueRow(out, ",\n\t", row.data(), static_cast<int>(row.size())), Ok);
            expected += ",\n\t";
            for (std::size_t i = 0; i < row.size(); ++i) {
                char text[400];
                std::snprintf(text, sizeof text, "%s%5.4f", i == 0 ? "" : ", ", row[i]);
                expected += text;
            }
        }
        out.mutedBy = 0;
        ASSERT_EQ(WriteValueRow(out, "\t", rows[0].data(), 6), Ok);
        ASSERT_EQ(CloseOutputFile(out), Ok);
        EXPECT_EQ(ReadFile(dir.File("o.c")), expected);
    }
}

// What WriteComment (or, before a line end, WriteCommentBeforeLineEnd)
// writes for "[%s]" with `text`, after `before` bytes already in the buffer.
std::string WrittenComment(const std::string& text, bool beforeLineEnd,
                           std::size_t before = 0) {
    TempDir dir;
    OutputFile out;
    EXPECT_EQ(OpenOutputFile(out, dir.File("o.c").c_str(), CodeWriteError), Ok);
    EXPECT_EQ(WriteText(out, std::string(before, '.')), Ok);
    const ErrorCode code = beforeLineEnd ? WriteCommentBeforeLineEnd(out, "[%s]", text.c_str())
                                         : WriteComment(out, "[%s]", text.c_str());
    EXPECT_EQ(code, Ok);
    EXPECT_EQ(CloseOutputFile(out), Ok);
    return ReadFile(dir.File("o.c")).substr(before);
}

TEST(WriteComment, TextCanNeitherEndTheCommentNorBreakTheLine) {
    struct Row {
        const char* name;
        std::string text;
        std::string inComment;      // WriteComment
        std::string beforeLineEnd;  // WriteCommentBeforeLineEnd
    };
    const std::string longStars = std::string(127, 'a') + "*/" + std::string(127, 'b') + "/*";
    const std::string longSafe = std::string(127, 'a') + "* /" + std::string(127, 'b') + "/ *";
    const Row rows[] = {
        {"plain", "Body", "[Body]", "[Body]"},
        {"one mark", "a*/b", "[a* /b]", "[a* /b]"},
        {"marks in a row", "*/*/", "[* / * /]", "[* / * /]"},
        {"star run", "**/", "[** /]", "[** /]"},
        {"opening mark", "a/*b", "[a/ *b]", "[a/ *b]"},
        {"both marks on one slash", "*/*", "[* / *]", "[* / *]"},
        {"lone star and slash", "* / /", "[* / /]", "[* / /]"},
        {"at the end", "x*", "[x*]", "[x*]"},
        {"injection", "*/ exit(1); /*", "[* / exit(1); / *]", "[* / exit(1); / *]"},
        {"lone carriage return", "a\rb", "[a b]", "[a b]"},
        {"line feed", "a\nb", "[a b]", "[a b]"},
        {"spliced mark", "a*\\\r/x", "[a*\\ /x]", "[a*  /x]"},
        {"backslash", "-cx1\\", "[-cx1\\]", "[-cx1 ]"},
        {"trigraph backslash", "-cx1?\?/", "[-cx1?\?/]", "[-cx1?? /]"},
        {"trigraph then mark", "?\?/*", "[?\?/ *]", "[?? / *]"},
        {"question marks alone", "a??b?/", "[a??b?/]", "[a??b?/]"},
        {"marks across the escaped pieces", longStars, "[" + longSafe + "]", "[" + longSafe + "]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WrittenComment(row.text, false), row.inComment);
        EXPECT_EQ(WrittenComment(row.text, true), row.beforeLineEnd);
        // Escaped into a buffer that is almost full: the text is the same.
        EXPECT_EQ(WrittenComment(row.text, false, kOutputBufferSize - 3), row.inComment);
    }
}

// %*.*s pads to the written length, which escaping can only make longer.
TEST(WriteComment, WidthCountsTheWrittenText) {
    const std::string written = Written([](OutputFile& out) {
        EXPECT_EQ(WriteComment(out, "<%*.*s>", 6, 4, "a*/bcd"), Ok);
        EXPECT_EQ(WriteComment(out, "<%*.*s>", 3, 3, "*/x"), Ok);
    });
    EXPECT_EQ(written, "< a* /b><* /x>");
}

}  // namespace
}  // namespace meshcode
