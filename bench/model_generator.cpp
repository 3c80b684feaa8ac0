/*
 * Builds VRML V1.0 text for benchmarks and tests, one numbered object after another, until a byte
 * target is reached. Generate drives the work: it asks MakeObject for each object's text, hands
 * that to a sink (a file or a string) and keeps the running totals in a ModelSize. Each object
 * seeds its own Random from its number, and the Add functions draw from it in turn while appending
 * to one string. The order of those draws is therefore part of the output: adding, dropping or
 * moving one changes the rest of that object.
 */
#include "bench/model_generator.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace meshcode::bench {
namespace {

// Points of object k cycle through these sizes; object 0 is the largest,
// so every model, however small, holds the largest node. Each has at
// least two rows of the grid, so every face set has faces.
constexpr int kPointCycle[] = {30000, 400, 6000, 150, 12000, 1500, 200, 24000, 3000, 800, 9000, 250};
// Taken from the table, so the cycle follows when a size is added. A new entry still changes the
// point counts of later objects.
constexpr int kCycleLength = sizeof kPointCycle / sizeof kPointCycle[0];
constexpr int kGridWidth = 50;  // points per grid row

// Small linear congruential generator: the same numbers on every machine.
struct Random {
    // Unsigned 64-bit arithmetic wraps on overflow, which serves as the generator's modulus.
    std::uint64_t state;
    double Next() {  // in [0, 1)
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fit a double exactly. Divided by 2^53 they give at most 1 - 2^-53, so 1
        // itself is not reached.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    double Range(double low, double high) { return low + (high - low) * Next(); }
    // Gives 0 to n - 1 for a positive n and uses one draw: with n = 8, a draw of 0.99 gives 7.
    int Below(int n) { return static_cast<int>(Next() * n); }
};

void Add(std::string& text, const char* format, double a, double b, double c) {
    char line[128];
    // snprintf returns the full length of the formatted text, which is then the number of bytes
    // appended, so a format and its values must stay below 128 characters.
    int n = std::snprintf(line, sizeof line, format, a, b, c);
    text.append(line, static_cast<std::size_t>(n));
}

void AddOne(std::string& text, const char* format, double a) {
    char line[128];
    int n = std::snprintf(line, sizeof line, format, a);
    text.append(line, static_cast<std::size_t>(n));
}

// Where one line takes several random values, the last is drawn first: the
// order in which the recorded model was made. Written out, as the order of
// evaluation of function arguments differs between compilers.
void AddThreeDrawn(std::string& text, const char* format, Random& random) {
    const double c = random.Next();
    const double b = random.Next();
    Add(text, format, random.Next(), b, c);
}

void AddTransform(std::string& text, Random& random) {
    text += "  Transform {\n";
    // Draws run z, y, x, then the angle, then the scale. Only one draw is left inside each call,
    // so argument evaluation order has no influence.
    const double z = random.Range(-50, 50);
    const double y = random.Range(-5, 5);
    Add(text, "    translation %.3f %.3f %.3f\n", random.Range(-50, 50), y, z);
    AddOne(text, "    rotation 0 1 0 %.4f\n", random.Range(0, 6.28));
    // One factor serves all three axes, so the object keeps its proportions.
    double s = random.Range(0.5, 2.0);
    Add(text, "    scaleFactor %.3f %.3f %.3f\n", s, s, s);
    text += "  }\n";
}

void AddColourField(std::string& text, const char* field, int colours, Random& random) {
    text += "    ";
    text += field;
    text += " [\n";
    for (int i = 0; i < colours; ++i) {
        AddThreeDrawn(text, "      %.3f %.3f %.3f,\n", random);
    }
    text += "    ]\n";
}

void AddMaterial(std::string& text, int colours, Random& random) {
    text += "  Material {\n";
    // The three colour fields and the transparency list all get the same number of entries, so one
    // material index fits them all. With 2 colours this function makes 21 draws: 18 for colours, 1
    // for shininess, 2 for transparency.
    AddColourField(text, "ambientColor", colours, random);
    AddColourField(text, "diffuseColor", colours, random);
    AddColourField(text, "specularColor", colours, random);
    AddOne(text, "    shininess %.2f\n", random.Range(0.1, 0.9));
    text += "    transparency [\n";
    for (int i = 0; i < colours; ++i) AddOne(text, "      %.2f,\n", random.Range(0, 0.5));
    text += "    ]\n  }\n";
}

// A wavy grid of `count` points, rows of kGridWidth.
void AddCoordinates(std::string& text, int count, Random& random) {
    text += "  Coordinate3 {\n    point [\n";
    for (int i = 0; i < count; ++i) {
        // Only the height is random. Point 120 is column 20 of row 2, so x is 4.0 and z is 0.4.
        double x = (i % kGridWidth) * 0.2;
        double z = (i / kGridWidth) * 0.2;
        Add(text, "      %.4f %.4f %.4f,\n", x, random.Range(-0.3, 0.3), z);
    }
    text += "    ]\n  }\n";
}

void AddNormals(std::string& text, int count, Random& random) {
    text += "  Normal {\n    vector [\n";
    for (int i = 0; i < count; ++i) {
        // Drawn before x, which is drawn inside the call. With y fixed at 1 the vectors lean
        // slightly off vertical and are not of unit length.
        const double z = random.Range(-0.2, 0.2);
        Add(text, "      %.4f %.4f %.4f,\n", random.Range(-0.2, 0.2), 1.0, z);
    }
    text += "    ]\n  }\n";
}

// One face of the grid cell whose lower left point is p: a quad, two
// triangles, a pentagon or a hexagon over two cells.
int AddCellFaces(std::string& faces, int p, int pattern, bool roomForTwoCells) {
    const int w = kGridWidth;
    char line[160];
    int n;
    int made = 1;
    // The wide shapes reach p + 2, so without room they fall through to the quad, as patterns 0,
    // 1, 2 and 7 do. For p = 0 the quad is 0, 1, 51, 50, the pentagon 0, 1, 2, 52, 51, and the
    // hexagon adds 50. The -1 ends a face.
    if (pattern == 5 && roomForTwoCells) {
        n = std::snprintf(line, sizeof line, "      %d, %d, %d, %d, %d, -1,\n", p, p + 1, p + 2,
                          p + w + 2, p + w + 1);
    } else if (pattern == 6 && roomForTwoCells) {
        n = std::snprintf(line, sizeof line, "      %d, %d, %d, %d, %d, %d, -1,\n", p, p + 1,
                          p + 2, p + w + 2, p + w + 1, p + w);
    } else if (pattern >= 3 && pattern <= 4) {
        n = std::snprintf(line, sizeof line, "      %d, %d, %d, -1, %d, %d, %d, -1,\n", p, p + 1,
                          p + w + 1, p, p + w + 1, p + w);
        // Two faces were written, and the caller needs the true count to write one material index
        // per face.
        made = 2;
    } else {
        n = std::snprintf(line, sizeof line, "      %d, %d, %d, %d, -1,\n", p, p + 1, p + w + 1,
                          p + w);
    }
    faces.append(line, static_cast<std::size_t>(n));
    return made;
}

// coordIndex of every cell; normalIndex repeats it (one normal per point).
int AddFaceIndices(std::string& faces, int count, Random& random) {
    // Rounds down, so points of an unfinished last row get no grid faces. 150 points make 3 rows
    // and 2 * 49 = 98 cells, hence 98 to 196 faces.
    const int rows = count / kGridWidth;
    int made = 0;
    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column + 1 < kGridWidth; ++column) {
            // False only in the last cell of a row, column 48, where p + 2 would already be the
            // first point of the next row.
            bool room = column + 2 < kGridWidth;
            made += AddCellFaces(faces, row * kGridWidth + column, random.Below(8), room);
        }
    }
    return made;
}

void AddMaterialIndices(std::string& text, int faces, int colours, Random& random) {
    text += "    materialIndex [\n";
    for (int i = 0; i < faces; ++i) {
        char item[16];
        int n = std::snprintf(item, sizeof item, "%s%d,", i % 20 == 0 ? "      " : " ",
                              random.Below(colours));
        text.append(item, static_cast<std::size_t>(n));
        // Ends a line after 20 items, or after the last one. With 45 faces the breaks follow items
        // 19, 39 and 44.
        if (i % 20 == 19 || i + 1 == faces) text += "\n";
    }
    text += "    ]\n";
}

void AddFaceSet(std::string& text, int count, int colours, bool withNormals, Random& random,
                long& faceTotal) {
    // Kept apart from the text because the indices are written twice when there are normals, and
    // their face count is needed for the material indices in between.
    std::string faces;
    int made = AddFaceIndices(faces, count, random);
    faceTotal += made;
    text += "  IndexedFaceSet {\n    coordIndex [\n" + faces + "    ]\n";
    AddMaterialIndices(text, made, colours, random);
    if (withNormals) text += "    normalIndex [\n" + faces + "    ]\n";
    text += "  }\n";
}

// A nested part that keeps the parent's points and has one material of
// its own for the whole set.
void AddPart(std::string& text, int count, Random& random, long& faceTotal) {
    text += "  Separator {\n    Material {\n";
    AddThreeDrawn(text, "      diffuseColor %.3f %.3f %.3f\n", random);
    text += "    }\n    ShapeHints { vertexOrdering CLOCKWISE }\n";
    text += "    IndexedFaceSet {\n      coordIndex [\n";
    int faces = count / 10;
    for (int i = 0; i < faces; ++i) {
        // Starts at count - 3 at most, so p + 2 stays within the parent's points. This needs count
        // above 2, which MakeObject ensures with its minimum of 150.
        int p = random.Below(count - 2);
        char line[96];
        int n = std::snprintf(line, sizeof line, "        %d, %d, %d, -1,\n", p, p + 1, p + 2);
        text.append(line, static_cast<std::size_t>(n));
    }
    faceTotal += faces;
    text += "      ]\n    }\n  }\n";
}

std::string MakeObject(int k, int pointDivisor, ModelSize& size) {
    // The seed depends on k alone, so an object comes out the same whatever was made before it,
    // given the same divisor.
    Random random{static_cast<std::uint64_t>(k) * 2654435761ULL + 12345};
    int count = kPointCycle[k % kCycleLength] / pointDivisor;
    // Keeps three grid rows: object 1 with a divisor of 10 would have 40 points and gets 150.
    if (count < 3 * kGridWidth) count = 3 * kGridWidth;
    // Gives 2 to 8 colours. Object 4 gets 6 colours and, as 4 % 5 is 4, no normals.
    int colours = 2 + k % 7;
    bool withNormals = k % 5 != 4;
    std::string text;
    char head[64];
    std::snprintf(head, sizeof head, "DEF Object%d Separator {\n", k);
    text += head;
    AddTransform(text, random);
    AddMaterial(text, colours, random);
    AddCoordinates(text, count, random);
    if (withNormals) AddNormals(text, count, random);
    AddFaceSet(text, count, colours, withNormals, random, size.faces);
    // Must come before the closing brace, as the part writes no coordinates and uses those of the
    // enclosing Separator.
    AddPart(text, count, random, size.faces);
    text += "}\n";
    size.points += count;
    if (count > size.largestPointNode) size.largestPointNode = count;
    return text;
}

template <typename Sink>
ModelSize Generate(std::size_t targetBytes, int pointDivisor, Sink sink) {
    ModelSize size;
    std::string header = "#VRML V1.0 ascii\n\n";
    sink(header);
    size.bytes = header.size();
    // The target is tested after each object, so a target of 0 still yields object 0, and the
    // result can pass the target by up to one object.
    do {
        std::string object = MakeObject(size.objects, pointDivisor, size);
        sink(object);
        size.bytes += object.size();
        ++size.objects;
    } while (size.bytes < targetBytes);
    return size;
}

}  // namespace

ModelSize WriteModel(FILE* out, std::size_t targetBytes, int pointDivisor) {
    // Each object is handed over as soon as it is made, so the whole model is never held in
    // memory. The file stays open for the caller.
    return Generate(targetBytes, pointDivisor, [out](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), out);
    });
}

std::string MakeModel(std::size_t targetBytes, int pointDivisor, ModelSize* size) {
    std::string model;
    ModelSize made = Generate(targetBytes, pointDivisor, [&model](const std::string& text) { model += text; });
    // The totals are optional; a null pointer skips them.
    if (size != nullptr) *size = made;
    return model;
}

}  // namespace meshcode::bench
