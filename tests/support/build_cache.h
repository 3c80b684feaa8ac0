// What the C compiler made of generated files, kept under the build tree:
// several tests compile the same generated text with the same flags (the
// immediate-mode code of each model is drawn by three of them), and a
// second compile would give the same products and the same messages.
#pragma once

#include <string>
#include <vector>

#include "tools/process.h"

namespace meshcode::testing {

// The key of a build: the arguments, the content of each file they name
// (objects to link), the compiler program (its path, size and time) and the
// path and text of every .c and .h file in `directory`
// and the folders in it (the generated files, their header, the gl\gl.h
// stand-in, the renderer's sources). A hexadecimal name.
std::string BuildKey(const std::vector<std::string>& args, const std::string& directory);

// Runs the compiler `args` in `directory` unless a build of the same key is
// kept; then its status and output are returned and its `products` (file
// names in `directory`) copied in, as the compiler would have left them.
// A build that ran is kept, its products only when it succeeded. Nothing is
// kept or reused when the environment sets MESHCODE_NO_BUILD_CACHE, or where
// the cache folder cannot be written.
ProgramResult RunCachedBuild(const std::vector<std::string>& args, const std::string& directory,
                             const std::vector<std::string>& products);

// The cache folder: MESHCODE_BUILD_CACHE_DIR from the build, or empty.
std::string BuildCacheDirectory();
// RunCachedBuild with the cache in `cache` (empty: none).
ProgramResult RunCachedBuildIn(const std::string& cache, const std::vector<std::string>& args,
                               const std::string& directory,
                               const std::vector<std::string>& products);

// One file compiled alone: `args` name the compiler and its flags, the run
// adds "-c file -o object". A strict check and a renderer then share one
// compile of a large generated text: its status and messages are kept by
// the whole command, and a successful build's object also by the command
// without its warning flags (which do not change the object). The key holds
// the compiler, the arguments, the file's text, each .c file beside it that
// the text names in quotes or angle brackets (it may include one) and every
// .h file in `directory` and the folders in it; .c files in those folders
// do not count.
ProgramResult RunCachedCompile(const std::vector<std::string>& args, const std::string& directory,
                               const std::string& file, const std::string& object);
// The object of a successful RunCachedCompile of the same text whose flags
// differ from `args` at most in warnings, copied to `object`; false when
// none is kept.
bool FetchCachedObject(const std::vector<std::string>& args, const std::string& directory,
                       const std::string& file, const std::string& object);
// The two above with the cache in `cache` (empty: none).
ProgramResult RunCachedCompileIn(const std::string& cache, const std::vector<std::string>& args,
                                 const std::string& directory, const std::string& file,
                                 const std::string& object);
bool FetchCachedObjectIn(const std::string& cache, const std::vector<std::string>& args,
                         const std::string& directory, const std::string& file,
                         const std::string& object);

// `args` without what only changes the messages (-W flags other than -Wl,
// -Wa, and -Wp,; -w; -pedantic) and with only the last -std= flag: the
// arguments that shape the object.
std::vector<std::string> ObjectShapingArgs(const std::vector<std::string>& args);

}  // namespace meshcode::testing
