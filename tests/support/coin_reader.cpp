#include "support/coin_reader.h"

#include <sstream>

#include "support/test_support.h"
#include "tools/process.h"

namespace meshcode::testing {

bool CoinReaderAvailable() {
#ifdef MESHCODE_COIN_TRIANGLES
    return true;
#else
    return false;
#endif
}

CoinScene ReadWithCoin(const std::string& path) {
    CoinScene scene;
#ifdef MESHCODE_COIN_TRIANGLES
    // Coin's warnings go elsewhere so that they cannot cut a triangle line.
    const std::vector<std::string> args = {MESHCODE_COIN_TRIANGLES, path};
    ProgramResult run = RunCapturing({args, "", "", "/dev/null", {}});
    if (run.status != 0) {
        scene.diagnostics = RunCapturing(args, "").output;
        return scene;
    }
    const std::string& output = run.output;
    scene.read = true;
    scene.triangles = ParseTriangles(output);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "l") ++scene.segments;
        if (line.compare(0, 6, "shape ") == 0) scene.shapes.push_back(line.substr(6));
    }
#else
    scene.diagnostics = "no Coin reader built for " + path;
#endif
    return scene;
}

bool HasCurvedShape(const CoinScene& scene) {
    static const char* const kCurved[] = {"Sphere", "Cone", "Cylinder", "VRMLSphere",
                                          "VRMLCone", "VRMLCylinder"};
    for (const std::string& shape : scene.shapes) {
        for (const char* curved : kCurved) {
            if (shape == curved) return true;
        }
    }
    return false;
}

}  // namespace meshcode::testing
