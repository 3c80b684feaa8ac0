#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scan/scan.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// What one run leaves behind. The marks go both ways: LayOut sets their ceilings before the call,
// and the call leaves the line marks and refusedLine in them.
struct LaidOut {
    ErrorCode code = Ok;
    std::string copy;
    LineMarks marks;
    std::string err;
};

LaidOut LayOut(const std::string& input, std::size_t markCeiling = kLineMarkCeiling,
               std::size_t tokenCeiling = kTokenCeiling,
               std::size_t nodeCeiling = kOpenNodeCeiling) {
    TempDir dir;
    WriteFile(dir.File("in.wrl"), input);
    FILE* in = std::fopen(dir.File("in.wrl").c_str(), "rb");
    FILE* out = std::fopen(dir.File("copy.wrl").c_str(), "wb");
    // A fatal assertion needs a function that returns void, so a failed open is only recorded here
    // and does not end the helper.
    EXPECT_NE(in, nullptr);
    EXPECT_NE(out, nullptr);
    LaidOut result;
    result.marks.ceiling = markCeiling;
    result.marks.tokenCeiling = tokenCeiling;
    result.marks.nodeCeiling = nodeCeiling;
    char* errText = nullptr;
    std::size_t errSize = 0;
    // open_memstream collects the error text in a heap buffer that errText and errSize describe.
    Reporter report{stdout, open_memstream(&errText, &errSize), false};
    result.code = LayOutScene(report, in, out, result.marks);
    // Pointer and size are valid only after a flush or close of the stream, so the close has to
    // come before the read. The buffer belongs to the caller, hence the free.
    std::fclose(report.err);
    result.err.assign(errText, errSize);
    std::free(errText);
    std::fclose(in);
    // The close writes out what is still buffered; ReadFile opens the copy by name and could miss
    // those bytes.
    std::fclose(out);
    result.copy = ReadFile(dir.File("copy.wrl"));
    return result;
}

const std::string kHeader = "#VRML V1.0 ascii\n";

TEST(LayOutScene, PutsEachNodeHeaderFieldAndBraceOnALineOfItsOwn) {
    // An open last face gets its -1 in coordIndex and normalIndex, so [ 0, 1, 2 ] becomes [ 0 1 2
    // -1 ], but materialIndex stays as it is. Inside an Info string the hash, the escaped quote
    // and the two braces become the bytes 1c, 1d, 1e and 1f. That literal is split after 1c
    // because a hex escape would swallow the digits 10 as well.
    struct Row {
        const char* name;
        std::string input;
        std::string copy;
    } rows[] = {
        {"nested nodes on one line", "Separator { Cube { } }\n", "Separator {\nCube {\n}\n}\n"},
        {"a node after a closing brace", "Coordinate3 { point 3 0 0 } PointSet {}\n",
         "Coordinate3 {\npoint 3 0 0\n}\nPointSet {\n}\n"},
        {"a brace on the line after its keyword", "Separator\n{\n}\n", "Separator {\n}\n"},
        {"a keyword against its brace", "Group{}\n", "Group {\n}\n"},
        {"DEF on a line of its own", "DEF Material\nMaterial { }\n",
         "DEF Material Material {\n}\n"},
        {"USE after a keyword", "Group { USE a }\n", "Group {\nUSE a\n}\n"},
        {"fields of one line", "ShapeHints { vertexOrdering CLOCKWISE shapeType SOLID }\n",
         "ShapeHints {\nvertexOrdering CLOCKWISE\nshapeType SOLID\n}\n"},
        {"comments and blank lines inside a list",
         "Coordinate3 { point [ 1 2 3,\n # a comment\n\n 4 5 6 ] }\n",
         "Coordinate3 {\npoint [ 1 2 3\n4 5 6 ]\n}\n"},
        {"empty lists over lines", "Material { specularColor [\n ] diffuseColor [] }\n",
         "Material {\nspecularColor [ ]\ndiffuseColor [ ]\n}\n"},
        {"a last face without -1, its normal indices too",
         "IndexedFaceSet { coordIndex [ 0, 1, 2 ] normalIndex [ 0, 0, 0 ] "
         "materialIndex [ 4 ] }\n",
         "IndexedFaceSet {\ncoordIndex [ 0 1 2 -1 ]\nnormalIndex [ 0 0 0 -1 ]\n"
         "materialIndex [ 4 ]\n}\n"},
        {"string fields outside Info are left out",
         "WWWAnchor { name \"x#y Separator {\" description [ \"a\" ] Cube { } }\n",
         "WWWAnchor {\nCube {\n}\n}\n"},
        {"a hash, an escaped quote and braces inside an Info string",
         "Info { string \"#10 \\\" {}\" }\n",
         "Info {\nstring \"\x1c"
         "10 \x1d \x1e\x1f\"\n}\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LaidOut result = LayOut(kHeader + row.input);
        EXPECT_EQ(result.code, Ok);
        EXPECT_EQ(result.copy, row.copy);
    }
}

TEST(LayOutScene, StandInsTurnBackIntoTheStringsText) {
    EXPECT_EQ(RestoreStringText("\x1c"
                                "10 \x1d \x1e\x1f"),
              "#10 \" {}");
    // Stand-in bytes of the input itself become blanks, so none turns into a quote.
    const LaidOut result = LayOut(kHeader +
                                  "Info { string \"a\x1d"
                                  "b\" }\n");
    EXPECT_EQ(result.copy, "Info {\nstring \"a b\"\n}\n");
}

TEST(LayOutScene, LeadsEveryLineOfTheCopyBackToItsInputLine) {
    // Input lines:           2            3   4          5    6             7
    const LaidOut result = LayOut(kHeader + "Separator {\n\n# note\nCube {\n}\n} Sphere { }\n");
    ASSERT_EQ(result.copy, "Separator {\nCube {\n}\n}\nSphere {\n}\n");
    const std::int64_t expected[] = {2, 5, 6, 7, 7, 7};
    for (std::int64_t line = 1; line <= 6; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(OriginalLine(result.marks, line), expected[line - 1]);
    }
    // A string over lines keeps the copy's lines in step with the input's.
    const LaidOut info = LayOut(kHeader + "Info { string \"a\nb\nc\" }\n\nCube { }\n");
    ASSERT_EQ(info.copy, "Info {\nstring \"a\nb\nc\"\n}\nCube {\n}\n");
    EXPECT_EQ(OriginalLine(info.marks, 4), 4);  // "c" of the string
    EXPECT_EQ(OriginalLine(info.marks, 6), 6);  // "Cube {"
}

TEST(LayOutScene, PassesOverCutAndBrokenText) {
    // The fifth text is built with its length, 6, because the NUL would otherwise end it after
    // Cube and lose the brace.
    const std::string cuts[] = {"Separator { Cube", "Info { string \"open",    "DEF",
                                "[ [ ] ] }}",       std::string("Cube\0{", 6), "USE"};
    for (const std::string& cut : cuts) {
        SCOPED_TRACE(cut);
        const LaidOut result = LayOut(kHeader + cut);
        EXPECT_EQ(result.code, Ok);
        // Broken text is no error at this stage, but something other than blanks and line ends
        // must reach the copy.
        EXPECT_NE(result.copy.find_first_not_of(" \n"), std::string::npos);
    }
}

// The layout's buffers stop at their ceilings (set small here) with code 6
// and the input line where it stopped, before the memory runs out: one word
// or string, the marks that lead the copy's lines back, the open nodes.
TEST(LayOutScene, StopsAtItsCeilings) {
    struct Row {
        const char* name;
        std::string input;
        std::size_t markCeiling;
        std::size_t tokenCeiling;
        std::size_t nodeCeiling;
        ErrorCode code;
        std::int64_t refusedLine;
        const char* err;
    };
    // Three marks: the first line, the line after the comment, and the brace
    // that the copy puts on a line of its own.
    const std::string dropped = "Separator {\n# dropped\nCube { }\n}\n";
    const Row rows[] = {
        {"a word at the ceiling", "Info {\n string abcdefgh\n}\n", 10, 8, 10, Ok, 0, ""},
        {"a word beyond it", "Info {\n string abcdefghi\n}\n", 10, 8, 10, WorkArrayFull, 3,
         "Too many bytes in one word or string (so far: 8)\n"},
        {"a string beyond it", "Info {\n\n string \"abc def gh\"\n}\n", 10, 8, 10, WorkArrayFull, 4,
         "Too many bytes in one word or string (so far: 8)\n"},
        {"the marks at their ceiling", dropped, 3, kTokenCeiling, 10, Ok, 0, ""},
        {"one mark more", dropped, 2, kTokenCeiling, 10, WorkArrayFull, 4,
         "Too many line changes for the laid-out copy (so far: 2)\n"},
        {"nodes open at their ceiling", "Group {\nSeparator {\n{\n}\n}\n}\n", 10, 10, 3, Ok, 0, ""},
        {"a keyword node beyond it", "Group {\nSeparator {\nCube {\n}\n}\n}\n", 10, 10, 2,
         WorkArrayFull, 4, "Too many nodes open at once for the laid-out copy (so far: 2)\n"},
        {"a bare brace beyond it", "Group {\nSeparator {\n{\n}\n}\n}\n", 10, 10, 2, WorkArrayFull,
         4, "Too many nodes open at once for the laid-out copy (so far: 2)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LaidOut laid =
            LayOut(kHeader + row.input, row.markCeiling, row.tokenCeiling, row.nodeCeiling);
        EXPECT_EQ(laid.code, row.code);
        EXPECT_EQ(laid.marks.refusedLine, row.refusedLine);
        EXPECT_EQ(laid.err, row.err);
        // This holds for refused runs too: the mark that does not fit must not be stored.
        EXPECT_LE(laid.marks.marks.size(), row.markCeiling);
    }
}

}  // namespace
}  // namespace meshcode
