// Face sets written as indexed vertex arrays (-va): the unique rows once,
// an index array of the smallest type, glDrawElements, and the flat form
// where indexing would not make the data at least a fifth smaller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "support/compile_check.h"
#include "support/gl_harness.h"
#include "support/test_support.h"
#include "tools/process.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;

const std::string kHead = "#VRML V1.0 ascii\n";
const std::string kPoints = "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0.5 1.5 0 ] }\n";

// The data file after its opening frame.
std::string Arrays(const std::string& data) {
    const std::string start = "#include \"head.h\"\n\n";
    std::size_t at = data.find(start);
    return at == std::string::npos ? "(no opening frame)" : data.substr(at + start.size());
}

// What the header declares after the drawing function.
std::string Declarations(const std::string& header) {
    const std::string start = "extern void DrawScene(void);\n\n";
    std::size_t at = header.find(start);
    if (at == std::string::npos) return "(no declaration of DrawScene)";
    at += start.size();
    return header.substr(at, header.find("\n#endif", at) - at);
}

std::string Row(const char* normal, const char* point) {
    return std::string("\t") + normal + ", " + point;
}

const char* const kUp = "0.0000, 0.0000, 1.0000";
const char* const kTilted = "0.6000, 0.0000, 0.8000";
const char* const kCorner[] = {"0.0000, 0.0000, 0.0000", "1.0000, 0.0000, 0.0000",
                               "1.0000, 1.0000, 0.0000", "0.0000, 1.0000, 0.0000",
                               "0.5000, 1.5000, 0.0000"};

// A quad, eight triangles and two pentagons over five points, the top point
// with two normals in some faces: the six unique rows stand first, in the
// order they first come, and every face is drawn from the index array as
// triangles in file order, the quad as (0, 1, 2) and (0, 2, 3), a pentagon
// as the fan (k - 1, k, 0), by one call. A row is unique by its vertex and
// its normal.
TEST(IndexedArrays, WriteEachUniqueRowOnceAndDrawEveryFaceByIndex) {
    Conversion c(kHead + kPoints +
                     "Normal { vector [ 0 0 1, 0.6 0 0.8 ] }\n"
                     "IndexedFaceSet {\n"
                     " coordIndex [ 0, 1, 2, 3, -1, 0, 1, 2, -1, 0, 2, 3, -1, 2, 3, 4, -1,\n"
                     "   1, 2, 4, -1, 0, 1, 2, 4, 3, -1, 0, 1, 2, -1, 0, 2, 3, -1, 2, 3, 4, -1,\n"
                     "   1, 2, 4, -1, 0, 1, 2, 4, 3, -1 ]\n"
                     " normalIndex [ 0, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1,\n"
                     "   0, 0, 0, -1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 1, -1,\n"
                     "   0, 0, 1, -1, 0, 0, 0, 1, 0, -1 ]\n}\n",
                 {"-va"});
    ASSERT_EQ(c.result.code, 0) << c.result.err;
    EXPECT_EQ(DrawingBody(c.code),
              "\tglFrontFace(GL_CCW);\n"
              "\tglInterleavedArrays(GL_N3F_V3F, 0, vertScene0000);\n"
              "\tglDrawElements(GL_TRIANGLES, 48, GL_UNSIGNED_BYTE, elemScene0000);\n");
    EXPECT_EQ(Declarations(c.header),
              "extern GLfloat vertScene0000[];\nextern GLubyte elemScene0000[];\n");
    std::string rows;
    for (int i = 0; i < 5; ++i) rows += Row(kUp, kCorner[i]) + ",\n";
    rows += Row(kTilted, kCorner[4]);
    EXPECT_EQ(Arrays(c.data), "GLfloat vertScene0000[]=\n{\n" + rows +
                                  "\n};\n"
                                  "GLubyte elemScene0000[]=\n{\n"
                                  "\t0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3, 2, 3, 4, 1,\n"
                                  "\t2, 4, 1, 2, 0, 2, 5, 0, 5, 3, 0, 0, 1, 2, 0, 2,\n"
                                  "\t3, 2, 3, 5, 1, 2, 5, 1, 2, 0, 2, 5, 0, 5, 3, 0\n};\n");
}

// With a material per face each run of faces of one material, whatever
// their kinds, is one entry of the run table: its place and length in the
// index array. One loop draws each run after its material, by index.
TEST(IndexedArrays, EachMaterialRunIsOneDrawByIndex) {
    const std::string triangles = "0, 1, 2, -1, 0, 2, 3, -1, 1, 2, 3, -1, 0, 1, 3, -1";
    const std::string triangleNormals = "0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1";
    const std::string lead =
        "\t\t\tglMaterialfv(_MAT_FACE, GL_EMISSION, "
        "emissMatScene0000 + runsScene0000[i + 3]);\n";
    const std::string draw =
        "\t\t\tglDrawElements((GLenum)runsScene0000[i], runsScene0000[i + 2], "
        "GL_UNSIGNED_BYTE, elemScene0000 + runsScene0000[i + 1]);\n";
    const struct {
        const char* name;
        std::string faces, materials, normals;
        int entries;  // of the run table
        std::string table;
    } cases[] = {
        {"triangles only", triangles, "0, 0, 1, 1", triangleNormals, 2,
         "GLubyte elemScene0000[]=\n{\n\t0, 1, 2, 0, 2, 3, 1, 2, 3, 0, 1, 3\n};\n"
         "GLint runsScene0000[]=\n{\n\tGL_TRIANGLES, 0, 6, 0,\n\tGL_TRIANGLES, 6, 6, 4\n};\n"},
        {"triangles and a quad", triangles + ", 0, 1, 2, 3, -1", "0, 0, 0, 0, 1",
         triangleNormals + ", 0, 0, 0, 0, -1", 2,
         "GLubyte elemScene0000[]=\n{\n\t0, 1, 2, 0, 2, 3, 1, 2, 3, 0, 1, 3, 0, 1, 2, 0,\n"
         "\t2, 3\n};\n"
         "GLint runsScene0000[]=\n{\n\tGL_TRIANGLES, 0, 12, 0,\n\tGL_TRIANGLES, 12, 6, 4\n};\n"},
        // A triangle and a pentagon of one material are one run, in file
        // order; then the quad of the other material, then two triangles.
        {"kinds mixed within a run",
         "0, 1, 2, -1, 0, 1, 2, 4, 3, -1, 0, 1, 2, 3, -1, 0, 1, 2, -1, 1, 2, 3, -1",
         "0, 0, 1, 0, 0",
         "0, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1", 3,
         "GLubyte elemScene0000[]=\n{\n\t0, 1, 2, 1, 2, 0, 2, 3, 0, 3, 4, 0, 0, 1, 2, 0,\n"
         "\t2, 4, 0, 1, 2, 1, 2, 4\n};\n"
         "GLint runsScene0000[]=\n{\n\tGL_TRIANGLES, 0, 12, 0,\n\tGL_TRIANGLES, 12, 6, 4,\n"
         "\tGL_TRIANGLES, 18, 6, 0\n};\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion c(kHead + kPoints + "Material {\n diffuseColor [ 1 0 0, 0 1 0 ]\n}\n" +
                         "Normal { vector [ 0 0 1 ] }\n"
                         "IndexedFaceSet {\n coordIndex [ " +
                         row.faces + " ]\n materialIndex [ " + row.materials +
                         " ]\n normalIndex [ " + row.normals + " ]\n}\n",
                     {"-va"});
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        const std::string body = DrawingBody(c.code);
        const std::string runLoop =
            "\t\tfor (i = 0; i < " + std::to_string(4 * row.entries) + "; i += 4) {\n";
        EXPECT_NE(body.find(runLoop), std::string::npos) << body;
        EXPECT_NE(body.find(lead + draw + "\t\t}\n\t}\n"), std::string::npos) << body;
        EXPECT_EQ(body.find("glDrawArrays"), std::string::npos) << body;
        const std::string data = Arrays(c.data);
        const std::size_t at = data.find("GLubyte elem");
        EXPECT_EQ(at == std::string::npos ? "(no index array)" : data.substr(at), row.table);
    }
}

// A set of `unique` points with one normal whose index sequence 0, 1, ...
// wraps around until its triangles hold `rows` indices; then `quads` quads
// over points of their own.
std::string RepeatingSet(int unique, int rows, int quads) {
    std::string scene = "Coordinate3 { point [\n";
    for (int i = 0; i < unique + 4 * quads; ++i) {
        scene += std::to_string(i % 97) + " " + std::to_string(i / 97) + " " +
                 std::to_string(i % 5) + ",\n";
    }
    scene += "] }\nNormal { vector [ 0 0 1 ] }\nIndexedFaceSet {\n coordIndex [\n";
    std::string normals;
    for (int i = 0; i < rows; ++i) {
        scene += std::to_string(i % unique) + (i % 3 == 2 ? ", -1,\n" : ", ");
        normals += i % 3 == 2 ? "0, -1,\n" : "0, ";
    }
    for (int q = 0; q < quads; ++q) {
        for (int k = 0; k < 4; ++k) scene += std::to_string(unique + 4 * q + k) + ", ";
        scene += "-1,\n";
        normals += "0, 0, 0, 0, -1,\n";
    }
    return scene + " ]\n normalIndex [\n" + normals + " ]\n}\n";
}

// Rows of six GLfloat against the unique rows and three indices per
// triangle (six per quad): the set is indexed where that is at most four
// fifths of the flat data.
TEST(IndexedArrays, IndexWhereTheDataIsAtLeastAFifthSmaller) {
    struct Case {
        const char* name;
        int unique;
        int rows;  // of the triangles
        int quads;
        bool indexed;
    };
    // GLubyte: 24 * 91 + 120 = 2304 is exactly 0.8 * 24 * 120; one unique row more is above.
    // GLushort: 24 * 300 + 2 * 420 = 8040 against 0.8 * 24 * 420 = 8064; with 417
    // rows 8034 against 8006.4. With a quad of four rows of its own:
    // 24 * 95 + 126 = 2406 against 0.8 * 24 * 124 = 2380.8.
    const Case cases[] = {
        {"a fifth smaller", 91, 120, 0, true},
        {"just less than a fifth smaller", 92, 120, 0, false},
        {"no row repeats", 120, 120, 0, false},
        {"short indices, too few repeats", 300, 417, 0, false},
        {"short indices, enough repeats", 300, 420, 0, true},
        {"a quad's own rows and indices tip it", 91, 120, 1, false},
        {"the quad outweighed", 60, 120, 1, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion c(kHead + RepeatingSet(row.unique, row.rows, row.quads), {"-va"});
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        const std::string body = DrawingBody(c.code);
        EXPECT_EQ(body.find("glDrawElements") != std::string::npos, row.indexed) << body;
        EXPECT_EQ(body.find("glDrawArrays(GL_TRIANGLES") != std::string::npos, !row.indexed)
            << body;
        const std::string data = Arrays(c.data);
        EXPECT_EQ(data.find(" elemScene0000[]=") != std::string::npos, row.indexed);
        // The vertex array holds the unique rows indexed, every row flat.
        const std::size_t end = data.find("\n};\n");
        const long lines = std::count(data.begin(), data.begin() + end, '\n') - 1;
        EXPECT_EQ(lines, (row.indexed ? row.unique : row.rows) + 4L * row.quads);
    }
}

// Sets whose faces compute one normal each or take one per face keep the
// flat form however their vertices repeat; so does a quad whose rows do not
// repeat.
TEST(IndexedArrays, KeepTheFlatFormWhereIndexingCannotGain) {
    const std::string faces = "coordIndex [ 0, 1, 2, -1, 0, 1, 2, -1, 0, 1, 2, -1, 0, 1, 2, -1 ]";
    const struct {
        const char* name;
        std::string scene;
        std::vector<std::string> switches;
        const char* draw;
    } cases[] = {
        {"normals computed",
         "IndexedFaceSet { " + faces + " }\n",
         {"-va"},
         "glDrawArrays(GL_TRIANGLES, 0, 12);"},
        {"a given normal per face",
         "Normal { vector [ 0 0 1 ] }\nNormalBinding { value PER_FACE_INDEXED }\n"
         "IndexedFaceSet { " +
             faces + "\n normalIndex [ 0, 0, 0, 0 ] }\n",
         {"-x", "-va"},
         "glDrawArrays(GL_TRIANGLES, 0, 12);"},
        {"a quad whose rows do not repeat",
         "Normal { vector [ 0 0 1 ] }\n"
         "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n normalIndex [ 0, 0, 0, 0, -1 ]\n}\n",
         {"-va"},
         "glDrawArrays(GL_QUADS, 0, 4);"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion c(kHead + kPoints + row.scene, row.switches);
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        EXPECT_NE(c.code.find(row.draw), std::string::npos) << c.code;
        EXPECT_EQ(c.data.find("elem"), std::string::npos);
    }
}

// Quads and polygons whose rows repeat are indexed too, as the triangles
// Mesa cuts them into from an array: a quad (0, 1, 2) and (0, 2, 3), a
// pentagon (1, 2, 0), (2, 3, 0), (3, 4, 0).
TEST(IndexedArrays, IndexQuadsAndPolygonsAsTriangles) {
    const struct {
        const char* name;
        const char* face;
        const char* normals;
        const char* draw;
        const char* indices;
    } cases[] = {
        {"four quads over one", "0, 1, 2, 3, -1", "0, 0, 0, 0, -1",
         "glDrawElements(GL_TRIANGLES, 24, GL_UNSIGNED_BYTE, elemScene0000);",
         "\t0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3, 0, 1, 2, 0,\n\t2, 3, 0, 1, 2, 0, 2, 3"},
        {"four pentagons over one", "0, 1, 2, 4, 3, -1", "0, 0, 0, 0, 0, -1",
         "glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, elemScene0000);",
         "\t1, 2, 0, 2, 3, 0, 3, 4, 0, 1, 2, 0, 2, 3, 0, 3,\n"
         "\t4, 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 1, 2, 0, 2, 3,\n\t0, 3, 4, 0"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string faces, normals;
        for (int i = 0; i < 4; ++i) {
            faces += std::string(i == 0 ? "" : ", ") + row.face;
            normals += std::string(i == 0 ? "" : ", ") + row.normals;
        }
        Conversion c(kHead + kPoints +
                         "Normal { vector [ 0 0 1 ] }\nIndexedFaceSet {\n coordIndex [ " + faces +
                         " ]\n normalIndex [ " + normals + " ]\n}\n",
                     {"-va"});
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        const std::string body = DrawingBody(c.code);
        EXPECT_NE(body.find(row.draw), std::string::npos) << body;
        EXPECT_EQ(body.find("glDrawArrays"), std::string::npos) << body;
        const std::string data = Arrays(c.data);
        const std::size_t at = data.find("GLubyte elemScene0000[]=\n{\n");
        ASSERT_NE(at, std::string::npos) << data;
        EXPECT_EQ(data.substr(at + 27), row.indices + std::string("\n};\n"));
    }
}

// A strip of faces of `corners` corners (k, k+1, ...) over `unique` rows,
// row k being point k % 512 with normal k / 512: row k comes first in face
// k (the work array holds 33,333 points, so the rows combine normals).
std::string StripSet(int unique, int corners) {
    const int points = unique < 512 ? unique : 512;
    std::string scene = "Coordinate3 { point [\n";
    for (int i = 0; i < points; ++i)
        scene += std::to_string(i) + " " + std::to_string(i % 3) + " 0,\n";
    scene += "] }\nNormal { vector [\n";
    for (int i = 0; i <= (unique - 1) / 512; ++i) scene += "0 0 1,\n";
    scene += "] }\nIndexedFaceSet {\n coordIndex [\n";
    std::string normals;
    for (int k = 0; k + corners <= unique; ++k) {
        for (int corner = k; corner < k + corners; ++corner) {
            scene += std::to_string(corner % 512) + ", ";
            normals += std::to_string(corner / 512) + ", ";
        }
        scene += "-1,\n";
        normals += "-1,\n";
    }
    return scene + " ]\n normalIndex [\n" + normals + " ]\n}\n";
}

// The smallest type that holds the row numbers: GLubyte up to 256 unique
// rows, GLushort up to 65,536, GLuint beyond; for triangles, quads and
// pentagons, each face as its triangles.
TEST(IndexedArrays, TakeTheSmallestIndexTypeThatHoldsTheRows) {
    const struct {
        int unique;
        const char* cType;
        const char* glName;
    } cases[] = {
        {256, "GLubyte", "GL_UNSIGNED_BYTE"},
        {257, "GLushort", "GL_UNSIGNED_SHORT"},
        {65536, "GLushort", "GL_UNSIGNED_SHORT"},
        {65537, "GLuint", "GL_UNSIGNED_INT"},
    };
    // The corners of each face's triangles, by face size.
    const std::vector<int> triangle = {0, 1, 2}, quad = {0, 1, 2, 0, 2, 3},
                           pentagon = {1, 2, 0, 2, 3, 0, 3, 4, 0};
    for (const std::vector<int>* cut : {&triangle, &quad, &pentagon}) {
        const int corners = static_cast<int>(cut->size()) / 3 + 2;
        for (const auto& row : cases) {
            SCOPED_TRACE(std::to_string(corners) + " corners, " + std::to_string(row.unique));
            Conversion c(kHead + StripSet(row.unique, corners), {"-va"});
            ASSERT_EQ(c.result.code, 0) << c.result.err;
            const long faces = row.unique - corners + 1;
            const long entries = faces * static_cast<long>(cut->size());
            EXPECT_EQ(DrawingBody(c.code),
                      "\tglFrontFace(GL_CCW);\n"
                      "\tglInterleavedArrays(GL_N3F_V3F, 0, vertScene0000);\n"
                      "\tglDrawElements(GL_TRIANGLES, " +
                          std::to_string(entries) + ", " + row.glName + ", elemScene0000);\n");
            EXPECT_EQ(Declarations(c.header),
                      std::string("extern GLfloat vertScene0000[];\nextern ") + row.cType +
                          " elemScene0000[];\n");
            std::string indices = std::string(row.cType) + " elemScene0000[]=\n{\n";
            for (long i = 0; i < entries; ++i) {
                indices += i == 0 ? "\t" : i % 16 == 0 ? ",\n\t" : ", ";
                const long face = i / static_cast<long>(cut->size());
                indices += std::to_string(face + (*cut)[i % cut->size()]);
            }
            indices += "\n};\n";
            const std::string data = Arrays(c.data);
            const std::size_t at = data.find(std::string(row.cType) + " elem");
            ASSERT_NE(at, std::string::npos);
            EXPECT_TRUE(data.compare(at, std::string::npos, indices) == 0)
                << "the index array differs";
            const std::size_t lastRow = data.rfind("\n\t", at);
            const int last = (row.unique - 1) % 512;
            EXPECT_EQ(data.substr(lastRow, at - lastRow),
                      "\n\t0.0000, 0.0000, 1.0000, " + std::to_string(last) + ".0000, " +
                          std::to_string(last % 3) + ".0000, 0.0000\n};\n");
            const std::size_t rowLines = std::count(data.begin(), data.begin() + at, '\n') - 3;
            EXPECT_EQ(rowLines, static_cast<std::size_t>(row.unique));
        }
    }
}

// The table of unique rows has a ceiling: one row beyond it gives the
// table up, and the set keeps the flat form.
TEST(IndexedArrays, TheUniqueRowTableHasACeiling) {
    for (const long extra : {0L, 1L}) {
        SCOPED_TRACE(extra);
        ArraySet set;
        set.indexCandidate = true;
        const long unique = kUniqueRowCeiling + extra;
        for (long i = 0; i < unique; ++i) {
            // Each row twice, the second time under a full table too.
            CountArrayRow(set, static_cast<std::int32_t>(i / 2), static_cast<std::int32_t>(i % 2));
            CountArrayRow(set, static_cast<std::int32_t>(i / 2), static_cast<std::int32_t>(i % 2));
        }
        set.rows[ArrayTriangles] = 3 * unique;
        set.faces[ArrayTriangles] = unique;
        EXPECT_EQ(set.uniqueGivenUp, extra != 0);
        EXPECT_EQ(static_cast<long>(set.uniqueKeys.size()), extra == 0 ? unique : 0L);
        EXPECT_EQ(ChooseIndexedForm(set), extra == 0);
        // At most two slots per row: 4 MB of slots and 4 MB of keys.
        EXPECT_LE(set.uniqueSlots.size(), 2u * static_cast<std::size_t>(kUniqueRowCeiling));
        if (extra != 0) {
            EXPECT_EQ(set.uniqueSlots.capacity(), 0u);
        }
    }
}

// The index entries are GLints too: a set whose faces, cut into triangles,
// would need more than 2^31 - 1 entries keeps the flat form, however its
// rows repeat; one entry less is indexed.
TEST(IndexedArrays, NoIndexEntryBeyondAGlint) {
    // Pentagons: three triangles, nine entries, for five rows each.
    const long largest = 2147483647L;
    for (const long pentagons : {largest / 9, largest / 9 + 1}) {
        SCOPED_TRACE(pentagons);
        ArraySet set;
        set.indexCandidate = true;
        for (std::int32_t i = 0; i < 5; ++i) CountArrayRow(set, i, 0);
        set.rows[ArrayPolygons] = 5 * pentagons;
        set.faces[ArrayPolygons] = pentagons;
        EXPECT_EQ(ChooseIndexedForm(set), 9 * pentagons <= largest);
    }
}

// ---- in a real OpenGL context ---------------------------------------------

// A curved grid, triangles over its lower half, quads and a pentagon over
// the rest, normals per vertex, two materials by face: all its faces are
// indexed under every switch below.
std::string CurvedGrid() {
    const int n = 9;
    std::string points, normals, faces, normalIndices, materials;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double u = x - 4.0, v = y - 4.0;
            const double z = 0.05 * (u * u + v * v);
            points += std::to_string(u) + " " + std::to_string(v) + " " + std::to_string(z) + ",\n";
            const double nx = -0.1 * u, ny = -0.1 * v, length = std::sqrt(nx * nx + ny * ny + 1);
            normals += std::to_string(nx / length) + " " + std::to_string(ny / length) + " " +
                       std::to_string(1 / length) + ",\n";
        }
    }
    const auto at = [&](int x, int y) { return std::to_string(y * n + x); };
    int faceCount = 0;
    const auto face = [&](const std::vector<std::string>& corners) {
        for (const std::string& corner : corners) {
            faces += corner + ", ";
            normalIndices += corner + ", ";
        }
        faces += "-1,\n";
        normalIndices += "-1,\n";
        materials += std::to_string(faceCount++ / 7 % 2) + ", ";
    };
    for (int y = 0; y + 1 < n; ++y) {
        for (int x = 0; x + 1 < n; ++x) {
            if (y < 4) {
                face({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
                face({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
            } else if (y == n - 2 && x == 0) {
                face({at(0, y), at(1, y), at(2, y + 1), at(1, y + 1), at(0, y + 1)});
            } else if (!(y == n - 2 && x == 1)) {
                face({at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
            }
        }
    }
    return "Material {\n diffuseColor [ 0.8 0.2 0.2, 0.2 0.3 0.9 ]\n"
           " specularColor [ 0.5 0.5 0.5, 0.1 0.1 0.1 ]\n shininess 0.3\n}\n"
           "MaterialBinding { value PER_FACE_INDEXED }\n"
           "Coordinate3 { point [\n" +
           points + "] }\nNormal { vector [\n" + normals +
           "] }\nIndexedFaceSet {\n coordIndex [\n" + faces + " ]\n materialIndex [ " + materials +
           " ]\n normalIndex [\n" + normalIndices + " ]\n}\n";
}

// The indexed form draws the immediate-mode picture pixel for pixel under
// lighting, with -rf and -rn, and under -x; its code compiles without a
// warning as C89 and C99.
TEST(IndexedArrays, DrawTheImmediateModePicture) {
    const std::string scene = kHead + CurvedGrid();
    const std::vector<std::vector<std::string>> switchSets = {
        {}, {"-rf"}, {"-rn"}, {"-x"}, {"-x", "-rf", "-rn"}, {"-it"}};
    for (const std::vector<std::string>& switches : switchSets) {
        std::string name;
        for (const std::string& s : switches) name += s + " ";
        SCOPED_TRACE(name);
        Conversion immediate(scene, switches);
        std::vector<std::string> withArrays = switches;
        withArrays.push_back("-va");
        Conversion arrays(scene, withArrays);
        ASSERT_EQ(immediate.result.code, 0) << immediate.result.err;
        ASSERT_EQ(arrays.result.code, 0) << arrays.result.err;
        EXPECT_NE(arrays.code.find("glDrawElements("), std::string::npos) << arrays.code;
        EXPECT_EQ(arrays.code.find("glDrawArrays("), std::string::npos) << arrays.code;
        for (const char* standard : {" -std=c89", " -std=c99"}) {
            const std::string flags =
                std::string(testing::kDefaultCompileFlags) + " -pedantic -Werror" + standard;
            testing::CompileResult compiled =
                testing::CompileGenerated(arrays.dir.path, {"code.c", "data.c"}, "cc", flags);
            EXPECT_TRUE(compiled.ok) << standard << ": " << compiled.diagnostics;
        }
        if (!testing::OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
        const std::string function = testing::DrawFunctionName(arrays.code);
        testing::DrawResult expected =
            testing::DrawWithOsMesa(immediate.dir.path, "code.c", "data.c", function, true);
        testing::DrawResult drawn =
            testing::DrawWithOsMesa(arrays.dir.path, "code.c", "data.c", function, true);
        ASSERT_TRUE(expected.ran) << expected.diagnostics;
        ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(drawn.glError, 0u);
        EXPECT_GT(drawn.litPixels, 0);
        EXPECT_EQ(drawn.litPixels, expected.litPixels);
        EXPECT_TRUE(drawn.image == expected.image) << "the pictures differ";
    }
}

// Windows' opengl32 offers OpenGL 1.1 only: the indexed form's code builds
// with MinGW against its 1.1 header and links against opengl32, with every
// index type.
TEST(IndexedArrays, BuildAgainstTheOpenGl11OfWindows) {
    const std::string compiler = testing::FindCompiler({"x86_64-w64-mingw32-gcc"});
    if (compiler.empty()) GTEST_SKIP() << "MinGW-w64 missing";
    for (const int unique : {256, 257, 65537}) {
        SCOPED_TRACE(unique);
        Conversion c(kHead + StripSet(unique, 3) + "Separator {\n" + CurvedGrid() + "}\n", {"-va"});
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        ASSERT_NE(c.code.find("glDrawElements"), std::string::npos);
        testing::WriteFile(c.dir.File("main.c"),
                           "#include <windows.h>\n#include <GL/gl.h>\n"
                           "void DrawScene(void);\n"
                           "int main(void) { if (GetTickCount() == 1) DrawScene(); return 0; }\n");
        testing::CompileResult compiled = testing::CompileGenerated(
            c.dir.path, {"code.c", "data.c", "main.c"}, compiler,
            std::string(testing::kDefaultCompileFlags) + " -pedantic -Werror -std=c89");
        ASSERT_TRUE(compiled.ok) << compiled.diagnostics;
        ProgramResult linked = RunCapturing(
            {compiler, "-o", "scene.exe", "code.o", "data.o", "main.o", "-lopengl32"}, c.dir.path);
        EXPECT_EQ(linked.status, 0) << linked.output;
    }
}

}  // namespace
}  // namespace meshcode
