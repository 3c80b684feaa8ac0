// Runs programs from an argument list, never through a shell, so no file
// name can change what a command does; plus the temporary directories and
// whole-file reads and writes that the preview, the tests and the benchmark
// share. POSIX only.
#pragma once

#include <string>
#include <vector>

namespace meshcode {

struct ProgramRun {
    std::vector<std::string> args;         // args[0] is looked up on PATH when it holds no slash
    std::string workDir;                   // empty: the current directory
    std::string outPath;                   // standard output to this file; empty: inherited
    std::string errPath;                   // standard error; the same path as outPath: one file
    std::vector<std::string> environment;  // NAME=value entries replacing or adding to ours
};

struct ProgramResult {
    int status = -1;          // exit status; -1 when it did not start or did not exit
    double seconds = 0;       // wall time from start to exit
    // Largest resident size of it and the children it waited for. On Linux
    // it starts at the resident size of the process that started it, so
    // peaks are measured from a small process.
    long peakKilobytes = 0;
    long long bytesRead = -1;  // by its read calls (Linux); -1 when it cannot be told
    std::string output;       // standard output and error, when captured
};

// Runs the program and waits for it.
ProgramResult RunProgram(const ProgramRun& run);
// Runs the program with its standard output kept in `output`, and its
// standard error too unless `run.errPath` names a file for it (outPath is
// not used).
ProgramResult RunCapturing(const ProgramRun& run);

// The same for a program with only its arguments and working directory.
ProgramResult RunProgram(const std::vector<std::string>& args, const std::string& workDir);
ProgramResult RunCapturing(const std::vector<std::string>& args, const std::string& workDir);

// The path of `name` as PATH finds an executable of that name; empty when none.
std::string FindProgram(const std::string& name);

// A new private directory under TMPDIR (or /tmp) named after `prefix`; empty on failure.
std::string MakeTempDirectory(const std::string& prefix);
// Makes a directory and its missing parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);
// Removes a directory and everything in it; symbolic links are not followed.
void RemoveDirectoryTree(const std::string& path);
// The directory of the running program; empty when it cannot be found.
std::string ProgramDirectory();
bool IsExecutable(const std::string& path);
bool WriteTextFile(const std::string& path, const std::string& text);
bool ReadTextFile(const std::string& path, std::string& text);
bool CopyFileContents(const std::string& from, const std::string& to);

// The generated files include <gl\gl.h>. This writes a header of that
// literal name into `directory` (made when missing): the real <GL/gl.h>,
// and with RendererHooks the calls that the renderer of generated code watches
// routed through it. False when it cannot be written.
enum class GlShim { Plain, RendererHooks };
bool WriteGlShim(const std::string& directory, GlShim kind);

}  // namespace meshcode
