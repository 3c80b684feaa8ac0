// The generated header declares C functions and arrays without any C++
// wrapping, so a C++ program includes it inside extern "C" { }. Shown by
// compiling the generated files with the C compiler and linking them into
// a small C++ program that draws the model in an off-screen context.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "support/gl_harness.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int Shell(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
        ASSERT_EQ(std::system(("mkdir -p " + Quoted(dir.File("shim"))).c_str()), 0);
        WriteFile(dir.File("shim/gl\\gl.h"), "#include <GL/gl.h>\n");
        WriteFile(dir.File("main.cpp"), kProgram);
        std::string output;
        const std::string build =
            "cd " + Quoted(dir.path) + " && cc -std=c99 -Wall -Wextra -Werror -Ishim -c " +
            "CubeOGL.c CubeDat.c && c++ -std=c++17 -Wall -Wextra -Werror -Ishim " +
            Quoted(std::string("-DOPEN_WRAP=") + row.open) + " " +
            Quoted(std::string("-DCLOSE_WRAP=") + row.close) +
            " main.cpp CubeOGL.o CubeDat.o -o cube -lOSMesa";
        const int built = Shell(build, output);
        if (!row.links) {
            EXPECT_NE(built, 0);
            EXPECT_NE(output.find("undefined reference to `DrawCube()'"), std::string::npos)
                << output;
            continue;
        }
        ASSERT_EQ(built, 0) << output;
        std::string ran;
        EXPECT_EQ(Shell("cd " + Quoted(dir.path) + " && ./cube", ran), 0) << ran;
        // The data file's first ambient value: the default grey of a Material.
        EXPECT_EQ(ran, "glError 0 first ambient 0.20\n");
    }
}

}  // namespace
}  // namespace meshcode::testing
