// The texts printed at the end of a run for the codes whose failure has no
// message of its own at the place it is found.
#include "base/run.h"
#include "driver/driver.h"

namespace meshcode {

namespace {

// Indexed by ErrorCode; nullptr: nothing printed.
constexpr const char* kErrorTexts[] = {
    nullptr,                           // Ok
    nullptr,                           // Found
    nullptr,                           // OpenFailed
    nullptr,                           // SyntaxError
    nullptr,                           // BadHeader
    nullptr,                           // Unsupported
    nullptr,                           // WorkArrayFull
    "Error reading input file\n",      // ReadError
    "Error writing to OpenGL file\n",  // CodeWriteError
    "Error writing to data file\n",    // DataWriteError
    "Error writing to header file\n",  // HeaderWriteError
    "Error allocating memory\n",       // OutOfMemory
    "End of file unexpected\n",        // UnexpectedEof
    "Error getting file position\n",   // TellFailed
    "Error setting file position\n",   // SeekFailed
};
static_assert(sizeof kErrorTexts / sizeof kErrorTexts[0] == kErrorCodeCount,
              "one end-of-run text per error code");

}  // namespace

void PrintErrorText(Run& run, ErrorCode code) {
    if (code >= kErrorCodeCount || kErrorTexts[code] == nullptr) return;
    Report(run.report, "%s", kErrorTexts[code]);
}

}  // namespace meshcode
