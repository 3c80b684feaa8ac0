// Processes, the temporary directory and whole-file reads and writes of the
// preview program. Programs run from an argument list, never through a
// shell, so no file name can change what a command does.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "preview/preview.h"

namespace meshcode {

namespace {

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(char* const* argv, const char* workDir, int captureFd, int reportFd) {
    int failure = 0;
    if (workDir != nullptr && chdir(workDir) != 0) failure = errno;
    // Both streams go to the same open file, so they share one position and do not overwrite each
    // other.
    if (failure == 0 && captureFd >= 0 &&
        (dup2(captureFd, STDOUT_FILENO) < 0 || dup2(captureFd, STDERR_FILENO) < 0)) {
        failure = errno;
    }
    if (failure == 0) {
        // Returns only on failure. On success the close-on-exec report pipe closes, and the parent
        // reads end of file.
        execvp(argv[0], argv);
        failure = errno;
    }
    ssize_t written = write(reportFd, &failure, sizeof failure);
    (void)written;
    // Not exit, which would flush stdio buffers copied from the parent a second time.
    _exit(127);
}

// Returns the exit code, or -1 if the program never started or was ended by a signal. The read
// waits until exec succeeds or an errno arrives.
int WaitForChild(pid_t child, int reportFd) {
    int failure = 0;
    ssize_t got;
    do {
        got = read(reportFd, &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(reportFd);
    int status = 0;
    // The child is waited for even after a failed start, so no zombie stays behind.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (got > 0) return -1;  // the program never started
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    // Zero lets nftw go on when one entry cannot be removed.
    return 0;
}

}  // namespace

// The argument pointers refer to the strings in args and are built before fork, since the child
// must not allocate memory. The capture file is opened here in the parent, so its relative path
// does not follow workDir.
int RunProgram(const std::vector<std::string>& args, const std::string& workDir,
               const std::string& capturePath) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int captureFd = -1;
    if (!capturePath.empty()) {
        captureFd = open(capturePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (captureFd < 0) return -1;
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        if (captureFd >= 0) close(captureFd);
        return -1;
    }
    pid_t child = fork();
    if (child == 0) StartChild(argv.data(), workDir.empty() ? nullptr : workDir.c_str(), captureFd, report[1]);
    if (captureFd >= 0) close(captureFd);
    // Without this close the parent would hold a write end itself, and its read would never see
    // end of file.
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return -1;
    }
    return WaitForChild(child, report[0]);
}

std::string MakeTempDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
    pattern += "/meshcode-preview.XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable, terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return std::string();
    return std::string(buffer.data());
}

void RemoveDirectoryTree(const std::string& path) {
    if (path.empty()) return;
    // FTW_DEPTH visits contents before their directory, which must be empty to be removed.
    // FTW_PHYS keeps the walk from following symbolic links.
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string ProgramDirectory() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return std::string();
    // readlink adds no terminating zero, so the length is passed on.
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsExecutable(const std::string& path) {
    struct stat info;
    // The regular file test matters because directories can pass X_OK too.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may fail to reach the disk only at fclose, so its result counts. It stands
    // first so that the file is closed even after a short write.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

bool ReadTextFile(const std::string& path, std::string& text) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    text.clear();
    char chunk[8192];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool CopyFileContents(const std::string& from, const std::string& to) {
    std::string content;
    // The source is read completely first, so a failed read leaves the target untouched.
    return ReadTextFile(from, content) && WriteTextFile(to, content);
}

}  // namespace meshcode
