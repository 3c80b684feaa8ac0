// Geometry: Coordinate3 and Normal arrays, vertex ordering, indexed face and
// line sets and the primitives written for them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/driver.h"
#include "scan/scan.h"
#include "translate/translate.h"

namespace meshcode {

constexpr int kFaceBufferSize = 200;  // indices of one face, the ending -1 included

[[nodiscard]] ErrorCode HandleCoordinate3(Run& run, ScopeStack& stack, NodeKind kind, char* line,
                                          const char* defName);
[[nodiscard]] ErrorCode HandleNormal(Run& run, ScopeStack& stack, NodeKind kind, char* line,
                                     const char* defName);
[[nodiscard]] ErrorCode HandleShapeHints(Run& run, ScopeStack& stack, NodeKind kind, char* line,
                                         const char* defName);
[[nodiscard]] ErrorCode HandleIndexedSet(Run& run, ScopeStack& stack, NodeKind kind, char* line,
                                         const char* defName);

// "GL_CW" or "GL_CCW" for a vertex ordering, turned over by -rf.
const char* FrontFaceText(unsigned char vertexOrdering, bool reverseFaces);

// Reading state over one index array.
struct IndexReader {
    FILE* cursor;
    char* buffer;      // kLineBufferSize bytes
    const char* scan;  // read position in buffer
};

// Found with a complete face in `face` and its length in `count`; Ok when
// the array has ended; SyntaxError, ReadError or UnexpectedEof.
[[nodiscard]] ErrorCode ReadFace(Run& run, IndexReader& reader, std::int32_t face[kFaceBufferSize],
                                 int& count, NodeKind kind);
[[nodiscard]] ErrorCode ReadIndex(IndexReader& reader, std::int32_t& index);
Point3 FaceNormal(const Point3& p0, const Point3& p1, const Point3& p2);

// One emitter for all four variants; a null reader means the node has no
// such index array.
[[nodiscard]] ErrorCode EmitPrimitives(Run& run, IndexReader& coords, IndexReader* materials,
                                       IndexReader* normals, const Scope& scope, int depth,
                                       NodeKind kind);

}  // namespace meshcode
