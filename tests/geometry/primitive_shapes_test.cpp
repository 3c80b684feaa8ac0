/*
 * Converts short VRML 1.0 scenes holding a Cube, Sphere, Cone or Cylinder and checks the OpenGL C
 * text written for them. Scene adds the file header, Conversion runs the converter with the given
 * switches, and Read turns the drawing text back into primitives with a position and normal per
 * vertex. Triangles, AreaVector, SurfaceArea, Bounds, Types and Offsets then measure that drawing,
 * so many tests can check geometry without fixing the exact text. Three tests walk the same table,
 * ShapeRows, which pairs a node with its expected primitives, box, area and material offsets. A
 * few tests compare literal text instead, and the last one compiles the generated code and draws
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "support/compile_check.h"
#include "support/corpus_files.h"
#include "support/gl_harness.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;

std::string Scene(const std::string& body) { return "#VRML V1.0 ascii\n" + body; }

// ---- reading the drawing back ---------------------------------------------

struct Vec {
    double x, y, z;
};

// Gives the edge that runs from b to a, so the argument order sets the sign of the area vectors
// built on it.
Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(const Vec& a, const Vec& b) {
    // Right-handed: x cross y gives +z. Swapping the arguments flips the sign, which would turn
    // the winding checks over.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

struct Corner {
    Vec position, normal;  // the normal in force when the vertex was given
};

struct Primitive {
    std::string type;  // GL_QUADS, GL_POLYGON, ...
    std::vector<Corner> corners;
    // Counts floats from the start of the material array, so with four floats to a colour the
    // third material has offset 8.
    std::vector<long> materialOffsets;  // of the GL_DIFFUSE lines inside it
};

struct Drawing {
    // One entry per shape drawn; the orientation test relies on a scene with one shape giving one
    // entry.
    std::vector<std::string> frontFaces;  // glFrontFace arguments in order
    std::vector<Primitive> primitives;
    // Diffuse stands for the whole material block here: one such line before glBegin means one
    // material for the whole shape.
    int nodeMaterials = 0;  // GL_DIFFUSE lines outside primitives
};

bool Vector(const std::string& line, const char* call, Vec& v) {
    // The blanks and commas follow the writer's layout. The closing bracket is in the format, but
    // sscanf counts numbers and so does not report whether it matched.
    const std::string format = std::string(call) + "(%lf, %lf, %lf);";
    // Fewer than three numbers means the line is another call; v may then be partly filled, and
    // Read does not use it.
    return std::sscanf(line.c_str(), format.c_str(), &v.x, &v.y, &v.z) == 3;
}

// The drawing as OpenGL would see it; a normal holds until the next one.
Drawing Read(const std::string& code) {
    Drawing d;
    std::istringstream lines(DrawingBody(code));
    std::string line;
    // OpenGL also starts with the normal (0, 0, 1). It is not reset at glBegin or glEnd, so a
    // normal carries over into the next primitive just as it does in a GL context.
    Vec normal = {0, 0, 1};
    // Points into d.primitives while between glBegin and glEnd, and is null outside.
    Primitive* open = nullptr;
    while (std::getline(lines, line)) {
        // The indent depends on how deeply the shape is nested. The patterns below start with the
        // call name and glEnd is compared whole, so the leading tabs have to go first.
        line = line.substr(line.find_first_not_of(" \t"));
        Vec v;
        char text[64];
        // The width 63 leaves room for the closing null in text[64].
        if (std::sscanf(line.c_str(), "glFrontFace(%63[A-Z_]);", text) == 1) {
            d.frontFaces.push_back(text);
        } else if (std::sscanf(line.c_str(), "glBegin(%63[A-Z_]);", text) == 1) {
            d.primitives.push_back({text, {}, {}});
            // push_back may move the vector's elements, so the pointer is taken afresh after each
            // push and not kept across one.
            open = &d.primitives.back();
        } else if (line == "glEnd();") {
            open = nullptr;
        } else if (Vector(line, "glNormal3f", v)) {
            normal = v;
        } else if (Vector(line, "glVertex3f", v) && open != nullptr) {
            // The current normal is copied into the corner, so a later glNormal3f does not change
            // vertices already read.
            open->corners.push_back({v, normal});
        } else if (line.find("GL_DIFFUSE") != std::string::npos) {
            // A line ending in "+ 4);" gives 4, as stol skips the blank and stops at the bracket.
            // A line without a plus names the start of the array, which is offset 0.
            const std::size_t plus = line.find('+');
            if (open == nullptr) {
                // The offset is dropped here: for a material set before glBegin the tests ask just
                // how many there are.
                ++d.nodeMaterials;
            } else {
                open->materialOffsets.push_back(
                    plus == std::string::npos ? 0 : std::stol(line.substr(plus + 1)));
            }
        }
    }
    return d;
}

struct Triangle {
    // The corners stand in drawing order, which AreaVector needs to tell front from back.
    Corner a, b, c;
};

// How OpenGL splits each primitive, with the winding it keeps.
std::vector<Triangle> Triangles(const Primitive& p) {
    std::vector<Triangle> t;
    const std::vector<Corner>& v = p.corners;
    const std::size_t n = v.size();
    if (p.type == "GL_TRIANGLES") {
        // The test is written as i + 2 < n because n is unsigned: n - 2 would wrap round to a huge
        // number for an empty primitive. Left-over vertices that make no full triangle are
        // dropped, as OpenGL does.
        for (std::size_t i = 0; i + 2 < n; i += 3) t.push_back({v[i], v[i + 1], v[i + 2]});
    } else if (p.type == "GL_QUADS") {
        for (std::size_t i = 0; i + 3 < n; i += 4) {
            // Corners 0 1 2 3 become 0 1 2 and 0 2 3, which both turn the same way as the quad.
            t.push_back({v[i], v[i + 1], v[i + 2]});
            t.push_back({v[i], v[i + 2], v[i + 3]});
        }
    } else if (p.type == "GL_QUAD_STRIP") {
        // The pairs of a strip share an edge, so the step is 2 and six vertices make two quads.
        // The outline of a quad runs i, i+1, i+3, i+2; taking the corners in plain order would
        // cross over and flip half the triangles.
        for (std::size_t i = 0; i + 3 < n; i += 2) {
            t.push_back({v[i], v[i + 1], v[i + 3]});
            t.push_back({v[i], v[i + 3], v[i + 2]});
        }
    } else if (p.type == "GL_POLYGON") {
        // A fan round the first corner: n corners give n - 2 triangles. This covers the polygon
        // exactly as long as it is convex, which a disc is.
        for (std::size_t i = 1; i + 1 < n; ++i) t.push_back({v[0], v[i], v[i + 1]});
    }
    // A primitive type not listed above gives no triangles, so it adds nothing to the area.
    return t;
}

// The length is twice the triangle's area, and the direction points to the side from which a, b, c
// run counterclockwise.
Vec AreaVector(const Triangle& t) {
    return Cross(Minus(t.b.position, t.a.position), Minus(t.c.position, t.a.position));
}

double SurfaceArea(const Drawing& d) {
    double area = 0.0;
    for (const Primitive& p : d.primitives) {
        // Halved because the cross product measures the parallelogram. Triangles of a sphere strip
        // that shrink to a line at a pole add 0.
        for (const Triangle& t : Triangles(p)) area += Length(AreaVector(t)) / 2.0;
    }
    return area;
}

struct Box {
    // Starts inside out, so the first corner sets both ends. A drawing without vertices keeps
    // these values and fails the box checks.
    Vec low = {1e300, 1e300, 1e300}, high = {-1e300, -1e300, -1e300};
};

Box Bounds(const Drawing& d) {
    Box b;
    for (const Primitive& p : d.primitives) {
        for (const Corner& c : p.corners) {
            b.low = {std::fmin(b.low.x, c.position.x), std::fmin(b.low.y, c.position.y),
                     std::fmin(b.low.z, c.position.z)};
            b.high = {std::fmax(b.high.x, c.position.x), std::fmax(b.high.y, c.position.y),
                      std::fmax(b.high.z, c.position.z)};
        }
    }
    return b;
}

// Joins the types with single blanks and none at the ends, because the result is compared whole
// with a row's types string.
std::string Types(const Drawing& d) {
    std::string types;
    for (const Primitive& p : d.primitives) types += (types.empty() ? "" : " ") + p.type;
    return types;
}

// ---- whole texts ------------------------------------------------------------

TEST(PrimitiveShapes, CubeWithItsDefaultsIsSixOutwardQuadsOfSideTwo) {
    Conversion c(Scene("Cube {}\n"), {"-x"});
    ASSERT_EQ(0, c.result.code) << c.result.err;
    EXPECT_EQ("", c.result.err);
    // Compared as exact text, this pins the layout that Read parses and the order of the faces:
    // +z, -z, -x, +x, +y, -y. Each face has one normal before its four corners.
    EXPECT_EQ(
        "\tglFrontFace(GL_CCW);\n"
        "\tglEnable(GL_CULL_FACE);\n"
        "\tglLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);\n"
        "\tglBegin(GL_QUADS);\n"
        "\t\tglNormal3f(0.0000, 0.0000, 1.0000);\n"
        "\t\tglVertex3f(-1.0000, -1.0000, 1.0000);\n"
        "\t\tglVertex3f(1.0000, -1.0000, 1.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, 1.0000);\n"
        "\t\tglVertex3f(-1.0000, 1.0000, 1.0000);\n"
        "\t\tglNormal3f(0.0000, 0.0000, -1.0000);\n"
        "\t\tglVertex3f(1.0000, -1.0000, -1.0000);\n"
        "\t\tglVertex3f(-1.0000, -1.0000, -1.0000);\n"
        "\t\tglVertex3f(-1.0000, 1.0000, -1.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, -1.0000);\n"
        "\t\tglNormal3f(-1.0000, 0.0000, 0.0000);\n"
        "\t\tglVertex3f(-1.0000, -1.0000, -1.0000);\n"
        "\t\tglVertex3f(-1.0000, -1.0000, 1.0000);\n"
        "\t\tglVertex3f(-1.0000, 1.0000, 1.0000);\n"
        "\t\tglVertex3f(-1.0000, 1.0000, -1.0000);\n"
        "\t\tglNormal3f(1.0000, 0.0000, 0.0000);\n"
        "\t\tglVertex3f(1.0000, -1.0000, 1.0000);\n"
        "\t\tglVertex3f(1.0000, -1.0000, -1.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, -1.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, 1.0000);\n"
        "\t\tglNormal3f(0.0000, 1.0000, 0.0000);\n"
        "\t\tglVertex3f(-1.0000, 1.0000, 1.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, 1.0000);\n"
        "\t\tglVertex3f(1.0000, 1.0000, -1.0000);\n"
        "\t\tglVertex3f(-1.0000, 1.0000, -1.0000);\n"
        "\t\tglNormal3f(0.0000, -1.0000, 0.0000);\n"
        "\t\tglVertex3f(-1.0000, -1.0000, -1.0000);\n"
        "\t\tglVertex3f(1.0000, -1.0000, -1.0000);\n"
        "\t\tglVertex3f(1.0000, -1.0000, 1.0000);\n"
        "\t\tglVertex3f(-1.0000, -1.0000, 1.0000);\n"
        "\tglEnd();\n",
        DrawingBody(c.code));
}

// A named shape in a Separator with a Material: the DEF frame, the node
// material block as a face set gets it, sizes from fields on several lines.
TEST(PrimitiveShapes, NamedConeWithMaterialIsFramedAndUsesTheNodeMaterial) {
    // The Separator adds one level of indent to the drawing. The height is not given, so the
    // default 2 puts the disc at y = -1.
    Conversion c(Scene("Separator {\n Material { diffuseColor 1 0 0 }\n"
                       " DEF Tip Cone {\n  parts BOTTOM\n  bottomRadius\n   0.5\n }\n}\n"),
                 {"-x"});
    ASSERT_EQ(0, c.result.code) << c.result.err;
    // Culling is turned off for this lone disc, whereas the complete cube above turns it on.
    std::string expected =
        "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n"
        "\t\tglPushMatrix();\n"
        "\t\t/*** Start of DEF: Tip (Cone) { ***/\n"
        "\t\tglFrontFace(GL_CCW);\n"
        "\t\tglDisable(GL_CULL_FACE);\n"
        "\t\tglLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);\n"
        "\t\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n"
        "\t\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene0000);\n"
        "\t\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene0000);\n"
        "\t\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene0000);\n"
        "\t\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene0000);\n"
        "\t\tglBegin(GL_POLYGON);\n"
        "\t\t\tglNormal3f(0.0000, -1.0000, 0.0000);\n";
    // Counterclockwise seen from below: the angles run backwards from 0.
    // The quarter points are exact: no "-0.0000".
    const auto exact = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; };
    for (int i = 0; i < kRoundSlices; ++i) {
        // For i = 0, 1, 2 this gives 0, N-1, N-2, down to 1. The remainder maps the first step to
        // angle 0 and not to a full turn, whose sine is not exactly 0 in floating point.
        const int k = (kRoundSlices - i) % kRoundSlices;
        const double angle = 2.0 * 3.14159265358979323846 * k / kRoundSlices;
        char line[96];
        // The minus on the sine belongs to z. Near a quarter turn the library gives values such as
        // -1.8e-16, which would print as -0.0000 without the rounding to 0.
        std::snprintf(line, sizeof line, "\t\t\tglVertex3f(%5.4f, -1.0000, %5.4f);\n",
                      exact(0.5 * std::cos(angle)), exact(-0.5 * std::sin(angle)) + 0.0);
        expected += line;
    }
    expected +=
        "\t\tglEnd();\n"
        "\t\t/*** End of DEF: Tip (Cone) } ***/\n"
        "\t\tglPopMatrix();\n"
        "\t\tglPopAttrib();\n";
    EXPECT_EQ(expected, DrawingBody(c.code));
    // Looks through the whole generated code, not just the drawing body compared above.
    EXPECT_EQ(std::string::npos, c.code.find("-0.0000"));
}

// ---- every shape and parts value --------------------------------------------

struct ShapeRow {
    const char* name;
    // The VRML text of one node; the tests put hints, materials or bindings in front of it.
    const char* node;
    const char* types;    // primitives in order
    // The shapes are centred on the origin, so the box runs from minus to plus half the size. A
    // single disc is flat: its low and high y are equal.
    Vec low, high;        // bounding box
    // Worked out from the exact solid. The default cone has radius 1 and height 2, so its slant is
    // sqrt(5) and its area pi * sqrt(5) for the side plus pi for the bottom.
    double area;          // of the true surface
    // Written as Offsets writes it: blanks inside a primitive, a bar between primitives. It is
    // empty for the Sphere, which the per-part test leaves out.
    const char* offsets;  // GL_DIFFUSE offsets per primitive under PER_PART, 3 materials
};

const double kPi = 3.14159265358979323846;
// The number of names follows kSphereBands, so the table adapts if that constant changes.
const std::string k16Strips = [] {
    std::string s;
    for (int i = 0; i < kSphereBands; ++i) s += i == 0 ? "GL_QUAD_STRIP" : " GL_QUAD_STRIP";
    return s;
}();

const std::vector<ShapeRow>& ShapeRows() {
    // Built on the first call, when k16Strips is already initialised. The rows keep pointers into
    // that string, so it has to stay constant and outlive them.
    static const std::vector<ShapeRow> rows = {
        {"cube defaults", "Cube {}", "GL_QUADS", {-1, -1, -1}, {1, 1, 1}, 24, "0 4 8 0 4 8"},
        {"cube sizes",
         "Cube { width 4 height 1 depth 0.5 }",
         "GL_QUADS",
         {-2, -0.5, -0.25},
         {2, 0.5, 0.25},
         2 * (4 * 1 + 4 * 0.5 + 1 * 0.5),
         "0 4 8 0 4 8"},
        {"sphere defaults", "Sphere {}", k16Strips.c_str(), {-1, -1, -1}, {1, 1, 1}, 4 * kPi, ""},
        {"sphere radius",
         "Sphere { radius 2.5 }",
         k16Strips.c_str(),
         {-2.5, -2.5, -2.5},
         {2.5, 2.5, 2.5},
         4 * kPi * 6.25,
         ""},
        {"cone defaults",
         "Cone {}",
         "GL_TRIANGLES GL_POLYGON",
         {-1, -1, -1},
         {1, 1, 1},
         kPi * (1 + std::sqrt(5.0)),
         "0|4"},
        {"cone all",
         "Cone { parts ALL }",
         "GL_TRIANGLES GL_POLYGON",
         {-1, -1, -1},
         {1, 1, 1},
         kPi * (1 + std::sqrt(5.0)),
         "0|4"},
        {"cone sides",
         "Cone { parts SIDES }",
         "GL_TRIANGLES",
         {-1, -1, -1},
         {1, 1, 1},
         kPi * std::sqrt(5.0),
         "0"},
        {"cone bottom", "Cone { parts BOTTOM }", "GL_POLYGON", {-1, -1, -1}, {1, -1, 1}, kPi, "4"},
        {"cone sizes",
         "Cone { bottomRadius 2 height 3 }",
         "GL_TRIANGLES GL_POLYGON",
         {-2, -1.5, -2},
         {2, 1.5, 2},
         kPi * 2 * (2 + std::sqrt(13.0)),
         "0|4"},
        {"cylinder defaults",
         "Cylinder {}",
         "GL_QUAD_STRIP GL_POLYGON GL_POLYGON",
         {-1, -1, -1},
         {1, 1, 1},
         6 * kPi,
         "0|4|8"},
        {"cylinder all",
         "Cylinder { parts ALL }",
         "GL_QUAD_STRIP GL_POLYGON GL_POLYGON",
         {-1, -1, -1},
         {1, 1, 1},
         6 * kPi,
         "0|4|8"},
        {"cylinder sides",
         "Cylinder { parts SIDES }",
         "GL_QUAD_STRIP",
         {-1, -1, -1},
         {1, 1, 1},
         4 * kPi,
         "0"},
        {"cylinder top", "Cylinder { parts TOP }", "GL_POLYGON", {-1, 1, -1}, {1, 1, 1}, kPi, "4"},
        {"cylinder bottom",
         "Cylinder { parts BOTTOM }",
         "GL_POLYGON",
         {-1, -1, -1},
         {1, -1, 1},
         kPi,
         "8"},
        {"cylinder sides and top",
         "Cylinder { parts (SIDES | TOP) }",
         "GL_QUAD_STRIP GL_POLYGON",
         {-1, -1, -1},
         {1, 1, 1},
         5 * kPi,
         "0|4"},
        {"cylinder top and bottom",
         "Cylinder { parts (TOP|BOTTOM) }",
         "GL_POLYGON GL_POLYGON",
         {-1, -1, -1},
         {1, 1, 1},
         2 * kPi,
         "4|8"},
        {"cylinder sizes",
         "Cylinder { radius 0.5 height 4 }",
         "GL_QUAD_STRIP GL_POLYGON GL_POLYGON",
         {-0.5, -2, -0.5},
         {0.5, 2, 0.5},
         2 * kPi * 0.5 * 4 + 2 * kPi * 0.25,
         "0|4|8"},
    };
    return rows;
}

std::string Offsets(const Drawing& d) {
    std::string text;
    for (const Primitive& p : d.primitives) {
        // The bar goes in once there is text before it: a Cube's one primitive gives "0 4 8 0 4
        // 8", a Cylinder's three give "0|4|8".
        if (!text.empty()) text += "|";
        std::string inside;
        for (long offset : p.materialOffsets) {
            inside += (inside.empty() ? "" : " ") + std::to_string(offset);
        }
        text += inside;
    }
    return text;
}

TEST(PrimitiveShapes, EachShapeAndPartsValueHasItsPrimitivesSizeAndArea) {
    for (const ShapeRow& row : ShapeRows()) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(std::string(row.node) + "\n"), {"-x"});
        // A failed ASSERT leaves the whole test, so the rows after it are not run; the trace names
        // the row that stopped it.
        ASSERT_EQ(0, c.result.code) << c.result.err;
        const Drawing d = Read(c.code);
        EXPECT_EQ(row.types, Types(d));
        const Box b = Bounds(d);
        // Vertices are written with four decimals, so rounding alone can shift them by 0.00005. A
        // round shape reaches its full radius here only if it has vertices on the x and z axes.
        EXPECT_NEAR(row.low.x, b.low.x, 1e-4);
        EXPECT_NEAR(row.low.y, b.low.y, 1e-4);
        EXPECT_NEAR(row.low.z, b.low.z, 1e-4);
        EXPECT_NEAR(row.high.x, b.high.x, 1e-4);
        EXPECT_NEAR(row.high.y, b.high.y, 1e-4);
        EXPECT_NEAR(row.high.z, b.high.z, 1e-4);
        // Round enough: the tessellated surface is within 1% of the true one.
        EXPECT_NEAR(1.0, SurfaceArea(d) / row.area, 0.01);
        EXPECT_EQ(0, d.nodeMaterials);  // no Material: no material lines
    }
}

// With PER_PART (or PER_FACE) and three materials the parts take the
// elements by their number, cycling: a Cube's six faces 0 1 2 0 1 2, a
// Cylinder's sides, top, bottom 0, 1, 2, a Cone's sides, bottom 0, 1.
TEST(PrimitiveShapes, PerPartBindingGivesPartsSuccessiveMaterialElements) {
    // Three colours of four floats each give offsets 0, 4 and 8. A Cube's fourth face, number 3,
    // wraps round to 0.
    const std::string material = "Material { diffuseColor [ 1 0 0, 0 1 0, 0 0 1 ] }\n";
    for (const char* binding : {"PER_PART", "PER_FACE", "PER_PART_INDEXED", "PER_FACE_INDEXED"}) {
        // rfind with start 0 can match only at the beginning, so this is a prefix test that also
        // takes PER_FACE_INDEXED.
        const bool byFace = std::string(binding).rfind("PER_FACE", 0) == 0;
        for (const ShapeRow& row : ShapeRows()) {
            if (std::string(row.node).rfind("Sphere", 0) == 0) continue;
            // By face only a Cube's faces take materials of their own.
            if (byFace && std::string(row.node).rfind("Cube", 0) != 0) continue;
            SCOPED_TRACE(std::string(binding) + ": " + row.name);
            Conversion c(
                Scene(material + "MaterialBinding { value " + binding + " }\n" + row.node + "\n"),
                {"-x"});
            ASSERT_EQ(0, c.result.code) << c.result.err;
            const Drawing d = Read(c.code);
            // The element follows the part's own number, not its place in the drawing: a Cylinder
            // with just its BOTTOM still has offset 8.
            EXPECT_EQ(row.offsets, Offsets(d));
            EXPECT_EQ(0, d.nodeMaterials);
            // Shininess directly followed by glBegin shows that no colour line is set for the
            // whole shape; the colours come inside the primitives.
            EXPECT_NE(std::string::npos,
                      DrawingBody(c.code).find("\tglMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);\n"
                                               "\tglBegin("));
        }
    }
}

TEST(PrimitiveShapes, OtherBindingsAndTheSphereTakeTheFirstMaterialForTheWholeShape) {
    // With two materials in the scene, a part that moved on to the second would show up as an
    // offset inside a primitive.
    const std::string material = "Material { diffuseColor [ 1 0 0, 0 1 0 ] }\n";
    struct Row {
        const char* name;
        const char* scene;
    } rows[] = {
        {"no binding", "Cylinder {}\n"},
        {"overall", "MaterialBinding { value OVERALL }\nCylinder {}\n"},
        {"default", "MaterialBinding { value DEFAULT }\nCylinder {}\n"},
        {"per vertex", "MaterialBinding { value PER_VERTEX }\nCylinder {}\n"},
        {"binding without value",
         "MaterialBinding { value PER_PART }\nMaterialBinding { }\n"
         "Cylinder {}\n"},
        {"sphere per part", "MaterialBinding { value PER_PART }\nSphere {}\n"},
        {"cone per face", "MaterialBinding { value PER_FACE }\nCone {}\n"},
        {"cylinder per face indexed", "MaterialBinding { value PER_FACE_INDEXED }\nCylinder {}\n"},
        {"binding ends with its Separator",
         "Separator { MaterialBinding { value PER_PART }\n}\nCylinder {}\n"},
        {"binding over several lines", "MaterialBinding {\n value\n OVERALL\n}\nCylinder {}\n"},
    };
    // The rows cover three reasons for one material: a binding that does not go by part, a shape
    // that has no use for the binding named, and a binding no longer in force because a later
    // empty one or the end of its Separator replaced it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(material + row.scene), {"-x"});
        ASSERT_EQ(0, c.result.code) << c.result.err;
        const Drawing d = Read(c.code);
        // Exactly one diffuse line before the primitives. Together with the check below it rules
        // out a second material set part by part.
        EXPECT_EQ(1, d.nodeMaterials);
        for (const Primitive& p : d.primitives) EXPECT_TRUE(p.materialOffsets.empty());
    }
}

TEST(PrimitiveShapes, PerPartWithoutMaterialWritesNoMaterialLines) {
    Conversion c(Scene("MaterialBinding { value PER_PART }\nCube {}\n"), {"-x"});
    ASSERT_EQ(0, c.result.code) << c.result.err;
    // The prefix matches both glMaterialf and glMaterialfv, and the whole code is searched, so
    // shininess is ruled out as well.
    EXPECT_EQ(std::string::npos, c.code.find("glMaterial"));
}

// A face set without material indices keeps its node material where the
// binding names no others: its text is the one written without the
// MaterialBinding. (Bindings not indexed take two or more materials in
// order; the face set tests show that.)
TEST(PrimitiveShapes, MaterialBindingChangesNothingForFaceSets) {
    struct Row {
        const char* binding;
        // PER_FACE is tried with one colour because with two or more the faces would take them in
        // turn and the text would rightly differ.
        const char* colours;
    };
    const Row rows[] = {
        {"OVERALL", "[ 1 0 0, 0 1 0 ]"},
        {"DEFAULT", "[ 1 0 0, 0 1 0 ]"},
        {"PER_FACE", "1 0 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.binding);
        const std::string set = std::string("Material { diffuseColor ") + row.colours +
                                " }\nCoordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] }\n"
                                "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n";
        Conversion plain(Scene(set), {"-x"});
        // The binding stands in front of otherwise identical text, so a difference in the output
        // can come from that node alone.
        Conversion bound(
            Scene(std::string("MaterialBinding { value ") + row.binding + " }\n" + set), {"-x"});
        ASSERT_EQ(0, bound.result.code) << bound.result.err;
        // Both sides come from the converter, so this test holds even if the layout of face sets
        // changes.
        EXPECT_EQ(DrawingBody(plain.code), DrawingBody(bound.code));
    }
}

// ---- orientation --------------------------------------------------------------

// Every triangle shows its front outside (inside under -rf) and every normal
// points outward (inward under -rn), whatever the vertex ordering in force.
TEST(PrimitiveShapes, OutsideFacesOutUnderEitherOrderingAndTurnsOverWithRfAndRn) {
    struct Switches {
        const char* name;
        std::vector<std::string> args;
        // The two are independent: -rf turns the faces and leaves the normals, -rn does the
        // reverse.
        bool facesIn, normalsIn;
    } sets[] = {
        {"plain", {"-x"}, false, false},
        {"-rf", {"-x", "-rf"}, true, false},
        {"-rn", {"-x", "-rn"}, false, true},
        {"-rf -rn", {"-x", "-rf", "-rn"}, true, true},
    };
    // The empty string stands for a scene without ShapeHints. Three hints, four switch sets and 17
    // rows make 204 conversions.
    for (const char* hints : {"", "ShapeHints { vertexOrdering CLOCKWISE }\n",
                              "ShapeHints { vertexOrdering COUNTERCLOCKWISE }\n"}) {
        for (const Switches& set : sets) {
            for (const ShapeRow& row : ShapeRows()) {
                SCOPED_TRACE(std::string(hints) + set.name + ": " + row.name);
                Conversion c(Scene(std::string(hints) + row.node + "\n"), set.args);
                ASSERT_EQ(0, c.result.code) << c.result.err;
                const Drawing d = Read(c.code);
                // Has to stop the test on failure, since the lines below read element 0.
                ASSERT_EQ(1u, d.frontFaces.size());
                EXPECT_EQ(set.facesIn ? "GL_CW" : "GL_CCW", d.frontFaces[0]);
                // Turns the winding rule into a sign. Since -rf is expected to give GL_CW and
                // faces turned in, the vertices themselves must run counterclockwise from outside
                // in both cases.
                const double front = d.frontFaces[0] == "GL_CCW" ? 1.0 : -1.0;
                // Counted and checked once per shape, so a wrong shape gives one message and not
                // one per triangle.
                int wrongFaces = 0, wrongNormals = 0, triangles = 0;
                for (const Primitive& p : d.primitives) {
                    for (const Triangle& t : Triangles(p)) {
                        const Vec area = AreaVector(t);
                        if (Length(area) < 1e-9) continue;  // a pole's degenerate half
                        ++triangles;
                        // The sum of the corners is three times the centroid; just the sign of the
                        // product is used, so it is not divided. It points outward because the
                        // shapes are convex and centred on the origin.
                        const Vec centre = {(t.a.position.x + t.b.position.x + t.c.position.x),
                                            (t.a.position.y + t.b.position.y + t.c.position.y),
                                            (t.a.position.z + t.b.position.z + t.c.position.z)};
                        // For the cube's first triangle the area vector is (0, 0, 4) and the sum
                        // (1, -1, 3), so the product is 12. Under GL_CCW that is a front facing
                        // out; under GL_CW it becomes -12, a front facing in.
                        if ((front * Dot(area, centre) < 0) != set.facesIn) ++wrongFaces;
                        for (const Corner* k : {&t.a, &t.b, &t.c}) {
                            // The vertex position serves as the outward direction here, for the
                            // same reason as the centre above.
                            if ((Dot(k->normal, k->position) < 0) != set.normalsIn) {
                                ++wrongNormals;
                            }
                        }
                    }
                }
                // Without this a drawing that read back empty would pass with no wrong faces at
                // all.
                EXPECT_GT(triangles, 0);
                EXPECT_EQ(0, wrongFaces);
                EXPECT_EQ(0, wrongNormals);
            }
        }
    }
}

// Flat parts have one normal across them; curved parts have the normal of
// the true surface at each vertex.
TEST(PrimitiveShapes, FlatPartsHaveOneNormalCurvedPartsTheSurfaceNormal) {
    Conversion c(Scene("Sphere { radius 2 }\nCylinder { radius 3 }\n"
                       "Cone { bottomRadius 1 height 2 }\n"),
                 {"-x"});
    ASSERT_EQ(0, c.result.code) << c.result.err;
    const Drawing d = Read(c.code);
    // The strips of the sphere come first, then the cylinder's sides, top and bottom, then the
    // cone's sides and bottom: five primitives after the bands. The indices below rest on this
    // order.
    ASSERT_EQ(std::size_t(kSphereBands + 5), d.primitives.size());
    for (int i = 0; i < kSphereBands; ++i) {
        for (const Corner& k : d.primitives[i].corners) {
            // On a sphere of radius 2 about the origin the unit normal is the position divided by
            // 2.
            EXPECT_NEAR(k.position.x / 2, k.normal.x, 1e-4);
            EXPECT_NEAR(k.position.y / 2, k.normal.y, 1e-4);
            EXPECT_NEAR(k.position.z / 2, k.normal.z, 1e-4);
        }
    }
    for (const Corner& k : d.primitives[kSphereBands].corners) {  // cylinder sides
        // The cylinder's normal is horizontal: x and z divided by the radius 3, with no y part
        // even at the rims.
        EXPECT_NEAR(k.position.x / 3, k.normal.x, 1e-4);
        EXPECT_EQ(0.0, k.normal.y);
        EXPECT_NEAR(k.position.z / 3, k.normal.z, 1e-4);
    }
    for (int i : {kSphereBands + 1, kSphereBands + 2, kSphereBands + 4}) {  // discs
        const Primitive& disc = d.primitives[i];
        // Taken from the first corner, so that one loop serves discs facing up and down. Which way
        // a disc should face is checked in the orientation test.
        const double y = disc.corners[0].normal.y;
        EXPECT_EQ(1.0, std::fabs(y));
        for (const Corner& k : disc.corners) {
            EXPECT_EQ(y, k.normal.y);
            EXPECT_EQ(0.0, k.normal.x);
            EXPECT_EQ(0.0, k.normal.z);
        }
    }
    // Cone sides: the normal leans up by the slope, 1 : 2 here.
    for (const Corner& k : d.primitives[kSphereBands + 3].corners) {
        // With radius 1 and height 2 the normal is proportional to (2 cos, 1, 2 sin), whose length
        // is sqrt(5), so y is 0.4472 all round the side.
        EXPECT_NEAR(1.0 / std::sqrt(5.0), k.normal.y, 1e-4);
        EXPECT_NEAR(1.0, Length(k.normal), 1e-3);
    }
}

// ---- reading the nodes ----------------------------------------------------------

// Fields may stand on lines of their own, values after them on later lines,
// a parenthesised parts value may run over lines; nothing after the node's
// closing brace belongs to it.
TEST(PrimitiveShapes, FieldsAreReadAcrossLinesUpToTheClosingBrace) {
    struct Row {
        const char* name;
        const char* scene;
        const char* types;
        // These show that the sizes were read: x reaches the largest radius and y half the
        // greatest height, so "height 4" on a later line gives 2. A field left out keeps its
        // default, giving 1.
        double highX, highY;
    } rows[] = {
        {"parts over lines", "Cylinder { parts (SIDES |\n TOP) }\n", "GL_QUAD_STRIP GL_POLYGON", 1,
         1},
        {"parts and a size on one line", "Cylinder { parts TOP radius 2 }\n", "GL_POLYGON", 2, 1},
        {"value on the next line", "Cone {\n height\n 4\n}\n", "GL_TRIANGLES GL_POLYGON", 1, 2},
        {"a later node on the line is a node of its own",
         "Cone { } Cylinder { parts TOP radius 6 }\n", "GL_TRIANGLES GL_POLYGON GL_POLYGON", 6, 1},
        {"unknown field passed over", "Sphere { radius 0.5 foo 3 }\n", k16Strips.c_str(), 0.5, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(row.scene), {"-x"});
        ASSERT_EQ(0, c.result.code) << c.result.err;
        const Drawing d = Read(c.code);
        EXPECT_EQ(row.types, Types(d));
        EXPECT_NEAR(row.highX, Bounds(d).high.x, 1e-4);
        EXPECT_NEAR(row.highY, Bounds(d).high.y, 1e-4);
    }
}

TEST(PrimitiveShapes, FieldErrorsAreReportedWithTheirCode) {
    struct Row {
        const char* name;
        const char* scene;
        // The exit code, which the last line of the message repeats.
        int code;
        const char* err;
    } rows[] = {
        {"size without number", "Cube { width }\n", 3,
         "Expected a number after width\nat line 2 of scene.wrl\nError code 3 detected - "
         "aborted\n"},
        {"size without number before a later node", "Cube { depth\n}\nSphere { radius 3 }\n", 3,
         "Expected a number after depth\nat line 3 of scene.wrl\nError code 3 detected - "
         "aborted\n"},
        {"size out of range", "Sphere { radius 1e999 }\n", 3,
         "Number out of range: 1e999\nat line 2 of scene.wrl\nError code 3 detected - aborted\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(row.scene), {"-x"});
        // No drawing is read here, since the conversion is meant to fail. The value 1e999 is
        // beyond the largest double, about 1.8e308.
        EXPECT_EQ(row.code, c.result.code);
        EXPECT_EQ(row.err, c.result.err);
    }
}

// Without -x every shape is skipped as before; with -x a keyword that only
// names another node ("DEF Cone Texture2") is a name, and that node is skipped.
TEST(PrimitiveShapes, ShapesAreSkippedWithoutWholeSceneModeAndWhenTheKeywordNamesAnotherNode) {
    struct Row {
        const char* name;
        const char* scene;
        std::vector<std::string> args;
        // The complete drawing body, so a node that is missing from it wrote nothing: without -x
        // the unnamed Cube and the MaterialBinding leave no trace.
        const char* body;
    } rows[] = {
        {"without -x",
         "DEF Ball Sphere { radius 2 }\nCube {}\nMaterialBinding { value PER_PART }\n",
         {},
         "\t/*** DEF: BallSphere (IGNORED!) ***/\n"},
        {"keyword as a DEF name",
         "DEF Cone Texture2 { filename \"a.png\" }\n",
         {"-x"},
         "\t/*** DEF: Cone (IGNORED!) ***/\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion c(Scene(row.scene), row.args);
        ASSERT_EQ(0, c.result.code) << c.result.err;
        EXPECT_EQ(row.body, DrawingBody(c.code));
    }
}

// Inside the second child of an LOD a shape is skipped like every content
// node: the drawing is the one without it.
TEST(PrimitiveShapes, ShapesInLaterLevelOfDetailChildrenAreSkipped) {
    // The first child is empty and the second is left open, so the same frame serves with and
    // without shapes in it.
    const std::string before = "LOD { range [ 1 ]\n Separator {\n }\n Separator {\n";
    const std::string after = " }\n}\n";
    Conversion with(Scene(before + "  Cube { }\n  Sphere { }\n" + after), {"-x"});
    Conversion without(Scene(before + after), {"-x"});
    ASSERT_EQ(0, with.result.code) << with.result.err;
    EXPECT_EQ(DrawingBody(without.code), DrawingBody(with.code));
    // The counterpart: the same Cube in the first child is drawn, so it is the place in the LOD
    // that causes the skipping above.
    Conversion first(Scene("LOD { range [ 1 ]\n Separator {\n  Cube { }\n }\n}\n"), {"-x"});
    EXPECT_NE(std::string::npos, first.code.find("glBegin(GL_QUADS)"));
}

// Names and progress lines: the shapes are framed like face sets, the
// binding gets the one-line comment of a property node.
TEST(PrimitiveShapes, DefNamesAndProgressLinesOfShapesAndBindings) {
    // The name contains the characters that end a C comment. The expected text has a blank between
    // them, without which the rest of the line would become code.
    Conversion c(Scene("DEF Parts MaterialBinding { value PER_PART }\n"
                       "DEF Ball*/ Sphere { }\n"),
                 {"-x", "-d"});
    ASSERT_EQ(0, c.result.code) << c.result.err;
    const std::string body = DrawingBody(c.code);
    // Position 0 means the body starts with this text; a match further on would fail.
    EXPECT_EQ(0u, body.find("\t/*** DEF: Parts (MaterialBinding) ***/\n"
                            "\t/*** Start of DEF: Ball* / (Sphere) { ***/\n"
                            "\tglFrontFace(GL_CCW);\n"));
    const std::string end = "\t/*** End of DEF: Ball* / (Sphere) } ***/\n";
    // Needed before the subtraction below, which would wrap round for a body shorter than the
    // ending.
    ASSERT_GE(body.size(), end.size());
    EXPECT_EQ(end, body.substr(body.size() - end.size()));
    // Both lines have to stand next to each other and in scene order in the converter's standard
    // output.
    EXPECT_NE(std::string::npos, c.result.out.find("MaterialBinding Found!\nSphere Found!\n"));
}

// ---- drawing ------------------------------------------------------------------------

// The corpus model of primitives and part bindings: drawn in a real context
// under -x, nothing to draw without it.
TEST(PrimitiveShapes, CorpusPrimitivesDrawUnderWholeSceneModeOnly) {
    // GTEST_SKIP leaves the test at once, so a machine without the library or the corpus reports a
    // skip and not a failure.
    if (!testing::OsMesaAvailable()) GTEST_SKIP() << "OSMesa missing; generated code not run";
    if (!testing::CorpusPresent()) GTEST_SKIP() << testing::CorpusMissing();
    const std::string model = testing::kCorpus + "/materials_parts_primitives.wrl";
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "-x" : "classic");
        // A new directory for each pass, so that the classic run cannot compile or draw files left
        // by the -x run.
        testing::TempDir dir;
        std::vector<std::string> args = {"-it", model, "code.c", "head.h", "data.c"};
        // The switch goes in front of -it, the model and the three output names, whose order stays
        // as it is.
        if (whole) args.insert(args.begin(), "-x");
        ASSERT_EQ(0, testing::RunConverter(args, dir.path).code);
        const std::string code = testing::ReadFile(dir.File("code.c"));
        testing::CompileResult compiled = testing::CompileGenerated(dir.path, {"code.c", "data.c"});
        // Compared with the empty string, so a reported warning fails the test as an error does.
        EXPECT_EQ("", compiled.diagnostics);
        // The function to call is looked up in the generated code, so the test does not fix its
        // name.
        testing::DrawResult drawn =
            testing::DrawWithOsMesa(dir.path, "code.c", "data.c", testing::DrawFunctionName(code));
        // Stops here if the program did not run, as the GL error and the pixel count would then
        // say nothing about the drawing.
        ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(0u, drawn.glError);
        // Checks both directions at once: some lit pixels under -x, and none without it.
        EXPECT_EQ(whole, drawn.litPixels > 0) << drawn.litPixels;
    }
}

}  // namespace
}  // namespace meshcode
