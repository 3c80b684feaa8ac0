/*
 * Turns generated C files into objects, or into preprocessed text, by running a C compiler in the
 * files' own directory. CompilerArgs writes the GL header and builds the shared front of each
 * command, and ObjectsOf works out the object names that the cached compile is given. Compiles go
 * through the build cache, while preprocessing runs directly each time.
 */
#include "support/compile_check.h"

#include <sstream>

#include "support/build_cache.h"
#include "support/test_support.h"
#include "tools/process.h"

namespace meshcode::testing {

// The compiler's arguments up to its file names, with the include directory
// of the stand-in header; empty when that header cannot be written.
static std::vector<std::string> CompilerArgs(const std::string& directory,
                                             const std::string& compiler,
                                             const std::string& flags) {
    if (!WriteGlShim(directory + "/glshim", GlShim::Plain)) return {};
    std::vector<std::string> args = {compiler};
    std::istringstream words(flags);
    std::string word;
    while (words >> word) args.push_back(word);
    // This path is relative, so the compiler must run with the given directory as its working
    // directory to find the header.
    args.push_back("-Iglshim");
    return args;
}

// The objects `cc -c` leaves for the files: their names with ".o" for ".c".
static std::vector<std::string> ObjectsOf(const std::vector<std::string>& files) {
    std::vector<std::string> objects;
    for (const std::string& file : files) {
        const std::size_t slash = file.rfind('/');
        std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        const std::size_t dot = name.rfind('.');
        // For example, sub/code.c gives code.o, because the compiler drops the folder; two files
        // with one base name would share an object, so base names must differ.
        objects.push_back((dot == std::string::npos ? name : name.substr(0, dot)) + ".o");
    }
    return objects;
}

std::string FindCompiler(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!FindProgram(name).empty()) return name;
    }
    return "";
}

CompileResult CompileGenerated(const std::string& directory, const std::vector<std::string>& files,
                               const std::string& compiler, const std::string& flags) {
    const std::vector<std::string> args = CompilerArgs(directory, compiler, flags);
    if (args.empty()) return CompileResult{};
    // One compile per file, so that each object is kept by its own text.
    const std::vector<std::string> objects = ObjectsOf(files);
    // Starts as success, so an empty file list passes; one failure makes ok false for good, yet
    // the remaining files are still compiled and their messages gathered.
    CompileResult result{true, ""};
    for (std::size_t i = 0; i < files.size(); ++i) {
        ProgramResult run = RunCachedCompile(args, directory, files[i], objects[i]);
        result.ok = result.ok && run.status == 0;
        result.diagnostics += run.output;
    }
    return result;
}

CompileResult ObjectOfGenerated(const std::string& directory, const std::string& file,
                                const std::vector<std::string>& compiler) {
    const std::string flags = kDefaultCompileFlags;
    std::vector<std::string> args = CompilerArgs(directory, compiler.front(), flags);
    if (args.empty()) return CompileResult{};
    // The caller's extra words go right after the program name: {cc, -m32} gives cc -m32 -std=c99
    // -Wall -Wextra -Iglshim. The list must hold at least the program.
    args.insert(args.begin() + 1, compiler.begin() + 1, compiler.end());
    const std::string object = ObjectsOf({file}).front();
    // A kept object is taken before any compile, and diagnostics is then empty even if compiling
    // it had given warnings.
    if (FetchCachedObject(args, directory, file, object)) return CompileResult{true, ""};
    ProgramResult run = RunCachedCompile(args, directory, file, object);
    return CompileResult{run.status == 0, run.output};
}

CompileResult PreprocessGenerated(const std::string& directory, const std::string& file,
                                  const std::string& compiler, const std::string& flags) {
    std::vector<std::string> args = CompilerArgs(directory, compiler, flags);
    if (args.empty()) return CompileResult{};
    args.insert(args.end(), {"-E", file});
    const std::string output = directory + "/preprocessed.i";
    ProgramResult run = RunProgram({args, directory, output, "/dev/null", {}});
    return CompileResult{run.status == 0, ReadFile(output)};
}

}  // namespace meshcode::testing
