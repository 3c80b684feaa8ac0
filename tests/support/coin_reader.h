// The independent reader of the scene comparison: Coin3D, run as the
// separate program meshcode_coin_triangles (built when Coin is found).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/gl_harness.h"
#include "support/scene_figures.h"

namespace meshcode::testing {

// True when the program was built.
bool CoinReaderAvailable();

// Which faces of a shape Coin draws: both sides, or only the front of
// counterclockwise or clockwise faces (the back faces are culled).
enum CoinSides : unsigned char { CoinBothSides, CoinFrontCcw, CoinFrontCw };

struct CoinScene {
    bool read = false;                            // Coin accepted the file
    std::vector<Triangle> triangles;              // world coordinates
    std::vector<CoinSides> sides;                 // of each triangle
    std::vector<std::array<double, 6>> segments;  // line segments, world coordinates
    std::vector<std::string> shapes;              // type names of the shape nodes met, in order
    std::string diagnostics;                      // what Coin printed on refusing
};

CoinScene ReadWithCoin(const std::string& path);

// True when a shape Coin met is curved, so its tessellation is Coin's own.
bool HasCurvedShape(const CoinScene& scene);

// Draws Coin's triangles and segments in OSMesa as the six views of
// DrawWithOsMesa, culling the back faces where Coin culls them, from a
// drawing function written into `directory` (coin.c, coindata.c).
DrawResult DrawCoinScene(const CoinScene& scene, const std::string& directory);

}  // namespace meshcode::testing
