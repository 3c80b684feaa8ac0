// ShapeHints: only the vertex ordering is honoured; it picks the glFrontFace
// argument and the sign of computed face normals.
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

ErrorCode HandleShapeHints(Run& run, TranslationState& state, NodeKind, char* line,
                           const char* defName) {
    ScopeStack& stack = state.stack;
    Progress(run.report, "ShapeHints Found!\n");
    if (defName != nullptr) {
        ErrorCode code = WriteDefComment(run, stack.depth, "DEF", defName, "(ShapeHints)");
        if (code != Ok) return code;
    }
    return ReadNodeValue(run, line, OrderingOfLine, Current(stack).vertexOrdering);
}

}  // namespace meshcode
