#include "support/gl_harness.h"

#include <algorithm>
#include <cstdio>
#include <regex>

#include "support/build_cache.h"
#include "support/test_support.h"
#include "tools/process.h"

#ifdef MESHCODE_PREVIEW
#include "preview/preview.h"
#include "preview/renderer_flags.h"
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
        TempDir dir;
        WriteFile(dir.File("probe.c"),
                  "#include <GL/osmesa.h>\n"
                  "int main(void) { return OSMesaGetCurrentContext() != 0; }\n");
        std::vector<std::string> args = {"cc", "probe.c", "-o", "probe"};
        for (const char* flag : kRendererFlags) args.push_back(flag);
        return RunCapturing(args, dir.path).status == 0;
    }();
    return available;
#else
    return false;  // no renderer built: OSMesa or libpng missing
#endif
}

DrawResult DrawWithOsMesa(const std::string& directory, const std::string& codeFile,
                          const std::string& dataFile, const std::string& drawFunction,
                          bool lighting) {
    DrawResult result;
#ifdef MESHCODE_PREVIEW
    if (!WriteRendererFiles(directory)) {
        result.diagnostics = "cannot write the renderer into " + directory;
        return result;
    }
    std::vector<std::string> build = RendererBuildArgs(drawFunction, {codeFile, dataFile});
    const std::string linkFlag = MESHCODE_TEST_RENDERER_LINK_FLAG;
    if (!linkFlag.empty()) build.push_back(linkFlag);
    ProgramResult compiled = RunCachedBuild(build, directory, {"render"});
    result.diagnostics = compiled.output;
    if (compiled.status != 0) return result;
    result.built = true;
    const std::vector<std::string> args = {"./render", "--views", "views.rgba",
                                           lighting ? "1" : "0"};
    ProgramResult ran = RunCapturing(args, directory);
    result.diagnostics += ran.output;
    unsigned error = 0;
    long lit = 0;
    std::size_t at = ran.output.rfind("glError ");
    if (ran.status == 0 && at != std::string::npos &&
        std::sscanf(ran.output.c_str() + at, "glError %u litPixels %ld", &error, &lit) == 2) {
        result.ran = true;
        result.glError = error;
        result.litPixels = lit;
        result.image = ReadFile(directory + "/views.rgba");
    }
#else
    (void)codeFile, (void)dataFile, (void)drawFunction, (void)lighting;
    result.diagnostics = "no renderer built in " + directory;
#endif
    return result;
}

CoverageDifference CompareCoverage(const std::string& reference, const std::string& drawn) {
    CoverageDifference result;
    for (std::size_t i = 0; i + 3 < std::max(reference.size(), drawn.size()); i += 4) {
        const auto covers = [i](const std::string& image) {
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
    static const std::regex head("\nvoid ([A-Za-z0-9_]+)\\(void\\)\n");
    return std::regex_search(code, match, head) ? match[1].str() : std::string();
}

}  // namespace meshcode::testing
