/*
 * Turns recorded triangle lines into a few comparable numbers and decides whether two scenes
 * match. ParseTriangles supplies the triangles, and MeasureScene finds their box and area first,
 * because the distance at which corners count as one is taken from the box's diagonal. The pieces
 * are then counted by welding corners to shared ids and merging the ids of each triangle in a
 * union-find forest. CompareScenes works on the finished figures alone and names the first one
 * that differs.
 */
#include "support/scene_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <unordered_map>

namespace meshcode::testing {

std::vector<Triangle> ParseTriangles(const std::string& text) {
    std::vector<Triangle> triangles;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        Triangle t;
        // The nine coordinates lie in one block, corner after corner, so c + 3 is the x of the
        // second corner.
        double* c = &t.corner[0][0];
        // Nine conversions are required: a line cut off after six numbers is skipped, not stored
        // with unset corners. Lines such as "l", "end" or "misuse ..." fail at the letter t.
        if (std::sscanf(line.c_str(), "t %lf %lf %lf %lf %lf %lf %lf %lf %lf", c, c + 1, c + 2,
                        c + 3, c + 4, c + 5, c + 6, c + 7, c + 8) == 9) {
            triangles.push_back(t);
        }
    }
    return triangles;
}

namespace {

// Half the length of the cross product of two edges. For corners (0, 0, 0), (1, 0, 0) and (0, 1,
// 0) the product is (0, 0, 1) and the area 0.5. Reversed winding gives the same value, and corners
// on one line give zero.
double TriangleArea(const Triangle& t) {
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = t.corner[1][i] - t.corner[0][i];
        v[i] = t.corner[2][i] - t.corner[0][i];
    }
    double x = u[1] * v[2] - u[2] * v[1];
    double y = u[2] * v[0] - u[0] * v[2];
    double z = u[0] * v[1] - u[1] * v[0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

double Diagonal(const SceneFigures& f) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += (f.high[i] - f.low[i]) * (f.high[i] - f.low[i]);
    return std::sqrt(sum);
}

// Roots are their own parent. Each step points a node at its grandparent, which shortens the path
// for later searches: with the chain 3 to 2 to 1 to 0, a search from 3 sets parent[3] to 1 and
// ends at 0.
int FindRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// Corners closer than `tolerance` are one point: each corner is looked up in
// its grid cell and the 26 around it.
struct CornerWelder {
    // Also the edge length of a grid cell, so it must be above zero. Two corners within it on each
    // axis are then at most one cell apart.
    double tolerance;
    // Different cells may share a key. That costs extra comparisons but joins nothing wrongly, as
    // Weld checks the coordinates themselves.
    std::unordered_map<long long, std::vector<int>> cells;
    // Borrowed pointers into the caller's triangles, indexed by id; that vector must not change
    // while the welder is in use.
    std::vector<const double*> points;

    long long Key(long long x, long long y, long long z) const {
        return (x * 73856093LL) ^ (y * 19349663LL) ^ (z * 83492791LL);
    }
    int Weld(const double* p) {
        long long cell[3];
        // floor keeps cells equally wide across zero, where a plain cast would put -0.5 and 0.5
        // into the same cell.
        for (int i = 0; i < 3; ++i) cell[i] = static_cast<long long>(std::floor(p[i] / tolerance));
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                for (long long dz = -1; dz <= 1; ++dz) {
                    auto found = cells.find(Key(cell[0] + dx, cell[1] + dy, cell[2] + dz));
                    if (found == cells.end()) continue;
                    for (int id : found->second) {
                        const double* q = points[id];
                        if (std::fabs(p[0] - q[0]) <= tolerance &&
                            std::fabs(p[1] - q[1]) <= tolerance &&
                            std::fabs(p[2] - q[2]) <= tolerance) {
                            return id;
                        }
                    }
                }
            }
        }
        int id = static_cast<int>(points.size());
        points.push_back(p);
        cells[Key(cell[0], cell[1], cell[2])].push_back(id);
        return id;
    }
};

int CountPieces(const std::vector<Triangle>& triangles, double tolerance) {
    CornerWelder welder{tolerance, {}, {}};
    std::vector<int> parent;
    for (const Triangle& t : triangles) {
        int ids[3];
        for (int k = 0; k < 3; ++k) {
            ids[k] = welder.Weld(t.corner[k]);
            // Ids are handed out in sequence, so an id equal to the forest's size is new and
            // starts as its own root. An already known corner has its entry.
            if (ids[k] == static_cast<int>(parent.size())) parent.push_back(ids[k]);
        }
        parent[FindRoot(parent, ids[1])] = FindRoot(parent, ids[0]);
        parent[FindRoot(parent, ids[2])] = FindRoot(parent, ids[0]);
    }
    int pieces = 0;
    // Each group has exactly one root, so counting the roots counts the pieces.
    for (int i = 0; i < static_cast<int>(parent.size()); ++i) pieces += FindRoot(parent, i) == i;
    return pieces;
}

}  // namespace

SceneFigures MeasureScene(const std::vector<Triangle>& triangles) {
    SceneFigures f;
    f.triangles = triangles.size();
    if (triangles.empty()) return f;
    // Seeded from a real corner: starting from the zeros would pull the origin into the box of a
    // scene that lies away from it.
    for (int i = 0; i < 3; ++i) f.low[i] = f.high[i] = triangles[0].corner[0][i];
    for (const Triangle& t : triangles) {
        for (const auto& corner : t.corner) {
            for (int i = 0; i < 3; ++i) {
                f.low[i] = std::min(f.low[i], corner[i]);
                f.high[i] = std::max(f.high[i], corner[i]);
            }
        }
        f.area += TriangleArea(t);
    }
    // Far below the 0.0001 of the written coordinates, far above float noise.
    f.pieces = CountPieces(triangles, std::max(Diagonal(f) * 1e-6, 1e-9));
    return f;
}

std::string DescribeScene(const SceneFigures& f) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "%zu triangles, box (%.6g, %.6g, %.6g) to (%.6g, %.6g, %.6g), area %.6g, %d %s",
                  f.triangles, f.low[0], f.low[1], f.low[2], f.high[0], f.high[1], f.high[2],
                  f.area, f.pieces, f.pieces == 1 ? "piece" : "pieces");
    return text;
}

SceneAgreement CompareScenes(const SceneFigures& reference, const SceneFigures& drawn,
                             bool comparePieces) {
    SceneAgreement result;
    if (reference.triangles == 0 || drawn.triangles == 0) {
        result.same = reference.triangles == drawn.triangles;
        if (!result.same) result.why = drawn.triangles == 0 ? "draws nothing" : "reference empty";
        return result;
    }
    // A box with a diagonal of 10 allows 0.1 per coordinate. The floor keeps a little room when
    // the reference box is a single point.
    double reach = std::max(Diagonal(reference) * 0.01, 1e-9);
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(reference.low[i] - drawn.low[i]) > reach ||
            std::fabs(reference.high[i] - drawn.high[i]) > reach) {
            result.why = "bounding box";
            return result;
        }
    }
    // The strict comparison lets two scenes of zero area agree.
    if (std::fabs(reference.area - drawn.area) > 0.01 * reference.area) {
        result.why = "area";
        return result;
    }
    if (comparePieces && reference.pieces != drawn.pieces) {
        result.why = "pieces";
        return result;
    }
    result.same = true;
    return result;
}

}  // namespace meshcode::testing
