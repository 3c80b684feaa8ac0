// Coordinate3 and Normal: the node's numbers become the current level's
// point (or normal) array, replacing one that the level read before.
#include "base/run.h"
#include "geometry/geometry.h"

namespace meshcode {

namespace {

// What sets the two node kinds apart, so that one reader, ReadVectorNode, serves both.
struct VectorNode {
    const char* progress;
    const char* tail;  // of the DEF comment
    bool isNormal;
};

const VectorNode kCoordinateNode = {"Coordinate3 Found!\n", "(Coordinate3)", false};
const VectorNode kNormalNode = {"Normal Found!\n", "(Normal)", true};

}  // namespace

// The first point sets both ends on all three axes, so found turns true only after the loop.
// Points (2, -1, 0) and then (1, 3, 0) give minimum (1, -1, 0) and maximum (2, 3, 0).
void MeasurePoint(PointBounds& bounds, const Point3& p) {
    const double point[3] = {p.x, p.y, p.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (!bounds.found || point[axis] < bounds.minimum[axis]) bounds.minimum[axis] = point[axis];
        if (!bounds.found || point[axis] > bounds.maximum[axis]) bounds.maximum[axis] = point[axis];
    }
    bounds.found = true;
}

static void MeasurePoints(PointBounds& bounds, const Point3* points, int count) {
    for (int i = 0; i < count; ++i) MeasurePoint(bounds, points[i]);
}

static ErrorCode ReadVectorNode(Run& run, TranslationState& state, char* line, const char* defName,
                                const VectorNode& node) {
    ScopeStack& stack = state.stack;
    Progress(run.report, "%s", node.progress);
    if (defName != nullptr) {
        // Written before the old array is released: a failure here leaves the level's array as it
        // was.
        ErrorCode code = WriteDefComment(run, stack.depth, "DEF", defName, node.tail);
        if (code != Ok) return code;
    }
    const char* prefix = "\tFor Replacement Deallocated";
    if (node.isNormal) {
        ReleaseNormalArray(run, stack, stack.depth, prefix);
    } else {
        ReleasePointArray(run, stack, stack.depth, prefix);
    }
    Scope& scope = Current(stack);
    // References into the current scope, so the assignments below change the level itself.
    Point3*& array = node.isNormal ? scope.normals : scope.points;
    std::int32_t& arrayCount = node.isNormal ? scope.normalCount : scope.pointCount;
    // An inherited array is left to its owner; after a failed read the level
    // holds none, so nothing is released twice.
    array = nullptr;
    arrayCount = 0;
    int count = 0;
    Point3* records = nullptr;
    // A normal is a direction, which moving the model's centre does not change; only points get
    // the centre.
    const double* subtract = node.isNormal ? nullptr : state.centre;
    ErrorCode code =
        ReadPointArray(run.report, line, count, run.work, 0, records, MainCursor(run), subtract);
    if (code != Ok) return code;
    array = records;
    // The reader counts numbers, the level counts points: 12 numbers make 4 points.
    arrayCount = count / 3;
    // Counted in numbers again, three to a point, so 4 points add 12.
    run.work.kept += 3 * arrayCount;  // until its level releases it
    // Bounds are taken only when the caller asks for them, and from points alone, since normals
    // have no place in space.
    if (!node.isNormal && state.measured != nullptr)
        MeasurePoints(*state.measured, array, arrayCount);
    Progress(run.report, "\tFound: %ld numeric entries (= %ld vertices) \n",
             static_cast<long>(count), static_cast<long>(count / 3));
    // The level already holds the array here, so a missing brace fails the node without losing
    // track of it.
    return ExpectCloseBrace(run, line, MainCursor(run));
}

ErrorCode HandleCoordinate3(Run& run, TranslationState& state, NodeKind, char* line,
                            const char* defName) {
    return ReadVectorNode(run, state, line, defName, kCoordinateNode);
}

ErrorCode HandleNormal(Run& run, TranslationState& state, NodeKind, char* line,
                       const char* defName) {
    return ReadVectorNode(run, state, line, defName, kNormalNode);
}

}  // namespace meshcode
