/*
 * Runs child programs through posix_spawn, measures them, and handles the files and directories
 * such runs need. A ProgramRun is turned by Start into arguments, environment and file actions;
 * Finish then waits for the child and fills the ProgramResult. RunCapturing puts a pipe between
 * the two steps and drains it before it waits. The overloads taking only arguments and a directory
 * build a ProgramRun and pass it on. Nothing is remembered between calls, though the process
 * environment is consulted for child settings, program lookup and the temporary directory.
 */
#include "tools/process.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace meshcode {

namespace {

using Clock = std::chrono::steady_clock;

// Included by the generated files in place of <gl\gl.h>. The renderer
// defines the five functions; they let it see every vertex it draws.
constexpr const char* kHookedShim =
    "#ifndef MESHCODE_RENDERER_SHIM\n"
    "#define MESHCODE_RENDERER_SHIM\n"
    "#include <GL/gl.h>\n"
    "void PreviewBegin(GLenum mode);\n"
    "void PreviewVertex(GLfloat x, GLfloat y, GLfloat z);\n"
    "void PreviewInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer);\n"
    "void PreviewDrawArrays(GLenum mode, GLint first, GLsizei count);\n"
    "void PreviewDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);\n"
    "#define glBegin(mode) PreviewBegin(mode)\n"
    "#define glVertex3f(x, y, z) PreviewVertex(x, y, z)\n"
    "#define glInterleavedArrays(format, stride, pointer) "
    "PreviewInterleavedArrays(format, stride, pointer)\n"
    "#define glDrawArrays(mode, first, count) PreviewDrawArrays(mode, first, count)\n"
    "#define glDrawElements(mode, count, type, indices) "
    "PreviewDrawElements(mode, count, type, indices)\n"
    "#endif\n";

// This process's environment with `settings` (NAME=value) replacing or added.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& setting : settings) {
            // The length includes the '=', so only whole names match: "HOME=/x" gives 5 and
            // compares "HOME=", which leaves an entry such as "HOMEDIR=/y" alone.
            std::size_t name = setting.find('=') + 1;
            replaced = replaced || std::strncmp(*entry, setting.c_str(), name) == 0;
        }
        if (!replaced) env.push_back(*entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

// The result borrows the strings' own buffers, so `texts` must outlive it and stay unmodified. The
// closing null pointer is how the spawn call finds the end of argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The file actions of `run`: working directory and redirections; `pipeFd`
// (when not negative) takes standard output, and standard error unless
// `run` names a file for it.
bool PrepareActions(const ProgramRun& run, int pipeFd, posix_spawn_file_actions_t& actions) {
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    bool ok = true;
    if (pipeFd >= 0) {
        // The child performs the actions in the order they are added here. The duplicate made by
        // dup2 does not inherit close-on-exec, so it survives into the program while the original
        // pipe descriptor does not.
        ok = posix_spawn_file_actions_adddup2(&actions, pipeFd, STDOUT_FILENO) == 0;
        if (run.errPath.empty()) {
            ok = ok && posix_spawn_file_actions_adddup2(&actions, pipeFd, STDERR_FILENO) == 0;
        }
    }
    // The files are opened before the change of directory, so relative
    // paths mean what they mean to the caller.
    if (pipeFd < 0 && !run.outPath.empty()) {
        ok = ok && posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.outPath.c_str(),
                                                    flags, 0600) == 0;
    }
    // One shared file gets a duplicate descriptor rather than a second open: both streams then
    // advance a single offset, where two separate opens would write over each other from position
    // 0.
    if (pipeFd < 0 && !run.errPath.empty() && run.errPath == run.outPath) {
        ok = ok && posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) == 0;
    } else if (!run.errPath.empty()) {
        ok = ok && posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, run.errPath.c_str(),
                                                    flags, 0600) == 0;
    }
    if (!run.workDir.empty()) {
        ok = ok && posix_spawn_file_actions_addchdir_np(&actions, run.workDir.c_str()) == 0;
    }
    return ok;
}

// Starts the program; the child's id, or -1 (also when it cannot be
// executed: posix_spawn reports that). It copies none of our pages.
pid_t Start(const ProgramRun& run, int pipeFd) {
    if (run.args.empty()) return -1;
    // Copies are needed because argv and envp want writable char pointers and `run` is const. Both
    // vectors must live until posix_spawnp has returned.
    std::vector<std::string> args = run.args;
    std::vector<std::string> env = EnvironmentWith(run.environment);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    pid_t child = -1;
    // A relative argv[0] containing a slash is resolved after the change of directory, so it is
    // relative to workDir, unlike the redirection paths.
    if (!PrepareActions(run, pipeFd, actions) ||
        posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        // The id is unspecified after a failed spawn, so it is reset to keep callers from waiting
        // on a stray number.
        child = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// What an exited child read, from its "rchar" line while it waits to be
// reaped; -1 when that cannot be read.
long long BytesRead(pid_t child) {
#if defined(__linux__)
    siginfo_t info{};
    int waited;
    do {
        // WNOWAIT blocks until the child has exited but leaves it unreaped, so its /proc entry
        // still exists and its id cannot be reused before the counters are read.
        waited = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    } while (waited < 0 && errno == EINTR);
    if (waited != 0) return -1;
    const std::string path = "/proc/" + std::to_string(child) + "/io";
    FILE* io = std::fopen(path.c_str(), "r");
    if (io == nullptr) return -1;
    long long bytes = -1;
    if (std::fscanf(io, "rchar: %lld", &bytes) != 1) bytes = -1;
    std::fclose(io);
    return bytes;
#else
    static_cast<void>(child);
    return -1;
#endif
}

void Finish(pid_t child, Clock::time_point start, ProgramResult& result) {
    int status = 0;
    struct rusage usage {};
    // Must come before wait4, which reaps the child and removes its /proc entry.
    result.bytesRead = BytesRead(child);
    pid_t waited;
    do {
        waited = wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    if (waited != child) return;
    // Wall time since before the spawn, so for a capturing run it includes the time spent draining
    // the pipe.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.peakKilobytes = usage.ru_maxrss;
    // A child ended by a signal has no exit code and is reported as -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returning 0 even when a removal fails keeps nftw walking; a nonzero value would stop it at the
// first stubborn entry.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    return 0;
}

}  // namespace

ProgramResult RunProgram(const ProgramRun& run) {
    ProgramResult result;
    Clock::time_point start = Clock::now();
    pid_t child = Start(run, -1);
    if (child > 0) Finish(child, start, result);
    return result;
}

ProgramResult RunCapturing(const ProgramRun& run) {
    ProgramResult result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return result;
    Clock::time_point start = Clock::now();
    pid_t child = Start(run, fds[1]);
    // The parent's copy of the write end has to go, or the read loop below would never see end of
    // file.
    close(fds[1]);
    if (child > 0) {
        char chunk[4096];
        ssize_t got;
        // Reading finishes before the wait because a child that fills the pipe blocks until
        // someone empties it. A return of 0 means every holder of the write end has closed it,
        // including any descendants that inherited it.
        while ((got = read(fds[0], chunk, sizeof chunk)) != 0) {
            if (got > 0) result.output.append(chunk, static_cast<std::size_t>(got));
            if (got < 0 && errno != EINTR) break;
        }
    }
    close(fds[0]);
    if (child > 0) Finish(child, start, result);
    return result;
}

ProgramResult RunProgram(const std::vector<std::string>& args, const std::string& workDir) {
    ProgramRun run;
    run.args = args;
    run.workDir = workDir;
    return RunProgram(run);
}

ProgramResult RunCapturing(const std::vector<std::string>& args, const std::string& workDir) {
    ProgramRun run;
    run.args = args;
    run.workDir = workDir;
    return RunCapturing(run);
}

std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return IsExecutable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The `<=` lets a trailing empty entry count. With "/bin:" the first pass ends at 4 and sets
    // start to 5, equal to the size; the second pass sees an empty entry, tries ".", and sets
    // start to 6, which ends the loop.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (IsExecutable(candidate)) return candidate;
        start = end + 1;
    }
    return std::string();
}

std::string MakeTempDirectory(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
    pattern += "/" + prefix + ".XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, terminated buffer, which
    // afterwards holds the real name.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return std::string();
    return std::string(buffer.data());
}

bool MakeDirectories(const std::string& path) {
    // Creates each prefix in turn: "/a/b" yields "/a", then the whole path once no slash is left.
    // Searching from 1 skips the root slash.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info;
    // EEXIST is also what mkdir reports for an ordinary file, so this last check confirms that a
    // directory is really there.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void RemoveDirectoryTree(const std::string& path) {
    if (path.empty()) return;
    // FTW_DEPTH visits contents before their directory, which can only be removed once empty.
    // FTW_PHYS does not follow symbolic links, so a link is deleted and its target stays.
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string ProgramDirectory() {
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return std::string();
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsExecutable(const std::string& path) {
    struct stat info;
    // Directories usually carry execute permission too, hence the test for a regular file.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only at fclose, so a full disk can first show up here.
    // Calling it ahead of `ok` closes the file even after a short write.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

// `text` is untouched if the file cannot be opened, but after a read error it holds whatever
// arrived before the failure.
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
    // The source is read completely first, so an unreadable source leaves the target as it was.
    return ReadTextFile(from, content) && WriteTextFile(to, content);
}

bool WriteGlShim(const std::string& directory, GlShim kind) {
    const char* text = kind == GlShim::Plain ? "#include <GL/gl.h>\n" : kHookedShim;
    // The backslash is an ordinary character in a POSIX file name, so this creates one file called
    // "gl\gl.h" directly in `directory`, not a subdirectory.
    return MakeDirectories(directory) && WriteTextFile(directory + "/gl\\gl.h", text);
}

}  // namespace meshcode
