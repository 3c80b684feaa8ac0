// The generated header declares C functions and arrays without any C++
// wrapping, so a C++ program includes it inside extern "C" { }. Shown by
// compiling the generated files with the C compiler and linking them into
// a small C++ program that draws the model in an off-screen context.
#include <string>

#include <gtest/gtest.h>

#include "support/gl_harness.h"
#include "support/test_support.h"
#include "tools/process.h"

namespace meshcode::testing {
namespace {

const char* const kProgram = R"(#include <GL/osmesa.h>
#include <cstdio>
#include <vector>

OPEN_WRAP
#include "CubeHdr.h"
CLOSE_WRAP

int main() {
    std::vector<unsigned char> image(64 * 64 * 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (context == nullptr || !OSMesaMakeCurrent(context, image.data(), GL_UNSIGNED_BYTE, 64, 64))
        return 3;
    DrawCube();
    std::printf("glError %u first ambient %.2f\n", static_cast<unsigned>(glGetError()),
                static_cast<double>(ambMatCube0000[0]));
    OSMesaDestroyContext(context);
    return 0;
}
)";

TEST(CxxCaller, IncludesTheHeaderInsideExternC) {
    if (!OsMesaAvailable()) GTEST_SKIP() << "no OSMesa to link against";
    struct Row {
        const char* name;
        const char* open;
        const char* close;
        bool links;
    };
    const Row rows[] = {
        {"inside extern \"C\"", "extern \"C\" {", "}", true},
        // Without it the C++ names of the function and arrays are looked for.
        {"included plainly", "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("cube.wrl"), ReadFile(std::string(MESHCODE_SOURCE_DIR) +
                                                 "/examples/cube.wrl"));
        ASSERT_EQ(RunConverter({"cube.wrl"}, dir.path).code, 0);
        ASSERT_TRUE(WriteGlShim(dir.File("shim"), GlShim::Plain));
        WriteFile(dir.File("main.cpp"), kProgram);
        const ProgramResult compiled =
            RunCapturing({"cc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-Ishim", "-c",
                          "CubeOGL.c", "CubeDat.c"},
                         dir.path);
        ASSERT_EQ(compiled.status, 0) << compiled.output;
        const ProgramResult linked =
            RunCapturing({"c++", "-std=c++17", "-Wall", "-Wextra", "-Werror", "-Ishim",
                          std::string("-DOPEN_WRAP=") + row.open,
                          std::string("-DCLOSE_WRAP=") + row.close, "main.cpp", "CubeOGL.o",
                          "CubeDat.o", "-o", "cube", "-lOSMesa"},
                         dir.path);
        if (!row.links) {
            EXPECT_NE(linked.status, 0);
            EXPECT_NE(linked.output.find("undefined reference to `DrawCube()'"), std::string::npos)
                << linked.output;
            continue;
        }
        ASSERT_EQ(linked.status, 0) << linked.output;
        ProgramResult ran = RunCapturing({"./cube"}, dir.path);
        EXPECT_EQ(ran.status, 0) << ran.output;
        // The data file's first ambient value: the default grey of a Material.
        EXPECT_EQ(ran.output, "glError 0 first ambient 0.20\n");
    }
}

}  // namespace
}  // namespace meshcode::testing
