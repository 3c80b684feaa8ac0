// Temporary definitions so the library links while the geometry handlers are
// written. Each is removed when its real definition lands; none may remain.
#include "driver/run.h"
#include "geometry/geometry.h"

namespace meshcode {

ErrorCode HandleCoordinate3(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleNormal(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleShapeHints(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleIndexedSet(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
const char* FrontFaceText(unsigned char, bool) { return ""; }
ErrorCode ReadFace(Run&, IndexReader&, std::int32_t*, int&, NodeKind) { return SyntaxError; }
ErrorCode ReadIndex(IndexReader&, std::int32_t&) { return SyntaxError; }
Point3 FaceNormal(const Point3&, const Point3&, const Point3&) { return Point3{0, 0, 0}; }
ErrorCode EmitPrimitives(Run&, IndexReader&, IndexReader*, IndexReader*, const Scope&, int, NodeKind) { return SyntaxError; }

}  // namespace meshcode
