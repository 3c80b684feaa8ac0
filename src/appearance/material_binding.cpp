// MaterialBinding (whole-scene mode): whether the parts of primitive shapes
// take the current Material's successive values or all take the first.
#include <cstring>
#include <string>

#include "appearance/appearance.h"
#include "base/run.h"

namespace meshcode {

// The bindings by part (indexed or not) give each part its own material,
// those by face each face of a Cube (a Cone or Cylinder takes the first for
// the whole shape, as VRML 1.0 reads them); every other value gives all
// parts the first.
static unsigned char BindingOfLine(const char* line, unsigned char perPart) {
    const unsigned char indexed = std::strstr(line, "_INDEXED") != nullptr ? kIndexedBinding : 0;
    if (std::strstr(line, "PER_PART") != nullptr) return kMaterialPerPart + indexed;
    if (std::strstr(line, "PER_FACE") != nullptr) return kMaterialPerFace + indexed;
    if (std::strstr(line, "PER_VERTEX") != nullptr) return kMaterialPerVertex + indexed;
    for (const char* word : {"OVERALL", "DEFAULT"}) {
        if (std::strstr(line, word) != nullptr) return kMaterialOverall;
    }
    return perPart;
}

// By face a set takes one normal per face, by part one per part (a face
// set's part is a face, a line set's a segment): the normals in order, or
// indexed one normal index per face or part; per vertex not indexed, the
// normal of each vertex's point; every other value leaves the normals as
// they are read without a binding.
static unsigned char NormalBindingOfLine(const char* line, unsigned char perFace) {
    if (std::strstr(line, "PER_FACE_INDEXED") != nullptr) return kNormalPerFaceIndexed;
    if (std::strstr(line, "PER_PART_INDEXED") != nullptr) return kNormalPerPartIndexed;
    if (std::strstr(line, "PER_FACE") != nullptr) return kNormalPerFace;
    if (std::strstr(line, "PER_PART") != nullptr) return kNormalPerPart;
    if (std::strstr(line, "PER_VERTEX_INDEXED") != nullptr) return 0;
    if (std::strstr(line, "PER_VERTEX") != nullptr) return kNormalPerVertex;
    if (std::strstr(line, "OVERALL") != nullptr) return kNormalOverall;
    if (std::strstr(line, "DEFAULT") != nullptr) return 0;
    return perFace;
}

// Both binding nodes: the DEF comment, then the value, which a node without
// one sets back to none (the default binding).
static ErrorCode ReadBindingNode(Run& run, TranslationState& state, char* line, const char* defName,
                                 const char* node, LineValue ofLine, unsigned char& value) {
    Progress(run.report, "%s Found!\n", node);
    if (defName != nullptr) {
        const std::string kind = std::string("(") + node + ")";
        ErrorCode code = WriteDefComment(run, state.stack.depth, "DEF", defName, kind.c_str());
        if (code != Ok) return code;
    }
    value = 0;
    return ReadNodeValue(run, line, ofLine, value);
}

ErrorCode HandleNormalBinding(Run& run, TranslationState& state, NodeKind, char* line,
                              const char* defName) {
    return ReadBindingNode(run, state, line, defName, "NormalBinding", NormalBindingOfLine,
                           Current(state.stack).normalPerFace);
}

ErrorCode HandleMaterialBinding(Run& run, TranslationState& state, NodeKind, char* line,
                                const char* defName) {
    return ReadBindingNode(run, state, line, defName, "MaterialBinding", BindingOfLine,
                           Current(state.stack).materialPerPart);
}

}  // namespace meshcode
