// Diagnostics and progress lines.
#include <cstdarg>

#include "base/base.h"

namespace meshcode {

// Writes printf-style text to report.err whatever report.progress says; the arguments must match
// the format, since vfprintf cannot check them.
void Report(const Reporter& report, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(report.err, format, args);
    va_end(args);
}

void Progress(const Reporter& report, const char* format, ...) {
    // Returns before va_start, so no va_end is owed.
    if (!report.progress) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(report.out, format, args);
    va_end(args);
}

}  // namespace meshcode
