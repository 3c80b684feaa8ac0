#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "support/gl_harness.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

struct Face {
    std::vector<Point3> points;
    std::vector<std::int32_t> vertex;
};

// A face in the z = 0 plane, one point per corner given, in that order.
Face Flat(const std::vector<std::pair<double, double>>& corners) {
    Face face;
    for (const auto& [x, y] : corners) {
        face.vertex.push_back(static_cast<std::int32_t>(face.points.size()));
        face.points.push_back({x, y, 0.0});
    }
    return face;
}

// The same face turned about the axis (1, 1, 1) by 60 degrees and moved.
Face Tilted(Face face) {
    const double c = 0.5, s = std::sqrt(3.0) / 2, k = (1 - c) / 3, r = s / std::sqrt(3.0);
    for (Point3& p : face.points) {
        const Point3 q = {(c + k) * p.x + (k - r) * p.y + (k + r) * p.z + 5,
                          (k + r) * p.x + (c + k) * p.y + (k - r) * p.z - 2,
                          (k - r) * p.x + (k + r) * p.y + (c + k) * p.z + 1};
        p = q;
    }
    return face;
}

Point3 Minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 CrossOf(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Twice the vector area of the face, summed over its edges.
Point3 FaceVectorArea(const Face& face) {
    Point3 sum = {0, 0, 0};
    const std::size_t n = face.vertex.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point3 c =
            CrossOf(face.points[face.vertex[i]], face.points[face.vertex[(i + 1) % n]]);
        sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
    }
    return sum;
}

// Whether the point lies inside the flat face (even-odd rule in z = 0).
bool InsideFlat(const Face& face, double x, double y) {
    bool inside = false;
    const std::size_t n = face.vertex.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point3& a = face.points[face.vertex[i]];
        const Point3& b = face.points[face.vertex[j]];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// The triangles (so many, or at most so many where a point may be a corner
// or not) turn as the face turns, have area, lie inside it (flat faces:
// their centres) and together cover exactly its area.
void ExpectCovered(const Face& face, const std::vector<int>& corners, std::size_t triangles,
                   bool exact, bool flat) {
    ASSERT_EQ(corners.size() % 3, 0u);
    if (exact) {
        ASSERT_EQ(corners.size(), 3 * triangles);
    } else {
        ASSERT_LE(corners.size(), 3 * triangles);
        ASSERT_GT(corners.size(), 0u);
    }
    const Point3 faceArea = FaceVectorArea(face);
    const double area = std::sqrt(Dot(faceArea, faceArea)) / 2;
    double sum = 0;
    for (std::size_t t = 0; t < corners.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            ASSERT_GE(corners[t + k], 0);
            ASSERT_LT(corners[t + k], static_cast<int>(face.vertex.size()));
        }
        const Point3& a = face.points[face.vertex[corners[t]]];
        const Point3& b = face.points[face.vertex[corners[t + 1]]];
        const Point3& c = face.points[face.vertex[corners[t + 2]]];
        const Point3 n = CrossOf(Minus(b, a), Minus(c, a));
        EXPECT_GT(Dot(n, faceArea), 0) << "triangle " << t / 3 << " turns the other way";
        sum += std::sqrt(Dot(n, n)) / 2;
        if (flat) {
            EXPECT_TRUE(InsideFlat(face, (a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3))
                << "triangle " << t / 3 << " lies outside the face";
        }
    }
    EXPECT_NEAR(sum, area, 1e-9 * (1 + area));
}

const Face kL = Flat({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});

Face Reversed(Face face) {
    std::vector<std::int32_t> v(face.vertex.rbegin(), face.vertex.rend());
    face.vertex = v;
    return face;
}

// A comb of `teeth` teeth: 4 * teeth vertices.
Face Comb(int teeth) {
    std::vector<std::pair<double, double>> corners;
    for (int t = 0; t < teeth; ++t) {
        corners.push_back({2.0 * t, 0});
        corners.push_back({2.0 * t + 1, 0});
        corners.push_back({2.0 * t + 1, 1});
        corners.push_back({2.0 * t + 2, 1});
    }
    corners.back() = {2.0 * teeth, 0};
    corners.push_back({2.0 * teeth, 3});
    corners.push_back({0, 3});
    return Flat(corners);
}

TEST(SplitConcaveFace, CutsAConcaveFaceIntoTrianglesThatCoverItOnce) {
    struct Row {
        const char* name;
        Face face;
        std::size_t triangles;
        bool exact;
        bool flat;
    };
    // The corner (2.5, 0.5) four times, (0, 0.15) twice, as concave.wrl gives them.
    Face repeated = Flat({{0, 0.5},
                          {2.5, 0.5},
                          {2.5, 0.5},
                          {2.5, 0.5},
                          {2.5, 0.5},
                          {2.5, 1.85},
                          {2.85, 1.85},
                          {2.85, 0.15},
                          {0, 0.15},
                          {0, 0.15}});
    Face sameIndex = Flat({{0, 0.5}, {2.5, 0.5}, {2.5, 1.85}, {2.85, 1.85}, {2.85, 0.15}});
    sameIndex.vertex = {0, 1, 1, 1, 2, 3, 4, 4};
    const Row rows[] = {
        {"an L shape", kL, 4, true, true},
        {"an L shape turning the other way", Reversed(kL), 4, true, true},
        {"a concave quad (an arrowhead)", Flat({{0, 0}, {4, 2}, {0, 4}, {1, 2}}), 2, true, true},
        {"a point on a straight edge", Flat({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}), 4,
         false, true},
        {"corners given more than once", repeated, 4, true, true},
        {"one index given more than once", sameIndex, 3, true, true},
        {"a comb of eight teeth", Comb(8), 32, true, true},
        {"an L shape tilted out of the axes' planes", Tilted(kL), 4, true, false},
        {"an arrowhead tilted", Tilted(Flat({{0, 0}, {4, 2}, {0, 4}, {1, 2}})), 2, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int> corners;
        SplitConcaveFace(row.face.points.data(), row.face.vertex.data(),
                         static_cast<int>(row.face.vertex.size()), corners);
        ExpectCovered(row.face, corners, row.triangles, row.exact, row.flat);
    }
}

TEST(SplitConcaveFace, LeavesConvexFacesAndFacesWithoutAreaAsTheyAre) {
    struct Row {
        const char* name;
        Face face;
    };
    Face convexRepeats = Flat({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    const Row rows[] = {
        {"a triangle, even a thin one", Flat({{0, 0}, {5, 0}, {0, 1e-9}})},
        {"a square", Flat({{0, 0}, {1, 0}, {1, 1}, {0, 1}})},
        {"a square turning the other way", Flat({{0, 0}, {0, 1}, {1, 1}, {1, 0}})},
        {"a convex face with points on its edges", Flat({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}})},
        {"a convex face with repeated points", convexRepeats},
        {"a tilted hexagon", Tilted(Flat({{2, 0}, {1, 2}, {-1, 2}, {-2, 0}, {-1, -2}, {1, -2}}))},
        {"all points on one line", Flat({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
        {"all points at one place", Flat({{1, 1}, {1, 1}, {1, 1}, {1, 1}})},
        {"two loops of equal area turning both ways (a bow tie)",
         Flat({{0, 0}, {1, 1}, {1, 0}, {0, 1}})},
        {"a concave face of more vertices than the ceiling", Comb(kSplitFaceCeiling / 4 + 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int> corners = {7};
        SplitConcaveFace(row.face.points.data(), row.face.vertex.data(),
                         static_cast<int>(row.face.vertex.size()), corners);
        EXPECT_EQ(corners, std::vector<int>{});
    }
}

// A face that crosses itself has no right triangles; the cut still ends,
// with triangles of its corners that turn the face's way.
TEST(SplitConcaveFace, EndsOnFacesThatCrossThemselves) {
    const double pi = std::acos(-1.0);
    std::vector<std::pair<double, double>> star, twice;
    for (int k = 0; k < 5; ++k) {
        star.push_back({std::cos(4 * pi * k / 5), std::sin(4 * pi * k / 5)});
    }
    for (int k = 0; k < 12; ++k)
        twice.push_back({std::cos(4 * pi * k / 12), std::sin(4 * pi * k / 12)});
    // As many scattered points as a face may have: far more searching than
    // the cut allows itself before it takes the turns as they come.
    std::vector<std::pair<double, double>> scattered;
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    while (scattered.size() < static_cast<std::size_t>(kSplitFaceCeiling)) {
        const double x = next();
        scattered.push_back({x, next()});
    }
    const Face faces[] = {Flat(star), Flat(twice),
                          Flat({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, -1}, {2, -1}, {2, 2}, {0, 2}}),
                          Flat(scattered)};
    for (const Face& face : faces) {
        std::vector<int> corners;
        const int count = static_cast<int>(face.vertex.size());
        SplitConcaveFace(face.points.data(), face.vertex.data(), count, corners);
        EXPECT_GT(corners.size(), 0u);
        EXPECT_LE(corners.size(), 3u * (count - 2));
        EXPECT_EQ(corners.size() % 3, 0u);
        const Point3 faceArea = FaceVectorArea(face);
        for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
            const Point3& a = face.points[face.vertex[corners[t]]];
            const Point3& b = face.points[face.vertex[corners[t + 1]]];
            const Point3& c = face.points[face.vertex[corners[t + 2]]];
            EXPECT_GT(Dot(CrossOf(Minus(b, a), Minus(c, a)), faceArea), 0);
        }
    }
}

// Drawn in OSMesa, lit: faces that may be concave, after the ShapeHints
// that say so, give the picture of the same shapes given as convex pieces
// (pieces of one face take its material and its normals), under -x and
// -x -va; without the hints, or without -x, they stay single polygons.
TEST(ConcaveFaces, DrawAsTheirConvexPiecesUnderWholeSceneMode) {
    if (!testing::OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    const std::string hints = "ShapeHints { faceType UNKNOWN_FACE_TYPE }\n";
    // An L, a notched pentagon with a point on its bottom edge, a triangle.
    const std::string points =
        "Material { diffuseColor [ 1 0 0, 0 1 0, 0 0 1 ] }\n"
        "Normal { vector [ 0 0 1, 0 0 1, 0 0 1 ] }\n"
        "Coordinate3 { point [ 0 0 0, 2 0 0, 2 1 0, 1 1 0, 1 2 0, 0 2 0,\n"
        " 3 0 0, 5 0 0, 7 0 0, 7 4 0, 5 1 0, 3 4 0, 8 0 0, 9 0 0, 8 1 0, 0 1 0 ] }\n";
    // The pentagon begins where its first three points give its normal;
    // an index list read without -x begins on a line of its own.
    const std::string faces =
        "coordIndex [ 0, 1, 2, 3, 4, 5, -1, 8, 9, 10, 11, 6, 7, -1,\n"
        " 12, 13, 14, -1 ]\n";
    const std::string pieces =
        "coordIndex [ 0, 1, 2, 15, -1, 15, 3, 4, 5, -1, 6, 7, 10, -1, 7, 8, 9, 10, -1,\n"
        " 6, 10, 11, -1, 12, 13, 14, -1 ]\n";
    struct Row {
        const char* name;
        std::string bindings;
        std::string faceIndices, pieceIndices;  // after coordIndex
    };
    const Row rows[] = {
        {"computed normals, one material", "", "", ""},
        {"a material per face", "MaterialBinding { value PER_FACE_INDEXED }\n",
         "materialIndex [ 0, 1, 2 ]", "materialIndex [ 0, 0, 1, 1, 1, 2 ]"},
        {"a material and a normal per vertex",
         "MaterialBinding { value PER_VERTEX_INDEXED }\nNormalBinding { value PER_VERTEX_INDEXED "
         "}\n",
         "materialIndex [ 1, 1, 1, 1, 1, 1, -1, 2, 2, 2, 2, 2, 2, -1, 0, 0, 0, -1 ]\n"
         "normalIndex [ 0, 1, 2, 0, 1, 2, -1, 1, 0, 1, 2, 1, 1, -1, 2, 2, 2, -1 ]",
         "materialIndex [ 1, 1, 1, 1, -1, 1, 1, 1, 1, -1, 2, 2, 2, -1, 2, 2, 2, 2, -1,\n"
         " 2, 2, 2, -1, 0, 0, 0, -1 ]\n"
         "normalIndex [ 0, 1, 2, 0, -1, 0, 0, 1, 2, -1, 1, 1, 1, -1, 1, 1, 1, 1, -1,\n"
         " 1, 1, 1, -1, 2, 2, 2, -1 ]"},
    };
    const auto draw = [](const std::string& body, const std::vector<std::string>& switches,
                         std::string& code) {
        testing::Conversion c("#VRML V1.0 ascii\n" + body, switches);
        EXPECT_EQ(c.result.code, 0) << c.result.err;
        code = testing::ExpandedDrawingBody(c.code);
        const testing::DrawResult drawn =
            testing::DrawWithOsMesa(c.dir.path, "code.c", "data.c", "DrawScene", true);
        EXPECT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(drawn.glError, 0u);
        return drawn.image;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string concave =
            points + row.bindings + "IndexedFaceSet { " + faces + row.faceIndices + " }\n";
        std::string code;
        const std::string expected =
            draw(points + row.bindings + "IndexedFaceSet { " + pieces + row.pieceIndices + " }\n",
                 {"-x"}, code);
        ASSERT_FALSE(expected.empty());
        for (const std::vector<std::string>& switches :
             {std::vector<std::string>{"-x"}, std::vector<std::string>{"-x", "-va"}}) {
            SCOPED_TRACE(switches.size() > 1 ? "with -va" : "immediate mode");
            EXPECT_TRUE(draw(hints + concave, switches, code) == expected);
            EXPECT_EQ(code.find("GL_POLYGON"), std::string::npos);
        }
        // Convex, as faces are unless ShapeHints say otherwise, and always
        // without -x: the L and the pentagon stay polygons and fill wrongly.
        for (const bool wholeScene : {true, false}) {
            SCOPED_TRACE(wholeScene ? "convex faces under -x" : "without -x");
            const std::string image =
                wholeScene ? draw(concave, {"-x"}, code) : draw(hints + concave, {}, code);
            EXPECT_NE(code.find("glBegin(GL_POLYGON);"), std::string::npos);
            EXPECT_GT(testing::CompareCoverage(expected, image).differing, 0);
        }
    }
}

}  // namespace
}  // namespace meshcode
