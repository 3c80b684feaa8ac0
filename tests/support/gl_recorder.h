// Runs generated drawing code against a recording stand-in of the OpenGL
// calls it makes, with no GL library at all: the stand-in keeps the matrix
// stacks, turns every primitive (immediate mode or vertex arrays) into
// triangles in world coordinates and notes every call GL would refuse
// (unbalanced stacks, calls between glBegin and glEnd, drawing arrays that
// are not enabled). A GL call it does not know fails the link.
#pragma once

#include <string>
#include <vector>

#include "support/scene_figures.h"

namespace meshcode::testing {

struct Recording {
    bool built = false;  // the program linked
    bool ran = false;    // it ran to its end
    std::vector<Triangle> triangles;
    long segments = 0;                 // line segments drawn
    std::vector<std::string> misuses;  // calls GL would refuse, in order
    std::string diagnostics;           // linker and program output
};

// Links the objects in `directory` (compiled by CompileGenerated) with the
// stand-in and calls `drawFunction` once.
Recording RecordDrawing(const std::string& directory, const std::vector<std::string>& objects,
                        const std::string& drawFunction);

}  // namespace meshcode::testing
