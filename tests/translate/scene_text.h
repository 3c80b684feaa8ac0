// Expected text of small whole-scene conversions: a face set over three
// points and the brackets and comments around it, at a given filler.
#pragma once

#include <string>

namespace meshcode::testing::scene {

inline const std::string kHeader = "#VRML V1.0 ascii\n";
inline const std::string kPoints = "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n";
inline const std::string kFace = "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n";

// The face set kFace over the points (0 0 0, s 0 0, 0 s 0), written at the
// depth whose filler is `f`, with the material calls `materials`, as the
// classic translation writes it.
inline std::string ClassicFace(const std::string& f, const std::string& s = "1.0000",
                               const std::string& materials = "", const std::string& sides = "") {
    return f + "glFrontFace(GL_CCW);\n" + sides + materials + f + "glBegin(GL_TRIANGLES);\n" + f +
           "\tglNormal3f(0.0000, 0.0000, 1.0000);\n" + f +
           "\tglVertex3f(0.0000, 0.0000, 0.0000);\n" + f + "\tglVertex3f(" + s +
           ", 0.0000, 0.0000);\n" + f + "\tglVertex3f(0.0000, " + s + ", 0.0000);\n" + f +
           "glEnd();\n";
}

// The same under -x: without ShapeHints it is drawn from both sides, its
// back lit as Coin3D lights it, with the front's normals.
inline std::string Face(const std::string& f, const std::string& s = "1.0000",
                        const std::string& materials = "") {
    return ClassicFace(f, s, materials,
                       f + "glDisable(GL_CULL_FACE);\n" + f +
                           "glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);\n");
}
inline std::string Push(const std::string& f) {
    return f + "glPushAttrib(GL_ALL_ATTRIB_BITS);\n" + f + "glPushMatrix();\n";
}

inline std::string Pop(const std::string& f) {
    return f + "glPopMatrix();\n" + f + "glPopAttrib();\n";
}

inline std::string Use(const std::string& f, const std::string& name,
                       const std::string& content) {
    return f + "/*** Start of USE: " + name + " { ***/\n" + content + f + "/*** End of USE: " +
           name + " } ***/\n";
}

inline std::string Materials(const std::string& f, const std::string& block,
                             const char* shininess) {
    return f + "glMaterialf(_MAT_FACE, GL_SHININESS, " + shininess + ");\n" + f +
           "glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene" + block + ");\n" + f +
           "glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene" + block + ");\n" + f +
           "glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene" + block + ");\n" + f +
           "glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene" + block + ");\n";
}

inline std::string DefSeparator(const std::string& f, const std::string& name,
                                const std::string& content) {
    return f + "/*** Start of DEF: " + name + " { ***/\n" + Push(f) + content + Pop(f) + f +
           "/*** End of DEF: " + name + " } ***/\n";
}

inline std::string DefFace(const std::string& f, const std::string& name,
                           const std::string& face) {
    return f + "/*** Start of DEF: " + name + " (IndexedFaceSet) { ***/\n" + face + f +
           "/*** End of DEF: " + name + " (IndexedFaceSet) } ***/\n";
}

inline std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

inline const std::string t1 = "\t", t2 = "\t\t", t3 = "\t\t\t";
inline const std::string kBigPoints = "Coordinate3 { point [ 0 0 0, 2 0 0, 0 2 0 ] }\n";

}  // namespace meshcode::testing::scene
