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
constexpr double kDefaultShininess = 25.6;  // VRML's 0.2 on the OpenGL scale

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
    std::int32_t materialCount;
    std::int32_t materialBlock;
    double shininess;               // OpenGL scale, 0 to 128
    unsigned char vertexOrdering;   // 0 clockwise, 1 counterclockwise
    unsigned char materialPerPart;  // 1: parts of primitive shapes take successive materials
};

struct ScopeStack {
    Scope level[kScopeLevels];
    std::int32_t depth = 0;
};

inline Scope& Current(ScopeStack& stack) { return stack.level[stack.depth]; }

// What only the translation uses, fresh for each one: the scope stack, the
// centre subtracted from every point, and the counters that number or
// select what it writes.
struct TranslationState {
    ScopeStack stack;
    const double* centre = nullptr;  // nullptr: none
    int lodChildCounter = 0;         // children of the open LOD so far
    int materialBlockCounter = 0;    // Materials written as arrays so far
    int matrixCounter = 0;           // MatrixTransform matrices written so far
    int vertexArrayCounter = 0;      // face and line sets written as vertex arrays so far
    unsigned primitivePartArrays = 0;  // bits of the unit primitive parts written as arrays
};

// Level 0 initialised and nothing counted; `centre` as TranslationState has it.
void StartTranslation(TranslationState& state, const double* centre);

// One signature for every handler. `line` is the line buffer (kLineBufferSize
// bytes) blanked through the keyword; `defName` is the DEF name or nullptr.
// A string or container that cannot grow throws std::bad_alloc through the
// handler; the translation ends with OutOfMemory there, once it has released
// the open levels.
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
void ReleaseRootLevel(ScopeStack& stack);

// Writes "<filler>/*** <lead>: <name> <tail> ***/" and a line end at `depth`
// for a node given a DEF name; the name cannot end the comment.
ErrorCode WriteDefComment(Run& run, int depth, const char* lead, const char* defName,
                          const char* tail);

// ---- messages the translation and the centre pre-pass share -------------

// Unsupported after its message.
ErrorCode ReportNestedLod(Run& run);
// Ok for 0; SyntaxError after the message naming how many close braces are missing.
ErrorCode ReportMissingCloseBraces(Run& run, int count);

// ---- colour arrays ------------------------------------------------------

// The four colour arrays a Material writes, in the order of its fields and
// of the material lines that use them.
enum ColourArray : unsigned char {
    AmbientArray,
    DiffuseArray,
    SpecularArray,
    EmissiveArray,
    kColourArrays
};

// "Mat<object name><block with at least four digits>", e.g. "MatCube0003".
std::string MaterialBlockName(const std::string& objectName, int block);
// The block name after the array's prefix, e.g. "diffMatCube0003".
std::string ColourArrayName(const std::string& objectName, ColourArray array, int block);
// One "<filler>glMaterialfv(_MAT_FACE, <parameter>, <array name><after>);" line
// per colour array of the block, in array order.
ErrorCode WriteColourArrayLines(OutputFile& out, const char* filler, const std::string& objectName,
                                int block, const std::string& after);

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
ErrorCode SkipNode(Run& run, char* line, FILE* cursor, int startCount);
// Finds and consumes the closing brace of a translated node.
ErrorCode ExpectCloseBrace(Run& run, char* line, FILE* cursor);

}  // namespace meshcode
