// Scope levels: the traversal state of each Separator, the DEF names of the
// grouping nodes in it, and the arrays it owns.
#include <cstring>
#include <new>

#include "base/run.h"
#include "scene/scene.h"

namespace meshcode {

void StartTranslation(TranslationState& state, const double* centre) {
    state.stack.depth = 0;
    InitRootScope(state.stack.level[0]);
    state.centre = centre;
    state.lodChildCounter = 0;
    state.materialBlockCounter = 0;
    state.matrixCounter = 0;
    state.vertexArrayCounter = 0;
    state.primitivePartArrays = 0;
}

void InitRootScope(Scope& scope) {
    scope.kind = RootKind;
    scope.subBraceDepth = 0;
    scope.lodBraceDepth = -1;
    scope.inLod = 0;
    scope.defCount = 0;
    scope.points = nullptr;
    scope.normals = nullptr;
    scope.pointCount = 0;
    scope.normalCount = 0;
    // No Material in force yet; the default shininess is appearance's to set.
    scope.materialCount = 0;
    scope.materialBlock = 0;
    scope.shininess = 0.0;
    scope.vertexOrdering = 1;
    scope.materialPerPart = 0;
    scope.normalPerFace = 0;
    scope.faceHints = 0;
}

ErrorCode RegisterDef(Run& run, Scope& scope, int level, const char* name) {
    if (scope.defCount == kDefEntries) {
        Report(run.report, "Warning: Maximum number of DEFs per indent reached ignoring: %s\n",
               name);
        return Ok;
    }
    DefEntry& entry = scope.defs[scope.defCount];
    entry.subBraceDepth = scope.subBraceDepth;
    std::size_t size = std::strlen(name) + 1;
    entry.name = new (std::nothrow) char[size];
    if (entry.name == nullptr) return OutOfMemory;
    std::memcpy(entry.name, name, size);
    ++scope.defCount;
    Progress(run.report, "\tAdded DEF[%d][%3.3d]!\n", level, scope.defCount - 1);
    return Ok;
}

bool OwnsPoints(const ScopeStack& stack, int level) {
    const Point3* points = stack.level[level].points;
    return points != nullptr && (level == 0 || points != stack.level[level - 1].points);
}

bool OwnsNormals(const ScopeStack& stack, int level) {
    const Point3* normals = stack.level[level].normals;
    return normals != nullptr && (level == 0 || normals != stack.level[level - 1].normals);
}

// The numbers of a level's block no longer count against the work array's
// ceiling.
static void GiveBack(Run& run, Point3*& block, std::int32_t& count) {
    ReleasePoints(block);
    run.work.kept -= 3 * count;
    block = nullptr;
    count = 0;
}

static void FreePoints(Run& run, Scope& scope, const char* prefix) {
    GiveBack(run, scope.points, scope.pointCount);
    Progress(run.report, "%s Coordinate3 array!\n", prefix);
}

static void FreeNormals(Run& run, Scope& scope, const char* prefix) {
    GiveBack(run, scope.normals, scope.normalCount);
    Progress(run.report, "%s Normal array!\n", prefix);
}

void ReleasePointArray(Run& run, ScopeStack& stack, int level, const char* prefix) {
    if (OwnsPoints(stack, level)) FreePoints(run, stack.level[level], prefix);
}

void ReleaseNormalArray(Run& run, ScopeStack& stack, int level, const char* prefix) {
    if (OwnsNormals(stack, level)) FreeNormals(run, stack.level[level], prefix);
}

static void ReleaseDefNames(Run& run, Scope& scope, int level, const char* prefix) {
    for (int k = 0; k < scope.defCount; ++k) {
        delete[] scope.defs[k].name;
        scope.defs[k].name = nullptr;
        Progress(run.report, "%s DEF[%d][%3.3d]!\n", prefix, level, k);
    }
    scope.defCount = 0;
}

void ReleaseScope(Run& run, ScopeStack& stack, int level, const char* prefix) {
    ReleaseDefNames(run, stack.level[level], level, prefix);
    ReleasePointArray(run, stack, level, prefix);
    ReleaseNormalArray(run, stack, level, prefix);
}

void ReleaseOpenLevels(Run& run, ScopeStack& stack, const char* prefix) {
    // Ownership is decided for all levels first: released one by one, a level
    // that inherited its parent's array would no longer match the parent's
    // (already released) pointer and would release it a second time.
    bool ownsPoints[kScopeLevels];
    bool ownsNormals[kScopeLevels];
    for (int level = 1; level <= stack.depth; ++level) {
        ownsPoints[level] = OwnsPoints(stack, level);
        ownsNormals[level] = OwnsNormals(stack, level);
    }
    for (int level = 1; level <= stack.depth; ++level) {
        Scope& scope = stack.level[level];
        ReleaseDefNames(run, scope, level, prefix);
        if (ownsPoints[level]) FreePoints(run, scope, prefix);
        if (ownsNormals[level]) FreeNormals(run, scope, prefix);
    }
}

// Level 0 is never released during the translation; its arrays and names
// are given back at its end, silently, so that a run leaves nothing behind.
void ReleaseRootLevel(Run& run, ScopeStack& stack) {
    Scope& root = stack.level[0];
    for (int k = 0; k < root.defCount; ++k) delete[] root.defs[k].name;
    root.defCount = 0;
    GiveBack(run, root.points, root.pointCount);
    GiveBack(run, root.normals, root.normalCount);
}

}  // namespace meshcode
