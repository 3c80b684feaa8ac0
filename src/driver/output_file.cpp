// Buffered writing of the generated files, with a small printf-like
// formatter that produces printf's exact text for the conversions the
// converter uses, several times faster than fprintf.
#include <charconv>
#include <cstdint>
#include <cstdarg>
#include <cstring>
#include <new>

#include "driver/driver.h"

namespace meshcode {

// Collects output in one buffer per file and passes it to the C library when the buffer is full or
// the file is closed. The formatted writers walk a printf-like format and send each piece through
// Append, while the vector writer can build a whole line directly in the buffer. Numbers with few
// decimals are formatted by exact integer arithmetic, with std::to_chars behind it for the rest. A
// failed write sets a flag that stays set, so later calls fail too and a caller may learn of it
// some calls after the data was handed over.
bool FlushOutput(OutputFile& out) {
    if (out.failed) return false;
    if (out.used == 0) return true;
    // Bytes waiting without a file to take them count as a failed write, just as a short fwrite
    // does.
    if (out.file == nullptr || std::fwrite(out.buffer, 1, out.used, out.file) != out.used) {
        out.failed = true;
    }
    // The buffer is emptied after a failure as well; its contents are not tried again.
    out.used = 0;
    return !out.failed;
}

static bool Append(OutputFile& out, const char* text, std::size_t length) {
    if (out.failed) return false;
    // Relies on used never exceeding the buffer size, otherwise the unsigned subtraction would
    // wrap to a huge number.
    if (length <= kOutputBufferSize - out.used) {  // the common case: it fits
        std::memcpy(out.buffer + out.used, text, length);
        out.used += length;
        return true;
    }
    while (length > 0) {
        // A full buffer is flushed when more bytes arrive, not at the moment it fills. With 10
        // bytes free and 25 to add, 10 are copied, the buffer is written out, and the other 15
        // start it anew.
        if (out.used == kOutputBufferSize && !FlushOutput(out)) return false;
        std::size_t piece = kOutputBufferSize - out.used;
        if (piece > length) piece = length;
        std::memcpy(out.buffer + out.used, text, piece);
        out.used += piece;
        text += piece;
        length -= piece;
    }
    return true;
}

static bool AppendRepeated(OutputFile& out, char c, int count) {
    for (int i = 0; i < count; ++i) {
        if (!Append(out, &c, 1)) return false;
    }
    return true;
}

// Right-aligns `text` in `width` with blanks, as printf does without flags.
static bool AppendPadded(OutputFile& out, const char* text, std::size_t length, int width) {
    // The sign test comes first because a negative width cast to size_t would look enormous. Text
    // longer than the width is written whole, never cut.
    if (width > 0 && static_cast<std::size_t>(width) > length) {
        if (!AppendRepeated(out, ' ', width - static_cast<int>(length))) return false;
    }
    return Append(out, text, length);
}

__extension__ typedef unsigned __int128 Wide;  // exact products of a mantissa and 10^9

// Fixed notation of a finite value below 2^63 with 0 to 9 decimals, from the
// exact binary value with ties to even, as printf rounds. Returns the length,
// or 0 when the value needs the general conversion.
template <std::uint64_t Scale>
static std::size_t FormatFixedScaled(char* text, double value, int precision) {
    std::uint64_t bits;
    // Copies the bit pattern of an IEEE 754 double: sign in bit 63, exponent in the next 11 bits,
    // fraction in the low 52.
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t field = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) return 0;  // infinities and NaN
    // |value| = mantissa * 2^shift exactly.
    const std::uint64_t mantissa = biased == 0 ? field : field | (std::uint64_t{1} << 52);
    // 1075 is the exponent bias 1023 plus the 52 fraction bits. Subnormals have no implied leading
    // 1 and share the smallest exponent, -1074.
    const int shift = biased == 0 ? -1074 : biased - 1075;
    if (shift > 10) return 0;  // 2^63 and more
    // Fits with room to spare: the mantissa is below 2^53 and Scale below 2^30, so the product
    // stays below 2^83, and below 2^93 after the largest left shift of 10.
    Wide scaled = static_cast<Wide>(mantissa) * Scale;
    if (shift >= 0) {
        scaled <<= shift;
    } else if (shift > -128) {
        // Divides by 2^k and rounds on the exact remainder. 0.125 with 2 decimals is 12.5
        // hundredths: the remainder equals half and 12 is even, so it stays 12 and gives "0.12".
        // 0.375 is 37.5, and the odd 37 goes up to "0.38".
        const int k = -shift;
        const Wide quotient = scaled >> k;
        const Wide remainder = scaled - (quotient << k);
        const Wide half = static_cast<Wide>(1) << (k - 1);
        scaled = quotient;
        if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++scaled;
    } else {
        // Shifting a 128-bit value by 128 or more is undefined. The product is below 2^83 and so
        // far less than half a unit here, which makes 0 the correctly rounded result.
        scaled = 0;
    }
    // Below 2^64 (every value under 1.8e10 at 9 decimals) the digits come
    // from 64-bit arithmetic.
    std::uint64_t whole, decimals;
    if (scaled >> 64 == 0) {
        const auto narrow = static_cast<std::uint64_t>(scaled);
        whole = narrow / Scale;
        decimals = narrow % Scale;
    } else {
        whole = static_cast<std::uint64_t>(scaled / Scale);
        decimals = static_cast<std::uint64_t>(scaled % Scale);
    }
    char* p = text;
    // Taken from the sign bit and not from a comparison, so -0.0 and small negatives that round to
    // zero keep their minus, as with printf.
    if ((bits >> 63) != 0) *p++ = '-';
    p = std::to_chars(p, p + 24, whole).ptr;
    if (precision > 0) {
        *p++ = '.';
        // Filled from the right so that leading zeros appear by themselves: decimals 5 with
        // precision 4 becomes "0005".
        for (int i = precision - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + decimals % 10);
            decimals /= 10;
        }
        p += precision;
    }
    return static_cast<std::size_t>(p - text);
}

// Scale must be 10 to the power of the precision in each case. Any other precision returns 0,
// which sends the caller to the general conversion.
static std::size_t FormatFixedFast(char* text, double value, int precision) {
    switch (precision) {  // a constant scale turns the divisions into multiplications
    case 0: return FormatFixedScaled<1>(text, value, 0);
    case 1: return FormatFixedScaled<10>(text, value, 1);
    case 2: return FormatFixedScaled<100>(text, value, 2);
    case 3: return FormatFixedScaled<1000>(text, value, 3);
    case 4: return FormatFixedScaled<10000>(text, value, 4);
    case 5: return FormatFixedScaled<100000>(text, value, 5);
    case 6: return FormatFixedScaled<1000000>(text, value, 6);
    case 7: return FormatFixedScaled<10000000>(text, value, 7);
    case 8: return FormatFixedScaled<100000000>(text, value, 8);
    case 9: return FormatFixedScaled<1000000000>(text, value, 9);
    default: return 0;
    }
}

static bool AppendFixed(OutputFile& out, double value, int width, int precision) {
    // printf's default when the format gives no precision.
    if (precision < 0) precision = 6;
    // The fast form needs at most 32 characters; written in place when it fits.
    if (!out.failed && kOutputBufferSize - out.used >= 32 && width <= 1 + precision) {
        // No padding is needed on this path: with decimals the shortest text has precision + 2
        // characters, and the width is at most precision + 1. For width 5 and precision 4 even
        // "0.0000" is already 6 long. A length of 0 leaves used alone, so nothing half-written
        // counts.
        std::size_t length = FormatFixedFast(out.buffer + out.used, value, precision);
        if (length != 0) {
            out.used += length;
            return true;
        }
    }
    char text[400];  // the largest double in fixed notation has 309 digits
    std::size_t length = FormatFixedFast(text, value, precision);
    // Reached for infinities, NaN, magnitudes from 2^63 up and precisions above 9.
    if (length == 0) {
        auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                    precision);
        // Fails when the text does not fit in 400 characters, which a very large precision can
        // cause.
        if (result.ec != std::errc()) return false;
        length = static_cast<std::size_t>(result.ptr - text);
    }
    return AppendPadded(out, text, length, width);
}

static bool AppendInteger(OutputFile& out, long value, int width, int precision) {
    char digits[32];
    // Negating in unsigned arithmetic is defined for the smallest long too, whose positive
    // counterpart a long cannot hold.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                        : static_cast<unsigned long>(value);
    auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    int digitCount = static_cast<int>(result.ptr - digits);
    char text[96];
    std::size_t length = 0;
    if (value < 0) text[length++] = '-';
    // Precision is the least number of digits: -7 with precision 3 gives "-007". The limit of 64
    // keeps the zeros and the digits that follow within text.
    for (int i = digitCount; i < precision && length < 64; ++i) text[length++] = '0';
    std::memcpy(text + length, digits, static_cast<std::size_t>(digitCount));
    length += static_cast<std::size_t>(digitCount);
    return AppendPadded(out, text, length, width);
}

// Reads a width or precision and moves both the format pointer and, for '*', the argument list
// past it. With no digits the result is 0, so "%.f" means precision 0.
static int ReadCount(const char*& f, va_list& args) {
    if (*f == '*') {
        ++f;
        return va_arg(args, int);
    }
    int n = 0;
    while (*f >= '0' && *f <= '9') n = n * 10 + (*f++ - '0');
    return n;
}

static bool AppendFormattedList(OutputFile& out, const char* format, va_list& args);

static bool AppendFormatted(OutputFile& out, const char* format, va_list incoming) {
    va_list args;
    // Where va_list is an array type, a parameter of that type is really a pointer and cannot bind
    // to va_list&. The local copy is a true va_list, which the helpers can advance by reference.
    va_copy(args, incoming);
    bool ok = AppendFormattedList(out, format, args);
    va_end(args);
    return ok;
}

// Accepts a width, a precision and an l before s, c, d, f or %, but no flags: "%-5d" ends in the
// default case. Text ahead of a refused conversion is already in the buffer when false comes back.
static bool AppendFormattedList(OutputFile& out, const char* format, va_list& args) {
    const char* f = format;
    while (*f != '\0') {
        const char* plain = f;
        while (*f != '\0' && *f != '%') ++f;
        if (f > plain && !Append(out, plain, static_cast<std::size_t>(f - plain))) return false;
        if (*f == '\0') break;
        ++f;  // past '%'
        int width = ReadCount(f, args);
        // -1 means not given, which differs from 0: it makes %s write the whole string and %f use
        // six decimals.
        int precision = -1;
        if (*f == '.') {
            ++f;
            precision = ReadCount(f, args);
        }
        bool isLong = false;
        if (*f == 'l') {
            isLong = true;
            ++f;
        }
        bool ok = true;
        switch (*f) {
        case 's': {
            const char* text = va_arg(args, const char*);
            // With a precision, strnlen reads no further than that many characters, so the text
            // need not end in a zero byte.
            std::size_t length = precision < 0 ? std::strlen(text)
                                               : strnlen(text, static_cast<std::size_t>(precision));
            ok = AppendPadded(out, text, length, width);
            break;
        }
        case 'c': {
            // A char passed through "..." arrives as an int and must be fetched as one.
            char c = static_cast<char>(va_arg(args, int));
            ok = AppendPadded(out, &c, 1, width);
            break;
        }
        case 'd':
            // The l decides the type fetched; reading an int argument as a long would be
            // undefined.
            ok = AppendInteger(out, isLong ? va_arg(args, long) : va_arg(args, int), width,
                               precision);
            break;
        case 'f':
            ok = AppendFixed(out, va_arg(args, double), width, precision);
            break;
        case '%':
            ok = Append(out, "%", 1);
            break;
        default:
            return false;  // a conversion the converter never writes
        }
        if (!ok) return false;
        ++f;
    }
    return true;
}

bool WriteF(OutputFile& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = AppendFormatted(out, format, args);
    va_end(args);
    // The second test matters for an empty format, which appends nothing and so would not notice
    // an earlier failure.
    return ok && !out.failed;
}

// Like WriteF, but a failure is reported as the code given when the file was opened, which tells
// the caller which file it was.
ErrorCode WriteCode(OutputFile& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = AppendFormatted(out, format, args);
    va_end(args);
    return ok && !out.failed ? Ok : out.failCode;
}

// Writes filler, call name and three values with 4 decimals as one statement, such as
// glVertex3f(1.0000, 0.5000, -2.0000); and a line end.
ErrorCode WriteVectorCall(OutputFile& out, const char* filler, const char* call, double x,
                          double y, double z) {
    const std::size_t fillerLength = std::strlen(filler);
    const std::size_t callLength = std::strlen(call);
    // In place when the longest fast form fits: no call per piece.
    if (!out.failed && kOutputBufferSize - out.used >= fillerLength + callLength + 3 * 32 + 8) {
        char* p = out.buffer + out.used;
        std::memcpy(p, filler, fillerLength);
        p += fillerLength;
        std::memcpy(p, call, callLength);
        p += callLength;
        *p++ = '(';
        const double values[3] = {x, y, z};
        std::size_t length = 0;
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                std::memcpy(p, ", ", 2);
                p += 2;
            }
            length = FormatFixedFast(p, values[i], 4);
            // A value the fast form cannot write abandons the line. As used has not moved, the
            // piecewise version below starts again from the same place and overwrites it.
            if (length == 0) break;
            p += length;
        }
        if (length != 0) {
            // These 3 characters, the bracket and the two separators of 2 make up the 8 in the
            // space test above.
            std::memcpy(p, ");\n", 3);
            out.used = static_cast<std::size_t>(p + 3 - out.buffer);
            return Ok;
        }
    }
    // Gives the same text piece by piece, flushing where needed. Width 5 shows here for short
    // texts such as "inf", which gets two blanks in front.
    bool ok = Append(out, filler, std::strlen(filler)) && Append(out, call, std::strlen(call)) &&
              Append(out, "(", 1) && AppendFixed(out, x, 5, 4) && Append(out, ", ", 2) &&
              AppendFixed(out, y, 5, 4) && Append(out, ", ", 2) && AppendFixed(out, z, 5, 4) &&
              Append(out, ");\n", 3);
    return ok && !out.failed ? Ok : out.failCode;
}

// Separators go between values, not after the last, and no line end is added. A count of 0 writes
// just the lead.
ErrorCode WriteValueRow(OutputFile& out, const char* lead, const double* values, int count) {
    bool ok = Append(out, lead, std::strlen(lead));
    for (int i = 0; ok && i < count; ++i) {
        ok = (i == 0 || Append(out, ", ", 2)) && AppendFixed(out, values[i], 5, 4);
    }
    return ok && !out.failed ? Ok : out.failCode;
}

// No format is involved, so a '%' in the text is written as it stands.
bool WriteText(OutputFile& out, std::string_view text) {
    return Append(out, text.data(), text.size()) && !out.failed;
}

std::string SafeComment(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
            safe += "* /";
            ++i;
        } else {
            safe += text[i];
        }
    }
    return safe;
}

bool OpenOutputFile(OutputFile& out, const char* path, ErrorCode failCode) {
    out = OutputFile{};
    out.failCode = failCode;
    out.buffer = new (std::nothrow) char[kOutputBufferSize];
    // failCode is set before this point, so it holds even when opening fails.
    if (out.buffer == nullptr) return false;
    // Mode "w" empties an existing file at once, before anything is written.
    out.file = std::fopen(path, "w");
    if (out.file == nullptr) {
        delete[] out.buffer;
        out.buffer = nullptr;
        return false;
    }
    // Our own buffer does the buffering, so a failed write shows at once.
    std::setvbuf(out.file, nullptr, _IONBF, 0);
    return true;
}

// May be called on a file that never opened or is already closed: it then frees whatever buffer is
// left and returns true.
bool CloseOutputFile(OutputFile& out) {
    if (out.file == nullptr) {
        delete[] out.buffer;
        out.buffer = nullptr;
        return true;
    }
    bool ok = FlushOutput(out);
    // The file is closed even if the flush failed, so the handle is not leaked. fclose can report
    // an error of its own, which counts as a failed write.
    if (std::fclose(out.file) != 0) ok = false;
    out.file = nullptr;
    delete[] out.buffer;
    out.buffer = nullptr;
    // Keeps the result in the record, where it can still be read after the file is gone.
    if (!ok) out.failed = true;
    return ok;
}

}  // namespace meshcode
