/*
 * Checks which level of a ScopeStack owns its point, normal and DEF storage, and that releasing a
 * level frees that storage and nothing inherited. The tests build levels by hand: InitRootScope
 * prepares level 0, Push copies the top level, and a new pointer in the copy makes that level an
 * owner. Ownership is then read through OwnsPoints and OwnsNormals, or from the messages the
 * release calls write to the TestRun. Arrays those calls leave alone are freed by the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/run.h"
#include "support/test_support.h"
#include "scene/scene.h"

namespace meshcode {
namespace {

using testing::TestRun;

// Three numbers make a point, so `count` may be at most 3: NewPoints(3) uses all nine.
Point3* NewPoints(int count) {
    static const double numbers[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return MakePoints(numbers, 3 * count, nullptr);
}

// A level copies its parent; only the kind and the brace state are fresh.
void Push(ScopeStack& stack) {
    stack.level[stack.depth + 1] = stack.level[stack.depth];
    ++stack.depth;
    // The copied count would make the new level claim the DEF entries registered in its parent.
    Current(stack).defCount = 0;
}

TEST(ScopeStack, AnArrayBelongsToTheLevelThatDiffersFromItsParent) {
    auto stack = std::make_unique<ScopeStack>();
    InitRootScope(stack->level[0]);
    EXPECT_FALSE(OwnsPoints(*stack, 0));
    stack->level[0].points = NewPoints(2);
    EXPECT_TRUE(OwnsPoints(*stack, 0));
    Push(*stack);
    EXPECT_FALSE(OwnsPoints(*stack, 1));
    stack->level[1].normals = NewPoints(1);
    EXPECT_TRUE(OwnsNormals(*stack, 1));
    EXPECT_FALSE(OwnsNormals(*stack, 0));
    ReleasePoints(stack->level[1].normals);
    ReleasePoints(stack->level[0].points);
}

// Three open levels: 1 inherits level 0's points, 2 has its own, 3 inherits
// level 2's. Released at the end of input, each array goes exactly once and
// only its owner says so.
TEST(ScopeStack, OpenLevelsReleaseEveryOwnedArrayOnce) {
    Options options;
    options.debugOutput = true;
    TestRun test("", options);
    auto stack = std::make_unique<ScopeStack>();
    InitRootScope(stack->level[0]);
    Point3* rootPoints = NewPoints(3);
    stack->level[0].points = rootPoints;
    Push(*stack);
    Push(*stack);
    stack->level[2].points = NewPoints(2);
    stack->level[2].normals = NewPoints(1);
    Push(*stack);
    ASSERT_EQ(RegisterDef(test.run, stack->level[3], 3, "Deep"), Ok);
    ReleaseOpenLevels(test.run, *stack, "Safety Net: deallocated");
    // Level 3 holds the same two pointers as level 2, yet each array is named once; the DEF is its
    // own.
    EXPECT_EQ(test.Out(),
              "\tAdded DEF[3][000]!\n"
              "Safety Net: deallocated Coordinate3 array!\n"
              "Safety Net: deallocated Normal array!\n"
              "Safety Net: deallocated DEF[3][000]!\n");
    EXPECT_EQ(stack->level[2].points, nullptr);
    EXPECT_EQ(stack->level[2].pointCount, 0);
    EXPECT_EQ(stack->level[0].points, rootPoints);  // level 0 is not released here
    ReleasePoints(rootPoints);
}

TEST(ScopeStack, ClosingALevelLeavesTheParentsArrays) {
    Options options;
    options.debugOutput = true;
    TestRun test("", options);
    auto stack = std::make_unique<ScopeStack>();
    InitRootScope(stack->level[0]);
    stack->level[0].points = NewPoints(3);
    stack->level[0].pointCount = 3;
    Push(*stack);
    // Level 1 holds only inherited pointers and no DEF, so its release writes nothing.
    ReleaseScope(test.run, *stack, 1, "\tDeallocated");
    EXPECT_EQ(test.Out(), "");
    stack->level[1].points = NewPoints(1);
    ReleasePointArray(test.run, *stack, 1, "\tFor Replacement Deallocated");
    EXPECT_EQ(test.Out(), "\tFor Replacement Deallocated Coordinate3 array!\n");
    EXPECT_EQ(stack->level[0].pointCount, 3);
    ReleasePoints(stack->level[0].points);
}

TEST(ScopeStack, RegisteredNamesAreCopiedWhole) {
    TestRun test("");
    Scope scope;
    InitRootScope(scope);
    scope.subBraceDepth = 2;
    std::string longName(300, 'n');
    ASSERT_EQ(RegisterDef(test.run, scope, 0, longName.c_str()), Ok);
    ASSERT_EQ(scope.defCount, 1);
    EXPECT_EQ(scope.defs[0].subBraceDepth, 2);
    EXPECT_EQ(std::string(scope.defs[0].name), longName);
    // The entry's name is a new[] copy, and no release call runs on this scope, so the test
    // deletes it.
    delete[] scope.defs[0].name;
}

}  // namespace
}  // namespace meshcode
