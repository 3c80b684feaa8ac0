#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "support/gl_harness.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::TestRun;

// The node's first line as the dispatcher hands it over: blanked through the keyword.
void ReadKeywordLine(TestRun& test, char* line, const char* keyword) {
    ASSERT_TRUE(testing::ReadKeywordLine(test.run, line, keyword));
}

TEST(FrontFaceText, FollowsOrderingTurnedOverByReverseFaces) {
    struct Case {
        const char* name;
        unsigned char ordering;
        bool reverseFaces;
        std::string text;
    };
    const Case cases[] = {
        {"clockwise", 0, false, "GL_CW"},
        {"clockwise, reversed", 0, true, "GL_CCW"},
        {"counterclockwise", 1, false, "GL_CCW"},
        {"counterclockwise, reversed", 1, true, "GL_CW"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.text, FrontFaceText(row.ordering, row.reverseFaces));
    }
}

TEST(HandleShapeHints, SetsTheOrderingOfTheCurrentLevel) {
    struct Case {
        const char* name;
        std::string input;
        unsigned char before;
        unsigned char after;
        std::string nextLine;  // what the dispatcher reads next
    };
    const Case cases[] = {
        {"clockwise on one line", "ShapeHints { vertexOrdering CLOCKWISE }\nX\n", 1, 0, "X\n"},
        {"counterclockwise", "ShapeHints { vertexOrdering COUNTERCLOCKWISE }\nX\n", 0, 1, "X\n"},
        {"unknown ordering counts as counterclockwise",
         "ShapeHints { vertexOrdering UNKNOWN_ORDERING }\nX\n", 0, 1, "X\n"},
        {"no ordering word leaves it", "ShapeHints { shapeType SOLID }\nX\n", 0, 0, "X\n"},
        {"last line with a word decides",
         "ShapeHints {\n vertexOrdering COUNTERCLOCKWISE\n shapeType SOLID\n"
         " vertexOrdering CLOCKWISE\n faceType CONVEX\n}\nX\n",
         1, 0, "X\n"},
        {"word on the closing line", "ShapeHints {\n vertexOrdering CLOCKWISE }\nX\n", 1, 0,
         "X\n"},
        {"lines after the brace not examined", "ShapeHints { }\nvertexOrdering CLOCKWISE\n", 1, 1,
         "vertexOrdering CLOCKWISE\n"},
        {"word in a comment ignored", "ShapeHints { # CLOCKWISE\n}\nX\n", 1, 1, "X\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TestRun test(row.input);
        ScopeStack* stack = &test.state->stack;
        stack->level[0].vertexOrdering = row.before;
        char line[kLineBufferSize];
        ReadKeywordLine(test, line, "ShapeHints");
        EXPECT_EQ(Ok, HandleShapeHints(test.run, *test.state, PropertyKind, line, nullptr));
        EXPECT_EQ(row.after, stack->level[0].vertexOrdering);
        char next[kLineBufferSize] = {};
        ReadLine(next, MainCursor(test.run));
        EXPECT_EQ(row.nextLine, next);
        EXPECT_EQ("", test.Code());
    }
}

TEST(HandleShapeHints, EndOfInputInsideTheNodeKeepsWhatWasFound) {
    TestRun test("ShapeHints {\n vertexOrdering CLOCKWISE\n");
    ScopeStack* stack = &test.state->stack;
    char line[kLineBufferSize];
    ReadKeywordLine(test, line, "ShapeHints");
    EXPECT_EQ(Ok, HandleShapeHints(test.run, *test.state, PropertyKind, line, nullptr));
    EXPECT_EQ(0, stack->level[0].vertexOrdering);
    EXPECT_EQ("", test.Err());
}

TEST(HandleShapeHints, DefNameIsEchoedAtTheNodesDepth) {
    Options options;
    options.debugOutput = true;
    TestRun test("DEF a*/b ShapeHints { vertexOrdering CLOCKWISE }\n", options);
    ScopeStack* stack = &test.state->stack;
    stack->level[1] = stack->level[0];
    stack->depth = 1;
    char line[kLineBufferSize];
    ReadKeywordLine(test, line, "ShapeHints");
    EXPECT_EQ(Ok, HandleShapeHints(test.run, *test.state, PropertyKind, line, "a*/b"));
    EXPECT_EQ("\t\t/*** DEF: a* /b (ShapeHints) ***/\n", test.Code());
    EXPECT_EQ("ShapeHints Found!\n", test.Out());
    EXPECT_EQ(0, stack->level[1].vertexOrdering);
    EXPECT_EQ(1, stack->level[0].vertexOrdering);
}

}  // namespace
}  // namespace meshcode

namespace meshcode {
namespace {

// Covered pixels of one of the six 64 x 64 views the OSMesa renderer draws:
// 0 the front (looking along -z), 2 the back, 4 from above, 5 from below.
long CoveredPixels(const std::string& image, int view) {
    constexpr std::size_t kViewBytes = 64 * 64 * 4;
    long covered = 0;
    for (std::size_t i = view * kViewBytes; i < (view + 1) * kViewBytes && i < image.size();
         i += 4) {
        if (image[i] != 0 || image[i + 1] != 0 || image[i + 2] != 0) ++covered;
    }
    return covered;
}

// Under -x back faces are culled only where the shape is solid: after
// ShapeHints of a solid shape type with a known ordering, and on closed
// primitive shapes; every other face is drawn from both sides. Each scene
// is drawn in OSMesa and looked at from the side its faces turn away from.
TEST(FaceSides, OnlySolidShapesLoseTheirBackFacesUnderWholeSceneMode) {
    if (!testing::OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    const std::string square =
        "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
        "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n";
    const std::string solid = "ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID }\n";
    // The same square drawn again at x = 3 under solid hints and at x = 6
    // without: two USEs of one node in two contexts.
    const std::string reused = "DEF Sq Separator {\n" + square + "}\n" +
                               "Translation { translation 3 0 0 }\n"
                               "Separator {\n" +
                               solid + "USE Sq\n}\n" +
                               "Translation { translation 3 0 0 }\nUSE Sq\n";
    struct Row {
        const char* name;
        std::string body;
        int view;        // the view that sees the back faces
        double visible;  // the share of the front view's pixels the back view covers
        std::vector<std::string> lines;  // the culling lines of the drawing, in order
    };
    const std::string on = "glEnable(GL_CULL_FACE);", off = "glDisable(GL_CULL_FACE);";
    const Row rows[] = {
        {"a face set without hints", square, 2, 1, {off}},
        {"solid with a known ordering", solid + square, 2, 0, {on}},
        {"solid with a clockwise ordering",
         "ShapeHints { vertexOrdering CLOCKWISE shapeType SOLID }\n"
         "Coordinate3 { point [ 0 0 0, 0 1 0, 1 1 0, 1 0 0 ] }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n",
         2,
         0,
         {on}},
        {"solid with an unknown ordering",
         "ShapeHints { vertexOrdering UNKNOWN_ORDERING shapeType SOLID }\n" + square,
         2,
         1,
         {off}},
        {"a known ordering alone",
         "ShapeHints { vertexOrdering COUNTERCLOCKWISE }\n" + square,
         2,
         1,
         {off}},
        {"a later ShapeHints without a shape type",
         solid + "ShapeHints { vertexOrdering COUNTERCLOCKWISE }\n" + square,
         2,
         1,
         {off}},
        {"the hints end with their Separator",
         "Separator {\n" + solid + "}\n" + square,
         2,
         1,
         {off}},
        {"a Cone without its bottom, from below", "Cone { parts SIDES }\n", 5, 1, {off}},
        {"a Cylinder without its bottom, from below",
         "Cylinder { parts SIDES | TOP }\n",
         5,
         1,
         {off}},
        {"closed shapes", "Cube { }\nSphere { }\nCone { }\nCylinder { }\n", 5, 1, {on, on, on, on}},
        {"one node drawn again in a solid and a plain context", reused, 2, 2.0 / 3, {off, on, off}},
    };
    for (const std::vector<std::string>& switches :
         {std::vector<std::string>{"-x"}, std::vector<std::string>{"-x", "-va"}}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (switches.size() > 1 ? " with -va" : ""));
            testing::Conversion c("#VRML V1.0 ascii\n" + row.body, switches);
            ASSERT_EQ(c.result.code, 0) << c.result.err;
            std::vector<std::string> lines;
            const std::string body = testing::ExpandedDrawingBody(c.code);
            for (std::size_t at = body.find("GL_CULL_FACE"); at != std::string::npos;
                 at = body.find("GL_CULL_FACE", at + 1)) {
                const std::size_t start = body.rfind('\t', at) + 1;
                lines.push_back(body.substr(start, body.find('\n', at) - start));
            }
            EXPECT_EQ(lines, row.lines);
            testing::DrawResult drawn =
                testing::DrawWithOsMesa(c.dir.path, "code.c", "data.c", "DrawScene");
            ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
            EXPECT_EQ(drawn.glError, 0u);
            const long front = CoveredPixels(drawn.image, row.view == 2 ? 0 : 4);
            const long back = CoveredPixels(drawn.image, row.view);
            ASSERT_GT(front, 0);
            EXPECT_NEAR(static_cast<double>(back) / front, row.visible, 0.05)
                << back << " of " << front << " pixels";
        }
    }
}

// The mean red of the covered pixels of one view.
double MeanRed(const std::string& image, int view) {
    constexpr std::size_t kViewBytes = 64 * 64 * 4;
    double sum = 0;
    long covered = 0;
    for (std::size_t i = view * kViewBytes; i < (view + 1) * kViewBytes && i < image.size();
         i += 4) {
        if (image[i] == 0 && image[i + 1] == 0 && image[i + 2] == 0) continue;
        sum += static_cast<unsigned char>(image[i]);
        ++covered;
    }
    return covered > 0 ? sum / covered : 0;
}

// Under -x the back faces are lit as fronts (two-sided lighting) where the
// ShapeHints give a known ordering and no solid shape type, as Coin3D
// lights them; elsewhere they are lit with the front's normals, turned away
// from the light. Drawn lit in OSMesa with the light at the eye: a back
// lit as a front is as bright as the front.
TEST(FaceSides, BackFacesAreLitAsFrontsAfterAKnownOrderingOfNoSolidShape) {
    if (!testing::OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    const std::string square =
        "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
        "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n";
    const std::string known = "ShapeHints { vertexOrdering COUNTERCLOCKWISE }\n";
    struct Row {
        const char* name;
        std::string body;
        int front, back;  // the views that see the outside and the inside
        bool twoSided;
    };
    const Row rows[] = {
        {"a face set after a known ordering", known + square, 0, 2, true},
        {"a face set after a clockwise ordering",
         "ShapeHints { vertexOrdering CLOCKWISE shapeType UNKNOWN_SHAPE_TYPE }\n"
         "Coordinate3 { point [ 0 0 0, 0 1 0, 1 1 0, 1 0 0 ] }\n"
         "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n",
         0, 2, true},
        {"a face set without hints", square, 0, 2, false},
        {"a face set with an unknown ordering",
         "ShapeHints { vertexOrdering UNKNOWN_ORDERING }\n" + square, 0, 2, false},
        {"an open Cone after a known ordering", known + "Cone { parts SIDES }\n", 4, 5, true},
        {"an open Cone without hints", "Cone { parts SIDES }\n", 4, 5, false},
    };
    for (const std::vector<std::string>& switches :
         {std::vector<std::string>{"-x"}, std::vector<std::string>{"-x", "-va"}}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (switches.size() > 1 ? " with -va" : ""));
            testing::Conversion c("#VRML V1.0 ascii\n" + row.body, switches);
            ASSERT_EQ(c.result.code, 0) << c.result.err;
            const std::string line = std::string("glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, ") +
                                     (row.twoSided ? "GL_TRUE" : "GL_FALSE") + ");";
            EXPECT_NE(c.code.find(line), std::string::npos) << line;
            testing::DrawResult drawn =
                testing::DrawWithOsMesa(c.dir.path, "code.c", "data.c", "DrawScene", true);
            ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
            EXPECT_EQ(drawn.glError, 0u);
            const double front = MeanRed(drawn.image, row.front);
            const double back = MeanRed(drawn.image, row.back);
            ASSERT_GT(front, 0);
            if (row.twoSided) {
                EXPECT_GT(back / front, 0.9) << back << " against " << front;
            } else {
                EXPECT_LT(back / front, 0.5) << back << " against " << front;
            }
        }
    }
}

// Without -x the frame culls every back face, as it always did.
TEST(FaceSides, WithoutWholeSceneModeEveryBackFaceIsCulled) {
    if (!testing::OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    testing::Conversion c(
        "#VRML V1.0 ascii\n"
        "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
        "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n");
    ASSERT_EQ(c.result.code, 0) << c.result.err;
    EXPECT_EQ(testing::DrawingBody(c.code).find("GL_CULL_FACE"), std::string::npos);
    testing::DrawResult drawn =
        testing::DrawWithOsMesa(c.dir.path, "code.c", "data.c", "DrawScene");
    ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
    EXPECT_GT(CoveredPixels(drawn.image, 0), 0);
    EXPECT_EQ(CoveredPixels(drawn.image, 2), 0);
}

}  // namespace
}  // namespace meshcode
