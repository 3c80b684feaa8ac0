// Appearance and transforms: Material nodes and their colour arrays (named
// here for the Material that writes them and for the shapes that draw with
// them), the five transformation nodes, and Info text.
#pragma once

#include <string>

#include "base/base.h"
#include "scan/scan.h"
#include "scene/scene.h"

namespace meshcode {

constexpr double kDegreesPerRadian = 57.295779513082195;
constexpr double kDefaultShininess = 25.6;  // VRML's 0.2 on the OpenGL scale

// ---- colour arrays ------------------------------------------------------

// The four colour arrays a Material writes, in the order of its fields and
// of the material lines that use them.
enum ColourArray : unsigned char {
    AmbientArray,
    DiffuseArray,
    SpecularArray,
    EmissiveArray,
    kColourArrays
};

// "Mat<object name><block with at least four digits>", e.g. "MatCube0003".
std::string MaterialBlockName(const std::string& objectName, int block);
// The block name after the array's prefix, e.g. "diffMatCube0003".
std::string ColourArrayName(const std::string& objectName, ColourArray array, int block);
// "glMaterialfv(_MAT_FACE, <parameter>, <array name>": a material line up to
// what follows the array's name.
std::string ColourArrayLineStart(const std::string& objectName, ColourArray array, int block);
// One "<filler>glMaterialfv(_MAT_FACE, <parameter>, <array name><after>);" line
// per colour array of the block, in array order.
ErrorCode WriteColourArrayLines(OutputFile& out, const char* filler, const std::string& objectName,
                                int block, const std::string& after);

// The material in force before any Material node: no colour arrays, the
// default shininess. The root level starts with it.
void StartMaterial(Scope& root);
ErrorCode HandleMaterial(Run& run, TranslationState& state, NodeKind kind, char* line,
                         const char* defName);
// A Material read again for a USE, whose first reading wrote its arrays as
// `block`: its fields are read as then, to the same end, and the current
// scope takes that reading's element count and shininess and its arrays;
// nothing is written, no progress shown.
ErrorCode ReadMaterialAgain(Run& run, TranslationState& state, char* line, int block);
ErrorCode HandleTransform(Run& run, TranslationState& state, NodeKind kind, char* line,
                          const char* defName);
ErrorCode HandleTranslation(Run& run, TranslationState& state, NodeKind kind, char* line,
                            const char* defName);
ErrorCode HandleRotation(Run& run, TranslationState& state, NodeKind kind, char* line,
                         const char* defName);
ErrorCode HandleScale(Run& run, TranslationState& state, NodeKind kind, char* line,
                      const char* defName);
ErrorCode HandleMatrixTransform(Run& run, TranslationState& state, NodeKind kind, char* line,
                                const char* defName);
ErrorCode HandleInfo(Run& run, TranslationState& state, NodeKind kind, char* line,
                     const char* defName);
// Whole-scene mode (-x) only: whether the parts of primitive shapes take the
// current Material's successive values.
ErrorCode HandleMaterialBinding(Run& run, TranslationState& state, NodeKind kind, char* line,
                                const char* defName);
ErrorCode HandleNormalBinding(Run& run, TranslationState& state, NodeKind kind, char* line,
                              const char* defName);

// One colour array of a Material node: declaration in the header file,
// definition in the data file.
ErrorCode WriteMaterialArray(Run& run, const Point3* colours, int colourCount, int elementCount,
                             const double* transparency, const Point3& defaultColour,
                             const std::string& name);

}  // namespace meshcode
