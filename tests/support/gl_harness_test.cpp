#include "support/gl_harness.h"

#include <string>

#include <gtest/gtest.h>

#include "support/compile_check.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

// A drawing far from the origin, made with one route of the calls the
// renderer watches: the views frame it only when the renderer measured it.
struct Route {
    const char* name;
    const char* body;
};

const Route kRoutes[] = {
    {"glBegin and glVertex3f",
     "    glBegin(GL_TRIANGLES);\n"
     "    glVertex3f(40.0f, 40.0f, -30.0f);\n"
     "    glVertex3f(42.0f, 40.0f, -30.0f);\n"
     "    glVertex3f(40.0f, 43.0f, -31.0f);\n"
     "    glEnd();\n"},
    {"glInterleavedArrays and glDrawArrays",
     "    glEnableClientState(GL_VERTEX_ARRAY);\n"
     "    glInterleavedArrays(GL_V3F, 0, rows);\n"
     "    glDrawArrays(GL_TRIANGLES, 0, 3);\n"
     "    glDisableClientState(GL_VERTEX_ARRAY);\n"},
    {"glInterleavedArrays and glDrawElements",
     "    glEnableClientState(GL_VERTEX_ARRAY);\n"
     "    glInterleavedArrays(GL_V3F, 0, rows);\n"
     "    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, order);\n"
     "    glDisableClientState(GL_VERTEX_ARRAY);\n"},
};

void WriteDrawing(const TempDir& dir, const Route& route) {
    WriteFile(dir.File("hdr.h"),
              "extern GLfloat rows[9];\nextern GLuint order[3];\nvoid DrawTest(void);\n");
    WriteFile(dir.File("data.c"),
              "#include <gl\\gl.h>\n#include \"hdr.h\"\n"
              "GLfloat rows[9] = {-30.0f, 40.0f, 40.0f, -30.0f, 42.0f, 40.0f, "
              "-31.0f, 40.0f, 43.0f};\nGLuint order[3] = {2, 1, 0};\n");
    WriteFile(dir.File("code.c"), std::string("#include <gl\\gl.h>\n#include \"hdr.h\"\n"
                                              "void DrawTest(void) {\n") +
                                      route.body + "}\n");
}

// The quick build (the objects the compile checks share, the calls routed
// in them) must draw what the preview's build from the sources draws.
TEST(GlHarness, ARendererBuiltFromObjectsDrawsWhatOneBuiltFromSourcesDraws) {
    if (!OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        TempDir quick, plain;
        for (const TempDir* dir : {&quick, &plain}) WriteDrawing(*dir, route);
        const CompileResult strict =
            CompileGenerated(quick.path, {"code.c", "data.c"}, "cc",
                             std::string(kDefaultCompileFlags) + " -pedantic -Werror");
        ASSERT_TRUE(strict.ok) << strict.diagnostics;
        const DrawResult fromObjects = DrawWithOsMesaBuilt(RendererBuild::Objects, quick.path,
                                                           "code.c", "data.c", "DrawTest", true);
        const DrawResult fromSources = DrawWithOsMesaBuilt(RendererBuild::Sources, plain.path,
                                                           "code.c", "data.c", "DrawTest", true);
        ASSERT_TRUE(fromObjects.ran) << fromObjects.diagnostics;
        ASSERT_TRUE(fromSources.ran) << fromSources.diagnostics;
        EXPECT_EQ(fromObjects.builtFrom, RendererBuild::Objects) << "fell back to the sources";
        EXPECT_EQ(fromSources.builtFrom, RendererBuild::Sources);
        EXPECT_EQ(fromObjects.glError, 0u);
        EXPECT_EQ(fromSources.glError, 0u);
        // Unmeasured, the triangle would lie outside every view.
        EXPECT_GT(fromSources.litPixels, 100);
        EXPECT_EQ(fromObjects.litPixels, fromSources.litPixels);
        EXPECT_TRUE(fromObjects.image == fromSources.image) << "the views differ";
    }
}

// Code that does not compile draws nothing, whichever way it is built, and
// the compiler's message is kept.
TEST(GlHarness, CodeThatDoesNotCompileIsNotBuilt) {
    if (!OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    TempDir dir;
    WriteDrawing(dir, kRoutes[0]);
    WriteFile(dir.File("code.c"), "#include <gl\\gl.h>\nvoid DrawTest(void) { glBegin(; }\n");
    for (RendererBuild build : {RendererBuild::Objects, RendererBuild::Sources}) {
        const DrawResult drawn =
            DrawWithOsMesaBuilt(build, dir.path, "code.c", "data.c", "DrawTest", false);
        EXPECT_FALSE(drawn.built);
        EXPECT_FALSE(drawn.ran);
        EXPECT_NE(drawn.diagnostics.find("error"), std::string::npos) << drawn.diagnostics;
    }
}

}  // namespace
}  // namespace meshcode::testing
