// Buffered writing of the generated files, with a small printf-like
// formatter that produces printf's exact text for the conversions the
// converter uses, several times faster than fprintf.
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/base.h"

namespace meshcode {

static bool FlushBuffer(OutputFile& out) {
    if (out.failed) return false;
    if (out.used == 0) return true;
    if (out.file == nullptr || std::fwrite(out.buffer, 1, out.used, out.file) != out.used) {
        out.failed = true;
    }
    out.handedOver += out.used;
    out.used = 0;
    return !out.failed;
}

ErrorCode FlushOutput(OutputFile& out) { return FlushBuffer(out) ? Ok : out.failCode; }

static bool Append(OutputFile& out, const char* text, std::size_t length) {
    if (out.failed) return false;
    if (IsMuted(out)) return true;
    if (length <= kOutputBufferSize - out.used) {  // the common case: it fits
        std::memcpy(out.buffer + out.used, text, length);
        out.used += length;
        return true;
    }
    while (length > 0) {
        if (out.used == kOutputBufferSize && !FlushBuffer(out)) return false;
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

// Exact products of a mantissa and 10^9 need up to 93 bits. Where the
// compiler has a 128-bit type it does the arithmetic; elsewhere (Visual C++,
// 32-bit targets) two 64-bit halves do, with the same results.
struct WidePair {
    std::uint64_t high;
    std::uint64_t low;
};

static WidePair MultiplyWide(std::uint64_t a, std::uint64_t b, WidePair) {
    const std::uint64_t mask = 0xffffffffu;
    const std::uint64_t lowLow = (a & mask) * (b & mask);
    const std::uint64_t lowHigh = (a & mask) * (b >> 32);
    const std::uint64_t highLow = (a >> 32) * (b & mask);
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
    return {(a >> 32) * (b >> 32) + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & mask)};
}

// Shifts by 0 to 127 bits.
static WidePair ShiftLeft(WidePair w, int k) {
    if (k == 0) return w;
    if (k >= 64) return {w.low << (k - 64), 0};
    return {(w.high << k) | (w.low >> (64 - k)), w.low << k};
}

static WidePair ShiftRight(WidePair w, int k) {
    if (k == 0) return w;
    if (k >= 64) return {0, w.high >> (k - 64)};
    return {w.high >> k, (w.low >> k) | (w.high << (64 - k))};
}

static bool Less(WidePair a, WidePair b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

static bool Equal(WidePair a, WidePair b) { return a.high == b.high && a.low == b.low; }

static WidePair Subtract(WidePair a, WidePair b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

static WidePair Increment(WidePair w) {
    return {w.low == ~std::uint64_t{0} ? w.high + 1 : w.high, w.low + 1};
}

static bool IsOdd(WidePair w) { return (w.low & 1) != 0; }

static bool FitsIn64(WidePair w) { return w.high == 0; }

static std::uint64_t Low64(WidePair w) { return w.low; }

static std::uint64_t High64(WidePair w) { return w.high; }

// Long division by a divisor below 2^32, one 32-bit piece at a time; the
// quotient of the values formatted here fits 64 bits.
static void Divide(WidePair w, std::uint64_t divisor, std::uint64_t& quotient,
                   std::uint64_t& remainder) {
    const std::uint64_t pieces[4] = {w.high >> 32, w.high & 0xffffffffu, w.low >> 32,
                                     w.low & 0xffffffffu};
    std::uint64_t rest = 0;
    quotient = 0;
    for (std::uint64_t piece : pieces) {
        const std::uint64_t current = (rest << 32) | piece;
        quotient = (quotient << 32) | (current / divisor);
        rest = current % divisor;
    }
    remainder = rest;
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 WideNative;

static WideNative MultiplyWide(std::uint64_t a, std::uint64_t b, WideNative) {
    return static_cast<WideNative>(a) * b;
}
static WideNative ShiftLeft(WideNative w, int k) { return w << k; }
static WideNative ShiftRight(WideNative w, int k) { return w >> k; }
static bool Less(WideNative a, WideNative b) { return a < b; }
static bool Equal(WideNative a, WideNative b) { return a == b; }
static WideNative Subtract(WideNative a, WideNative b) { return a - b; }
static WideNative Increment(WideNative w) { return w + 1; }
static bool IsOdd(WideNative w) { return (w & 1) != 0; }
static bool FitsIn64(WideNative w) { return w >> 64 == 0; }
static std::uint64_t Low64(WideNative w) { return static_cast<std::uint64_t>(w); }
static std::uint64_t High64(WideNative w) { return static_cast<std::uint64_t>(w >> 64); }
static void Divide(WideNative w, std::uint64_t divisor, std::uint64_t& quotient,
                   std::uint64_t& remainder) {
    quotient = static_cast<std::uint64_t>(w / divisor);
    remainder = static_cast<std::uint64_t>(w % divisor);
}
#else
typedef WidePair WideNative;
#endif

// "00" to "99": two digits at a time halve the divisions.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The last `count` decimal digits of `value`, written backwards so that
// they end just before `end`. Decimals take the 32-bit form, whose
// divisions are cheaper.
template <typename Unsigned>
static void WriteDigitsBefore(char* end, Unsigned value, int count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (count == 1) end[-1] = static_cast<char>('0' + value % 10);
}

static int DigitCount(std::uint64_t value) {
    int count = 1;
    for (; value >= 10000; value /= 10000) count += 4;
    return value >= 1000 ? count + 3 : value >= 100 ? count + 2 : value >= 10 ? count + 1 : count;
}

// The sign, the whole part and `Precision` decimals; returns the length.
template <int Precision>
static std::size_t WriteFixed(char* text, bool negative, std::uint64_t whole,
                              std::uint64_t decimals) {
    char* p = text;
    if (negative) *p++ = '-';
    if (whole < 10) {
        *p++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        std::memcpy(p, kDigitPairs + 2 * whole, 2);
        p += 2;
    } else {
        const int count = DigitCount(whole);
        p += count;
        WriteDigitsBefore(p, whole, count);
    }
    if (Precision > 0) {
        *p = '.';
        p += 1 + Precision;
        WriteDigitsBefore(p, static_cast<std::uint32_t>(decimals), Precision);
    }
    return static_cast<std::size_t>(p - text);
}

// The exact |value| times `Scale`, rounded to
// an integer with ties to even, as printf rounds, split at the point into
// `whole` and `decimals`. False for infinities, NaN and values of 2^63 and
// more, which need the general conversion.
template <typename Wide, std::uint64_t Scale>
static bool ScaleFixed(std::uint64_t bits, std::uint64_t& whole, std::uint64_t& decimals) {
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t field = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) return false;  // infinities and NaN
    // |value| = mantissa * 2^shift exactly.
    const std::uint64_t mantissa = biased == 0 ? field : field | (std::uint64_t{1} << 52);
    const int shift = biased == 0 ? -1074 : biased - 1075;
    if (shift > 10) return false;  // 2^63 and more
    Wide scaled = MultiplyWide(mantissa, Scale, Wide{});
    if (shift < 0 && shift > -64 && (High64(scaled) >> -shift) == 0) {
        // The common case (values from about 0.0005 up): the rounded
        // quotient fits 64 bits and comes from 64-bit operations alone.
        const int k = -shift;
        const std::uint64_t low = Low64(scaled);
        std::uint64_t quotient = (High64(scaled) << (64 - k)) | (low >> k);
        const std::uint64_t remainder = low & ((std::uint64_t{1} << k) - 1);
        const std::uint64_t half = std::uint64_t{1} << (k - 1);
        if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
        whole = quotient / Scale;
        decimals = quotient % Scale;
        return true;
    }
    if (shift >= 0) {
        scaled = ShiftLeft(scaled, shift);
    } else if (shift > -128) {
        const int k = -shift;
        const Wide quotient = ShiftRight(scaled, k);
        const Wide remainder = Subtract(scaled, ShiftLeft(quotient, k));
        const Wide half = ShiftLeft(MultiplyWide(1, 1, Wide{}), k - 1);
        scaled = quotient;
        if (Less(half, remainder) || (Equal(remainder, half) && IsOdd(quotient))) {
            scaled = Increment(scaled);
        }
    } else {
        scaled = MultiplyWide(0, 0, Wide{});
    }
    // Below 2^64 (every value under 1.8e10 at 9 decimals) the digits come
    // from 64-bit arithmetic.
    if (FitsIn64(scaled)) {
        const std::uint64_t narrow = Low64(scaled);
        whole = narrow / Scale;
        decimals = narrow % Scale;
    } else {
        Divide(scaled, Scale, whole, decimals);
    }
    return true;
}

// Fixed notation with `Precision` (0 to 9) decimals, `Scale` being
// 10^Precision. Returns the length, or 0 when the value needs the general
// conversion.
template <typename Wide, std::uint64_t Scale, int Precision>
static std::size_t FormatFixedScaled(char* text, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::uint64_t whole, decimals;
    if (!ScaleFixed<Wide, Scale>(bits, whole, decimals)) return 0;
    return WriteFixed<Precision>(text, (bits >> 63) != 0, whole, decimals);
}

template <typename Wide>
static std::size_t FormatFixedWith(char* text, double value, int precision) {
    switch (precision) {  // a constant scale turns the divisions into multiplications
    case 0: return FormatFixedScaled<Wide, 1, 0>(text, value);
    case 1: return FormatFixedScaled<Wide, 10, 1>(text, value);
    case 2: return FormatFixedScaled<Wide, 100, 2>(text, value);
    case 3: return FormatFixedScaled<Wide, 1000, 3>(text, value);
    case 4: return FormatFixedScaled<Wide, 10000, 4>(text, value);
    case 5: return FormatFixedScaled<Wide, 100000, 5>(text, value);
    case 6: return FormatFixedScaled<Wide, 1000000, 6>(text, value);
    case 7: return FormatFixedScaled<Wide, 10000000, 7>(text, value);
    case 8: return FormatFixedScaled<Wide, 100000000, 8>(text, value);
    case 9: return FormatFixedScaled<Wide, 1000000000, 9>(text, value);
    default: return 0;
    }
}

std::size_t FormatFixedPortable(char* text, double value, int precision) {
    return FormatFixedWith<WidePair>(text, value, precision);
}

static std::size_t FormatFixedFast(char* text, double value, int precision) {
    return FormatFixedWith<WideNative>(text, value, precision);
}

static bool AppendFixed(OutputFile& out, double value, int width, int precision) {
    if (precision < 0) precision = 6;
    // The fast form needs at most 32 characters; written in place when it fits.
    if (!out.failed && !IsMuted(out) && kOutputBufferSize - out.used >= 32 &&
        width <= 1 + precision) {
        std::size_t length = FormatFixedFast(out.buffer + out.used, value, precision);
        if (length != 0) {
            out.used += length;
            return true;
        }
    }
    char text[400];  // the largest double in fixed notation has 309 digits
    std::size_t length = FormatFixedFast(text, value, precision);
    if (length == 0) {
        auto result =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
        if (result.ec != std::errc()) return false;
        length = static_cast<std::size_t>(result.ptr - text);
    }
    return AppendPadded(out, text, length, width);
}

static bool AppendInteger(OutputFile& out, long value, int width, int precision) {
    char digits[32];
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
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

// How text from the input or the command line is written inside a comment.
enum class TextEscape {
    None,           // as it is
    Comment,        // no line end, no "*/" or "/*"
    BeforeLineEnd,  // as Comment, and no backslash or "??/" to splice the next line
};

// The last two bytes written of a comment text: the pairs to break up can
// span the pieces it is escaped in.
struct CommentEscapeState {
    bool beforeLineEnd = false;
    char last = '\0';
    char beforeLast = '\0';
};

constexpr std::size_t kEscapePiece = 128;  // bytes of text escaped at a time

// Escapes `length` bytes into `to` (room for twice as many: each byte adds
// at most one blank), or only counts them when `to` is nullptr.
static std::size_t EscapeCommentPiece(CommentEscapeState& state, const char* text,
                                      std::size_t length, char* to) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n' || (state.beforeLineEnd && c == '\\')) c = ' ';
        const bool pair = (state.last == '*' && c == '/') || (state.last == '/' && c == '*');
        const bool trigraph =
            state.beforeLineEnd && c == '/' && state.last == '?' && state.beforeLast == '?';
        if (pair || trigraph) {
            if (to != nullptr) to[written] = ' ';
            ++written;
            state.beforeLast = state.last;
            state.last = ' ';
        }
        if (to != nullptr) to[written] = c;
        ++written;
        state.beforeLast = state.last;
        state.last = c;
    }
    return written;
}

// The escaped text, right-aligned in `width` like %s; escaped straight into
// the output buffer, piece by piece.
static bool AppendCommentText(OutputFile& out, const char* text, std::size_t length, int width,
                              TextEscape escape) {
    if (out.failed) return false;
    if (IsMuted(out)) return true;
    CommentEscapeState state;
    state.beforeLineEnd = escape == TextEscape::BeforeLineEnd;
    if (width > 0) {
        CommentEscapeState counting = state;
        const std::size_t written = EscapeCommentPiece(counting, text, length, nullptr);
        if (static_cast<std::size_t>(width) > written &&
            !AppendRepeated(out, ' ', width - static_cast<int>(written))) {
            return false;
        }
    }
    for (std::size_t done = 0; done < length;) {
        const std::size_t piece = length - done < kEscapePiece ? length - done : kEscapePiece;
        if (out.failed) return false;
        if (kOutputBufferSize - out.used < 2 * piece && !FlushBuffer(out)) return false;
        out.used += EscapeCommentPiece(state, text + done, piece, out.buffer + out.used);
        done += piece;
    }
    return !out.failed;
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

static bool AppendFormattedList(OutputFile& out, const char* format, va_list& args,
                                TextEscape escape);

static bool AppendFormatted(OutputFile& out, const char* format, va_list incoming,
                            TextEscape escape = TextEscape::None) {
    va_list args;
    va_copy(args, incoming);
    bool ok = AppendFormattedList(out, format, args, escape);
    va_end(args);
    return ok;
}

static bool AppendFormattedList(OutputFile& out, const char* format, va_list& args,
                                TextEscape escape) {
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
            ok = escape == TextEscape::None ? AppendPadded(out, text, length, width)
                                            : AppendCommentText(out, text, length, width, escape);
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
        case 'f': ok = AppendFixed(out, va_arg(args, double), width, precision); break;
        case '%': ok = Append(out, "%", 1); break;
        default: return false;  // a conversion the converter never writes
        }
        if (!ok) return false;
        ++f;
    }
    return true;
}

ErrorCode WriteF(OutputFile& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = AppendFormatted(out, format, args);
    va_end(args);
    return ok && !out.failed ? Ok : out.failCode;
}

ErrorCode WriteComment(OutputFile& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = AppendFormatted(out, format, args, TextEscape::Comment);
    va_end(args);
    return ok && !out.failed ? Ok : out.failCode;
}

ErrorCode WriteCommentBeforeLineEnd(OutputFile& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = AppendFormatted(out, format, args, TextEscape::BeforeLineEnd);
    va_end(args);
    return ok && !out.failed ? Ok : out.failCode;
}

ErrorCode WriteVectorCall(OutputFile& out, std::string_view filler, std::string_view call, double x,
                          double y, double z) {
    const std::size_t fillerLength = filler.size();
    const std::size_t callLength = call.size();
    // In place when the longest fast form fits: no call per piece.
    if (!out.failed && !IsMuted(out) &&
        kOutputBufferSize - out.used >= fillerLength + callLength + 3 * 32 + 8) {
        char* p = out.buffer + out.used;
        std::memcpy(p, filler.data(), fillerLength);
        p += fillerLength;
        std::memcpy(p, call.data(), callLength);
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
            if (length == 0) break;
            p += length;
        }
        if (length != 0) {
            std::memcpy(p, ");\n", 3);
            out.used = static_cast<std::size_t>(p + 3 - out.buffer);
            return Ok;
        }
    }
    bool ok = Append(out, filler.data(), fillerLength) && Append(out, call.data(), callLength) &&
              Append(out, "(", 1) && AppendFixed(out, x, 5, 4) && Append(out, ", ", 2) &&
              AppendFixed(out, y, 5, 4) && Append(out, ", ", 2) && AppendFixed(out, z, 5, 4) &&
              Append(out, ");\n", 3);
    return ok && !out.failed ? Ok : out.failCode;
}

std::size_t FormatValues(char* text, const double* values, int count) {
    char* p = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            std::memcpy(p, ", ", 2);
            p += 2;
        }
        const std::size_t length = FormatFixedFast(p, values[i], 4);
        if (length == 0) return 0;
        p += length;
    }
    return static_cast<std::size_t>(p - text);
}

ErrorCode WriteValueRow(OutputFile& out, const char* lead, const double* values, int count) {
    const std::size_t leadLength = std::strlen(lead);
    // In place when the longest fast form of every value fits, as a vertex line.
    if (!out.failed && !IsMuted(out) && count > 0 &&
        kOutputBufferSize - out.used >= leadLength + static_cast<std::size_t>(count) * kValueRoom) {
        char* p = out.buffer + out.used;
        std::memcpy(p, lead, leadLength);
        const std::size_t length = FormatValues(p + leadLength, values, count);
        if (length != 0) {
            out.used += leadLength + length;
            return Ok;
        }
    }
    bool ok = Append(out, lead, leadLength);
    for (int i = 0; ok && i < count; ++i) {
        ok = (i == 0 || Append(out, ", ", 2)) && AppendFixed(out, values[i], 5, 4);
    }
    return ok && !out.failed ? Ok : out.failCode;
}

ErrorCode WriteText(OutputFile& out, std::string_view text) {
    return Append(out, text.data(), text.size()) && !out.failed ? Ok : out.failCode;
}

ErrorCode PrepareOutputFile(OutputFile& out, ErrorCode failCode) {
    out = OutputFile{};
    out.failCode = failCode;
    out.buffer = new (std::nothrow) char[kOutputBufferSize];
    return out.buffer == nullptr ? OutOfMemory : Ok;
}

ErrorCode AttachOutputFile(OutputFile& out, FILE* file) {
    if (file == nullptr) {
        delete[] out.buffer;
        out.buffer = nullptr;
        return OpenFailed;
    }
    out.file = file;
    // Our own buffer does the buffering, so a failed write shows at once.
    std::setvbuf(out.file, nullptr, _IONBF, 0);
    return Ok;
}

ErrorCode OpenOutputFile(OutputFile& out, const char* path, ErrorCode failCode) {
    const ErrorCode code = PrepareOutputFile(out, failCode);
    return code != Ok ? code : AttachOutputFile(out, std::fopen(path, "w"));
}

// The Microsoft run-time's tmpfile makes its file in the root of the
// current drive, which a user often may not write: there the file goes to
// the folder of TMP, opened in the run-time's delete-on-close mode.
FILE* OpenTemporaryFile() {
#if defined(_WIN32)
    char* name = _tempnam(nullptr, "meshcode");
    if (name == nullptr) return nullptr;
    FILE* file = std::fopen(name, "w+bTD");
    std::free(name);
    return file;
#else
    return std::tmpfile();
#endif
}

ErrorCode OpenTemporaryOutput(OutputFile& out, ErrorCode failCode) {
    out = OutputFile{};
    out.failCode = failCode;
    out.buffer = new (std::nothrow) char[kOutputBufferSize];
    if (out.buffer == nullptr) return OutOfMemory;
    out.file = OpenTemporaryFile();
    if (out.file == nullptr) {
        delete[] out.buffer;
        out.buffer = nullptr;
        return errno == ENOMEM ? OutOfMemory : failCode;
    }
    std::setvbuf(out.file, nullptr, _IONBF, 0);
    return Ok;
}

// Reads the temporary file back from its start into `to`'s buffer.
static ErrorCode CopyTemporaryFile(OutputFile& to, FILE* from, ErrorCode readCode) {
    if (std::fseek(from, 0, SEEK_SET) != 0) return readCode;
    char piece[1 << 14];
    for (;;) {
        const std::size_t length = std::fread(piece, 1, sizeof piece, from);
        if (length > 0 && !Append(to, piece, length)) return to.failCode;
        if (length < sizeof piece) break;
    }
    return std::ferror(from) ? readCode : Ok;
}

ErrorCode AppendOutput(OutputFile& to, OutputFile& from) {
    if (from.file == nullptr) return CloseOutputFile(from);
    ErrorCode code = FlushBuffer(from) ? Ok : from.failCode;
    if (code == Ok) code = CopyTemporaryFile(to, from.file, from.failCode);
    const ErrorCode closed = CloseOutputFile(from);
    if (code == Ok) code = closed;
    if (code == Ok && to.failed) code = to.failCode;
    return code;
}

ErrorCode HoldText(OutputFile& out) {
    if (out.heldBack != nullptr) return Ok;
    if (!FlushBuffer(out)) return out.failCode;
    FILE* temporary = OpenTemporaryFile();
    if (temporary == nullptr) return errno == ENOMEM ? OutOfMemory : out.failCode;
    std::setvbuf(temporary, nullptr, _IONBF, 0);
    out.heldBack = out.file;
    out.file = temporary;
    return Ok;
}

ErrorCode ReleaseHeldText(OutputFile& out, OutputFile& held) {
    held = OutputFile{};
    if (out.heldBack == nullptr) return Ok;
    const bool flushed = FlushBuffer(out);
    held.file = out.file;
    held.failCode = out.failCode;
    out.file = out.heldBack;
    out.heldBack = nullptr;
    return flushed ? Ok : out.failCode;
}

ErrorCode CloseOutputFile(OutputFile& out) {
    if (out.heldBack != nullptr) {
        // Text still held back is not lost: it follows what was written.
        OutputFile held;
        static_cast<void>(ReleaseHeldText(out, held));
        static_cast<void>(AppendOutput(out, held));
    }
    if (out.file == nullptr) {
        delete[] out.buffer;
        out.buffer = nullptr;
        return Ok;
    }
    bool ok = FlushBuffer(out);
    if (std::fclose(out.file) != 0) ok = false;
    out.file = nullptr;
    delete[] out.buffer;
    out.buffer = nullptr;
    if (!ok) out.failed = true;
    return ok ? Ok : out.failCode;
}

}  // namespace meshcode
