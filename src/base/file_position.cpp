#include "base/base.h"

#include <sys/types.h>

namespace meshcode {

// The Microsoft run-time's fseek and ftell take a 32-bit long, and its fseek
// from the current position goes through that long too.
#if defined(_WIN32)

FilePosition TellPosition(FILE* stream) { return _ftelli64(stream); }

bool SeekPosition(FILE* stream, FilePosition position) {
    return _fseeki64(stream, position, SEEK_SET) == 0;
}

bool SeekRelative(FILE* stream, FilePosition offset) {
    return _fseeki64(stream, offset, SEEK_CUR) == 0;
}

#else

static_assert(sizeof(off_t) >= sizeof(FilePosition), "off_t holds every input position");

FilePosition TellPosition(FILE* stream) { return ftello(stream); }

bool SeekPosition(FILE* stream, FilePosition position) {
    return fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool SeekRelative(FILE* stream, FilePosition offset) {
    return fseeko(stream, static_cast<off_t>(offset), SEEK_CUR) == 0;
}

#endif

}  // namespace meshcode
