#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "geometry/geometry.h"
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
