// One line of input at a time, with its comment removed.
#include <cstring>

#include "scan/scan.h"

namespace meshcode {

bool ReadLine(char* buffer, FILE* cursor) {
    if (std::fgets(buffer, kLineBufferSize, cursor) == nullptr) {
        // After a read error the buffer's contents are undefined; keep it a
        // valid empty string for callers that look at it again.
        if (std::ferror(cursor)) buffer[0] = '\0';
        return false;
    }
    // A NUL byte read from the input ends the text there, so the search
    // never looks past what the rest of the converter can see.
    char* comment = std::strchr(buffer, '#');
    if (comment != nullptr) *comment = '\0';
    return true;
}

}  // namespace meshcode
