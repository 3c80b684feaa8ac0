// Geometry: Coordinate3 and Normal arrays, vertex ordering, indexed face and
// line sets and the primitives written for them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "appearance/appearance.h"
#include "base/base.h"
#include "scan/scan.h"
#include "scene/scene.h"

namespace meshcode {

constexpr int kFaceBufferSize = 200;  // indices of one face, the ending -1 included

ErrorCode HandleCoordinate3(Run& run, TranslationState& state, NodeKind kind, char* line,
                            const char* defName);
ErrorCode HandleNormal(Run& run, TranslationState& state, NodeKind kind, char* line,
                       const char* defName);
// Widens the box to hold the point (the points of a Coordinate3 node and the
// vertices of the primitive shapes, where -c measures under -x).
void MeasurePoint(PointBounds& bounds, const Point3& point);
ErrorCode HandleShapeHints(Run& run, TranslationState& state, NodeKind kind, char* line,
                           const char* defName);
// Whole-scene mode (-x) only: the primitive shapes, drawn at the origin of
// the current transformation.
ErrorCode HandleCube(Run& run, TranslationState& state, NodeKind kind, char* line,
                     const char* defName);
ErrorCode HandleSphere(Run& run, TranslationState& state, NodeKind kind, char* line,
                       const char* defName);
ErrorCode HandleCone(Run& run, TranslationState& state, NodeKind kind, char* line,
                     const char* defName);
ErrorCode HandleCylinder(Run& run, TranslationState& state, NodeKind kind, char* line,
                         const char* defName);

// Segments around the axis of a Sphere, Cone or Cylinder; bands of a Sphere.
constexpr int kRoundSlices = 32;
constexpr int kSphereBands = 16;

ErrorCode HandleIndexedSet(Run& run, TranslationState& state, NodeKind kind, char* line,
                           const char* defName);

// "GL_CW" or "GL_CCW" for a vertex ordering, turned over by -rf.
const char* FrontFaceText(unsigned char vertexOrdering, bool reverseFaces);
// Under -x, after the front-face line of a face set or primitive shape:
// "glEnable(GL_CULL_FACE);" where its back faces are culled, else
// "glDisable(GL_CULL_FACE);", then whether the back faces are lit as
// fronts ("glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);", else GL_FALSE).
// Nothing without -x.
ErrorCode WriteFaceSides(Run& run, const NodeBehaviours& behaviours, int depth, bool culled,
                         bool twoSided);
// The faces of a set are culled only after ShapeHints of a solid shape type
// with a known vertex ordering.
bool FacesCulled(const Scope& scope);
// Both sides of the faces are lit after ShapeHints of a known vertex
// ordering whose shape type is not solid, as Coin3D lights them.
bool BothSidesLit(const Scope& scope);

// Reading state over one index array.
struct IndexReader {
    InputCursor* cursor;
    char* buffer;      // kLineBufferSize bytes
    const char* scan;  // read position in buffer
};

// Found with a complete face in `face` and its length in `count`; Ok when
// the array has ended; SyntaxError, ReadError or UnexpectedEof. `face` holds
// kFaceBufferSize indices; when it `grows` it grows to the longest face
// instead, up to `run.faceCeiling` indices (WorkArrayFull beyond).
ErrorCode ReadFace(Run& run, IndexReader& reader, std::vector<std::int32_t>& face, int& count,
                   NodeKind kind, bool grows);
// Found with the next index; Ok when the array has ended; ReadError or
// UnexpectedEof.
ErrorCode ReadIndex(IndexReader& reader, std::int32_t& index);
// Unit normal of the triangle, or the zero vector for a degenerate one.
Point3 FaceNormal(const Point3& p0, const Point3& p1, const Point3& p2);
// The vector scaled to length 1; the zero vector stays as it is.
Point3 UnitVector(const Point3& n);
// The sum of the cross terms of a face's edges (indices into `points`, all
// in range): twice its area along its normal, zero where it has none.
Point3 OutlineSum(const Point3* points, const std::int32_t* vertex, int count);

// Faces of more vertices than this are drawn as they are, even where they
// may be concave: cutting a face takes time that grows as the square of
// its vertices.
constexpr int kSplitFaceCeiling = 1024;
// For a face of `count` vertices (indices into `points`, all in range) that
// may be concave: its triangles as positions in the face, three each, turning
// as the face turns, cut by ear clipping in its plane; a repeated point and
// a point on a straight line between its neighbours make no triangle of their
// own. Empty where the face is convex, has fewer than four vertices or more
// than kSplitFaceCeiling, or has no area: it is drawn as it is.
void SplitConcaveFace(const Point3* points, const std::int32_t* vertex, int count,
                      std::vector<int>& corners);

// Material lines at `depth`: the shininess line; the node material block
// (shininess and the first element), nothing when the scope has no material;
// the four lines naming one element, one filler deeper (inside a primitive).
ErrorCode WriteShininessLine(Run& run, const Scope& scope, int depth);
ErrorCode WriteNodeMaterial(Run& run, const Scope& scope, int depth);
ErrorCode WriteElementMaterial(Run& run, const Scope& scope, int depth, std::int32_t element);

// ---- vertex-array output (-va) ------------------------------------------

// The kinds of face of a set: triangles and quads are drawn a region of
// rows at a time, polygons and polylines one face at a time.
enum ArrayMode { ArrayNoRun, ArrayTriangles, ArrayQuads, ArrayPolygons, ArrayLineStrips };
constexpr int kArrayModes = 5;

// One face or line set written as an interleaved array (normal, then vertex,
// per row; the vertex alone for lines without normals) in the data file and
// draw calls in the code file. The rows are written in one pass over the
// index arrays per kind of face present, the first face's kind first, so
// that each kind fills one region of the array: a run of one material draws
// its triangles with one call and its quads with another, whatever their
// order in the file. Polygons and polylines (more than one) are drawn by a
// loop over a first/count table; with a material per face every run and
// kind, and every polygon or polyline, is an entry of a run table (mode,
// first row, row count, material offset) drawn by one loop. A last pass
// writes the table straight to the data file: nothing per face is held.
struct ArraySet {
    int depth = 0;
    bool withNormals = true;       // rows hold a normal before the vertex
    bool materialPerFace = false;  // a run ends where the face material changes
    bool unlitColour = false;      // each run also sets its diffuse colour (unlit lines)
    int materialBlock = 0;         // names the material arrays of the runs
    int number = -1;               // running number of the set's arrays; -1: none yet
    int* setCounter = nullptr;     // sets of the translation so far; gives the number
    long rowCount = 0;             // rows written so far
    ArrayMode order[3] = {};       // the kinds present, in the order of their regions
    int kindCount = 0;
    long rows[kArrayModes] = {};   // of each kind
    long faces[kArrayModes] = {};  // of each kind
    long base[kArrayModes] = {};   // first row of each kind's region
    // The table pass: rows of each kind passed so far, and at the start of
    // the open material run.
    long passed[kArrayModes] = {};
    long runStart[kArrayModes] = {};
    std::int32_t runMaterial = 0;
    bool runOpen = false;
    long tableEntries = 0;  // entries of the table written so far
    // The text every row with the last normal begins with (",\n\t" and its
    // three values): a face's rows share it.
    std::string normalLead;
    Point3 leadNormal = {0.0, 0.0, 0.0};
    bool leadMade = false;
    // The indexed form, for a face set with a normal per vertex: the unique
    // rows of its faces (by vertex and normal index) once, in the order
    // they first come, and an index array of every face as triangles in
    // file order (quads and polygons cut as Mesa cuts them drawn from an
    // array), drawn by glDrawElements(GL_TRIANGLES, ...), a call per
    // material run. Chosen where it makes the data at least 20% smaller;
    // the table of unique rows is given up (the flat form kept) beyond
    // kUniqueRowCeiling rows.
    bool indexCandidate = false;
    bool indexed = false;
    bool uniqueGivenUp = false;
    std::vector<std::uint64_t> uniqueKeys;  // by row number: vertex index << 32 | normal index
    std::vector<std::int32_t> uniqueSlots;  // open addressing: row number + 1, 0 when free
    long indexCount = 0;                    // index entries written so far
    long indexPassed = 0;                   // the table pass: index entries of the faces passed
    long indexRunStart = 0;                 // and at the start of the open material run
};

// Unique rows an indexed set may have: the table stays within 8 MB.
constexpr long kUniqueRowCeiling = 1L << 19;

// The first pass: enters the face's kind and size. WorkArrayFull, with a
// message, when a row number, count, table value or material offset of the
// set would pass the range of a GLint.
ErrorCode CountArrayFace(Run& run, ArraySet& set, ArrayMode mode, int vertexCount,
                         std::int32_t material);
// The first pass of an index candidate: enters the row of a face's vertex
// and normal index in the table of unique rows.
void CountArrayRow(ArraySet& set, std::int32_t vertex, std::int32_t normal);
// After the first pass: whether the set takes the indexed form; the table
// is freed where it does not.
bool ChooseIndexedForm(ArraySet& set);
// The unique-row pass (every face, in file order): the row where it comes
// for the first time.
ErrorCode AddUniqueRow(Run& run, ArraySet& set, std::int32_t vertex, std::int32_t normal,
                       const Point3& normalValue, const Point3& point);
// Closes the vertex array of an indexed set, after its unique rows.
ErrorCode EndVertexRows(Run& run, ArraySet& set);
// The index pass (every face, in file order): the face's entries of the
// index array, as triangles.
ErrorCode AddFaceIndices(Run& run, ArraySet& set, const std::int32_t* vertex,
                         const std::int32_t* normal, int vertexCount);
// One row, in the pass of its face's kind; the first begins the arrays.
// `normal` is ignored for a set without normals.
ErrorCode AddArrayRow(Run& run, ArraySet& set, const Point3& normal, const Point3& point);
// Closes the array (the index array in the indexed form) after the row
// passes (the index pass); nothing for a set without faces.
ErrorCode EndArrayRows(Run& run, ArraySet& set);
// Whether a table pass follows the row passes.
bool NeedsArrayTable(const ArraySet& set);
// The table pass: the face's entries.
ErrorCode AddTableFace(Run& run, ArraySet& set, ArrayMode mode, int vertexCount,
                       std::int32_t material);
// Closes the table and writes the draw calls.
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
