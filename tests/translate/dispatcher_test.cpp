/*
 * Feeds small scenes to the translator and checks which table row a line reaches, what the
 * handlers print in what order, and how a run ends when braces stay open. Most tests convert a
 * whole text and compare the captured output and exit code; the node table test builds the table
 * and searches it directly. The last test joins both ways: it walks the table built for a set of
 * switches and converts a probe scene for each row under those same switches, so table and
 * handlers are checked against each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

using testing::Conversion;

// With -d every handler announces itself, which shows which row a line
// matched without depending on what the handlers write.
TEST(Dispatcher, PicksTheFirstRowWhoseKeywordStandsAsAWord) {
    struct Row {
        const char* name;
        const char* line;
        const char* progress;  // the handler's first progress line
    };
    // NormalBinding shows the word rule: Normal is followed by a letter, so its row fails, and the
    // search goes on down to the row of the brace, whose handler prints the generic line. In "Info
    // Separator {" both words stand alone, and Separator wins because its row comes earlier in the
    // table.
    const Row rows[] = {
        {"TransformSeparator is not Separator", "TransformSeparator {\n", "Sub Indentation Found!\n"},
        {"brace glued to the keyword", "Separator{\n", "Generic Node Found!\n"},
        {"binding nodes are not Normal or Material", "NormalBinding { value DEFAULT }\n",
         "Generic Node Found!\n"},
        {"material binding", "MaterialBinding { value PER_FACE }\n", "Generic Node Found!\n"},
        {"lower case matches nothing but the brace", "separator {\n", "Generic Node Found!\n"},
        {"row order beats position in the line", "Info Separator {\n", "Indentation Found!\n"},
        {"carriage return ends a word", "Separator {\r\n", "Indentation Found!\n"},
        {"bytes above 127 are separators", "\xa0Separator\xa0{\n", "Indentation Found!\n"},
        {"keyword at the end of the line", "Group\n", "Sub Indentation Found!\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without -x the binding nodes have no row of their own. Most of these lines also leave a
        // node open, so the exit code says nothing about the match and is not compared.
        Conversion run(std::string("#VRML V1.0 ascii\n") + row.line, {"-d"});
        const std::string fillers = "generating fillers of TABS with a base filler of TABS\n";
        // This must stop the test on a mismatch: substr below throws when the output is shorter
        // than the filler line.
        ASSERT_EQ(run.result.out.compare(0, fillers.size(), fillers), 0) << run.result.out;
        std::string rest = run.result.out.substr(fillers.size());
        // If no line end follows, npos + 1 wraps to 0, the piece is empty and the comparison fails
        // with a readable difference.
        EXPECT_EQ(rest.substr(0, rest.find('\n') + 1), row.progress);
    }
}

TEST(Dispatcher, ProgressLinesOfASmallFileComeInOrder) {
    Conversion run(
        "#VRML V1.0 ascii\n"
        "DEF Root Separator {\n"
        "  Group {\n"
        "    PointLight { on TRUE }\n"
        "  }\n"
        "}\n",
        {"-d"});
    EXPECT_EQ(run.result.code, 0);
    // Closing lines mirror the opening ones from the inside out, and the DEF of the Separator is
    // released after its level closes. PointLight has no row, so its brace is consumed by the
    // generic handler and does not close the Group.
    EXPECT_EQ(run.result.out,
              "generating fillers of TABS with a base filler of TABS\n"
              "Indentation Found!\n"
              "\tAdded DEF[1][000]!\n"
              "Sub Indentation Found!\n"
              "Generic Node Found!\n"
              "\tClose Parent Brace found!\n"
              "Sub Indentation Close Found!\n"
              "Indentation Close Found!\n"
              "\tDeallocated DEF[1][000]!\n"
              "deleted fillers\n");
}

TEST(Dispatcher, OpenLevelsAreReleasedAtTheEndOfInput) {
    Conversion run(
        "#VRML V1.0 ascii\n"
        "DEF A Separator {\n"
        "DEF B Separator {\n",
        {"-d"});
    EXPECT_EQ(run.result.code, 3);
    // The first index follows the open Separators, 1 for A and 2 for B, while the second starts
    // again at 000 in each level. The clean-up runs from level 1 upwards, and the fillers are
    // still deleted last although the run fails with code 3.
    EXPECT_EQ(run.result.out,
              "generating fillers of TABS with a base filler of TABS\n"
              "Indentation Found!\n"
              "\tAdded DEF[1][000]!\n"
              "Indentation Found!\n"
              "\tAdded DEF[2][000]!\n"
              "Safety Net: deallocated DEF[1][000]!\n"
              "Safety Net: deallocated DEF[2][000]!\n"
              "deleted fillers\n");
}

// Under -x a file cut inside a Group, Switch, LOD or WWWAnchor is cut off
// like one cut inside a Separator; without -x such a cut still converts.
TEST(Dispatcher, OpenSubBracesAtTheEndOfInputAreMissingBracesUnderWholeSceneMode) {
    struct Row {
        const char* name;
        const char* body;
        int missing;  // braces reported under -x
    };
    // The count covers braces still open at the end: in the LOD row the inner Separator and its
    // Cube are closed, which leaves 1.
    const Row rows[] = {
        {"a Group", "Group {\n Cube { }\n", 1},
        {"a Switch in a Group", "Group {\n Switch { whichChild 0\n  Cube { }\n", 2},
        {"a WWWAnchor in a Separator", "Separator {\n WWWAnchor {\n", 2},
        {"an LOD", "LOD {\n Separator {\n  Cube { }\n }\n", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string input = std::string("#VRML V1.0 ascii\n") + row.body;
        Conversion whole(input, {"-x"});
        EXPECT_EQ(whole.result.code, 3);
        const std::string count = std::to_string(row.missing);
        const std::string message =
            row.missing == 1 ? "1 close brace was not found - corrupt input file?\n"
                             : count + " close braces were not found - corrupt input file?\n";
        const int lines = static_cast<int>(std::count(input.begin(), input.end(), '\n'));
        EXPECT_EQ(whole.result.err, message + "at line " + std::to_string(lines) +
                                        " of scene.wrl\nError code 3 detected - aborted\n");
        // An open Separator ends with code 3 without -x as well, so the row that starts with one
        // has no classic success to check. The LOD row stays in, since its Separator is closed.
        if (std::string(row.body).rfind("Separator", 0) == 0) continue;
        Conversion classic(input);
        EXPECT_EQ(classic.result.code, 0) << classic.result.err;
    }
}

// Levels 2 and 3 inherit level 1's points; the array is released once, by
// its owner, when the input ends with all three open.
TEST(Dispatcher, InheritedArraysAreReleasedOnceAtTheEndOfInput) {
    Conversion run(
        "#VRML V1.0 ascii\n"
        "Separator {\n"
        "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
        "Separator {\n"
        "Separator {\n",
        {"-d"});
    EXPECT_EQ(run.result.code, 3);
    EXPECT_EQ(run.result.err,
              "3 close braces were not found - corrupt input file?\n"
              "Error code 3 detected - aborted\n");
    const std::string out = run.result.out;
    const std::string release = "Safety Net: deallocated Coordinate3 array!\n";
    std::size_t first = out.find(release);
    // The search below starts at first + 1, which would wrap to 0 if nothing had been found.
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(release, first + 1), std::string::npos) << out;
}

// The table as the translator builds it for each combination of the
// switches that shape it: order, lengths, which rows skip their node, and
// which row a line finds.
TEST(NodeTable, RowsFollowTheirFixedOrderAsTheOptionsShapeThem) {
    // The brace rows must stay last. The first matching row wins, so with "{" further up,
    // "Separator {" would be taken for a generic node.
    const std::vector<std::string> classic = {"Separator",
                                              "Group",
                                              "Switch",
                                              "LOD",
                                              "TransformSeparator",
                                              "Coordinate3",
                                              "ShapeHints",
                                              "IndexedFaceSet",
                                              "IndexedLineSet",
                                              "Normal",
                                              "Material",
                                              "Transform",
                                              "Translation",
                                              "Rotation",
                                              "Scale",
                                              "MatrixTransform",
                                              "Info",
                                              "{",
                                              "}"};
    // The two brace rows are dropped and added again behind the new keywords, which turns 19 rows
    // into 26 and keeps "Cube {" from matching the brace first.
    std::vector<std::string> wholeScene(classic.begin(), classic.end() - 2);
    wholeScene.insert(wholeScene.end(), {"Cube", "Sphere", "Cone", "Cylinder", "MaterialBinding",
                                         "NormalBinding", "WWWAnchor", "{", "}"});
    struct Row {
        const char* name;
        bool includeTransforms;
        bool wholeScene;
        const std::vector<std::string>& keywords;
        const char* cubeLineFinds;  // the row "Cube {" matches
    };
    const Row rows[] = {
        {"no switch", false, false, classic, "{"},
        {"-it", true, false, classic, "{"},
        {"-x", false, true, wholeScene, "Cube"},
        {"-x -it", true, true, wholeScene, "Cube"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options options;
        options.includeTransforms = row.includeTransforms;
        options.wholeScene = row.wholeScene;
        const NodeTable table = BuildNodeTable(options);
        std::vector<std::string> keywords;
        // A row with a null keyword ends the table.
        for (const NodeEntry* entry = table.row; entry->keyword != nullptr; ++entry) {
            keywords.push_back(entry->keyword);
            EXPECT_EQ(entry->length, std::strlen(entry->keyword)) << entry->keyword;
            // The comparison below works both ways: a row that should skip its node but has a real
            // handler fails, and so does a row that skips without being listed here.
            const bool skipped = entry->kind == OpenBraceKind ||
                                 (entry->kind == TransformKind && !row.includeTransforms);
            EXPECT_EQ(entry->handler == HandleIgnoredNode, skipped) << entry->keyword;
        }
        EXPECT_EQ(keywords, row.keywords);
        const char* keyword = nullptr;
        const NodeEntry* found = FindFirstRow("Info Separator {\n", table, keyword);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->keyword, "Separator");  // row order beats position in the line
        found = FindFirstRow("Cube {\n", table, keyword);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->keyword, row.cubeLineFinds);
    }
}

// Each row's handler keeps the end rule the table names for it: the node
// cut off by the end of the input, and its closing brace with text after it.
TEST(Dispatcher, EveryHandlerEndsItsNodeByTheRuleNamedForIt) {
    struct Outcome {
        NodeEnd end;
        int atEnd;      // code when the input ends inside the node
        int textAfter;  // code when "} x" closes it
        // The same under -x, which reports an open group at the end like an
        // open level and reads the "x" after a face set's brace as a line
        // of its own.
        int wholeSceneAtEnd;
        int wholeSceneTextAfter;
    };
    // Read a row as its four codes. A face set cut off after its index arrays gives 12 in either
    // mode, while text after its brace gives 3 without -x and 0 with it. A sub brace differs only
    // at the end of input, 0 against 3. ClosesScope has no entry because the closing brace row is
    // handled before the lookup.
    const Outcome outcomes[] = {
        {NodeEnd::OpensLevel, 3, 0, 3, 0},     {NodeEnd::OpensSubBrace, 0, 0, 3, 0},
        {NodeEnd::BraceEndsLine, 3, 3, 3, 3}, {NodeEnd::IndexArrays, 12, 3, 12, 0},
        {NodeEnd::BraceOrEnd, 0, 0, 0, 0},    {NodeEnd::BraceBeforeEnd, 12, 0, 12, 0},
        {NodeEnd::BracesCounted, 3, 0, 3, 0},
    };
    struct Mode {
        const char* name;
        std::vector<std::string> switches;
    };
    const Mode modes[] = {{"no switch", {}}, {"-it", {"-it"}}, {"-x -it", {"-x", "-it"}}};
    int probed = 0;
    for (const Mode& mode : modes) {
        Options options;
        // The options are derived from the number of switches, so a mode must be empty, -it alone,
        // or -x together with -it. A mode of -x alone would build a table that differs from the
        // one its conversions use.
        options.includeTransforms = mode.switches.size() > 0;
        options.wholeScene = mode.switches.size() > 1;
        const NodeTable table = BuildNodeTable(options);
        for (const NodeEntry* row = table.row; row->keyword != nullptr; ++row) {
            SCOPED_TRACE(std::string(mode.name) + ": " + row->keyword);
            const NodeEnd end = EndRuleOf(row->handler);
            ASSERT_NE(end, NodeEnd::Unnamed);
            if (row->kind == CloseBraceKind) {
                EXPECT_EQ(end, NodeEnd::ClosesScope);
                continue;
            }
            // Stays null for an end rule without an outcome, so a newly named rule stops the test
            // at the assertion instead of being read through a null pointer.
            const Outcome* outcome = nullptr;
            for (const Outcome& o : outcomes) {
                if (o.end == end) outcome = &o;
            }
            ASSERT_NE(outcome, nullptr);
            // A face set reads its index arrays before it looks for its brace.
            const bool indexed = end == NodeEnd::IndexArrays;
            // Builds a node that is opened but not closed, such as "Group {". The row of the
            // opening brace gets a bare brace, since its keyword is the brace itself. A face set
            // also needs a point to refer to; with just one point, index 0 is the one valid choice
            // for its three corners.
            const std::string node =
                std::string("#VRML V1.0 ascii\n") +
                (indexed ? "Coordinate3 { point [ 0 0 0 ] }\n" : "") +
                (row->kind == OpenBraceKind ? "" : std::string(row->keyword) + " ") + "{\n" +
                (indexed ? " coordIndex [ 0, 0, 0, -1 ]\n" : "");
            const bool wholeScene = options.wholeScene;
            EXPECT_EQ(testing::Conversion(node, mode.switches).result.code,
                      wholeScene ? outcome->wholeSceneAtEnd : outcome->atEnd);
            EXPECT_EQ(testing::Conversion(node + "} x\n", mode.switches).result.code,
                      wholeScene ? outcome->wholeSceneTextAfter : outcome->textAfter);
            ++probed;
        }
    }
    // Guards against a walk that ends early. The closing brace row is not probed, so with the
    // lists in the table test above the modes give 18 + 18 + 25 = 61 probes.
    EXPECT_EQ(probed, 3 * (kNodeRows - 1) + kWholeSceneRows);
}

}  // namespace
}  // namespace meshcode
