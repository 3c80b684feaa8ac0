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

CompileResult CompileGenerated(const std::string& directory, const std::vector<std::string>& files,
                               const std::string& extraFlags) {
    const std::string include = directory + "/glshim";
    std::string mkdir = "mkdir -p " + Quote(include);
    CompileResult result;
    if (std::system(mkdir.c_str()) != 0) return result;
    WriteFile(include + "/gl\\gl.h", "#include <GL/gl.h>\n");
    std::string command = "cd " + Quote(directory) + " && cc -std=c99 -Wall -Wextra -I" +
                          Quote(include) + " -c";
    if (!extraFlags.empty()) command += " " + extraFlags;
    for (const std::string& file : files) command += " " + Quote(file);
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.diagnostics.append(chunk, n);
    int status = pclose(pipe);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

}  // namespace meshcode::testing
