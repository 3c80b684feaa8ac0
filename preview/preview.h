// Preview: converts one model, compiles the generated files into a small
// off-screen renderer and writes the picture it draws.
#pragma once

#include <string>
#include <vector>

#include "tools/process.h"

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

// ---- the renderer of generated code ------------------------------------

// Writes the renderer's source and the gl\gl.h stand-in it needs (in
// `directory`/shim) into `directory`. False when they cannot be written.
bool WriteRendererFiles(const std::string& directory);
// Compiles the renderer with `generatedFiles` (code and data file, paths
// relative to `directory`) into `directory`/render; the compiler's status
// and messages. `drawFunction` names the generated drawing function.
ProgramResult CompileRenderer(const std::string& directory, const std::string& drawFunction,
                              const std::vector<std::string>& generatedFiles);
// The compiler's arguments that CompileRenderer runs in `directory`.
std::vector<std::string> RendererBuildArgs(const std::string& drawFunction,
                                           const std::vector<std::string>& generatedFiles);

// ---- the preview run ----------------------------------------------------

// Parses MODEL.wrl OUT.png [--size=WxH] [--view=AZ,EL] [converter switches].
bool ParsePreviewArguments(int argc, const char* const* argv, PreviewRequest& request);
// True for a name ending in .png (any case), the only kind the picture goes to.
bool NamesPngFile(const std::string& path);
// The C compiler: the words of $CC when it is set and not empty, else cc.
std::vector<std::string> CompilerCommand();
// The function name in the "extern void Draw...(void);" line of a header.
std::string FindDrawFunction(const std::string& header);
int RunPreview(int argc, const char* const* argv);

}  // namespace meshcode
