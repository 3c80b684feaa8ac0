/*
 * Runs the external Coin program on a model, turns its line-based output into a CoinScene, and can
 * write that scene out again as C code for the OSMesa harness to draw. ReadWithCoin fills
 * triangles and sides as parallel vectors, and DrawCoinScene relies on their equal length to group
 * triangles into runs of one culling state. Callers should look at read before using the geometry,
 * since a failed run leaves only diagnostics.
 */
#include "support/coin_reader.h"

#include <cstdio>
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
        // The first run discarded the messages, so the program runs again without that redirection
        // to collect them; read stays false.
        scene.diagnostics = RunCapturing(args, "").output;
        return scene;
    }
    const std::string& output = run.output;
    scene.read = true;
    scene.triangles = ParseTriangles(output);
    std::istringstream lines(output);
    std::string line;
    // A triangle takes the sides line last seen, so this state lasts across triangle and shape
    // lines until another sides line replaces it.
    CoinSides sides = CoinBothSides;
    while (std::getline(lines, line)) {
        std::array<double, 6> s{};
        if (line[0] == 't') scene.sides.push_back(sides);
        if (std::sscanf(line.c_str(), "l %lf %lf %lf %lf %lf %lf", &s[0], &s[1], &s[2], &s[3],
                        &s[4], &s[5]) == 6) {
            scene.segments.push_back(s);
        }
        if (line.compare(0, 6, "shape ") == 0) scene.shapes.push_back(line.substr(6));
        if (line == "sides both") sides = CoinBothSides;
        if (line == "sides ccw") sides = CoinFrontCcw;
        if (line == "sides cw") sides = CoinFrontCw;
    }
    // ParseTriangles makes its own pass over the output, so the two counts can differ, and a
    // difference would pair triangles with the wrong sides or index past the end in DrawCoinScene.
    if (scene.sides.size() != scene.triangles.size()) {
        scene.read = false;
        scene.diagnostics = "unreadable triangle lines from Coin";
    }
#else
    scene.diagnostics = "no Coin reader built for " + path;
#endif
    return scene;
}

bool HasCurvedShape(const CoinScene& scene) {
    static const char* const kCurved[] = {"Sphere",     "Cone",     "Cylinder",
                                          "VRMLSphere", "VRMLCone", "VRMLCylinder"};
    for (const std::string& shape : scene.shapes) {
        for (const char* curved : kCurved) {
            if (shape == curved) return true;
        }
    }
    return false;
}

namespace {

// The face-side state before each run of triangles that share it.
void WriteSides(std::string& code, CoinSides sides) {
    static const char* const kSides[] = {
        "glDisable(GL_CULL_FACE);\n",
        "glFrontFace(GL_CCW); glCullFace(GL_BACK); glEnable(GL_CULL_FACE);\n",
        "glFrontFace(GL_CW); glCullFace(GL_BACK); glEnable(GL_CULL_FACE);\n"};
    // The enumerator is the index, so the table must keep the order of CoinSides.
    code += kSides[sides];
}

std::string Number(double value) {
    char text[32];
    // Nine significant digits are enough to bring back a float unchanged, which is what the
    // GLfloat array stores.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

DrawResult DrawCoinScene(const CoinScene& scene, const std::string& directory) {
    // The corners go to a data file, the drawing loops over them; glVertex3f
    // passes through the renderer's measuring like generated code.
    std::string data = "#include <gl\\gl.h>\nconst GLfloat coinCorners[] = {0";
    // The array already holds a leading 0, so every number can begin with a comma and an empty
    // scene still gives a valid initializer; corner i therefore starts at index 1 + 3 * i.
    for (const Triangle& t : scene.triangles) {
        for (const auto& corner : t.corner) {
            for (double c : corner) data += ",\n" + Number(c);
        }
    }
    for (const std::array<double, 6>& s : scene.segments) {
        for (double c : s) data += ",\n" + Number(c);
    }
    data += "};\n";
    std::string code =
        "#include <gl\\gl.h>\nextern const GLfloat coinCorners[];\n"
        "static void Corners(GLenum mode, long first, long count)\n{\n"
        "long i;\nglBegin(mode);\nfor (i = first; i < first + count; ++i) "
        "glVertex3f(coinCorners[1 + 3 * i], coinCorners[2 + 3 * i], "
        "coinCorners[3 + 3 * i]);\nglEnd();\n}\n"
        "void DrawCoin(void)\n{\nglPushAttrib(GL_ALL_ATTRIB_BITS);\n";
    long first = 0;
    // Each pass emits one run of equal sides. For sides both, both, ccw the calls are
    // Corners(GL_TRIANGLES, 0, 6) and Corners(GL_TRIANGLES, 6, 3), and one segment after them
    // becomes Corners(GL_LINES, 9, 2).
    for (std::size_t i = 0; i < scene.triangles.size();) {
        std::size_t end = i;
        while (end < scene.triangles.size() && scene.sides[end] == scene.sides[i]) ++end;
        WriteSides(code, scene.sides[i]);
        const long count = static_cast<long>(3 * (end - i));
        code += "Corners(GL_TRIANGLES, " + std::to_string(first) + ", " + std::to_string(count) +
                ");\n";
        first += count;
        i = end;
    }
    if (!scene.segments.empty()) {
        code += "Corners(GL_LINES, " + std::to_string(first) + ", " +
                std::to_string(2 * scene.segments.size()) + ");\n";
    }
    code += "glPopAttrib();\n}\n";
    WriteFile(directory + "/coin.c", code);
    WriteFile(directory + "/coindata.c", data);
    return DrawWithOsMesa(directory, "coin.c", "coindata.c", "DrawCoin");
}

}  // namespace meshcode::testing
