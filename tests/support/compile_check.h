// Compiles generated C files with the system C compiler against the real
// OpenGL headers. The generated code includes <gl\gl.h>, so an include
// directory holds a file literally named "gl\gl.h" that includes <GL/gl.h>.
#pragma once

#include <string>
#include <vector>

namespace meshcode::testing {

struct CompileResult {
    bool ok = false;          // the compiler exited with 0
    std::string diagnostics;  // everything the compiler printed
};

// Compiles each file with `cc -std=c99 -Wall -Wextra -c` and `extraFlags` in
// `directory` (objects land there too). A warning shows in `diagnostics`.
CompileResult CompileGenerated(const std::string& directory, const std::vector<std::string>& files,
                               const std::string& extraFlags = "");

}  // namespace meshcode::testing
