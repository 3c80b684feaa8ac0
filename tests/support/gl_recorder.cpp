/*
 * Records what a drawing function draws by linking it with a small C program that defines the GL
 * calls itself, running that program and reading back the text it wrote. In the embedded source,
 * every vertex is transformed by the modelview matrix in force when it is issued and joins one
 * point buffer. glEnd and the two array draw calls hand that buffer to Assemble, which prints
 * triangles or segments. RecordDrawing drives compile, link, run and parse in that order and stops
 * at the first step that fails, so its flags tell how far it came.
 */
#include "support/gl_recorder.h"

#include <sstream>

#include "support/build_cache.h"
#include "support/test_support.h"
#include "tools/process.h"

namespace meshcode::testing {
namespace {

// The stand-in: every GL call the generated code may make, with the
// program that calls the drawing function once and writes recorded.txt:
// "t" lines (triangles), "l" lines (segments), "misuse" lines, then "end".
const char* const kRecorder = R"RECORDER(#include <GL/gl.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern void DRAW_FUNCTION(void);

/* The smallest depths GL guarantees: deeper code fails on some drivers. */
enum { MODELVIEW_DEPTH = 32, OTHER_DEPTH = 2, ATTRIB_DEPTH = 16, MISUSE_LINES = 20 };

typedef struct {
    GLint size;
    GLenum type;
    GLsizei stride;
    const GLvoid* pointer;
    int enabled;
} VertexArray;

static FILE* out;
static double modelview[MODELVIEW_DEPTH][16];
static double other[2][OTHER_DEPTH][16];
static int modelviewTop, otherTop[2], mode; /* mode: 0 modelview, 1 projection, 2 texture */
static int attribDepth, clientDepth, misuses;
static VertexArray vertexArray, savedArrays[ATTRIB_DEPTH];
static int inBegin;
static GLenum primitive;
static double* points;
static size_t pointCount, pointCapacity;

static void Misuse(const char* format, ...) {
    va_list arguments;
    if (++misuses > MISUSE_LINES) return;
    fprintf(out, "misuse ");
    va_start(arguments, format);
    vfprintf(out, format, arguments);
    va_end(arguments);
    fprintf(out, "\n");
}

static void Outside(const char* name) {
    if (inBegin) Misuse("%s between glBegin and glEnd", name);
}

static double* Current(void) {
    if (mode == 0) return modelview[modelviewTop];
    return other[mode - 1][otherTop[mode - 1]];
}

static void Identity(double* m) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0;
}

/* current = current * m, both column-major as GL keeps them. */
static void Multiply(const double* m) {
    double* c = Current();
    double r[16];
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += c[k * 4 + row] * m[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    }
    memcpy(c, r, sizeof r);
}

static void AddPoint(double x, double y, double z) {
    const double* m = modelview[modelviewTop];
    if (pointCount == pointCapacity) {
        pointCapacity = pointCapacity ? 2 * pointCapacity : 1024;
        points = realloc(points, pointCapacity * 3 * sizeof *points);
        if (points == NULL) exit(4);
    }
    double* p = points + 3 * pointCount++;
    for (int i = 0; i < 3; ++i) p[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
}

static void PutTriangle(size_t a, size_t b, size_t c) {
    const double* p[3] = {points + 3 * a, points + 3 * b, points + 3 * c};
    fprintf(out, "t");
    for (int k = 0; k < 3; ++k) fprintf(out, " %.9g %.9g %.9g", p[k][0], p[k][1], p[k][2]);
    fprintf(out, "\n");
}

/* Turns the points of one primitive into triangles the way GL does:
   polygons and fans from their first point, strips alternately. */
static void Assemble(GLenum kind, size_t n) {
    size_t i;
    switch (kind) {
    case GL_TRIANGLES:
        for (i = 0; i + 2 < n; i += 3) PutTriangle(i, i + 1, i + 2);
        break;
    case GL_QUADS:
        for (i = 0; i + 3 < n; i += 4) {
            PutTriangle(i, i + 1, i + 2);
            PutTriangle(i, i + 2, i + 3);
        }
        break;
    case GL_POLYGON:
    case GL_TRIANGLE_FAN:
        for (i = 1; i + 1 < n; ++i) PutTriangle(0, i, i + 1);
        break;
    case GL_TRIANGLE_STRIP:
        for (i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0) PutTriangle(i, i + 1, i + 2);
            else PutTriangle(i + 1, i, i + 2);
        }
        break;
    case GL_QUAD_STRIP:
        for (i = 0; i + 3 < n; i += 2) {
            PutTriangle(i, i + 1, i + 3);
            PutTriangle(i, i + 3, i + 2);
        }
        break;
    case GL_LINES:
        for (i = 0; i + 1 < n; i += 2) fprintf(out, "l\n");
        break;
    case GL_LINE_STRIP:
        for (i = 0; i + 1 < n; ++i) fprintf(out, "l\n");
        break;
    case GL_LINE_LOOP:
        for (i = 0; n > 1 && i < n; ++i) fprintf(out, "l\n");
        break;
    case GL_POINTS:
        break;
    default:
        Misuse("primitive mode 0x%x unknown", (unsigned)kind);
    }
}

void glBegin(GLenum kind) {
    if (inBegin) Misuse("glBegin inside glBegin");
    inBegin = 1;
    primitive = kind;
    pointCount = 0;
}

void glEnd(void) {
    if (!inBegin) {
        Misuse("glEnd without glBegin");
        return;
    }
    inBegin = 0;
    Assemble(primitive, pointCount);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!inBegin) Misuse("glVertex3f outside glBegin and glEnd");
    else AddPoint(x, y, z);
}

void glVertex3fv(const GLfloat* v) { glVertex3f(v[0], v[1], v[2]); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { (void)x; (void)y; (void)z; }
void glNormal3fv(const GLfloat* v) { (void)v; }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { (void)r; (void)g; (void)b; }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { (void)r; (void)g; (void)b; (void)a; }
void glColor3fv(const GLfloat* v) { (void)v; }
void glColor4fv(const GLfloat* v) { (void)v; }
void glMaterialf(GLenum face, GLenum name, GLfloat value) { (void)face; (void)name; (void)value; }
void glMaterialfv(GLenum face, GLenum name, const GLfloat* values) {
    (void)face; (void)name; (void)values;
}

void glMatrixMode(GLenum which) {
    Outside("glMatrixMode");
    mode = which == GL_MODELVIEW ? 0 : which == GL_PROJECTION ? 1 : 2;
}

void glLoadIdentity(void) { Outside("glLoadIdentity"); Identity(Current()); }

void glPushMatrix(void) {
    Outside("glPushMatrix");
    int* top = mode == 0 ? &modelviewTop : &otherTop[mode - 1];
    int depth = mode == 0 ? MODELVIEW_DEPTH : OTHER_DEPTH;
    if (*top + 1 >= depth) {
        Misuse("glPushMatrix beyond a stack of %d", depth);
        return;
    }
    double* below = Current();
    ++*top;
    memcpy(Current(), below, 16 * sizeof(double));
}

void glPopMatrix(void) {
    Outside("glPopMatrix");
    int* top = mode == 0 ? &modelviewTop : &otherTop[mode - 1];
    if (*top == 0) Misuse("glPopMatrix on an empty stack");
    else --*top;
}

void glMultMatrixf(const GLfloat* m) {
    double d[16];
    Outside("glMultMatrixf");
    for (int i = 0; i < 16; ++i) d[i] = m[i];
    Multiply(d);
}

void glMultMatrixd(const GLdouble* m) { Outside("glMultMatrixd"); Multiply(m); }

void glLoadMatrixf(const GLfloat* m) {
    Outside("glLoadMatrixf");
    for (int i = 0; i < 16; ++i) Current()[i] = m[i];
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    double m[16];
    Outside("glTranslatef");
    Identity(m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
    Multiply(m);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    double m[16];
    Outside("glScalef");
    Identity(m);
    m[0] = x;
    m[5] = y;
    m[10] = z;
    Multiply(m);
}

void glRotatef(GLfloat angle, GLfloat ax, GLfloat ay, GLfloat az) {
    double m[16], length = sqrt((double)ax * ax + (double)ay * ay + (double)az * az);
    Outside("glRotatef");
    if (length == 0) return;
    double x = ax / length, y = ay / length, z = az / length;
    double radians = angle * 3.14159265358979323846 / 180.0, c = cos(radians), s = sin(radians);
    Identity(m);
    m[0] = x * x * (1 - c) + c;
    m[1] = y * x * (1 - c) + z * s;
    m[2] = x * z * (1 - c) - y * s;
    m[4] = x * y * (1 - c) - z * s;
    m[5] = y * y * (1 - c) + c;
    m[6] = y * z * (1 - c) + x * s;
    m[8] = x * z * (1 - c) + y * s;
    m[9] = y * z * (1 - c) - x * s;
    m[10] = z * z * (1 - c) + c;
    Multiply(m);
}

void glPushAttrib(GLbitfield mask) {
    (void)mask;
    Outside("glPushAttrib");
    if (attribDepth == ATTRIB_DEPTH) Misuse("glPushAttrib beyond a stack of %d", ATTRIB_DEPTH);
    else ++attribDepth;
}

void glPopAttrib(void) {
    Outside("glPopAttrib");
    if (attribDepth == 0) Misuse("glPopAttrib on an empty stack");
    else --attribDepth;
}

void glPushClientAttrib(GLbitfield mask) {
    (void)mask;
    Outside("glPushClientAttrib");
    if (clientDepth == ATTRIB_DEPTH) {
        Misuse("glPushClientAttrib beyond a stack of %d", ATTRIB_DEPTH);
    }
    else savedArrays[clientDepth++] = vertexArray;
}

void glPopClientAttrib(void) {
    Outside("glPopClientAttrib");
    if (clientDepth == 0) Misuse("glPopClientAttrib on an empty stack");
    else vertexArray = savedArrays[--clientDepth];
}

void glEnable(GLenum cap) { (void)cap; Outside("glEnable"); }
void glDisable(GLenum cap) { (void)cap; Outside("glDisable"); }
void glCullFace(GLenum face) { (void)face; Outside("glCullFace"); }
void glFrontFace(GLenum face) { (void)face; Outside("glFrontFace"); }
void glShadeModel(GLenum model) { (void)model; Outside("glShadeModel"); }
void glBlendFunc(GLenum from, GLenum to) { (void)from; (void)to; Outside("glBlendFunc"); }
void glLightModeli(GLenum name, GLint value) { (void)name; (void)value; Outside("glLightModeli"); }
void glColorMaterial(GLenum face, GLenum name) {
    (void)face; (void)name;
    Outside("glColorMaterial");
}

void glEnableClientState(GLenum array) {
    Outside("glEnableClientState");
    if (array == GL_VERTEX_ARRAY) vertexArray.enabled = 1;
}

void glDisableClientState(GLenum array) {
    Outside("glDisableClientState");
    if (array == GL_VERTEX_ARRAY) vertexArray.enabled = 0;
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    Outside("glVertexPointer");
    if (size < 2 || size > 4 || (type != GL_FLOAT && type != GL_DOUBLE) || stride < 0) {
        Misuse("glVertexPointer(%d, 0x%x, %d) invalid", size, (unsigned)type, stride);
        return;
    }
    vertexArray.size = size;
    vertexArray.type = type;
    vertexArray.stride = stride;
    vertexArray.pointer = pointer;
}

void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    (void)pointer;
    Outside("glNormalPointer");
    if ((type != GL_FLOAT && type != GL_DOUBLE) || stride < 0) Misuse("glNormalPointer invalid");
}

/* The float layouts of glInterleavedArrays: row width, vertex offset, size. */
static const struct {
    GLenum format;
    int width, offset, size;
} kInterleaved[] = {
    {GL_V2F, 2, 0, 2},          {GL_V3F, 3, 0, 3},          {GL_C3F_V3F, 6, 3, 3},
    {GL_N3F_V3F, 6, 3, 3},      {GL_C4F_N3F_V3F, 10, 7, 3}, {GL_T2F_V3F, 5, 2, 3},
    {GL_T4F_V4F, 8, 4, 4},      {GL_T2F_C3F_V3F, 8, 5, 3},  {GL_T2F_N3F_V3F, 8, 5, 3},
    {GL_T2F_C4F_N3F_V3F, 12, 9, 3}, {GL_T4F_C4F_N3F_V4F, 15, 11, 4},
};

void glInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer) {
    Outside("glInterleavedArrays");
    for (size_t i = 0; i < sizeof kInterleaved / sizeof kInterleaved[0]; ++i) {
        if (kInterleaved[i].format != format) continue;
        vertexArray.size = kInterleaved[i].size;
        vertexArray.type = GL_FLOAT;
        vertexArray.stride = stride ? stride : kInterleaved[i].width * (GLsizei)sizeof(GLfloat);
        vertexArray.pointer = (const GLfloat*)pointer + kInterleaved[i].offset;
        vertexArray.enabled = 1;
        return;
    }
    Misuse("glInterleavedArrays format 0x%x not known to the stand-in", (unsigned)format);
}

static void ArrayPoint(GLint index) {
    const VertexArray* a = &vertexArray;
    size_t width = a->type == GL_DOUBLE ? sizeof(GLdouble) : sizeof(GLfloat);
    size_t step = a->stride ? (size_t)a->stride : a->size * width;
    const char* at = (const char*)a->pointer + (size_t)index * step;
    double v[4] = {0, 0, 0, 1};
    for (int i = 0; i < a->size; ++i) {
        v[i] = a->type == GL_DOUBLE ? ((const GLdouble*)at)[i] : ((const GLfloat*)at)[i];
    }
    AddPoint(v[0], v[1], v[2]);
}

void glArrayElement(GLint index) {
    if (!inBegin) Misuse("glArrayElement outside glBegin and glEnd");
    else if (vertexArray.enabled && vertexArray.pointer != NULL) ArrayPoint(index);
}

static int ArraysReady(const char* name) {
    Outside(name);
    if (!vertexArray.enabled || vertexArray.pointer == NULL) {
        Misuse("%s without an enabled vertex array", name);
        return 0;
    }
    return 1;
}

void glDrawArrays(GLenum kind, GLint first, GLsizei count) {
    if (!ArraysReady("glDrawArrays")) return;
    if (first < 0 || count < 0) {
        Misuse("glDrawArrays(%d, %d) invalid", first, count);
        return;
    }
    pointCount = 0;
    for (GLsizei i = 0; i < count; ++i) ArrayPoint(first + i);
    Assemble(kind, pointCount);
}

void glDrawElements(GLenum kind, GLsizei count, GLenum type, const GLvoid* indices) {
    if (!ArraysReady("glDrawElements")) return;
    pointCount = 0;
    for (GLsizei i = 0; i < count; ++i) {
        GLint index = type == GL_UNSIGNED_BYTE    ? ((const GLubyte*)indices)[i]
                      : type == GL_UNSIGNED_SHORT ? ((const GLushort*)indices)[i]
                                                  : (GLint)((const GLuint*)indices)[i];
        ArrayPoint(index);
    }
    Assemble(kind, pointCount);
}

int main(void) {
    out = fopen("recorded.txt", "w");
    if (out == NULL) return 3;
    Identity(modelview[0]);
    Identity(other[0][0]);
    Identity(other[1][0]);
    DRAW_FUNCTION();
    if (inBegin) Misuse("glBegin left open");
    if (modelviewTop != 0) Misuse("%d matrices left pushed", modelviewTop);
    if (attribDepth != 0) Misuse("%d attribute sets left pushed", attribDepth);
    if (clientDepth != 0) Misuse("%d client attribute sets left pushed", clientDepth);
    if (mode != 0) Misuse("matrix mode not set back to GL_MODELVIEW");
    fprintf(out, "end\n");
    free(points);
    return fclose(out) == 0 ? 0 : 3;
}
)RECORDER";

}  // namespace

Recording RecordDrawing(const std::string& directory, const std::vector<std::string>& objects,
                        const std::string& drawFunction) {
    Recording result;
    // The stand-in's object is compiled once for the suite per function
    // name, in a folder of its own so that the generated files are no part
    // of its key.
    const std::string folder = directory + "/stand-in";
    // The folder must exist before the source is written into it. On failure nothing has been
    // compiled, so both flags stay false and the message is the only trace of the cause.
    if (!MakeDirectories(folder)) {
        result.diagnostics = "cannot make " + folder;
        return result;
    }
    // The text is the same for every drawing function. Its matrices are column-major with the
    // translation in elements 12 to 14, and each new transform is multiplied on the right, so the
    // last one issued acts on the point first. After glTranslatef(1, 2, 3) and glScalef(2, 2, 2),
    // glVertex3f(1, 0, 0) is stored as (3, 2, 3). The projection and texture matrices are kept,
    // but never touch a point: AddPoint reads the modelview stack whatever the matrix mode is.
    WriteFile(folder + "/recorder.c", kRecorder);
    // The macro puts the function's name into both the extern declaration and the call in main, so
    // it must be a plain C identifier of a function with external linkage that takes no arguments.
    // The source needs C99 or later because it declares variables inside for statements and after
    // other statements.
    ProgramResult built =
        RunCachedCompile({"cc", "-std=c99", "-O1", "-DDRAW_FUNCTION=" + drawFunction}, folder,
                         "recorder.c", "recorder.o");
    // Appended before the status is looked at, so warnings of a successful compile are kept as
    // well as the errors of a failed one.
    result.diagnostics += built.output;
    if (built.status != 0) return result;
    std::vector<std::string> link = {"cc", "-o", "recorder", "stand-in/recorder.o"};
    link.insert(link.end(), objects.begin(), objects.end());
    link.push_back("-lm");
    // The link runs in `directory`, and the list names the file it produces, the program that is
    // started below.
    built = RunCachedBuild(link, directory, {"recorder"});
    result.diagnostics += built.output;
    if (built.status != 0) return result;
    // Set only when both the compile and the link have succeeded. A crash or a failed write later
    // on leaves it true.
    result.built = true;
    // The program opens recorded.txt by its bare name, so it has to run in the same directory that
    // the file is read from afterwards. It exits with 3 when the file cannot be opened or closed
    // and with 4 when the point buffer cannot grow.
    ProgramResult ran = RunCapturing({"./recorder"}, directory);
    result.diagnostics += ran.output;
    // Lines written before a failed exit are not parsed, so triangles, segments and misuses stay
    // empty here, even if the file holds some.
    if (ran.status != 0) return result;
    std::string text = ReadFile(directory + "/recorded.txt");
    // A zero status is not enough: drawing code that calls exit(0) would end the program before
    // main writes its last line. The length test comes first because with a text of three
    // characters, size() - 4 would wrap to a huge position and compare would throw. When the mark
    // is missing the lines are still parsed below, so a caller has to look at `ran` before it
    // relies on the figures.
    result.ran = text.size() >= 4 && text.compare(text.size() - 4, 4, "end\n") == 0;
    result.triangles = ParseTriangles(text);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A segment line carries no coordinates, so the whole line must equal "l". Four points
        // count as two segments with GL_LINES, three with GL_LINE_STRIP and four with
        // GL_LINE_LOOP, which also closes the ring.
        if (line == "l") ++result.segments;
        if (line.compare(0, 7, "misuse ") == 0) result.misuses.push_back(line.substr(7));
    }
    return result;
}

}  // namespace meshcode::testing
