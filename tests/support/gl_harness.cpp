#include "support/gl_harness.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "support/test_support.h"

namespace meshcode::testing {
namespace {

// Included by the generated files in place of <gl\gl.h>: the real header,
// plus two calls routed through the program so it can see every vertex.
const char* const kShim = R"(#include <GL/gl.h>
void HarnessBegin(GLenum mode);
void HarnessVertex3f(GLfloat x, GLfloat y, GLfloat z);
#define glBegin HarnessBegin
#define glVertex3f HarnessVertex3f
)";

const char* const kProgram = R"(#include <GL/osmesa.h>
#include <GL/gl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

extern void DRAW_FUNCTION(void);

enum { SIZE = 64 };
static int measuring;
static GLfloat matrix[16];
static double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};

void HarnessBegin(GLenum mode) {
    if (measuring) glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    glBegin(mode);
}

void HarnessVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (measuring) {
        for (int i = 0; i < 3; ++i) {
            double v = matrix[i] * x + matrix[4 + i] * y + matrix[8 + i] * z + matrix[12 + i];
            if (v < low[i]) low[i] = v;
            if (v > high[i]) high[i] = v;
        }
    }
    glVertex3f(x, y, z);
}

static long CountLit(const unsigned char* image) {
    long lit = 0;
    for (int i = 0; i < SIZE * SIZE; ++i) {
        if (image[4 * i] || image[4 * i + 1] || image[4 * i + 2]) ++lit;
    }
    return lit;
}

int main(void) {
    static const float views[6][4] = {{0, 0, 1, 0}, {90, 0, 1, 0}, {180, 0, 1, 0},
                                      {270, 0, 1, 0}, {90, 1, 0, 0}, {-90, 1, 0, 0}};
    unsigned char* image = calloc(SIZE * SIZE, 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, NULL);
    if (image == NULL || context == NULL) return 2;
    if (!OSMesaMakeCurrent(context, image, GL_UNSIGNED_BYTE, SIZE, SIZE)) return 3;
    glViewport(0, 0, SIZE, SIZE);
    measuring = 1;
    DRAW_FUNCTION();
    measuring = 0;
    unsigned error = glGetError();
    double centre[3], radius = 1e-3;
    for (int i = 0; i < 3; ++i) {
        if (low[i] > high[i]) low[i] = high[i] = 0;
        centre[i] = 0.5 * (low[i] + high[i]);
        if (0.55 * (high[i] - low[i]) > radius) radius = 0.55 * (high[i] - low[i]);
    }
    long lit = 0;
    for (int v = 0; v < 6; ++v) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-radius, radius, -radius, radius, -2 * radius, 2 * radius);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(views[v][0], views[v][1], views[v][2], views[v][3]);
        glTranslated(-centre[0], -centre[1], -centre[2]);
        DRAW_FUNCTION();
        glFinish();
        if (error == 0) error = glGetError();
        lit += CountLit(image);
    }
    printf("glError %u litPixels %ld\n", error, lit);
    OSMesaDestroyContext(context);
    free(image);
    return 0;
}
)";

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; its exit status and everything it printed.
int RunCommand(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool OsMesaAvailable() {
    static const bool available = [] {
        TempDir dir;
        WriteFile(dir.File("probe.c"),
                  "#include <GL/osmesa.h>\nint main(void) { return OSMesaGetCurrentContext() != 0; }\n");
        std::string output;
        return RunCommand("cd " + Quote(dir.path) + " && cc probe.c -o probe -lOSMesa", output) == 0;
    }();
    return available;
}

DrawResult DrawWithOsMesa(const std::string& directory, const std::string& codeFile,
                          const std::string& dataFile, const std::string& drawFunction) {
    DrawResult result;
    const std::string shim = directory + "/harness_shim";
    if (RunCommand("mkdir -p " + Quote(shim), result.diagnostics) != 0) return result;
    WriteFile(shim + "/gl\\gl.h", kShim);
    WriteFile(directory + "/harness_main.c", kProgram);
    std::string build = "cd " + Quote(directory) + " && cc -std=c99 -O0 -I. -I" + Quote(shim) +
                        " -DDRAW_FUNCTION=" + Quote(drawFunction) + " harness_main.c " +
                        Quote(codeFile) + " " + Quote(dataFile) + " -o harness -lOSMesa -lm";
    if (RunCommand(build, result.diagnostics) != 0) return result;
    result.built = true;
    std::string output;
    int status = RunCommand("cd " + Quote(directory) + " && ./harness", output);
    result.diagnostics += output;
    unsigned error = 0;
    long lit = 0;
    std::size_t at = output.rfind("glError ");
    if (status == 0 && at != std::string::npos &&
        std::sscanf(output.c_str() + at, "glError %u litPixels %ld", &error, &lit) == 2) {
        result.ran = true;
        result.glError = error;
        result.litPixels = lit;
    }
    return result;
}

std::string DrawFunctionName(const std::string& code) {
    std::smatch match;
    static const std::regex head("\nvoid ([A-Za-z0-9_]+)\\(void\\)\n");
    return std::regex_search(code, match, head) ? match[1].str() : std::string();
}

}  // namespace meshcode::testing
