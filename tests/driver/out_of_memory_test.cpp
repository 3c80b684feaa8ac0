// Any allocation of a conversion may fail. Each one in turn is made to fail:
// the run must end with code 11 and its message, and give back every block
// it took, also those of the scope levels still open at that moment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "support/allocation_failures.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

const char* const kScene =
    "#VRML V1.0 ascii\n"
    "DEF Root Separator {\n"
    "  Info { string \"a model\" }\n"
    "  DEF Turn Transform { translation 1 2 3 rotation 0 0 1 0.5 scaleFactor 2 2 2 }\n"
    "  MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }\n"
    "  Material { diffuseColor [ 1 0 0, 0 1 0 ] transparency [ 0.5 ] }\n"
    "  Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
    "  Normal { vector [ 0 0 1 ] }\n"
    "  DEF Inner Separator {\n"
    "    ShapeHints { vertexOrdering CLOCKWISE }\n"
    "    IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1, 0, 1, 2, 3, -1 ]\n"
    "      materialIndex [ 0, 1, 0 ]\n"
    "      normalIndex [ 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, 0, -1 ] }\n"
    "    IndexedLineSet { coordIndex [ 0, 1, 2, -1 ] }\n"
    "  }\n"
    "  LOD { range [ 1 ]\n"
    "    Separator {\n      IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n    }\n"
    "    Separator {\n      IndexedFaceSet { coordIndex [ 0, 2, 3, -1 ] }\n    }\n"
    "  }\n"
    "}\n";

// Shapes, USE and Switch exist only in whole-scene mode.
const char* const kWholeScene =
    "#VRML V1.0 ascii\n"
    "Separator {\n"
    "  MaterialBinding { value PER_PART }\n"
    "  DEF Red Material { diffuseColor [ 1 0 0, 0 0 1 ] }\n"
    "  DEF Box Separator {\n    Cube { width 2 }\n  }\n"
    "  Switch {\n    whichChild 1\n"
    "    Sphere { radius 0.5 }\n"
    "    DEF Both Group {\n      Cone { }\n      USE Box\n    }\n"
    "  }\n"
    "  Translation { translation 3 0 0 }\n"
    "  USE Red\n"
    "  Cylinder { parts ALL }\n"
    "  USE Both\n"
    "}\n";

// Under -x a list longer than the first work array grows it, and the grown
// array becomes the node's points; the point list here does so twice over
// (once for the points, once for the normals).
std::string GrowingLists() {
    std::string list;
    for (int k = 0; k < 34000; ++k) list += std::to_string(k % 5) + " 1 0,\n";
    return "#VRML V1.0 ascii\nSeparator {\n  Coordinate3 { point [\n" + list +
           "  ] }\n  Normal { vector [\n" + list +
           "  ] }\n  IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n}\n";
}
const std::string kGrowingLists = GrowingLists();

struct Attempt {
    int code;
    std::string err;
    long allocations;  // made by the run
    long keptAfter;    // blocks the run did not give back
    long madeBefore;   // AllocationsMade() as the run started
};

Attempt ConvertFailing(const TempDir& dir, const std::vector<std::string>& switches, long failAt) {
    std::vector<std::string> args = {"meshcode"};
    args.insert(args.end(), switches.begin(), switches.end());
    for (const char* name : {"scene.wrl", "code.c", "head.h", "data.c"}) {
        args.push_back(dir.File(name));
    }
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    char* errText = nullptr;
    std::size_t errSize = 0;
    FILE* out = std::fopen("/dev/null", "w");
    FILE* err = open_memstream(&errText, &errSize);
    Attempt attempt;
    const long madeBefore = AllocationsMade();
    const long heldBefore = AllocationsHeld();
    attempt.madeBefore = madeBefore;
    FailAllocation(failAt);
    attempt.code = RunMeshcode(static_cast<int>(args.size()), argv.data(), out, err, FixedClock);
    FailAllocation(0);
    attempt.allocations = AllocationsMade() - madeBefore;
    attempt.keptAfter = AllocationsHeld() - heldBefore;
    std::fclose(out);
    std::fclose(err);
    attempt.err.assign(errText, errSize);
    std::free(errText);
    return attempt;
}

// The classic scene with a node drawn twice more at its end: one function,
// two calls.
const std::string kInstances =
    std::string(kScene).substr(0, std::strlen(kScene) - 2) + "  USE Inner\n  USE Inner\n}\n";

bool EndsWithCodeEleven(const std::string& err) {
    const std::string ending = "Error allocating memory\nError code 11 detected - aborted\n";
    return err.size() >= ending.size() &&
           err.compare(err.size() - ending.size(), ending.size(), ending) == 0;
}

TEST(OutOfMemory, EveryFailedAllocationEndsTheRunAndKeepsNothing) {
    struct Row {
        const char* name;
        const char* input;
        std::vector<std::string> switches;
    };
    const Row rows[] = {
        {"classic", kScene, {"-it"}},
        {"computed centre, progress lines", kScene, {"-c", "-d", "-it"}},
        {"vertex arrays", kScene, {"-va", "-it", "-rf", "-f2"}},
        {"whole scene", kWholeScene, {"-x", "-it"}},
        {"instances measured for the centre", kInstances.c_str(), {"-x", "-va", "-it", "-c"}},
        {"whole scene as vertex arrays", kScene, {"-x", "-va", "-it"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), row.input);
        // The first run also makes what the library keeps for later runs.
        ConvertFailing(dir, row.switches, 0);
        const Attempt whole = ConvertFailing(dir, row.switches, 0);
        ASSERT_EQ(whole.code, 0) << whole.err;
        EXPECT_EQ(whole.keptAfter, 0);
        ASSERT_GT(whole.allocations, 10);
        for (long n = 1; n <= whole.allocations; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            const Attempt failed = ConvertFailing(dir, row.switches, n);
            EXPECT_EQ(failed.code, 11);
            EXPECT_EQ(failed.keptAfter, 0);
            EXPECT_TRUE(EndsWithCodeEleven(failed.err)) << failed.err;
            if (HasFailure()) return;  // one allocation's report is enough
        }
    }
}

// A scene whose lists outgrow the first work array makes too many small
// allocations to fail each in turn; here each plain block (the work array,
// its growth, the fresh array after a list became the points) fails in
// turn, and each must end the run as any other failed allocation does.
TEST(OutOfMemory, EveryFailedBlockOfAGrowingWorkArrayEndsTheRun) {
    struct Row {
        const char* name;
        std::vector<std::string> switches;
    };
    const Row rows[] = {
        {"whole scene", {"-x"}},
        {"centre computed", {"-x", "-c"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), kGrowingLists);
        ConvertFailing(dir, row.switches, 0);
        const Attempt whole = ConvertFailing(dir, row.switches, 0);
        ASSERT_EQ(whole.code, 0) << whole.err;
        long blocks[64];
        const int count = BlockAllocations(whole.madeBefore, blocks, 64);
        // The first array, and for each of the two lists a growth and a fresh array.
        ASSERT_GE(count, 5);
        for (int i = 0; i < count; ++i) {
            const long n = blocks[i] - whole.madeBefore;
            SCOPED_TRACE("allocation " + std::to_string(n));
            const Attempt failed = ConvertFailing(dir, row.switches, n);
            EXPECT_EQ(failed.code, 11);
            EXPECT_EQ(failed.keptAfter, 0);
            EXPECT_TRUE(EndsWithCodeEleven(failed.err)) << failed.err;
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace meshcode::testing
