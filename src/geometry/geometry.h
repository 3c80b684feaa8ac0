// Geometry: Coordinate3 and Normal arrays, vertex ordering, indexed face and
// line sets and the primitives written for them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/base.h"
#include "scan/scan.h"
#include "scene/scene.h"

namespace meshcode {

constexpr int kFaceBufferSize = 200;  // indices of one face, the ending -1 included

ErrorCode HandleCoordinate3(Run& run, TranslationState& state, NodeKind kind, char* line,
                            const char* defName);
ErrorCode HandleNormal(Run& run, TranslationState& state, NodeKind kind, char* line,
                       const char* defName);
ErrorCode HandleShapeHints(Run& run, TranslationState& state, NodeKind kind, char* line,
                           const char* defName);
// Whole-scene mode (-x) only: the primitive shapes, drawn at the origin of
// the current transformation, and the binding of materials to their parts.
ErrorCode HandleCube(Run& run, TranslationState& state, NodeKind kind, char* line,
                     const char* defName);
ErrorCode HandleSphere(Run& run, TranslationState& state, NodeKind kind, char* line,
                       const char* defName);
ErrorCode HandleCone(Run& run, TranslationState& state, NodeKind kind, char* line,
                     const char* defName);
ErrorCode HandleCylinder(Run& run, TranslationState& state, NodeKind kind, char* line,
                         const char* defName);
ErrorCode HandleMaterialBinding(Run& run, TranslationState& state, NodeKind kind, char* line,
                                const char* defName);

// Segments around the axis of a Sphere, Cone or Cylinder; bands of a Sphere.
constexpr int kRoundSlices = 32;
constexpr int kSphereBands = 16;

ErrorCode HandleIndexedSet(Run& run, TranslationState& state, NodeKind kind, char* line,
                           const char* defName);

// Reads the node's lines from `line` to its closing brace (or the end of the
// input), letting each line update `value`; ReadError after a failed read.
using LineValue = unsigned char (*)(const char* line, unsigned char value);
[[nodiscard]] ErrorCode ReadNodeValue(Run& run, char* line, LineValue ofLine, unsigned char& value);

// "GL_CW" or "GL_CCW" for a vertex ordering, turned over by -rf.
const char* FrontFaceText(unsigned char vertexOrdering, bool reverseFaces);

// Reading state over one index array.
struct IndexReader {
    FILE* cursor;
    char* buffer;      // kLineBufferSize bytes
    const char* scan;  // read position in buffer
};

// Found with a complete face in `face` and its length in `count`; Ok when
// the array has ended; SyntaxError, ReadError or UnexpectedEof. `face` holds
// kFaceBufferSize indices; under -x it grows to the longest face instead.
ErrorCode ReadFace(Run& run, IndexReader& reader, std::vector<std::int32_t>& face, int& count,
                   NodeKind kind);
// Found with the next index; Ok when the array has ended; ReadError or
// UnexpectedEof.
ErrorCode ReadIndex(IndexReader& reader, std::int32_t& index);
// Unit normal of the triangle, or the zero vector for a degenerate one.
Point3 FaceNormal(const Point3& p0, const Point3& p1, const Point3& p2);

// Material lines at `depth`: the shininess line; the node material block
// (shininess and the first element), nothing when the scope has no material;
// the four lines naming one element, one filler deeper (inside a primitive).
ErrorCode WriteShininessLine(Run& run, const Scope& scope, int depth);
ErrorCode WriteNodeMaterial(Run& run, const Scope& scope, int depth);
ErrorCode WriteElementMaterial(Run& run, const Scope& scope, int depth, std::int32_t element);

// ---- vertex-array output (-va) ------------------------------------------

// How a run of faces is drawn: one glDrawArrays for triangles and quads, a
// loop over a first/count table for polygons and polylines.
enum ArrayMode { ArrayNoRun, ArrayTriangles, ArrayQuads, ArrayPolygons, ArrayLineStrips };

// One face or line set written as an interleaved array (normal, then vertex,
// per row; the vertex alone for lines without normals) in the data file and
// draw calls in the code file. The arrays are begun with the first face.
// With a material per face the runs are entries of a table (mode, first
// row, row count, material offset) drawn by one loop when the set ends, so
// a set whose material changes often costs no code per run.
struct ArraySet {
    int depth = 0;
    bool withNormals = true;        // rows hold a normal before the vertex
    bool materialPerFace = false;   // a run ends where the face material changes
    int materialBlock = 0;          // names the material arrays of the runs
    int number = -1;                // running number of the set's arrays; -1: none yet
    int* setCounter = nullptr;      // sets of the translation so far; gives the number
    ArrayMode mode = ArrayNoRun;    // of the open run
    std::int32_t material = 0;      // of the open run
    long rowCount = 0;              // rows written so far
    long runFirst = 0;              // first row of the open run
    long faceFirst = 0;             // first row of the current face
    std::size_t runTableStart = 0;  // first table value of the open run
    std::vector<long> table;        // first row and row count of each polygon or polyline
    std::vector<long> runs;         // with a material per face: four values per run
    // The text every row with the last normal begins with (",\n\t" and its
    // three values): a face's rows share it.
    std::string normalLead;
    Point3 leadNormal = {0.0, 0.0, 0.0};
    bool leadMade = false;
};

// Starts a face: a change of mode ends the open run (and its draw call is
// written); with a material per face a change of material does too, and
// every polygon or polyline is an entry of its own in the run table.
ErrorCode BeginArrayFace(Run& run, ArraySet& set, ArrayMode mode, std::int32_t material);
// One row; `normal` is ignored for a set without normals.
ErrorCode AddArrayRow(Run& run, ArraySet& set, const Point3& normal, const Point3& point);
// Enters a polygon or polyline in the table; OutOfMemory when it cannot grow.
ErrorCode EndArrayFace(ArraySet& set);
// Draws the last run and closes the arrays; nothing for a set without faces.
ErrorCode FinishArraySet(Run& run, ArraySet& set);

// The primitives of one indexed set in the current scope. The readers stand
// at the start of the buffer holding the line with their array's first number.
ErrorCode EmitPrimitives(Run& run, IndexReader& coords, TranslationState& state, NodeKind kind);
ErrorCode EmitPrimitivesWithMaterials(Run& run, IndexReader& coords, IndexReader& materials,
                                      TranslationState& state, NodeKind kind);
ErrorCode EmitPrimitivesWithNormals(Run& run, IndexReader& coords, IndexReader& normals,
                                    TranslationState& state, NodeKind kind);
ErrorCode EmitPrimitivesWithMaterialsAndNormals(Run& run, IndexReader& coords,
                                                IndexReader& materials, IndexReader& normals,
                                                TranslationState& state, NodeKind kind);

}  // namespace meshcode
