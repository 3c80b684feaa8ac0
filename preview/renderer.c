/*
 * Off-screen renderer for one generated drawing function.
 *
 * Compiled together with the generated code and data files. The include
 * shim that the generated files see routes glBegin, glVertex3f,
 * glInterleavedArrays, glDrawArrays and glDrawElements through the Preview
 * functions below,
 * so a first pass can record the bounding
 * box of every vertex as the modelview matrix places it. The second pass
 * frames that box with a perspective camera and a headlight, draws with
 * depth test and writes the picture as PNG.
 *
 * Usage: renderer OUT.png WIDTH HEIGHT AZIMUTH ELEVATION
 *        renderer --views OUT.rgba LIGHTING
 *
 * The second form serves the tests: it fits an orthographic view around
 * the box, draws six views (front, three turns about the vertical axis,
 * top, bottom) of 64 x 64 pixels on black, with light 0 and the depth test
 * when LIGHTING is 1, writes their RGBA bytes one after the other and
 * prints "glError E litPixels N": the first OpenGL error of the draws and
 * the count of pixels that are not black. Vertex arrays drawn with
 * glDrawArrays or glDrawElements are measured as well as glVertex3f.
 *
 * No name here starts with Draw, ambMat, diffMat, specMat, emissMat or
 * matrix: those belong to the generated files.
 */
#include <GL/osmesa.h>
#include <GL/gl.h>
#include <png.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef MESHCODE_DRAW
#error "MESHCODE_DRAW must name the drawing function"
#endif

void MESHCODE_DRAW(void);
void PreviewBegin(GLenum mode);
void PreviewVertex(GLfloat x, GLfloat y, GLfloat z);
void PreviewInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer);
void PreviewDrawArrays(GLenum mode, GLint first, GLsizei count);
void PreviewDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

/* Each picture pixel is the mean of SUPERSAMPLE x SUPERSAMPLE samples. */
#define SUPERSAMPLE 2
#define FIELD_OF_VIEW 30.0 /* vertical, degrees */
#define PI 3.14159265358979323846

typedef struct {
    int measuring;       /* first pass: record vertices instead of framing */
    GLfloat matrix[16];  /* modelview at the last glBegin of the first pass */
    double low[3];
    double high[3];
    long vertexCount;
} Bounds;

typedef struct {
    const char* outPath;
    int width;
    int height;
    double azimuth;   /* degrees about the vertical axis, 0 looks along -z */
    double elevation; /* degrees above the horizontal */
} Request;

static Bounds bounds;

void PreviewBegin(GLenum mode) {
    /* The matrix cannot change between glBegin and glEnd, and cannot be
       read there either, so it is taken here. */
    if (bounds.measuring) glGetFloatv(GL_MODELVIEW_MATRIX, bounds.matrix);
    glBegin(mode);
}

static void RecordVertex(GLfloat x, GLfloat y, GLfloat z) {
    const GLfloat* m = bounds.matrix;
    double p[3];
    int axis;
    for (axis = 0; axis < 3; ++axis) {
        p[axis] = m[axis] * x + m[4 + axis] * y + m[8 + axis] * z + m[12 + axis];
        if (bounds.vertexCount == 0 || p[axis] < bounds.low[axis]) bounds.low[axis] = p[axis];
        if (bounds.vertexCount == 0 || p[axis] > bounds.high[axis]) bounds.high[axis] = p[axis];
    }
    ++bounds.vertexCount;
}

void PreviewVertex(GLfloat x, GLfloat y, GLfloat z) {
    if (bounds.measuring) RecordVertex(x, y, z);
    glVertex3f(x, y, z);
}

/* Vertex arrays: the rows that a draw call takes are measured like vertices. */
static const GLfloat* arrayRows;
static int rowFloats, vertexOffset;

void PreviewInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer) {
    arrayRows = pointer;
    rowFloats = format == GL_N3F_V3F ? 6 : 3;
    vertexOffset = format == GL_N3F_V3F ? 3 : 0;
    if (stride != 0) rowFloats = 0; /* not written by the converter: measures nothing */
    glInterleavedArrays(format, stride, pointer);
}

void PreviewDrawArrays(GLenum mode, GLint first, GLsizei count) {
    GLint i;
    if (bounds.measuring && rowFloats != 0) {
        glGetFloatv(GL_MODELVIEW_MATRIX, bounds.matrix);
        for (i = first; i < first + count; ++i) {
            const GLfloat* v = arrayRows + i * rowFloats + vertexOffset;
            RecordVertex(v[0], v[1], v[2]);
        }
    }
    glDrawArrays(mode, first, count);
}

/* The row an index array names, by its index type. */
static GLuint ElementAt(GLenum type, const GLvoid* indices, GLsizei i) {
    if (type == GL_UNSIGNED_BYTE) return ((const GLubyte*)indices)[i];
    if (type == GL_UNSIGNED_SHORT) return ((const GLushort*)indices)[i];
    return ((const GLuint*)indices)[i];
}

void PreviewDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    GLsizei i;
    if (bounds.measuring && rowFloats != 0) {
        glGetFloatv(GL_MODELVIEW_MATRIX, bounds.matrix);
        for (i = 0; i < count; ++i) {
            const GLfloat* v = arrayRows + ElementAt(type, indices, i) * rowFloats + vertexOffset;
            RecordVertex(v[0], v[1], v[2]);
        }
    }
    glDrawElements(mode, count, type, indices);
}

static const char* GlErrorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "an unknown error";
    }
}

/* Empties the error queue; prints each error when `report` is set. */
static void DrainGlErrors(int report) {
    GLenum error;
    int guard = 0;
    while ((error = glGetError()) != GL_NO_ERROR && guard++ < 32) {
        if (report) {
            fprintf(stderr, "meshcode-preview: OpenGL reported %s while drawing\n",
                    GlErrorName(error));
        }
    }
}

static void MeasureModel(void) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    bounds.measuring = 1;
    glPushMatrix();
    MESHCODE_DRAW();
    glPopMatrix();
    bounds.measuring = 0;
    DrainGlErrors(0); /* the drawing pass reports them */
    if (bounds.vertexCount == 0) {
        fprintf(stderr, "meshcode-preview: the drawing function draws no vertex\n");
    }
}

/* Centre and radius of the sphere around the recorded box. */
static double ModelRadius(double centre[3]) {
    double squares = 0.0;
    int axis;
    for (axis = 0; axis < 3; ++axis) {
        double half = 0.5 * (bounds.high[axis] - bounds.low[axis]);
        centre[axis] = bounds.low[axis] + half;
        squares += half * half;
    }
    if (bounds.vertexCount == 0) return 1.0;
    return squares > 0.0 ? sqrt(squares) : 1.0;
}

static void SetCamera(const Request* request, int width, int height) {
    double centre[3];
    double radius = ModelRadius(centre);
    double aspect = (double)width / (double)height;
    double halfY = 0.5 * FIELD_OF_VIEW * PI / 180.0;
    double halfX = atan(aspect * tan(halfY));
    double distance = radius / sin(halfY < halfX ? halfY : halfX);
    double zNear = distance - 1.01 * radius;
    double zFar = distance + 1.01 * radius;
    double top = zNear * tan(halfY);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-top * aspect, top * aspect, -top, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -distance);
    glRotated(request->elevation, 1.0, 0.0, 0.0);
    glRotated(-request->azimuth, 0.0, 1.0, 0.0);
    glTranslated(-centre[0], -centre[1], -centre[2]);
}

static void SetScene(void) {
    /* Set with an identity modelview, the light stays at the eye. */
    static const GLfloat headlight[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, headlight);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glLineWidth((GLfloat)SUPERSAMPLE);
    glClearColor(0.93f, 0.94f, 0.96f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

static void PaintModel(const Request* request, int width, int height) {
    SetScene();
    SetCamera(request, width, height);
    glPushMatrix();
    MESHCODE_DRAW();
    glPopMatrix();
    glFinish();
    DrainGlErrors(1);
}

/* Averages the samples into RGB rows, top row first. */
static void Downsample(const GLubyte* samples, int width, int height, png_bytep picture) {
    const int sampleWidth = width * SUPERSAMPLE;
    const int sampleHeight = height * SUPERSAMPLE;
    int x, y, channel, i, j;
    for (y = 0; y < height; ++y) {
        for (x = 0; x < width; ++x) {
            for (channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (j = 0; j < SUPERSAMPLE; ++j) {
                    int row = sampleHeight - 1 - (y * SUPERSAMPLE + j);
                    for (i = 0; i < SUPERSAMPLE; ++i) {
                        sum += samples[4 * (row * sampleWidth + x * SUPERSAMPLE + i) + channel];
                    }
                }
                picture[3 * (y * width + x) + channel] =
                    (png_byte)((sum + SUPERSAMPLE * SUPERSAMPLE / 2) / (SUPERSAMPLE * SUPERSAMPLE));
            }
        }
    }
}

static int WritePicture(const char* path, png_bytep picture, int width, int height) {
    FILE* file = fopen(path, "wb");
    png_structp png;
    png_infop info;
    int y;
    if (file == NULL) return 0;
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    info = png != NULL ? png_create_info_struct(png) : NULL;
    if (info == NULL || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return 0;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (y = 0; y < height; ++y) png_write_row(png, picture + 3 * (size_t)y * (size_t)width);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0;
}

static int ParseRequest(int argc, char** argv, Request* request) {
    char* end;
    if (argc != 6) return 0;
    request->outPath = argv[1];
    request->width = (int)strtol(argv[2], &end, 10);
    if (*end != '\0' || request->width < 1 || request->width > 2048) return 0;
    request->height = (int)strtol(argv[3], &end, 10);
    if (*end != '\0' || request->height < 1 || request->height > 2048) return 0;
    request->azimuth = strtod(argv[4], &end);
    if (*end != '\0') return 0;
    request->elevation = strtod(argv[5], &end);
    return *end == '\0';
}

static int Render(const Request* request, GLubyte* samples, png_bytep picture) {
    const int width = request->width * SUPERSAMPLE;
    const int height = request->height * SUPERSAMPLE;
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, NULL);
    if (context == NULL) {
        fprintf(stderr, "meshcode-preview: no off-screen OpenGL context\n");
        return 0;
    }
    if (!OSMesaMakeCurrent(context, samples, GL_UNSIGNED_BYTE, width, height)) {
        fprintf(stderr, "meshcode-preview: the off-screen buffer cannot be used\n");
        OSMesaDestroyContext(context);
        return 0;
    }
    MeasureModel();
    PaintModel(request, width, height);
    Downsample(samples, request->width, request->height, picture);
    OSMesaDestroyContext(context);
    return 1;
}

/* ---- six views for the tests ---- */

enum { VIEW_SIZE = 64 };

static long CountLit(const unsigned char* image) {
    long lit = 0;
    int i;
    for (i = 0; i < VIEW_SIZE * VIEW_SIZE; ++i) {
        if (image[4 * i] || image[4 * i + 1] || image[4 * i + 2]) ++lit;
    }
    return lit;
}

/* Half the side of the cube around the box, a tenth wider. */
static double ViewRadius(double centre[3]) {
    double radius = 1e-3;
    int axis;
    for (axis = 0; axis < 3; ++axis) {
        double side = bounds.high[axis] - bounds.low[axis];
        centre[axis] = bounds.low[axis] + 0.5 * side;
        if (0.55 * side > radius) radius = 0.55 * side;
    }
    return radius;
}

static void SetView(int view, const double centre[3], double radius) {
    static const float turns[6][4] = {{0, 0, 1, 0},  {90, 0, 1, 0}, {180, 0, 1, 0},
                                      {270, 0, 1, 0}, {90, 1, 0, 0}, {-90, 1, 0, 0}};
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-radius, radius, -radius, radius, -2 * radius, 2 * radius);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(turns[view][0], turns[view][1], turns[view][2], turns[view][3]);
    glTranslated(-centre[0], -centre[1], -centre[2]);
}

/* Draws the views into `pixels`; the first error, and the lit count. */
static unsigned DrawViews(unsigned char* image, FILE* pixels, long* lit) {
    double centre[3], radius;
    unsigned error;
    int view;
    bounds.measuring = 1;
    MESHCODE_DRAW();
    bounds.measuring = 0;
    error = glGetError();
    radius = ViewRadius(centre);
    for (view = 0; view < 6; ++view) {
        SetView(view, centre, radius);
        MESHCODE_DRAW();
        glFinish();
        if (error == 0) error = glGetError();
        *lit += CountLit(image);
        if (fwrite(image, 4, VIEW_SIZE * VIEW_SIZE, pixels) != VIEW_SIZE * VIEW_SIZE) return ~0u;
    }
    return error;
}

static int RenderViews(const char* outPath, int lighting) {
    unsigned char* image = calloc(VIEW_SIZE * VIEW_SIZE, 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, NULL);
    FILE* pixels;
    unsigned error;
    long lit = 0;
    if (image == NULL || context == NULL) return 2;
    if (!OSMesaMakeCurrent(context, image, GL_UNSIGNED_BYTE, VIEW_SIZE, VIEW_SIZE)) return 3;
    glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
    if (lighting) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
    }
    pixels = fopen(outPath, "wb");
    if (pixels == NULL) return 4;
    error = DrawViews(image, pixels, &lit);
    if (fclose(pixels) != 0 || error == ~0u) return 5;
    printf("glError %u litPixels %ld\n", error, lit);
    OSMesaDestroyContext(context);
    free(image);
    return 0;
}

int main(int argc, char** argv) {
    Request request;
    GLubyte* samples;
    png_bytep picture;
    int ok;
    if (argc == 4 && strcmp(argv[1], "--views") == 0) {
        return RenderViews(argv[2], argv[3][0] == '1');
    }
    if (!ParseRequest(argc, argv, &request)) {
        fprintf(stderr, "usage: renderer OUT.png WIDTH HEIGHT AZIMUTH ELEVATION\n"
                        "       renderer --views OUT.rgba LIGHTING\n");
        return 2;
    }
    samples = malloc(4 * (size_t)request.width * (size_t)request.height * SUPERSAMPLE * SUPERSAMPLE);
    picture = malloc(3 * (size_t)request.width * (size_t)request.height);
    ok = samples != NULL && picture != NULL && Render(&request, samples, picture);
    if (ok && !WritePicture(request.outPath, picture, request.width, request.height)) {
        fprintf(stderr, "meshcode-preview: cannot write %s\n", request.outPath);
        ok = 0;
    }
    free(samples);
    free(picture);
    return ok ? 0 : 1;
}
