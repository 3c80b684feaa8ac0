// Diagnostics and progress lines.
#include <cstdarg>

#include "base/run.h"

namespace meshcode {

void Report(Run& run, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(run.err, format, args);
    va_end(args);
}

void Progress(Run& run, const char* format, ...) {
    if (!run.options.debugOutput) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(run.out, format, args);
    va_end(args);
}

}  // namespace meshcode
