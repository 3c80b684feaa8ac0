// Runs generated drawing code in a real OpenGL context made with Mesa's
// off-screen library, with the preview's renderer: compiled with the
// generated files, it calls the drawing function once to measure where its
// vertices land, fits an orthographic view around them, draws the model
// from six directions into a 64 x 64 image and reports glGetError() and
// the count of pixels that are not the background, and keeps the images.
// Vertex arrays drawn with glDrawArrays are measured as well. Without the
// preview program (no OSMesa or libpng) nothing can be drawn.
#pragma once

#include <string>

namespace meshcode::testing {

// How the program is built: from the objects of the generated files that
// the compile checks share (real gl.h, the watched calls routed to the
// renderer in a copy of each object) and the renderer's object kept for the
// suite; or as the preview builds it, from the sources with the renderer's
// stand-in gl\gl.h. DrawWithOsMesa builds from objects and, where that
// fails, from the sources.
enum class RendererBuild { Objects, Sources };

// True when the renderer is built and links against OSMesa here.
bool OsMesaAvailable();

struct DrawResult {
    bool built = false;                                // the program compiled and linked
    RendererBuild builtFrom = RendererBuild::Sources;  // when built
    bool ran = false;                                  // it made a context and reported its figures
    unsigned glError = 0;     // glGetError() after the draws (0: GL_NO_ERROR)
    long litPixels = 0;       // non-background pixels over the six views
    std::string image;        // RGBA bytes of the six views, one after the other
    std::string diagnostics;  // compiler and program output
};

// Builds the program in `directory` from the code and data files there
// (their header beside them; see RendererBuild) and runs it; `drawFunction` is the name of
// the generated function, e.g. "DrawCube". With `lighting`, the views are
// drawn with light 0 and the depth test on, so normals and materials show.
DrawResult DrawWithOsMesa(const std::string& directory, const std::string& codeFile,
                          const std::string& dataFile, const std::string& drawFunction,
                          bool lighting = false);

DrawResult DrawWithOsMesaBuilt(RendererBuild build, const std::string& directory,
                               const std::string& codeFile, const std::string& dataFile,
                               const std::string& drawFunction, bool lighting);

// How two sets of views from DrawWithOsMesa differ in the pixels they cover
// (those that are not black): covered in one and not in the other, and
// covered in the reference.
struct CoverageDifference {
    long differing = 0;
    long covered = 0;
};
CoverageDifference CompareCoverage(const std::string& reference, const std::string& drawn);

// The drawing function's name as the code file declares it ("void %s(void)").
std::string DrawFunctionName(const std::string& code);

}  // namespace meshcode::testing
