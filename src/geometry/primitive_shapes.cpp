// Cube, Sphere, Cone and Cylinder (whole-scene mode): centred at the origin
// of the current transformation, the outside always wound counterclockwise,
// flat normals on flat parts and smooth ones on curved parts.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/run.h"
#include "geometry/geometry.h"

namespace meshcode {

namespace {

enum ShapeType { CubeShape, SphereShape, ConeShape, CylinderShape };

constexpr double kPi = 3.14159265358979323846;

// Bits of the parts field.
constexpr unsigned kSides = 1, kTop = 2, kBottom = 4, kAllParts = 7;

// The fields of all four shapes, with the defaults of the file format.
struct ShapeFields {
    double width = 2.0;
    double height = 2.0;
    double depth = 2.0;
    double radius = 1.0;
    double bottomRadius = 1.0;
    unsigned parts = kAllParts;
};

struct SizeField {
    const char* name;
    double ShapeFields::*value;
};

const SizeField kSizeFields[] = {
    {"width", &ShapeFields::width},   {"height", &ShapeFields::height},
    {"depth", &ShapeFields::depth},   {"bottomRadius", &ShapeFields::bottomRadius},
    {"radius", &ShapeFields::radius},
};

const char* const kShapeNames[] = {"Cube", "Sphere", "Cone", "Cylinder"};

// The first occurrence of `word` in [text, limit) between characters that
// are no letters, digits or "_" (as in "(SIDES|TOP)"), or nullptr.
const char* FindWord(const char* text, const char* limit, const char* word) {
    return meshcode::FindWord(text, word, std::strlen(word), WordEdges::NonNameChars, limit);
}

// The parts words in [text, limit), 0 when there are none.
unsigned PartsOf(const char* text, const char* limit) {
    if (FindWord(text, limit, "ALL") != nullptr) return kAllParts;
    unsigned found = 0;
    if (FindWord(text, limit, "SIDES") != nullptr) found |= kSides;
    if (FindWord(text, limit, "TOP") != nullptr) found |= kTop;
    if (FindWord(text, limit, "BOTTOM") != nullptr) found |= kBottom;
    return found;
}

// The value of "parts" from `scan` on; a "(" not closed on this line lets
// the value go on over the next lines (`open` stays set).
const char* ReadParts(const char* scan, const char* limit, bool continued, bool& open,
                      unsigned& parts) {
    const char* close = std::strchr(scan, ')');
    if (close != nullptr && close >= limit) close = nullptr;
    const unsigned found = PartsOf(scan, close != nullptr ? close : limit);
    if (continued) {
        parts |= found;
    } else if (found != 0) {
        parts = found;  // none leaves the parts as they were
    }
    if (!continued) {
        const char* paren = std::strchr(scan, '(');
        open = paren != nullptr && paren < limit && close == nullptr;
    } else {
        open = close == nullptr;
    }
    return close != nullptr ? close + 1 : scan;
}

// The number after a size field, on its line or a later one, but before
// the node's closing brace.
ErrorCode ReadSize(Run& run, char* line, const char*& scan, const char* name, double& value) {
    InputCursor* cursor = MainCursor(run);
    for (;;) {
        const char* brace = std::strchr(scan, '}');
        const char* number = FindNumberStart(scan);
        if (number != nullptr && (brace == nullptr || number < brace)) {
            return ReadNumber(run.report, line, scan, cursor, value);
        }
        if (brace != nullptr) break;
        if (!ReadLine(line, cursor)) return InputFailed(cursor) ? ReadError : UnexpectedEof;
        scan = line;
    }
    Report(run.report, "Expected a number after %s\n", name);
    return SyntaxError;
}

// The earliest size field or "parts" in [scan, limit): its row (-1 for
// "parts"), or nothing.
bool NextField(const char* scan, const char* limit, int& row, const char*& at) {
    at = FindWord(scan, limit, "parts");
    row = -1;
    for (int i = 0; i < static_cast<int>(sizeof kSizeFields / sizeof kSizeFields[0]); ++i) {
        const char* found = FindWord(scan, limit, kSizeFields[i].name);
        if (found != nullptr && (at == nullptr || found < at)) {
            at = found;
            row = i;
        }
    }
    return at != nullptr;
}

// Reads the node's fields up to the line holding its closing brace.
ErrorCode ReadShapeFields(Run& run, char* line, ShapeFields& fields) {
    InputCursor* cursor = MainCursor(run);
    const char* scan = line;
    bool partsOpen = false;  // inside a "(" of the parts value
    for (;;) {
        const char* brace = std::strchr(scan, '}');
        const char* limit = brace != nullptr ? brace : scan + std::strlen(scan);
        if (partsOpen) {
            scan = ReadParts(scan, limit, true, partsOpen, fields.parts);
            if (partsOpen) scan = limit;
        }
        int row;
        const char* at;
        if (NextField(scan, limit, row, at)) {
            if (row < 0) {
                scan = at + std::strlen("parts");
                scan = ReadParts(scan, limit, false, partsOpen, fields.parts);
                if (partsOpen) scan = limit;
                continue;
            }
            scan = at + std::strlen(kSizeFields[row].name);
            ErrorCode code =
                ReadSize(run, line, scan, kSizeFields[row].name, fields.*kSizeFields[row].value);
            if (code != Found) return code;
            continue;
        }
        if (brace != nullptr || !ReadLine(line, cursor)) break;
        scan = line;
    }
    return InputFailed(cursor) ? ReadError : Ok;
}

// One glBegin ... glEnd of a part gathered as rows.
struct PartStrip {
    const char* mode;
    int first;
    int count;
};

// A part's rows (normal, then vertex) gathered instead of written, for its
// array of the data file.
struct PartRows {
    std::vector<double> values;  // six per row
    std::vector<PartStrip> strips;
    std::vector<std::pair<int, int>> marks;  // row and part where a part's material starts
    Point3 normal = {0.0, 0.0, 0.0};
    int rowCount = 0;
};

// What every part of one shape is written with.
struct ShapeWriter {
    Run& run;
    const Scope& scope;
    int depth;
    bool perPart;                    // parts take successive materials
    PartRows* rows = nullptr;        // gathers the rows instead of writing them
    const double* centre = nullptr;  // subtracted from every vertex (-c, -cx, -cy, -cz)
};

// No "-0.0000" in the code: a negative zero becomes a positive one.
double Tidy(double v) { return v + 0.0; }

ErrorCode Begin(ShapeWriter& w, const char* primitive) {
    if (w.rows != nullptr) {
        w.rows->strips.push_back({primitive, w.rows->rowCount, 0});
        return Ok;
    }
    return WriteF(CodeOut(w.run), "%sglBegin(%s);\n", Filler(w.run, w.depth), primitive);
}

ErrorCode End(ShapeWriter& w) {
    if (w.rows != nullptr) {
        PartStrip& strip = w.rows->strips.back();
        strip.count = w.rows->rowCount - strip.first;
        return Ok;
    }
    return WriteF(CodeOut(w.run), "%sglEnd();\n", Filler(w.run, w.depth));
}

// An outward normal, turned over by -rn.
ErrorCode Normal(ShapeWriter& w, const Point3& n) {
    const double sign = w.run.options.reverseNormals ? -1.0 : 1.0;
    const Point3 turned = {Tidy(sign * n.x), Tidy(sign * n.y), Tidy(sign * n.z)};
    if (w.rows != nullptr) {
        w.rows->normal = turned;
        return Ok;
    }
    return WriteVectorCall(CodeOut(w.run), FillerText(w.run, w.depth + 1), "glNormal3f", turned.x,
                           turned.y, turned.z);
}

ErrorCode Vertex(ShapeWriter& w, const Point3& at) {
    const double* c = w.centre;
    const Point3 p = c == nullptr ? at : Point3{at.x - c[0], at.y - c[1], at.z - c[2]};
    if (w.rows != nullptr) {
        const Point3& n = w.rows->normal;
        w.rows->values.insert(w.rows->values.end(),
                              {n.x, n.y, n.z, Tidy(p.x), Tidy(p.y), Tidy(p.z)});
        ++w.rows->rowCount;
        return Ok;
    }
    return WriteVectorCall(CodeOut(w.run), FillerText(w.run, w.depth + 1), "glVertex3f", Tidy(p.x),
                           Tidy(p.y), Tidy(p.z));
}

ErrorCode SmoothVertex(ShapeWriter& w, const Point3& n, const Point3& p) {
    ErrorCode code = Normal(w, n);
    return code == Ok ? Vertex(w, p) : code;
}

// Part `part` takes the material element of its number, cycling through the
// elements when the material has fewer.
ErrorCode PartMaterial(ShapeWriter& w, int part) {
    if (!w.perPart || w.scope.materialCount <= 0) return Ok;
    if (w.rows != nullptr) {
        w.rows->marks.push_back({w.rows->rowCount, part});
        return Ok;
    }
    return WriteElementMaterial(w.run, w.scope, w.depth, part % w.scope.materialCount);
}

// ---- the unit circle ------------------------------------------------------

// Point k of kRoundSlices around the y axis, counterclockwise seen from +y:
// (cos, -sin) in x and z. The quarter points are exact.
struct Circle {
    double c[kRoundSlices + 1];
    double s[kRoundSlices + 1];
};

Circle MakeCircle(double offset) {
    Circle circle;
    const double step = 2.0 * kPi / kRoundSlices;
    for (int k = 0; k <= kRoundSlices; ++k) {
        const double angle = (k + offset) * step;
        double c = std::cos(angle), s = std::sin(angle);
        if (std::fabs(c) < 1e-12) c = 0.0;
        if (std::fabs(s) < 1e-12) s = 0.0;
        circle.c[k] = c;
        circle.s[k] = s;
    }
    return circle;
}

Point3 OnRing(const Circle& circle, int k, double radius, double y) {
    return {radius * circle.c[k], y, -radius * circle.s[k]};
}

Point3 Unit(const Point3& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0 || !std::isfinite(length)) return v;
    return {v.x / length, v.y / length, v.z / length};
}

// A flat disc at height y, facing up or down, wound counterclockwise seen
// from the side it faces.
ErrorCode WriteDisc(ShapeWriter& w, const Circle& circle, double radius, double y, bool up,
                    int part) {
    ErrorCode code = Begin(w, "GL_POLYGON");
    if (code == Ok) code = PartMaterial(w, part);
    if (code == Ok) code = Normal(w, {0.0, up ? 1.0 : -1.0, 0.0});
    for (int i = 0; code == Ok && i < kRoundSlices; ++i) {
        const int k = up ? i : (kRoundSlices - i) % kRoundSlices;
        code = Vertex(w, OnRing(circle, k, radius, y));
    }
    return code == Ok ? End(w) : code;
}

// ---- the four shapes --------------------------------------------------------

struct CubeFace {
    Point3 normal;
    Point3 corner[4];  // signs of the half extents, counterclockwise from outside
};

// In the order materials are bound to them: front, back, left, right, top, bottom.
const CubeFace kCubeFaces[6] = {
    {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{0, 0, -1}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
    {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
    {{1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},
    {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
};

ErrorCode WriteCube(ShapeWriter& w, const ShapeFields& f) {
    const Point3 half = {f.width / 2.0, f.height / 2.0, f.depth / 2.0};
    ErrorCode code = Begin(w, "GL_QUADS");
    for (int part = 0; code == Ok && part < 6; ++part) {
        const CubeFace& face = kCubeFaces[part];
        code = PartMaterial(w, part);
        if (code == Ok) code = Normal(w, face.normal);
        for (int i = 0; code == Ok && i < 4; ++i) {
            const Point3& c = face.corner[i];
            code = Vertex(w, {c.x * half.x, c.y * half.y, c.z * half.z});
        }
    }
    return code == Ok ? End(w) : code;
}

// Bands from the north pole down, each a strip of quads.
ErrorCode WriteSphere(ShapeWriter& w, const ShapeFields& f) {
    const Circle circle = MakeCircle(0.0);
    double ringY[kSphereBands + 1], ringRadius[kSphereBands + 1];
    for (int j = 0; j <= kSphereBands; ++j) {
        const double angle = kPi * j / kSphereBands;
        ringY[j] = std::fabs(std::cos(angle)) < 1e-12 ? 0.0 : std::cos(angle);
        ringRadius[j] = std::fabs(std::sin(angle)) < 1e-12 ? 0.0 : std::sin(angle);
    }
    ErrorCode code = Ok;
    for (int j = 0; code == Ok && j < kSphereBands; ++j) {
        code = Begin(w, "GL_QUAD_STRIP");
        for (int k = 0; code == Ok && k <= kRoundSlices; ++k) {
            for (int ring = j; code == Ok && ring <= j + 1; ++ring) {
                const Point3 n = OnRing(circle, k, ringRadius[ring], ringY[ring]);
                code = SmoothVertex(w, n, {n.x * f.radius, n.y * f.radius, n.z * f.radius});
            }
        }
        if (code == Ok) code = End(w);
    }
    return code;
}

// Parts: sides (material 0), bottom (1). Each side triangle has its apex
// normal half-way between its base normals.
ErrorCode WriteCone(ShapeWriter& w, const ShapeFields& f) {
    const Circle circle = MakeCircle(0.0);
    const Circle middle = MakeCircle(0.5);
    const double top = f.height / 2.0, r = f.bottomRadius;
    const auto sideNormal = [&](const Circle& at, int k) {
        return Unit({f.height * at.c[k], r, -f.height * at.s[k]});
    };
    ErrorCode code = Ok;
    if (f.parts & kSides) {
        code = Begin(w, "GL_TRIANGLES");
        if (code == Ok) code = PartMaterial(w, 0);
        for (int k = 0; code == Ok && k < kRoundSlices; ++k) {
            code = SmoothVertex(w, sideNormal(middle, k), {0.0, top, 0.0});
            for (int corner = k; code == Ok && corner <= k + 1; ++corner) {
                code = SmoothVertex(w, sideNormal(circle, corner), OnRing(circle, corner, r, -top));
            }
        }
        if (code == Ok) code = End(w);
    }
    if (code == Ok && (f.parts & kBottom)) code = WriteDisc(w, circle, r, -top, false, 1);
    return code;
}

// Parts: sides (material 0), top (1), bottom (2).
ErrorCode WriteCylinder(ShapeWriter& w, const ShapeFields& f) {
    const Circle circle = MakeCircle(0.0);
    const double top = f.height / 2.0, r = f.radius;
    ErrorCode code = Ok;
    if (f.parts & kSides) {
        code = Begin(w, "GL_QUAD_STRIP");
        if (code == Ok) code = PartMaterial(w, 0);
        for (int k = 0; code == Ok && k <= kRoundSlices; ++k) {
            const Point3 n = OnRing(circle, k, 1.0, 0.0);
            code = SmoothVertex(w, n, OnRing(circle, k, r, top));
            if (code == Ok) code = SmoothVertex(w, n, OnRing(circle, k, r, -top));
        }
        if (code == Ok) code = End(w);
    }
    if (code == Ok && (f.parts & kTop)) code = WriteDisc(w, circle, r, top, true, 1);
    if (code == Ok && (f.parts & kBottom)) code = WriteDisc(w, circle, r, -top, false, 2);
    return code;
}

ErrorCode WriteShape(ShapeWriter& w, ShapeType type, const ShapeFields& f) {
    switch (type) {
    case CubeShape: return WriteCube(w, f);
    case SphereShape: return WriteSphere(w, f);
    case ConeShape: return WriteCone(w, f);
    case CylinderShape: return WriteCylinder(w, f);
    }
    return Ok;
}

// ---- the shapes as arrays (-va) ----------------------------------------------

// Each part tessellated at unit size (the default sizes: the cube's half
// extents, the radii and the half heights are 1) is one array of the data
// file, written where it is first drawn; a shape scales it to its size.
enum UnitPart {
    CubeFacesPart,
    SpherePart,
    CylinderSidesPart,
    CylinderTopPart,
    BottomDiscPart,  // the cone's and the cylinder's: the same disc at unit size
    ConeSidesPart,
};
static_assert(ConeSidesPart + 1 == kUnitPartCount, "one kept layout per unit part");

const char* const kPartArrayName[] = {"cubeFaces",   "sphere",     "cylinderSides",
                                      "cylinderTop", "bottomDisc", "coneSides"};

// Gathering writes nothing, so it ends Ok.
ErrorCode GatherUnitPart(ShapeWriter& w, UnitPart part) {
    ShapeFields unit;
    const Circle circle = MakeCircle(0.0);
    switch (part) {
    case CubeFacesPart: return WriteCube(w, unit);
    case SpherePart: return WriteSphere(w, unit);
    case CylinderSidesPart: unit.parts = kSides; return WriteCylinder(w, unit);
    case CylinderTopPart: return WriteDisc(w, circle, 1.0, 1.0, true, 1);
    case BottomDiscPart: return WriteDisc(w, circle, 1.0, -1.0, false, 2);
    case ConeSidesPart: unit.parts = kSides; return WriteCone(w, unit);
    }
    return Ok;
}

std::string PartArrayName(const Run& run, UnitPart part) {
    return std::string(kPartArrayName[part]) + run.objectName;
}

ErrorCode WritePartArray(Run& run, UnitPart part, const PartRows& rows) {
    const std::string name = PartArrayName(run, part);
    ErrorCode code = WriteF(HeaderOut(run), "extern GLfloat %s[];\n", name.c_str());
    if (code == Ok) code = WriteF(DataOut(run), "GLfloat %s[]=\n{\n", name.c_str());
    for (int i = 0; code == Ok && i < rows.rowCount; ++i) {
        code = WriteValueRow(DataOut(run), i == 0 ? "\t" : ",\n\t", &rows.values[6 * i], 6);
    }
    return code == Ok ? WriteF(DataOut(run), "\n};\n") : code;
}

// The material element of a part, at the level of the draw calls.
ErrorCode PartArrayMaterial(ShapeWriter& w, int part) {
    if (part < 0 || !w.perPart || w.scope.materialCount <= 0) return Ok;
    char offset[24];
    std::snprintf(offset, sizeof offset, "+%ld", 4L * (part % w.scope.materialCount));
    return WriteColourArrayLines(CodeOut(w.run), Filler(w.run, w.depth), w.run.objectName,
                                 w.scope.materialBlock, offset);
}

// A unit part's strips are all of one mode and length.
UnitPartLayout LayoutOf(const PartRows& rows) {
    const PartStrip& strip = rows.strips[0];
    return {strip.mode,    static_cast<int>(rows.strips.size()),
            strip.first,   strip.count,
            rows.rowCount, 0};
}

std::string PartElementsName(const Run& run, UnitPart part) {
    return std::string(kPartArrayName[part]) + "Elem" + run.objectName;
}

// Strips of quads (the sphere's bands) drawn by one call: an index array of
// the triangles Mesa cuts each strip into, from an array or in immediate
// mode: (i - 3, i - 2, i) and (i - 1, i - 3, i) for each quad, its last row i.
ErrorCode WriteStripIndices(Run& run, UnitPart part, UnitPartLayout& layout) {
    if (layout.strips < 2 || std::strcmp(layout.mode, "GL_QUAD_STRIP") != 0) return Ok;
    const char* type = layout.rows <= 65536 ? "GLushort" : "GLuint";
    const std::string name = PartElementsName(run, part);
    ErrorCode code = WriteF(HeaderOut(run), "extern %s %s[];\n", type, name.c_str());
    if (code == Ok) code = WriteF(DataOut(run), "%s %s[]=\n{\n", type, name.c_str());
    int entries = 0;
    for (int s = 0; code == Ok && s < layout.strips; ++s) {
        const int first = layout.stripFirst + s * layout.stripRows;
        for (int i = 3; code == Ok && i < layout.stripRows; i += 2) {
            const int rows[6] = {i - 3, i - 2, i, i - 1, i - 3, i};
            for (int r : rows) {
                const char* lead = entries == 0 ? "\t" : entries % 16 == 0 ? ",\n\t" : ", ";
                code = WriteF(DataOut(run), "%s%d", lead, first + r);
                ++entries;
            }
        }
    }
    if (code != Ok) return code;
    layout.indices = entries;
    return WriteF(DataOut(run), "\n};\n");
}

// The draw calls of a part's strips: one call (by index for strips of
// quads), or a loop over strips of one mode and length.
ErrorCode WriteStripDraws(ShapeWriter& w, UnitPart part, const UnitPartLayout& layout) {
    const char* filler = Filler(w.run, w.depth);
    OutputFile& out = CodeOut(w.run);
    if (layout.indices > 0) {
        return WriteF(out, "%sglDrawElements(GL_TRIANGLES, %d, %s, %s);\n", filler, layout.indices,
                      layout.rows <= 65536 ? "GL_UNSIGNED_SHORT" : "GL_UNSIGNED_INT",
                      PartElementsName(w.run, part).c_str());
    }
    if (layout.strips == 1) {
        return WriteF(out, "%sglDrawArrays(%s, %d, %d);\n", filler, layout.mode, layout.stripFirst,
                      layout.stripRows);
    }
    const char* inner = Filler(w.run, w.depth + 1);
    return WriteF(
        out, "%s{\n%sGLint i;\n%sfor (i = 0; i < %d; i += %d) glDrawArrays(%s, i, %d);\n%s}\n",
        filler, inner, inner, layout.rows, layout.stripRows, layout.mode, layout.stripRows, filler);
}

// The part's array, tessellated and written where the part is first drawn;
// its layout is kept, so a part drawn again costs only its draw calls.
ErrorCode WriteUnitPartOnce(ShapeWriter& w, TranslationState& state, UnitPart part) {
    const unsigned bit = 1u << part;
    if ((state.primitivePartArrays & bit) != 0) return Ok;
    PartRows rows;
    ShapeWriter gather{w.run, w.scope, w.depth, false, &rows};
    ErrorCode code = GatherUnitPart(gather, part);
    if (code == Ok) code = WritePartArray(w.run, part, rows);
    UnitPartLayout layout = LayoutOf(rows);
    if (code == Ok) code = WriteStripIndices(w.run, part, layout);
    if (code != Ok) return code;
    state.primitivePartLayout[part] = layout;
    state.primitivePartArrays |= bit;
    return Ok;
}

// The cube's faces under a per-part binding: one loop sets each face's
// element (cycling through the materials) and draws the face.
ErrorCode WriteCubeFaceLoop(ShapeWriter& w) {
    const char* filler = Filler(w.run, w.depth);
    const char* inner = Filler(w.run, w.depth + 1);
    const char* body = Filler(w.run, w.depth + 2);
    OutputFile& out = CodeOut(w.run);
    ErrorCode code =
        WriteF(out, "%s{\n%sGLint i;\n%sfor (i = 0; i < 6; ++i) {\n", filler, inner, inner);
    if (code != Ok) return code;
    const std::int32_t count = w.scope.materialCount;
    // Four GLfloat per element.
    const std::string offset = count == 1   ? std::string()
                               : count >= 6 ? std::string(" + 4 * i")
                                            : " + 4 * (i % " + std::to_string(count) + ")";
    code = WriteColourArrayLines(out, body, w.run.objectName, w.scope.materialBlock, offset);
    if (code != Ok) return code;
    return WriteF(out, "%sglDrawArrays(GL_QUADS, 4 * i, 4);\n%s}\n%s}\n", body, inner, filler);
}

// One part of a shape: its material under a per-part binding (`materialPart`
// -1: none), the array pointers and the draw calls; the cube's faces take
// one material each.
ErrorCode DrawPart(ShapeWriter& w, TranslationState& state, UnitPart part, int materialPart) {
    ErrorCode code = WriteUnitPartOnce(w, state, part);
    if (code != Ok) return code;
    code = PartArrayMaterial(w, materialPart);
    if (code != Ok) return code;
    code = WriteF(CodeOut(w.run), "%sglInterleavedArrays(GL_N3F_V3F, 0, %s);\n",
                  Filler(w.run, w.depth), PartArrayName(w.run, part).c_str());
    if (code != Ok) return code;
    if (part != CubeFacesPart || !w.perPart || w.scope.materialCount <= 0) {
        return WriteStripDraws(w, part, state.primitivePartLayout[part]);
    }
    return WriteCubeFaceLoop(w);
}

// The scale that takes the unit parts to the shape's size.
Point3 ShapeScale(ShapeType type, const ShapeFields& f) {
    switch (type) {
    case CubeShape: return {f.width / 2.0, f.height / 2.0, f.depth / 2.0};
    case SphereShape: return {f.radius, f.radius, f.radius};
    case ConeShape: return {f.bottomRadius, f.height / 2.0, f.bottomRadius};
    case CylinderShape: return {f.radius, f.height / 2.0, f.radius};
    }
    return {1.0, 1.0, 1.0};
}

// A scale keeps the picture of the shape's own vertices where it turns
// nothing over and loses nothing to the rows' four decimals; other sizes
// (zero, negative, tiny or huge) keep the immediate-mode lines.
bool ScalesWell(const Point3& scale) {
    for (double v : {scale.x, scale.y, scale.z}) {
        if (!(v >= 1e-4 && v <= 1e8)) return false;
    }
    return true;
}

// The shortest text that reads back as the value, with a decimal point.
std::string ScaleText(double value) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text - 3, value);
    std::string written(text, result.ptr);
    if (written.find_first_of(".e") == std::string::npos) written += ".0";
    return written;
}

ErrorCode WriteShapeArrays(ShapeWriter& w, TranslationState& state, ShapeType type,
                           const ShapeFields& f, const Point3& scale) {
    const char* filler = Filler(w.run, w.depth);
    OutputFile& out = CodeOut(w.run);
    const bool scaled = scale.x != 1.0 || scale.y != 1.0 || scale.z != 1.0;
    const double* c = w.centre;
    const bool moved = c != nullptr && (c[0] != 0.0 || c[1] != 0.0 || c[2] != 0.0);
    ErrorCode code = Ok;
    if (scaled || moved) code = WriteF(out, "%sglPushMatrix();\n", filler);
    // The centre is taken off in the shape's own coordinates, as from points.
    if (code == Ok && moved) {
        code = WriteF(out, "%sglTranslatef(%s, %s, %s);\n", filler, ScaleText(Tidy(-c[0])).c_str(),
                      ScaleText(Tidy(-c[1])).c_str(), ScaleText(Tidy(-c[2])).c_str());
    }
    if (code == Ok && scaled) {
        code = WriteF(out, "%sglScalef(%s, %s, %s);\n", filler, ScaleText(scale.x).c_str(),
                      ScaleText(scale.y).c_str(), ScaleText(scale.z).c_str());
    }
    switch (type) {
    case CubeShape:
        if (code == Ok) code = DrawPart(w, state, CubeFacesPart, -1);
        break;
    case SphereShape:
        if (code == Ok) code = DrawPart(w, state, SpherePart, -1);
        break;
    case ConeShape:
        if (code == Ok && (f.parts & kSides)) code = DrawPart(w, state, ConeSidesPart, 0);
        if (code == Ok && (f.parts & kBottom)) code = DrawPart(w, state, BottomDiscPart, 1);
        break;
    case CylinderShape:
        if (code == Ok && (f.parts & kSides)) code = DrawPart(w, state, CylinderSidesPart, 0);
        if (code == Ok && (f.parts & kTop)) code = DrawPart(w, state, CylinderTopPart, 1);
        if (code == Ok && (f.parts & kBottom)) code = DrawPart(w, state, BottomDiscPart, 2);
        break;
    }
    if (code != Ok || !(scaled || moved)) return code;
    return WriteF(out, "%sglPopMatrix();\n", filler);
}

// A shape whose size no scale carries: its own rows at its size, a set's
// array like a face set's, and a draw call per strip, each part's material
// before its rows.
ErrorCode WriteOwnSizeArrays(ShapeWriter& w, TranslationState& state, ShapeType type,
                             const ShapeFields& f) {
    PartRows rows;
    ShapeWriter gather{w.run, w.scope, w.depth, w.perPart, &rows, w.centre};
    ErrorCode code = WriteShape(gather, type, f);
    if (code != Ok || rows.rowCount == 0) return code;
    if (state.vertexArrayCounter == INT_MAX) {
        Report(w.run.report, "Too many vertex arrays for one translation (so far: %d)\n",
               state.vertexArrayCounter);
        return WorkArrayFull;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%4.4d", state.vertexArrayCounter++);
    const std::string array = "vert" + w.run.objectName + name;
    code = WriteF(HeaderOut(w.run), "extern GLfloat %s[];\n", array.c_str());
    if (code == Ok) code = WriteF(DataOut(w.run), "GLfloat %s[]=\n{\n", array.c_str());
    for (int i = 0; code == Ok && i < rows.rowCount; ++i) {
        code = WriteValueRow(DataOut(w.run), i == 0 ? "\t" : ",\n\t", &rows.values[6 * i], 6);
    }
    if (code == Ok) code = WriteF(DataOut(w.run), "\n};\n");
    const char* filler = Filler(w.run, w.depth);
    if (code == Ok) {
        code = WriteF(CodeOut(w.run), "%sglInterleavedArrays(GL_N3F_V3F, 0, %s);\n", filler,
                      array.c_str());
    }
    std::size_t mark = 0;
    for (const PartStrip& strip : rows.strips) {
        for (int start = strip.first; code == Ok && start < strip.first + strip.count;) {
            int end = strip.first + strip.count;
            for (; mark < rows.marks.size() && rows.marks[mark].first <= start; ++mark) {
                if (code == Ok) code = PartArrayMaterial(w, rows.marks[mark].second);
            }
            if (mark < rows.marks.size() && rows.marks[mark].first < end) {
                end = rows.marks[mark].first;
            }
            if (code == Ok) {
                code = WriteF(CodeOut(w.run), "%sglDrawArrays(%s, %d, %d);\n", filler, strip.mode,
                              start, end - start);
            }
            start = end;
        }
    }
    return code;
}

// The vertices the shape draws, in its own coordinates, widen the measured box.
ErrorCode MeasureShape(Run& run, const Scope& scope, ShapeType type, const ShapeFields& fields,
                       PointBounds& bounds) {
    PartRows rows;
    ShapeWriter gather{run, scope, 0, false, &rows, nullptr};
    ErrorCode code = WriteShape(gather, type, fields);
    for (int i = 0; code == Ok && i < rows.rowCount; ++i) {
        const double* v = &rows.values[6 * i + 3];
        MeasurePoint(bounds, {v[0], v[1], v[2]});
    }
    return code;
}

// A Cylinder without all its parts or a Cone without its bottom is open:
// its inside shows through the gap.
static bool IsClosed(ShapeType type, const ShapeFields& f) {
    if (type == CylinderShape) return f.parts == kAllParts;
    if (type == ConeShape) return (f.parts & (kSides | kBottom)) == (kSides | kBottom);
    return true;
}

// The outside is wound counterclockwise whatever the vertex ordering in
// force; -rf turns it over like every face.
ErrorCode DrawShape(Run& run, TranslationState& state, ShapeType type, const ShapeFields& fields) {
    const ScopeStack& stack = state.stack;
    const Scope& scope = stack.level[stack.depth];
    const int binding = scope.materialPerPart > kIndexedBinding
                            ? scope.materialPerPart - kIndexedBinding
                            : scope.materialPerPart;
    const bool perPart = (binding == kMaterialPerPart && type != SphereShape) ||
                         (binding == kMaterialPerFace && type == CubeShape);
    if (state.measured != nullptr) {
        ErrorCode code = MeasureShape(run, scope, type, fields, *state.measured);
        if (code != Ok) return code;
    }
    ShapeWriter w{run, scope, stack.depth, perPart, nullptr, state.centre};
    ErrorCode code = WriteF(CodeOut(run), "%sglFrontFace(%s);\n", Filler(run, stack.depth),
                            FrontFaceText(1, run.options.reverseFaces));
    if (code == Ok) {
        code = WriteFaceSides(run, state.behaviours, stack.depth, IsClosed(type, fields),
                              BothSidesLit(scope));
    }
    if (code != Ok) return code;
    if (w.perPart && scope.materialCount > 0) {
        code = WriteShininessLine(run, scope, stack.depth);
    } else {
        code = WriteNodeMaterial(run, scope, stack.depth);
    }
    if (code != Ok) return code;
    const Point3 scale = ShapeScale(type, fields);
    if (!run.options.vertexArrays) return WriteShape(w, type, fields);
    if (ScalesWell(scale)) return WriteShapeArrays(w, state, type, fields, scale);
    return WriteOwnSizeArrays(w, state, type, fields);
}

// Only the keyword's own node is a shape: "DEF Cone Texture2 {" names a
// node without a row, which is skipped as before.
bool StartsNode(const char* rest) {
    rest += std::strspn(rest, " \t\r\n");
    return *rest == '\0' || *rest == '{';
}

ErrorCode HandleShape(Run& run, TranslationState& state, NodeKind kind, char* line,
                      const char* defName, ShapeType type) {
    if (!StartsNode(line)) return HandleIgnoredNode(run, state, kind, line, defName);
    const ScopeStack& stack = state.stack;
    const char* name = kShapeNames[type];
    Progress(run.report, "%s Found!\n", name);
    char tail[32];
    if (defName != nullptr) {
        std::snprintf(tail, sizeof tail, "(%s) {", name);
        ErrorCode code = WriteDefComment(run, stack.depth, "Start of DEF", defName, tail);
        if (code != Ok) return code;
    }
    ShapeFields fields;
    ErrorCode code = ReadShapeFields(run, line, fields);
    if (code == Ok) code = DrawShape(run, state, type, fields);
    if (code != Ok || defName == nullptr) return code;
    std::snprintf(tail, sizeof tail, "(%s) }", name);
    return WriteDefComment(run, stack.depth, "End of DEF", defName, tail);
}

}  // namespace

ErrorCode HandleCube(Run& run, TranslationState& state, NodeKind kind, char* line,
                     const char* defName) {
    return HandleShape(run, state, kind, line, defName, CubeShape);
}

ErrorCode HandleSphere(Run& run, TranslationState& state, NodeKind kind, char* line,
                       const char* defName) {
    return HandleShape(run, state, kind, line, defName, SphereShape);
}

ErrorCode HandleCone(Run& run, TranslationState& state, NodeKind kind, char* line,
                     const char* defName) {
    return HandleShape(run, state, kind, line, defName, ConeShape);
}

ErrorCode HandleCylinder(Run& run, TranslationState& state, NodeKind kind, char* line,
                         const char* defName) {
    return HandleShape(run, state, kind, line, defName, CylinderShape);
}

}  // namespace meshcode
