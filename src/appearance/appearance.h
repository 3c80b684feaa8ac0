// Appearance and transforms: Material nodes and their colour arrays, the five
// transformation nodes, and Info text.
#pragma once

#include <string>

#include "base/base.h"
#include "scan/scan.h"
#include "scene/scene.h"

namespace meshcode {

constexpr double kDegreesPerRadian = 57.295779513082195;

ErrorCode HandleMaterial(Run& run, TranslationState& state, NodeKind kind, char* line,
                         const char* defName);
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

// One colour array of a Material node: declaration in the header file,
// definition in the data file.
ErrorCode WriteMaterialArray(Run& run, const Point3* colours, int colourCount, int elementCount,
                             const double* transparency, const Point3& defaultColour,
                             const std::string& name);

}  // namespace meshcode
