// Primitives of indexed sets: the index arrays are read in step, one face at
// a time, and each face is written at once, so no array is held in memory.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/run.h"
#include "geometry/geometry.h"

namespace meshcode {

namespace {

// What tells the four emitters apart.
struct EmitterVariant {
    const char* progress;
    bool materialPerFace;   // reads a material index per face
    bool normalsPerVertex;  // reads normal indices per face
};

const EmitterVariant kPlain = {"\tProcessing coordindate indecis\n", false, false};
const EmitterVariant kWithMaterials = {"\tProcessing coordinate and material indecis\n", true,
                                       false};
const EmitterVariant kWithNormals = {"\tProcessing coordinate and normal indecis\n", false, true};
const EmitterVariant kWithBoth = {"\tProcessing coordinate, material and normal indecis\n", true,
                                  true};

// Materials below this index keep their per-vertex lines for the whole node
// (at most some 250 bytes each); the lines of others are made at each change.
constexpr std::int32_t kKeptMaterialLines = 1024;

// The passes over a set's faces under -va: the first checks and counts
// every face and writes the rows of the first face's kind, one more pass
// writes the rows of each other kind, and a last one the table. A set that
// may be indexed writes no rows in the first pass; indexed, one pass writes
// its unique rows and one its indices, each over every face in file order.
enum ArrayPass { CountingPass, RowPass, UniquePass, IndexPass, TablePass };

// The open primitive: none yet, one that every next face closes, or the
// vertex count (3 or 4) of an open run of triangles or quads.
constexpr int kNoPrimitive = 0;
constexpr int kRestart = -1;

// Where the lines of one material lie in the kept text; length 0: not kept.
struct KeptLines {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// One face's worth of everything the emitter reads.
struct FaceData {
    std::vector<std::int32_t> vertex = std::vector<std::int32_t>(kFaceBufferSize);
    std::vector<std::int32_t> normal = std::vector<std::int32_t>(kFaceBufferSize);
    std::vector<std::int32_t> materials = std::vector<std::int32_t>(kFaceBufferSize);
    int vertexCount;
    int normalCount;
    int materialCount;      // of `materials`, one per vertex
    std::int32_t material;  // per face
};

struct Emission {
    Run& run;
    TranslationState& state;
    const EmitterVariant& variant;
    IndexReader& coords;
    IndexReader* materials;
    IndexReader* normals;
    const Scope& scope;
    int depth;
    NodeKind kind;
    int open;  // the open primitive
    // The four per-vertex material lines of the current face, repeated
    // before each of its vertices, from texts made once per node: each line
    // up to its element offset. Those of the first materials are kept, in
    // one text, and found by their material.
    std::string materialLines;
    std::string materialPrefix[5];  // the fifth: the colour of unlit lines
    std::int32_t linesMaterial = 0;
    bool linesMade = false;
    std::string keptLines;
    std::vector<KeptLines> kept;  // by material
    ArraySet* arrays = nullptr;   // with -va: the set's arrays
    // Under -x, after a binding per vertex or a NormalBinding per face.
    bool materialPerVertex = false;   // one material per vertex
    bool materialsInOrder = false;    // a binding not indexed: the materials in order
    bool normalPerFace = false;       // one normal per face
    bool normalsInOrder = false;      // with one per face: the normals in order
    bool normalPerPoint = false;      // per vertex not indexed: the normal of the point's index
    bool normalPerSegment = false;    // a line set by part: one normal per segment
    bool materialPerSegment = false;  // a line set by part: one material per segment
    bool unlitLines = false;          // lines drawn in their material's colour (-x)
    std::int32_t nextMaterial = 0;    // in order: the next face's or vertex's
    std::int32_t nextNormal = 0;      // in order: the next face's
    // Whole-scene mode: the front-face and material lines wait for the first
    // face that is drawn, so a set that draws nothing writes none of them.
    bool openingPending = false;
    ArrayPass pass = CountingPass;
    ArrayMode passMode = ArrayNoRun;  // the kind whose rows the pass writes
    // The faces of the set as the first pass read them (vertex, normal and
    // material counts, the face material, then the indices), so that the
    // later passes need not read the input again; given up beyond
    // kFaceCacheValues.
    std::vector<std::int32_t> faceCache{};
    bool cacheGivenUp = false;
    FaceData segment{};  // one segment of a polyline, by part
    // Where the ShapeHints say faces may be concave (-x): the triangles of
    // the current face when it is, as positions in the face; else empty.
    bool splitsFaces = false;
    std::vector<int> corners{};
};

bool NormalsPerVertex(const Emission& e) { return e.variant.normalsPerVertex && !e.normalPerFace; }

// 4 MB of indices at most: a larger set is read again from the input.
constexpr std::size_t kFaceCacheValues = std::size_t{1} << 20;

// Nouns of the index checks: in the message, then in its text.
struct IndexNoun {
    const char* title;
    const char* word;
};
const IndexNoun kVertexNoun = {"Vertex", "vertex"};
const IndexNoun kNormalNoun = {"Normal", "normal"};
const IndexNoun kMaterialNoun = {"Material", "material"};

}  // namespace

// Next number of the array as an integer; the array ends at a line holding
// "]" with no number left after the read position.
ErrorCode ReadIndex(IndexReader& reader, std::int32_t& index) {
    const char* start = FindNumberStart(reader.scan);
    while (start == nullptr) {
        if (std::strchr(reader.buffer, ']') != nullptr) return Ok;
        if (!ReadLine(reader.buffer, reader.cursor)) {
            return InputFailed(reader.cursor) ? ReadError : UnexpectedEof;
        }
        reader.scan = reader.buffer;
        start = FindNumberStart(reader.scan);
    }
    const int length = NumberLength(start);
    index = ConvertInteger(start, length);
    reader.scan = start + length;
    return Found;
}

ErrorCode ReadFace(Run& run, IndexReader& reader, std::vector<std::int32_t>& face, int& count,
                   NodeKind kind, bool grows) {
    const int shortest = kind == LineSetKind ? 2 : 3;
    count = 0;
    for (;;) {
        ErrorCode result = ReadIndex(reader, face[count]);
        if (result != Found) return result;
        if (face[count] == -1) {
            if (count >= shortest) return Found;
            count = 0;  // too short to draw: dropped
            continue;
        }
        if (++count < static_cast<int>(face.size()) && (!grows || count < run.faceCeiling))
            continue;
        if (!grows) {
            Report(run.report, "Face vertex count exceeds %d\n", kFaceBufferSize);
            return SyntaxError;
        }
        if (count >= run.faceCeiling) {
            Report(run.report, "Too many indices for one face (so far: %ld)\n",
                   static_cast<long>(count));
            return WorkArrayFull;
        }
        const std::size_t room = 2 * face.size();
        face.resize(room < static_cast<std::size_t>(run.faceCeiling) ? room : run.faceCeiling);
    }
}

// Every point lies within the range of a GLfloat, so no product overflows.
Point3 FaceNormal(const Point3& p0, const Point3& p1, const Point3& p2) {
    const Point3 a = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Point3 b = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    return UnitVector({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

Point3 UnitVector(const Point3& n) {
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length == 0.0) return n;
    return {n.x / length, n.y / length, n.z / length};
}

// An index must lie in 0..count-1; it is never used to read before that.
static ErrorCode CheckIndex(Run& run, const IndexNoun& noun, std::int32_t index,
                            std::int32_t count) {
    if (index >= count) {
        Report(run.report, "%s index references non-existant %s (%d>=%d)\n", noun.title, noun.word,
               index, count);
        return SyntaxError;
    }
    if (index < 0) {
        Report(run.report, "%s index references non-existant %s (%d<0)\n", noun.title, noun.word,
               index);
        return SyntaxError;
    }
    return Ok;
}

ErrorCode WriteShininessLine(Run& run, const Scope& scope, int depth) {
    return WriteF(CodeOut(run), "%sglMaterialf(_MAT_FACE, GL_SHININESS, %5.4f);\n",
                  Filler(run, depth), scope.shininess);
}

ErrorCode WriteNodeMaterial(Run& run, const Scope& scope, int depth) {
    if (scope.materialCount == 0) return Ok;
    ErrorCode code = WriteShininessLine(run, scope, depth);
    if (code != Ok) return code;
    return WriteColourArrayLines(CodeOut(run), Filler(run, depth), run.objectName,
                                 scope.materialBlock, std::string());
}

ErrorCode WriteElementMaterial(Run& run, const Scope& scope, int depth, std::int32_t element) {
    char offset[24];
    std::snprintf(offset, sizeof offset, "+%ld", 4L * element);  // four GLfloat per element
    return WriteColourArrayLines(CodeOut(run), Filler(run, depth + 1), run.objectName,
                                 scope.materialBlock, offset);
}

// Unlit lines take the diffuse colour of their material, VRML's 0.8 grey
// without one; the lighting is restored after the set.
static ErrorCode WriteLineColour(Emission& e) {
    const char* filler = Filler(e.run, e.depth);
    OutputFile& out = CodeOut(e.run);
    ErrorCode code =
        WriteF(out, "%sglPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);\n%sglDisable(GL_LIGHTING);\n",
               filler, filler);
    if (code != Ok || e.variant.materialPerFace) return code;
    if (e.scope.materialCount == 0) {
        return WriteF(out, "%sglColor3f(0.8000, 0.8000, 0.8000);\n", filler);
    }
    return WriteF(out, "%sglColor4fv(diffMat%s%4.4d);\n", filler, e.run.objectName.c_str(),
                  static_cast<int>(e.scope.materialBlock));
}

static ErrorCode WriteOpeningLines(Emission& e) {
    if (e.unlitLines) {
        ErrorCode code = WriteLineColour(e);
        if (code != Ok) return code;
    }
    if (e.variant.materialPerFace) return WriteShininessLine(e.run, e.scope, e.depth);
    return WriteNodeMaterial(e.run, e.scope, e.depth);
}

static ErrorCode WriteClosingLines(Emission& e) {
    // A set that drew nothing wrote no opening bracket to close.
    if (!e.unlitLines || e.openingPending) return Ok;
    return WriteF(CodeOut(e.run), "%sglPopAttrib();\n", Filler(e.run, e.depth));
}

// Indices up to the next -1 or the array's end: Found when any was read or
// a -1 ended them, Ok when the array had ended.
static ErrorCode ReadIndexRun(IndexReader& reader, std::vector<std::int32_t>& run, int& count) {
    count = 0;
    for (;;) {
        std::int32_t index = 0;
        const ErrorCode result = ReadIndex(reader, index);
        if (result != Found) return result == Ok && count > 0 ? Found : result;
        if (index == -1) return Found;
        if (count == static_cast<int>(run.size())) run.resize(2 * run.size());
        run[count++] = index;
    }
}

// A vertex beyond the material indices given takes the last one.
static std::int32_t VertexMaterial(const Emission& e, const FaceData& face, int i) {
    if (!e.materialPerVertex) return face.material;
    if (face.materialCount == 0) return 0;
    return face.materials[i < face.materialCount ? i : face.materialCount - 1];
}

// The lines a set writes before its first face, where they have waited.
static ErrorCode WritePendingOpening(Emission& e) {
    if (!e.openingPending) return Ok;
    e.openingPending = false;
    ErrorCode code = WriteF(CodeOut(e.run), "%sglFrontFace(%s);\n", Filler(e.run, e.depth),
                            FrontFaceText(e.scope.vertexOrdering, e.run.options.reverseFaces));
    if (code == Ok && e.kind == FaceSetKind) {
        code = WriteFaceSides(e.run, e.state.behaviours, e.depth, FacesCulled(e.scope),
                              BothSidesLit(e.scope));
    }
    return code == Ok ? WriteOpeningLines(e) : code;
}

// A polyline bound by part takes one material per segment: in order, or
// one index each.
static ErrorCode ReadSegmentMaterials(Emission& e, FaceData& face) {
    const int segments = face.vertexCount - 1;
    if (face.materials.size() < face.vertex.size()) face.materials.resize(face.vertex.size());
    const std::int32_t count = e.scope.materialCount > 0 ? e.scope.materialCount : 1;
    for (int s = 0; s < segments; ++s) {
        if (e.materialsInOrder) {
            face.materials[s] = e.nextMaterial;
            e.nextMaterial = (e.nextMaterial + 1) % count;
            continue;
        }
        ErrorCode result = ReadIndex(*e.materials, face.materials[s]);
        if (result != Found) return result;
    }
    face.materialCount = segments;
    return Found;
}

// The material index and the normal indices that go with the face just read.
static ErrorCode ReadCompanions(Emission& e, FaceData& face) {
    if (e.materialPerSegment) {
        ErrorCode result = ReadSegmentMaterials(e, face);
        if (result != Found) return result;
    } else if (e.materialsInOrder) {
        // Cycling, as the parts of the primitive shapes do; per vertex a
        // vertex takes the material of its point, as VRML 1.0 readers read it.
        const std::int32_t count = e.scope.materialCount > 0 ? e.scope.materialCount : 1;
        face.material = e.nextMaterial % count;
        face.materialCount = face.vertexCount;
        for (int i = 0; e.materialPerVertex && i < face.vertexCount; ++i) {
            if (i == static_cast<int>(face.materials.size())) face.materials.resize(2 * i);
            face.materials[i] = face.vertex[i] % count;
        }
        if (!e.materialPerVertex) e.nextMaterial = (e.nextMaterial + 1) % count;
    } else if (e.materialPerVertex) {
        ErrorCode result = ReadIndexRun(*e.materials, face.materials, face.materialCount);
        if (result != Found) return result;
    } else if (e.variant.materialPerFace) {
        ErrorCode result = ReadIndex(*e.materials, face.material);
        if (result != Found) return result;
    }
    if (e.normalPerFace) {
        // By part a polyline takes one per segment.
        face.normalCount = e.normalPerSegment ? face.vertexCount - 1 : 1;
        if (face.normal.size() < face.vertex.size()) face.normal.resize(face.vertex.size());
        for (int s = 0; s < face.normalCount; ++s) {
            if (e.normalsInOrder) {
                face.normal[s] = e.nextNormal++;
                continue;
            }
            const ErrorCode result = ReadIndex(*e.normals, face.normal[s]);
            if (result != Found) return result;
        }
        return Found;
    }
    if (e.normalPerPoint) {
        if (face.normal.size() < face.vertex.size()) face.normal.resize(face.vertex.size());
        std::copy(face.vertex.begin(), face.vertex.begin() + face.vertexCount, face.normal.begin());
        face.normalCount = face.vertexCount;
        return Found;
    }
    if (e.variant.normalsPerVertex) {
        return ReadFace(e.run, *e.normals, face.normal, face.normalCount, e.kind,
                        e.state.behaviours.facesGrow);
    }
    return Found;
}

static ErrorCode BeginLineStrip(Emission& e) {
    const char* filler = Filler(e.run, e.depth);
    OutputFile& out = CodeOut(e.run);
    ErrorCode code = e.open == kNoPrimitive
                         ? WriteF(out, "%sglBegin(GL_LINE_STRIP);\n", filler)
                         : WriteF(out, "%sglEnd();\n%sglBegin(GL_LINE_STRIP);\n", filler, filler);
    e.open = kRestart;
    if (code != Ok || e.variant.normalsPerVertex) return code;
    return WriteF(out, "%sglNormal3f(0.0, 0.0, 0.0);\n", Filler(e.run, e.depth + 1));
}

// Triangles and quads continue an open run of their own kind; every larger
// face is a polygon of its own.
static ErrorCode BeginFacePrimitive(Emission& e, int vertexCount) {
    static const char* const kPrimitiveName[] = {"",         "",          "", "GL_TRIANGLES",
                                                 "GL_QUADS", "GL_POLYGON"};
    const int n = vertexCount < 5 ? vertexCount : 5;
    if (n == e.open) return Ok;
    const char* filler = Filler(e.run, e.depth);
    OutputFile& out = CodeOut(e.run);
    ErrorCode code =
        e.open == kNoPrimitive
            ? WriteF(out, "%sglBegin(%s);\n", filler, kPrimitiveName[n])
            : WriteF(out, "%sglEnd();\n%sglBegin(%s);\n", filler, filler, kPrimitiveName[n]);
    e.open = n == 5 ? kRestart : n;
    return code;
}

// The normal of a face's whole outline (the sum of its edges' cross
// terms), for a face whose first three points give none. Zero where an
// index is out of range: that index is refused when its vertex is written.
// A face without area keeps the zero it had, signs included.
static Point3 OutlineNormal(const Emission& e, const FaceData& face) {
    for (int i = 0; i < face.vertexCount; ++i) {
        if (face.vertex[i] < 0 || face.vertex[i] >= e.scope.pointCount) return {};
    }
    return UnitVector(OutlineSum(e.scope.points, face.vertex.data(), face.vertexCount));
}

// One normal per face from its first three points, turned to the front
// that the vertex ordering and -rn give.
static ErrorCode ComputeFaceNormal(Emission& e, const FaceData& face, Point3& n) {
    for (int i = 0; i < 3; ++i) {
        ErrorCode code = CheckIndex(e.run, kVertexNoun, face.vertex[i], e.scope.pointCount);
        if (code != Ok) return code;
    }
    const Point3* p = e.scope.points;
    n = FaceNormal(p[face.vertex[0]], p[face.vertex[1]], p[face.vertex[2]]);
    const bool none = n.x == 0.0 && n.y == 0.0 && n.z == 0.0;
    if (none && e.state.behaviours.outlineNormals) {
        const Point3 outline = OutlineNormal(e, face);
        if (outline.x != 0.0 || outline.y != 0.0 || outline.z != 0.0) n = outline;
    }
    const bool counterclockwise = e.scope.vertexOrdering != 0;
    if (counterclockwise == e.run.options.reverseNormals) n = {-n.x, -n.y, -n.z};
    return Ok;
}

static ErrorCode WriteFaceNormal(Emission& e, const FaceData& face) {
    Point3 n;
    ErrorCode code = ComputeFaceNormal(e, face, n);
    if (code != Ok) return code;
    return WriteVectorCall(CodeOut(e.run), FillerText(e.run, e.depth + 1), "glNormal3f", n.x, n.y,
                           n.z);
}

static ErrorCode CheckVertex(Emission& e, const FaceData& face, int i) {
    ErrorCode code = CheckIndex(e.run, kVertexNoun, face.vertex[i], e.scope.pointCount);
    if (code == Ok && (NormalsPerVertex(e) || (e.normalPerFace && i == 0))) {
        code = CheckIndex(e.run, kNormalNoun, face.normal[i], e.scope.normalCount);
    }
    if (code == Ok && e.variant.materialPerFace) {
        code = CheckIndex(e.run, kMaterialNoun, VertexMaterial(e, face, i), e.scope.materialCount);
    }
    return code;
}

// "<filler>glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMat<name><block>+" and its
// three siblings: what the per-vertex material lines of one node share.
static void MakeMaterialPrefixes(Emission& e) {
    const char* filler = Filler(e.run, e.depth + 1);
    for (int k = 0; k < kColourArrays; ++k) {
        const ColourArray array = static_cast<ColourArray>(k);
        e.materialPrefix[k].append(filler).append(
            ColourArrayLineStart(e.run.objectName, array, e.scope.materialBlock));
        e.materialPrefix[k].append("+");
    }
    if (e.unlitLines) {
        e.materialPrefix[4].append(filler).append("glColor4fv(");
        e.materialPrefix[4].append(
            ColourArrayName(e.run.objectName, DiffuseArray, e.scope.materialBlock));
        e.materialPrefix[4].append("+");
    }
}

static void MakeMaterialLines(Emission& e, std::int32_t material) {
    if (e.materialPrefix[0].empty()) MakeMaterialPrefixes(e);
    char offset[24];
    const long elementOffset = 4L * material;  // four GLfloat per element
    char* end = std::to_chars(offset, offset + sizeof offset, elementOffset).ptr;
    e.materialLines.clear();
    for (const std::string& prefix : e.materialPrefix) {
        if (prefix.empty()) continue;
        e.materialLines.append(prefix).append(offset, end).append(");\n");
    }
    e.linesMaterial = material;
    e.linesMade = true;
}

// The lines of a material: kept ones as they were made, others made anew
// where the material changed.
static std::string_view VertexMaterialLines(Emission& e, std::int32_t material) {
    if (material >= kKeptMaterialLines) {
        if (!e.linesMade || e.linesMaterial != material) MakeMaterialLines(e, material);
        return e.materialLines;
    }
    const std::size_t index = static_cast<std::size_t>(material);
    if (index >= e.kept.size()) e.kept.resize(index + 1);
    KeptLines& kept = e.kept[index];
    if (kept.length == 0) {
        MakeMaterialLines(e, material);
        kept.start = static_cast<std::uint32_t>(e.keptLines.size());
        kept.length = static_cast<std::uint32_t>(e.materialLines.size());
        e.keptLines += e.materialLines;
    }
    return std::string_view(e.keptLines).substr(kept.start, kept.length);
}

static ErrorCode WriteVertexMaterial(Emission& e, std::int32_t material) {
    return WriteText(CodeOut(e.run), VertexMaterialLines(e, material));
}

static ErrorCode WriteVertex(Emission& e, const FaceData& face, int i) {
    const std::string_view filler = FillerText(e.run, e.depth + 1);
    const Point3& p = e.scope.points[face.vertex[i]];
    OutputFile& out = CodeOut(e.run);
    if (NormalsPerVertex(e)) {
        Point3 n = e.scope.normals[face.normal[i]];
        if (e.run.options.reverseNormals) n = {-n.x, -n.y, -n.z};
        ErrorCode code = WriteVectorCall(out, filler, "glNormal3f", n.x, n.y, n.z);
        if (code != Ok) return code;
    }
    return WriteVectorCall(out, filler, "glVertex3f", p.x, p.y, p.z);
}

static ArrayMode FaceArrayMode(const Emission& e, int vertexCount) {
    if (e.kind == LineSetKind) return ArrayLineStrips;
    if (vertexCount == 3) return ArrayTriangles;
    return vertexCount == 4 ? ArrayQuads : ArrayPolygons;
}

// The face as rows of the set's arrays, in the pass of its kind. Every
// index is checked in the first pass, in the order the immediate-mode lines
// check them, before the face is counted. A split face is its triangles,
// each a face of the set's triangles with the face's normal and material.
static ErrorCode WriteArrayFace(Emission& e, const FaceData& face) {
    ArraySet& set = *e.arrays;
    const bool split = !e.corners.empty();
    const int pieces = split ? static_cast<int>(e.corners.size() / 3) : 1;
    const int size = split ? 3 : face.vertexCount;  // vertices of each piece
    const auto at = [&e, split](int row) {
        return split ? e.corners[static_cast<std::size_t>(row)] : row;
    };
    const ArrayMode mode = split ? ArrayTriangles : FaceArrayMode(e, face.vertexCount);
    // An array run has one material: with one per vertex, the face's first.
    const std::int32_t material = VertexMaterial(e, face, 0);
    ErrorCode code = Ok;
    if (e.pass == TablePass) {
        for (int p = 0; code == Ok && p < pieces; ++p)
            code = AddTableFace(e.run, set, mode, size, material);
        return code;
    }
    const bool flat = e.kind != LineSetKind && !e.variant.normalsPerVertex;
    Point3 faceNormal = {0.0, 0.0, 0.0};
    if (e.pass == CountingPass) {
        if (flat) code = ComputeFaceNormal(e, face, faceNormal);
        for (int i = 0; code == Ok && i < face.vertexCount; ++i) code = CheckVertex(e, face, i);
        for (int p = 0; code == Ok && p < pieces; ++p)
            code = CountArrayFace(e.run, set, mode, size, material);
        if (code == Ok && set.indexCandidate) {
            for (int j = 0; j < pieces * size; ++j)
                CountArrayRow(set, face.vertex[at(j)], face.normal[at(j)]);
            return Ok;
        }
        if (e.passMode == ArrayNoRun) e.passMode = mode;
        if (code != Ok || mode != e.passMode) return code;
    } else {
        // The passes of the indexed form take every kind.
        if (e.passMode != ArrayNoRun && mode != e.passMode) return Ok;
        if (flat) code = ComputeFaceNormal(e, face, faceNormal);
    }
    // Index candidates have a normal per vertex.
    if (e.pass == IndexPass && !split) {
        return AddFaceIndices(e.run, set, face.vertex.data(), face.normal.data(), face.vertexCount);
    }
    for (int p = 0; e.pass == IndexPass && code == Ok && p < pieces; ++p) {
        const std::int32_t vertex[3] = {face.vertex[at(3 * p)], face.vertex[at(3 * p + 1)],
                                        face.vertex[at(3 * p + 2)]};
        const std::int32_t normal[3] = {face.normal[at(3 * p)], face.normal[at(3 * p + 1)],
                                        face.normal[at(3 * p + 2)]};
        code = AddFaceIndices(e.run, set, vertex, normal, 3);
    }
    if (e.pass == IndexPass) return code;
    for (int j = 0; code == Ok && j < pieces * size; ++j) {
        const int i = at(j);
        Point3 n = faceNormal;
        if (e.variant.normalsPerVertex) {
            n = e.scope.normals[face.normal[NormalsPerVertex(e) ? i : 0]];
            if (e.run.options.reverseNormals) n = {-n.x, -n.y, -n.z};
        }
        const Point3& point = e.scope.points[face.vertex[i]];
        code = e.pass == UniquePass
                   ? AddUniqueRow(e.run, set, face.vertex[i], face.normal[i], n, point)
                   : AddArrayRow(e.run, set, n, point);
    }
    return code;
}

// The normal that a binding per face gives the face, before its vertices.
static ErrorCode WriteGivenFaceNormal(Emission& e, const FaceData& face) {
    ErrorCode code = CheckIndex(e.run, kNormalNoun, face.normal[0], e.scope.normalCount);
    if (code != Ok) return code;
    Point3 n = e.scope.normals[face.normal[0]];
    if (e.run.options.reverseNormals) n = {-n.x, -n.y, -n.z};
    return WriteVectorCall(CodeOut(e.run), Filler(e.run, e.depth + 1), "glNormal3f", n.x, n.y, n.z);
}

// Where faces may be concave, the triangles of one that is. A face with an
// index out of range is not split: its checks report the index as before.
static void SplitFace(Emission& e, const FaceData& face) {
    e.corners.clear();
    if (!e.splitsFaces || face.vertexCount < 4) return;
    for (int i = 0; i < face.vertexCount; ++i) {
        if (face.vertex[i] < 0 || face.vertex[i] >= e.scope.pointCount) return;
    }
    SplitConcaveFace(e.scope.points, face.vertex.data(), face.vertexCount, e.corners);
}

// The vertex with its material, where the set gives them per face or vertex.
static ErrorCode WriteVertexWithMaterial(Emission& e, const FaceData& face, int i) {
    ErrorCode code = Ok;
    if (e.variant.materialPerFace) code = WriteVertexMaterial(e, VertexMaterial(e, face, i));
    return code == Ok ? WriteVertex(e, face, i) : code;
}

static ErrorCode WriteFace(Emission& e, const FaceData& face) {
    if (NormalsPerVertex(e) && face.normalCount != face.vertexCount) {
        Report(e.run.report,
               "The amount of vertecis for this face does not match the amount of normals\n");
        return SyntaxError;
    }
    if (ErrorCode code = WritePendingOpening(e); code != Ok) return code;
    SplitFace(e, face);
    if (e.arrays != nullptr) return WriteArrayFace(e, face);
    const bool lineSet = e.kind == LineSetKind;
    const bool split = !e.corners.empty();
    ErrorCode code =
        lineSet ? BeginLineStrip(e) : BeginFacePrimitive(e, split ? 3 : face.vertexCount);
    if (code == Ok && !lineSet && !e.variant.normalsPerVertex) code = WriteFaceNormal(e, face);
    if (code == Ok && e.normalPerFace) code = WriteGivenFaceNormal(e, face);
    if (split) {
        // Its triangles in the open run, every index checked first.
        for (int i = 0; code == Ok && i < face.vertexCount; ++i) code = CheckVertex(e, face, i);
        for (const int i : e.corners) {
            if (code == Ok) code = WriteVertexWithMaterial(e, face, i);
        }
        return code;
    }
    for (int i = 0; code == Ok && i < face.vertexCount; ++i) {
        code = CheckVertex(e, face, i);
        if (code == Ok) code = WriteVertexWithMaterial(e, face, i);
    }
    return code;
}

static void CacheFace(Emission& e, const FaceData& face) {
    std::vector<std::int32_t>& cache = e.faceCache;
    const std::size_t size =
        4 + static_cast<std::size_t>(face.vertexCount) +
        static_cast<std::size_t>(e.variant.normalsPerVertex ? face.normalCount : 0) +
        static_cast<std::size_t>(e.materialPerVertex ? face.materialCount : 0);
    if (e.cacheGivenUp) return;
    if (cache.size() + size > kFaceCacheValues) {
        e.cacheGivenUp = true;
        std::vector<std::int32_t>().swap(cache);
        return;
    }
    // A failed allocation ends the translation with OutOfMemory, as anywhere.
    cache.insert(cache.end(),
                 {face.vertexCount, face.normalCount, face.materialCount, face.material});
    cache.insert(cache.end(), face.vertex.begin(), face.vertex.begin() + face.vertexCount);
    if (e.variant.normalsPerVertex) {
        cache.insert(cache.end(), face.normal.begin(), face.normal.begin() + face.normalCount);
    }
    if (e.materialPerVertex) {
        cache.insert(cache.end(), face.materials.begin(),
                     face.materials.begin() + face.materialCount);
    }
}

// A face as read: written, and kept for the later passes under -va.
static ErrorCode WriteReadFace(Emission& e, const FaceData& face) {
    const ErrorCode code = WriteFace(e, face);
    if (code == Ok && e.arrays != nullptr && e.pass == CountingPass) CacheFace(e, face);
    return code;
}

// A polyline bound by part: each segment a line strip of its own in its
// material or with its normal (one strip's colours would blend along the
// segments, and its vertices are shared by two segments).
static ErrorCode WriteSegments(Emission& e, const FaceData& line) {
    // A normal count that does not match is reported as for the whole line.
    if (NormalsPerVertex(e) && line.normalCount != line.vertexCount) return WriteFace(e, line);
    FaceData& segment = e.segment;
    segment.vertexCount = 2;
    segment.materialCount = 0;
    segment.normalCount = NormalsPerVertex(e) ? 2 : e.normalPerFace ? 1 : line.normalCount;
    if (e.normalPerFace) segment.normal[0] = line.normal[0];
    ErrorCode code = Ok;
    for (int s = 0; code == Ok && s + 1 < line.vertexCount; ++s) {
        segment.vertex[0] = line.vertex[s];
        segment.vertex[1] = line.vertex[s + 1];
        if (NormalsPerVertex(e)) {
            segment.normal[0] = line.normal[s];
            segment.normal[1] = line.normal[s + 1];
        }
        if (e.normalPerSegment) segment.normal[0] = line.normal[s];
        segment.material = e.materialPerSegment ? line.materials[s] : line.material;
        code = WriteReadFace(e, segment);
    }
    return code;
}

// Reads the faces to the end of the first array to end, writing each;
// Ok at that end.
static ErrorCode ReadFaces(Emission& e, FaceData& face) {
    ErrorCode result = ReadFace(e.run, e.coords, face.vertex, face.vertexCount, e.kind,
                                e.state.behaviours.facesGrow);
    while (result == Found) {
        result = ReadCompanions(e, face);
        if (result != Found) break;
        const bool bySegment = e.materialPerSegment || e.normalPerSegment;
        const ErrorCode code = bySegment ? WriteSegments(e, face) : WriteReadFace(e, face);
        if (code != Ok) return code;
        result = ReadFace(e.run, e.coords, face.vertex, face.vertexCount, e.kind,
                          e.state.behaviours.facesGrow);
    }
    return result;
}

// The faces of the first pass once more, from the cache.
static ErrorCode ReplayFaces(Emission& e, FaceData& face) {
    const std::vector<std::int32_t>& cache = e.faceCache;
    for (std::size_t at = 0; at < cache.size();) {
        face.vertexCount = cache[at];
        face.normalCount = cache[at + 1];
        face.materialCount = cache[at + 2];
        face.material = cache[at + 3];
        at += 4;
        std::copy(cache.begin() + at, cache.begin() + at + face.vertexCount, face.vertex.begin());
        at += static_cast<std::size_t>(face.vertexCount);
        if (e.variant.normalsPerVertex) {
            std::copy(cache.begin() + at, cache.begin() + at + face.normalCount,
                      face.normal.begin());
            at += static_cast<std::size_t>(face.normalCount);
        }
        if (e.materialPerVertex) {
            std::copy(cache.begin() + at, cache.begin() + at + face.materialCount,
                      face.materials.begin());
            at += static_cast<std::size_t>(face.materialCount);
        }
        const ErrorCode code = WriteFace(e, face);
        if (code != Ok) return code;
    }
    return Ok;
}

// Where a reader stands, to read its array once more.
struct ReaderMark {
    FilePosition position = 0;
    std::vector<char> line;
    std::ptrdiff_t scan = 0;
};

static ErrorCode MarkReader(IndexReader* reader, ReaderMark& mark) {
    if (reader == nullptr) return Ok;
    mark.position = TellPosition(reader->cursor);
    if (mark.position < 0) return TellFailed;
    mark.line.assign(reader->buffer, reader->buffer + kLineBufferSize);
    mark.scan = reader->scan - reader->buffer;
    return Ok;
}

static ErrorCode RewindReader(IndexReader* reader, const ReaderMark& mark) {
    if (reader == nullptr) return Ok;
    if (!SeekPosition(reader->cursor, mark.position)) return SeekFailed;
    std::memcpy(reader->buffer, mark.line.data(), kLineBufferSize);
    reader->scan = reader->buffer + mark.scan;
    return Ok;
}

// The passes of a set under -va over the same faces: from the cache, or
// from the marks where the cache was given up (the readers then end where
// the first pass left them).
static ErrorCode EmitArraySet(Emission& e, FaceData& face) {
    ReaderMark marks[3];
    IndexReader* readers[3] = {&e.coords, e.materials, e.normals};
    ErrorCode code = Ok;
    for (int r = 0; code == Ok && r < 3; ++r) code = MarkReader(readers[r], marks[r]);
    // Materials and normals given in order are counted while read.
    const std::int32_t firstMaterial = e.nextMaterial, firstNormal = e.nextNormal;
    if (code == Ok) code = ReadFaces(e, face);
    ArraySet& set = *e.arrays;
    const auto passAgain = [&](ArrayPass pass, ArrayMode mode) {
        e.pass = pass;
        e.passMode = mode;
        if (!e.cacheGivenUp) return ReplayFaces(e, face);
        e.nextMaterial = firstMaterial;
        e.nextNormal = firstNormal;
        ErrorCode again = Ok;
        for (int r = 0; again == Ok && r < 3; ++r) again = RewindReader(readers[r], marks[r]);
        return again == Ok ? ReadFaces(e, face) : again;
    };
    if (code == Ok && set.indexCandidate && ChooseIndexedForm(set)) {
        code = passAgain(UniquePass, ArrayNoRun);
        if (code == Ok) code = EndVertexRows(e.run, set);
        if (code == Ok) code = passAgain(IndexPass, ArrayNoRun);
    } else {
        // A candidate wrote no rows in the first pass.
        const int first = set.indexCandidate ? 0 : 1;
        for (int k = first; code == Ok && k < set.kindCount; ++k)
            code = passAgain(RowPass, set.order[k]);
    }
    if (code == Ok) code = EndArrayRows(e.run, set);
    if (code == Ok && NeedsArrayTable(set)) code = passAgain(TablePass, ArrayNoRun);
    return code == Ok ? FinishArraySet(e.run, set) : code;
}

// The algorithm all four emitters share; the first array to end ends the node.
static ErrorCode EmitIndexedSet(Emission& e) {
    Progress(e.run.report, "%s", e.variant.progress);
    const bool vrml = e.state.behaviours.vrmlBindings;
    const unsigned char binding = e.scope.materialPerPart;
    e.materialPerVertex =
        vrml && e.variant.materialPerFace &&
        (binding == kMaterialPerVertex || binding == kMaterialPerVertex + kIndexedBinding);
    e.materialsInOrder = vrml && e.variant.materialPerFace && binding >= kMaterialPerPart &&
                         binding <= kMaterialPerVertex;
    const unsigned char normals = e.scope.normalPerFace;
    const bool normalsBound = vrml && e.variant.normalsPerVertex;
    const bool byPart = normals == kNormalPerPart || normals == kNormalPerPartIndexed;
    e.normalPerFace =
        normalsBound && (normals == kNormalPerFace || normals == kNormalPerFaceIndexed || byPart);
    e.normalsInOrder = e.normalPerFace && (normals == kNormalPerFace || normals == kNormalPerPart);
    e.normalPerPoint = normalsBound && normals == kNormalPerVertex;
    e.normalPerSegment = e.normalPerFace && byPart && e.kind == LineSetKind;
    e.materialPerSegment =
        vrml && e.variant.materialPerFace && e.kind == LineSetKind &&
        (binding == kMaterialPerPart || binding == kMaterialPerPart + kIndexedBinding);
    // Under -va a run's colour is written by the array loop.
    e.unlitLines = e.state.behaviours.unlitLines && e.kind == LineSetKind;
    e.splitsFaces = e.state.behaviours.splitsConcaveFaces && e.kind == FaceSetKind &&
                    (e.scope.faceHints & kHintsAnyFaces) != 0;
    e.openingPending = e.state.behaviours.emptySetsWriteNothing;
    ErrorCode code = e.openingPending ? Ok : WriteOpeningLines(e);
    if (code != Ok) return code;
    FaceData face;
    face.material = 0;
    face.normalCount = 0;
    face.materialCount = 0;
    if (e.run.options.vertexArrays) {
        ArraySet arrays;
        arrays.depth = e.depth;
        arrays.withNormals = e.kind != LineSetKind || e.variant.normalsPerVertex;
        arrays.materialPerFace = e.variant.materialPerFace;
        arrays.unlitColour = e.unlitLines;
        arrays.materialBlock = e.scope.materialBlock;
        arrays.setCounter = &e.state.vertexArrayCounter;
        arrays.indexCandidate = e.kind != LineSetKind && NormalsPerVertex(e);
        e.arrays = &arrays;
        code = EmitArraySet(e, face);
        return code == Ok ? WriteClosingLines(e) : code;
    }
    const ErrorCode result = ReadFaces(e, face);
    if (result != Ok) return result;
    if (e.open != kNoPrimitive)
        code = WriteF(CodeOut(e.run), "%sglEnd();\n", Filler(e.run, e.depth));
    return code == Ok ? WriteClosingLines(e) : code;
}

// The set in the current scope, before its first face.
static Emission MakeEmission(Run& run, TranslationState& state, const EmitterVariant& variant,
                             IndexReader& coords, IndexReader* materials, IndexReader* normals,
                             NodeKind kind) {
    const ScopeStack& stack = state.stack;
    const Scope& scope = stack.level[stack.depth];
    return Emission{run,   state,       variant, coords,       materials, normals,
                    scope, stack.depth, kind,    kNoPrimitive, {},        {},
                    0,     false,       {},      {},           nullptr};
}

ErrorCode EmitPrimitives(Run& run, IndexReader& coords, TranslationState& state, NodeKind kind) {
    Emission e = MakeEmission(run, state, kPlain, coords, nullptr, nullptr, kind);
    return EmitIndexedSet(e);
}

ErrorCode EmitPrimitivesWithMaterials(Run& run, IndexReader& coords, IndexReader& materials,
                                      TranslationState& state, NodeKind kind) {
    Emission e = MakeEmission(run, state, kWithMaterials, coords, &materials, nullptr, kind);
    return EmitIndexedSet(e);
}

ErrorCode EmitPrimitivesWithNormals(Run& run, IndexReader& coords, IndexReader& normals,
                                    TranslationState& state, NodeKind kind) {
    Emission e = MakeEmission(run, state, kWithNormals, coords, nullptr, &normals, kind);
    return EmitIndexedSet(e);
}

ErrorCode EmitPrimitivesWithMaterialsAndNormals(Run& run, IndexReader& coords,
                                                IndexReader& materials, IndexReader& normals,
                                                TranslationState& state, NodeKind kind) {
    Emission e = MakeEmission(run, state, kWithBoth, coords, &materials, &normals, kind);
    return EmitIndexedSet(e);
}

}  // namespace meshcode
