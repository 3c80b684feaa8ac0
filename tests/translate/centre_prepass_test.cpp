/*
 * Checks how the bounding box of a scene's points is found before translation, and how its
 * midpoint becomes the origin of the generated code. The first tests call FindBoundingBox and
 * ComputeObjectCenter directly on a prepared run; BoxOf serves both, giving the expected box for
 * one and the input box for the other. The later tests run whole conversions with -c and read the
 * centre from the progress line, the vertices from the code file or the picture from a rendering.
 * With -x added, the box follows what the scene draws, including primitive shapes and USE'd nodes,
 * where -c alone goes by the Coordinate3 lists in the text. Failing runs are checked for their
 * messages and for leaving no output files.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "base/run.h"
#include "support/gl_harness.h"
#include "support/test_support.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

using testing::TestRun;

// Smallest and largest value on x, y and z. A single point has lo equal to hi, as in the rows that
// expect {{1, 1, 1}, {1, 1, 1}}.
struct Extent {
    double lo[3];
    double hi[3];
};

// The corners in their fixed order, from the smallest and largest values.
BoundingBox BoxOf(const Extent& e) {
    // The first four corners lie at the low z, and corner i + 4 is corner i at the high z. Both
    // groups go round the same way: low x and high y, high x and high y, high x and low y, low x
    // and low y. The debug output lists the corners in this order too.
    BoundingBox box = {{
        {e.lo[0], e.hi[1], e.lo[2]},
        {e.hi[0], e.hi[1], e.lo[2]},
        {e.hi[0], e.lo[1], e.lo[2]},
        {e.lo[0], e.lo[1], e.lo[2]},
        {e.lo[0], e.hi[1], e.hi[2]},
        {e.hi[0], e.hi[1], e.hi[2]},
        {e.hi[0], e.lo[1], e.hi[2]},
        {e.lo[0], e.lo[1], e.hi[2]},
    }};
    return box;
}

// Compares the 24 coordinates exactly, which holds because the inputs are small whole numbers. A
// box with the right extent but its corners in another order fails as well.
void ExpectBox(const BoundingBox& actual, const Extent& expected) {
    const BoundingBox box = BoxOf(expected);
    for (int i = 0; i < 8; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(actual.corner[i][axis], box.corner[i][axis])
                << "corner " << i << " axis " << axis;
        }
    }
}

TEST(CentrePrepass, GathersThePointsThatTheTranslationDraws) {
    struct Row {
        const char* name;
        const char* input;
        Extent box;
    };
    // In the second row the points (-1, 5, 2), (3, -2, 0) and (0, 0, -7) give the lows -1, -2, -7
    // and the highs 3, 5, 2; the translation by 100 adds nothing. In the last row the LOD text
    // makes reading start behind it, past 1 2 3, so that list yields no point. This is accepted
    // because 4 4 4 came before; the same list standing first is an error in the next test.
    const Row rows[] = {
        {"one node",
         "#VRML V1.0 ascii\nCoordinate3 { point [ 0 0 0, 2 4 6 ] }\n",
         {{0, 0, 0}, {2, 4, 6}}},
        {"nodes in different separators, transformations play no part",
         "Separator {\n Translation { translation 100 100 100 }\n"
         " Coordinate3 {\n  point [\n   -1 5 2,\n   3 -2 0\n  ]\n }\n}\n"
         "Separator {\n Coordinate3 { point [ 0 0 -7 ] }\n}\n",
         {{-1, -2, -7}, {3, 5, 2}}},
        {"only the first child of an LOD counts",
         "LOD {\n range [ 10, 20 ]\n Separator {\n  Coordinate3 { point [ 1 1 1 ] }\n }\n"
         " Separator {\n  Coordinate3 { point [ 50 50 50 ] }\n }\n"
         " Separator {\n  Coordinate3 { point [ -50 -50 -50 ] }\n }\n}\n",
         {{1, 1, 1}, {1, 1, 1}}},
        {"each LOD has its own first child",
         "LOD {\n Separator {\n  Coordinate3 { point [ 0 0 0 ] }\n }\n"
         " Separator {\n  Coordinate3 { point [ 9 9 9 ] }\n }\n}\n"
         "LOD {\n Separator {\n  Coordinate3 { point [ 2 2 2 ] }\n }\n"
         " Separator {\n  Coordinate3 { point [ -9 -9 -9 ] }\n }\n}\n",
         {{0, 0, 0}, {2, 2, 2}}},
        {"a child is any node opened at the LOD's first level",
         "LOD {\n Group {\n  Coordinate3 { point [ 0 0 0 ] }\n }\n"
         " Group {\n  Coordinate3 { point [ 9 9 9 ] }\n }\n}\n",
         {{0, 0, 0}, {0, 0, 0}}},
        {"LOD inside a DEF name is taken for the keyword",
         "DEF myLOD Group {\n Separator { Coordinate3 { point [ 0 0 0 ] } }\n"
         " Separator { Coordinate3 { point [ 9 9 9 ] } }\n}\n",
         {{0, 0, 0}, {0, 0, 0}}},
        // Counting the keyword line's braces again would open a second child
        // and then close the LOD early, letting the next child's points in.
        {"a list ending on its keyword's line is not examined again",
         "LOD {\n range [ 1 ]\n Separator {\n  Coordinate3 { point [ 0 0 0, 1 1 1 ] } }\n"
         " Separator {\n  Coordinate3 { point [ 5 5 5 ] } }\n}\n",
         {{0, 0, 0}, {1, 1, 1}}},
        // The braces on the list's last line close the first child.
        {"a list ending on a later line has that line examined",
         "LOD {\n Separator {\n  Coordinate3 {\n   point [ 0 0 0,\n   1 1 1 ] } }\n"
         " Separator {\n  Coordinate3 { point [ 5 5 5 ] } }\n}\n",
         {{0, 0, 0}, {1, 1, 1}}},
        // With the LOD text on the keyword line the numbers are read from
        // there; a line read to find the numbers is read from its start.
        {"numbers on a new line are read from its start",
         "DEF Far LOD { Separator { Coordinate3 {\n0 0 0, 2 4 6 ] } }\n}\n",
         {{0, 0, 0}, {2, 4, 6}}},
        {"a short new line is read from its start",
         "DEF Far LOD { Separator { Coordinate3 { point [\n7 8 9\n] } }\n}\n",
         {{7, 8, 9}, {7, 8, 9}}},
        {"empty brackets take the numbers of the next lines",
         "Coordinate3 { point [ ] }\nSeparator {\n 1 2 3 ]\n}\n",
         {{1, 2, 3}, {1, 2, 3}}},
        {"a later list without a point is no error",
         "Coordinate3 { point [ 4 4 4 ] }\nCoordinate3 { point [ 1 2 3 ] } LOD { {\n}\n}\n",
         {{4, 4, 4}, {4, 4, 4}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A run of its own for each row: the pass reads the input through the run's cursors, and
        // Err() then holds this row's messages alone.
        TestRun test(row.input);
        BoundingBox box = {};
        EXPECT_EQ(FindBoundingBox(test.run, box), Ok);
        EXPECT_EQ(test.Err(), "");
        ExpectBox(box, row.box);
    }
}

TEST(CentrePrepass, ReportsWhatItCannotUse) {
    struct Row {
        const char* name;
        const char* input;
        ErrorCode code;
        const char* err;
    };
    // The brace messages count what is still open at the end of the input. In the row with two,
    // Coordinate3 closes its own brace while those of LOD and Separator stay open. An input that
    // ends inside a list has its own code and no message. Points that stand just in a later LOD
    // child are skipped, so that row ends like a file without coordinates.
    const Row rows[] = {
        {"nested LOD", "LOD {\n Separator {\n  LOD {\n", Unsupported,
         "Nested LOD nodes are not supported\n"},
        {"Coordinate3 without numbers", "Coordinate3 {\n point [\n", SyntaxError,
         "Expected array of numbers after Coordinate3 specifier\n"},
        {"first list without a point", "Coordinate3 { point [ 1 2 3 ] } LOD { {\n}\n}\n",
         SyntaxError, "Expected at least one complete 3D vertex after Coordinate3 specifier\n"},
        {"point breaking off", "Coordinate3 { point [ 0 0 0, 1 2 ] }\n", SyntaxError,
         "Missing at least one component of 3 double unit\n"},
        {"first point breaking off", "Coordinate3 { point [ 1 2 ] }\n", SyntaxError,
         "Missing at least one component of 3 double unit\n"},
        {"input ends inside a list", "Coordinate3 { point [ 1 2 3,\n", UnexpectedEof, ""},
        {"LOD with one brace open", "LOD {\n Coordinate3 { point [ 1 2 3 ] }\n", SyntaxError,
         "1 close brace was not found - corrupt input file?\n"},
        {"LOD with two braces open", "LOD {\n Separator {\n  Coordinate3 { point [ 1 2 3 ] }\n",
         SyntaxError, "2 close braces were not found - corrupt input file?\n"},
        {"no coordinates at all", "#VRML V1.0 ascii\nSeparator {\n Cube { }\n}\n", SyntaxError,
         "The input file does not contain any coordinates. Aborted.\n"},
        {"coordinates only in later LOD children",
         "LOD {\n Separator { }\n Separator {\n  Coordinate3 { point [ 1 2 3 ] }\n }\n}\n",
         SyntaxError, "The input file does not contain any coordinates. Aborted.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestRun test(row.input);
        BoundingBox box = {};
        EXPECT_EQ(FindBoundingBox(test.run, box), row.code);
        // These are the pass's own messages. The closing line with the error code is not among
        // them; it shows up in the tests that run the whole conversion.
        EXPECT_EQ(test.Err(), row.err);
        EXPECT_EQ(test.Out(), "");
    }
}

TEST(CentrePrepass, DebugLinesTraceChildrenAndTheBox) {
    Options debug;
    debug.debugOutput = true;
    TestRun test(
        "LOD {\n Separator {\n  Coordinate3 { point [ 0 0 0, 2 4 6 ] }\n }\n"
        " Separator { }\n}\n",
        debug);
    BoundingBox box = {};
    EXPECT_EQ(FindBoundingBox(test.run, box), Ok);
    // The second child is announced as LOD #2 although it adds no point. The array line comes
    // once, for the list in the first child, and the eight corners follow with four decimals in
    // the order of BoxOf.
    EXPECT_EQ(test.Out(),
              "Finding Bounding Box\n\tFound LOD #1\n\tFound the beginning of array\n"
              "\tFound LOD #2\nBounding Box:\n"
              "\t(0.0000, 4.0000, 0.0000)\n\t(2.0000, 4.0000, 0.0000)\n"
              "\t(2.0000, 0.0000, 0.0000)\n\t(0.0000, 0.0000, 0.0000)\n"
              "\t(0.0000, 4.0000, 6.0000)\n\t(2.0000, 4.0000, 6.0000)\n"
              "\t(2.0000, 0.0000, 6.0000)\n\t(0.0000, 0.0000, 6.0000)\n");
}

TEST(CentrePrepass, CentreIsTheMidpointOnEachAxis) {
    struct Row {
        const char* name;
        Extent box;
        double centre[3];
    };
    // On x the second box gives (-3 + 1) / 2 = -1. In the last row z gives (-FLT_MAX + FLT_MAX /
    // 2) / 2 = -FLT_MAX / 4. Halving a value this large is exact in float, and the extent of 2 *
    // FLT_MAX on x fits in a double, so the results can be compared exactly.
    const Row rows[] = {
        {"positive box", {{0, 0, 0}, {2, 4, 6}}, {1, 2, 3}},
        {"box around the origin", {{-3, -1, -5}, {1, 1, 5}}, {-1, 0, 0}},
        {"flat box", {{2, 2, 2}, {2, 2, 2}}, {2, 2, 2}},
        // No point is beyond the largest GLfloat, so no extent overflows.
        {"extent of twice the largest GLfloat",
         {{-FLT_MAX, 0, -FLT_MAX}, {FLT_MAX, 2, FLT_MAX / 2}},
         {0, 1, -FLT_MAX / 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No row expects 9, so an axis that the call leaves unset shows up.
        double centre[3] = {9, 9, 9};
        ComputeObjectCenter(BoxOf(row.box), centre);
        EXPECT_EQ(centre[0], row.centre[0]);
        EXPECT_EQ(centre[1], row.centre[1]);
        EXPECT_EQ(centre[2], row.centre[2]);
    }
}

// The glVertex3f lines of a code file, in order.
std::string VertexLines(const std::string& code) {
    std::string lines;
    for (std::size_t at = code.find("glVertex3f"); at != std::string::npos;
         at = code.find("glVertex3f", at + 1)) {
        // Takes the text from the name through the newline, dropping the indentation before it. If
        // no newline follows, find gives npos, npos + 1 wraps to 0 and the count 0 - at becomes
        // huge, so for an at above 0 substr takes the rest of the text.
        lines += code.substr(at, code.find('\n', at) + 1 - at);
    }
    return lines;
}

TEST(CentrePrepass, ConversionMovesTheBoxCentreToTheOrigin) {
    testing::Conversion run(
        "#VRML V1.0 ascii\nSeparator {\n Coordinate3 { point [ 0 0 0, 2 4 6, 0 4 0 ] }\n"
        " IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n}\n",
        {"-c"});
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(run.result.out, "Computed object center: (1.0000, 2.0000, 3.0000)\n");
    EXPECT_EQ(run.result.err, "");
    // The box runs from (0, 0, 0) to (2, 4, 6), so (1, 2, 3) is subtracted from the vertices: the
    // third point, (0, 4, 0), becomes (-1, 2, -3).
    EXPECT_EQ(VertexLines(run.code),
              "glVertex3f(-1.0000, -2.0000, -3.0000);\n"
              "glVertex3f(1.0000, 2.0000, 3.0000);\n"
              "glVertex3f(-1.0000, 2.0000, -3.0000);\n");
    EXPECT_NE(run.code.find("**\tThe following object center was subtracted:\n"
                            "**\t(1.0000, 2.0000, 3.0000)\n"),
              std::string::npos)
        << run.code;
}

// Under -x the centre is that of the points the scene draws: not those of
// an unchosen Switch child or a skipped LOD child, but those of a USE'd
// Coordinate3 where the USE stands. The code draws around that centre.
TEST(CentrePrepass, WholeSceneMeasuresThePointsItDraws) {
    struct Row {
        const char* name;
        std::string scene;
        const char* centre;
    };
    // The two lists are chosen so that the centre tells whether the far point was counted. The
    // near points alone give (0.5, 0.5, 0); with the far one the box runs from 0 to 100 on the
    // three axes and the centre is 50 on each.
    const std::string points = "Coordinate3 { point [ 0 0 0, 1 1 0 ] }\n";
    const std::string far = "Coordinate3 { point [ 100 100 100 ] }\n";
    const Row rows[] = {
        {"an unchosen Switch child", points + "Switch {\n whichChild -1\n " + far + "}\n",
         "(0.5000, 0.5000, 0.0000)"},
        {"the chosen Switch child", points + "Switch {\n whichChild 0\n " + far + "}\n",
         "(50.0000, 50.0000, 50.0000)"},
        {"a USE of a Coordinate3 kept in an unchosen child",
         points + "Switch {\n whichChild -1\n DEF Far " + far + "}\nSeparator {\n USE Far\n}\n",
         "(50.0000, 50.0000, 50.0000)"},
        {"a skipped LOD child",
         points + "LOD {\n range [ 10 ]\n Separator {\n }\n Separator {\n  " + far + " }\n}\n",
         "(0.5000, 0.5000, 0.0000)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::Conversion run("#VRML V1.0 ascii\n" + row.scene, {"-c", "-x"});
        EXPECT_EQ(run.result.code, 0) << run.result.err;
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.result.out, "Computed object center: " + std::string(row.centre) + "\n");
    }
    // The contrast to the first row: without -x the same scene has its unchosen Switch child
    // counted, so the far point moves the centre to 50.
    testing::Conversion classic("#VRML V1.0 ascii\n" + rows[0].scene, {"-c"});
    EXPECT_EQ(classic.result.out, "Computed object center: (50.0000, 50.0000, 50.0000)\n");
}

// Under -x the vertices the primitive shapes draw count like points, in
// their own coordinates, also where only a USE draws them.
TEST(CentrePrepass, WholeSceneMeasuresThePrimitiveShapes) {
    struct Row {
        const char* name;
        const char* scene;
        const char* centre;
    };
    // The shapes lie around their own origin. A Cube of width 4 spans -2 to 2 on x, so with the
    // point at 6 the middle is 2. A Cone of height 4 spans -2 to 2 on y, and with the point at 10
    // the middle is 4. The Cylinder draws just its top at y = 3; with its base at -3 the centre
    // would be 0. The Sphere reaches down to -3 and the point up to 9, which gives 3.
    const Row rows[] = {
        {"a Cube and a point beside it", "Cube { width 4 }\nCoordinate3 { point [ 6 0 0 ] }\n",
         "(2.0000, 0.0000, 0.0000)"},
        {"a Cone's apex and base", "Cone { height 4 }\nCoordinate3 { point [ 0 10 0 ] }\n",
         "(0.0000, 4.0000, 0.0000)"},
        {"only the parts drawn", "Cylinder { parts TOP height 6 }\n", "(0.0000, 3.0000, 0.0000)"},
        {"a Sphere, transformations play no part",
         "Translation { translation 50 50 50 }\nSphere { radius 3 }\n"
         "Coordinate3 { point [ 9 9 9 ] }\n",
         "(3.0000, 3.0000, 3.0000)"},
        {"a shape drawn only through a USE, not the unchosen one",
         "Switch {\n whichChild -1\n DEF C Cube { height 8 }\n Sphere { radius 100 }\n}\n"
         "Separator {\n USE C\n}\n",
         "(0.0000, 0.0000, 0.0000)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The centre must not depend on how the shapes are written out, so both forms are held to
        // the same value.
        for (const char* arrays : {"-d", "-va"}) {  // -d: immediate mode, progress shown
            testing::Conversion run(std::string("#VRML V1.0 ascii\n") + row.scene,
                                    {"-c", "-x", arrays});
            EXPECT_EQ(run.result.code, 0) << run.result.err;
            EXPECT_EQ(run.result.err, "");
            // The progress lines of -d share standard output with the centre, so the text is
            // searched here and not compared as a whole.
            EXPECT_NE(run.result.out.find("Computed object center: " + std::string(row.centre)),
                      std::string::npos)
                << run.result.out;
        }
    }
}

// Moving the centre moves the whole picture: the primitives with the points
// that belong to them (a quad on a Cube's face, a Cone on a Cylinder), in
// immediate mode, from the scaled unit arrays and from arrays of their own
// size (a negative width). The harness fits its view around what is drawn,
// so the pictures are the same only where nothing was torn apart.
TEST(CentrePrepass, WholeSceneCentresPrimitivesWithThePoints) {
    if (!testing::OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    // The parts touch, so that a shift of one against another shows. The Cube's face lies at x =
    // 2, where the quad 0, 1, 2, 3 covers it. The Cylinder, moved to y = 3, ends at y = 4, and the
    // Cone, moved on to y = 5, has its base there.
    const std::string scene =
        "#VRML V1.0 ascii\nSeparator {\n Cube { width 4 }\n"
        " Coordinate3 { point [ 2 -1 1, 2 -1 -1, 2 1 -1, 2 1 1, 2 -1 3 ] }\n"
        " IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1, 0, 3, 4, -1 ] }\n"
        " Translation { translation 0 3 0 }\n Cylinder { height 2 radius 0.5 }\n"
        " Translation { translation 0 2 0 }\n Cone { height 2 }\n"
        " Translation { translation -4 0 0 }\n Cube { width -2 height 1 depth 1 }\n}\n";
    // The computed centre, and a given one of (5, -2, 1).
    const std::vector<std::string> centres[] = {{"-c"}, {"-cx5", "-cy-2", "-cz1"}};
    for (const char* mode : {"-it", "-va"}) {
        SCOPED_TRACE(mode);
        testing::Conversion plain(scene, {"-x", "-it", mode});
        ASSERT_EQ(plain.result.code, 0) << plain.result.err;
        // The drawing is made from the files in the run's temporary directory, which goes with the
        // Conversion, so that object has to outlive this call.
        const testing::DrawResult expected = testing::DrawWithOsMesa(
            plain.dir.path, "code.c", "data.c", testing::DrawFunctionName(plain.code), true);
        ASSERT_TRUE(expected.ran) << expected.diagnostics;
        // Two empty pictures would be equal too, so the reference must show something before
        // others are compared with it.
        EXPECT_GT(expected.litPixels, 0);
        for (const std::vector<std::string>& centre : centres) {
            SCOPED_TRACE(centre[0]);
            // The same switches as for the reference, with the centre's added behind them, so a
            // difference in the picture comes from the centre alone.
            std::vector<std::string> switches = {"-x", "-it", mode};
            switches.insert(switches.end(), centre.begin(), centre.end());
            testing::Conversion moved(scene, switches);
            ASSERT_EQ(moved.result.code, 0) << moved.result.err;
            const testing::DrawResult drawn = testing::DrawWithOsMesa(
                moved.dir.path, "code.c", "data.c", testing::DrawFunctionName(moved.code), true);
            ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
            EXPECT_EQ(drawn.glError, 0u);
            EXPECT_TRUE(drawn.image == expected.image) << "the centre tore the picture";
        }
    }
}

// A measuring pass that fails prints its messages once and writes no file.
TEST(CentrePrepass, WholeSceneFailedPassPrintsItsMessageOnce) {
    testing::Conversion run("#VRML V1.0 ascii\nSeparator {\n USE Nothing\n Coordinate3 {\n",
                            {"-c", "-x"});
    EXPECT_EQ(run.result.code, 3);
    EXPECT_EQ(run.result.out, "");
    // The whole text is compared, so a warning repeated by a second pass over the scene would fail
    // here.
    EXPECT_EQ(run.result.err,
              "Warning: USE of an undefined name ignored: Nothing\n"
              "Expected array of numbers after Coordinate3/Normal specifier\n"
              "at line 4 of scene.wrl\n"
              "Error code 3 detected - aborted\n");
    EXPECT_FALSE(testing::FileExists(run.dir.File("code.c")));
}

TEST(CentrePrepass, AFailedPassLeavesNoOutputFile) {
    // A Cube draws something but brings no Coordinate3, and without -x the pass has nothing else
    // to measure. Under -x a lone Cylinder is enough for a centre, as a row above shows.
    testing::Conversion run("#VRML V1.0 ascii\nSeparator {\n Cube { }\n}\n", {"-c"});
    EXPECT_EQ(run.result.code, 3);
    EXPECT_EQ(run.result.out, "");
    EXPECT_EQ(run.result.err,
              "The input file does not contain any coordinates. Aborted.\n"
              "Error code 3 detected - aborted\n");
    for (const char* name : {"code.c", "head.h", "data.c"}) {
        EXPECT_FALSE(testing::FileExists(run.dir.File(name))) << name;
    }
}

}  // namespace
}  // namespace meshcode
