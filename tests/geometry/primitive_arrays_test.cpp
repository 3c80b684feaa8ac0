// Primitive shapes under -x -va: each tessellated part is one array of the
// data file, written once, and every shape draws it scaled to its size;
// the picture is the one of the immediate-mode shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/compile_check.h"
#include "support/gl_harness.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;
using testing::ExpandedDrawingBody;

std::string Scene(const std::string& body) { return "#VRML V1.0 ascii\n" + body; }

const std::string kMaterials =
    "Material { diffuseColor [ 1 0 0, 0 1 0, 0 0 1, 1 1 0, 0 1 1, 1 0 1 ] }\n";

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// The scenes drawn both ways: every shape and parts value, sizes that
// scale the unit parts unevenly, per-part materials and a USE.
struct PictureCase {
    const char* name;
    const char* body;
};

const PictureCase kPictureCases[] = {
    {"default cube", "Cube { }\n"},
    {"flat cube", "Cube { width 3 height 0.5 depth 1.25 }\n"},
    {"sphere", "Sphere { radius 0.8 }\n"},
    {"tall cone", "Cone { bottomRadius 0.5 height 3 }\n"},
    {"cone bottom only", "Cone { parts BOTTOM height 1 }\n"},
    {"wide cylinder", "Cylinder { radius 2 height 0.75 }\n"},
    {"cylinder sides and top", "Cylinder { parts ( SIDES | TOP ) }\n"},
    {"per-part cube", "MaterialBinding { value PER_PART }\nCube { width 1.5 }\n"},
    {"per-part cube of two materials",
     "Material { diffuseColor [ 1 0 0, 0 0 1 ] }\nMaterialBinding { value PER_PART }\nCube { }\n"},
    {"per-part cylinder and cone",
     "MaterialBinding { value PER_PART }\nCylinder { height 1 }\n"
     "Translation { translation 3 0 0 }\nCone { height 1.5 }\n"},
    {"shapes of a USE",
     "DEF Pair Separator {\n Sphere { radius 0.5 }\n Translation { translation 0 1 0 }\n"
     " Cube { width 0.5 height 0.5 depth 0.5 }\n}\n"
     "Translation { translation 2 0 0 }\nScale { scaleFactor 1 2 1 }\nUSE Pair\n"},
    {"sizes no scale carries",
     "MaterialBinding { value PER_PART }\nCube { width -1 height 2 depth 0.5 }\n"
     "Translation { translation 3 0 0 }\nCylinder { height 0 }\n"
     "Translation { translation 3 0 0 }\nCone { bottomRadius -1 }\n"
     "Translation { translation 3 0 0 }\nSphere { radius -0.5 }\n"},
};

// Bytes of two images of one size that differ, and the largest difference.
struct ImageDifference {
    long bytes = 0;
    int largest = 0;
};

ImageDifference Compare(const std::string& a, const std::string& b) {
    ImageDifference d;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int step = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (step < 0) step = -step;
        if (step != 0) ++d.bytes;
        if (step > d.largest) d.largest = step;
    }
    return d;
}

// With -rf, -rn and both, the shapes drawn from the arrays cover the pixels
// of the immediate-mode shapes exactly, unlit and lit. Under lighting a
// scaled normal, renormalised, can round one colour step away from the
// immediate-mode one: at most one step in a few pixels. The array code
// compiles without a warning in C89 and C99.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PrimitivePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PrimitivePicture, IsTheImmediateModePicture) {
    if (!testing::OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    const std::vector<std::vector<std::string>> switchSets = {
        {"-x"}, {"-x", "-rf"}, {"-x", "-rn"}, {"-x", "-rf", "-rn", "-it"}};
    const PictureCase& c = GetParam();
    {
        for (const std::vector<std::string>& switches : switchSets) {
            std::string label = c.name;
            for (const std::string& s : switches) label += " " + s;
            SCOPED_TRACE(label);
            const std::string input = Scene(kMaterials + c.body);
            Conversion immediate(input, switches);
            std::vector<std::string> withArrays = switches;
            withArrays.push_back("-va");
            Conversion arrays(input, withArrays);
            ASSERT_EQ(0, immediate.result.code) << immediate.result.err;
            ASSERT_EQ(0, arrays.result.code) << arrays.result.err;
            EXPECT_EQ(std::string::npos, arrays.code.find("glBegin"));
            EXPECT_NE(std::string::npos, arrays.code.find("glDraw"));
            const bool first = switches.size() == 1;
            for (const char* standard : {"-std=c89", "-std=c99"}) {
                if (!first) break;  // the switches change no line of C
                const std::string flags =
                    std::string(testing::kDefaultCompileFlags) + " -pedantic -Werror " + standard;
                testing::CompileResult compiled =
                    testing::CompileGenerated(arrays.dir.path, {"code.c", "data.c"}, "cc", flags);
                EXPECT_TRUE(compiled.ok) << standard << ": " << compiled.diagnostics;
            }
            for (bool lighting : {false, true}) {
                if (!lighting && !first) continue;  // the unlit picture has no normals
                SCOPED_TRACE(lighting ? "lit" : "unlit");
                testing::DrawResult expected = testing::DrawWithOsMesa(
                    immediate.dir.path, "code.c", "data.c", "DrawScene", lighting);
                testing::DrawResult drawn = testing::DrawWithOsMesa(
                    arrays.dir.path, "code.c", "data.c", "DrawScene", lighting);
                ASSERT_TRUE(expected.ran) << expected.diagnostics;
                ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
                EXPECT_EQ(0u, drawn.glError);
                EXPECT_GT(expected.litPixels, 0);
                EXPECT_EQ(expected.litPixels, drawn.litPixels);
                ASSERT_EQ(expected.image.size(), drawn.image.size());
                const ImageDifference d = Compare(expected.image, drawn.image);
                if (!lighting) {
                    EXPECT_EQ(0, d.bytes) << "the unlit pictures differ";
                } else {
                    EXPECT_LE(d.largest, 1);
                    EXPECT_LE(d.bytes, static_cast<long>(expected.image.size() / 200));
                }
            }
        }
    }
}

std::string PictureName(const ::testing::TestParamInfo<PictureCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) name += *p;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitivePicture, ::testing::ValuesIn(kPictureCases), PictureName);

// Each part is written to the data file once, however often it is drawn,
// and declared in the header; a shape is a few lines of code whatever its
// tessellation.
TEST(PrimitiveArrays, EachPartIsWrittenOnceAndDeclared) {
    Conversion c(Scene("Sphere { }\nSphere { radius 2 }\nCube { }\nCube { width 4 }\n"
                       "Cone { }\nCylinder { }\nCylinder { radius 3 }\n"),
                 {"-x", "-va"});
    ASSERT_EQ(0, c.result.code) << c.result.err;
    struct Part {
        const char* array;
        int rows;
        int draws;  // glInterleavedArrays lines naming it
    };
    const Part parts[] = {
        {"sphereScene", 16 * 66, 2}, {"cubeFacesScene", 24, 2},     {"coneSidesScene", 96, 1},
        {"bottomDiscScene", 32, 3},  {"cylinderSidesScene", 66, 2}, {"cylinderTopScene", 32, 2},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.array);
        const std::string name = part.array;
        EXPECT_EQ(1, Count(c.header, "extern GLfloat " + name + "[];\n"));
        const std::size_t start = c.data.find("GLfloat " + name + "[]=\n{\n");
        ASSERT_NE(std::string::npos, start);
        EXPECT_EQ(1, Count(c.data, "GLfloat " + name + "[]="));
        const std::size_t end = c.data.find("\n};\n", start);
        ASSERT_NE(std::string::npos, end);
        EXPECT_EQ(part.rows, Count(c.data.substr(start, end - start), "\n\t"));
        EXPECT_EQ(part.draws, Count(c.code, "glInterleavedArrays(GL_N3F_V3F, 0, " + name + ");"));
    }
    // The sphere's sixteen bands are one call by an index array of their
    // triangles, written once: 32 quads of two triangles a band.
    EXPECT_EQ(1, Count(c.header, "extern GLushort sphereElemScene[];\n"));
    EXPECT_EQ(1, Count(c.data, "GLushort sphereElemScene[]=\n{\n"));
    EXPECT_EQ(2, Count(c.code,
                       "glDrawElements(GL_TRIANGLES, 3072, GL_UNSIGNED_SHORT, "
                       "sphereElemScene);"));
    const std::string body = DrawingBody(c.code);
    EXPECT_EQ(std::string::npos, body.find("glVertex3f"));
    EXPECT_EQ(std::string::npos, body.find("GL_QUAD_STRIP, i"));
    EXPECT_LT(body.size(), 3000u) << body;
}

// The sphere's index array: each band's quads as the triangles (i - 3,
// i - 2, i) and (i - 1, i - 3, i), i the quad's last row, band after band.
TEST(PrimitiveArrays, TheSphereBandsAreTheTrianglesOfTheirStrips) {
    Conversion c(Scene("Sphere { }\n"), {"-x", "-va"});
    ASSERT_EQ(0, c.result.code) << c.result.err;
    std::string indices = "GLushort sphereElemScene[]=\n{\n";
    int entries = 0;
    for (int band = 0; band < 16; ++band) {
        for (int i = 3; i < 66; i += 2) {
            for (int row : {i - 3, i - 2, i, i - 1, i - 3, i}) {
                indices += entries == 0 ? "\t" : entries % 16 == 0 ? ",\n\t" : ", ";
                indices += std::to_string(66 * band + row);
                ++entries;
            }
        }
    }
    indices += "\n};\n";
    EXPECT_EQ(3072, entries);
    EXPECT_NE(std::string::npos, c.data.find(indices)) << "the index array differs";
}

// The sizes become one scale inside a push and pop of the matrix; the
// default sizes need none. A shape whose size a scale cannot carry (zero,
// negative, tiny) is an array of its own at its size, like a face set.
TEST(PrimitiveArrays, SizesBecomeAScaleOrAnArrayOfTheirOwn) {
    struct Row {
        const char* shape;
        const char* scale;  // expected glScalef line, "" for none
        bool ownSize;
    };
    const Row rows[] = {
        {"Cube { }", "", false},
        {"Cube { width 3 height 1 depth 0.5 }", "glScalef(1.5, 0.5, 0.25);", false},
        {"Sphere { radius 0.8 }", "glScalef(0.8, 0.8, 0.8);", false},
        {"Cone { bottomRadius 2 height 6 }", "glScalef(2.0, 3.0, 2.0);", false},
        {"Cylinder { radius 0.1 height 0.3 }", "glScalef(0.1, 0.15, 0.1);", false},
        {"Cube { width 0 }", "", true},
        {"Cube { width -2 }", "", true},
        {"Sphere { radius 0.00001 }", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape);
        Conversion c(Scene(std::string(row.shape) + "\n"), {"-x", "-va"});
        ASSERT_EQ(0, c.result.code) << c.result.err;
        const std::string body = DrawingBody(c.code);
        EXPECT_EQ(std::string::npos, body.find("glBegin"));
        EXPECT_NE(std::string::npos, body.find("glDraw"));
        EXPECT_EQ(row.ownSize, c.data.find("GLfloat vertScene0000[]=") != std::string::npos);
        EXPECT_EQ(row.ownSize,
                  c.header.find("extern GLfloat vertScene0000[];") != std::string::npos);
        EXPECT_EQ(!row.ownSize, c.header.find("Scene[];") != std::string::npos);
        const std::string scale = row.scale;
        if (scale.empty()) {
            EXPECT_EQ(std::string::npos, body.find("glScalef"));
            EXPECT_EQ(std::string::npos, body.find("glPushMatrix"));
        } else {
            EXPECT_NE(std::string::npos, body.find("\tglPushMatrix();\n\t" + scale + "\n"));
            EXPECT_EQ(1, Count(body, "glPopMatrix();"));
        }
    }
}

// The draw calls of a text, unindented: its glDrawArrays and
// glDrawElements lines, loops included.
std::string DrawCalls(const std::string& code) {
    std::string calls;
    for (std::size_t at = 0; at < code.size();) {
        std::size_t end = code.find('\n', at);
        if (end == std::string::npos) end = code.size();
        const std::size_t start = std::min(code.find_first_not_of('\t', at), end);
        const std::string line = code.substr(start, end - start);
        if (line.find("glDraw") != std::string::npos) calls += line + "\n";
        at = end + 1;
    }
    return calls;
}

// A part drawn again, by a later shape, a replayed Group or a USE'd
// Separator in a new context, draws its array with the calls of its first
// drawing: the scene draws what each of its shapes draws alone.
TEST(PrimitiveArrays, APartDrawnAgainDrawsAsWhenDrawnFirst) {
    struct Row {
        const char* name;
        std::vector<const char*> shapes;  // each also converted alone
        const char* scene;
    };
    const Row rows[] = {
        {"later shapes",
         {"Sphere { }", "Sphere { radius 2 }", "Cube { }", "Cube { width 4 }"},
         "Sphere { }\nSphere { radius 2 }\nCube { }\nCube { width 4 }\n"},
        {"parts shared between shapes",
         {"Cone { parts BOTTOM }", "Cylinder { }", "Cone { }", "Cylinder { parts SIDES }"},
         "Cone { parts BOTTOM }\nCylinder { }\nCone { }\nCylinder { parts SIDES }\n"},
        {"replayed Group",
         {"Sphere { }", "Sphere { }", "Sphere { }"},
         "DEF G Group { Sphere { } }\nUSE G\nUSE G\n"},
        {"USE'd Separator in a new context",
         {"Cylinder { }", "Cylinder { }"},
         "DEF S Separator { Cylinder { } }\nMaterial { diffuseColor 1 0 0 }\nUSE S\n"},
        {"per-part materials",
         {"Cube { }", "Cube { }", "Cone { }", "Cone { }"},
         "MaterialBinding { value PER_PART }\nCube { }\nCube { }\nCone { }\nCone { }\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool perPart = std::string(row.scene).find("PER_PART") != std::string::npos;
        const std::string prefix =
            perPart ? kMaterials + "MaterialBinding { value PER_PART }\n" : "";
        std::string alone;
        for (const char* shape : row.shapes) {
            Conversion c(Scene(prefix + shape + "\n"), {"-x", "-va"});
            ASSERT_EQ(0, c.result.code) << c.result.err;
            alone += DrawCalls(DrawingBody(c.code));
        }
        ASSERT_FALSE(alone.empty());
        Conversion c(Scene((perPart ? kMaterials : std::string()) + row.scene), {"-x", "-va"});
        ASSERT_EQ(0, c.result.code) << c.result.err;
        EXPECT_EQ(alone, DrawCalls(ExpandedDrawingBody(c.code)));
    }
}

// The loop that draws the cube's faces, each after its element.
std::string CubeFaceLoop(const std::string& offset) {
    std::string loop =
        "\tglInterleavedArrays(GL_N3F_V3F, 0, cubeFacesScene);\n"
        "\t{\n\t\tGLint i;\n\t\tfor (i = 0; i < 6; ++i) {\n";
    for (const char* array :
         {"AMBIENT, ambMat", "DIFFUSE, diffMat", "SPECULAR, specMat", "EMISSION, emissMat"}) {
        loop += std::string("\t\t\tglMaterialfv(_MAT_FACE, GL_") + array + "Scene0000" + offset +
                ");\n";
    }
    return loop + "\t\t\tglDrawArrays(GL_QUADS, 4 * i, 4);\n\t\t}\n\t}\n";
}

// The cube's faces cycle through the materials: the element offset of face
// i by the count of materials.
TEST(PrimitiveArrays, TheCubesFacesCycleThroughTheMaterials) {
    const struct {
        const char* colours;
        const char* offset;
    } cases[] = {
        {"1 0 0", ""},
        {"1 0 0, 0 1 0", " + 4 * (i % 2)"},
        {"1 0 0, 0 1 0, 0 0 1, 1 1 0, 0 1 1", " + 4 * (i % 5)"},
        {"1 0 0, 0 1 0, 0 0 1, 1 1 0, 0 1 1, 1 0 1", " + 4 * i"},
        {"1 0 0, 0 1 0, 0 0 1, 1 1 0, 0 1 1, 1 0 1, 1 1 1", " + 4 * i"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.colours);
        Conversion c(Scene(std::string("Material { diffuseColor [ ") + row.colours +
                           " ] }\nMaterialBinding { value PER_PART }\nCube { }\n"),
                     {"-x", "-va"});
        ASSERT_EQ(0, c.result.code) << c.result.err;
        const std::string body = DrawingBody(c.code);
        EXPECT_NE(std::string::npos, body.find(CubeFaceLoop(row.offset))) << body;
    }
}

// Under a per-part binding each part takes its element before its draw
// call, the cube's faces by a loop; a sphere and other bindings draw with
// the node material.
TEST(PrimitiveArrays, PerPartMaterialsStandBeforeEachPartsDraw) {
    Conversion c(Scene(kMaterials + "MaterialBinding { value PER_PART }\n"
                                    "Cube { }\nCylinder { }\nSphere { }\n"),
                 {"-x", "-va"});
    ASSERT_EQ(0, c.result.code) << c.result.err;
    const std::string body = DrawingBody(c.code);
    EXPECT_NE(std::string::npos, body.find(CubeFaceLoop(" + 4 * i"))) << body;
    const char* const cylinder[] = {
        "+0);\n\tglInterleavedArrays(GL_N3F_V3F, 0, cylinderSidesScene);",
        "+4);\n\tglInterleavedArrays(GL_N3F_V3F, 0, cylinderTopScene);",
        "+8);\n\tglInterleavedArrays(GL_N3F_V3F, 0, bottomDiscScene);"};
    for (const char* part : cylinder) EXPECT_NE(std::string::npos, body.find(part)) << part;
    EXPECT_NE(std::string::npos,
              body.find("emissMatScene0000);\n\tglInterleavedArrays(GL_N3F_V3F, 0, sphereScene);"));
}

}  // namespace
}  // namespace meshcode
