// Buffered writing of the generated files, with a small printf-like
// formatter that produces printf's exact text for the conversions the
// converter uses, several times faster than fprintf.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdarg>
#include <cstring>
#include <new>

#include "driver/driver.h"

namespace meshcode {

bool FlushOutput(OutputFile& out) {
    if (out.failed) return false;
    if (out.used == 0) return true;
    if (out.file == nullptr || std::fwrite(out.buffer, 1, out.used, out.file) != out.used) {
        out.failed = true;
    }
    out.used = 0;
    return !out.failed;
}

static bool Append(OutputFile& out, const char* text, std::size_t length) {
    if (out.failed) return false;
    if (length <= kOutputBufferSize - out.used) {  // the common case: it fits
        std::memcpy(out.buffer + out.used, text, length);
        out.used += length;
        return true;
    }
    while (length > 0) {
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
    if (width > 0 && static_cast<std::size_t>(width) > length) {
        if (!AppendRepeated(out, ' ', width - static_cast<int>(length))) return false;
    }
    return Append(out, text, length);
}

__extension__ typedef unsigned __int128 Wide;  // exact products of a mantissa and 10^9

// Fixed notation of a finite value below 2^63 with 0 to 9 decimals, from the
// exact binary value with ties to even, as printf rounds. Returns the length,
// or 0 when the value needs the general conversion.
static std::size_t FormatFixedFast(char* text, double value, int precision) {
    if (!std::isfinite(value) || precision > 9) return 0;
    int exponent;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    if (exponent > 63) return 0;
    // |value| = mantissa * 2^shift exactly, with a 53-bit mantissa.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    std::uint64_t scale = 1;
    for (int i = 0; i < precision; ++i) scale *= 10;
    Wide scaled = static_cast<Wide>(mantissa) * scale;
    if (shift >= 0) {
        scaled <<= shift;
    } else if (shift > -128) {
        const int k = -shift;
        const Wide quotient = scaled >> k;
        const Wide remainder = scaled - (quotient << k);
        const Wide half = static_cast<Wide>(1) << (k - 1);
        scaled = quotient;
        if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++scaled;
    } else {
        scaled = 0;
    }
    char* p = text;
    if (std::signbit(value)) *p++ = '-';
    p = std::to_chars(p, p + 24, static_cast<std::uint64_t>(scaled / scale)).ptr;
    if (precision > 0) {
        *p++ = '.';
        std::uint64_t decimals = static_cast<std::uint64_t>(scaled % scale);
        for (int i = precision - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + decimals % 10);
            decimals /= 10;
        }
        p += precision;
    }
    return static_cast<std::size_t>(p - text);
}

static bool AppendFixed(OutputFile& out, double value, int width, int precision) {
    char text[400];  // the largest double in fixed notation has 309 digits
    if (precision < 0) precision = 6;
    std::size_t length = FormatFixedFast(text, value, precision);
    if (length == 0) {
        auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                    precision);
        if (result.ec != std::errc()) return false;
        length = static_cast<std::size_t>(result.ptr - text);
    }
    return AppendPadded(out, text, length, width);
}

static bool AppendInteger(OutputFile& out, long value, int width, int precision) {
    char digits[32];
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                        : static_cast<unsigned long>(value);
    auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    int digitCount = static_cast<int>(result.ptr - digits);
    char text[96];
    std::size_t length = 0;
    if (value < 0) text[length++] = '-';
    for (int i = digitCount; i < precision && length < 64; ++i) text[length++] = '0';
    std::memcpy(text + length, digits, static_cast<std::size_t>(digitCount));
    length += static_cast<std::size_t>(digitCount);
    return AppendPadded(out, text, length, width);
}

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
    va_copy(args, incoming);
    bool ok = AppendFormattedList(out, format, args);
    va_end(args);
    return ok;
}

static bool AppendFormattedList(OutputFile& out, const char* format, va_list& args) {
    const char* f = format;
    while (*f != '\0') {
        const char* plain = f;
        while (*f != '\0' && *f != '%') ++f;
        if (f > plain && !Append(out, plain, static_cast<std::size_t>(f - plain))) return false;
        if (*f == '\0') break;
        ++f;  // past '%'
        int width = ReadCount(f, args);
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
            std::size_t length = precision < 0 ? std::strlen(text)
                                               : strnlen(text, static_cast<std::size_t>(precision));
            ok = AppendPadded(out, text, length, width);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            ok = AppendPadded(out, &c, 1, width);
            break;
        }
        case 'd':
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
    return ok && !out.failed;
}

ErrorCode WriteCode(OutputFile& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = AppendFormatted(out, format, args);
    va_end(args);
    return ok && !out.failed ? Ok : out.failCode;
}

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
    if (out.buffer == nullptr) return false;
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

bool CloseOutputFile(OutputFile& out) {
    if (out.file == nullptr) {
        delete[] out.buffer;
        out.buffer = nullptr;
        return true;
    }
    bool ok = FlushOutput(out);
    if (std::fclose(out.file) != 0) ok = false;
    out.file = nullptr;
    delete[] out.buffer;
    out.buffer = nullptr;
    if (!ok) out.failed = true;
    return ok;
}

}  // namespace meshcode
