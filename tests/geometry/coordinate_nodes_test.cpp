/*
 * Feeds point and normal list nodes to their handlers from text in memory, then checks the arrays
 * left in the scope stack, the generated code, the error text and the progress lines. Most tests
 * build a TestRun, lay a StackFixture over its state and call CallNode once per node in input
 * order. The fixture borrows the run's own stack, so it must not outlive the run, and arrays
 * stored there are released before the run ends. The ceiling test instead lets TranslateNodes walk
 * a whole scene, so that levels open and close by themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "support/test_support.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

using testing::TestRun;

// ASSERT_TRUE returns without a value, so it can stand only in a void function; CallNode, which
// returns an ErrorCode, needs this wrapper.
void ReadKeywordLine(TestRun& test, char* line, const char* keyword) {
    ASSERT_TRUE(testing::ReadKeywordLine(test.run, line, keyword));
}

// A count of 0 gives an empty vector without touching the pointer, so a level with no array
// compares equal to {}.
std::vector<double> Flatten(const Point3* points, int count) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.insert(values.end(), {points[i].x, points[i].y, points[i].z});
    }
    return values;
}

// The test run's translation state with `depth` levels above the root, each
// inheriting everything.
struct StackFixture {
    // Copying level 0 copies its pointers, not its arrays, so the new levels share what the root
    // holds at this moment. Arrays put in the root later are not seen by them.
    StackFixture(TestRun& test, int depth) : stack(&test.state->stack), state(test.state.get()) {
        for (int level = 1; level <= depth; ++level) stack->level[level] = stack->level[0];
        stack->depth = depth;
    }
    // Goes from the innermost level to the root, so a level sharing its parent's array is handled
    // while the parent still holds it. The progress flag stays off afterwards, so tests compare
    // their output first.
    void Release(Run& run) {
        run.report.progress = false;
        for (int level = stack->depth; level >= 0; --level) {
            ReleasePointArray(run, *stack, level, "");
            ReleaseNormalArray(run, *stack, level, "");
        }
    }
    ScopeStack* stack;
    TranslationState* state;
};

// Reads on from where the previous call stopped, so the keywords must come in the order of the
// nodes in the input. Any keyword but "Normal" goes to the Coordinate3 handler; a null defName
// stands for a node without DEF.
ErrorCode CallNode(TestRun& test, StackFixture& f, const char* keyword, const char* defName) {
    char line[kLineBufferSize];
    ReadKeywordLine(test, line, keyword);
    const bool normal = std::strcmp(keyword, "Normal") == 0;
    return normal ? HandleNormal(test.run, *f.state, PropertyKind, line, defName)
                  : HandleCoordinate3(test.run, *f.state, PropertyKind, line, defName);
}

TEST(VectorNodes, StoreWholeTriplesInTheCurrentLevel) {
    struct Case {
        const char* name;
        std::string input;
        const char* keyword;
        bool centred;  // -cx 2 in force
        std::vector<double> points;
        std::vector<double> normals;
    };
    // Ten numbers make 10 / 3 = 3 whole points and the trailing 9 is dropped. With a centre of 2
    // in x, the point 3 1 1 is stored as 1 1 1, while the same numbers in a Normal stay 3 1 1.
    const Case cases[] = {
        {"ten numbers give three points",
         "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 9 ] }\n", "Coordinate3", false,
         {0, 0, 0, 1, 0, 0, 1, 1, 0}, {}},
        {"array over several lines",
         "Coordinate3 {\n point [\n  1 2 3,\n  4 5 6\n ]\n}\n", "Coordinate3", false,
         {1, 2, 3, 4, 5, 6}, {}},
        {"centre subtracted from points", "Coordinate3 { point [ 3 1 1 ] }\n", "Coordinate3",
         true, {1, 1, 1}, {}},
        {"normals never centred", "Normal { vector [ 3 1 1, 0 0 1 ] }\n", "Normal", true, {},
         {3, 1, 1, 0, 0, 1}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Options options;
        if (row.centred) {
            options.centreMode = CentreMode::Given;
            options.centre[0] = 2.0;
        }
        TestRun test(row.input, options);
        StackFixture f(test, 0);
        EXPECT_EQ(Ok, CallNode(test, f, row.keyword, nullptr));
        const Scope& scope = f.stack->level[0];
        // Both arrays are compared in each row, so a node that filled the other kind of list would
        // fail too.
        EXPECT_EQ(row.points, Flatten(scope.points, scope.pointCount));
        EXPECT_EQ(row.normals, Flatten(scope.normals, scope.normalCount));
        EXPECT_EQ("", test.Code());
        EXPECT_EQ("", test.Err());
        f.Release(test.run);
    }
}

// The entries line counts the numbers as read, including the one left over: 10 entries, yet 3
// vertices. Normals are reported as vertices as well.
TEST(VectorNodes, ProgressLines) {
    Options options;
    options.debugOutput = true;
    TestRun test("Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 9 ] }\n"
                 "Normal { vector [ 0 0 1 ] }\n",
                 options);
    StackFixture f(test, 0);
    EXPECT_EQ(Ok, CallNode(test, f, "Coordinate3", nullptr));
    EXPECT_EQ(Ok, CallNode(test, f, "Normal", nullptr));
    EXPECT_EQ("Coordinate3 Found!\n"
              "\tFound the beginning of array\n"
              "\tFound: 10 numeric entries (= 3 vertices) \n"
              "Close Brace found!\n"
              "Normal Found!\n"
              "\tFound the beginning of array\n"
              "\tFound: 3 numeric entries (= 1 vertices) \n"
              "Close Brace found!\n",
              test.Out());
    f.Release(test.run);
}

TEST(VectorNodes, SecondNodeInALevelReplacesTheFirst) {
    struct Case {
        const char* name;
        const char* keyword;
        const char* released;
    };
    const Case cases[] = {
        {"points", "Coordinate3", "\tFor Replacement Deallocated Coordinate3 array!\n"},
        {"normals", "Normal", "\tFor Replacement Deallocated Normal array!\n"},
    };
    for (const Case& row : cases) {
        // At depth 1 the root has no array, so the first node's array belongs to level 1 alone and
        // is freed just as at depth 0.
        for (int depth : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + " at depth " + std::to_string(depth));
            Options options;
            options.debugOutput = true;
            // The field name is left out, so one text serves both kinds of node; the list is read
            // without it.
            const std::string node = std::string(row.keyword) + " { [ 1 1 1, 2 2 2 ] }\n";
            TestRun test(node + std::string(row.keyword) + " { [ 5 5 5 ] }\n", options);
            StackFixture f(test, depth);
            ASSERT_EQ(Ok, CallNode(test, f, row.keyword, nullptr));
            const std::string first = test.Out();
            EXPECT_EQ(std::string::npos, first.find("Deallocated"));
            ASSERT_EQ(Ok, CallNode(test, f, row.keyword, nullptr));
            // Out() keeps growing over the run, so the length of the first node's output marks
            // where the second's begins.
            const std::string second = test.Out().substr(first.size());
            // Pins the order: the old array is released after the node is announced and before the
            // new list is read. The ceiling test depends on this as well.
            EXPECT_EQ(std::string(row.keyword) + " Found!\n" + row.released,
                      second.substr(0, second.find("\tFound the beginning")));
            const Scope& scope = f.stack->level[depth];
            const bool normal = std::strcmp(row.keyword, "Normal") == 0;
            EXPECT_EQ((std::vector<double>{5, 5, 5}),
                      normal ? Flatten(scope.normals, scope.normalCount)
                             : Flatten(scope.points, scope.pointCount));
            f.Release(test.run);
        }
    }
}

TEST(VectorNodes, ArrayInheritedFromTheParentIsLeftToIt) {
    Options options;
    options.debugOutput = true;
    TestRun test("Coordinate3 { point [ 1 1 1 ] }\nCoordinate3 { point [ 2 2 2, 3 3 3 ] }\n",
                 options);
    StackFixture f(test, 0);
    ASSERT_EQ(Ok, CallNode(test, f, "Coordinate3", nullptr));
    // A Separator opens level 1 as a copy of level 0.
    f.stack->level[1] = f.stack->level[0];
    // From here the handler stores into level 1, whose pointer still equals the root's.
    f.stack->depth = 1;
    const Point3* parentPoints = f.stack->level[0].points;
    ASSERT_EQ(Ok, CallNode(test, f, "Coordinate3", nullptr));
    EXPECT_EQ(std::string::npos, test.Out().find("Deallocated"));
    EXPECT_EQ(parentPoints, f.stack->level[0].points);
    // An unchanged pointer alone would not show that the numbers behind it survived, so they are
    // compared too.
    EXPECT_EQ((std::vector<double>{1, 1, 1}), Flatten(parentPoints, f.stack->level[0].pointCount));
    EXPECT_EQ((std::vector<double>{2, 2, 2, 3, 3, 3}),
              Flatten(f.stack->level[1].points, f.stack->level[1].pointCount));
    f.Release(test.run);
}

TEST(VectorNodes, DefNameIsEchoedBeforeAnythingElse) {
    struct Case {
        const char* name;
        const char* input;
        const char* keyword;
        const char* defName;
        const char* code;
    };
    const Case cases[] = {
        {"Coordinate3", "DEF Pts Coordinate3 { point [ 1 1 1 ] }\n", "Coordinate3", "Pts",
         "\t\t/*** DEF: Pts (Coordinate3) ***/\n"},
        {"Normal", "DEF N*/x Normal { vector [ 1 1 1 ] }\n", "Normal", "N*/x",
         "\t\t/*** DEF: N* /x (Normal) ***/\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TestRun test(row.input);
        StackFixture f(test, 1);
        EXPECT_EQ(Ok, CallNode(test, f, row.keyword, row.defName));
        EXPECT_EQ(row.code, test.Code());
        f.Release(test.run);
    }
}

TEST(VectorNodes, FailuresLeaveNoArrayBehind) {
    // The error quotes the line with its keyword blanked out: 11 spaces for the 11 characters of
    // Coordinate3.
    const std::string blanked = std::string(11, ' ') + " { point [ 0 0 0 ] } Normal { }\n";
    struct Case {
        const char* name;
        std::string input;
        ErrorCode code;
        std::string err;
        int pointCount;  // of level 1 afterwards
    };
    // Without numbers, level 1 ends with no array. Where only the closing brace is at fault, the
    // list has already been read and stays in level 1 with its one point, still to be released.
    const Case cases[] = {
        {"no number before the end", "Coordinate3 {\n}\n", SyntaxError,
         "Expected array of numbers after Coordinate3/Normal specifier\n", 0},
        {"another node after the closing brace",
         "Coordinate3 { point [ 0 0 0 ] } Normal { }\n", SyntaxError,
         "Expected closing brace ('}') at the end of the line:\n" + blanked + " (78)", 1},
        {"no closing brace", "Coordinate3 { point [ 0 0 0 ]\n", SyntaxError,
         "Expected closing brace ('}') prior to end of file\n", 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TestRun test(row.input);
        StackFixture f(test, 0);
        // This array lives on the C++ stack and must never be freed. It is set after the fixture
        // is built, so level 1 has to be copied again by hand to inherit it.
        Point3 parent[1] = {{7, 7, 7}};
        f.stack->level[0].points = parent;
        f.stack->level[0].pointCount = 1;
        f.stack->level[1] = f.stack->level[0];
        f.stack->depth = 1;
        EXPECT_EQ(row.code, CallNode(test, f, "Coordinate3", nullptr));
        EXPECT_EQ(row.err, test.Err());
        EXPECT_EQ(row.pointCount, f.stack->level[1].pointCount);
        EXPECT_NE(parent, f.stack->level[1].points);
        // The pointer is null exactly when the count is 0, so a failed node leaves neither the
        // parent's pointer nor a stale one.
        EXPECT_EQ(row.pointCount == 0, f.stack->level[1].points == nullptr);
        EXPECT_EQ(parent, f.stack->level[0].points);
        // Only level 1 is released; f.Release would go on to level 0 and free the local array.
        ReleasePointArray(test.run, *f.stack, 1, "");
    }
}

// Under -x the points and normals that open levels keep count against the
// work array's ceiling, with the list being read: lists that fit one by one
// are refused once together they pass it, with code 6; a level gives its
// numbers back when it closes or replaces its list, and a run gives all back.
TEST(VectorNodes, UnderWholeSceneModeKeptListsShareTheCeiling) {
    // Ten points are 30 numbers, the unit of all the ceilings below.
    const std::string ten =
        "[ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 0 0, 2 1 0, 3 0 0, 3 1 0, 4 0 0, 4 1 0 ]";
    const std::string points = "Coordinate3 { point " + ten + " }\n";
    const std::string normals = "Normal { vector " + ten + " }\n";
    const std::string nested = "Separator {\n" + points + "Separator {\n" + points +
                               "Separator {\n" + points + "}\n}\n}\n";
    const std::string siblings = "Separator {\n" + points + "}\nSeparator {\n" + points +
                                 "}\nSeparator {\n" + points + "}\n";
    struct Row {
        const char* name;
        std::string scene;
        int ceiling;
        ErrorCode code;
        const char* err;
    };
    // Three nested lists hold 3 * 30 = 90 numbers at once, so 90 fits and 89 is refused at the
    // last number. Siblings and replaced lists hold only 30 at a time; were one not given back,
    // the second would reach 60 and pass 50.
    const Row rows[] = {
        {"three nested lists fit", nested, 90, Ok, ""},
        {"three nested lists pass the ceiling", nested, 89, WorkArrayFull,
         "Too many numbers in lists held at once (so far: 89)\n"},
        {"closed levels give their lists back", siblings, 50, Ok, ""},
        {"a replaced list is given back", points + points + points, 50, Ok, ""},
        {"normals count with the points", points + normals, 59, WorkArrayFull,
         "Too many numbers in lists held at once (so far: 59)\n"},
        {"points and normals fit", points + normals, 60, Ok, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options options;
        options.wholeScene = true;
        TestRun test("#VRML V1.0 ascii\n" + row.scene, options);
        // The ceiling belongs to the run, not to the options, so it is lowered after the run is
        // built and before translation starts.
        test.run.work.ceiling = row.ceiling;
        EXPECT_EQ(TranslateNodes(test.run, nullptr), row.code);
        EXPECT_EQ(test.Err(), row.err);
        // Holds for the refused rows too, where translation stops with lists still kept in open
        // levels.
        EXPECT_EQ(test.run.work.kept, 0);
    }
}

}  // namespace
}  // namespace meshcode
