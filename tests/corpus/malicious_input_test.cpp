// Input made to break the converter: each case must end with a clear error
// or a sound result, never a crash, a read out of bounds, code escaping a
// comment, a damaged input file, or output that does not compile.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "corpus/documented_messages.h"
#include "support/compile_check.h"
#include "support/gl_harness.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

const std::string kHeader = "#VRML V1.0 ascii\n";
const std::string kTriangle =
    "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
    "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n";

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

std::string Nested(int levels, const std::string& inside) {
    return kHeader + Repeat("Separator {\n", levels) + inside + Repeat("}\n", levels);
}

std::string Line(const std::string& numbers) { return kHeader + "Separator {\n" + numbers + "}\n"; }

// Inputs refused with one exact message.
TEST(MaliciousInput, RefusedWithAClearError) {
    struct Row {
        const char* name;
        std::string input;
        int code;
        std::string err;
    };
    const std::string structure = "Error code 3 detected - aborted\n";
    const Row rows[] = {
        {"100 nested Separators", Nested(100, ""), 3,
         "Separator nodes nested deeper than 99 levels are not supported\n" + structure},
        {"101 nested Separators", Nested(101, ""), 3,
         "Separator nodes nested deeper than 99 levels are not supported\n" + structure},
        {"vertex index 2147483648",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2147483648, -1 ] }\n"),
         3, "Vertex index references non-existant vertex (2147483647>=3)\n" + structure},
        {"vertex index -2147483649",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, -2147483649, 2, -1 ] }\n"),
         3, "Vertex index references non-existant vertex (-2147483648<0)\n" + structure},
        {"material index 2147483648",
         Line(
             "Material { diffuseColor [ 1 0 0, 0 1 0 ] }\n"
             "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
             "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n materialIndex [\n 2147483648 ]\n}\n"),
         3, "Material index references non-existant material (2147483647>=2)\n" + structure},
        {"normal index -2147483649",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "Normal { vector [ 0 0 1 ] }\n"
              "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n normalIndex [\n 0, -2147483649, 0, "
              "-1 ]\n}\n"),
         3, "Normal index references non-existant normal (-2147483648<0)\n" + structure},
        {"NUL inside a keyword", kHeader + "Sep" + std::string(1, '\0') + "arator {\n}\n", 3,
         "Found more close braces than open braces (syntax error?)\n" + structure},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input);
        EXPECT_EQ(run.result.code, row.code);
        EXPECT_EQ(run.result.err, row.err);
    }
}

// Level 0 is a face in a node of the given kind; level n is such a node
// that USEs level n-1 twice, so level n stands for 2^n faces.
std::string DoublingChain(const std::string& kind, int levels) {
    std::string text = "DEF L0 " + kind + " {\n" + kTriangle + "}\n";
    for (int i = 1; i <= levels; ++i) {
        const std::string use = "USE L" + std::to_string(i - 1) + "\n";
        text += "DEF L" + std::to_string(i) + " " + kind + " {\n" + use + use + "}\n";
    }
    return text;
}

// The same with a sphere at the bottom of the chain.
std::string SphereChain(int levels) {
    std::string text = DoublingChain("Group", levels);
    text.replace(text.find(kTriangle), kTriangle.size(), "Sphere { }\n");
    return text;
}

// The same with a face set of 100 triangles at the bottom of the chain:
// under -va each one drawn again writes some 29 KB of array rows to the
// data file from 1.4 KB of text.
std::string FaceSetChain(int levels) {
    std::string text = DoublingChain("Group", levels);
    std::string faces;
    for (int i = 0; i < 100; ++i) faces += " 0, 1, 2, -1,";
    text.replace(text.find(kTriangle), kTriangle.size(),
                 "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
                 "IndexedFaceSet { coordIndex [" +
                     faces + " ] }\n");
    return text;
}

// Chains of USEs that would give 2^levels instances: the code grows with
// the levels, or, where the text must still be read again for each
// instance, the run stops once it has read 100 times the input and 8 MiB.
TEST(MaliciousInput, UseChainsGiveLinearCodeOrStop) {
    struct Row {
        const char* name;
        std::string input;
        int code;
        std::string err;
        std::vector<std::string> switches = {"-x"};
    };
    const std::string chain = DoublingChain("Separator", 39);
    const Row rows[] = {
        {"39 levels of Separators", kHeader + "Separator {\n" + chain + "}\n", 0, ""},
        {"the chain in an unchosen Switch child",
         kHeader + "Separator {\nSwitch {\n whichChild -1\n" + chain + "}\n}\n", 0, ""},
        {"the chain drawn in a skipped LOD child",
         kHeader + "Separator {\n" + chain +
             "LOD {\n range [ 10 ]\n Separator {\n }\n Separator {\n  USE L39\n }\n}\n}\n",
         0, ""},
        {"30 levels of Groups", kHeader + "Separator {\n" + DoublingChain("Group", 30) + "}\n", 3,
         "USE instances would expand this scene more than 100 times\n"
         "at line 57 of scene.wrl\n"
         "Error code 3 detected - aborted\n"},
        // A few bytes of a shape read again write thousands of lines each
        // time: what is written counts with what is read.
        {"12 levels of Groups of spheres", kHeader + "Separator {\n" + SphereChain(12) + "}\n", 3,
         "USE instances would expand this scene more than 100 times\n"
         "at line 28 of scene.wrl\n"
         "Error code 3 detected - aborted\n"},
        // What is written to the data file counts too: without it the
        // run went on to write 30 MB of arrays, 20 times what it read.
        {"10 levels of Groups of face sets under -va",
         kHeader + "Separator {\n" + FaceSetChain(10) + "}\n",
         3,
         "USE instances would expand this scene more than 100 times\n"
         "at line 40 of scene.wrl\n"
         "Error code 3 detected - aborted\n",
         {"-x", "-va"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input, row.switches);
        EXPECT_EQ(run.result.code, row.code);
        EXPECT_EQ(run.result.err, row.err);
        if (row.code != 0) continue;
        EXPECT_LT(run.code.size(), 100000u);
        CompileResult compiled = CompileGenerated(run.dir.path, {"code.c", "data.c"});
        EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    }
}

// Every comment in the code file is closed exactly once, at its line's end.
std::string CommentFault(const std::string& code) {
    std::istringstream lines(code);
    std::string line;
    bool inBanner = true;  // the file banner spans lines
    while (std::getline(lines, line)) {
        if (inBanner) {
            inBanner = line.find("*/") == std::string::npos;
            continue;
        }
        std::size_t open = line.find("/*");
        if (open == std::string::npos) {
            if (line.find("*/") != std::string::npos) return "close without open: " + line;
            continue;
        }
        std::size_t close = line.find("*/", open + 2);
        if (close == std::string::npos || close + 2 != line.size()) return "escaped: " + line;
    }
    return std::string();
}

// Inputs with a sound result: the run succeeds and its files compile.
TEST(MaliciousInput, ConvertedSoundly) {
    struct Row {
        const char* name;
        std::string input;
        const char* expectedInCode;  // a line the code file must hold
    };
    const std::string longNumbers = Repeat("1.25 ", 2400);
    const Row rows[] = {
        {"99 nested Separators with a face at the deepest", Nested(99, kTriangle),
         "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
         "\t"
         "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
         "\t\t\t\t\t\t\t\t\t\t\t\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n"},
        {"comment closers in DEF names and Info strings",
         kHeader +
             "DEF A*/int_x;/* Separator {\n"
             "Info { string \"end */ int y; /* more\" }\n"
             "DEF M*/z Material { diffuseColor 1 0 0 }\n" +
             kTriangle + "}\n",
         "\t\t/* end * / int y; / * more */\n"},
        {"a line of 12000 characters in a point list",
         Line("Coordinate3 { point [\n" + longNumbers +
              "\n] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         "\t\t\tglVertex3f(1.2500, 1.2500, 1.2500);\n"},
        {"a DEF name of 10000 characters",
         kHeader + "DEF " + std::string(10000, 'N') + " Separator {\n" + kTriangle + "}\n",
         "\t\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n"},
        {"an Info string of 10000 characters",
         kHeader + "Info { string \"" + std::string(10000, 'x') + "\" }\n" + kTriangle,
         "\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n"},
        {"NUL bytes in a point list",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0," + std::string(1, '\0') +
              " 7 7 7\n 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         "\t\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input);
        ASSERT_EQ(run.result.code, 0) << run.result.err;
        EXPECT_NE(run.code.find(row.expectedInCode), std::string::npos) << run.code.substr(0, 3000);
        EXPECT_EQ(CommentFault(run.code), "");
        CompileResult compiled = CompileGenerated(run.dir.path, {"code.c", "data.c"});
        EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    }
}

// A face set with a material per face at the deepest level: its vertex
// array's material loop indents two entries deeper than the level, beyond
// the indentation table, and takes the table's last entry.
TEST(MaliciousInput, VertexArraysAtTheDeepestLevelCompileAndDraw) {
    const std::string deepest =
        "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
        "Material { diffuseColor [ 1 0 0, 0 1 0 ] }\n"
        "MaterialBinding { value PER_FACE }\n"
        "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 1, -1 ] materialIndex [ 0, 1 ] }\n";
    Conversion run(Nested(99, deepest), {"-va"});
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    const std::string lastEntry = "\n" + std::string(101, '\t');
    EXPECT_NE(run.code.find(lastEntry + "glMaterialfv("), std::string::npos);
    EXPECT_EQ(run.code.find(lastEntry + "\t"), std::string::npos) << "no entry beyond the last";
    CompileResult compiled = CompileGenerated(run.dir.path, {"code.c", "data.c"}, "cc",
                                              "-std=c99 -Wall -Wextra -pedantic -Werror");
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    if (!OsMesaAvailable()) GTEST_SKIP() << "no OSMesa renderer";
    DrawResult drawn = DrawWithOsMesa(run.dir.path, "code.c", "data.c", DrawFunctionName(run.code));
    ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
    // 99 pushes go beyond the GL's attribute and matrix stacks (16 and 32
    // deep in Mesa): the only error may be their overflow.
    const unsigned kStackOverflow = 0x0503;
    EXPECT_TRUE(drawn.glError == 0 || drawn.glError == kStackOverflow) << drawn.glError;
    EXPECT_GT(drawn.litPixels, 0);
}

// Every value written goes to a GLfloat. A number beyond the largest one
// (or beyond the range of a double, which would be written as "inf") is
// refused where it is read, with its text; so is a value computed from
// numbers that would go beyond it, with the text of the number it came from.
TEST(MaliciousInput, NumbersBeyondTheRangeOfAGLfloatAreRefused) {
    struct Row {
        const char* name;
        std::string input;
        std::vector<std::string> switches;
        std::string number;
    };
    const std::string rotation = "Rotation { rotation 0 0 1 ";
    const Row rows[] = {
        {"point 1e999",
         Line("Coordinate3 { point [ 0 0 0, 1e999 0 0, 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {},
         "1e999"},
        {"normal -1e999",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "Normal { vector [ 0 0 -1e999 ] }\n" +
              kTriangle),
         {},
         "-1e999"},
        {"colour 1D999", Line("Material { diffuseColor 1D999 0 0 }\n" + kTriangle), {}, "1D999"},
        {"transparency",
         Line("Material { transparency [ 0.5, 2e308 ] }\n" + kTriangle),
         {},
         "2e308"},
        {"shininess", Line("Material {\n shininess 9e999\n}\n" + kTriangle), {}, "9e999"},
        {"translation",
         Line("Translation { translation 0 1e400 0 }\n" + kTriangle),
         {"-it"},
         "1e400"},
        {"pre-pass point",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 -1e999 ] }\n"),
         {"-c"},
         "-1e999"},
        {"point just beyond the largest GLfloat",
         Line("Coordinate3 { point [ 0 0 0, 3.4028235e38 0 0, 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {},
         "3.4028235e38"},
        {"point 3.5e38 as a vertex of a face",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 3.5e38 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {},
         "3.5e38"},
        {"normal -1e300",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "Normal { vector [ 0 0 -1e300 ] }\n" +
              kTriangle),
         {},
         "-1e300"},
        {"colour 1e39",
         Line("Material { emissiveColor [ 0 0 0, 1 1e39 0 ] }\n" + kTriangle),
         {},
         "1e39"},
        {"transparency 5e38", Line("Material { transparency 5e38 }\n" + kTriangle), {}, "5e38"},
        {"rotation angle 1e307 radians",
         Line(rotation + "1e307 }\n" + kTriangle),
         {"-it"},
         "1e307"},
        {"rotation angle beyond in degrees",
         Line(rotation + "3e38 }\n" + kTriangle),
         {"-it"},
         "3e38"},
        {"Transform rotation angle beyond in degrees",
         Line("Transform {\n rotation 0 1 0\n -6e36\n}\n" + kTriangle),
         {"-it"},
         "-6e36"},
        {"rotation axis",
         Line(rotation.substr(0, 20) + "1e39 0 0 1 }\n" + kTriangle),
         {"-it"},
         "1e39"},
        {"scale factor", Line("Scale { scaleFactor 1 1 -1e300 }\n" + kTriangle), {"-it"}, "-1e300"},
        {"Transform center",
         Line("Transform {\n center 4e38 0 0\n}\n" + kTriangle),
         {"-it"},
         "4e38"},
        {"matrix element",
         Line("MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1e39 }\n" + kTriangle),
         {"-it"},
         "1e39"},
        {"shininess times 128", Line("Material {\n shininess 3e37\n}\n" + kTriangle), {}, "3e37"},
        {"point less the given centre",
         Line("Coordinate3 { point [ 0 0 0, 3e38 0 0, 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {"-cx-1e38"},
         "3e38"},
        {"point less the given centre, on a later line",
         Line("Coordinate3 { point [ 0 0 0,\n 1 0 0,\n 0 2E38 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {"-cy-3e38"},
         "2E38"},
        {"pre-pass point beyond the largest GLfloat",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 -4e38 ] }\n"),
         {"-c"},
         "-4e38"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input, row.switches);
        EXPECT_EQ(run.result.code, 3);
        EXPECT_EQ(run.result.err,
                  "Number out of range: " + row.number + "\nError code 3 detected - aborted\n");
        EXPECT_EQ(run.code.find("inf"), std::string::npos);
        EXPECT_EQ(run.data.find("inf"), std::string::npos);
    }
}

// Values up to the largest GLfloat (which itself passes) convert, and what
// is computed from them stays within it; the files compile.
TEST(MaliciousInput, ValuesUpToTheLargestGLfloatConvert) {
    struct Row {
        const char* name;
        std::string input;
        std::vector<std::string> switches;
        std::string expectedInCode;
    };
    const std::string largest = "340282346638528859811704183484516925440";
    const Row rows[] = {
        {"the largest GLfloat as a point",
         Line("Coordinate3 { point [ 0 0 0, " + largest + " 0 0, 0 1 -" + largest +
              " ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {},
         "\t\t\tglVertex3f(0.0000, 1.0000, -" + largest + ".0000);\n"},
        {"a face normal from points at both ends of the range",
         Line("Coordinate3 { point [ -3e38 0 0, 3e38 0 0, 0 0 -3e38 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {},
         "\t\t\tglNormal3f(-0.0000, 1.0000, 0.0000);\n"},
        {"a computed centre between both ends of the range",
         Line("Coordinate3 { point [ -" + largest + " 0 0, " + largest +
              " 2 0, 0 0 1 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {"-c"},
         "\t\t\tglVertex3f(" + largest + ".0000, 1.0000, -0.5000);\n"},
        {"a number left over after the last point is not checked against the centre",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0, 3e38 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         {"-cx-1e38"},
         "\t\t\tglVertex3f(99999999999999997748809823456034029568.0000, 1.0000, 0.0000);\n"},
        {"a rotation angle just within in degrees",
         Line("Rotation { rotation 0 0 1 5e36 }\n" + kTriangle),
         {"-it"},
         "\t\tglRotatef(286478897565410974755385471176682766336.0000, 0.0000, 0.0000, 1.0000);\n"},
        {"a shininess just within times 128",
         Line("Material { shininess 2.5e36 diffuseColor [ 1 0 0, 0 1 0 ] }\n" + kTriangle),
         {},
         "\t\tglMaterialf(_MAT_FACE, GL_SHININESS, "
         "319999999999999985240405062467876552704.0000);\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input, row.switches);
        ASSERT_EQ(run.result.code, 0) << run.result.err;
        EXPECT_NE(run.code.find(row.expectedInCode), std::string::npos) << DrawingBody(run.code);
        CompileResult compiled = CompileGenerated(run.dir.path, {"code.c", "data.c"});
        EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
        EXPECT_EQ(compiled.diagnostics, "");
    }
}

// "/*" from the input is written "/ *": the comment ends where the converter
// ends it, and the compiler has nothing to warn about (-Wcomment).
TEST(MaliciousInput, CommentOpenersInTextStayInsideTheirComment) {
    Conversion run(kHeader + "DEF A/*x Separator {\nInfo { string \"a /* b\" }\n" + kTriangle +
                   "}\n");
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_NE(run.code.find("\t\t/*** Start of DEF: A/ *x { ***/\n"), std::string::npos);
    EXPECT_NE(run.code.find("\t\t/* a / * b */\n"), std::string::npos);
    CompileResult compiled = CompileGenerated(run.dir.path, {"code.c", "data.c"});
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    EXPECT_EQ(compiled.diagnostics, "");
}

// Text from the input or the command line inside a comment of the code file
// can neither end the comment nor join the next line to it, whatever way
// the compiler reads line ends and trigraphs: every row compiles with gcc
// and clang with every warning an error, and after preprocessing none of
// its text is left.
TEST(MaliciousInput, CommentTextCannotEscapeItsComment) {
    struct Variant {
        const char* name;
        std::string text;  // each holds the call that must never be compiled
    };
    const Variant variants[] = {
        {"lone carriage return", "a\rInjected(1);"},
        {"line feed", "a\nInjected(1);"},
        {"backslash and carriage return inside a closing mark", "a*\\\r/Injected(1);/*"},
        {"trigraph backslash and carriage return inside a closing mark", "a*?\?/\r/Injected(1);/*"},
        {"opening mark", "a/*Injected(1);"},
        {"closing and opening mark on one slash", "a*/*Injected(1);"},
        {"star run before a slash", "a**/Injected(1);/*"},
    };
    struct Row {
        std::string name;
        std::string input;
        std::vector<std::string> switches;
    };
    std::vector<Row> rows;
    for (const Variant& v : variants) {
        // A line feed ends the input line, so no DEF name can hold one.
        if (v.text.find('\n') == std::string::npos) {
            rows.push_back({std::string("DEF name, ") + v.name,
                            kHeader + "DEF " + v.text + " Separator {\n" + kTriangle + "}\n",
                            {}});
        }
        rows.push_back({std::string("Info text, ") + v.name,
                        kHeader + "Info { string \"" + v.text + "\" }\n" + kTriangle,
                        {}});
        rows.push_back(
            {std::string("-cx text, ") + v.name, kHeader + kTriangle, {"-cx1" + v.text}});
    }
    // The switches line ends right after the text: a final backslash, also
    // as a trigraph, would join the next banner line and its "**" to a "/".
    rows.push_back({"-cx text ending in a backslash", kHeader + kTriangle, {"-cx1Injected/\\"}});
    rows.push_back(
        {"-cx text ending in a trigraph backslash", kHeader + kTriangle, {"-cx1Injected/?\?/"}});
    // Plain "clang" comes from its own package; clang-14 is what CI installs.
    const std::string compilers[] = {FindCompiler({"gcc"}), FindCompiler({"clang", "clang-14"})};
    for (const std::string& compiler : compilers) ASSERT_NE(compiler, "") << "gcc and clang needed";
    const std::string flags = "-std=c99 -Wall -Wextra -pedantic -trigraphs -Werror";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input, row.switches);
        EXPECT_EQ(run.result.code, 0) << run.result.err;
        // The text reached its comment, on one line.
        EXPECT_NE(run.code.find("Injected"), std::string::npos);
        EXPECT_EQ(run.code.find('\r'), std::string::npos);
        EXPECT_EQ(run.code.find("\nInjected"), std::string::npos);
        for (const std::string& compiler : compilers) {
            SCOPED_TRACE(compiler);
            CompileResult compiled =
                CompileGenerated(run.dir.path, {"code.c", "data.c"}, compiler, flags);
            EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
        }
        CompileResult preprocessed = PreprocessGenerated(run.dir.path, "code.c", "cc", flags);
        EXPECT_TRUE(preprocessed.ok);
        EXPECT_EQ(preprocessed.diagnostics.find("Injected"), std::string::npos);
        EXPECT_NE(preprocessed.diagnostics.find("glVertex3f"), std::string::npos);
    }
}

TEST(MaliciousInput, DirectoryAsInputIsAReadError) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("scene.wrl").c_str(), 0700), 0);
    RunResult result = RunConverter({"scene.wrl", "code.c", "head.h", "data.c"}, dir.path);
    EXPECT_EQ(result.code, 7);
    EXPECT_EQ(result.err, "Error reading input file\nError code 7 detected - aborted\n");
    EXPECT_FALSE(FileExists(dir.File("code.c")));
}

// How many descriptors of this process have `path` open for reading only.
int ReadersOf(const std::string& path) {
    struct stat target;
    DIR* descriptors = opendir("/proc/self/fd");
    if (stat(path.c_str(), &target) != 0 || descriptors == nullptr) {
        if (descriptors != nullptr) closedir(descriptors);
        return 0;
    }
    int readers = 0;
    while (const dirent* entry = readdir(descriptors)) {
        const int descriptor = std::atoi(entry->d_name);
        struct stat info;
        if (entry->d_name[0] == '.' || descriptor == dirfd(descriptors) ||
            fstat(descriptor, &info) != 0) {
            continue;
        }
        const bool readOnly = (fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY;
        if (readOnly && info.st_dev == target.st_dev && info.st_ino == target.st_ino) ++readers;
    }
    closedir(descriptors);
    return readers;
}

// A FIFO cannot be read at three places: the first indexed set cannot take
// its position and the run ends with 13.
TEST(MaliciousInput, FifoAsInputEndsAtTheFirstIndexedSet) {
    TempDir dir;
    const std::string fifo = dir.File("scene.wrl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held for reading and writing, the FIFO opens at once, and so do the
    // converter's three cursors after it.
    const int writer = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const std::string model = kHeader + "Separator {\n" + kTriangle + "}\n";
    ASSERT_EQ(write(writer, model.data(), model.size()), static_cast<ssize_t>(model.size()));
    // The writer goes once all three cursors are open (so a read to the end
    // would end) or the run is over, whichever is seen first.
    std::atomic<bool> runOver{false};
    std::thread closer([&] {
        while (!runOver && ReadersOf(fifo) < 3) std::this_thread::yield();
        close(writer);
    });
    RunResult result = RunConverter({"scene.wrl", "code.c", "head.h", "data.c"}, dir.path);
    runOver = true;
    closer.join();
    EXPECT_EQ(result.code, 13);
    EXPECT_EQ(result.err, "Error getting file position\nError code 13 detected - aborted\n");
}

// `head`, blanks up to column `at`, then `token`: the token starts at `at`.
std::string Straddle(const std::string& head, std::size_t at, const std::string& token) {
    return head + std::string(at > head.size() ? at - head.size() : 0, ' ') + token;
}

// A line longer than a piece is cut between tokens: it converts as if it
// were cut at the blank before the token that crosses the piece's end.
TEST(MaliciousInput, LongLinesConvertAsIfCutAtABlank) {
    struct Row {
        const char* name;
        std::string head;   // first part of the long line
        std::string token;  // starts at column `at`, crossing column 255
        std::size_t at;
        std::string before, after;  // lines around the long one
    };
    const std::string square = "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n";
    const Row rows[] = {
        {"a number across the cut", "Coordinate3 { point [ " + Repeat("0.5 0.5 0.5, ", 17),
         "1.2345 0 0, 0 1 0, 1 1 0 ] }", 252, "",
         "IndexedFaceSet { coordIndex [ 17, 18, 19, -1 ] }\n"},
        {"a face end across the cut", "IndexedFaceSet { coordIndex [ 0, 1, 2,",
         "-1, 1, 2, 3, -1 ] }", 254, square, ""},
        {"a keyword across the cut", "ShapeHints { vertexOrdering", "COUNTERCLOCKWISE }", 248, "",
         kTriangle},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string longLine = Straddle(row.head, row.at, row.token);
        ASSERT_GT(longLine.size(), 256u);
        Conversion whole(Line(row.before + longLine + "\n" + row.after));
        Conversion cut(
            Line(row.before + Straddle(row.head, row.at, "\n" + row.token) + "\n" + row.after));
        ASSERT_EQ(whole.result.code, 0) << whole.result.err;
        ASSERT_EQ(cut.result.code, 0) << cut.result.err;
        EXPECT_EQ(DrawingBody(whole.code), DrawingBody(cut.code));
        CompileResult compiled = CompileGenerated(whole.dir.path, {"code.c", "data.c"});
        EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    }
}

// The largest face, 199 indices and its -1, on one line of about 690
// characters converts like the same face written one index per line.
TEST(MaliciousInput, LargestFaceOnOneLineConverts) {
    std::string points = "Coordinate3 { point [\n";
    std::string oneLine = "IndexedFaceSet { coordIndex [";
    std::string perLine = oneLine + "\n";
    for (int i = 0; i < 199; ++i) {
        points += std::to_string(i) + " " + std::to_string(i % 7) + " 0,\n";
        oneLine += " " + std::to_string(i);
        perLine += std::to_string(i) + "\n";
    }
    oneLine += " -1 ] }";
    ASSERT_GT(oneLine.size(), 680u);
    Conversion whole(Line(points + "] }\n" + oneLine + "\n"));
    Conversion cut(Line(points + "] }\n" + perLine + "-1 ] }\n"));
    ASSERT_EQ(whole.result.code, 0) << whole.result.err;
    ASSERT_EQ(cut.result.code, 0) << cut.result.err;
    EXPECT_EQ(DrawingBody(whole.code), DrawingBody(cut.code));
    EXPECT_NE(whole.code.find("\t\t\tglVertex3f(198.0000, 2.0000, 0.0000);\n\t\tglEnd();\n"),
              std::string::npos);
}

// The comment lines of an Info string on one long line hold whole words.
TEST(MaliciousInput, LongInfoStringIsCutBetweenWords) {
    std::string text;
    for (int i = 0; i < 120; ++i) text += "word" + std::to_string(i) + " ";
    text += "end";
    Conversion run(kHeader + "Info { string \"" + text + "\" }\n" + kTriangle);
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    std::istringstream lines(DrawingBody(run.code));
    std::string line, joined;
    int comments = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("\t/* ", 0) != 0) continue;
        ASSERT_EQ(line.substr(line.size() - 3), " */");
        const std::string piece = line.substr(4, line.size() - 7);
        if (!joined.empty()) {
            EXPECT_EQ(joined.back(), ' ') << "cut inside a word: " << piece;
        }
        joined += piece;
        ++comments;
    }
    EXPECT_EQ(comments, 4);
    EXPECT_EQ(joined, text);
}

// A header name that an #include line cannot hold is refused before any
// output exists; only the name without its directories counts.
TEST(MaliciousInput, HeaderNamesThatNoIncludeLineCanHoldAreRefused) {
    struct Row {
        const char* name;
        std::string header;
        std::string stripped;
        bool refused;
    };
    const std::string injection = "stdio.h\"\nint injected = 1;\n#define Q \"";
    const Row rows[] = {
        {"declaration injected", injection, injection, true},
        {"double quote", "a\"b.h", "a\"b.h", true},
        {"carriage return", "a\rb.h", "a\rb.h", true},
        {"line feed", "a\nb.h", "a\nb.h", true},
        {"tab", "a\tb.h", "a\tb.h", true},
        {"delete",
         "a\x7f"
         "b.h",
         "a\x7f"
         "b.h",
         true},
        {"in the name after a directory", "sub/x\"y.h", "x\"y.h", true},
        {"a quote in the directory only", "q\"d/head.h", "head.h", false},
        {"bytes above 127", "k\xc3\xa4se.h", "k\xc3\xa4se.h", false},
    };
    const std::string model = kHeader + "Separator {\n" + kTriangle + "}\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), model);
        ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(dir.File("q\"d").c_str(), 0700), 0);
        RunResult result = RunConverter({"scene.wrl", "code.c", row.header, "data.c"}, dir.path);
        if (!row.refused) {
            EXPECT_EQ(result.code, 0) << result.err;
            const std::string include = "\n#include \"" + row.stripped + "\"\n";
            EXPECT_NE(ReadFile(dir.File("code.c")).find(include), std::string::npos);
            EXPECT_NE(ReadFile(dir.File("data.c")).find(include), std::string::npos);
            continue;
        }
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, "Header file name " + row.stripped +
                                  " cannot be written in an #include line\n"
                                  "Error code 2 detected - aborted\n");
        EXPECT_EQ(CheckRunEnding(result.code, result.err), "");
        EXPECT_FALSE(FileExists(dir.File("code.c")));
        EXPECT_FALSE(FileExists(dir.File(row.header)));
        EXPECT_FALSE(FileExists(dir.File("data.c")));
    }
}

}  // namespace
}  // namespace meshcode::testing
