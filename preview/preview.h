// Preview: converts one model, compiles the generated files into a small
// off-screen renderer and writes the picture it draws.
#pragma once

#include <string>
#include <vector>

namespace meshcode {

// Exit statuses of the preview program.
enum PreviewStatus : int {
    PreviewOk = 0,
    PreviewUsage = 1,          // bad command line
    PreviewConvertFailed = 2,  // the converter failed or wrote no code
    PreviewCompileFailed = 3,  // the generated code did not compile
    PreviewRenderFailed = 4,   // the renderer failed or the picture cannot be written
    PreviewSystemError = 5,    // no converter, no temporary directory, no process
};

struct PreviewRequest {
    std::string modelPath;
    std::string picturePath;
    std::vector<std::string> converterSwitches;  // passed on in their order
    int width = 480;                             // pixels
    int height = 360;
    double azimuth = 30.0;    // degrees about the vertical axis
    double elevation = 20.0;  // degrees above the horizontal
};

// ---- processes and files ------------------------------------------------

// Runs `args` (args[0] is looked up on PATH when it holds no slash) without
// a shell, in `workDir` when it is not empty; with `capturePath` not empty,
// its standard output and error go to that file. Returns the exit status,
// or -1 when it could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& args, const std::string& workDir,
               const std::string& capturePath);
// A new private directory under TMPDIR (or /tmp); empty on failure.
std::string MakeTempDirectory();
// Removes a directory and everything in it; symbolic links are not followed.
void RemoveDirectoryTree(const std::string& path);
// The directory of the running program; empty when it cannot be found.
std::string ProgramDirectory();
bool IsExecutable(const std::string& path);
bool WriteTextFile(const std::string& path, const std::string& text);
bool ReadTextFile(const std::string& path, std::string& text);
bool CopyFileContents(const std::string& from, const std::string& to);

// ---- the preview run ----------------------------------------------------

// Parses MODEL.wrl OUT.png [--size=WxH] [--view=AZ,EL] [converter switches].
bool ParsePreviewArguments(int argc, const char* const* argv, PreviewRequest& request);
// The function name in the "extern void Draw...(void);" line of a header.
std::string FindDrawFunction(const std::string& header);
int RunPreview(int argc, const char* const* argv);

}  // namespace meshcode
