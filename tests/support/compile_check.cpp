#include "support/compile_check.h"

#include <cstdio>
#include <sys/wait.h>

#include "support/test_support.h"

namespace meshcode::testing {

static std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The compiler command up to its file names, run in `directory` with the
// include directory of the shim header; empty when it cannot be made.
static std::string CompilerCommand(const std::string& directory, const std::string& compiler,
                                   const std::string& flags) {
    const std::string include = directory + "/glshim";
    std::string mkdir = "mkdir -p " + Quote(include);
    if (std::system(mkdir.c_str()) != 0) return "";
    WriteFile(include + "/gl\\gl.h", "#include <GL/gl.h>\n");
    return "cd " + Quote(directory) + " && " + compiler + " " + flags + " -I" + Quote(include);
}

// Runs `command` and keeps what it writes on standard output.
static CompileResult RunCapturing(const std::string& command) {
    CompileResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.diagnostics.append(chunk, n);
    int status = pclose(pipe);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

std::string FindCompiler(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string probe = "command -v " + Quote(name) + " >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return name;
    }
    return "";
}

CompileResult CompileGenerated(const std::string& directory, const std::vector<std::string>& files,
                               const std::string& compiler, const std::string& flags) {
    std::string command = CompilerCommand(directory, compiler, flags);
    if (command.empty()) return CompileResult{};
    command += " -c";
    for (const std::string& file : files) command += " " + Quote(file);
    return RunCapturing(command + " 2>&1");
}

CompileResult PreprocessGenerated(const std::string& directory, const std::string& file,
                                  const std::string& compiler, const std::string& flags) {
    std::string command = CompilerCommand(directory, compiler, flags);
    if (command.empty()) return CompileResult{};
    return RunCapturing(command + " -E " + Quote(file) + " 2>/dev/null");
}

}  // namespace meshcode::testing
