/*
 * Checks how the transform nodes of a VRML 1.0 scene turn into OpenGL calls, matrix arrays, error
 * text and return codes. Two routes are used. Whole conversions run on a scene with its header
 * line, and the tests compare the generated code, header and data text. Direct handler calls go
 * through CallHandler on a TestRun, which lets a test see the exact error code, place a failure in
 * one output file or end the input inside a node. Expected text is compared in full, so tabs,
 * number format and call order all count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "appearance/appearance.h"
#include "base/run.h"
#include "support/compile_check.h"
#include "support/test_support.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;
using testing::TestRun;

// Goes in front of scenes for whole conversions only. The inputs for CallHandler begin at the
// keyword's own line instead.
const std::string kHeader = "#VRML V1.0 ascii\n";

// The lines of `text` that begin with `prefix`, in order.
std::string LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::string lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // The end is taken one past the newline, so a copied line keeps its break. A last line
        // without one ends at the text's size. Either way the end lies beyond the start, so the
        // loop finishes.
        end = end == std::string::npos ? text.size() : end + 1;
        // Near the end of the text compare sees fewer characters than the prefix has, which counts
        // as no match.
        if (text.compare(start, prefix.size(), prefix) == 0) lines += text.substr(start, end - start);
        start = end;
    }
    return lines;
}

// The data file from its first array on.
std::string Arrays(const std::string& data) {
    std::size_t start = data.find("GLfloat ");
    // No array gives an empty string, which is what the test without the include switch compares
    // against.
    return start == std::string::npos ? std::string() : data.substr(start);
}

// Calls a handler as the dispatcher does: first line read, blanked through
// the keyword, at depth 0.
ErrorCode CallHandler(TestRun& test, NodeHandler handler, const char* keyword,
                      const char* defName = nullptr) {
    char line[kLineBufferSize] = {};
    // No row in these tables expects ReadError, so a keyword line that cannot be read shows up as
    // a failed comparison and not as a passing test.
    if (!testing::ReadKeywordLine(test.run, line, keyword)) return ReadError;
    // The same kind is passed whichever handler is called, and the tests here leave defName null,
    // so no DEF comments appear in their expected code.
    return handler(test.run, *test.state, TransformKind, line, defName);
}

TEST(TransformNodes, WriteTheirCallsUnderTheIncludeSwitch) {
    struct Row {
        const char* name;
        const char* input;  // after the header line
        const char* body;
    };
    // A Transform's calls come out by kind and not in field order: translations, centers,
    // rotations, scales, then the centers negated. Within a kind the source order stays, while the
    // negated centers run backwards: centers 1 and 2 end with -2, then -1. Angles change from
    // radians to degrees, so 1.5708 gives 90.0002 and 1 gives 57.2958. The single-purpose nodes
    // write a call for each occurrence of their own field as it is read.
    const Row rows[] = {
        {"Transform with one of each field: T, C, R, S, -C",
         "DEF Arm Transform {\n  scaleFactor 2 3 4\n  rotation 0 0 1 1.5708\n"
         "  center 1 -2 0.5\n  translation 10 20 30\n}\n",
         "\t/*** Start of DEF: Arm (Transform) { ***/\n"
         "\tglTranslatef(10.0000, 20.0000, 30.0000);\n"
         "\tglTranslatef(1.0000, -2.0000, 0.5000);\n"
         "\tglRotatef(90.0002, 0.0000, 0.0000, 1.0000);\n"
         "\tglScalef(2.0000, 3.0000, 4.0000);\n"
         "\tglTranslatef(-1.0000, 2.0000, -0.5000);\n"
         "\t/*** End of DEF: Arm (Transform) } ***/\n"},
        {"Transform with only a center", "Transform {\n  center 1 2 3\n}\n",
         "\tglTranslatef(1.0000, 2.0000, 3.0000);\n\tglTranslatef(-1.0000, -2.0000, -3.0000);\n"},
        {"Transform with two translations keeps their order",
         "Transform {\n  scaleFactor 5 5 5\n  translation 1 0 0\n  translation 0 2 0\n}\n",
         "\tglTranslatef(1.0000, 0.0000, 0.0000);\n\tglTranslatef(0.0000, 2.0000, 0.0000);\n"
         "\tglScalef(5.0000, 5.0000, 5.0000);\n"},
        {"centres come back in reverse order",
         "Transform {\n  center 1 1 1\n  center 2 2 2\n}\n",
         "\tglTranslatef(1.0000, 1.0000, 1.0000);\n\tglTranslatef(2.0000, 2.0000, 2.0000);\n"
         "\tglTranslatef(-2.0000, -2.0000, -2.0000);\n\tglTranslatef(-1.0000, -1.0000, -1.0000);\n"},
        {"fields on the keyword's line and across lines",
         "Transform { translation 1 2\n 3 }\n",
         "\tglTranslatef(1.0000, 2.0000, 3.0000);\n"},
        {"Transform on one line",
         "Transform { rotation 1 0 0 1 }\n",
         "\tglRotatef(57.2958, 1.0000, 0.0000, 0.0000);\n"},
        {"empty nodes write only their DEF comments",
         "DEF A Transform {\n}\nDEF B Translation { }\nDEF C MatrixTransform {\n}\n",
         "\t/*** Start of DEF: A (Transform) { ***/\n\t/*** End of DEF: A (Transform) } ***/\n"
         "\t/*** Start of DEF: B (Translation) { ***/\n\t/*** End of DEF: B (Translation) } ***/\n"
         "\t/*** Start of DEF: C (MatrixTransform) { ***/\n"
         "\t/*** End of DEF: C (MatrixTransform) } ***/\n"},
        {"Translation, Rotation and Scale write each occurrence at once",
         "Translation {\n translation 1 2 3\n translation 4 5 6\n}\n"
         "DEF R Rotation { rotation 0 0 1 1.5708 }\n"
         "Scale {\n  scaleFactor 1 2\n  3\n}\n",
         "\tglTranslatef(1.0000, 2.0000, 3.0000);\n\tglTranslatef(4.0000, 5.0000, 6.0000);\n"
         "\t/*** Start of DEF: R (Rotation) { ***/\n"
         "\tglRotatef(90.0002, 0.0000, 0.0000, 1.0000);\n"
         "\t/*** End of DEF: R (Rotation) } ***/\n"
         "\tglScalef(1.0000, 2.0000, 3.0000);\n"},
        {"other fields of a node are not looked at",
         "Translation {\n  scaleFactor 9 9 9\n  translation 1 1 1\n}\n",
         "\tglTranslatef(1.0000, 1.0000, 1.0000);\n"},
        {"calls inside a Separator are at its depth",
         "Separator {\n  Translation { translation 1 2 3 }\n}\n",
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\tglTranslatef(1.0000, 2.0000, 3.0000);\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"},
        {"a DEF name cannot end the comment early", "DEF a*/b Scale {\n}\n",
         "\t/*** Start of DEF: a* /b (Scale) { ***/\n\t/*** End of DEF: a* /b (Scale) } ***/\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without -it the nodes would be skipped, so each scene is converted with it.
        Conversion run(kHeader + row.input, {"-it"});
        EXPECT_EQ(run.result.code, 0);
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(DrawingBody(run.code), row.body);
    }
}

// Sixty fields in one node show that a Transform has no small fixed limit on the values it gathers
// before writing.
TEST(TransformNodes, EveryOccurrenceOfATransformFieldIsKept) {
    std::string input = kHeader + "Transform {\n";
    std::string body;
    // Input and expected code grow together: step 7 adds "translation 7 0 0" and the call with
    // 7.0000. Distinct values make a lost or swapped entry visible.
    for (int i = 1; i <= 40; ++i) {
        input += "  translation " + std::to_string(i) + " 0 0\n";
        body += "\tglTranslatef(" + std::to_string(i) + ".0000, 0.0000, 0.0000);\n";
    }
    // A rotation by zero degrees is still expected as a call, since occurrences are kept even when
    // they change nothing.
    for (int i = 1; i <= 20; ++i) {
        input += "  rotation 0 1 0 0\n";
        body += "\tglRotatef(0.0000, 0.0000, 1.0000, 0.0000);\n";
    }
    input += "}\n";
    Conversion run(input, {"-it"});
    EXPECT_EQ(run.result.code, 0);
    EXPECT_EQ(DrawingBody(run.code), body);
}

// The first matrix sits inside a Separator and the second after it, so the numbers 00 and 01 show
// that the count carries on when a Separator closes.
TEST(TransformNodes, MatricesGetArraysNumberedThroughTheRun) {
    testing::TempDir dir;
    testing::WriteFile(dir.File("cube.wrl"),
                       kHeader +
                           "Separator {\n  MatrixTransform {\n    matrix\n     1 0.5 0 0\n"
                           "     0.5 1 0 0\n     0 0 1 0\n     0 0 0 1\n  }\n}\n"
                           "MatrixTransform { matrix 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 }\n");
    // No output names are given, so they come from the input: cube.wrl yields CubeOGL.c, CubeHdr.h
    // and CubeDat.c, and the array names carry Cube as well.
    testing::RunResult result = testing::RunConverter({"-it", "cube.wrl"}, dir.path);
    // Stops here on failure, because the three files read next are only meaningful after a
    // successful run.
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string code = testing::ReadFile(dir.File("CubeOGL.c"));
    const std::string header = testing::ReadFile(dir.File("CubeHdr.h"));
    const std::string data = testing::ReadFile(dir.File("CubeDat.c"));
    EXPECT_EQ(DrawingBody(code),
              "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
              "\t\tglMultMatrixf(matrixCube00);\n"
              "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"
              "\tglMultMatrixf(matrixCube01);\n");
    EXPECT_EQ(LinesStartingWith(header, "extern GLfloat"),
              "extern GLfloat matrixCube00[];\nextern GLfloat matrixCube01[];\n");
    // The sixteen numbers keep their source order, four to a line, without being transposed. The
    // second matrix counts from 1 to 16 so that a change of order would show. The last number has
    // no comma after it.
    const std::string arrays =
        "GLfloat matrixCube00[]=\n{\n"
        "\t1.0000, 0.5000, 0.0000, 0.0000,\n\t0.5000, 1.0000, 0.0000, 0.0000,\n"
        "\t0.0000, 0.0000, 1.0000, 0.0000,\n\t0.0000, 0.0000, 0.0000, 1.0000\n};\n"
        "GLfloat matrixCube01[]=\n{\n"
        "\t1.0000, 2.0000, 3.0000, 4.0000,\n\t5.0000, 6.0000, 7.0000, 8.0000,\n"
        "\t9.0000, 10.0000, 11.0000, 12.0000,\n\t13.0000, 14.0000, 15.0000, 16.0000\n};\n";
    EXPECT_EQ(Arrays(data), arrays);
}

// A skipped node leaves a one-line comment only if it has a DEF name. The Rotation has none and
// leaves no trace, and the skipped matrix adds neither an array nor an extern line.
TEST(TransformNodes, AreSkippedWithoutTheIncludeSwitch) {
    Conversion run(kHeader +
                   "DEF T Transform {\n  translation 1 2 3\n}\nRotation { rotation 0 0 1 1 }\n"
                   "DEF M MatrixTransform {\n  matrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n}\n");
    EXPECT_EQ(run.result.code, 0);
    EXPECT_EQ(DrawingBody(run.code),
              "\t/*** DEF: T (IGNORED!) ***/\n\t/*** DEF: M (IGNORED!) ***/\n");
    EXPECT_EQ(Arrays(run.data), "");
    EXPECT_EQ(LinesStartingWith(run.header, "extern GLfloat"), "");
}

TEST(TransformNodes, ReportMissingNumbersAndTheEndOfInput) {
    struct Row {
        const char* name;
        NodeHandler handler;
        const char* keyword;
        const char* input;
        ErrorCode code;
        const char* err;
        const char* body;  // what the code file holds afterwards
    };
    // A field with no number at all gets the message naming that field, while one that breaks off
    // gets the message about its missing component, followed in the Rotation and MatrixTransform
    // rows by the field's own. Input that ends early returns UnexpectedEof with no message.
    // Translation has already written its complete vector by then, whereas Transform holds its
    // calls until the closing brace and so leaves the code file empty.
    const Row rows[] = {
        {"translation without a vector", HandleTranslation, "Translation",
         "Translation { translation ] }\n", SyntaxError,
         "Could not find translation vector after translation specifier\n", ""},
        {"translation breaking off", HandleTranslation, "Translation",
         "Translation { translation 1 2 ] }\n", SyntaxError,
         "Missing at least one component of 3 double unit\n", ""},
        {"scale factor without a vector", HandleScale, "Scale", "Scale {\n scaleFactor ]\n}\n",
         SyntaxError, "Could not find scale factor after scale specifier\n", ""},
        {"rotation breaking off", HandleRotation, "Rotation",
         "Rotation {\n rotation 0 0 1 ]\n}\n", SyntaxError,
         "Missing at least one component of 4 double unit\n"
         "Could not find rotation data after rotation specifier\n",
         ""},
        {"matrix breaking off", HandleMatrixTransform, "MatrixTransform",
         "MatrixTransform {\n matrix 1 0 0 0\n 0 1 0 0 ]\n}\n", SyntaxError,
         "Missing at least one component of 4 double unit\n"
         "Expected a 4x4 matrix after matrix specifier\n",
         ""},
        {"Transform center without a vector", HandleTransform, "Transform",
         "Transform {\n center ]\n}\n", SyntaxError,
         "Could not find center vector after center specifier\n", ""},
        {"Transform translation without a vector", HandleTransform, "Transform",
         "Transform {\n translation ]\n}\n", SyntaxError,
         "Could not find translation vector after translation specifier\n", ""},
        {"Transform scale factor without a vector", HandleTransform, "Transform",
         "Transform {\n scaleFactor ]\n}\n", SyntaxError,
         "Could not find scale factor after scale specifier\n", ""},
        {"Transform rotation breaking off writes nothing gathered before", HandleTransform,
         "Transform", "Transform {\n translation 1 2 3\n rotation 0 1 ]\n}\n", SyntaxError,
         "Missing at least one component of 4 double unit\n", ""},
        {"input ends before the closing brace", HandleTranslation, "Translation",
         "Translation {\n translation 1 2 3\n", UnexpectedEof, "",
         "glTranslatef(1.0000, 2.0000, 3.0000);\n"},
        {"input ends inside a vector", HandleScale, "Scale", "Scale {\n scaleFactor 1 2\n",
         UnexpectedEof, "", ""},
        {"Transform whose input ends writes nothing", HandleTransform, "Transform",
         "Transform {\n translation 1 2 3\n", UnexpectedEof, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new TestRun for each row keeps the captured errors and code of one handler out of the
        // next row's comparison.
        TestRun test(row.input);
        EXPECT_EQ(CallHandler(test, row.handler, row.keyword), row.code);
        EXPECT_EQ(test.Err(), row.err);
        // A row's body is given without its indent: the tab added here is the default filler at
        // depth 0. An empty body means that not even an indent may have been written.
        EXPECT_EQ(test.Code(), row.body[0] == '\0' ? "" : std::string("\t") + row.body);
        EXPECT_EQ(test.Out(), "");
    }
}

// The nodes are empty, so the progress line is the only output to expect. The comparison is exact,
// and an extra line would fail it.
TEST(TransformNodes, NameThemselvesInTheProgressLines) {
    struct Row {
        NodeHandler handler;
        const char* keyword;
        const char* out;
    };
    const Row rows[] = {
        {HandleTransform, "Transform", "Transform Found!\n"},
        {HandleTranslation, "Translation", "Translation Found!\n"},
        {HandleRotation, "Rotation", "Rotation Found!\n"},
        {HandleScale, "Scale", "Scale Found!\n"},
        {HandleMatrixTransform, "MatrixTransform", "MatrixTransform Found!\n"},
    };
    Options debug;
    debug.debugOutput = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyword);
        TestRun test(std::string(row.keyword) + " { }\n", debug);
        EXPECT_EQ(CallHandler(test, row.handler, row.keyword), Ok);
        EXPECT_EQ(test.Out(), row.out);
    }
}

TEST(TransformNodes, WriteFailuresReportTheFileThatFailed) {
    struct Row {
        const char* name;
        NodeHandler handler;
        const char* keyword;
        const char* input;
        int failedFile;
        ErrorCode code;
    };
    // The three matrix rows share one input and differ only in the file marked as failed. A matrix
    // is declared in the header, defined in the data file and used in the code file, so each of
    // the three must report its own error code.
    const Row rows[] = {
        {"translate call", HandleTranslation, "Translation", "Translation { translation 1 2 3 }\n",
         CodeFile, CodeWriteError},
        {"Transform calls at the end", HandleTransform, "Transform",
         "Transform { center 1 2 3 }\n", CodeFile, CodeWriteError},
        {"matrix declaration", HandleMatrixTransform, "MatrixTransform",
         "MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }\n", HeaderFile,
         HeaderWriteError},
        {"matrix definition", HandleMatrixTransform, "MatrixTransform",
         "MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }\n", DataFile,
         DataWriteError},
        {"matrix call", HandleMatrixTransform, "MatrixTransform",
         "MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }\n", CodeFile,
         CodeWriteError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestRun test(row.input);
        // Setting the flag before the call makes the handler meet a failed file without needing a
        // real disk error.
        test.run.output.file[row.failedFile].failed = true;
        EXPECT_EQ(CallHandler(test, row.handler, row.keyword), row.code);
        // The handler passes the failure up through its return value and prints nothing itself.
        EXPECT_EQ(test.Err(), "");
    }
}

// Comparing text cannot show that the output is valid C, so a scene with both a gathering node and
// a matrix array is put through a compiler.
TEST(TransformNodes, GeneratedMatricesCompile) {
    Conversion run(kHeader +
                       "Separator {\n  Transform {\n    translation 1 2 3\n    center 1 0 0\n"
                       "    rotation 0 1 0 0.5\n  }\n  MatrixTransform {\n    matrix 1 0 0 0\n"
                       "      0 1 0 0\n      0 0 1 0\n      0 0 0 1\n  }\n}\n",
                   {"-it"});
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    testing::CompileResult compiled = testing::CompileGenerated(run.dir.path, {"code.c", "data.c"});
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    // Warnings count too: a compile that succeeds but prints a diagnostic still fails here.
    EXPECT_EQ(compiled.diagnostics, "");
}

// Under -x the scale of a Transform acts along the axes of its
// scaleOrientation: the orientation, the scale, then the orientation undone.
// Without -x the field is not read.
TEST(TransformNodes, ScaleOrientationTurnsTheScaleAxesUnderWholeSceneMode) {
    // The scale stands first in the source and the rotation last, yet the rotation must be written
    // first. There is no center, so no translate calls surround the result.
    const std::string input = kHeader +
                              "Transform {\n  scaleFactor 2 3 4\n"
                              "  scaleOrientation 1 0 0 1.5708\n  rotation 0 0 1 3.14159\n}\n";
    Conversion whole(input, {"-x", "-it"});
    ASSERT_EQ(0, whole.result.code) << whole.result.err;
    // The orientation of 1.5708 becomes 90.0002 degrees before the scale and -90.0002 about the
    // same axis after it, so only the scale is affected by the turn.
    EXPECT_EQ(DrawingBody(whole.code),
              "\tglRotatef(179.9998, 0.0000, 0.0000, 1.0000);\n"
              "\tglRotatef(90.0002, 1.0000, 0.0000, 0.0000);\n"
              "\tglScalef(2.0000, 3.0000, 4.0000);\n"
              "\tglRotatef(-90.0002, 1.0000, 0.0000, 0.0000);\n");
    Conversion classic(input, {"-it"});
    ASSERT_EQ(0, classic.result.code) << classic.result.err;
    EXPECT_EQ(DrawingBody(classic.code),
              "\tglRotatef(179.9998, 0.0000, 0.0000, 1.0000);\n"
              "\tglScalef(2.0000, 3.0000, 4.0000);\n");
}

}  // namespace
}  // namespace meshcode
