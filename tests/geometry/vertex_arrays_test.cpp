// Face and line sets written as vertex arrays (-va): the draw calls, the
// arrays in the data file and their declarations, for small scenes whose
// immediate-mode text the emitter tests already pin down.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "support/compile_check.h"
#include "support/gl_harness.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;

const std::string kHead = "#VRML V1.0 ascii\n";
// A square and a point above it: triangles, quads and pentagons over them.
const std::string kPoints = "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0.5 1.5 0 ] }\n";
const std::string kTwoMaterials = "Material {\n diffuseColor [ 1 0 0, 0 1 0 ]\n}\n";

// What the header declares after the drawing function.
std::string Declarations(const std::string& header) {
    const std::string start = "extern void DrawScene(void);\n\n";
    std::size_t at = header.find(start);
    if (at == std::string::npos) return "(no declaration of DrawScene)";
    at += start.size();
    return header.substr(at, header.find("\n#endif", at) - at);
}

// The data file after its opening frame.
std::string Arrays(const std::string& data) {
    const std::string start = "#include \"head.h\"\n\n";
    std::size_t at = data.find(start);
    return at == std::string::npos ? "(no opening frame)" : data.substr(at + start.size());
}

const std::string kTriangleRow = "\t0.0000, 0.0000, 1.0000, ";

struct SceneRow {
    const char* name;
    std::string scene;  // after the header line
    std::vector<std::string> switches;
    std::string body;          // the drawing code between the frames
    std::string declarations;  // the header after the drawing function
    std::string arrays;        // the data file after its frame
};

void ExpectScenes(const SceneRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const SceneRow& row = rows[i];
        SCOPED_TRACE(row.name);
        std::vector<std::string> switches = row.switches;
        switches.insert(switches.begin(), "-va");
        Conversion c(kHead + row.scene, switches);
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        EXPECT_EQ(c.result.err, "");
        EXPECT_EQ(DrawingBody(c.code), row.body);
        EXPECT_EQ(Declarations(c.header), row.declarations);
        EXPECT_EQ(Arrays(c.data), row.arrays);
    }
}

// Faces of 3, 3, 4, 5, 5 and 3 indices: the rows of each kind stand
// together, the kinds in the order they first appear, so all triangles are
// one call, the quad another and the two pentagons one loop over their
// table entries.
TEST(VertexArrays, DrawEachKindWithOneCallWhateverTheOrderOfTheFaces) {
    std::string rows;
    const char* const points[] = {"0.0000, 0.0000, 0.0000", "1.0000, 0.0000, 0.0000",
                                  "1.0000, 1.0000, 0.0000", "0.0000, 1.0000, 0.0000",
                                  "0.5000, 1.5000, 0.0000"};
    const int order[] = {0, 1, 2, 0, 2, 3, 2, 3, 0, 0, 1, 2, 3, 0, 1, 2, 4, 3, 0, 1, 2, 4, 3};
    for (int index : order) {
        rows += (rows.empty() ? "" : ",\n") + kTriangleRow + points[index];
    }
    const SceneRow scenes[] = {
        {"mixed faces", kPoints +
             "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1, 0, 1, 2, 3, -1,\n"
             "  0, 1, 2, 4, 3, -1, 0, 1, 2, 4, 3, -1, 2, 3, 0, -1 ]\n}\n",
         {},
         "\tglFrontFace(GL_CCW);\n"
         "\tglInterleavedArrays(GL_N3F_V3F, 0, vertScene0000);\n"
         "\tglDrawArrays(GL_TRIANGLES, 0, 9);\n"
         "\tglDrawArrays(GL_QUADS, 9, 4);\n"
         "\t{\n"
         "\t\tGLint i;\n"
         "\t\tfor (i = 0; i < 4; i += 2) "
         "glDrawArrays(GL_POLYGON, primScene0000[i], primScene0000[i + 1]);\n"
         "\t}\n",
         "extern GLfloat vertScene0000[];\nextern GLint primScene0000[];\n",
         "GLfloat vertScene0000[]=\n{\n" + rows + "\n};\n"
         "GLint primScene0000[]=\n{\n\t13, 5,\n\t18, 5\n};\n"},
    };
    ExpectScenes(scenes, std::size(scenes));
}

std::string Rows(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += (text.empty() ? "\t" : ",\n\t") + row;
    return text;
}

const std::string kTriangle = "IndexedFaceSet { coordIndex [ 0, 1, 3, -1 ] }\n";
const std::string kTriangleBody =
    "\tglInterleavedArrays(GL_N3F_V3F, 0, vertScene0000);\n"
    "\tglDrawArrays(GL_TRIANGLES, 0, 3);\n";
const std::string kOneArray = "extern GLfloat vertScene0000[];\n";

// Each row carries the normal the immediate-mode lines give the vertex:
// computed per face and turned by the vertex ordering and -rn, or given
// and turned by -rn alone; the points carry the centre subtracted.
TEST(VertexArrays, RowsHoldTheNormalThenTheVertex) {
    const SceneRow scenes[] = {
        {"computed, counterclockwise", kPoints + kTriangle, {},
         "\tglFrontFace(GL_CCW);\n" + kTriangleBody, kOneArray,
         "GLfloat vertScene0000[]=\n{\n" +
             Rows({"0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000",
                   "0.0000, 0.0000, 1.0000, 1.0000, 0.0000, 0.0000",
                   "0.0000, 0.0000, 1.0000, 0.0000, 1.0000, 0.0000"}) +
             "\n};\n"},
        {"computed, clockwise", "ShapeHints { vertexOrdering CLOCKWISE }\n" + kPoints + kTriangle,
         {}, "\tglFrontFace(GL_CW);\n" + kTriangleBody, kOneArray,
         "GLfloat vertScene0000[]=\n{\n" +
             Rows({"-0.0000, -0.0000, -1.0000, 0.0000, 0.0000, 0.0000",
                   "-0.0000, -0.0000, -1.0000, 1.0000, 0.0000, 0.0000",
                   "-0.0000, -0.0000, -1.0000, 0.0000, 1.0000, 0.0000"}) +
             "\n};\n"},
        {"computed, clockwise, -rn", "ShapeHints { vertexOrdering CLOCKWISE }\n" + kPoints +
             kTriangle, {"-rn"}, "\tglFrontFace(GL_CW);\n" + kTriangleBody, kOneArray,
         "GLfloat vertScene0000[]=\n{\n" +
             Rows({"0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000",
                   "0.0000, 0.0000, 1.0000, 1.0000, 0.0000, 0.0000",
                   "0.0000, 0.0000, 1.0000, 0.0000, 1.0000, 0.0000"}) +
             "\n};\n"},
        {"given, -rn", kPoints + "Normal { vector [ 0 0 1, 1 0 0, 0 1 0 ] }\n"
             "IndexedFaceSet {\n coordIndex [ 0, 1, 3, -1 ]\n normalIndex [ 0, 1, 2, -1 ]\n}\n",
         {"-rn"}, "\tglFrontFace(GL_CCW);\n" + kTriangleBody, kOneArray,
         "GLfloat vertScene0000[]=\n{\n" +
             Rows({"-0.0000, -0.0000, -1.0000, 0.0000, 0.0000, 0.0000",
                   "-1.0000, -0.0000, -0.0000, 1.0000, 0.0000, 0.0000",
                   "-0.0000, -1.0000, -0.0000, 0.0000, 1.0000, 0.0000"}) +
             "\n};\n"},
        {"centre given with -cx", kPoints + kTriangle, {"-cx0.5"},
         "\tglFrontFace(GL_CCW);\n" + kTriangleBody, kOneArray,
         "GLfloat vertScene0000[]=\n{\n" +
             Rows({"0.0000, 0.0000, 1.0000, -0.5000, 0.0000, 0.0000",
                   "0.0000, 0.0000, 1.0000, 0.5000, 0.0000, 0.0000",
                   "0.0000, 0.0000, 1.0000, -0.5000, 1.0000, 0.0000"}) +
             "\n};\n"},
    };
    ExpectScenes(scenes, std::size(scenes));
}

const std::string kMaterialArrays =
    "extern GLfloat ambMatScene0000[];\nextern GLfloat diffMatScene0000[];\n"
    "extern GLfloat specMatScene0000[];\nextern GLfloat emissMatScene0000[];\n";

// The data file after the four colour arrays of the scene's one material.
std::string ArraysAfterMaterial(const std::string& data) {
    const std::string last = "GLfloat emissMatScene0000[]=\n{\n";
    std::size_t at = data.find(last);
    if (at == std::string::npos) return "(no emissive array)";
    at = data.find("};\n", at);
    return data.substr(at + 3);
}

// With a material per face each run is an entry of the run table: mode,
// first row, row count and the offset of its material element. A change of
// material ends a run of triangles; every polygon is an entry of its own.
// One loop sets each run's material and draws it.
TEST(VertexArrays, MaterialChangesSplitTheRuns) {
    struct Row {
        const char* name;
        std::string faces;
        std::string materials;
        std::string runs;  // the rows of the run table
    };
    const Row rows[] = {
        {"triangles", "0, 1, 2, -1, 0, 2, 3, -1, 1, 2, 3, -1, 0, 1, 3, -1", "0, 0, 1, 0",
         "\tGL_TRIANGLES, 0, 6, 0,\n\tGL_TRIANGLES, 6, 3, 4,\n\tGL_TRIANGLES, 9, 3, 0"},
        {"quads, then triangles of the same material", "0, 1, 2, 3, -1, 0, 1, 2, -1", "1, 1",
         "\tGL_QUADS, 0, 4, 4,\n\tGL_TRIANGLES, 4, 3, 4"},
        {"pentagons", "0, 1, 2, 4, 3, -1, 0, 1, 2, 4, 3, -1, 0, 1, 2, 4, 3, -1", "1, 1, 0",
         "\tGL_POLYGON, 0, 5, 4,\n\tGL_POLYGON, 5, 5, 4,\n\tGL_POLYGON, 10, 5, 0"},
        // Regions: triangles rows 0-11, quads 12-19, the pentagon 20-24.
        {"triangles, quads and a pentagon mixed in two runs",
         "0, 1, 2, -1, 0, 1, 2, 3, -1, 0, 2, 3, -1, 0, 1, 2, 4, 3, -1, 1, 2, 3, -1,\n"
         "  0, 1, 3, -1, 0, 1, 2, 3, -1",
         "1, 1, 1, 1, 1, 0, 0",
         "\tGL_POLYGON, 20, 5, 4,\n\tGL_TRIANGLES, 0, 9, 4,\n\tGL_QUADS, 12, 4, 4,\n"
         "\tGL_TRIANGLES, 9, 3, 0,\n\tGL_QUADS, 16, 4, 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion c(kHead + kPoints + kTwoMaterials + "IndexedFaceSet {\n coordIndex [ " +
                         row.faces + " ]\n materialIndex [ " + row.materials + " ]\n}\n",
                     {"-va"});
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        const std::size_t entries = 1 + std::count(row.runs.begin(), row.runs.end(), '\n');
        EXPECT_EQ(DrawingBody(c.code),
                  "\tglFrontFace(GL_CCW);\n\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n"
                  "\tglInterleavedArrays(GL_N3F_V3F, 0, vertScene0000);\n"
                  "\t{\n\t\tGLint i;\n\t\tfor (i = 0; i < " + std::to_string(4 * entries) +
                      "; i += 4) {\n"
                      "\t\t\tglMaterialfv(_MAT_FACE, GL_AMBIENT, "
                      "ambMatScene0000 + runsScene0000[i + 3]);\n"
                      "\t\t\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, "
                      "diffMatScene0000 + runsScene0000[i + 3]);\n"
                      "\t\t\tglMaterialfv(_MAT_FACE, GL_SPECULAR, "
                      "specMatScene0000 + runsScene0000[i + 3]);\n"
                      "\t\t\tglMaterialfv(_MAT_FACE, GL_EMISSION, "
                      "emissMatScene0000 + runsScene0000[i + 3]);\n"
                      "\t\t\tglDrawArrays((GLenum)runsScene0000[i], runsScene0000[i + 1], "
                      "runsScene0000[i + 2]);\n"
                      "\t\t}\n\t}\n");
        EXPECT_EQ(Declarations(c.header),
                  kMaterialArrays + kOneArray + "extern GLint runsScene0000[];\n");
        const std::string arrays = ArraysAfterMaterial(c.data);
        const std::size_t tableAt = arrays.find("GLint ");
        EXPECT_EQ(tableAt == std::string::npos ? "" : arrays.substr(tableAt),
                  "GLint runsScene0000[]=\n{\n" + row.runs + "\n};\n");
    }
}

// Lines without normals keep their zero normal and have rows of the vertex
// alone; lines with normals have both. A set whose faces are all dropped
// writes no array, and the next set takes the number.
TEST(VertexArrays, LinesAndEmptySets) {
    const SceneRow scenes[] = {
        {"polylines with and without a table",
         kPoints + "IndexedLineSet { coordIndex [ 0, 1, 2, -1, 2, 3, -1, 4, 0, -1 ] }\n"
                   "IndexedLineSet { coordIndex [ 3, 4, -1 ] }\n",
         {},
         "\tglFrontFace(GL_CCW);\n"
         "\tglInterleavedArrays(GL_V3F, 0, vertScene0000);\n"
         "\tglNormal3f(0.0, 0.0, 0.0);\n"
         "\t{\n\t\tGLint i;\n\t\tfor (i = 0; i < 6; i += 2) "
         "glDrawArrays(GL_LINE_STRIP, primScene0000[i], primScene0000[i + 1]);\n\t}\n"
         "\tglFrontFace(GL_CCW);\n"
         "\tglInterleavedArrays(GL_V3F, 0, vertScene0001);\n"
         "\tglNormal3f(0.0, 0.0, 0.0);\n"
         "\tglDrawArrays(GL_LINE_STRIP, 0, 2);\n",
         "extern GLfloat vertScene0000[];\nextern GLint primScene0000[];\n"
         "extern GLfloat vertScene0001[];\n",
         "GLfloat vertScene0000[]=\n{\n" +
             Rows({"0.0000, 0.0000, 0.0000", "1.0000, 0.0000, 0.0000", "1.0000, 1.0000, 0.0000",
                   "1.0000, 1.0000, 0.0000", "0.0000, 1.0000, 0.0000", "0.5000, 1.5000, 0.0000",
                   "0.0000, 0.0000, 0.0000"}) +
             "\n};\nGLint primScene0000[]=\n{\n\t0, 3,\n\t3, 2,\n\t5, 2\n};\n"
             "GLfloat vertScene0001[]=\n{\n" +
             Rows({"0.0000, 1.0000, 0.0000", "0.5000, 1.5000, 0.0000"}) + "\n};\n"},
        {"polyline with normals", kPoints + "Normal { vector [ 0 0 1, 1 0 0 ] }\n"
             "IndexedLineSet {\n coordIndex [ 0, 1, -1 ]\n normalIndex [ 0, 1, -1 ]\n}\n",
         {},
         "\tglFrontFace(GL_CCW);\n"
         "\tglInterleavedArrays(GL_N3F_V3F, 0, vertScene0000);\n"
         "\tglDrawArrays(GL_LINE_STRIP, 0, 2);\n",
         kOneArray,
         "GLfloat vertScene0000[]=\n{\n" +
             Rows({"0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000",
                   "1.0000, 0.0000, 0.0000, 1.0000, 0.0000, 0.0000"}) +
             "\n};\n"},
        {"all faces dropped", kPoints + "IndexedFaceSet { coordIndex [ 0, 1, -1, 2, -1 ] }\n" +
             kTriangle,
         {}, "\tglFrontFace(GL_CCW);\n\tglFrontFace(GL_CCW);\n" + kTriangleBody, kOneArray,
         "GLfloat vertScene0000[]=\n{\n" +
             Rows({"0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000",
                   "0.0000, 0.0000, 1.0000, 1.0000, 0.0000, 0.0000",
                   "0.0000, 0.0000, 1.0000, 0.0000, 1.0000, 0.0000"}) +
             "\n};\n"},
    };
    ExpectScenes(scenes, std::size(scenes));
}

// Under -x line sets are drawn unlit in their material's diffuse colour
// (VRML's grey without one), as without -va: the node's colour before the
// array, a run's colour in the run loop, and the lighting restored after
// the set. The pictures are those of immediate mode.
TEST(VertexArrays, LinesAreUnlitUnderWholeScene) {
    const std::string lines = "IndexedLineSet { coordIndex [ 0, 1, 2, -1, 2, 3, -1 ]";
    const std::string table =
        "\t{\n\t\tGLint i;\n\t\tfor (i = 0; i < 4; i += 2) "
        "glDrawArrays(GL_LINE_STRIP, primScene0000[i], primScene0000[i + 1]);\n"
        "\t}\n\tglPopAttrib();\n";
    const struct {
        const char* name;
        std::string scene;
        std::string expected;  // a part of the drawing code
    } cases[] = {
        {"no material", kPoints + lines + " }\n",
         "\tglFrontFace(GL_CCW);\n"
         "\tglPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);\n\tglDisable(GL_LIGHTING);\n"
         "\tglColor3f(0.8000, 0.8000, 0.8000);\n"
         "\tglInterleavedArrays(GL_V3F, 0, vertScene0000);\n\tglNormal3f(0.0, 0.0, 0.0);\n" +
             table},
        {"the node's material", kPoints + kTwoMaterials + lines + " }\n",
         "\tglDisable(GL_LIGHTING);\n\tglColor4fv(diffMatScene0000);\n"},
        {"a material per polyline",
         kPoints + kTwoMaterials + "MaterialBinding { value PER_FACE_INDEXED }\n" + lines +
             "\n materialIndex [ 1, 0 ] }\n",
         "\t\t\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000 + runsScene0000[i + 3]);\n"
         "\t\t\tglColor4fv(diffMatScene0000 + runsScene0000[i + 3]);\n"
         "\t\t\tglDrawArrays((GLenum)runsScene0000[i], runsScene0000[i + 1], "
         "runsScene0000[i + 2]);\n\t\t}\n\t}\n\tglPopAttrib();\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion immediate(kHead + row.scene, {"-x"});
        Conversion arrays(kHead + row.scene, {"-x", "-va"});
        ASSERT_EQ(arrays.result.code, 0) << arrays.result.err;
        ASSERT_EQ(immediate.result.code, 0) << immediate.result.err;
        const std::string body = DrawingBody(arrays.code);
        EXPECT_NE(body.find(row.expected), std::string::npos) << body;
        EXPECT_EQ(std::count(body.begin(), body.end(), '{'),
                  std::count(body.begin(), body.end(), '}'));
        if (!testing::OsMesaAvailable()) continue;
        testing::DrawResult expected =
            testing::DrawWithOsMesa(immediate.dir.path, "code.c", "data.c", "DrawScene", true);
        testing::DrawResult drawn =
            testing::DrawWithOsMesa(arrays.dir.path, "code.c", "data.c", "DrawScene", true);
        ASSERT_TRUE(expected.ran) << expected.diagnostics;
        ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(drawn.glError, 0u);
        EXPECT_GT(drawn.litPixels, 0);
        EXPECT_TRUE(drawn.image == expected.image) << "the pictures differ";
    }
}

// A faulty set stops the run with the message and code of immediate mode,
// because every index of a face is checked in the same order before it is
// written.
TEST(VertexArrays, FaultsEndTheRunAsWithoutTheSwitch) {
    struct Row {
        const char* name;
        std::string scene;
        std::string err;
    };
    const std::string error3 = "Error code 3 detected - aborted\n";
    const Row rows[] = {
        {"vertex index in the face normal", kPoints + kTwoMaterials +
             "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1, 0, 9, 2, 3, -1 ]\n"
             " materialIndex [ 0, 5 ]\n}\n",
         "Vertex index references non-existant vertex (9>=5)\n" + error3},
        {"material index before a later vertex", kPoints + kTwoMaterials +
             "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 7, -1 ]\n materialIndex [ 2 ]\n}\n",
         "Material index references non-existant material (2>=2)\n" + error3},
        {"normal index", kPoints + "Normal { vector [ 0 0 1 ] }\n"
             "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n normalIndex [ 0, 0, 1, -1 ]\n}\n",
         "Normal index references non-existant normal (1>=1)\n" + error3},
        {"negative vertex index in a line set",
         kPoints + "IndexedLineSet { coordIndex [ 0, 1, -1, 2, -3, -1 ] }\n",
         "Vertex index references non-existant vertex (-3<0)\n" + error3},
        {"normal and vertex counts differ", kPoints + "Normal { vector [ 0 0 1 ] }\n"
             "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n normalIndex [ 0, 0, 0, 0, -1 ]\n}\n",
         "The amount of vertecis for this face does not match the amount of normals\n" + error3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion immediate(kHead + row.scene);
        Conversion arrays(kHead + row.scene, {"-va"});
        EXPECT_EQ(immediate.result.err, row.err);
        EXPECT_EQ(arrays.result.err, row.err);
        EXPECT_EQ(arrays.result.code, 3);
    }
}

// The client state is saved first and restored last, inside the attribute
// push of the frame; without the switch neither call is written.
TEST(VertexArrays, TheFrameSavesAndRestoresTheClientState) {
    Conversion immediate(kHead);
    Conversion arrays(kHead, {"-va"});
    ASSERT_EQ(arrays.result.code, 0);
    std::string expected = immediate.code;
    auto insertAfter = [&expected](const std::string& anchor, const std::string& text) {
        std::size_t at = expected.find(anchor);
        ASSERT_NE(at, std::string::npos) << anchor;
        expected.insert(at + anchor.size(), text);
    };
    expected.replace(expected.find("**\tNo command line switches were applied.\n"),
                     std::string("**\tNo command line switches were applied.\n").size(),
                     "**\tThe following command line switches were applied:\n**\t-va\n");
    insertAfter("{\n\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n",
                "\tglPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);\n");
    insertAfter("\tglDisable(GL_NORMALIZE);\n"
                "\t/*** End of insert *********************************************/\n",
                "\tglPopClientAttrib();\n");
    EXPECT_EQ(arrays.code, expected);
    EXPECT_EQ(immediate.code.find("ClientAttrib"), std::string::npos);
    EXPECT_EQ(arrays.header, immediate.header);
    EXPECT_EQ(arrays.data, immediate.data);
}

// A data file that cannot be written ends the run with its code while the
// arrays are written, not only at the close.
TEST(VertexArrays, AFailedDataFileEndsTheRun) {
    if (!testing::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::string faces;
    for (int i = 0; i < 2000; ++i) faces += "0, 1, 2, -1,\n";  // about 150 kB of rows
    testing::TempDir dir;
    testing::WriteFile(dir.File("scene.wrl"),
                       kHead + kPoints + "IndexedFaceSet {\n coordIndex [\n" + faces + "]\n}\n");
    testing::RunResult result =
        testing::RunConverter({"-va", "scene.wrl", "a.c", "b.h", "/dev/full"}, dir.path);
    EXPECT_EQ(result.code, 9);
    EXPECT_EQ(result.err, "Error writing to data file\nError code 9 detected - aborted\n");
    // Translation stopped: the code file has no closing frame.
    EXPECT_EQ(testing::ReadFile(dir.File("a.c")).find("glPopClientAttrib"), std::string::npos);
}

// A set too large to keep its faces for the later passes (more than a
// million indices) is read again from the input for each: the same regions,
// rows and draw calls as a small one, and the node still ends where it should.
TEST(VertexArrays, ALargeSetIsReadAgainForEachKind) {
    const int pairs = 90000;  // a triangle and a quad each: 13 cached values a pair
    std::string faces;
    faces.reserve(static_cast<std::size_t>(pairs) * 30);
    for (int i = 0; i < pairs; ++i) faces += "0, 1, 2, -1, 0, 1, 2, 3, -1,\n";
    Conversion c(kHead + kPoints + "IndexedFaceSet {\n coordIndex [\n" + faces + " ]\n}\n" +
                     "IndexedFaceSet { coordIndex [ 0, 1, 3, -1 ] }\n",
                 {"-va"});
    ASSERT_EQ(c.result.code, 0) << c.result.err;
    EXPECT_EQ(DrawingBody(c.code),
              "\tglFrontFace(GL_CCW);\n"
              "\tglInterleavedArrays(GL_N3F_V3F, 0, vertScene0000);\n"
              "\tglDrawArrays(GL_TRIANGLES, 0, 270000);\n"
              "\tglDrawArrays(GL_QUADS, 270000, 360000);\n"
              "\tglFrontFace(GL_CCW);\n"
              "\tglInterleavedArrays(GL_N3F_V3F, 0, vertScene0001);\n"
              "\tglDrawArrays(GL_TRIANGLES, 0, 3);\n");
    const std::string triangle = kTriangleRow + "0.0000, 0.0000, 0.0000,\n" + kTriangleRow +
                                 "1.0000, 0.0000, 0.0000,\n" + kTriangleRow +
                                 "1.0000, 1.0000, 0.0000,\n";
    const std::string quad = triangle + kTriangleRow + "0.0000, 1.0000, 0.0000,\n";
    std::string expected = "GLfloat vertScene0000[]=\n{\n";
    for (int i = 0; i < pairs; ++i) expected += triangle;
    for (int i = 0; i < pairs; ++i) expected += quad;
    expected.replace(expected.size() - 2, 2, "\n};\nGLfloat vertScene0001[]=\n");
    EXPECT_EQ(0u, Arrays(c.data).find(expected)) << "the rows of the large set differ";
}

// Row numbers, counts, table values and material offsets are GLint: the
// face that would take one of them past 2^31 - 1 is refused with a message
// and the code of a full work array; the face before it still fits.
TEST(VertexArrays, NoValueBeyondAGlint) {
    const long largest = 2147483647L;
    struct Row {
        const char* name;
        long rows;  // triangle rows so far
        long faces;
        bool materialPerFace;
        std::int32_t material;
        ErrorCode expected;
    };
    const Row rows[] = {
        {"the last rows fit", largest - 3, 1, false, 0, Ok},
        {"one row too many", largest - 2, 1, false, 0, WorkArrayFull},
        {"the last table entry fits", 3, largest / 4 - 1, false, 0, Ok},
        {"one entry too many", 3, largest / 4, false, 0, WorkArrayFull},
        {"the largest material offset", 3, 1, true, largest / 4, Ok},
        {"a material offset too large", 3, 1, true, largest / 4 + 1, WorkArrayFull},
        {"the material index unused without a material per face", 3, 1, false,
         largest / 4 + 1, Ok},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::TestRun test("");
        ArraySet set;
        set.materialPerFace = row.materialPerFace;
        set.rows[ArrayTriangles] = row.rows;
        set.faces[ArrayTriangles] = row.faces;
        EXPECT_EQ(row.expected, CountArrayFace(test.run, set, ArrayTriangles, 3, row.material));
        const std::string message =
            "Too many vertices for one vertex array (so far: " + std::to_string(row.rows) + ")\n";
        EXPECT_EQ(row.expected == Ok ? "" : message, test.Err() + test.Out());
        EXPECT_EQ(row.expected == Ok ? row.rows + 3 : row.rows, set.rows[ArrayTriangles]);
    }
}

// The running number of the arrays cannot wrap: at its end the set is
// refused before anything of it is written.
TEST(VertexArrays, TheSetCounterDoesNotWrap) {
    testing::TestRun test("IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n", Options{});
    test.run.options.vertexArrays = true;
    Point3 points[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    test.state->stack.level[0].points = points;
    test.state->stack.level[0].pointCount = 3;
    test.state->vertexArrayCounter = INT_MAX;
    char line[kLineBufferSize];
    ASSERT_TRUE(testing::ReadKeywordLine(test.run, line, "IndexedFaceSet"));
    EXPECT_EQ(WorkArrayFull, HandleIndexedSet(test.run, *test.state, FaceSetKind, line, nullptr));
    EXPECT_EQ("Too many vertex arrays for one translation (so far: 2147483647)\n",
              test.Err() + test.Out());
    EXPECT_EQ(INT_MAX, test.state->vertexArrayCounter);
    EXPECT_EQ(std::string::npos, test.Data().find("vert"));
}

// ---- in a real OpenGL context ---------------------------------------------

bool SkipWithoutOsMesa() { return !testing::OsMesaAvailable(); }

// The harness behind the corpus picture test must see what it compares:
// under lighting a turned normal changes the image, and a quad drawn from
// an array far from the origin is measured and lands in the view.
TEST(VertexArrayHarness, SeesNormalsUnderLightingAndMeasuresArrays) {
    if (SkipWithoutOsMesa()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    const char* const bodies[] = {
        "glBegin(GL_QUADS); glNormal3f(0.0f, 0.0f, 1.0f); glVertex3f(100.0f, 100.0f, 5.0f);"
        " glVertex3f(102.0f, 100.0f, 5.0f); glVertex3f(102.0f, 102.0f, 5.0f);"
        " glVertex3f(100.0f, 102.0f, 5.0f); glEnd();",
        "glBegin(GL_QUADS); glNormal3f(0.0f, 0.0f, -1.0f); glVertex3f(100.0f, 100.0f, 5.0f);"
        " glVertex3f(102.0f, 100.0f, 5.0f); glVertex3f(102.0f, 102.0f, 5.0f);"
        " glVertex3f(100.0f, 102.0f, 5.0f); glEnd();",
        "static const GLfloat rows[] = {0, 0, 1, 100, 100, 5, 0, 0, 1, 102, 100, 5,"
        " 0, 0, 1, 102, 102, 5, 0, 0, 1, 100, 102, 5};"
        " glInterleavedArrays(GL_N3F_V3F, 0, rows); glDrawArrays(GL_QUADS, 0, 4);"
        " glDisableClientState(GL_VERTEX_ARRAY); glDisableClientState(GL_NORMAL_ARRAY);",
    };
    testing::DrawResult drawn[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(bodies[i]);
        testing::TempDir dir;
        testing::WriteFile(dir.File("code.c"), std::string("#include <gl\\gl.h>\n"
                                                           "void DrawTest(void)\n{\n") +
                                                   bodies[i] + "\n}\n");
        testing::WriteFile(dir.File("data.c"), "#include <gl\\gl.h>\nGLfloat unusedTest[] = {0};\n");
        drawn[i] = testing::DrawWithOsMesa(dir.path, "code.c", "data.c", "DrawTest", true);
        ASSERT_TRUE(drawn[i].ran) << drawn[i].diagnostics;
        EXPECT_EQ(drawn[i].glError, 0u);
        EXPECT_GT(drawn[i].litPixels, 0);
    }
    EXPECT_FALSE(drawn[0].image == drawn[1].image) << "the light does not show the normal";
    EXPECT_TRUE(drawn[0].image == drawn[2].image) << "the array quad was not measured alike";
}

// The drawing function leaves the client state as the caller had it, and a
// colour array the caller left on does not reach the drawing.
TEST(VertexArrays, LeaveTheCallersClientStateAlone) {
    if (SkipWithoutOsMesa()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    Conversion c(kHead + kPoints + "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n"
                                   "IndexedLineSet { coordIndex [ 0, 2, -1 ] }\n",
                 {"-va"});
    ASSERT_EQ(c.result.code, 0) << c.result.err;
    // A wrong state after the call is turned into a GL error with glEnd.
    testing::WriteFile(c.dir.File("wrap.c"),
                       "#include \"code.c\"\n"
                       "static GLfloat black[64];\n"
                       "void DrawTest(void)\n{\n"
                       "\tglColorPointer(4, GL_FLOAT, 0, black);\n"
                       "\tglEnableClientState(GL_COLOR_ARRAY);\n"
                       "\tglEnableClientState(GL_NORMAL_ARRAY);\n"
                       "\tDrawScene();\n"
                       "\tif (!glIsEnabled(GL_COLOR_ARRAY) || !glIsEnabled(GL_NORMAL_ARRAY) ||\n"
                       "\t    glIsEnabled(GL_VERTEX_ARRAY)) glEnd();\n"
                       "\tglDisableClientState(GL_COLOR_ARRAY);\n"
                       "\tglDisableClientState(GL_NORMAL_ARRAY);\n"
                       "}\n");
    testing::DrawResult drawn =
        testing::DrawWithOsMesa(c.dir.path, "wrap.c", "data.c", "DrawTest");
    ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
    EXPECT_EQ(drawn.glError, 0u);
    EXPECT_GT(drawn.litPixels, 0) << "the caller's black colour array was drawn";
}

}  // namespace
}  // namespace meshcode
