#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;

const std::string kHeader = "#VRML V1.0 ascii\n";
const std::string kPoints = "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n";
const std::string kFace = "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n";

// The face set kFace over the points (0 0 0, s 0 0, 0 s 0), written at the
// depth whose filler is `f`, with the material calls `materials`.
std::string Face(const std::string& f, const std::string& s = "1.0000",
                 const std::string& materials = "") {
    return f + "glFrontFace(GL_CCW);\n" + materials + f + "glBegin(GL_TRIANGLES);\n" + f +
           "\tglNormal3f(0.0000, 0.0000, 1.0000);\n" + f + "\tglVertex3f(0.0000, 0.0000, 0.0000);\n" +
           f + "\tglVertex3f(" + s + ", 0.0000, 0.0000);\n" + f + "\tglVertex3f(0.0000, " + s +
           ", 0.0000);\n" + f + "glEnd();\n";
}

std::string Push(const std::string& f) {
    return f + "glPushAttrib(GL_ALL_ATTRIB_BITS);\n" + f + "glPushMatrix();\n";
}

std::string Pop(const std::string& f) {
    return f + "glPopMatrix();\n" + f + "glPopAttrib();\n";
}

std::string Use(const std::string& f, const std::string& name, const std::string& content) {
    return f + "/*** Start of USE: " + name + " { ***/\n" + content + f + "/*** End of USE: " +
           name + " } ***/\n";
}

std::string Materials(const std::string& f, const std::string& block, const char* shininess) {
    return f + "glMaterialf(_MAT_FACE, GL_SHININESS, " + shininess + ");\n" + f +
           "glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatScene" + block + ");\n" + f +
           "glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatScene" + block + ");\n" + f +
           "glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatScene" + block + ");\n" + f +
           "glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatScene" + block + ");\n";
}

std::string DefSeparator(const std::string& f, const std::string& name,
                         const std::string& content) {
    return f + "/*** Start of DEF: " + name + " { ***/\n" + Push(f) + content + Pop(f) + f +
           "/*** End of DEF: " + name + " } ***/\n";
}

std::string DefFace(const std::string& f, const std::string& name, const std::string& face) {
    return f + "/*** Start of DEF: " + name + " (IndexedFaceSet) { ***/\n" + face + f +
           "/*** End of DEF: " + name + " (IndexedFaceSet) } ***/\n";
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

const std::string t1 = "\t", t2 = "\t\t", t3 = "\t\t\t";
const std::string kBigPoints = "Coordinate3 { point [ 0 0 0, 2 0 0, 0 2 0 ] }\n";

struct Row {
    const char* name;
    std::string input;  // after the header line
    std::string body;   // the drawing function's translated statements
};

// Whole files converted with -x; each USE draws its node where it stands,
// with the state in force there, and the text after it goes on as before.
TEST(UseNodes, DrawTheNamedNodeWhereTheyStand) {
    const Row rows[] = {
        {"a face set takes the points in force at the USE",
         kPoints + "DEF Tri " + kFace + "Separator {\n " + kBigPoints + " USE Tri\n}\n",
         DefFace(t1, "Tri", Face(t1)) + Push(t2) + Use(t2, "Tri", Face(t2, "2.0000")) + Pop(t2)},
        {"a Coordinate3 gives its points to the level of the USE only",
         "DEF Big " + kBigPoints + kPoints + "Separator {\n USE Big\n " + kFace + "}\n" + kFace,
         t1 + "/*** DEF: Big (Coordinate3) ***/\n" + Push(t2) + Use(t2, "Big", "") +
             Face(t2, "2.0000") + Pop(t2) + Face(t1)},
        {"a Separator holding a mesh keeps its points to itself",
         kPoints + "DEF Mesh Separator {\n " + kBigPoints + " " + kFace + "}\nUSE Mesh\n" + kFace,
         DefSeparator(t2, "Mesh", Face(t2, "2.0000")) +
             Use(t1, "Mesh", Push(t2) + Face(t2, "2.0000") + Pop(t2)) + Face(t1)},
        {"a USE inside a USE'd node is drawn one level deeper",
         kPoints + "DEF Tri " + kFace + "DEF Pair Separator {\n USE Tri\n}\n" +
             "Separator {\n USE Pair\n}\n",
         DefFace(t1, "Tri", Face(t1)) + DefSeparator(t2, "Pair", Use(t2, "Tri", Face(t2))) +
             Push(t2) + Use(t2, "Pair", Push(t3) + Use(t3, "Tri", Face(t3)) + Pop(t3)) + Pop(t2)},
        {"a USE inside a USE'd node means the definition before it, not a later one",
         "DEF Shape " + kBigPoints + "DEF Holder Separator {\n USE Shape\n " + kFace + "}\n" +
             "DEF Shape Coordinate3 { point [ 0 0 0, 3 0 0, 0 3 0 ] }\n" +
             "USE Holder\nUSE Shape\n" + kFace,
         t1 + "/*** DEF: Shape (Coordinate3) ***/\n" +
             DefSeparator(t2, "Holder", Use(t2, "Shape", "") + Face(t2, "2.0000")) + t1 +
             "/*** DEF: Shape (Coordinate3) ***/\n" +
             Use(t1, "Holder", Push(t2) + Use(t2, "Shape", "") + Face(t2, "2.0000") + Pop(t2)) +
             Use(t1, "Shape", "") + Face(t1, "3.0000")},
        {"a DEF on a line of its own names the node that follows",
         kPoints + "DEF Tri\n" + kFace + "USE Tri\n", Face(t1) + Use(t1, "Tri", Face(t1))},
        {"the text after the name is read: here the parent's closing brace",
         kPoints + "DEF Tri " + kFace + "Separator {\n USE Tri }\n" + kFace,
         DefFace(t1, "Tri", Face(t1)) + Push(t2) + Use(t2, "Tri", Face(t2)) + Pop(t2) + Face(t1)},
        {"two USEs on one line are both drawn",
         kPoints + "DEF Tri " + kFace + "USE Tri USE Tri\n",
         DefFace(t1, "Tri", Face(t1)) + Use(t1, "Tri", Face(t1)) + Use(t1, "Tri", Face(t1))},
        {"a keyword before the USE wins the line, as for any two nodes on a line",
         kPoints + "DEF Tri " + kFace + "Separator { USE Tri\n}\n", DefFace(t1, "Tri", Face(t1)) +
             Push(t2) + Pop(t2)},
        {"the name is made safe for the comment",
         kPoints + "DEF a*/b " + kFace + "USE a*/b\n",
         DefFace(t1, "a* /b", Face(t1)) + Use(t1, "a* /b", Face(t1))},
        {"the last line may end without a line end", kPoints + "DEF Tri " + kFace + "USE Tri",
         DefFace(t1, "Tri", Face(t1)) + Use(t1, "Tri", Face(t1))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input, {"-x"});
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.result.code, 0);
        EXPECT_EQ(DrawingBody(run.code), row.body);
    }
}

// Lines between two marker lines of `text`, each marker excluded.
std::string Between(const std::string& text, const std::string& first, const std::string& last) {
    std::size_t start = text.find(first);
    if (start == std::string::npos) return std::string();
    start = text.find('\n', start) + 1;
    std::size_t end = text.find(last, start);
    if (end == std::string::npos) return std::string();
    return text.substr(start, text.rfind('\n', end) + 1 - start);
}

std::string IndentOnce(const std::string& text) {
    std::string indented;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart) + 1;
        indented += "\t" + text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd;
    }
    return indented;
}

// The three index arrays are read by three cursors; drawn again, the node
// gives the same primitives, one level deeper, and the cursors come back so
// that the face set after the USE is translated too.
TEST(UseNodes, AFaceSetWithAllIndexArraysIsReadAgainInFull) {
    const std::string input = kHeader + kPoints + "Material { diffuseColor [ 1 0 0, 0 1 0 ] }\n" +
                              "Normal { vector [ 0 0 1, 0 0 -1 ] }\n" +
                              "DEF Tri IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n"
                              " materialIndex [ 1 ]\n normalIndex [ 0, 1, 0, -1 ]\n}\n" +
                              "Separator {\n USE Tri\n}\n" + kFace;
    Conversion run(input, {"-x"});
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    const std::string body = DrawingBody(run.code);
    const std::string definition =
        Between(body, "/*** Start of DEF: Tri (IndexedFaceSet)", "/*** End of DEF: Tri");
    EXPECT_EQ(CountOf(definition, "glVertex3f"), 3u);
    EXPECT_EQ(CountOf(definition, "diffMatScene0000+4"), 3u);
    EXPECT_EQ(CountOf(definition, "glNormal3f(0.0000, 0.0000, -1.0000)"), 1u);
    EXPECT_EQ(Between(body, "/*** Start of USE: Tri", "/*** End of USE: Tri"),
              IndentOnce(definition));
    const std::string after = body.substr(body.rfind("glPopAttrib();\n") + 15);
    EXPECT_EQ(after, Face(t1, "1.0000", Materials(t1, "0000", "25.6000")));
}

struct MaterialRow {
    const char* name;
    std::string input;
    std::string body;
    std::size_t arrays;  // diffuse arrays in the data file
};

// A Material read again writes no arrays: the shapes after it name the
// arrays that its first reading wrote, with its shininess.
TEST(UseNodes, MaterialNamesTheArraysOfItsDefinition) {
    const std::string red = "DEF Red Material {\n diffuseColor 1 0 0\n shininess 0.5\n}\n";
    const MaterialRow rows[] = {
        {"USE of a Material between the level's own Material and a face set",
         red + kPoints + "Separator {\n Material { diffuseColor 0 1 0 }\n USE Red\n " + kFace +
             "}\n" + kFace,
         t1 + "/*** DEF: Red (Material *MatScene0000) ***/\n" + Push(t2) + Use(t2, "Red", "") +
             Face(t2, "1.0000", Materials(t2, "0000", "64.0000")) + Pop(t2) +
             Face(t1, "1.0000", Materials(t1, "0000", "64.0000")),
         2},
        {"a Material inside a USE'd Separator names its first arrays too",
         kPoints + "DEF Red Separator {\n Material { diffuseColor 1 0 0 }\n " + kFace + "}\n" +
             "Material { diffuseColor 0 1 0 }\nUSE Red\n" + kFace,
         DefSeparator(t2, "Red", Face(t2, "1.0000", Materials(t2, "0000", "25.6000"))) +
             Use(t1, "Red", Push(t2) + Face(t2, "1.0000", Materials(t2, "0000", "25.6000")) +
                                Pop(t2)) +
             Face(t1, "1.0000", Materials(t1, "0001", "25.6000")),
         2},
        {"a Material without values is read again and names nothing",
         kPoints + "Material { diffuseColor 0 1 0 }\nDEF None Material {\n}\nUSE None\n" + kFace,
         t1 + "/*** DEF: None (Material *MatScene0001) ***/\n" + Use(t1, "None", "") + Face(t1),
         1},
    };
    for (const MaterialRow& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input, {"-x"});
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.result.code, 0);
        EXPECT_EQ(DrawingBody(run.code), row.body);
        EXPECT_EQ(CountOf(run.data, "GLfloat diffMatScene"), row.arrays);
        EXPECT_EQ(CountOf(run.header, "extern GLfloat diffMatScene"), row.arrays);
    }
}

}  // namespace
}  // namespace meshcode
