/*
 * Checks how nodes that are not translated are passed over and how the closing brace of a node is
 * found. Whole scenes go through Conversion, while SkipNode and ExpectCloseBrace are also called
 * directly, with the current line in a buffer and the text after it supplied by TestRun. Skipping
 * counts braces, and many of the scenes turn on where that count returns to 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/run.h"
#include "support/test_support.h"
#include "scene/scene.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;
using testing::TestRun;

const std::string kHeader = "#VRML V1.0 ascii\n";
// The push and pop lines of one outer Separator. When they stand next to each other in a row, the
// skipped node wrote nothing.
const std::string kPush = "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n";
const std::string kPop = "\t\tglPopMatrix();\n\t\tglPopAttrib();\n";

TEST(IgnoredNodes, AreSkippedUpToTheirMatchingBrace) {
    struct Row {
        const char* name;
        std::string input;
        std::string body;
    };
    // In the AsciiText row the quoted brace raises the count to 2, the closing brace on that line
    // lowers it to 1, and the next line ends the node. In the Custom row the count reaches 0 at
    // the first brace of the line with the second Separator, so that Separator is not opened and
    // the last brace closes the outer one.
    const Row rows[] = {
        {"one-line node", "Separator {\nTexture2 { filename \"a.png\" }\n}\n", kPush + kPop},
        {"named node without a row: the words before the brace make the name", "Separator {\nDEF Tex Texture2 { filename \"a.png\" }\n}\n",
         kPush + "\t\t/*** DEF: TexTexture2 (IGNORED!) ***/\n" + kPop},
        {"nested braces over lines, rest of the closing line unseen",
         "Separator {\nCustom {\n  inner {\n    Separator {\n  }\n  }\n} Separator {\n}\n",
         kPush + kPop},
        {"brace inside a string counts",
         "Separator {\nAsciiText { string \"{\" }\n}\n}\n", kPush + kPop},
        {"keyword line without a brace",
         "Separator {\nPerspectiveCamera\n{\n position 0 0 1\n}\n}\n", kPush + kPop},
        {"transform without -it", "Separator {\nDEF T Transform {\n translation 1 2 3\n"
                                  "  rotation 0 0 1 1\n}\n}\n",
         kPush + "\t\t/*** DEF: T (IGNORED!) ***/\n" + kPop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input);
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.result.code, 0);
        EXPECT_EQ(DrawingBody(run.code), row.body);
    }
}

TEST(IgnoredNodes, InputEndingInsideASkippedNode) {
    Conversion run(kHeader + "PerspectiveCamera {\n position 0 0 1 {\n");
    EXPECT_EQ(run.result.code, 3);
    // Both opening braces count, the one of the node and the one after the numbers.
    EXPECT_EQ(run.result.err,
              "Unexpected end of file found (2 generic parent close braces are missing)\n"
              "Error code 3 detected - aborted\n");
}

// A count that falls below 0 reads on until an opening brace brings it back
// to 0; the rest of that line is not examined.
TEST(SkipNode, ClosingBraceBeforeAnyOpeningBraceReadsOn) {
    TestRun test("x\n{ a }\nnext\n");
    // This brace takes the count to -1, the line x leaves it there, and the opening brace of the
    // next line brings it to 0, so that line stays in the buffer.
    char line[kLineBufferSize] = "}";
    ASSERT_EQ(SkipNode(test.run, line, MainCursor(test.run), 0), Ok);
    EXPECT_STREQ(line, "{ a }\n");
    EXPECT_EQ(test.Err(), "");
}

TEST(ExpectCloseBrace, AcceptsOnlyABraceThatEndsItsLine) {
    struct Row {
        const char* name;
        const char* first;  // the line the array reader left behind
        const char* rest;   // the input that follows
        ErrorCode code;
        const char* err;
    };
    // Line ends, blanks and bytes above 127 may follow the brace, and blank lines may come before
    // it. Another node is refused on the same line but accepted on the next, as in the first row.
    const Row rows[] = {
        {"brace after the array's bracket", "  ]\t}\r\n", "Separator {\n", Ok, ""},
        {"brace on the last line without a line end", "  ]\n", "}", Ok, ""},
        {"brace on a later line", "  ]\n", "\n\n  }  \n", Ok, ""},
        {"bytes above 127 may follow", "] }\xa0\xff\n", "", Ok, ""},
        {"another node follows the brace", "] } Separator {\n", "", SyntaxError,
         "Expected closing brace ('}') at the end of the line:\n] } Separator {\n (83)"},
        {"no brace before the end", "  ]\n", "  \n", SyntaxError,
         "Expected closing brace ('}') prior to end of file\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestRun test(row.rest);
        char line[kLineBufferSize];
        std::snprintf(line, sizeof line, "%s", row.first);
        EXPECT_EQ(ExpectCloseBrace(test.run, line, MainCursor(test.run)), row.code);
        EXPECT_EQ(test.Err(), row.err);
    }
}

}  // namespace
}  // namespace meshcode
