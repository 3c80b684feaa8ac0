// ShapeHints: the vertex ordering picks the glFrontFace argument and the
// sign of computed face normals. Under -x the node also says which faces are
// culled: those of a solid shape type with a known ordering.
#include <cstring>

#include "base/run.h"
#include "geometry/geometry.h"

namespace meshcode {

const char* FrontFaceText(unsigned char vertexOrdering, bool reverseFaces) {
    static const char* const kFrontFace[] = {"GL_CW", "GL_CCW", "GL_CW"};
    const int ordering = vertexOrdering != 0 ? 1 : 0;
    return kFrontFace[ordering + (reverseFaces ? 1 : 0)];
}

// "COUNTERCLOCKWISE" is tested first: it holds "CLOCKWISE".
static unsigned char OrderingOfLine(const char* line, unsigned char ordering) {
    if (std::strstr(line, "COUNTERCLOCKWISE") != nullptr) return 1;
    if (std::strstr(line, "CLOCKWISE") != nullptr) return 0;
    if (std::strstr(line, "UNKNOWN_ORDERING") != nullptr) return 1;
    return ordering;
}

// Each ShapeHints node gives its fields not written their defaults: an
// unknown ordering, an unknown shape type and convex faces.
static unsigned char HintsOfLine(const char* line, unsigned char hints) {
    if (std::strstr(line, "CLOCKWISE") != nullptr) hints |= kHintsKnownOrdering;
    if (std::strstr(line, "UNKNOWN_ORDERING") != nullptr) hints &= ~kHintsKnownOrdering;
    if (std::strstr(line, "SOLID") != nullptr) hints |= kHintsSolid;
    if (std::strstr(line, "UNKNOWN_SHAPE_TYPE") != nullptr) hints &= ~kHintsSolid;
    if (std::strstr(line, "UNKNOWN_FACE_TYPE") != nullptr) hints |= kHintsAnyFaces;
    if (std::strstr(line, "CONVEX") != nullptr) hints &= ~kHintsAnyFaces;
    return hints;
}

// The node's lines are read once, for the ordering and then the hints.
static unsigned char BothOfLine(const char* line, unsigned char both) {
    const unsigned char ordering = OrderingOfLine(line, both & 1);
    return static_cast<unsigned char>(ordering | HintsOfLine(line, both >> 1) << 1);
}

ErrorCode HandleShapeHints(Run& run, TranslationState& state, NodeKind, char* line,
                           const char* defName) {
    ScopeStack& stack = state.stack;
    Progress(run.report, "ShapeHints Found!\n");
    if (defName != nullptr) {
        ErrorCode code = WriteDefComment(run, stack.depth, "DEF", defName, "(ShapeHints)");
        if (code != Ok) return code;
    }
    Scope& scope = Current(stack);
    if (!state.behaviours.faceSides) {
        return ReadNodeValue(run, line, OrderingOfLine, scope.vertexOrdering);
    }
    unsigned char both = scope.vertexOrdering;
    const ErrorCode code = ReadNodeValue(run, line, BothOfLine, both);
    scope.vertexOrdering = both & 1;
    scope.faceHints = both >> 1;
    return code;
}

ErrorCode WriteFaceSides(Run& run, const NodeBehaviours& behaviours, int depth, bool culled,
                         bool twoSided) {
    if (!behaviours.faceSides) return Ok;
    const char* filler = Filler(run, depth);
    return WriteF(CodeOut(run),
                  "%sgl%s(GL_CULL_FACE);\n%sglLightModeli(GL_LIGHT_MODEL_TWO_SIDE, %s);\n", filler,
                  culled ? "Enable" : "Disable", filler, twoSided ? "GL_TRUE" : "GL_FALSE");
}

// The face type plays no part in the sides drawn.
static unsigned char SideHints(const Scope& scope) {
    return scope.faceHints & (kHintsKnownOrdering | kHintsSolid);
}

bool FacesCulled(const Scope& scope) {
    return SideHints(scope) == (kHintsKnownOrdering | kHintsSolid);
}

bool BothSidesLit(const Scope& scope) { return SideHints(scope) == kHintsKnownOrdering; }

}  // namespace meshcode
