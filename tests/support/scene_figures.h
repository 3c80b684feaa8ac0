// Figures of a drawn scene that two independent readers can agree on even
// when they tessellate differently: the triangles' bounding box, their total
// surface area and the number of separate pieces they form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace meshcode::testing {

struct Triangle {
    double corner[3][3];  // world coordinates
};

// Reads the "t x y z x y z x y z" lines of a record; every other line is
// left to the caller.
std::vector<Triangle> ParseTriangles(const std::string& text);

struct SceneFigures {
    std::size_t triangles = 0;
    double low[3] = {0, 0, 0};   // bounding box, all zero without triangles
    double high[3] = {0, 0, 0};
    double area = 0;
    int pieces = 0;  // groups of triangles joined through shared corners
};

SceneFigures MeasureScene(const std::vector<Triangle>& triangles);

// "12 triangles, box (0, 0, 0) to (1, 1, 1), area 6, 1 piece".
std::string DescribeScene(const SceneFigures& figures);

struct SceneAgreement {
    bool same = false;
    std::string why;  // what differs, empty when the scenes agree
};

// Bounds within 1% of the reference box's diagonal, area within 1% of the
// reference area and, with `comparePieces`, the same number of pieces. Two
// scenes without triangles agree.
SceneAgreement CompareScenes(const SceneFigures& reference, const SceneFigures& drawn,
                             bool comparePieces);

}  // namespace meshcode::testing
