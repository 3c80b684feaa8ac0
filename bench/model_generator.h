// A deterministic generator of large VRML V1.0 models for timing the
// converter. Every object is made from its own number only, so a smaller
// model is exactly the first objects of a larger one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace meshcode::bench {

struct ModelSize {
    std::size_t bytes = 0;     // text written
    int objects = 0;           // top-level Separators
    long points = 0;           // Coordinate3 points, all nodes
    long faces = 0;            // faces of all IndexedFaceSets
    int largestPointNode = 0;  // points of the largest single Coordinate3 or Normal
};

// Writes the header and whole objects until at least `targetBytes` are
// written (at least one object). A `pointDivisor` above 1 makes every
// object that many times smaller (at least two grid rows each), for tests.
ModelSize WriteModel(FILE* out, std::size_t targetBytes, int pointDivisor = 1);

// The same model as a string, for tests.
std::string MakeModel(std::size_t targetBytes, int pointDivisor = 1, ModelSize* size = nullptr);

}  // namespace meshcode::bench
