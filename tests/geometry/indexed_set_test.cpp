/*
 * These tests convert small VRML 1.0 scenes holding IndexedFaceSet and IndexedLineSet nodes and
 * compare the OpenGL C code, data tables, messages and error codes that come out. Most build a
 * scene from shared point lists, run it through Conversion with command-line switches and compare
 * either the exact drawing body or an outline with vertices and normals shortened. Many tests are
 * tables of rows that differ in one respect, often with and without -x, since the two modes have
 * different limits and treat bindings differently. Where a limit or cursor has to be altered
 * first, TestRun is used and the translation functions are called directly. The last tests call
 * HandleIndexedSet itself, after reading the keyword line that it expects.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "support/compile_check.h"
#include "support/test_support.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;
using testing::OptionsOf;
using testing::TestRun;

// Puts the header on a line of its own, so the body starts on the second line of the input. Tests
// that spell the header out themselves must not pass their text through here, or it would stand
// twice.
std::string Scene(const std::string& body) { return "#VRML V1.0 ascii\n" + body; }

// The corners run counter-clockwise seen from +z, so 0, 1, 2, 3 gives the normal (0, 0, 1) and the
// reverse order gives -z. Valid indices are 0 to 3. The closing newline lets a node be appended
// directly.
const char* const kSquare = "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n";
// The corners of the unit cube, bottom square first and the top one after it. Indices 0 to 7 are
// valid, so tests that need long lists write i % 8, and 8 is the first index out of range.
const char* const kEightPoints =
    "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1 1 1, 0 1 1 ] }\n";

// The drawing body with indentation dropped, vertex lines shown as V and
// normal lines as N, everything on one line.
// The drawing body's lines without their indentation, vertices as V and
// normals as N.
std::string OutlineOfBody(const std::string& body) {
    // Reading by lines drops the line ends; the single spaces put in below stand for them.
    // Expected outlines can therefore be written as one string of statements.
    std::istringstream lines(body);
    std::string line, outline;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The check for npos is needed because substr(npos) throws on a line without visible
        // characters. Such a line becomes empty but still adds a separating space once the outline
        // has begun, so blank lines inside a body do show up in a comparison.
        line = start == std::string::npos ? "" : line.substr(start);
        // rfind with position 0 tests only whether the line starts with the text. The coordinates
        // are lost here, so a test that cares about values has to look at the body itself.
        if (line.rfind("glVertex3f(", 0) == 0) line = "V";
        if (line.rfind("glNormal3f(", 0) == 0) line = "N";
        outline += (outline.empty() ? "" : " ") + line;
    }
    return outline;
}

// Use this for c.code. A test that compares a translation broken off by an error passes its text
// to OutlineOfBody instead.
std::string Outline(const std::string& code) { return OutlineOfBody(DrawingBody(code)); }

// The search moves on by one character after a match, so overlapping matches count too: "aa" is
// found twice in "aaa". The patterns used here cannot overlap themselves.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The message must bring its own newline, because the closing line is joined straight on: "X\n"
// with code 3 gives "X\nError code 3 detected - aborted\n". This is what a full conversion prints;
// tests that call TranslateNodes directly see the message alone.
std::string Aborted(const std::string& message, int code) {
    return message + "Error code " + std::to_string(code) + " detected - aborted\n";
}

// Two triangles in a row share one glBegin. The two five-point faces cannot share, because
// GL_POLYGON takes everything up to glEnd as one polygon. The last triangle opens a new
// GL_TRIANGLES run instead of joining the first one, so the order of the faces in the scene is
// kept.
TEST(IndexedFaceSet, FacesOfThreeAndFourShareRunsLargerFacesAreEachAPolygon) {
    Conversion c(Scene(std::string(kEightPoints) +
                       "IndexedFaceSet {\n coordIndex [\n  0, 1, 2, -1,  0, 2, 3, -1,\n"
                       "  4, 5, 6, 7, -1,\n  0, 1, 5, 6, 2, -1,  3, 2, 6, 7, 4, -1,\n"
                       "  0, 4, 7, -1\n ]\n}\n"));
    // A failed conversion ends the test here and prints the converter's own message, which says
    // more than a long mismatch of generated code would.
    ASSERT_EQ(0, c.result.code) << c.result.err;
    EXPECT_EQ(
        "glFrontFace(GL_CCW); glBegin(GL_TRIANGLES); N V V V N V V V "
        "glEnd(); glBegin(GL_QUADS); N V V V V "
        "glEnd(); glBegin(GL_POLYGON); N V V V V V "
        "glEnd(); glBegin(GL_POLYGON); N V V V V V "
        "glEnd(); glBegin(GL_TRIANGLES); N V V V glEnd();",
        Outline(c.code));
}

// The exact text is compared, tabs and four decimals included. The edges (1, 0, 0) and (0, 1, 0)
// at the second corner give the normal (0, 0, 1), written once for the whole quad.
TEST(IndexedFaceSet, SquareIsOneQuadWithItsNormal) {
    Conversion c(
        Scene(std::string(kSquare) + "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n"));
    ASSERT_EQ(0, c.result.code) << c.result.err;
    EXPECT_EQ(
        "\tglFrontFace(GL_CCW);\n"
        "\tglBegin(GL_QUADS);\n"
        "\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n"
        "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n"
        "\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, 0.0000);\n"
        "\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n"
        "\tglEnd();\n",
        DrawingBody(c.code));
    EXPECT_EQ("", c.result.err);
}

// A face whose first three points lie on a line (or repeat one) has no
// normal from them; under -x it takes its outline's, so it is lit. The
// first normal line of the body is the face's.
TEST(IndexedFaceSet, UnderWholeSceneModeAFaceStartingOnALineTakesItsOutlinesNormal) {
    // Points 0, 1, 2 and 5 lie on the x axis; 3 and 4 close a rectangle two wide and one high. The
    // face 0, 1, 2, 3, 4 thus starts with two parallel edges, whose cross product is zero although
    // the outline has an area of 2.
    const std::string points =
        "Coordinate3 { point [ 0 0 0, 1 0 0, 2 0 0, 2 1 0, 0 1 0, 3 0 0 ] }\n";
    struct Row {
        const char* name;
        const char* faces;
        std::vector<std::string> switches;
        const char* normal;
    };
    // "clockwise" runs the same outline backwards, which puts the points in line at its end, and
    // must give -z. With -rn the zeros are expected as -0.0000, the way a negated zero prints,
    // while the clockwise row has plain zeros. The row without -x keeps the zero normal, so the
    // outline rule must stay tied to the mode.
    const Row rows[] = {
        {"collinear start", "0, 1, 2, 3, 4, -1", {"-x"}, "glNormal3f(0.0000, 0.0000, 1.0000);"},
        {"repeated start", "0, 0, 1, 3, 4, -1", {"-x"}, "glNormal3f(0.0000, 0.0000, 1.0000);"},
        {"clockwise", "4, 3, 2, 1, 0, -1", {"-x"}, "glNormal3f(0.0000, 0.0000, -1.0000);"},
        {"reversed normals",
         "0, 1, 2, 3, 4, -1",
         {"-x", "-rn"},
         "glNormal3f(-0.0000, -0.0000, -1.0000);"},
        {"without -x", "0, 1, 2, 3, 4, -1", {}, "glNormal3f(0.0000, 0.0000, 0.0000);"},
        // Without area there is no outline normal either: the zero stays.
        {"no area", "0, 1, 2, 5, -1", {"-x"}, "glNormal3f(0.0000, 0.0000, 0.0000);"},
    };
    for (const Row& row : rows) {
        // The name is added to failures reported during this turn of the loop. The ASSERT lines
        // below leave the whole test, not just the row, so rows after a failed conversion are not
        // tried.
        SCOPED_TRACE(row.name);
        Conversion c(Scene(points + "IndexedFaceSet { coordIndex [ " + row.faces + " ] }\n"),
                     row.switches);
        ASSERT_EQ(0, c.result.code) << c.result.err;
        const std::string body = DrawingBody(c.code);
        const std::size_t at = body.find("glNormal3f(");
        ASSERT_NE(std::string::npos, at) << body;
        // Takes the text from the first normal up to the end of its line, semicolon included,
        // without the indentation before it.
        EXPECT_EQ(row.normal, body.substr(at, body.find('\n', at) - at));
    }
}

TEST(IndexedFaceSet, TriangleNormalAndFrontFaceFollowOrderingAndSwitches) {
    struct Case {
        const char* name;
        const char* shapeHints;
        std::vector<std::string> switches;
        const char* frontFace;
        const char* normal;
    };
    // CLOCKWISE turns over both the front face and the normal, -rn only the normal and -rf only
    // the front face. The effects add up: CLOCKWISE with -rn reverses the normal twice and ends at
    // +z with GL_CW, while CLOCKWISE with -rf ends at GL_CCW with the normal still at -z. An
    // unknown ordering acts like the default one.
    const Case cases[] = {
        {"default ordering", "", {}, "GL_CCW", "0.0000, 0.0000, 1.0000"},
        {"clockwise",
         "ShapeHints { vertexOrdering CLOCKWISE }\n",
         {},
         "GL_CW",
         "-0.0000, -0.0000, -1.0000"},
        {"clockwise with -rn",
         "ShapeHints { vertexOrdering CLOCKWISE }\n",
         {"-rn"},
         "GL_CW",
         "0.0000, 0.0000, 1.0000"},
        {"default ordering with -rn", "", {"-rn"}, "GL_CCW", "-0.0000, -0.0000, -1.0000"},
        {"-rf turns over only the front face", "", {"-rf"}, "GL_CW", "0.0000, 0.0000, 1.0000"},
        {"clockwise with -rf",
         "ShapeHints { vertexOrdering CLOCKWISE }\n",
         {"-rf"},
         "GL_CCW",
         "-0.0000, -0.0000, -1.0000"},
        {"unknown ordering",
         "ShapeHints { vertexOrdering UNKNOWN_ORDERING }\n",
         {},
         "GL_CCW",
         "0.0000, 0.0000, 1.0000"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The face 0, 1, 3 has the edges (1, 0, 0) and (0, 1, 0) at point 0, so its unreversed
        // normal is (0, 0, 1). The hints must come before the face set to have an effect on it.
        Conversion c(Scene(std::string(kSquare) + row.shapeHints +
                           "IndexedFaceSet { coordIndex [ 0, 1, 3, -1 ] }\n"),
                     row.switches);
        ASSERT_EQ(0, c.result.code) << c.result.err;
        // The vertices are expected in the same order in each row: ordering and switches change
        // the glFrontFace argument and the sign of the normal, never the sequence of points.
        EXPECT_EQ(std::string("\tglFrontFace(") + row.frontFace + ");\n" +
                      "\tglBegin(GL_TRIANGLES);\n" + "\t\tglNormal3f(" + row.normal + ");\n" +
                      "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n"
                      "\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n"
                      "\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n"
                      "\tglEnd();\n",
                  DrawingBody(c.code));
    }
}

TEST(IndexedFaceSet, OrderingSetInsideASeparatorEndsWithIt) {
    // The same face text is used inside and after the separator, so a difference in the output can
    // only come from the scope that it stands in.
    const std::string face = "IndexedFaceSet { coordIndex [ 0, 1, 3, -1 ] }\n";
    Conversion c(Scene(std::string(kSquare) + "Separator {\n" +
                       "ShapeHints { vertexOrdering CLOCKWISE }\n" + face + "}\n" + face));
    ASSERT_EQ(0, c.result.code) << c.result.err;
    EXPECT_EQ(
        "glPushAttrib(GL_ALL_ATTRIB_BITS); glPushMatrix(); glFrontFace(GL_CW); "
        "glBegin(GL_TRIANGLES); N V V V glEnd(); glPopMatrix(); glPopAttrib(); "
        "glFrontFace(GL_CCW); glBegin(GL_TRIANGLES); N V V V glEnd();",
        Outline(c.code));
    // The outline hides signs and indentation, so both are looked up here. Inside the separator
    // the normal has one more tab and is reversed; after it the normal is back at +z. The minus
    // signs keep the second search from matching the first face.
    EXPECT_NE(std::string::npos, c.code.find("\t\t\tglNormal3f(-0.0000, -0.0000, -1.0000);\n"));
    EXPECT_NE(std::string::npos, c.code.find("\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n"));
}

// The zero normal of a line is fixed text with one decimal, "0.0", unlike the computed face
// normals with four. It is written once per strip, and a -1 ends the strip, so the two polylines
// never join.
TEST(IndexedLineSet, EachPolylineIsALineStripWithAZeroNormal) {
    Conversion c(
        Scene(std::string(kSquare) + "IndexedLineSet { coordIndex [ 0, 1, -1, 1, 2, 3, -1 ] }\n"));
    ASSERT_EQ(0, c.result.code) << c.result.err;
    EXPECT_EQ(
        "\tglFrontFace(GL_CCW);\n"
        "\tglBegin(GL_LINE_STRIP);\n"
        "\t\tglNormal3f(0.0, 0.0, 0.0);\n"
        "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n"
        "\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n"
        "\tglEnd();\n"
        "\tglBegin(GL_LINE_STRIP);\n"
        "\t\tglNormal3f(0.0, 0.0, 0.0);\n"
        "\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, 0.0000);\n"
        "\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n"
        "\tglEnd();\n",
        DrawingBody(c.code));
}

// Under -x the bindings decide how material and normal indices are read:
// the material element offsets before the vertices, and the normals given.
TEST(IndexedFaceSet, UnderWholeSceneModeTheBindingsDecideHowIndicesAreRead) {
    struct Row {
        const char* name;
        const char* scene;    // after the three colours and the square's points
        const char* offsets;  // of the diffuse lines, in order
        const char* normals;  // the glNormal3f lines, in order
    };
    // An offset is the material's number times four, as a colour takes four floats: index 2 is
    // "+8". Bindings that are not indexed ignore a given materialIndex and count instead, wrapping
    // after the three colours, so four vertices give +0 +4 +8 +0. Per face, the offset is repeated
    // for the face's three vertices. An empty offsets string means that the lines name the node's
    // material without an element.
    const Row rows[] = {
        {"per vertex, indexed",
         "MaterialBinding { value PER_VERTEX_INDEXED }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] materialIndex [ 2, 1, 0, 1, -1 ] }\n",
         "+8 +4 +0 +4", "0.0000, 0.0000, 1.0000"},
        {"per vertex in order",
         "MaterialBinding { value PER_VERTEX }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] materialIndex [ 2, 2, 2, 2, -1 ] }\n",
         "+0 +4 +8 +0", "0.0000, 0.0000, 1.0000"},
        {"per face in order",
         "MaterialBinding { value PER_FACE }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] materialIndex [ 2, 2 ] }\n",
         "+0 +0 +0 +4 +4 +4", "0.0000, 0.0000, 1.0000|0.0000, 0.0000, 1.0000"},
        {"overall",
         "MaterialBinding { value OVERALL }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] materialIndex [ 2 ] }\n",
         "", "0.0000, 0.0000, 1.0000"},
        {"indices per vertex without a binding",
         "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] materialIndex [ 2, 1, 0, 1, -1 ] }\n", "",
         "0.0000, 0.0000, 1.0000"},
        {"a normal per face, indexed",
         "Normal { vector [ 1 0 0, 0 1 0 ] }\n"
         "NormalBinding { value PER_FACE_INDEXED }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] normalIndex [ 1, 0 ] }\n",
         "", "0.0000, 1.0000, 0.0000|1.0000, 0.0000, 0.0000"},
        {"a normal per face in order",
         "Normal { vector [ 1 0 0, 0 1 0 ] }\n"
         "NormalBinding { value PER_FACE }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] normalIndex [ 1, 1, 1, -1 ] }\n",
         "", "1.0000, 0.0000, 0.0000|0.0000, 1.0000, 0.0000"},
        // The bindings that are not indexed need no indices at all.
        {"per face in order without indices",
         "MaterialBinding { value PER_FACE }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] }\n",
         "+0 +0 +0 +4 +4 +4", "0.0000, 0.0000, 1.0000|0.0000, 0.0000, 1.0000"},
        {"a face set's parts are its faces, in order without indices",
         "MaterialBinding { value PER_PART }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1, 0, 1, 2, -1, 0, 2, 3, -1 ] }\n",
         "+0 +0 +0 +4 +4 +4 +8 +8 +8 +0 +0 +0",
         "0.0000, 0.0000, 1.0000|0.0000, 0.0000, 1.0000|0.0000, 0.0000, 1.0000|"
         "0.0000, 0.0000, 1.0000"},
        {"per vertex without indices, by the points, cycling",
         "MaterialBinding { value PER_VERTEX }\n"
         "IndexedFaceSet { coordIndex [ 3, 2, 1, 0, -1 ] }\n",
         "+0 +8 +4 +0", "0.0000, 0.0000, -1.0000"},
        {"one material bound per face writes the node material",
         "Material { diffuseColor 1 1 0 }\nMaterialBinding { value PER_FACE }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] }\n",
         "", "0.0000, 0.0000, 1.0000|0.0000, 0.0000, 1.0000"},
        {"a normal per face in order without indices",
         "Normal { vector [ 1 0 0, 0 1 0 ] }\n"
         "NormalBinding { value PER_FACE }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] }\n",
         "", "1.0000, 0.0000, 0.0000|0.0000, 1.0000, 0.0000"},
        {"a normal per part is one per face",
         "Normal { vector [ 1 0 0, 0 1 0 ] }\n"
         "NormalBinding { value PER_PART }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] }\n",
         "", "1.0000, 0.0000, 0.0000|0.0000, 1.0000, 0.0000"},
        {"a normal per part, indexed one per face",
         "Normal { vector [ 1 0 0, 0 1 0 ] }\n"
         "NormalBinding { value PER_PART_INDEXED }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] normalIndex [ 1, 0 ] }\n",
         "", "0.0000, 1.0000, 0.0000|1.0000, 0.0000, 0.0000"},
        {"normals per vertex without indices, by the points",
         "Normal { vector [ 1 0 0, 0 1 0, 0 0 1, 0 -1 0, -1 0 0, 0 0 -1 ] }\n"
         "NormalBinding { value PER_VERTEX }\n"
         "IndexedFaceSet { coordIndex [ 3, 2, 1, -1, 3, 1, 0, -1 ] }\n",
         "",
         "0.0000, -1.0000, 0.0000|0.0000, 0.0000, 1.0000|0.0000, 1.0000, 0.0000|"
         "0.0000, -1.0000, 0.0000|0.0000, 1.0000, 0.0000|1.0000, 0.0000, 0.0000"},
        // A Normal bound by default and no normalIndex: by the points too.
        {"a Normal without a binding or indices, by the points",
         "Normal { vector [ 1 0 0, 0 1 0, 0 0 1, 0 -1 0 ] }\n"
         "IndexedFaceSet { coordIndex [ 3, 2, 1, -1 ] }\n",
         "", "0.0000, -1.0000, 0.0000|0.0000, 0.0000, 1.0000|0.0000, 1.0000, 0.0000"},
        {"bound DEFAULT without indices, by the points",
         "Normal { vector [ 1 0 0, 0 1 0, 0 0 1, 0 -1 0 ] }\nNormalBinding { value DEFAULT }\n"
         "IndexedFaceSet { coordIndex [ 3, 2, 1, -1 ] }\n",
         "", "0.0000, -1.0000, 0.0000|0.0000, 0.0000, 1.0000|0.0000, 1.0000, 0.0000"},
        {"bound per vertex, indexed, without indices, by the points",
         "Normal { vector [ 1 0 0, 0 1 0, 0 0 1, 0 -1 0 ] }\n"
         "NormalBinding { value PER_VERTEX_INDEXED }\n"
         "IndexedFaceSet { coordIndex [ 3, 2, 1, -1 ] }\n",
         "", "0.0000, -1.0000, 0.0000|0.0000, 0.0000, 1.0000|0.0000, 1.0000, 0.0000"},
        {"fewer normals than points: computed",
         "Normal { vector [ 1 0 0, 0 1 0, 0 0 1 ] }\n"
         "IndexedFaceSet { coordIndex [ 3, 2, 1, -1 ] }\n",
         "", "0.0000, 0.0000, -1.0000"},
        {"bound OVERALL without indices: computed",
         "Normal { vector [ 1 0 0, 0 1 0, 0 0 1, 0 -1 0 ] }\nNormalBinding { value OVERALL }\n"
         "IndexedFaceSet { coordIndex [ 3, 2, 1, -1 ] }\n",
         "", "0.0000, 0.0000, -1.0000"},
    };
    // Rows without indices use reversed points on purpose. With coordIndex 3, 2, 1 the normals
    // expected are numbers 3, 2 and 1 of the list, not 0, 1 and 2, which shows that they go by
    // point and not by order of appearance. With three normals for the square's four points that
    // is not possible, and the computed normal (0, 0, -1) is expected instead.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The three diffuse colours give the valid material numbers 0, 1 and 2. A row's scene may
        // bring a Material of its own, which then replaces this one for the node.
        Conversion c(std::string("#VRML V1.0 ascii\n") +
                         "Material { diffuseColor [ 1 0 0, 0 1 0, 0 0 1 ] }\n"
                         "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n" +
                         row.scene,
                     {"-x"});
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        std::string offsets, normals;
        const std::string body = DrawingBody(c.code);
        const std::string diffuse = "GL_DIFFUSE, diffMatScene0000";
        // Goes through the diffuse lines in the order written. What lies between the array name
        // and the closing bracket is the offset with its plus sign, so "diffMatScene0000+8)" adds
        // "+8".
        for (std::size_t at = body.find(diffuse); at != std::string::npos;
             at = body.find(diffuse, at + 1)) {
            const std::size_t from = at + diffuse.size();
            if (body[from] != '+') continue;  // the node material names no element
            offsets +=
                (offsets.empty() ? "" : " ") + body.substr(from, body.find(')', from) - from);
        }
        const std::string normal = "glNormal3f(";
        // Joined with a bar, since the values themselves contain commas and spaces. One entry for
        // a face means one normal for the whole face; three entries mean one before each vertex.
        for (std::size_t at = body.find(normal); at != std::string::npos;
             at = body.find(normal, at + 1)) {
            const std::size_t from = at + normal.size();
            normals +=
                (normals.empty() ? "" : "|") + body.substr(from, body.find(')', from) - from);
        }
        EXPECT_EQ(offsets, row.offsets);
        EXPECT_EQ(normals, row.normals);
    }
}

// Under -x lines are drawn unlit in their material's diffuse colour (VRML's
// grey without a material), with the lighting restored after the set.
TEST(IndexedLineSet, UnderWholeSceneModeLinesAreUnlitInTheirMaterialsColour) {
    const std::string points = "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] }\n";
    const std::string lines = "IndexedLineSet { coordIndex [ 0, 1, 2, -1 ] }\n";
    // Shared by the rows below, so lit and unlit sets must agree in the strip itself and can
    // differ only in what stands around it.
    const std::string strip =
        "\tglBegin(GL_LINE_STRIP);\n\t\tglNormal3f(0.0, 0.0, 0.0);\n"
        "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, 0.0000);\n\tglEnd();\n";
    // The pushed groups hold the lighting switch and the current colour, the two things changed
    // for the lines. The glPopAttrib after the strip brings both back, so what is drawn afterwards
    // is lit as before.
    const std::string unlit =
        "\tglFrontFace(GL_CCW);\n\tglPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);\n"
        "\tglDisable(GL_LIGHTING);\n";
    struct Row {
        const char* name;
        std::string scene;
        std::vector<std::string> args;
        std::string body;
    };
    // Without a material the colour is written as numbers; with one it is taken from the node's
    // diffuse array. The material lines are still written in that case, after the colour and
    // before the strip. Without -x there is neither a push nor a pop.
    const Row rows[] = {
        {"without a material",
         points + lines,
         {"-x"},
         unlit + "\tglColor3f(0.8000, 0.8000, 0.8000);\n" + strip + "\tglPopAttrib();\n"},
        {"with a material",
         "Material { diffuseColor 1 0 0 }\n" + points + lines,
         {"-x"},
         unlit + "\tglColor4fv(diffMatScene0000);\n" +
             "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n"
             "\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000);\n"
             "\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000);\n"
             "\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000);\n"
             "\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000);\n" +
             strip + "\tglPopAttrib();\n"},
        {"without -x lines stay lit", points + lines, {}, "\tglFrontFace(GL_CCW);\n" + strip},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion c("#VRML V1.0 ascii\n" + row.scene, row.args);
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        EXPECT_EQ(DrawingBody(c.code), row.body);
    }
}

// Under -x a line set bound by part takes one material per segment, each
// segment a strip of its own (one strip would blend the colours); by face
// one per polyline. Immediate mode names the colours before the vertices,
// -va in its table of runs.
TEST(IndexedLineSet, UnderWholeSceneModeEachPartIsASegment) {
    struct Row {
        const char* name;
        const char* binding;
        const char* strips;  // the colour offsets of each strip's vertices
        const char* runs;    // the runs table under -va
    };
    // The two polylines 0, 1, 2, 3 and 0, 2 have three segments and one. By part, the four
    // segments take colours 0, 1, 2 and 0 again, or 2, 1, 0, 1 from materialIndex. A runs row
    // holds mode, first row, row count and colour offset: four segments of two rows start at 0, 2,
    // 4 and 6, whereas by face there are two runs, of four rows and of two.
    const Row rows[] = {
        {"by part, in order", "PER_PART", "0 0|4 4|8 8|0 0",
         "GL_LINE_STRIP, 0, 2, 0,|GL_LINE_STRIP, 2, 2, 4,|GL_LINE_STRIP, 4, 2, 8,|"
         "GL_LINE_STRIP, 6, 2, 0"},
        {"by part, indexed", "PER_PART_INDEXED", "8 8|4 4|0 0|4 4",
         "GL_LINE_STRIP, 0, 2, 8,|GL_LINE_STRIP, 2, 2, 4,|GL_LINE_STRIP, 4, 2, 0,|"
         "GL_LINE_STRIP, 6, 2, 4"},
        {"by face, in order", "PER_FACE", "0 0 0 0|4 4",
         "GL_LINE_STRIP, 0, 4, 0,|GL_LINE_STRIP, 4, 2, 4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // materialIndex is present for each binding. The rows that are not indexed have to ignore
        // it, which the offsets show: by part in order starts at 0 although the first index is 2.
        const std::string scene =
            std::string(
                "#VRML V1.0 ascii\nMaterial { diffuseColor [ 1 0 0, 0 1 0, 0 0 1 ] }\n"
                "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
                "MaterialBinding { value ") +
            row.binding +
            " }\nIndexedLineSet { coordIndex [ 0, 1, 2, 3, -1, 0, 2, -1 ]"
            " materialIndex [ 2, 1, 0, 1 ] }\n";
        Conversion c(scene, {"-x"});
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        std::string strips;
        const std::string body = DrawingBody(c.code);
        const std::string colour = "glColor4fv(diffMatScene0000+";
        // Each turn handles one strip, from its glBegin to its glEnd, and the next search starts
        // at that glEnd.
        for (std::size_t begin = body.find("glBegin(GL_LINE_STRIP)"); begin != std::string::npos;) {
            const std::size_t end = body.find("glEnd()", begin);
            strips += strips.empty() ? "" : "|";
            const char* gap = "";
            // When no colour is left, find returns npos, the largest value of its type, so the
            // test against end also stops the loop there. Without that bound, colours of later
            // strips would be counted for this one.
            for (std::size_t at = body.find(colour, begin); at < end;
                 at = body.find(colour, at + 1)) {
                const std::size_t from = at + colour.size();
                strips += gap + body.substr(from, body.find(')', from) - from);
                gap = " ";
            }
            begin = body.find("glBegin(GL_LINE_STRIP)", end);
        }
        EXPECT_EQ(strips, row.strips);
        // The same scene again as vertex arrays. Segments have to be split here as well, and the
        // colours then stand in the data file's table of runs.
        Conversion arrays(scene, {"-x", "-va"});
        ASSERT_EQ(arrays.result.code, 0) << arrays.result.err;
        // The searched text includes the first row's tab, so that the rows cut out below start
        // with their first word.
        const std::size_t table = arrays.data.find("runsScene0000[]=\n{\n\t");
        ASSERT_NE(table, std::string::npos) << arrays.data;
        const std::size_t from = table + std::strlen("runsScene0000[]=\n{\n\t");
        std::string runs = arrays.data.substr(from, arrays.data.find("\n}", from) - from);
        // Puts the rows on one line with bars between them. The replacement holds no newline, so
        // the loop ends once the row breaks are gone. The last row of the table is expected
        // without a comma at its end.
        for (std::size_t at; (at = runs.find("\n\t")) != std::string::npos;) {
            runs.replace(at, 2, "|");
        }
        EXPECT_EQ(runs, row.runs);
    }
}

// Under -x a line set's normals bound by part are one per segment, each
// segment a strip of its own; by face one per polyline. Immediate mode
// writes each strip's normal, -va each row's.
TEST(IndexedLineSet, UnderWholeSceneModeNormalsByPartArePerSegment) {
    struct Row {
        const char* name;
        const char* binding;
        const char* strips;  // the normal of each strip
        const char* rows;    // the normals of the rows under -va
    };
    // The vector list has one normal for each of the four segments, and normalIndex names them
    // backwards, so an indexed and an unindexed reading cannot be confused. Under -va each segment
    // has two rows of its own with the same normal, eight in all; by face the first normal fills
    // four rows and the second two.
    const Row rows[] = {
        {"by part, in order", "PER_PART", "1 0 0|0 1 0|0 0 1|0 -1 0",
         "1 0 0|1 0 0|0 1 0|0 1 0|0 0 1|0 0 1|0 -1 0|0 -1 0"},
        {"by part, indexed", "PER_PART_INDEXED", "0 -1 0|0 0 1|0 1 0|1 0 0",
         "0 -1 0|0 -1 0|0 0 1|0 0 1|0 1 0|0 1 0|1 0 0|1 0 0"},
        {"by face, in order", "PER_FACE", "1 0 0|0 1 0", "1 0 0|1 0 0|1 0 0|1 0 0|0 1 0|0 1 0"},
    };
    // "1.0000, 0.0000, 0.0000" as "1 0 0".
    const auto shorten = [](std::string values) {
        // The cast cuts off decimals, which is enough because the scene's normals consist of 0, 1
        // and -1 only; a value such as 0.7071 would become 0. A negative zero comes out as plain
        // 0.
        std::string out;
        for (std::size_t at = 0; at < values.size();) {
            // After the last comma find returns npos. substr then takes the rest of the text, and
            // the check below leaves the loop before npos could be used as a position.
            const std::size_t end = values.find(',', at);
            const std::string value = values.substr(at, end - at);
            const double number = std::stod(value);
            out += (out.empty() ? "" : " ") + std::to_string(static_cast<int>(number));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return out;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string scene =
            std::string(
                "#VRML V1.0 ascii\nNormal { vector [ 1 0 0, 0 1 0, 0 0 1, 0 -1 0 ] }\n"
                "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
                "NormalBinding { value ") +
            row.binding +
            " }\nIndexedLineSet { coordIndex [ 0, 1, 2, 3, -1, 0, 2, -1 ]"
            " normalIndex [ 3, 2, 1, 0 ] }\n";
        Conversion c(scene, {"-x"});
        ASSERT_EQ(c.result.code, 0) << c.result.err;
        std::string strips;
        const std::string body = DrawingBody(c.code);
        const std::string normal = "glNormal3f(";
        for (std::size_t begin = body.find("glBegin(GL_LINE_STRIP)"); begin != std::string::npos;) {
            const std::size_t end = body.find("glEnd()", begin);
            const std::size_t at = body.find(normal, begin);
            // The bound also covers a strip without a normal: at would then be npos, or lie in a
            // later strip, and neither is below end.
            ASSERT_LT(at, end);
            EXPECT_EQ(body.find(normal, at + 1) < end, false) << "one normal per strip";
            const std::size_t from = at + normal.size();
            strips += (strips.empty() ? "" : "|") +
                      shorten(body.substr(from, body.find(')', from) - from));
            begin = body.find("glBegin(GL_LINE_STRIP)", end);
        }
        EXPECT_EQ(strips, row.strips);
        Conversion arrays(scene, {"-x", "-va"});
        ASSERT_EQ(arrays.result.code, 0) << arrays.result.err;
        // In the vertex table a row begins with a tab and holds its normal in the first three
        // numbers.
        const std::size_t table = arrays.data.find("vertScene0000[]=\n{\n");
        ASSERT_NE(table, std::string::npos) << arrays.data;
        std::string normals;
        // The closing "};" after the table's start bounds the walk, so tabs of other tables in the
        // data file are not taken for rows of this one.
        for (std::size_t at = arrays.data.find('\t', table);
             at != std::string::npos && at < arrays.data.find("};", table);
             at = arrays.data.find('\t', at + 1)) {
            std::string values = arrays.data.substr(at + 1, arrays.data.find('\n', at) - at - 1);
            std::size_t third = 0;
            // Moves third just behind the next comma, three times over. For a row starting
            // "1.0000, 0.0000, 0.0000," it goes to 7, 15 and 23, and the substr below keeps the 22
            // characters before the third comma.
            for (int k = 0; k < 3; ++k) third = values.find(',', third) + 1;
            normals += (normals.empty() ? "" : "|") + shorten(values.substr(0, third - 1));
        }
        EXPECT_EQ(normals, row.rows);
    }
}

TEST(IndexedFaceSet, FacesThatCannotBeDrawnAreDroppedSilently) {
    struct Case {
        const char* name;
        const char* coordIndex;
        const char* outline;
    };
    // A face needs three indices and its ending -1. In the second row 0, 2, 3 has no -1 and is
    // dropped although it has enough points. With nothing left to draw, glFrontFace is still
    // written, because these conversions run without -x.
    const Case cases[] = {
        {"two indices", "[ 0, 1, -1, 0, 1, 2, -1 ]",
         "glFrontFace(GL_CCW); glBegin(GL_TRIANGLES); N V V V glEnd();"},
        {"last face without -1", "[ 0, 1, 2, -1, 0, 2, 3 ]",
         "glFrontFace(GL_CCW); glBegin(GL_TRIANGLES); N V V V glEnd();"},
        {"every face dropped", "[ 0, 1, -1, 2, -1 ]", "glFrontFace(GL_CCW);"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion c(
            Scene(std::string(kSquare) + "IndexedFaceSet { coordIndex " + row.coordIndex + " }\n"));
        EXPECT_EQ(0, c.result.code);
        EXPECT_EQ("", c.result.err);
        EXPECT_EQ(row.outline, Outline(c.code));
    }
}

// In whole-scene mode a set that draws nothing writes nothing but its DEF
// comments: no front face, no material lines, no arrays. A set that draws
// writes the same lines as without the mode.
TEST(IndexedFaceSet, WholeSceneSetsThatDrawNothingWriteNothing) {
    struct Case {
        const char* name;
        std::string set;
        std::vector<std::string> switches;
        const char* outline;
    };
    // Given to all rows, so that material lines would appear if a set that draws nothing still
    // wrote them.
    const std::string material = "Material { diffuseColor [ 1 0 0, 0 1 0 ] }\n";
    // The two-index face 0, 1 is dropped wherever it occurs. The last row has no switch and shows
    // the contrast: front face and material lines are written there although no vertex follows.
    // The DEF row keeps its pair of comments, and nothing stands between them.
    const Case cases[] = {
        {"every face dropped", "IndexedFaceSet { coordIndex [ 0, 1, -1, 2, -1 ] }\n", {"-x"}, ""},
        {"no faces at all", "IndexedFaceSet { coordIndex [ -1 ] }\n", {"-x"}, ""},
        {"a line set of single points",
         "IndexedLineSet { coordIndex [ 0, -1, 1, -1 ] }\n",
         {"-x"},
         ""},
        {"with a material per face",
         "IndexedFaceSet {\n coordIndex [ 0, 1, -1 ]\n"
         " materialIndex [ 1 ]\n}\n",
         {"-x"},
         ""},
        {"as vertex arrays", "IndexedFaceSet { coordIndex [ 0, 1, -1 ] }\n", {"-x", "-va"}, ""},
        {"with a DEF name",
         "DEF Gone IndexedFaceSet { coordIndex [ 0, 1, -1 ] }\n",
         {"-x"},
         "/*** Start of DEF: Gone (IndexedFaceSet) { ***/ "
         "/*** End of DEF: Gone (IndexedFaceSet) } ***/"},
        {"a set that draws",
         "IndexedFaceSet { coordIndex [ 0, 1, -1, 0, 1, 2, -1 ] }\n",
         {"-x"},
         "glFrontFace(GL_CCW); glDisable(GL_CULL_FACE); "
         "glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE); "
         "glMaterialf(_MAT_FACE, GL_SHININESS, 25.6000); "
         "glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000); "
         "glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000); "
         "glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000); "
         "glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000); "
         "glBegin(GL_TRIANGLES); N V V V glEnd();"},
        {"without the mode",
         "IndexedFaceSet { coordIndex [ 0, 1, -1 ] }\n",
         {},
         "glFrontFace(GL_CCW); glMaterialf(_MAT_FACE, GL_SHININESS, 25.6000); "
         "glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000); "
         "glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000); "
         "glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000); "
         "glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000);"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(std::string(kSquare) + material + row.set), row.switches);
        EXPECT_EQ(0, c.result.code);
        EXPECT_EQ("", c.result.err);
        EXPECT_EQ(row.outline, Outline(c.code));
        // Holds for each row: the sets under -va draw nothing, and the others do not ask for
        // arrays. The missing number in the searched name makes it match the vertex table of any
        // node.
        EXPECT_EQ(c.data.find("vertScene"), std::string::npos);
    }
}

TEST(IndexedFaceSet, VertexIndicesAreCheckedAgainstThePoints) {
    struct Case {
        const char* name;
        const char* coordIndex;
        int code;
        std::string err;
    };
    // With eight points, 7 is the last valid index and 8 is refused as ">=8". Of the negative
    // numbers -1 ends a face, so -2 is the first one refused. 2147483648 is one above the largest
    // 32-bit int; the message shows 2147483647, so the number is held at the limit and does not
    // wrap round to a negative index.
    const Case cases[] = {
        {"last point", "[ 5, 6, 7, -1 ]", 0, ""},
        {"one past the last point", "[ 0, 1, 2, 7, 8, -1 ]", 3,
         Aborted("Vertex index references non-existant vertex (8>=8)\n", 3)},
        {"below -1", "[ 0, -2, 1, -1 ]", 3,
         Aborted("Vertex index references non-existant vertex (-2<0)\n", 3)},
        {"beyond 32 bits", "[ 2147483648, 0, 1, -1 ]", 3,
         Aborted("Vertex index references non-existant vertex (2147483647>=8)\n", 3)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(std::string(kEightPoints) + "IndexedFaceSet { coordIndex " +
                           row.coordIndex + " }\n"));
        EXPECT_EQ(row.code, c.result.code);
        EXPECT_EQ(row.err, c.result.err);
    }
}

TEST(IndexedFaceSet, FaceOf199IndicesIsWrittenAndOf200Refused) {
    // The two sizes lie on either side of the classic limit. The indices repeat the eight points,
    // so none is out of range and the length of the face alone decides.
    for (int size : {199, 200}) {
        SCOPED_TRACE(size);
        std::string indices;
        for (int i = 0; i < size; ++i) {
            indices += std::to_string(i % 8) + (i % 16 == 15 ? ",\n" : ", ");
        }
        Conversion c(Scene(std::string(kEightPoints) + "IndexedFaceSet {\n coordIndex [\n" +
                           indices + "-1 ]\n}\n"));
        if (size == 199) {
            ASSERT_EQ(0, c.result.code) << c.result.err;
            EXPECT_EQ(199, Count(c.code, "glVertex3f("));
            EXPECT_EQ(1, Count(c.code, "glBegin(GL_POLYGON);\n"));
            EXPECT_EQ(1, Count(c.code, "glEnd();\n"));
        } else {
            EXPECT_EQ(3, c.result.code);
            EXPECT_EQ(Aborted("Face vertex count exceeds 200\n", 3), c.result.err);
            // The refused face has no vertex line at all in the code file, not even for the
            // indices before the limit.
            EXPECT_EQ(0, Count(c.code, "glVertex3f("));
        }
    }
}

// A terrain-sized point list (63,488 points: 190,464 numbers, beyond the
// work array's 100,000) and a face of 250 vertices over those points:
// refused without -x, converted whole under -x.
TEST(IndexedFaceSet, WholeSceneModeHasNoFixedLimitsForListsAndFaces) {
    // 63,488 is 256 times 248. The points form a grid with x from 0 to 255, y from 0 to 247 and z
    // cycling from 0 to 6, so a point's coordinates can be worked out from its number.
    const int points = 63488;
    std::string list = "Coordinate3 { point [\n";
    for (int i = 0; i < points; ++i) {
        list += std::to_string(i % 256) + " " + std::to_string(i / 256) + " " +
                std::to_string(i % 7) + (i % 4 == 3 ? ",\n" : ", ");
    }
    list += "] }\n";
    std::string face = "IndexedFaceSet {\n coordIndex [\n";
    // The face names the last point first and goes backwards, so its first vertex can be right
    // only if the list was read to its very end.
    for (int i = 0; i < 250; ++i) {
        face += std::to_string(points - 1 - i) + (i % 16 == 15 ? ",\n" : ", ");
    }
    face += "-1 ]\n}\n";
    struct Row {
        const char* name;
        std::string scene;
        const char* refusal;
    } rows[] = {
        {"long list", list + "IndexedFaceSet { coordIndex [ 0, 1, 63487, -1 ] }\n",
         "Too many coordinates for internal work array (so far: 99984)\n"},
        {"long face",
         std::string(kEightPoints) + "IndexedFaceSet {\n coordIndex [\n" +
             [] {
                 // Built inside the table by a lambda called on the spot. It has the same 250
                 // indices as the other long face but stays within the eight points, so this row
                 // reaches the limit for faces and not the one for coordinates.
                 std::string f;
                 for (int i = 0; i < 250; ++i) f += std::to_string(i % 8) + ", ";
                 return f;
             }() +
             "-1 ]\n}\n",
         "Face vertex count exceeds 200\n"},
        {"both", list + face, "Too many coordinates for internal work array (so far: 99984)\n"},
    };
    // In the "both" row the coordinate list comes first and is refused first, so its message is
    // the one expected.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion classic(Scene(row.scene));
        // The first letter of the refusal tells the two cases apart: "Too many" goes with code 6
        // and "Face" with code 3. A new row with another message needs its code worked out here as
        // well.
        EXPECT_EQ(row.refusal[0] == 'T' ? 6 : 3, classic.result.code);
        EXPECT_EQ(Aborted(row.refusal, classic.result.code), classic.result.err);
        Conversion whole(Scene(row.scene), {"-x"});
        ASSERT_EQ(0, whole.result.code) << whole.result.err;
        EXPECT_EQ("", whole.result.err);
    }
    // The last point read is the list's last, and every vertex of the long
    // face is written in order.
    Conversion whole(Scene(list + face), {"-x"});
    EXPECT_EQ(250, Count(whole.code, "glVertex3f("));
    EXPECT_EQ(1, Count(whole.code, "glBegin(GL_POLYGON);\n"));
    const std::size_t first = whole.code.find("glVertex3f(");
    ASSERT_NE(std::string::npos, first);
    // The first index is 63487: 63487 % 256 is 255, 63487 / 256 is 247 and 63487 % 7 is 4.
    EXPECT_EQ("glVertex3f(255.0000, 247.0000, 4.0000);",
              whole.code.substr(first, whole.code.find('\n', first) - first));
}

// Under -x a face or polyline grows its buffers up to a ceiling (set small
// here) of indices, its ending -1 included: a longer one ends the run with
// code 6, where the classic translation refuses 200.
TEST(IndexedFaceSet, UnderWholeSceneModeAFaceStopsAtItsCeiling) {
    // Writes the given number of vertices and then the -1, so a face of n vertices counts n + 1
    // indices against the ceiling. The node name is a parameter because polylines have the same
    // ceiling.
    const auto face = [](const char* node, int vertices) {
        std::string text = std::string(node) + " {\n coordIndex [\n";
        for (int i = 0; i < vertices; ++i)
            text += std::to_string(i % 8) + (i % 10 == 9 ? ",\n" : ", ");
        return std::string(kEightPoints) + text + "-1 ]\n}\n";
    };
    struct Row {
        const char* name;
        std::string scene;
        int ceiling;
        ErrorCode code;
        const char* err;
    };
    // Seven vertices and the -1 make 8 and just fit a ceiling of 8; eight vertices make 9 and are
    // refused with 8 read so far. The rows around 300 do the same with faces longer than the 200
    // of the classic limit.
    const Row rows[] = {
        {"a face one below the ceiling", face("IndexedFaceSet", 7), 8, Ok, ""},
        {"a face at the ceiling", face("IndexedFaceSet", 8), 8, WorkArrayFull,
         "Too many indices for one face (so far: 8)\n"},
        {"a polyline at the ceiling", face("IndexedLineSet", 8), 8, WorkArrayFull,
         "Too many indices for one face (so far: 8)\n"},
        {"a face that grew the buffer", face("IndexedFaceSet", 299), 300, Ok, ""},
        {"a grown face at the ceiling", face("IndexedFaceSet", 300), 300, WorkArrayFull,
         "Too many indices for one face (so far: 300)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The run is set up by hand because the ceiling has to be changed between creating it and
        // translating. For the same reason the errors are compared as enum values and bare
        // messages, without the closing "Error code" line of a full conversion.
        Options options;
        options.wholeScene = true;
        testing::TestRun test("#VRML V1.0 ascii\n" + row.scene, options);
        test.run.faceCeiling = row.ceiling;
        EXPECT_EQ(TranslateNodes(test.run, nullptr), row.code);
        EXPECT_EQ(test.Err(), row.err);
    }
}

// Under -x an optional index field given as an empty array is no field:
// the node is written as without it, not with the numbers that follow.
TEST(IndexedFaceSet, EmptyOptionalIndexArrayCountsAsAbsentUnderWholeSceneMode) {
    // Ends inside the node, before its brace, so that an index field can be put between this text
    // and the next one.
    const std::string before =
        std::string(kSquare) + "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n";
    // Closes the first node and adds a second with numbers of its own. Those are the numbers that
    // a search going past an empty array would come upon.
    const std::string after = "}\nIndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n}\n";
    Conversion plain(Scene(before + after), {"-x"});
    ASSERT_EQ(0, plain.result.code) << plain.result.err;
    // The last entry leaves both fields empty and has a lone comma in one of them, which counts as
    // empty too. The drawing body must equal the one written without the fields, for the second
    // node as well.
    for (const char* field : {" normalIndex [ ]\n", " materialIndex []\n",
                              " normalIndex [ ]\n materialIndex [ , ]\n"}) {
        SCOPED_TRACE(field);
        Conversion empty(Scene(before + field + after), {"-x"});
        ASSERT_EQ(0, empty.result.code) << empty.result.err;
        EXPECT_EQ(DrawingBody(plain.code), DrawingBody(empty.code));
    }
    // Without -x the field still looks for its numbers further on.
    Conversion classic(Scene(before + " normalIndex [ ]\n" + after));
    EXPECT_EQ(3, classic.result.code);
}

// Valid material indices are 0, 1 and 2, at the offsets 0, 4 and 8 in arrays of four floats per
// colour.
const char* const kThreeMaterials = "Material { diffuseColor [ 1 0 0, 0 1 0, 0 0 1 ] }\n";

TEST(IndexedFaceSet, MaterialIndexPerFaceNamesTheElementOffset) {
    Conversion c(Scene(std::string(kThreeMaterials) + kSquare +
                       "IndexedFaceSet {\n coordIndex [ 0, 1, 3, -1 ]\n materialIndex [ 2 ]\n}\n"));
    ASSERT_EQ(0, c.result.code) << c.result.err;
    const std::string body = DrawingBody(c.code);
    // Index 2 times four floats gives the offset 8. The lines are expected before each of the
    // three vertices, though the material belongs to the whole face. Shininess is not among them;
    // it is written once, before glBegin.
    const std::string vertexMaterial =
        "\t\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000+8);\n"
        "\t\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000+8);\n"
        "\t\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000+8);\n"
        "\t\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000+8);\n";
    const std::string expected =
        "\tglFrontFace(GL_CCW);\n"
        "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n"
        "\tglBegin(GL_TRIANGLES);\n"
        "\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n" +
        vertexMaterial + "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n" + vertexMaterial +
        "\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n" + vertexMaterial +
        "\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n"
        "\tglEnd();\n";
    const std::size_t start = body.find("\tglFrontFace");
    ASSERT_NE(std::string::npos, start) << body;
    // The comparison starts at glFrontFace; whatever the body holds before it is left out of the
    // check.
    EXPECT_EQ(expected, body.substr(start));
}

TEST(IndexedFaceSet, IndexFieldsAreFoundInAnyOrderWithinTheNode) {
    const std::string faces = " coordIndex [ 0, 1, 3, -1, 1, 2, 3, -1, 0, 2, 3, -1 ]\n";
    struct Case {
        const char* name;
        std::string node;
        int code;
        std::string outline;  // from the glFrontFace line on
        std::string err;
    };
    const std::string materialFace =
        "N glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000+%); "
        "glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000+%); "
        "glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000+%); "
        "glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000+%); V ";
    // Fills the offset into each % of the template; as digits never contain a %, the loop ends.
    // The result is one normal followed by three times the four material lines and a vertex. It
    // ends in a space, so faces can be joined directly.
    auto face = [&](int offset) {
        std::string text = materialFace;
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%')) {
            text.replace(at, 1, std::to_string(offset));
        }
        std::string vertex = text.substr(2);  // the material lines and V, without N
        return "N " + vertex + vertex + vertex;
    };
    // Written once per node by the emitters without material indices.
    const std::string nodeMaterial =
        "glMaterialf(_MAT_FACE, GL_SHININESS, 25.6000); "
        "glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000); "
        "glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000); "
        "glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000); "
        "glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000); ";
    // materialIndex 1, 0, 2 stands before the faces and still gives the offsets 4, 0 and 8 in face
    // order. With only two materials for three faces, the third face is dropped without a message.
    // A normalIndex in the next node must not reach the first one, which keeps its computed normal
    // per face while the second writes a normal per vertex. In the last row the first face is
    // written before the second, with three vertices and four normals, ends the run.
    const Case cases[] = {
        {"materialIndex before coordIndex",
         "IndexedFaceSet {\n materialIndex [ 1, 0, 2 ]\n" + faces + "}\n", 0,
         "glFrontFace(GL_CCW); glMaterialf(_MAT_FACE, GL_SHININESS, 25.6000); "
         "glBegin(GL_TRIANGLES); " +
             face(4) + face(0) + face(8) + "glEnd();",
         ""},
        {"materialIndex shorter than the faces",
         "IndexedFaceSet {\n" + faces + " materialIndex [ 1, 0 ]\n}\n", 0,
         "glFrontFace(GL_CCW); glMaterialf(_MAT_FACE, GL_SHININESS, 25.6000); "
         "glBegin(GL_TRIANGLES); " +
             face(4) + face(0) + "glEnd();",
         ""},
        {"normalIndex after the node's brace is not its own",
         "IndexedFaceSet {\n" + faces +
             "}\nIndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n"
             " normalIndex [ 0, 0, 0, -1 ]\n}\n",
         0,
         "glFrontFace(GL_CCW); " + nodeMaterial +
             "glBegin(GL_TRIANGLES); N V V V N V V V N V V V glEnd(); glFrontFace(GL_CCW); " +
             nodeMaterial + "glBegin(GL_TRIANGLES); N V N V N V glEnd();",
         ""},
        {"normal and vertex counts differ",
         "IndexedFaceSet {\n" + faces + " normalIndex [ 0, 0, 0, -1, 0, 0, 0, 0, -1 ]\n}\n", 3,
         "glFrontFace(GL_CCW); " + nodeMaterial + "glBegin(GL_TRIANGLES); N V N V N V",
         Aborted("The amount of vertecis for this face does not match the amount of normals\n", 3)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(std::string(kThreeMaterials) + kSquare +
                           "Normal { vector [ 0 0 1 ] }\n" + row.node));
        EXPECT_EQ(row.code, c.result.code);
        EXPECT_EQ(row.err, c.result.err);
        // The text translated so far is used here, because the refused row is compared too: its
        // outline stops after the first face, without a glEnd.
        const std::string outline = OutlineOfBody(c.translated);
        const std::size_t start = outline.find("glFrontFace");
        ASSERT_NE(std::string::npos, start) << outline;
        EXPECT_EQ(row.outline, outline.substr(start));
    }
}

// A whole conversion as the driver runs it, on a run whose indexed sets may
// hold `ceiling` bytes of their node; what it wrote and what each cursor
// read from the file.
struct HeldConversion {
    // Starts as a value that stands for no result and is set once the run is over. read has one
    // byte count per cursor.
    int code = -1;
    std::string text, data, out, err;  // text: the code file
    FilePosition read[3] = {0, 0, 0};
};

HeldConversion ConvertHolding(const std::string& input, const std::vector<std::string>& switches,
                              std::size_t ceiling) {
    const Options options = OptionsOf(switches);
    // The ceiling has to be in place before the first node is translated. With 0 no bytes are
    // held, and cursors 1 and 2 have to read the node from the file again.
    TestRun test(input, options);
    test.run.inputHoldCeiling = ceiling;
    // The order matters: header first, then the layout of the input, which belongs to -x only,
    // then the nodes. After a failure the later steps are skipped and its code is kept.
    ErrorCode code = CheckVrmlHeader(test.run);
    if (code == Ok && options.wholeScene) code = LayOutInput(test.run);
    if (code == Ok) code = TranslateNodes(test.run, nullptr);
    HeldConversion result;
    // The counts are taken before ReportInputLine is called, so they cover the conversion alone.
    for (int i = 0; i < 3; ++i) result.read[i] = test.run.input.cursor[i]->bytesRead;
    if (options.wholeScene && IsInputFault(code)) ReportInputLine(test.run, "scene.wrl");
    result.code = code;
    result.text = test.Code();
    result.data = test.Data();
    result.out = test.Out();
    result.err = test.Err();
    return result;
}

// `faces` triangles over the square's points, one line each, with a
// material per face and normals per vertex; the face `bad` (if any) names
// point 9.
std::string LargeFaceSet(int faces, int bad) {
    // Face f uses three neighbouring corners of the square, wrapping round: face 3 is 3, 0, 1.
    // Materials cycle through 0 to 2 and the first normal of a face alternates between 0 and 1, so
    // the scene needs at least three materials and two normals. Pass -1 as bad for a set without a
    // fault, since f never has that value.
    std::string coords, materials, normals;
    for (int f = 0; f < faces; ++f) {
        const int a = f % 4, b = (f + 1) % 4, c = (f + 2) % 4;
        coords += "  " + std::to_string(f == bad ? 9 : a) + ", " + std::to_string(b) + ", " +
                  std::to_string(c) + ", -1,\n";
        materials += std::to_string(f % 3) + (f % 20 == 19 ? ",\n" : ", ");
        normals += "  " + std::to_string(f % 2) + ", 0, 1, -1,\n";
    }
    return "IndexedFaceSet {\n coordIndex [\n" + coords + " ]\n materialIndex [\n" + materials +
           " ]\n normalIndex [\n" + normals + " ]\n}\n";
}

// The node's bytes held for cursors 1 and 2, held until the hold outgrows
// its ceiling, or not held: the same output and messages in every mode, for
// sets that convert and sets refused on a bad index, a list without its end
// or a missing brace. Held, cursors 1 and 2 read nothing from the file.
TEST(IndexedFaceSet, HeldOrReadAgainTheNodeGivesTheSameOutput) {
    // Three materials, four points and two normals are just enough for LargeFaceSet. Both bindings
    // are indexed, so the index lists matter under -x as well.
    const std::string head = std::string(kThreeMaterials) + kSquare +
                             "Normal { vector [ 0 0 1, 0 1 0 ] }\n"
                             "MaterialBinding { value PER_FACE_INDEXED }\n"
                             "NormalBinding { value PER_VERTEX_INDEXED }\n";
    const std::string faces = " coordIndex [ 0, 1, 3, -1, 1, 2, 3, -1, 0, 2, 3, -1 ]\n";
    struct Case {
        const char* name;
        std::string body;
        bool converts;
    };
    // With 12,000 faces the coordinate list and the normal list take about 180,000 bytes each. In
    // the row with a bad index, 11,000 faces come before it, so the failure falls late in a long
    // list. The short rows fail on the content or the end of one of the lists.
    const Case cases[] = {
        {"fields in every order",
         "IndexedFaceSet {\n normalIndex [ 0, 1, 0, -1, 1, 1, 0, -1, 0, 0, 0, -1 ]\n" + faces +
             " materialIndex [ 2, 0, 1 ]\n}\nIndexedLineSet {\n materialIndex [ 1 ]\n"
             " coordIndex [ 0, 1, 2, -1 ]\n}\n",
         true},
        {"large set", LargeFaceSet(12000, -1), true},
        {"vertex index beyond the points", LargeFaceSet(12000, 11000), false},
        {"material index beyond the materials",
         "IndexedFaceSet {\n" + faces + " materialIndex [ 0, 3, 1 ]\n}\n", false},
        {"normal index beyond the normals",
         "IndexedFaceSet {\n" + faces + " normalIndex [ 0, 0, 0, -1, 0, 2, 0, -1 ]\n}\n", false},
        {"normal and vertex counts differ",
         "IndexedFaceSet {\n" + faces + " normalIndex [ 0, 0, 0, -1, 0, 0, 0, 0, -1 ]\n}\n", false},
        {"material list without its end",
         "IndexedFaceSet {\n" + faces + " materialIndex [ 0, 1\n}\n", false},
        {"material field without numbers", "IndexedFaceSet {\n" + faces + " materialIndex\n}\n",
         false},
        {"closing brace missing", "IndexedFaceSet {\n" + faces, false},
    };
    const std::vector<std::string> modes[] = {{}, {"-va"}, {"-x"}, {"-x", "-va"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string input = Scene(head + row.body);
        for (const std::vector<std::string>& switches : modes) {
            SCOPED_TRACE(switches.empty() ? "no switch" : switches.back());
            const bool wholeScene = !switches.empty() && switches[0] == "-x";
            // The run that holds nothing is the standard for the others.
            const HeldConversion again = ConvertHolding(input, switches, 0);
            EXPECT_EQ(row.converts, again.code == Ok) << again.err;
            // Makes sure that a ceiling of 0 really has cursors 1 and 2 reading the file;
            // otherwise the comparison below would compare two runs of the same kind.
            EXPECT_GT(again.read[1] + again.read[2], 0);
            // The first ceiling is the regular one; the second, of two blocks, is there to be
            // outgrown by a large node, so that a run changes from holding to reading again
            // midway.
            for (std::size_t ceiling : {kInputHoldCeiling, 2 * kInputBlockSize}) {
                const HeldConversion held = ConvertHolding(input, switches, ceiling);
                EXPECT_EQ(again.code, held.code);
                EXPECT_EQ(again.text, held.text);
                EXPECT_EQ(again.data, held.data);
                EXPECT_EQ(again.out, held.out);
                EXPECT_EQ(again.err, held.err);
                // How much cursors 1 and 2 read under the small ceiling depends on whether the
                // node fits, so the counts are checked for the regular one only.
                if (ceiling != kInputHoldCeiling) continue;
                EXPECT_EQ(0, held.read[1] + held.read[2]);
                // Without -x cursor 0 must have read as many bytes as the input has, for refused
                // sets too. Under -x its count is left open.
                if (!wholeScene) {
                    EXPECT_EQ(static_cast<FilePosition>(input.size()), held.read[0]);
                }
            }
        }
    }
}

TEST(IndexedFaceSet, DefNameBracketsTheNodesLines) {
    Conversion c(Scene(std::string(kSquare) +
                       "DEF Face*/Set IndexedFaceSet { coordIndex [ 0, 1, 3, -1 ] }\n"
                       "DEF Lines IndexedLineSet { coordIndex [ 0, 1, -1 ] }\n"));
    ASSERT_EQ(0, c.result.code) << c.result.err;
    EXPECT_EQ(
        "/*** Start of DEF: Face* /Set (IndexedFaceSet) { ***/ glFrontFace(GL_CCW); "
        "glBegin(GL_TRIANGLES); N V V V glEnd(); "
        "/*** End of DEF: Face* /Set (IndexedFaceSet) } ***/ "
        "/*** Start of DEF: Lines (IndexedLineSet) { ***/ glFrontFace(GL_CCW); "
        "glBegin(GL_LINE_STRIP); N V V glEnd(); "
        "/*** End of DEF: Lines (IndexedLineSet) } ***/",
        Outline(c.code));
    // The outline drops indentation, so the tab before the comment is checked separately.
    EXPECT_NE(std::string::npos,
              c.code.find("\t/*** Start of DEF: Face* /Set (IndexedFaceSet) { ***/\n"));
}

TEST(IndexedFaceSet, NodesThatCannotBeTranslated) {
    struct Case {
        const char* name;
        std::string node;
        int code;
        std::string err;
    };
    // Code 12 is for input that ends while a label or the node's brace is still looked for; a
    // label without numbers gives 3 even when the input ends right there. In the last row the
    // brace has to be the last thing on its line. The line is quoted in the message with the 14
    // letters of the keyword turned into spaces.
    const Case cases[] = {
        {"line set without coordIndex", "IndexedLineSet {\n materialIndex [ 0 ]\n}\n", 3,
         Aborted("Could not find coordIndex label within IndexedLineSet Node\n", 3)},
        {"face set without coordIndex", "IndexedFaceSet { }\n", 3,
         Aborted("Could not find coordIndex label within IndexedFaceSet Node\n", 3)},
        {"coordIndex without numbers", "IndexedFaceSet {\n coordIndex [\n", 3,
         Aborted("Expected array of numbers after coordIndex specifier\n", 3)},
        {"materialIndex without numbers",
         "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n materialIndex [\n", 3,
         Aborted("Expected array of numbers after materialIndex specifier\n", 3)},
        {"normalIndex without numbers",
         "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n normalIndex }\n", 3,
         Aborted("Expected array of numbers after normalIndex specifier\n", 3)},
        {"input ends before coordIndex", "IndexedFaceSet {\n", 12,
         Aborted("End of file unexpected\n", 12)},
        {"input ends before the node's brace", "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n",
         12, Aborted("End of file unexpected\n", 12)},
        {"another node after the brace", "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } Info { }\n",
         3,
         Aborted("Expected closing brace ('}') at the end of the line:\n" + std::string(14, ' ') +
                     " { coordIndex [ 0, 1, 2, -1 ] } Info { }\n (73)",
                 3)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(std::string(kSquare) + row.node));
        EXPECT_EQ(row.code, c.result.code);
        EXPECT_EQ(row.err, c.result.err);
    }
}

TEST(IndexedFaceSet, GeneratedFilesCompileTogether) {
    // One scene with a triangle run, a quad, a polygon and a line strip, materials per face and
    // normals per vertex, with and without a DEF name. The four groups in normalIndex match the
    // faces' 3, 3, 4 and 5 vertices, as a differing count would be refused.
    Conversion c(
        Scene("Separator {\n"
              " Material {\n  ambientColor [ 0.1 0.1 0.1 ]\n"
              "  diffuseColor [ 1 0 0, 0 1 0 ]\n  shininess 0.5\n }\n"
              " Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0.5 0.5 1 ] }\n"
              " Normal { vector [ 0 0 1, 0 0 -1 ] }\n"
              " DEF Roof IndexedFaceSet {\n  coordIndex [ 0, 1, 4, -1, 1, 2, 4, -1,\n"
              "   0, 1, 2, 3, -1, 0, 1, 2, 3, 4, -1 ]\n"
              "  materialIndex [ 0, 1, 0, 1 ]\n"
              "  normalIndex [ 0, 0, 0, -1, 1, 1, 1, -1, 0, 0, 0, 0, -1,"
              " 1, 1, 1, 1, 1, -1 ]\n }\n"
              " IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n"
              " IndexedLineSet { coordIndex [ 0, 4, 2, -1 ] }\n"
              "}\n"));
    ASSERT_EQ(0, c.result.code) << c.result.err;
    // Both files are compiled, since the code file uses arrays that the data file defines. The
    // empty diagnostics asked for below mean that warnings fail the test too.
    const testing::CompileResult compiled =
        testing::CompileGenerated(c.dir.path, {"code.c", "data.c"});
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    EXPECT_EQ("", compiled.diagnostics);
}

// ---- the handler's own failures -----------------------------------------

// Replaces a cursor by the read end of a pipe holding `content`; a pipe has
// no file position.
void UsePipe(TestRun& test, int cursor, const std::string& content) {
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    // The content is written before anyone reads, so it has to fit into the pipe's buffer; a
    // larger one would block here for good.
    ASSERT_EQ(static_cast<ssize_t>(content.size()), write(ends[1], content.data(), content.size()));
    // Without closing the write end, a reader would wait for more data and never see the end of
    // the input.
    close(ends[1]);
    // The old cursor is closed before its slot is overwritten. The ASSERT lines in this helper
    // return from the helper only, and the calling test goes on after a failure.
    CloseInputCursor(test.run.input.cursor[cursor]);
    FILE* file = fdopen(ends[0], "rb");
    ASSERT_NE(nullptr, file);
    test.run.input.cursor[cursor] = OpenInputCursor(file);
    ASSERT_NE(nullptr, test.run.input.cursor[cursor]);
}

TEST(HandleIndexedSet, PositionsThatCannotBeTakenOrSet) {
    const std::string node = "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n";
    // Cursor 0 is asked for its position, which a pipe cannot tell, and cursors 1 and 2 are moved
    // to that position, which a pipe cannot do; hence the two different codes. Each turn has a new
    // TestRun, so only one cursor at a time is a pipe.
    for (int cursor : {0, 1, 2}) {
        SCOPED_TRACE(cursor);
        TestRun test(node);
        UsePipe(test, cursor, node);
        char line[kLineBufferSize];
        // Brings cursor 0 past the keyword line and leaves that line in the buffer, the state in
        // which HandleIndexedSet is called.
        ASSERT_TRUE(testing::ReadKeywordLine(test.run, line, "IndexedFaceSet"));
        EXPECT_EQ(cursor == 0 ? TellFailed : SeekFailed,
                  HandleIndexedSet(test.run, *test.state, FaceSetKind, line, nullptr));
        // Neither code nor a message has been written when the positions fail, so the caller
        // learns of the failure through the returned code alone.
        EXPECT_EQ("", test.Code());
        EXPECT_EQ("", test.Err());
    }
}

TEST(HandleIndexedSet, ProgressLines) {
    Options options;
    options.debugOutput = true;
    TestRun test(
        "IndexedLineSet {\n coordIndex [ 0, 1, -1 ]\n materialIndex [ 0 ]\n"
        " normalIndex [ 0, 0, -1 ]\n}\n",
        options);
    // No Coordinate3, Normal or Material node is read here, so the scope is filled by hand. The
    // counts are what the indices are checked against: two points for 0 and 1, one normal for 0, 0
    // and one material for 0.
    ScopeStack* stack = &test.state->stack;
    Point3 points[2] = {{0, 0, 0}, {1, 0, 0}};
    stack->level[0].points = points;
    stack->level[0].pointCount = 2;
    // The point array serves as the normals as well; the progress lines do not depend on the
    // values.
    stack->level[0].normals = points;
    stack->level[0].normalCount = 1;
    stack->level[0].materialCount = 1;
    char line[kLineBufferSize];
    ASSERT_TRUE(testing::ReadKeywordLine(test.run, line, "IndexedLineSet"));
    EXPECT_EQ(Ok, HandleIndexedSet(test.run, *test.state, LineSetKind, line, nullptr));
    // Pins the order of the messages: the node, its three index fields, the processing line, then
    // the closing brace. They go to the normal output, and the error output has to stay empty.
    EXPECT_EQ(
        "IndexedLineSet Found!\n"
        "coordIndex Found!\n"
        "materialIndex Found!\n"
        "normalIndex Found!\n"
        "\tProcessing coordinate, material and normal indecis\n"
        "Close Brace found!\n",
        test.Out());
    EXPECT_EQ("", test.Err());
}

}  // namespace
}  // namespace meshcode
