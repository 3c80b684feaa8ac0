/*
 * Checks the indent strings that generated lines begin with, and the progress lines about making
 * and releasing them. One table of settings drives two tests: the first sets the options directly
 * and inspects the entries, the second passes the matching switches to a whole run and looks at
 * its output. The remaining tests cover sample widths and the release of the table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/run.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::RunConverter;
using testing::TempDir;
using testing::WriteFile;

// One indent setting in two forms, as command-line switches and as option values, with the strings
// and the progress line both should produce.
struct FillerRow {
    const char* name;
    std::vector<std::string> switches;
    // In this field and the next, -1 stands for a tab and zero or more is a number of spaces.
    int indentBase;
    int indentStep;
    std::string base;  // entry 0
    std::string step;  // added per level
    std::string progress;
};

const FillerRow kFillerRows[] = {
    {"defaults", {}, -1, -1, "\t", "\t",
     "generating fillers of TABS with a base filler of TABS\n"},
    {"-f4 -b3", {"-f4", "-b3"}, 3, 4, "   ", "    ",
     "generating fillers of size: 4 with a base filler of: 3\n"},
    {"-ft -b2", {"-ft", "-b2"}, 2, -1, "  ", "\t",
     "generating fillers of TABS with a base filler of: 2\n"},
    {"-f2 -bt", {"-f2", "-bt"}, -1, 2, "\t", "  ",
     "generating fillers of size: 2 with a base filler of TABS\n"},
    {"-f0 -b0", {"-f0", "-b0"}, 0, 0, "", "",
     "generating fillers of size: 0 with a base filler of: 0\n"},
};

// Entry k is the base followed by k steps, for every depth a writer can ask.
TEST(Fillers, EveryEntryFromZeroToOneHundred) {
    for (const FillerRow& row : kFillerRows) {
        SCOPED_TRACE(row.name);
        Options options;
        options.indentBase = row.indentBase;
        options.indentStep = row.indentStep;
        testing::TestRun test("#VRML V1.0 ascii\n", options);
        std::string expected = row.base;
        for (int k = 0; k <= 100; ++k) {
            SCOPED_TRACE(k);
            // With -f0 -b0 the entries are empty strings, but they must still not be null.
            ASSERT_NE(Filler(test.run, k), nullptr);
            EXPECT_EQ(std::string(Filler(test.run, k)), expected);
            EXPECT_EQ(FillerText(test.run, k), expected);
            // Adding the step after each check keeps the expected text in line with k: for -f4
            // -b3, entry 2 is 3 + 2 * 4 = 11 spaces.
            expected += row.step;
        }
        // Deeper lines take the last entry, with its length.
        EXPECT_EQ(FillerText(test.run, 150), std::string(Filler(test.run, 100)));
    }
}

TEST(Fillers, SampleEntriesOfMixedSettings) {
    Options options;
    options.indentBase = 3;
    options.indentStep = 4;
    testing::TestRun test("#VRML V1.0 ascii\n", options);
    // The width is base plus depth times step: 3 + 4 = 7 here, then 3 + 396 = 399 and 3 + 400 =
    // 403.
    EXPECT_EQ(std::string(Filler(test.run, 1)), std::string(7, ' '));
    EXPECT_EQ(std::string(Filler(test.run, 99)), std::string(399, ' '));
    EXPECT_EQ(std::string(Filler(test.run, 100)), std::string(403, ' '));
}

TEST(Fillers, ReleaseEmptiesTheTableOnce) {
    Options options;
    options.debugOutput = true;
    testing::TestRun test("#VRML V1.0 ascii\n", options);
    ReleaseFillers(test.run);
    // Both the block and the entries are cleared, so no entry is left pointing into released
    // memory.
    EXPECT_EQ(test.run.fillers.block, nullptr);
    EXPECT_EQ(test.run.fillers.entry[0], nullptr);
    ReleaseFillers(test.run);  // nothing left: no second line
    EXPECT_EQ(test.Out(), "deleted fillers\n");
}

// With -d the filler line is the first progress line of a run and
// "deleted fillers" the last; the base shows in the frames.
TEST(Fillers, ProgressLinesAndBaseOfAWholeRun) {
    for (const FillerRow& row : kFillerRows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), "#VRML V1.0 ascii\n");
        std::vector<std::string> args = row.switches;
        args.insert(args.end(), {"-d", "scene.wrl", "code.c", "head.h", "data.c"});
        testing::RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, row.progress + "deleted fillers\n");
        EXPECT_EQ(result.err, "");
        const std::string code = testing::ReadFile(dir.File("code.c"));
        // The frame's first call sits at entry 0, so the base alone precedes it.
        EXPECT_NE(code.find("{\n" + row.base + "glPushAttrib(GL_ALL_ATTRIB_BITS);\n"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace meshcode
