/*
 * Checks how a Material node is read into colour and transparency lists, written as four arrays,
 * and left in the current scope as element count, block number and shininess. Most tests use
 * MaterialCall, which runs the handler alone on a prepared scope; the rest convert whole scenes to
 * see block numbering, the -x mode and whether the result compiles. The block counter is shared by
 * the whole run and moves on only when a node writes arrays, while a second reading through
 * ReadMaterialAgain must reach the same values without writing.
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

// A run with a scope stack at depth 0, whose material fields start from
// values no Material node would leave, so every change shows.
struct MaterialCall {
    explicit MaterialCall(const std::string& input, const Options& options = Options{})
        : test(input, options) {
        // The handler works on the scope at the current depth, which is level 0 in a fresh run, so
        // the marks are placed there and read back through scope().
        Scope& scope = test.state->stack.level[0];
        scope.materialCount = -1;
        scope.materialBlock = 77;
        scope.shininess = 99.0;
    }
    // Calls the handler as the dispatcher does: first line, blanked through the keyword.
    ErrorCode Call(const char* defName = nullptr) {
        char line[kLineBufferSize] = {};
        if (!testing::ReadKeywordLine(test.run, line, "Material")) return ReadError;
        // The returned code is the handler's own. ReadError from the line above means that the
        // keyword line was not found, before the handler ran.
        return HandleMaterial(test.run, *test.state, PropertyKind, line, defName);
    }
    Scope& scope() { return test.state->stack.level[0]; }
    TestRun test;
};

// Builds the header text expected for one block. The order of the prefixes matters, because the
// tests compare the whole text and the node declares ambient, diffuse, specular and emission in
// that order.
std::string Declarations(int block) {
    char number[8];
    // Pads to at least four digits, so block 1 gives 0001. The buffer has room for seven digits
    // and the end mark.
    std::snprintf(number, sizeof number, "%4.4d", block);
    std::string text;
    for (const char* prefix : {"ambMat", "diffMat", "specMat", "emissMat"}) {
        text += std::string("extern GLfloat ") + prefix + "Scene" + number + "[];\n";
    }
    return text;
}

// The rows must bring their own tabs, commas and line ends; only the frame around them is added
// here.
std::string Array(const std::string& name, const std::string& rows) {
    return "GLfloat " + name + "[]=\n{\n" + rows + "};\n";
}

// Shininess is kept as the file's value times 128: 0.5 gives 64 and 0.25 would give 32. A node
// that does not set it leaves 25.6. The other lists are brought to the length of the longest one,
// so the four arrays of a block have the same number of elements.
TEST(MaterialNode, WritesFourArraysAndKeepsCountBlockAndShininess) {
    struct Row {
        const char* name;
        const char* input;
        std::string data;
        double shininess;
    };
    // In the first row two colours meet one transparency of 0.3. The first alpha is 0.7, and the
    // second element is padded with transparency 0, which gives 1.0. Fields that are not given
    // take their default for each element: 0.2 ambient, 0.8 diffuse, black specular and emission.
    // The alpha values are the same in the four arrays, because transparency belongs to the
    // element and not to one colour.
    const Row rows[] = {
        {"red and green with one transparency",
         "Material {\n  diffuseColor [ 1 0 0, 0 1 0 ]\n  transparency 0.3\n}\n",
         Array("ambMatScene0000",
               "\t0.2000, 0.2000, 0.2000, 0.7000, 0.2000, 0.2000, 0.2000, 1.0000\n") +
             Array("diffMatScene0000",
                   "\t1.0000, 0.0000, 0.0000, 0.7000, 0.0000, 1.0000, 0.0000, 1.0000\n") +
             Array("specMatScene0000",
                   "\t0.0000, 0.0000, 0.0000, 0.7000, 0.0000, 0.0000, 0.0000, 1.0000\n") +
             Array("emissMatScene0000",
                   "\t0.0000, 0.0000, 0.0000, 0.7000, 0.0000, 0.0000, 0.0000, 1.0000\n"),
         25.6},
        {"transparency only", "Material { transparency 0.5 }\n",
         Array("ambMatScene0000", "\t0.2000, 0.2000, 0.2000, 0.5000\n") +
             Array("diffMatScene0000", "\t0.8000, 0.8000, 0.8000, 0.5000\n") +
             Array("specMatScene0000", "\t0.0000, 0.0000, 0.0000, 0.5000\n") +
             Array("emissMatScene0000", "\t0.0000, 0.0000, 0.0000, 0.5000\n"),
         25.6},
        {"every field, one per line, with shininess",
         "Material {\n ambientColor 0.1 0.1 0.1\n diffuseColor 0.5 0.5 0.5\n"
         " specularColor 1 1 1\n emissiveColor 0 0 0.25\n shininess 0.5\n transparency 0\n}\n",
         Array("ambMatScene0000", "\t0.1000, 0.1000, 0.1000, 1.0000\n") +
             Array("diffMatScene0000", "\t0.5000, 0.5000, 0.5000, 1.0000\n") +
             Array("specMatScene0000", "\t1.0000, 1.0000, 1.0000, 1.0000\n") +
             Array("emissMatScene0000", "\t0.0000, 0.0000, 0.2500, 1.0000\n"),
         64.0},
        {"transparency first keeps its values from the colours read after it",
         "Material {\n transparency [ 0.1, 0.2 ]\n diffuseColor [ 1 0 0, 0 1 0, 0 0 1 ]\n}\n",
         Array("ambMatScene0000",
               "\t0.2000, 0.2000, 0.2000, 0.9000, 0.2000, 0.2000, 0.2000, 0.8000,\n"
               "\t0.2000, 0.2000, 0.2000, 1.0000\n") +
             Array("diffMatScene0000",
                   "\t1.0000, 0.0000, 0.0000, 0.9000, 0.0000, 1.0000, 0.0000, 0.8000,\n"
                   "\t0.0000, 0.0000, 1.0000, 1.0000\n") +
             Array("specMatScene0000",
                   "\t0.0000, 0.0000, 0.0000, 0.9000, 0.0000, 0.0000, 0.0000, 0.8000,\n"
                   "\t0.0000, 0.0000, 0.0000, 1.0000\n") +
             Array("emissMatScene0000",
                   "\t0.0000, 0.0000, 0.0000, 0.9000, 0.0000, 0.0000, 0.0000, 0.8000,\n"
                   "\t0.0000, 0.0000, 0.0000, 1.0000\n"),
         25.6},
        {"a later field of the node replaces an earlier list of the same field",
         "Material {\n diffuseColor [ 1 0 0, 0 1 0 ]\n diffuseColor 0 0 1\n}\n",
         Array("ambMatScene0000", "\t0.2000, 0.2000, 0.2000, 1.0000\n") +
             Array("diffMatScene0000", "\t0.0000, 0.0000, 1.0000, 1.0000\n") +
             Array("specMatScene0000", "\t0.0000, 0.0000, 0.0000, 1.0000\n") +
             Array("emissMatScene0000", "\t0.0000, 0.0000, 0.0000, 1.0000\n"),
         25.6},
        // The list stops before the line that starts the next field; that
        // field comes earlier in the search order, so the line is passed over.
        {"a field earlier in the search order on the list's last line is passed over",
         "Material {\n diffuseColor 1 0 0\n 0 1 0\n ambientColor 0.5 0.5 0.5\n}\n",
         Array("ambMatScene0000",
               "\t0.2000, 0.2000, 0.2000, 1.0000, 0.2000, 0.2000, 0.2000, 1.0000\n") +
             Array("diffMatScene0000",
                   "\t1.0000, 0.0000, 0.0000, 1.0000, 0.0000, 1.0000, 0.0000, 1.0000\n") +
             Array("specMatScene0000",
                   "\t0.0000, 0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000, 1.0000\n") +
             Array("emissMatScene0000",
                   "\t0.0000, 0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000, 1.0000\n"),
         25.6},
        {"a field later in the search order on the list's last line is read",
         "Material {\n ambientColor 0.5 0.5 0.5\n diffuseColor 1 0 0\n}\n",
         Array("ambMatScene0000", "\t0.5000, 0.5000, 0.5000, 1.0000\n") +
             Array("diffMatScene0000", "\t1.0000, 0.0000, 0.0000, 1.0000\n") +
             Array("specMatScene0000", "\t0.0000, 0.0000, 0.0000, 1.0000\n") +
             Array("emissMatScene0000", "\t0.0000, 0.0000, 0.0000, 1.0000\n"),
         25.6},
        {"input ending inside the node writes what was read",
         "Material {\n diffuseColor 1 0 0\n",
         Array("ambMatScene0000", "\t0.2000, 0.2000, 0.2000, 1.0000\n") +
             Array("diffMatScene0000", "\t1.0000, 0.0000, 0.0000, 1.0000\n") +
             Array("specMatScene0000", "\t0.0000, 0.0000, 0.0000, 1.0000\n") +
             Array("emissMatScene0000", "\t0.0000, 0.0000, 0.0000, 1.0000\n"),
         25.6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MaterialCall call(row.input);
        EXPECT_EQ(call.Call(), Ok);
        EXPECT_EQ(call.test.Header(), Declarations(0));
        EXPECT_EQ(call.test.Data(), row.data);
        // Nothing goes to the code output, since no DEF name is passed; the arrays concern only
        // the header and data outputs.
        EXPECT_EQ(call.test.Code(), "");
        EXPECT_EQ(call.test.Err(), "");
        // The node takes the counter's value as its block and then moves the counter on, so the
        // first block is 0 and the counter stands at 1.
        EXPECT_EQ(call.scope().materialBlock, 0);
        EXPECT_EQ(call.test.state->materialBlockCounter, 1);
        EXPECT_DOUBLE_EQ(call.scope().shininess, row.shininess);
    }
}

// The lists hold 2, 1 and 4 entries, so the count is 4. Diffuse and specular are given but too
// short and are filled with black, whereas ambient is not given and repeats its default grey. The
// single transparency of 0.5 falls on the fourth element alone.
TEST(MaterialNode, ElementCountIsTheLongestList) {
    MaterialCall call(
        "Material {\n diffuseColor [ 1 0 0, 0 1 0 ]\n specularColor [ 1 1 1 ]\n"
        " transparency [ 0, 0, 0, 0.5 ]\n}\n");
    EXPECT_EQ(call.Call(), Ok);
    EXPECT_EQ(call.scope().materialCount, 4);
    const std::string grey = "0.2000, 0.2000, 0.2000, ";
    const std::string black = "0.0000, 0.0000, 0.0000, ";
    EXPECT_EQ(call.test.Data(),
              Array("ambMatScene0000", "\t" + grey + "1.0000, " + grey + "1.0000,\n\t" + grey +
                                           "1.0000, " + grey + "0.5000\n") +
                  Array("diffMatScene0000",
                        "\t1.0000, 0.0000, 0.0000, 1.0000, 0.0000, 1.0000, 0.0000, 1.0000,\n\t" +
                            black + "1.0000, " + black + "0.5000\n") +
                  Array("specMatScene0000", "\t1.0000, 1.0000, 1.0000, 1.0000, " + black +
                                                "1.0000,\n\t" + black + "1.0000, " + black +
                                                "0.5000\n") +
                  Array("emissMatScene0000", "\t" + black + "1.0000, " + black + "1.0000,\n\t" +
                                                 black + "1.0000, " + black + "0.5000\n"));
}

// An empty node still sets the count to 0 and shininess to its default, replacing the marks from
// MaterialCall. The block stays at 77 and the counter at 3, because no arrays were written and no
// number was used up.
TEST(MaterialNode, WithoutValuesWritesNothingAndResetsShininess) {
    struct Row {
        const char* name;
        const char* input;
        const char* defName;
        const char* code;
    };
    // The DEF comment names block 3 although this node does not take it. The number stays free for
    // the next node that has values.
    const Row rows[] = {
        {"empty node", "Material { }\n", nullptr, ""},
        {"empty node over lines", "Material {\n\n}\n", nullptr, ""},
        {"named node announces the next block number", "Material { }\n", "Plain",
         "\t/*** DEF: Plain (Material *MatScene0003) ***/\n"},
        {"a comment end in the name is neutralised", "Material { }\n", "a*/b",
         "\t/*** DEF: a* /b (Material *MatScene0003) ***/\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MaterialCall call(row.input);
        call.test.state->materialBlockCounter = 3;
        EXPECT_EQ(call.Call(row.defName), Ok);
        EXPECT_EQ(call.test.Code(), row.code);
        EXPECT_EQ(call.test.Header(), "");
        EXPECT_EQ(call.test.Data(), "");
        EXPECT_EQ(call.scope().materialCount, 0);
        EXPECT_EQ(call.scope().materialBlock, 77);
        EXPECT_DOUBLE_EQ(call.scope().shininess, kDefaultShininess);
        EXPECT_EQ(call.test.state->materialBlockCounter, 3);
    }
}

// Under -x a Material without colours still sets the material it defines:
// one element of the default colours, so that the earlier one ends.
TEST(MaterialNode, UnderWholeSceneModeANodeWithoutColoursSetsTheDefaults) {
    // The first node glows white and the second gives only a shininess, so it has no colour list
    // of its own. Under -x it must still get block 1.
    const std::string scene = std::string("#VRML V1.0 ascii\n") +
                              "Material { emissiveColor 1 1 1 }\n"
                              "Material { shininess 0 }\n";
    Conversion whole(scene, {"-x"});
    ASSERT_EQ(whole.result.code, 0) << whole.result.err;
    EXPECT_NE(
        whole.data.find("GLfloat ambMatScene0001[]=\n{\n\t0.2000, 0.2000, 0.2000, 1.0000\n};"),
        std::string::npos)
        << whole.data;
    EXPECT_NE(
        whole.data.find("GLfloat diffMatScene0001[]=\n{\n\t0.8000, 0.8000, 0.8000, 1.0000\n};"),
        std::string::npos);
    // This is the array that ends the white emission of the first node; without it the glow would
    // stay on for later shapes.
    EXPECT_NE(
        whole.data.find("GLfloat emissMatScene0001[]=\n{\n\t0.0000, 0.0000, 0.0000, 1.0000\n};"),
        std::string::npos);
    // Without -x the second node writes no arrays, so the name of block 1 must not turn up in the
    // data at all.
    Conversion classic(scene);
    EXPECT_EQ(classic.data.find("MatScene0001"), std::string::npos);
}

// Input that ends before the value is not an error here: the handler returns Ok and keeps what it
// had, the default 25.6 or the 0.25 read earlier, which is 32. A wrong character in place of the
// number is a syntax error instead, as the next test shows.
TEST(MaterialNode, AShininessValueThatCannotBeReadLeavesTheShininessAsItWas) {
    struct Row {
        const char* name;
        const char* input;
        double shininess;
    };
    const Row rows[] = {
        {"input ends where the value should be", "Material {\n shininess\n", 25.6},
        {"an earlier field of the node set it", "Material {\n shininess 0.25\n shininess\n",
         32.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MaterialCall call(row.input);
        EXPECT_EQ(call.Call(), Ok);
        EXPECT_DOUBLE_EQ(call.scope().shininess, row.shininess);
        EXPECT_EQ(call.scope().materialCount, 0);
        EXPECT_EQ(call.test.Err(), "");
    }
}

TEST(MaterialNode, ReportsFieldsWithoutValuesAndWriteFailures) {
    struct Row {
        const char* name;
        const char* input;
        const char* defName;
        // Index into the run's output files of the one whose writes are to fail.
        int failedFile;  // -1: none
        ErrorCode code;
        const char* err;
    };
    // The last three rows break the outputs one at a time. Only the DEF comment goes to the code
    // output, so that row alone needs a name; without one the broken file would not be written to
    // and the call would not fail.
    const Row rows[] = {
        {"shininess without a number", "Material { shininess ] }\n", nullptr, -1, SyntaxError,
         "Could not find shininess value after shininess specifier\n"},
        {"colour field without numbers", "Material {\n diffuseColor\n}\n", nullptr, -1,
         SyntaxError, "Expected array of numbers after specifier\n"},
        {"transparency without numbers", "Material {\n transparency\n}\n", nullptr, -1,
         SyntaxError, "Expected array of numbers after specifier\n"},
        {"DEF comment", "Material { diffuseColor 1 0 0 }\n", "M", CodeFile, CodeWriteError, ""},
        {"declaration", "Material { diffuseColor 1 0 0 }\n", nullptr, HeaderFile,
         HeaderWriteError, ""},
        {"definition", "Material { diffuseColor 1 0 0 }\n", nullptr, DataFile, DataWriteError,
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MaterialCall call(row.input);
        // Marked after construction and before the call, so that the handler's first write to that
        // file already meets the failure.
        if (row.failedFile >= 0) call.test.run.output.file[row.failedFile].failed = true;
        EXPECT_EQ(call.Call(row.defName), row.code);
        EXPECT_EQ(call.test.Err(), row.err);
    }
}

// The count is reported even when it is 0 and no arrays are written.
TEST(MaterialNode, ReportsItsElementCountWithTheDebugSwitch) {
    Options debug;
    debug.debugOutput = true;
    MaterialCall call("Material { }\n", debug);
    EXPECT_EQ(call.Call(), Ok);
    EXPECT_EQ(call.test.Out(), "Material Found!\n\tmaterialElementCount=0\n");
}

// Read again for a USE, a Material reads its fields as its first reading
// did and ends where it ended, but writes nothing and shows no progress:
// the scope takes the first reading's element count and shininess and the
// block number it is given.
TEST(MaterialNode, ReadAgainTakesTheFirstReadingsValuesAndWritesNothing) {
    struct Row {
        const char* name;
        const char* input;
        int elements;
        double shininess;
    };
    // In the row with the brace, the search for diffuse numbers runs on past the closing brace and
    // takes the six numbers of the point list, which make two elements. The second reading has to
    // go just as far, or it would stop at a different place. The line "next" gives both readings
    // something to stop in front of.
    const Row rows[] = {
        {"one colour", "Material { diffuseColor 1 0 0 }\nnext\n", 1, 25.6},
        {"the longest list counts, shininess",
         "Material {\n diffuseColor [ 1 0 0, 0 1 0 ]\n transparency [ 0, 0.5, 0.25 ]\n"
         " shininess 0.5\n}\nnext\n",
         3, 64.0},
        {"no values: the defaults as one element", "Material {\n}\nnext\n", 1, 25.6},
        {"a value sought past the line with the brace",
         "Material {\n diffuseColor\n }\n point [ 0 0 1, 1 0 1 ] }\nnext\n", 2, 25.6},
        {"the input ends in the node", "Material {\n shininess 0.25\n", 1, 32.0},
    };
    // Whole scene mode makes even the node without values write one default element. Debug output
    // is switched on so that the silence of the second reading is tested and not merely a result
    // of the switch being off.
    Options options;
    options.wholeScene = true;
    options.debugOutput = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MaterialCall first(row.input, options);
        ASSERT_EQ(first.Call(), Ok);
        // Makes sure that the first reading did write, so that the empty outputs of the second
        // mean something.
        ASSERT_NE(first.test.Data(), "");
        MaterialCall again(row.input, options);
        char line[kLineBufferSize] = {};
        ASSERT_TRUE(testing::ReadKeywordLine(again.test.run, line, "Material"));
        // Block 5 differs from the first reading's 0 and from the mark 77, so the check below can
        // tell where the number came from.
        ASSERT_EQ(ReadMaterialAgain(again.test.run, *again.test.state, line, 5), Ok);
        EXPECT_EQ(again.scope().materialCount, row.elements);
        EXPECT_EQ(first.scope().materialCount, row.elements);
        EXPECT_EQ(again.scope().materialBlock, 5);
        EXPECT_DOUBLE_EQ(again.scope().shininess, row.shininess);
        EXPECT_DOUBLE_EQ(first.scope().shininess, row.shininess);
        // Both runs got the same input, so equal positions mean that the second reading ended
        // where the first did and that the nodes after it are read from the right place.
        EXPECT_EQ(TellPosition(MainCursor(again.test.run)),
                  TellPosition(MainCursor(first.test.run)));
        // The block number was handed in, so the counter must not move; otherwise later nodes
        // would skip a number.
        EXPECT_EQ(again.test.state->materialBlockCounter, 0);
        EXPECT_EQ(again.test.Code() + again.test.Header() + again.test.Data(), "");
        EXPECT_EQ(again.test.Out(), "");
        EXPECT_EQ(again.test.Err(), "");
    }
}

const std::string kHeader = "#VRML V1.0 ascii\n";

// The nodes with values take blocks 0 and 1. The empty one between them announces 0001 but does
// not use it, so the third node gets that number.
TEST(MaterialNode, NodesWithValuesAreNumberedThroughTheRun) {
    Conversion run(kHeader +
                   "Separator {\n  Material { diffuseColor 1 0 0 }\n}\n"
                   "DEF Empty Material { }\n"
                   "Separator {\n  Material { transparency 0.5 }\n}\n");
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(DrawingBody(run.code),
              "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
              "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"
              "\t/*** DEF: Empty (Material *MatScene0001) ***/\n"
              "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
              "\t\tglPopMatrix();\n\t\tglPopAttrib();\n");
    const std::string declarations = Declarations(0) + Declarations(1);
    // A whole conversion puts other text into the header as well, so the comparison starts at the
    // first declaration and covers only the length of the two expected blocks.
    const std::size_t start = run.header.find("extern GLfloat");
    ASSERT_NE(start, std::string::npos) << run.header;
    EXPECT_EQ(run.header.substr(start, declarations.size()), declarations);
    const std::string arrays =
        Array("ambMatScene0000", "\t0.2000, 0.2000, 0.2000, 1.0000\n") +
        Array("diffMatScene0000", "\t1.0000, 0.0000, 0.0000, 1.0000\n") +
        Array("specMatScene0000", "\t0.0000, 0.0000, 0.0000, 1.0000\n") +
        Array("emissMatScene0000", "\t0.0000, 0.0000, 0.0000, 1.0000\n") +
        Array("ambMatScene0001", "\t0.2000, 0.2000, 0.2000, 0.5000\n") +
        Array("diffMatScene0001", "\t0.8000, 0.8000, 0.8000, 0.5000\n") +
        Array("specMatScene0001", "\t0.0000, 0.0000, 0.0000, 0.5000\n") +
        Array("emissMatScene0001", "\t0.0000, 0.0000, 0.0000, 0.5000\n");
    // Skips what stands before the first array. The comparison then runs to the end of the data,
    // so anything written after the last array would fail it.
    const std::size_t first = run.data.find("GLfloat ");
    ASSERT_NE(first, std::string::npos) << run.data;
    EXPECT_EQ(run.data.substr(first), arrays);
}

// 60,000 transparency values and then 20,000 colours (60,000 numbers) do
// not fit the work array together: refused without -x; under -x the array
// grows while the colours are read and the transparency values kept before
// them stay the node's.
TEST(MaterialNode, UnderWholeSceneModeListsGrowTheWorkArray) {
    const int elements = 60000;
    std::string input = "Material {\n transparency [\n";
    // Eight values to a line keep each line well below the line reader's 255 characters, so no
    // number is cut in two. Even elements get 0.25 and odd ones 0.5, so a value that was moved or
    // overwritten shows as a broken alternation.
    for (int i = 0; i < elements; ++i) {
        input += std::string(i % 2 == 0 ? "0.25" : "0.5") + (i % 8 == 7 ? ",\n" : ", ");
    }
    input += "]\n diffuseColor [\n";
    // Three numbers make a colour, so 20,000 colours are as many numbers as the transparency list.
    // Only the first third of the elements is coloured.
    for (int i = 0; i < elements / 3; ++i) {
        input += std::string("1 0 0") + (i % 8 == 7 ? ",\n" : ", ");
    }
    input += "]\n}\n";
    {
        // This run lives in a block of its own, so its buffers are released before the second,
        // larger run begins.
        MaterialCall classic(input);
        EXPECT_EQ(WorkArrayFull, classic.Call());
    }
    Options whole;
    whole.wholeScene = true;
    MaterialCall call(input, whole);
    ASSERT_EQ(Ok, call.Call());
    EXPECT_EQ("", call.test.Err());
    // The transparency list is the longest and sets the count, although it was read before the
    // colours.
    EXPECT_EQ(elements, call.scope().materialCount);
    const std::string data = call.test.Data();
    // Diffuse: coloured elements with their own alphas, then black ones.
    EXPECT_NE(std::string::npos,
              data.find("GLfloat diffMatScene0000[]=\n{\n"
                        "\t1.0000, 0.0000, 0.0000, 0.7500, 1.0000, 0.0000, 0.0000, 0.5000,\n"));
    // The count is even, so the last row is full and its final alpha comes from an odd element,
    // 0.5. Finding it directly before the specular array proves that the last transparency value
    // survived the growth.
    EXPECT_NE(std::string::npos,
              data.find("\t0.0000, 0.0000, 0.0000, 0.7500, 0.0000, 0.0000, 0.0000, 0.5000\n};\n"
                        "GLfloat specMatScene0000[]="));
    // Shows that the array really grew past its starting size, so the success above did not come
    // from a large enough start.
    EXPECT_GT(call.test.run.work.capacity, kWorkArrayCapacity);
}

// Under -x a node's lists are held once, one behind the other in the work
// array, so together they meet its ceiling: lists that fit one by one, and
// the transparency padded to the element count, are refused together with
// code 6 (the ceiling set small here; by default it holds 134217728 numbers).
TEST(MaterialNode, UnderWholeSceneModeANodesListsShareTheCeiling) {
    struct Row {
        const char* name;
        int ceiling;
        ErrorCode code;
        const char* err;
    };
    const std::string nine = "[ 1 0 0, 0 1 0, 0 0 1, 1 0 0, 0 1 0, 0 0 1, 1 0 0, 0 1 0, 0 0 1 ]";
    // Diffuse and specular take 27 numbers each. No transparency is given, yet one value for each
    // of the nine elements is still stored behind them.
    const std::string fields = "diffuseColor " + nine + "\nspecularColor " + nine + "\n";
    // 27 + 27 colour numbers, then 9 padded transparency values: 63 in all.
    const Row rows[] = {
        {"the lists and the padding fit", 63, Ok, ""},
        {"the padding passes the ceiling", 62, WorkArrayFull,
         "Too many numbers for internal work array (so far: 9)\n"},
        {"the second list passes the ceiling", 50, WorkArrayFull,
         "Too many numbers for internal work array (so far: 23)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options whole;
        whole.wholeScene = true;
        MaterialCall call("Material {\n" + fields + "}\n", whole);
        // Lowered before the call, since the limit is met while the lists are being read.
        call.test.run.work.ceiling = row.ceiling;
        EXPECT_EQ(row.code, call.Call());
        EXPECT_EQ(row.err, call.test.Err());
        // A refused node has neither a count nor arrays to compare.
        if (row.code != Ok) continue;
        EXPECT_EQ(9, call.scope().materialCount);
        // Each list keeps its own values.
        const std::string data = call.test.Data();
        // The first two of the nine colours are red and green, and padding with transparency 0
        // gives them alpha 1. Both lists must begin with this row, so a list overwritten by its
        // neighbour or by the padding would show.
        const std::string red =
            "\t1.0000, 0.0000, 0.0000, 1.0000, 0.0000, 1.0000, 0.0000, 1.0000,\n";
        for (const char* name : {"diffMatScene0000", "specMatScene0000"}) {
            EXPECT_NE(std::string::npos,
                      data.find(std::string("GLfloat ") + name + "[]=\n{\n" + red))
                << data;
        }
    }
}

TEST(MaterialNode, GeneratedMaterialsCompile) {
    // Two colours are bound to two faces through materialIndex, so the drawing code has to refer
    // to the material arrays by name and the compiler sees both their definition and their use.
    Conversion run(kHeader +
                   "Separator {\n  Material {\n    diffuseColor [ 1 0 0, 0 1 0 ]\n"
                   "    transparency 0.3\n    shininess 0.5\n  }\n"
                   "  MaterialBinding { value PER_FACE }\n"
                   "  Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
                   "  IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ]\n"
                   "    materialIndex [ 0, 1 ] }\n}\n");
    // Stops here if the conversion failed, because there would be no complete output to compile.
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    testing::CompileResult compiled = testing::CompileGenerated(run.dir.path, {"code.c", "data.c"});
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    // Compared as well as the result, so that a mere warning about the generated code also fails
    // the test.
    EXPECT_EQ(compiled.diagnostics, "");
}

}  // namespace
}  // namespace meshcode
