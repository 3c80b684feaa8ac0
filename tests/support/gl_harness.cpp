/*
 * Builds a program from generated drawing code and the preview's renderer, runs it, and reads back
 * its figures and images. DrawWithOsMesaBuilt picks the route: LinkFromObjects compiles each part,
 * renames the watched GL calls in the objects and links them, while BuildFromSources compiles
 * everything together and also serves as the fallback. RunRenderer then parses the printed figures
 * and loads the views. CompareCoverage works on such images, and DrawFunctionName finds the name
 * the renderer must call.
 */
#include "support/gl_harness.h"

#include <algorithm>
#include <cstdio>
#include <regex>

#include "support/build_cache.h"
#include "support/compile_check.h"
#include "support/test_support.h"
#include "tools/process.h"

#ifdef MESHCODE_PREVIEW
#include "preview/preview.h"
#include "preview/renderer_flags.h"
#include "preview/renderer_source.h"
#endif

// Set by the build where a quicker linker links against OSMesa.
#ifndef MESHCODE_TEST_RENDERER_LINK_FLAG
#define MESHCODE_TEST_RENDERER_LINK_FLAG ""
#endif

namespace meshcode::testing {

bool OsMesaAvailable() {
#ifdef MESHCODE_PREVIEW
    // The renderer's libraries found at configure time must also link here.
    static const bool available = [] {
        // The static keeps the first answer for later calls. The probe refers to an OSMesa
        // function so that linking fails when the library is absent; it is never run, as only the
        // exit status of the build counts.
        TempDir dir;
        WriteFile(dir.File("probe.c"),
                  "#include <GL/osmesa.h>\n"
                  "int main(void) { return OSMesaGetCurrentContext() != 0; }\n");
        std::vector<std::string> args = {"cc", "probe.c", "-o", "probe"};
        for (const char* flag : kRendererFlags) args.push_back(flag);
        // Linked as the renderers are, and once for the suite, not per test.
        const std::string linkFlag = MESHCODE_TEST_RENDERER_LINK_FLAG;
        if (!linkFlag.empty()) args.push_back(linkFlag);
        return RunCachedBuild(args, dir.path, {}).status == 0;
    }();
    return available;
#else
    return false;  // no renderer built: OSMesa or libpng missing
#endif
}

#ifdef MESHCODE_PREVIEW
namespace {

// The calls the renderer watches and the functions that watch them: the
// routes its stand-in gl\gl.h takes, here made in the objects.
constexpr const char* kWatchedCalls[][2] = {
    {"glBegin", "PreviewBegin"},
    {"glVertex3f", "PreviewVertex"},
    {"glInterleavedArrays", "PreviewInterleavedArrays"},
    {"glDrawArrays", "PreviewDrawArrays"},
    {"glDrawElements", "PreviewDrawElements"},
};

// "code" for "code.c" or "sub/code.c": its object is "code.o", as the
// compile checks leave it, and the routed one "code.drawn.o".
std::string StemOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

// The generated file's object with the watched calls routed to the
// renderer; its messages go to `diagnostics`.
bool RouteWatchedCalls(const std::string& directory, const std::string& file,
                       const std::string& objcopy, std::string& diagnostics) {
    const CompileResult compiled = ObjectOfGenerated(directory, file, CompilerCommand());
    diagnostics += compiled.diagnostics;
    if (!compiled.ok) return false;
    std::vector<std::string> args = {objcopy};
    for (const auto& call : kWatchedCalls) {
        // Renames the symbol in the object, for example --redefine-sym glBegin=PreviewBegin, so
        // the call links to the renderer's function without a change to the source text. A call
        // outside the table goes straight to the library.
        args.insert(args.end(), {"--redefine-sym", std::string(call[0]) + "=" + call[1]});
    }
    // The result gets a second name, which leaves code.o as the compile checks made it.
    args.insert(args.end(), {StemOf(file) + ".o", StemOf(file) + ".drawn.o"});
    const ProgramResult copied = RunCapturing(args, directory);
    diagnostics += copied.output;
    return copied.status == 0;
}

// The renderer's own object for `drawFunction`, in a folder of its own so
// that the generated files are no part of its key.
bool CompileRendererObject(const std::string& directory, const std::string& drawFunction,
                           std::string& diagnostics) {
    const std::string folder = directory + "/renderer";
    if (!MakeDirectories(folder) || !WriteTextFile(folder + "/renderer.c", kRendererSource)) {
        return false;
    }
    std::vector<std::string> args = CompilerCommand();
    // The macro carries the function name into the source, so each draw function needs its own
    // renderer object.
    args.insert(args.end(), {"-std=c99", "-DMESHCODE_DRAW=" + drawFunction});
    for (const char* flag : kRendererFlags) args.push_back(flag);
    const ProgramResult compiled = RunCachedCompile(args, folder, "renderer.c", "renderer.o");
    diagnostics += compiled.output;
    return compiled.status == 0;
}

bool LinkFromObjects(const std::string& directory, const std::string& codeFile,
                     const std::string& dataFile, const std::string& drawFunction,
                     std::string& diagnostics) {
    const std::string objcopy = FindProgram("objcopy");
    if (objcopy.empty()) {
        diagnostics += "no objcopy to route the watched calls\n";
        return false;
    }
    if (!CompileRendererObject(directory, drawFunction, diagnostics)) return false;
    for (const std::string& file : {codeFile, dataFile}) {
        if (!RouteWatchedCalls(directory, file, objcopy, diagnostics)) return false;
    }
    std::vector<std::string> link = CompilerCommand();
    // These paths are relative to the directory where the link runs. The routed objects are named
    // here, because the GL calls in the plain ones would bypass the measuring.
    link.insert(link.end(), {"-std=c99", "-o", "render", "renderer/renderer.o",
                             StemOf(codeFile) + ".drawn.o", StemOf(dataFile) + ".drawn.o"});
    for (const char* flag : kRendererFlags) link.push_back(flag);
    const std::string linkFlag = MESHCODE_TEST_RENDERER_LINK_FLAG;
    // An empty flag must not be passed, because the compiler would take it as an empty file name.
    if (!linkFlag.empty()) link.push_back(linkFlag);
    const ProgramResult linked = RunCapturing(link, directory);
    diagnostics += linked.output;
    return linked.status == 0;
}

bool BuildFromSources(const std::string& directory, const std::string& codeFile,
                      const std::string& dataFile, const std::string& drawFunction,
                      std::string& diagnostics) {
    if (!WriteRendererFiles(directory)) {
        diagnostics += "cannot write the renderer into " + directory + "\n";
        return false;
    }
    std::vector<std::string> build = RendererBuildArgs(drawFunction, {codeFile, dataFile});
    const std::string linkFlag = MESHCODE_TEST_RENDERER_LINK_FLAG;
    if (!linkFlag.empty()) build.push_back(linkFlag);
    // The list names the output that the build has to leave in the directory, because RunRenderer
    // starts ./render there.
    const ProgramResult compiled = RunCachedBuild(build, directory, {"render"});
    diagnostics += compiled.output;
    return compiled.status == 0;
}

void RunRenderer(const std::string& directory, bool lighting, DrawResult& result) {
    const std::vector<std::string> args = {"./render", "--views", "views.rgba",
                                           lighting ? "1" : "0"};
    ProgramResult ran = RunCapturing(args, directory);
    result.diagnostics += ran.output;
    unsigned error = 0;
    long lit = 0;
    // The last match is used, in case earlier messages hold the same word. Output such as glError
    // 0 litPixels 512 sets both figures; a nonzero exit, a missing line or a partial one leaves
    // ran false and the image empty.
    std::size_t at = ran.output.rfind("glError ");
    if (ran.status == 0 && at != std::string::npos &&
        std::sscanf(ran.output.c_str() + at, "glError %u litPixels %ld", &error, &lit) == 2) {
        result.ran = true;
        result.glError = error;
        result.litPixels = lit;
        result.image = ReadFile(directory + "/views.rgba");
    }
}

}  // namespace
#endif

DrawResult DrawWithOsMesaBuilt(RendererBuild build, const std::string& directory,
                               const std::string& codeFile, const std::string& dataFile,
                               const std::string& drawFunction, bool lighting) {
    DrawResult result;
#ifdef MESHCODE_PREVIEW
    if (build == RendererBuild::Objects) {
        // Messages of the object route are kept apart and dropped, even when it succeeds, so no
        // compiler message of that route reaches diagnostics.
        std::string tried;
        result.built = LinkFromObjects(directory, codeFile, dataFile, drawFunction, tried);
        // What failed is built again from the sources, whose messages count.
        if (!result.built) build = RendererBuild::Sources;
        // Set after the fallback choice, so it names the route finally taken; a direct request for
        // Sources keeps the field's default.
        result.builtFrom = build;
    }
    if (build == RendererBuild::Sources) {
        result.built =
            BuildFromSources(directory, codeFile, dataFile, drawFunction, result.diagnostics);
    }
    if (result.built) RunRenderer(directory, lighting, result);
#else
    (void)build, (void)codeFile, (void)dataFile, (void)drawFunction, (void)lighting;
    result.diagnostics = "no renderer built in " + directory;
#endif
    return result;
}

DrawResult DrawWithOsMesa(const std::string& directory, const std::string& codeFile,
                          const std::string& dataFile, const std::string& drawFunction,
                          bool lighting) {
    return DrawWithOsMesaBuilt(RendererBuild::Objects, directory, codeFile, dataFile, drawFunction,
                               lighting);
}

CoverageDifference CompareCoverage(const std::string& reference, const std::string& drawn) {
    CoverageDifference result;
    // Four bytes make a pixel, and a trailing partial one is ignored. The longer image sets the
    // range, so pixels past the end of the shorter one count as uncovered: against an empty drawn
    // image, every covered reference pixel differs.
    for (std::size_t i = 0; i + 3 < std::max(reference.size(), drawn.size()); i += 4) {
        const auto covers = [i](const std::string& image) {
            // Alpha is left out, so opaque black counts as background.
            return i + 3 < image.size() &&
                   (image[i] != 0 || image[i + 1] != 0 || image[i + 2] != 0);
        };
        if (covers(reference)) ++result.covered;
        if (covers(reference) != covers(drawn)) ++result.differing;
    }
    return result;
}

std::string DrawFunctionName(const std::string& code) {
    std::smatch match;
    // The declaration must fill a line, with a newline on both sides, so a prototype ending in a
    // semicolon or a static function is passed over. The first match wins, and no match gives an
    // empty string.
    static const std::regex head("\nvoid ([A-Za-z0-9_]+)\\(void\\)\n");
    return std::regex_search(code, match, head) ? match[1].str() : std::string();
}

}  // namespace meshcode::testing
