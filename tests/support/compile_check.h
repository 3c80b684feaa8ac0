// Compiles generated C files with a C compiler against the real OpenGL
// headers. The generated code includes <gl\gl.h>, so an include directory
// holds a file literally named "gl\gl.h" that includes <GL/gl.h>.
#pragma once

#include <string>
#include <vector>

namespace meshcode::testing {

struct CompileResult {
    bool ok = false;          // the compiler exited with 0
    std::string diagnostics;  // everything the compiler printed
};

constexpr const char* kDefaultCompileFlags = "-std=c99 -Wall -Wextra";

// Compiles each file with `compiler flags -c` in `directory` (objects land
// there too); by default `cc -std=c99 -Wall -Wextra`. `flags` are words
// separated by spaces, passed as they are (no shell). A warning shows in
// `diagnostics`.
CompileResult CompileGenerated(const std::string& directory, const std::vector<std::string>& files,
                               const std::string& compiler = "cc",
                               const std::string& flags = kDefaultCompileFlags);

// The object of one generated file as CompileGenerated makes it with the
// default flags (warnings do not change an object), for the renderer: the
// object a check of the same text made with other warning flags when one
// is kept, else compiled now. `compiler` is the program and the flags
// before the default ones.
CompileResult ObjectOfGenerated(const std::string& directory, const std::string& file,
                                const std::vector<std::string>& compiler);

// The first of `names` that PATH holds as a program; empty when none.
std::string FindCompiler(const std::vector<std::string>& names);

// What `compiler -E flags file` writes in `directory`: the file after
// preprocessing, comments removed (in `diagnostics`, with ok as above; what
// the compiler prints on standard error is not kept).
CompileResult PreprocessGenerated(const std::string& directory, const std::string& file,
                                  const std::string& compiler, const std::string& flags);

}  // namespace meshcode::testing
