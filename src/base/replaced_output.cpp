// Outputs that replace their files only when the run succeeds, so that a
// failed run leaves the previous good files in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/base.h"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace meshcode {
namespace {

#if defined(_WIN32)

using FileStatus = struct _stat64;
bool StatusOf(const std::string& path, FileStatus& status) {
    return _stat64(path.c_str(), &status) == 0;
}
bool IsRegular(const FileStatus& status) { return (status.st_mode & _S_IFMT) == _S_IFREG; }
int ProcessNumber() { return _getpid(); }

// Text mode, as fopen's "w"; permissions as fopen gives a new file.
FILE* CreateExclusive(const std::string& path, const FileStatus*) {
    const int fd =
        _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    FILE* file = _fdopen(fd, "w");
    if (file == nullptr) _close(fd);
    return file;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// Links are rare on Windows and are replaced as files.
std::string FollowLinks(const char* path) { return path; }

#else

using FileStatus = struct stat;
bool StatusOf(const std::string& path, FileStatus& status) {
    return stat(path.c_str(), &status) == 0;
}
bool IsRegular(const FileStatus& status) { return S_ISREG(status.st_mode); }
int ProcessNumber() { return static_cast<int>(getpid()); }

// A new file gets 0666 less the umask, as from fopen; a replaced one keeps
// the permission bits of the file it replaces.
FILE* CreateExclusive(const std::string& path, const FileStatus* replaced) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return nullptr;
    if (replaced != nullptr) static_cast<void>(fchmod(fd, replaced->st_mode & 07777));
    FILE* file = fdopen(fd, "w");
    if (file == nullptr) close(fd);
    return file;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// The file a chain of symbolic links ends at; a dangling link names the file
// to be made.
std::string FollowLinks(const char* path) {
    std::string name = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status;
        if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
        char target[4096];
        const ssize_t length = readlink(name.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return name;
        const std::string linked(target, static_cast<std::size_t>(length));
        const std::size_t slash = name.find_last_of('/');
        const bool relative = linked[0] != '/' && slash != std::string::npos;
        name = relative ? name.substr(0, slash + 1) + linked : linked;
    }
    return name;
}

#endif

// The folder part of `path` with its separator; empty for the working folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name nobody else holds, next to `target`; the number of tries is only
// a guard against a folder full of our own leftovers.
FILE* CreateTemporary(const std::string& target, const FileStatus* replaced, std::string& name) {
    const std::string stem =
        FolderOf(target) + ".meshcode-" + std::to_string(ProcessNumber()) + "-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        name = stem + std::to_string(attempt) + ".tmp";
        FILE* file = CreateExclusive(name, replaced);
        if (file != nullptr || errno != EEXIST) return file;
    }
    return nullptr;
}

// Opening for appending neither truncates nor creates the existing file,
// and fails exactly where opening it for writing would.
bool MayWrite(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace

ErrorCode OpenReplacingOutput(OutputFile& out, const char* path, ErrorCode failCode) {
    ErrorCode code = PrepareOutputFile(out, failCode);
    if (code != Ok) return code;
    out.target = FollowLinks(path);
    FileStatus status;
    const bool exists = StatusOf(out.target, status);
    if (exists && !IsRegular(status)) {
        out.target.clear();
        return AttachOutputFile(out, std::fopen(path, "w"));
    }
    if (exists && !MayWrite(out.target)) return AttachOutputFile(out, nullptr);
    FILE* file = CreateTemporary(out.target, exists ? &status : nullptr, out.temporary);
    if (file == nullptr) out.temporary.clear();
    return AttachOutputFile(out, file);
}

ErrorCode CommitOutputFile(OutputFile& out) {
    if (out.temporary.empty()) return Ok;
    const bool replaced = ReplaceFile(out.temporary, out.target);
    if (!replaced) std::remove(out.temporary.c_str());
    out.temporary.clear();
    return replaced ? Ok : out.failCode;
}

void DiscardOutputFile(OutputFile& out) {
    if (out.temporary.empty()) return;
    std::remove(out.temporary.c_str());
    out.temporary.clear();
}

}  // namespace meshcode
