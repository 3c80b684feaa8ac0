/*
 * Tests the path from an index array in the input to the immediate-mode OpenGL text written for
 * it. A test builds a run from a short input string, places a reader on one line of it, and either
 * calls the index readers directly or passes up to three readers to one of the emitters. For the
 * emitters, a fixture supplies points, normals and a scope, which must be set up before the call
 * because the call assigns that scope into the translation stack. Results are judged by error
 * code, by the text on the error stream and by the generated code, mostly compared character for
 * character, so a changed space or order of lines fails.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include <climits>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::TestRun;

// A reader on `cursor` whose buffer holds line `lineNumber` (from 1) of the
// input, as the indexed-set handler leaves it.
IndexReader ReaderOnLine(TestRun& test, int cursor, int lineNumber, char* buffer) {
    // Each cursor is its own stream over the input, so moving one does not move the others. The
    // array lines before the wanted one are read into the same buffer and overwritten.
    FILE* file = test.run.input.cursor[cursor];
    for (int i = 0; i < lineNumber; ++i) {
        // ADD_FAILURE records the failure and goes on; the fatal ASSERT macros cannot be used here
        // because the function returns a value.
        if (!ReadLine(buffer, file)) ADD_FAILURE() << "input has no line " << lineNumber;
    }
    // Both pointers start at the beginning of the line, so reading begins before its "[". The
    // caller's buffer must outlive the reader.
    return IndexReader{file, buffer, buffer};
}

// ---- reading faces --------------------------------------------------------

struct FaceCase {
    const char* name;
    std::string input;
    NodeKind kind;
    // The faces delivered before reading stops, in input order; a face that is dropped does not
    // appear.
    std::vector<std::vector<std::int32_t>> faces;
    ErrorCode last;  // what ends the reading
    // The exact text on the error stream, "" when nothing may be reported.
    std::string err;
};

// Writes the digits 0 to 9 over and over with a line break after every twentieth, so a long face
// spans many lines: 199 indices fill nine lines of 20 and leave 19 on the tenth.
std::string IndexText(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(i % 10) + (i % 20 == 19 ? "\n" : " ");
    return text;
}

// The values that IndexText writes for the same count; the i % 10 in both must stay the same.
std::vector<std::int32_t> IndexRun(int count) {
    std::vector<std::int32_t> face;
    for (int i = 0; i < count; ++i) face.push_back(i % 10);
    return face;
}

TEST(ReadFace, SplitsTheArrayIntoFaces) {
    // The kind sets the least length of a face: three indices in a face set, two in a line set. "[
    // 0 1 -1 2 3 4 -1 ]" therefore gives {2,3,4} for the one and {0,1}, {2,3,4} for the other.
    // Dropping a short or unfinished face is no error: such rows still end in Ok with no message.
    const FaceCase cases[] = {
        {"faces on one line", "[ 0, 1, 2, -1, 3, 4, 5, 6, -1 ]\n", FaceSetKind,
         {{0, 1, 2}, {3, 4, 5, 6}}, Ok, ""},
        {"face over several lines", "[ 0,\n 1,\n 2, -1\n]\n", FaceSetKind, {{0, 1, 2}}, Ok, ""},
        {"two indices dropped in a face set", "[ 0 1 -1 2 3 4 -1 ]\n", FaceSetKind,
         {{2, 3, 4}}, Ok, ""},
        {"two indices kept in a line set", "[ 0 1 -1 2 3 4 -1 ]\n", LineSetKind,
         {{0, 1}, {2, 3, 4}}, Ok, ""},
        {"one index dropped in a line set", "[ 7 -1 2 3 -1 ]\n", LineSetKind, {{2, 3}}, Ok, ""},
        {"repeated -1 skipped", "[ 0 1 2 -1 -1 3 4 5 -1 ]\n", FaceSetKind,
         {{0, 1, 2}, {3, 4, 5}}, Ok, ""},
        {"last face without -1 dropped", "[ 0 1 2 -1 3 4 5 ]\n", FaceSetKind, {{0, 1, 2}}, Ok,
         ""},
        {"fraction cut to its whole part", "[ 1.5 2 3 -1 ]\n", FaceSetKind, {{1, 2, 3}}, Ok, ""},
        {"too large an index clamped", "[ 2147483648 1 2 -1 ]\n", FaceSetKind,
         {{2147483647, 1, 2}}, Ok, ""},
        {"index below -1 kept for the checks", "[ -2 1 2 -1 ]\n", FaceSetKind, {{-2, 1, 2}}, Ok,
         ""},
        {"end of input inside the array", "[ 0 1 2 -1 3 4", FaceSetKind, {{0, 1, 2}},
         UnexpectedEof, ""},
        {"199 indices accepted", "[ " + IndexText(199) + " -1 ]\n", FaceSetKind,
         {IndexRun(199)}, Ok, ""},
        {"200 indices refused", "[ " + IndexText(200) + " -1 ]\n", FaceSetKind, {}, SyntaxError,
         "Face vertex count exceeds 200\n"},
    };
    for (const FaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A new run for each row, so that the error text compared below comes from this row alone.
        TestRun test(row.input);
        char buffer[kLineBufferSize];
        // Only the first line is loaded here; ReadFace has to fetch the following ones itself, as
        // the rows with several lines require.
        IndexReader reader = ReaderOnLine(test, 0, 1, buffer);
        std::vector<std::vector<std::int32_t>> faces;
        // The buffer is used again for every face of the row. Only its first `count` entries
        // belong to the current face, so the copy below stops there and not at the end of the
        // vector.
        std::vector<std::int32_t> face(kFaceBufferSize);
        int count = 0;
        ErrorCode result;
        const bool grows = test.state->behaviours.facesGrow;  // false without -x
        // Found hands over one face; anything else ends the loop and stays in `result` for the
        // check. "[ 0 1 2 -1 3 4" gives Found once and then UnexpectedEof, with {0,1,2} as the
        // only face.
        while ((result = ReadFace(test.run, reader, face, count, row.kind, grows)) == Found) {
            faces.emplace_back(face.begin(), face.begin() + count);
        }
        EXPECT_EQ(row.last, result);
        EXPECT_EQ(row.faces, faces);
        EXPECT_EQ(row.err, test.Err());
    }
}

// Under -x the face buffer grows with the face; the indices of a long face
// and of the faces after it are read whole and in order.
TEST(ReadFace, UnderWholeSceneModeFacesHaveNoLengthLimit) {
    Options whole;
    whole.wholeScene = true;
    // The sizes lie just below, at and just above the 200 that ReadFace refuses without -x, and
    // then far beyond it.
    for (int size : {199, 200, 201, 1000, 5000}) {
        SCOPED_TRACE(size);
        TestRun test("[ " + IndexText(size) + " -1 0 1 2 -1 ]\n", whole);
        char buffer[kLineBufferSize];
        IndexReader reader = ReaderOnLine(test, 0, 1, buffer);
        // Starts at the ordinary size, so the larger faces have to make ReadFace enlarge the
        // vector it is given.
        std::vector<std::int32_t> face(kFaceBufferSize);
        int count = 0;
        const bool grows = test.state->behaviours.facesGrow;  // as -x chooses
        ASSERT_EQ(Found, ReadFace(test.run, reader, face, count, FaceSetKind, grows));
        EXPECT_EQ(IndexRun(size), std::vector<std::int32_t>(face.begin(), face.begin() + count));
        // A short face after the long one: `count` must fall back to 3 even though the buffer may
        // have grown, and the leftover indices behind it must not be taken for part of this face.
        ASSERT_EQ(Found, ReadFace(test.run, reader, face, count, FaceSetKind, grows));
        EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2}),
                  std::vector<std::int32_t>(face.begin(), face.begin() + count));
        EXPECT_EQ(Ok, ReadFace(test.run, reader, face, count, FaceSetKind, grows));
        EXPECT_EQ("", test.Err());
    }
}

// ReadIndex does not split faces: -1 comes out as a plain value, and material indices, which are
// single numbers, can be read this way. Values outside 32 bits are clamped, so 2147483648 gives
// INT32_MAX and -2147483649 gives INT32_MIN.
TEST(ReadIndex, TakesEveryValueUpToTheBracket) {
    TestRun test("[ -1 4\n 2147483648 -2147483649 ] 9\n");
    char buffer[kLineBufferSize];
    IndexReader reader = ReaderOnLine(test, 0, 1, buffer);
    std::vector<std::int32_t> values;
    std::int32_t index = 0;
    ErrorCode result;
    while ((result = ReadIndex(reader, index)) == Found) values.push_back(index);
    EXPECT_EQ(Ok, result);
    // The number after "]" on the same line is still taken.
    EXPECT_EQ((std::vector<std::int32_t>{-1, 4, INT32_MAX, INT32_MIN, 9}), values);
}

// The empty second line is passed over while looking for a further index. As the input then stops
// without a "]", the result is UnexpectedEof and not Ok.
TEST(ReadIndex, EndOfInputBeforeTheBracket) {
    TestRun test("[ 3\n\n");
    char buffer[kLineBufferSize];
    IndexReader reader = ReaderOnLine(test, 0, 1, buffer);
    std::int32_t index = 0;
    ASSERT_EQ(Found, ReadIndex(reader, index));
    EXPECT_EQ(UnexpectedEof, ReadIndex(reader, index));
}

// The normal is the cross product of the edges from the first point to the second and to the
// third, divided by its length. Edges (2,0,0) and (0,0,3) give (0,-6,0) and so (0,-1,0). Points on
// one line give length 0, where a division would yield NaN; the result there must be the zero
// vector.
TEST(FaceNormal, IsTheUnitCrossProductOrZero) {
    struct Case {
        const char* name;
        Point3 p[3];
        Point3 n;
    };
    // The rows with FLT_MAX, about 3.4e38, need double arithmetic: the cross product reaches about
    // 1e77 and its squared length about 1e154, far beyond a float but well inside a double.
    const Case cases[] = {
        {"counterclockwise unit triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"clockwise unit triangle", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {"long sides scaled to unit length", {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}, {0, -1, 0}},
        {"offset and slanted", {{1, 1, 1}, {2, 1, 1}, {1, 2, 2}},
         {0, -0.70710678118654746, 0.70710678118654746}},
        {"points on one line give zero", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0}},
        // Points are never beyond the largest GLfloat, and there no product overflows.
        {"coordinates at the largest GLfloat", {{0, 0, 0}, {FLT_MAX, 0, 0}, {0, FLT_MAX, 0}},
         {0, 0, 1}},
        {"differences of twice the largest GLfloat",
         {{-FLT_MAX, 0, 0}, {FLT_MAX, 0, 0}, {0, 0, -FLT_MAX}}, {0, 1, 0}},
        {"slanted at the largest GLfloat", {{0, 0, 0}, {-FLT_MAX / 2, FLT_MAX, 0}, {0, 0, FLT_MAX}},
         {2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Point3 n = FaceNormal(row.p[0], row.p[1], row.p[2]);
        // EXPECT_DOUBLE_EQ allows a few units in the last place and treats -0.0 as equal to 0.0.
        // The sign of a zero is visible only in the printed normals, which the SignOfNormals test
        // below compares as text.
        EXPECT_DOUBLE_EQ(row.n.x, n.x);
        EXPECT_DOUBLE_EQ(row.n.y, n.y);
        EXPECT_DOUBLE_EQ(row.n.z, n.z);
    }
}

// ---- emitters -----------------------------------------------------------

// Four points of the unit square and three normals.
struct EmitterFixture {
    // The arrays are attached after InitRootScope and StartMaterial so that neither call can
    // overwrite them. The scope then points into this very object: pass the fixture by reference,
    // since a copy would still refer to the arrays of the first one.
    explicit EmitterFixture(const std::string& input, const Options& options = Options{})
        : test(input, options) {
        InitRootScope(scope);
        StartMaterial(scope);
        scope.points = points;
        scope.pointCount = 4;
        scope.normals = normals;
        scope.normalCount = 3;
    }
    TestRun test;
    Scope scope{};
    // With these points the faces 0 1 2 and 0 1 3 are both counterclockwise seen from +z, so their
    // computed normal is (0,0,1).
    Point3 points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // One axis per index, so a normal line in the output shows which index was used.
    Point3 normals[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // One line buffer for each index array, because the emitters read the arrays side by side and
    // a shared buffer would lose the line of the other readers.
    char buffer[3][kLineBufferSize] = {};
};

// Names which index arrays go with the coordinates, and by that which of the four emitters is
// called.
enum class Variant { Plain, Materials, Normals, Both };

// Coordinates on line 1, materials on line 2, normals on line 3; the
// fixture's scope is the current one at `depth`.
ErrorCode Emit(EmitterFixture& f, Variant variant, int depth, NodeKind kind) {
    // All three readers are set up whatever the variant, so an input needs at least three lines;
    // "[ ]" fills the place of an array that is not used.
    IndexReader coords = ReaderOnLine(f.test, 0, 1, f.buffer[0]);
    IndexReader materials = ReaderOnLine(f.test, 1, 2, f.buffer[1]);
    IndexReader normals = ReaderOnLine(f.test, 2, 3, f.buffer[2]);
    Run& run = f.test.run;
    TranslationState& state = *f.test.state;
    // The scope is assigned at the moment of the call, so a test has to change f.scope before
    // calling Emit. The depth also decides how far the generated lines are indented.
    state.stack.level[depth] = f.scope;
    state.stack.depth = depth;
    switch (variant) {
    case Variant::Plain:
        return EmitPrimitives(run, coords, state, kind);
    case Variant::Materials:
        return EmitPrimitivesWithMaterials(run, coords, materials, state, kind);
    case Variant::Normals:
        return EmitPrimitivesWithNormals(run, coords, normals, state, kind);
    case Variant::Both:
        return EmitPrimitivesWithMaterialsAndNormals(run, coords, materials, normals, state, kind);
    }
    // Reached only by a value that is no enumerator; it gives the function a result on that path
    // too.
    return SyntaxError;
}

// The node's material stands before glBegin, one tab deep, and names the arrays without an offset.
// The 0005 is the materialBlock that the test sets.
const char* const kNodeMaterial =
    "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n"
    "\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0005);\n"
    "\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0005);\n"
    "\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0005);\n"
    "\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0005);\n";
// The lines for material index 2 of the input: an element has four floats, so it starts at 2 * 4 =
// 8.
const char* const kVertexMaterial =
    "\t\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0005+8);\n"
    "\t\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0005+8);\n"
    "\t\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0005+8);\n"
    "\t\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0005+8);\n";
// These are numbered by point index, not by position in a face: the face 0 1 3 is written as kV0,
// kV1, kV3.
const char* const kV0 = "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n";
const char* const kV1 = "\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n";
const char* const kV3 = "\t\tglVertex3f(1.0000, 1.0000, 0.0000);\n";
const char* const kV2 = "\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n";

TEST(Emitters, WriteTheirOwnLinesPerNodeAndPerVertex) {
    // The normal indices 2, 0, 1 differ from the vertex indices 0, 1, 3, so an emitter that mixed
    // up the arrays would write other lines.
    const std::string input = "[ 0, 1, 3, -1 ]\n[ 2 ]\n[ 2, 0, 1, -1 ]\n";
    struct Case {
        const char* name;
        Variant variant;
        int materialCount;
        std::string code;
        std::string out;  // with -d
    };
    // Without normal indices the computed normal is written once per face, ahead of its vertices;
    // with them, every vertex gets its own.
    const std::string faceNormal = "\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n";
    const Case cases[] = {
        {"coordinates only, no material", Variant::Plain, 0,
         "\tglBegin(GL_TRIANGLES);\n" + faceNormal + kV0 + kV1 + kV3 + "\tglEnd();\n",
         "\tProcessing coordindate indecis\n"},
        {"coordinates only, with the node's material", Variant::Plain, 3,
         kNodeMaterial + std::string("\tglBegin(GL_TRIANGLES);\n") + faceNormal + kV0 + kV1 +
             kV3 + "\tglEnd();\n",
         "\tProcessing coordindate indecis\n"},
        {"material per face", Variant::Materials, 3,
         "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n" +
             faceNormal + kVertexMaterial + kV0 + kVertexMaterial + kV1 + kVertexMaterial + kV3 +
             "\tglEnd();\n",
         "\tProcessing coordinate and material indecis\n"},
        {"normal per vertex", Variant::Normals, 3,
         kNodeMaterial + std::string("\tglBegin(GL_TRIANGLES);\n") +
             "\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n" + kV0 +
             "\t\tglNormal3f(1.0000, 0.0000, 0.0000);\n" + kV1 +
             "\t\tglNormal3f(0.0000, 1.0000, 0.0000);\n" + kV3 + "\tglEnd();\n",
         "\tProcessing coordinate and normal indecis\n"},
        {"material and normal per vertex", Variant::Both, 3,
         "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n" +
             std::string(kVertexMaterial) + "\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n" + kV0 +
             kVertexMaterial + "\t\tglNormal3f(1.0000, 0.0000, 0.0000);\n" + kV1 +
             kVertexMaterial + "\t\tglNormal3f(0.0000, 1.0000, 0.0000);\n" + kV3 + "\tglEnd();\n",
         "\tProcessing coordinate, material and normal indecis\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Options options;
        options.debugOutput = true;
        EmitterFixture f(input, options);
        // Three is the smallest count that admits material index 2. With a count of 0 the
        // coordinates-only emitter writes no material line at all, not even the shininess.
        f.scope.materialCount = row.materialCount;
        f.scope.materialBlock = 5;
        EXPECT_EQ(Ok, Emit(f, row.variant, 0, FaceSetKind));
        EXPECT_EQ(row.code, f.test.Code());
        EXPECT_EQ(row.out, f.test.Out());
        EXPECT_EQ("", f.test.Err());
    }
}

// A computed normal is turned around by clockwise ordering and again by reverseNormals, so the two
// together cancel out. A given normal ignores the ordering and is turned around by reverseNormals
// only.
TEST(Emitters, SignOfNormals) {
    // The face 0 1 2 is counterclockwise seen from +z; the given normal is (0, 0, 1).
    const std::string input = "[ 0, 1, 2, -1 ]\n[ ]\n[ 2, 2, 2, -1 ]\n";
    struct Case {
        const char* name;
        Variant variant;
        // In these rows 1 means counterclockwise and 0 clockwise.
        unsigned char ordering;
        bool reverseNormals;
        const char* normal;
    };
    // Negation applies to all three components, and a negated zero prints its sign, hence
    // "-0.0000" in the expected text.
    const Case cases[] = {
        {"computed, counterclockwise", Variant::Plain, 1, false, "0.0000, 0.0000, 1.0000"},
        {"computed, clockwise", Variant::Plain, 0, false, "-0.0000, -0.0000, -1.0000"},
        {"computed, clockwise, reversed", Variant::Plain, 0, true, "0.0000, 0.0000, 1.0000"},
        {"computed, counterclockwise, reversed", Variant::Plain, 1, true,
         "-0.0000, -0.0000, -1.0000"},
        {"given, clockwise", Variant::Normals, 0, false, "0.0000, 0.0000, 1.0000"},
        {"given, reversed", Variant::Normals, 1, true, "-0.0000, -0.0000, -1.0000"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Options options;
        options.reverseNormals = row.reverseNormals;
        EmitterFixture f(input, options);
        f.scope.vertexOrdering = row.ordering;
        ASSERT_EQ(Ok, Emit(f, row.variant, 0, FaceSetKind));
        const std::string normalLine = std::string("\t\tglNormal3f(") + row.normal + ");\n";
        const std::string code = f.test.Code();
        // Equal positions mean that the first normal written is the expected one. They would also
        // be equal if neither text were found, which the next check rules out.
        EXPECT_EQ(code.find("\t\tglNormal3f("), code.find(normalLine)) << code;
        EXPECT_NE(std::string::npos, code.find(normalLine)) << code;
    }
}

// Each polyline gets a glBegin and glEnd of its own, unlike successive triangles, which share one
// pair.
TEST(Emitters, LineStripsGetAZeroNormalOnlyWithoutNormalIndices) {
    const std::string input = "[ 0, 1, -1, 2, 3, 0, -1 ]\n[ ]\n[ 0, 1, -1, 2, 2, 2, -1 ]\n";
    const std::string strip1 = "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n" + std::string(kV1);
    const std::string strip2 =
        std::string(kV2) + kV3 + "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n";
    {
        EmitterFixture f(input);
        ASSERT_EQ(Ok, Emit(f, Variant::Plain, 0, LineSetKind));
        // The zero normal is fixed text with one decimal, while other normals print four. The
        // search in the second block relies on that to tell them apart.
        const std::string zero = "\t\tglNormal3f(0.0, 0.0, 0.0);\n";
        EXPECT_EQ("\tglBegin(GL_LINE_STRIP);\n" + zero + strip1 +
                      "\tglEnd();\n\tglBegin(GL_LINE_STRIP);\n" + zero + strip2 + "\tglEnd();\n",
                  f.test.Code());
    }
    {
        EmitterFixture f(input);
        ASSERT_EQ(Ok, Emit(f, Variant::Normals, 0, LineSetKind));
        const std::string code = f.test.Code();
        EXPECT_EQ(std::string::npos, code.find("glNormal3f(0.0, 0.0, 0.0)")) << code;
        // Position 0 means the output begins with this text. That holds because the fixture has no
        // material here, so no material line comes before glBegin.
        EXPECT_EQ(0u, code.find("\tglBegin(GL_LINE_STRIP);\n\t\tglNormal3f(1.0000, 0.0000, "
                                "0.0000);\n\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n"))
            << code;
    }
}

TEST(Emitters, RefuseIndicesOutsideTheirArrays) {
    // Points 0..3, normals 0..2, materials 0..1.
    struct Case {
        const char* name;
        Variant variant;
        std::string input;
        std::string err;
        // The emitters write as they go and take nothing back, so this text shows how far the work
        // had come when the index was refused.
        std::string code;  // what stays written
    };
    // The rows fix the order of the checks. A computed normal needs the first three points, so a
    // bad index among them fails before any normal line; a bad fourth index fails only after three
    // vertices are written. With all arrays, a vertex has its normal index checked before its
    // material index, and both before any of its lines appear. A differing number of normals is
    // refused before anything is written.
    const Case cases[] = {
        {"vertex above, in the face normal", Variant::Plain, "[ 0, 4, 1, -1 ]\n[ ]\n[ ]\n",
         "Vertex index references non-existant vertex (4>=4)\n", "\tglBegin(GL_TRIANGLES);\n"},
        {"vertex below 0, in the face normal", Variant::Materials,
         "[ 0, 1, -7, -1 ]\n[ 0 ]\n[ ]\n",
         "Vertex index references non-existant vertex (-7<0)\n",
         "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n"},
        {"vertex checked before normal", Variant::Both, "[ 9, 1, 2, -1 ]\n[ 5 ]\n[ 9, 0, 0, -1 ]\n",
         "Vertex index references non-existant vertex (9>=4)\n",
         "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n"},
        {"normal checked before material", Variant::Both,
         "[ 0, 1, 2, -1 ]\n[ 5 ]\n[ 3, 0, 0, -1 ]\n",
         "Normal index references non-existant normal (3>=3)\n",
         "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n"},
        {"material checked at the first vertex", Variant::Both,
         "[ 0, 1, 2, -1 ]\n[ 5 ]\n[ 0, 3, 0, -1 ]\n",
         "Material index references non-existant material (5>=2)\n",
         "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n"},
        {"normal above", Variant::Both, "[ 0, 1, 2, -1 ]\n[ 1 ]\n[ 0, 3, 0, -1 ]\n",
         "Normal index references non-existant normal (3>=3)\n",
         "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n" +
             std::string("\t\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000+4);\n"
                         "\t\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000+4);\n"
                         "\t\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000+4);\n"
                         "\t\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000+4);\n"
                         "\t\tglNormal3f(1.0000, 0.0000, 0.0000);\n"
                         "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n")},
        {"normal below 0", Variant::Normals, "[ 0, 1, 2, -1 ]\n[ ]\n[ -2, 0, 0, -1 ]\n",
         "Normal index references non-existant normal (-2<0)\n", "\tglBegin(GL_TRIANGLES);\n"},
        {"material below 0", Variant::Materials, "[ 0, 1, 2, -1 ]\n[ -1 ]\n[ ]\n",
         "Material index references non-existant material (-1<0)\n",
         "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n"
         "\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n"},
        {"clamped vertex index", Variant::Plain, "[ 2147483648, 1, 2, -1 ]\n[ ]\n[ ]\n",
         "Vertex index references non-existant vertex (2147483647>=4)\n",
         "\tglBegin(GL_TRIANGLES);\n"},
        {"vertex beyond the first three", Variant::Plain, "[ 0, 1, 2, 4, -1 ]\n[ ]\n[ ]\n",
         "Vertex index references non-existant vertex (4>=4)\n",
         "\tglBegin(GL_QUADS);\n\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n"
         "\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n" + std::string(kV1) + kV2},
        {"normal count differs", Variant::Normals, "[ 0, 1, 2, -1 ]\n[ ]\n[ 0, 1, 2, 0, -1 ]\n",
         "The amount of vertecis for this face does not match the amount of normals\n", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EmitterFixture f(row.input);
        const bool materials = row.variant == Variant::Materials || row.variant == Variant::Both;
        // Two elements make index 1, at offset +4, the last valid one. The other variants get 0 so
        // that no node material lines show up in the expected code.
        f.scope.materialCount = materials ? 2 : 0;
        EXPECT_EQ(SyntaxError, Emit(f, row.variant, 0, FaceSetKind));
        EXPECT_EQ(row.err, f.test.Err());
        EXPECT_EQ(row.code, f.test.Code());
    }
}

// The test is index >= count, so with a count of 0 even index 0 is refused, as the "(0>=0)" in the
// message shows.
TEST(Emitters, AnyMaterialIndexFailsWithoutAMaterial) {
    EmitterFixture f("[ 0, 1, 2, -1 ]\n[ 0 ]\n[ ]\n");
    EXPECT_EQ(SyntaxError, Emit(f, Variant::Materials, 0, FaceSetKind));
    EXPECT_EQ("Material index references non-existant material (0>=0)\n", f.test.Err());
}

TEST(Emitters, FirstArrayToEndEndsTheNode) {
    struct Case {
        const char* name;
        Variant variant;
        std::string input;
        int triangles;  // written before the end
    };
    // A face is written only if every array in use still has an entry for it. In the first row
    // three faces meet two materials, so two triangles are written; running out is a normal end
    // with Ok and no message.
    const Case cases[] = {
        {"materials run out", Variant::Materials,
         "[ 0, 1, 2, -1, 1, 2, 3, -1, 0, 1, 3, -1 ]\n[ 0, 1 ]\n[ ]\n", 2},
        {"normals run out", Variant::Normals,
         "[ 0, 1, 2, -1, 1, 2, 3, -1, 0, 1, 3, -1 ]\n[ ]\n[ 0, 1, 2, -1 ]\n", 1},
        {"no material at all", Variant::Both, "[ 0, 1, 2, -1 ]\n[ ]\n[ 0, 1, 2, -1 ]\n", 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EmitterFixture f(row.input);
        f.scope.materialCount = 2;
        EXPECT_EQ(Ok, Emit(f, row.variant, 0, FaceSetKind));
        const std::string code = f.test.Code();
        std::size_t vertices = 0;
        for (std::size_t at = code.find("glVertex3f"); at != std::string::npos;
             at = code.find("glVertex3f", at + 1)) {
            ++vertices;
        }
        EXPECT_EQ(static_cast<std::size_t>(3 * row.triangles), vertices) << code;
        // If the first face already lacks an entry, neither glBegin nor glEnd may be written;
        // otherwise the pair must be complete.
        const bool begun = row.triangles > 0;
        EXPECT_EQ(begun, code.find("\tglBegin(GL_TRIANGLES);\n") != std::string::npos) << code;
        // The closing line is 10 characters long. The size test comes first because size() - 10 is
        // unsigned and would wrap on a shorter text, making substr throw.
        EXPECT_EQ(begun, code.size() >= 10 && code.substr(code.size() - 10) == "\tglEnd();\n")
            << code;
        EXPECT_EQ("", f.test.Err());
    }
}

// The four per-vertex material lines of element `element` of block 0.
std::string VertexMaterialLines(long element) {
    // Four floats per element, so element 1500 is written as "+6000".
    const std::string offset = "+" + std::to_string(4 * element) + ");\n";
    return "\t\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000" + offset +
           "\t\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000" + offset +
           "\t\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000" + offset +
           "\t\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000" + offset;
}

// Materials that come back, among the first ones and beyond them, name
// their own element before every vertex of every face.
TEST(Emitters, MaterialsThatChangeBackAndForthNameTheirElement) {
    // Indices return after others have come between, as in 2, 0, 2 and 1500, 3, 1500, so a
    // remembered earlier material must never be written in place of the current one.
    const std::vector<long> materials = {2, 0, 2, 1500, 3, 1500, 1501, 0, 1023, 1024, 1023};
    std::string input;
    for (std::size_t i = 0; i < materials.size(); ++i) input += "0, 1, 2, -1, ";
    input += "]\n[ ";
    for (long m : materials) input += std::to_string(m) + ", ";
    input += "]\n[ ";
    for (std::size_t i = 0; i < materials.size(); ++i) input += "2, 1, 0, -1, ";
    // The first "[ " is added last, which makes three lines: eleven faces 0 1 2, eleven material
    // indices, and eleven sets of normals 2 1 0.
    input = "[ " + input + "]\n";
    for (Variant variant : {Variant::Materials, Variant::Both}) {
        SCOPED_TRACE(variant == Variant::Materials ? "materials" : "materials and normals");
        EmitterFixture f(input);
        // Has to exceed 1501, the largest index in the list.
        f.scope.materialCount = 2000;
        ASSERT_EQ(Ok, Emit(f, variant, 0, FaceSetKind));
        // One glBegin serves all eleven faces, since they are all triangles.
        std::string expected =
            "\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n\tglBegin(GL_TRIANGLES);\n";
        for (long m : materials) {
            if (variant == Variant::Materials)
                expected += "\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n";
            // In the order of the normal indices 2, 1, 0, so z comes first and x last.
            const char* normals[3] = {"0.0000, 0.0000, 1.0000", "0.0000, 1.0000, 0.0000",
                                      "1.0000, 0.0000, 0.0000"};
            const char* vertices[3] = {kV0, kV1, kV2};
            for (int i = 0; i < 3; ++i) {
                // The material lines are expected before every vertex, even where the element is
                // the same as for the vertex before.
                expected += VertexMaterialLines(m);
                if (variant == Variant::Both) {
                    expected += std::string("\t\tglNormal3f(") + normals[i] + ");\n";
                }
                expected += vertices[i];
            }
        }
        expected += "\tglEnd();\n";
        EXPECT_EQ(expected, f.test.Code());
    }
}

// The offset is 4 * 600000000 = 2400000000, more than the 2147483647 a signed 32-bit integer can
// hold, so it must be computed in a wider type. The count is set to INT32_MAX only to let the
// index pass its range check.
TEST(Emitters, LargeMaterialOffsetIsNotCut) {
    EmitterFixture f("[ 0, 1, 2, -1 ]\n[ 600000000 ]\n[ ]\n");
    f.scope.materialCount = INT32_MAX;
    ASSERT_EQ(Ok, Emit(f, Variant::Materials, 0, FaceSetKind));
    EXPECT_NE(std::string::npos, f.test.Code().find("ambMatScene0000+2400000000);\n"));
}

TEST(Emitters, DeepestLevelWritesVertexLinesOneFillerDeeper) {
    EmitterFixture f("[ 0, 1, 2, -1 ]\n[ ]\n[ ]\n");
    ASSERT_EQ(Ok, Emit(f, Variant::Plain, kScopeLevels - 1, FaceSetKind));
    // At depth 0 the glBegin line has one tab and the vertex lines two; at the last level of the
    // stack they must have 100 and 101.
    const std::string outer(100, '\t');
    const std::string inner(101, '\t');
    EXPECT_EQ(outer + "glBegin(GL_TRIANGLES);\n" + inner +
                  "glNormal3f(0.0000, 0.0000, 1.0000);\n" + inner +
                  "glVertex3f(0.0000, 0.0000, 0.0000);\n" + inner +
                  "glVertex3f(1.0000, 0.0000, 0.0000);\n" + inner +
                  "glVertex3f(0.0000, 1.0000, 0.0000);\n" + outer + "glEnd();\n",
              f.test.Code());
}

TEST(Emitters, FailedWriteReturnsTheCodeFileError) {
    EmitterFixture f("[ 0, 1, 2, -1 ]\n[ ]\n[ ]\n");
    // Taken by reference, so that the flag set below reaches the run's own file and imitates a
    // failed write without needing a full disk.
    OutputFile& code = CodeOut(f.test.run);
    code.failed = true;
    EXPECT_EQ(CodeWriteError, Emit(f, Variant::Plain, 0, FaceSetKind));
    code.failed = false;  // lets the fixture close the file
}

}  // namespace
}  // namespace meshcode
