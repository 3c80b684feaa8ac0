/*
 * Tells and moves the position of a C stream and creates temporary files, with one implementation
 * for Windows and one for POSIX systems behind the same signatures. A stream that cannot seek
 * gives -1 from the tell and false from the seeks. CreateScratchFile returns a stream open for
 * binary reading and writing and leaves its path in the argument, so the caller has to close the
 * file and delete it.
 */
#include "base/base.h"

#include <sys/types.h>
#include <cstdlib>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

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

// Keeps the casts below lossless: a build whose off_t is narrower stops here.
static_assert(sizeof(off_t) >= sizeof(FilePosition), "off_t holds every input position");

FilePosition TellPosition(FILE* stream) { return ftello(stream); }

bool SeekPosition(FILE* stream, FilePosition position) {
    return fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool SeekRelative(FILE* stream, FilePosition offset) {
    return fseeko(stream, static_cast<off_t>(offset), SEEK_CUR) == 0;
}

#endif

#if defined(_WIN32)

FILE* CreateScratchFile(std::string& path) {
    char* name = _tempnam(nullptr, "meshcode");
    if (name == nullptr) return nullptr;
    path = name;
    // _tempnam allocates with malloc, so the name goes back through free once copied.
    std::free(name);
    // Created only if no file of that name appeared since the name was chosen.
    const int descriptor =
        _open(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return nullptr;
    FILE* file = _fdopen(descriptor, "w+b");
    if (file == nullptr) {
        _close(descriptor);
        std::remove(path.c_str());
    }
    return file;
}

#else

FILE* CreateScratchFile(std::string& path) {
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/meshcode-XXXXXX";
    // mkstemp overwrites the six X characters in place, so path then names the file created.
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0) return nullptr;
    FILE* file = fdopen(descriptor, "w+b");
    if (file == nullptr) {
        close(descriptor);
        std::remove(path.c_str());
    }
    return file;
}

#endif

}  // namespace meshcode
