/*
 * Checks the writer of material colour arrays and the makers of the names those arrays are drawn
 * with. WriteMaterialArray first puts an extern declaration into the header output and then the
 * definition into the data output, and the failure tests rely on that order. The last test ties
 * MaterialBlockName, ColourArrayName, ColourArrayLineStart and WriteColourArrayLines together,
 * since generated code links only if definition and use spell a name alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appearance/appearance.h"
#include "base/run.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::TestRun;

// Handed in as the default colour. It shows up in the output only when the colour list is empty.
const Point3 kGrey = {0.8, 0.8, 0.8};

// The fourth number of an element is 1 minus its transparency, so 0.25 is written as 0.7500. Two
// elements share a row, and a comma ends each row but the last. When some colours are given,
// elements past the end of the list become black; the default is used only when there are none.
TEST(MaterialArrays, RowsPairElementsAndMarkElementsWithoutColour) {
    struct Row {
        const char* name;
        std::vector<Point3> colours;
        std::vector<double> transparency;  // one per element
        const char* data;
    };
    // Three colours with four or five elements put the last coloured element and the first black
    // one on the same row, the place where the writer changes source within a row. The last case
    // shows that nothing is clamped: transparency 1.5 gives -0.5000.
    const Row rows[] = {
        {"one coloured element", {{1, 0, 0}}, {0.25},
         "GLfloat diffMatScene0000[]=\n{\n\t1.0000, 0.0000, 0.0000, 0.7500\n};\n"},
        {"two coloured elements", {{1, 0, 0}, {0, 1, 0}}, {0.3, 0.0},
         "GLfloat diffMatScene0000[]=\n{\n"
         "\t1.0000, 0.0000, 0.0000, 0.7000, 0.0000, 1.0000, 0.0000, 1.0000\n};\n"},
        {"four elements, two coloured", {{1, 0, 0}, {0, 1, 0}}, {0.0, 0.1, 0.2, 0.4},
         "GLfloat diffMatScene0000[]=\n{\n"
         "\t1.0000, 0.0000, 0.0000, 1.0000, 0.0000, 1.0000, 0.0000, 0.9000,\n"
         "\t0.0000, 0.0000, 0.0000, 0.8000, 0.0000, 0.0000, 0.0000, 0.6000\n};\n"},
        {"five elements, three coloured", {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}, {0.7, 0.8, 0.9}},
         {0.0, 0.0, 0.5, 0.25, 0.75},
         "GLfloat diffMatScene0000[]=\n{\n"
         "\t0.1000, 0.2000, 0.3000, 1.0000, 0.4000, 0.5000, 0.6000, 1.0000,\n"
         "\t0.7000, 0.8000, 0.9000, 0.5000, 0.0000, 0.0000, 0.0000, 0.7500,\n"
         "\t0.0000, 0.0000, 0.0000, 0.2500\n};\n"},
        {"the mixed row as the last row", {{1, 1, 1}, {0, 0, 1}, {1, 0, 1}},
         {0.0, 0.0, 0.0, 0.0},
         "GLfloat diffMatScene0000[]=\n{\n"
         "\t1.0000, 1.0000, 1.0000, 1.0000, 0.0000, 0.0000, 1.0000, 1.0000,\n"
         "\t1.0000, 0.0000, 1.0000, 1.0000, 0.0000, 0.0000, 0.0000, 1.0000\n};\n"},
        {"no colour: every element gets the default", {}, {0.0, 0.5, 0.0},
         "GLfloat diffMatScene0000[]=\n{\n"
         "\t0.8000, 0.8000, 0.8000, 1.0000, 0.8000, 0.8000, 0.8000, 0.5000,\n"
         "\t0.8000, 0.8000, 0.8000, 1.0000\n};\n"},
        {"values outside 0 to 1 are written unchanged", {{2, -1, 0.5}}, {1.5},
         "GLfloat diffMatScene0000[]=\n{\n\t2.0000, -1.0000, 0.5000, -0.5000\n};\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestRun test("");
        // data() of an empty vector may or may not be null, so the null pointer is chosen here to
        // make the case without colours the same everywhere.
        const Point3* colours = row.colours.empty() ? nullptr : row.colours.data();
        // The element count comes from the transparency list, which must therefore hold one value
        // per element, while the colour list may be shorter.
        EXPECT_EQ(WriteMaterialArray(test.run, colours, static_cast<int>(row.colours.size()),
                                     static_cast<int>(row.transparency.size()),
                                     row.transparency.data(), kGrey, "diffMatScene0000"),
                  Ok);
        EXPECT_EQ(test.Header(), "extern GLfloat diffMatScene0000[];\n");
        EXPECT_EQ(test.Data(), row.data);
        EXPECT_EQ(test.Code(), "");
    }
}

// The declaration is written first, so its failure must end the call before the definition is
// started. An empty data output proves that.
TEST(MaterialArrays, AFailedHeaderWriteLeavesTheDataFileAlone) {
    TestRun test("");
    test.run.output.file[HeaderFile].failed = true;
    const double transparency[] = {0.0};
    EXPECT_EQ(WriteMaterialArray(test.run, nullptr, 0, 1, transparency, kGrey, "ambMatScene0000"),
              HeaderWriteError);
    EXPECT_EQ(test.Data(), "");
}

TEST(MaterialArrays, AFailedDataWriteIsADataWriteError) {
    TestRun test("");
    test.run.output.file[DataFile].failed = true;
    const double transparency[] = {0.0, 0.0, 0.0};
    EXPECT_EQ(WriteMaterialArray(test.run, nullptr, 0, 3, transparency, kGrey, "ambMatScene0000"),
              DataWriteError);
    // The declaration went out before the data write failed and is not taken back.
    EXPECT_EQ(test.Header(), "extern GLfloat ambMatScene0000[];\n");
}

// The names the Material writes its arrays under are the names the shapes
// draw with: both come from one maker, and so do the lines naming them.
TEST(MaterialArrays, ColourArrayNamesAndTheirMaterialLines) {
    struct Row {
        const char* name;
        int block;
        const char* after;
        const char* blockName;
        const char* diffuseName;
        const char* lines;
    };
    // Block numbers are padded to four digits but not cut, so 0 gives 0000 and 12345 keeps its
    // five. The offset text follows the array name directly, inside the call's closing bracket.
    const Row rows[] = {
        {"first block, whole arrays", 0, "", "MatCube0000", "diffMatCube0000",
         "\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatCube0000);\n"
         "\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatCube0000);\n"
         "\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatCube0000);\n"
         "\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatCube0000);\n"},
        {"more than four digits, with an offset", 12345, "+8", "MatCube12345",
         "diffMatCube12345",
         "\tglMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatCube12345+8);\n"
         "\tglMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatCube12345+8);\n"
         "\tglMaterialfv(_MAT_FACE, GL_SPECULAR, specMatCube12345+8);\n"
         "\tglMaterialfv(_MAT_FACE, GL_EMISSION, emissMatCube12345+8);\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MaterialBlockName("Cube", row.block), row.blockName);
        EXPECT_EQ(ColourArrayName("Cube", DiffuseArray, row.block), row.diffuseName);
        TestRun test("");
        EXPECT_EQ(WriteColourArrayLines(CodeOut(test.run), "\t", "Cube", row.block, row.after), Ok);
        EXPECT_EQ(test.Code(), row.lines);
        // The per-vertex material lines of a shape start the same way.
        std::string started;
        // The cast needs the ColourArray values to run from 0 without gaps. Comparing the joined
        // text with the expected lines also fixes their order: ambient, diffuse, specular,
        // emission.
        for (int array = 0; array < kColourArrays; ++array) {
            started += "\t" +
                       ColourArrayLineStart("Cube", static_cast<ColourArray>(array), row.block) +
                       row.after + ");\n";
        }
        EXPECT_EQ(started, row.lines);
    }
}

}  // namespace
}  // namespace meshcode
