// The independent reader of the scene comparison: Coin3D, run as the
// separate program meshcode_coin_triangles (built when Coin is found).
#pragma once

#include <string>
#include <vector>

#include "support/scene_figures.h"

namespace meshcode::testing {

// True when the program was built.
bool CoinReaderAvailable();

struct CoinScene {
    bool read = false;                // Coin accepted the file
    std::vector<Triangle> triangles;  // world coordinates
    long segments = 0;
    std::vector<std::string> shapes;  // type names of the shape nodes met, in order
    std::string diagnostics;          // what Coin printed on refusing
};

CoinScene ReadWithCoin(const std::string& path);

// True when a shape Coin met is curved, so its tessellation is Coin's own.
bool HasCurvedShape(const CoinScene& scene);

}  // namespace meshcode::testing
