// The scene as the translation walks it: the scope stack with its DEF
// registry, node kinds and the handler signature, grouping nodes with
// level-of-detail selection, and the skipping of nodes that are not translated.
#pragma once

#include <cstdint>
#include <string>

#include "base/base.h"
#include "scan/scan.h"

namespace meshcode {

constexpr int kScopeLevels = 100;
constexpr int kDefEntries = 50;

// Carried by each table row and passed to its handler. Kinds below
// FirstGroupingKind are content nodes.
enum NodeKind : unsigned char {
    RootKind = 0,
    PropertyKind = 1,
    ShapeKind = 2,  // Cube, Sphere, Cone, Cylinder (rows present under -x only)
    TransformKind = 3,
    FaceSetKind = 4,
    LineSetKind = 5,
    FirstGroupingKind = 6,
    SeparatorKind = 7,
    GroupKind = 8,
    SwitchKind = 9,
    LodKind = 10,
    TransformSeparatorKind = 11,
    CloseBraceKind = 12,
    OpenBraceKind = 123,  // the character code of "{"
};

// How the parts of primitive shapes take the current material's values:
// by part every part a value of its own, by face only a Cube's faces.
// Face and line sets follow them too under -x: by part or face their
// materialIndex gives one index per face, per vertex one per vertex (with
// -1 ends); the bindings that are not indexed take the materials in order
// instead (per vertex: the material of the vertex's point), and OVERALL or
// DEFAULT given takes the first. A line set's part is a segment.
constexpr unsigned char kMaterialPerPart = 1;
constexpr unsigned char kMaterialPerFace = 2;
constexpr unsigned char kMaterialPerVertex = 3;
constexpr unsigned char kMaterialOverall = 4;
constexpr unsigned char kIndexedBinding = 4;  // added to the first three: *_INDEXED
// A NormalBinding under -x: by face (or part) the normals in order, or
// indexed one per face; per vertex not indexed, the normal of each
// vertex's point (the normal index is the coordinate index). A line set's
// part is a segment. OVERALL reads the normals as no binding does, except
// that without normalIndex they are computed (with DEFAULT or none, each
// vertex then takes the normal of its point).
constexpr unsigned char kNormalPerFace = 1;
constexpr unsigned char kNormalPerFaceIndexed = 2;
constexpr unsigned char kNormalPerVertex = 3;
constexpr unsigned char kNormalPerPart = 4;
constexpr unsigned char kNormalPerPartIndexed = 5;
constexpr unsigned char kNormalOverall = 6;

struct DefEntry {
    std::int32_t subBraceDepth;  // sub-brace depth at registration
    char* name;                  // owned copy
};

struct Scope {
    unsigned char kind;
    std::int32_t subBraceDepth;  // open Group/Switch/LOD/TransformSeparator braces
    std::int32_t lodBraceDepth;  // sub-brace depth of the open LOD's brace, -1: none
    unsigned char inLod;         // 1 while this level lies inside an LOD
    std::int32_t defCount;
    DefEntry defs[kDefEntries];
    Point3* points;
    Point3* normals;
    std::int32_t pointCount;
    std::int32_t normalCount;
    // The Material in force, as appearance reads it and starts the root level
    // (StartMaterial): its element count (0: none), the block number of its
    // arrays, its shininess.
    std::int32_t materialCount;
    std::int32_t materialBlock;
    double shininess;               // OpenGL scale, 0 to 128
    unsigned char vertexOrdering;   // 0 clockwise, 1 counterclockwise
    unsigned char materialPerPart;  // a kMaterial... binding, 0: none given
    unsigned char normalPerFace;    // a kNormalPer... binding, 0: none (-x only)
    unsigned char faceHints;        // kHints... bits of the ShapeHints in force (-x only)
};

// What the ShapeHints in force say of the faces after them, under -x.
constexpr unsigned char kHintsKnownOrdering = 1;  // vertexOrdering CLOCKWISE or COUNTERCLOCKWISE
constexpr unsigned char kHintsSolid = 2;          // shapeType SOLID
constexpr unsigned char kHintsAnyFaces = 4;  // faceType UNKNOWN_FACE_TYPE: faces may be concave

struct ScopeStack {
    Scope level[kScopeLevels];
    std::int32_t depth = 0;
};

inline Scope& Current(ScopeStack& stack) { return stack.level[stack.depth]; }
inline const Scope& Current(const ScopeStack& stack) { return stack.level[stack.depth]; }

// What the run's mode asks of the handlers, chosen once beside the node
// table; no handler looks at the switches themselves.
struct NodeBehaviours {
    bool readsScaleOrientation = false;  // a Transform's scaleOrientation turns its scale axes
    bool emptyIndexIsNone = false;       // "materialIndex [ ]" (or normalIndex) is no such field
    bool facesGrow = false;              // a face may have any number of vertices
    bool listsGrow = false;              // a number list may outgrow the work array
    bool vrmlLists = false;              // "[ ]" is empty, a field name ends a list
    bool emptySetsWriteNothing = false;  // a set that draws no face writes no lines
    bool restoresStrings = false;        // strings come from the laid-out copy, with stand-ins
    bool materialDefaults = false;       // a Material without values sets one default element
    bool vrmlBindings = false;           // bindings and index lists read as VRML 1.0 readers do
    bool unlitLines = false;             // line sets drawn unlit in their material's colour
    bool faceSides = false;              // ShapeHints decide culling and two-sided lighting
    bool splitsConcaveFaces = false;     // where faces may be concave, those that are are triangles
    bool outlineNormals = false;  // a face whose first three points lie on a line is still lit
};

// The box around the points read, where a pass measures them.
struct PointBounds {
    bool found = false;
    double minimum[3] = {0.0, 0.0, 0.0};
    double maximum[3] = {0.0, 0.0, 0.0};
};

// How the array of a unit primitive part is drawn, kept from its one
// tessellation so that every later shape writes its draw calls without it:
// `strips` strips of `stripRows` rows, the first from row `stripFirst`;
// strips of quads drawn as one call of `indices` triangle indices where
// that is not 0.
struct UnitPartLayout {
    const char* mode = nullptr;
    int strips = 0;
    int stripFirst = 0;
    int stripRows = 0;
    int rows = 0;
    int indices = 0;
};

constexpr int kUnitPartCount = 6;

// What only the translation uses, fresh for each one: the scope stack, the
// centre subtracted from every point, the behaviours of the mode, and the
// counters that number or select what it writes.
struct TranslationState {
    ScopeStack stack;
    NodeBehaviours behaviours;
    const double* centre = nullptr;    // nullptr: none
    int lodChildCounter = 0;           // children of the open LOD so far
    int materialBlockCounter = 0;      // Materials written as arrays so far
    int matrixCounter = 0;             // MatrixTransform matrices written so far
    int vertexArrayCounter = 0;        // face and line sets written as vertex arrays so far
    PointBounds* measured = nullptr;   // Coordinate3 points are gathered here (-c under -x)
    unsigned primitivePartArrays = 0;  // bits of the unit primitive parts written as arrays
    UnitPartLayout primitivePartLayout[kUnitPartCount];  // of the parts with their bit set
};

// Level 0 initialised and nothing counted; `centre` as TranslationState has it.
// The material in force is appearance's to start (StartMaterial).
void StartTranslation(TranslationState& state, const double* centre);

// Whether the current level lies in the second or a later child of the open
// LOD, whose content nodes are skipped.
inline bool InSkippedLodChild(const TranslationState& state) {
    return state.lodChildCounter > 1 && Current(state.stack).inLod;
}

// One signature for every handler: the contract.
// - It receives the line of its keyword in `line`, the line buffer
//   (kLineBufferSize bytes) of cursor 0, blanked through the keyword, and
//   the DEF name in front of the keyword (`defName`, or nullptr); `kind` is
//   its row's kind.
// - It reads its node's further lines from cursor 0 into the same buffer
//   (ReadLine); cursors 1 and 2 are only for the second and third index
//   array of a face or line set, and where they stand afterwards does not
//   matter.
// - It returns with cursor 0 after the last line of its node, the line that
//   ends the node left in `line`: the dispatcher reads on from there, and
//   under -x takes cursor 0's position (TellPosition) right after the
//   handler as the end of a DEF'd node's text.
// - How it finds its end, and what the end of input before that means, is
//   its end rule (NodeEnd, named for each handler beside the node table).
// - It returns Ok or the code of the run after printing its message; a
//   string or container that cannot grow throws std::bad_alloc through it,
//   and the translation ends with OutOfMemory once it has released the
//   open levels.
using NodeHandler = ErrorCode (*)(Run& run, TranslationState& state, NodeKind kind, char* line,
                                  const char* defName);

// ---- scope stack and DEF registry ---------------------------------------

void InitRootScope(Scope& scope);
ErrorCode RegisterDef(Run& run, Scope& scope, int level, const char* name);
// Whether the level owns its arrays: set, and (above 0) not the parent's.
bool OwnsPoints(const ScopeStack& stack, int level);
bool OwnsNormals(const ScopeStack& stack, int level);
void ReleaseScope(Run& run, ScopeStack& stack, int level, const char* prefix);
void ReleasePointArray(Run& run, ScopeStack& stack, int level, const char* prefix);
void ReleaseNormalArray(Run& run, ScopeStack& stack, int level, const char* prefix);
// Releases levels 1..depth at the end of input or after a failure; ownership
// of every level is decided before any level is released.
void ReleaseOpenLevels(Run& run, ScopeStack& stack, const char* prefix);
// Gives back level 0's names and arrays, without progress lines.
void ReleaseRootLevel(Run& run, ScopeStack& stack);

// Writes "<filler>/*** <lead>: <name> <tail> ***/" and a line end at `depth`
// for a node given a DEF name; the name cannot end the comment.
ErrorCode WriteDefComment(Run& run, int depth, const char* lead, const char* defName,
                          const char* tail);

// ---- messages the translation and the centre pre-pass share -------------

// Unsupported after its message.
ErrorCode ReportNestedLod(Run& run);
// Ok for 0; SyntaxError after the message naming how many close braces are missing.
ErrorCode ReportMissingCloseBraces(Run& run, int count);

// ---- handlers -----------------------------------------------------------

ErrorCode HandleSeparator(Run& run, TranslationState& state, NodeKind kind, char* line,
                          const char* defName);
ErrorCode HandleGroup(Run& run, TranslationState& state, NodeKind kind, char* line,
                      const char* defName);
ErrorCode HandleCloseBrace(Run& run, TranslationState& state, NodeKind kind, char* line,
                           const char* defName);
ErrorCode HandleIgnoredNode(Run& run, TranslationState& state, NodeKind kind, char* line,
                            const char* defName);

// Skips by brace counting; startCount is 1 when the opening brace was seen.
ErrorCode SkipNode(Run& run, char* line, InputCursor* cursor, int startCount);
// Finds and consumes the closing brace of a translated node.
ErrorCode ExpectCloseBrace(Run& run, char* line, InputCursor* cursor);
// Reads the node's lines from `line` to its closing brace (or the end of the
// input), letting each line update `value`; ReadError after a failed read.
using LineValue = unsigned char (*)(const char* line, unsigned char value);
ErrorCode ReadNodeValue(Run& run, char* line, LineValue ofLine, unsigned char& value);

}  // namespace meshcode
