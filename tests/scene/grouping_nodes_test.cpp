/*
 * Converts small VRML scenes to OpenGL drawing code and checks what is written for grouping nodes,
 * levels of detail and DEF names. Each Conversion takes a whole scene with kHeader in front, plus
 * switches such as -x, and holds the error text, the exit code and the written code of that run.
 * The first two tables compare exact text, tabs and blanks included. The tests for -x compare the
 * output of two scenes that must draw alike, so their expected text comes from a second
 * conversion.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;

const std::string kHeader = "#VRML V1.0 ascii\n";

// Used by the first table; later tests declare a local Row that hides this one.
struct Row {
    const char* name;
    const char* input;  // after the header line
    const char* body;   // the drawing function's translated statements
};

// Each case is a whole file; the body is what the translation writes between
// the opening and the closing frame.
TEST(GroupingNodes, WriteTheirBracketsAndComments) {
    // A Separator at depth n is indented by n + 1 tabs: two for an outer one, three for one inside
    // it. A Group does not raise the depth, so the comments of a named Group stand at the indent
    // of what surrounds it. The DEF comments enclose the push and pop lines and close in reverse
    // order. A name that holds the end mark of a C comment gets a blank inside the mark, or the
    // rest of the name would land in the code.
    const Row rows[] = {
        {"plain separator", "Separator {\n}\n",
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"},
        {"group without a name writes nothing", "Group {\n}\nSwitch {\n}\nTransformSeparator {\n}\n",
         ""},
        {"named separator holding a named group",
         "DEF Body Separator {\n  DEF Arm Group {\n  }\n}\n",
         "\t\t/*** Start of DEF: Body { ***/\n"
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\t/*** Start of DEF: Arm  { ***/\n"
         "\t\t/*** End of DEF: Arm } ***/\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"
         "\t\t/*** End of DEF: Body } ***/\n"},
        {"nested separators indent one level deeper", "Separator {\nSeparator {\n}\n}\n",
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\t\tglPushMatrix();\n"
         "\t\t\tglPopMatrix();\n\t\t\tglPopAttrib();\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"},
        {"LOD keeps its first Separator child",
         "LOD {\n  range [ 10, 20 ]\n  Separator {\n    Separator {\n    }\n  }\n"
         "  Separator {\n    Separator {\n    }\n  }\n  Separator {\n  }\n}\n",
         "\t/*** Start of ACTIVE Level of Detail (01) { ***/\n"
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\t\tglPushMatrix();\n"
         "\t\t\tglPopMatrix();\n\t\t\tglPopAttrib();\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"
         "\t/*** End of ACTIVE Level of Detail (01) } ***/\n"
         "\t/*** INACTIVE Level of Detail (02) (IGNORED) ***/\n"
         "\t/*** INACTIVE Level of Detail (03) (IGNORED) ***/\n"},
        {"named LOD and a named group around its children are both closed",
         "Separator {\nDEF L LOD {\nDEF G Group {\nSeparator {\n}\nSeparator {\n}\n}\n}\n}\n",
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\t/*** Start of DEF: L  { ***/\n"
         "\t\t/*** Start of DEF: G  { ***/\n"
         "\t\t/*** Start of ACTIVE Level of Detail (01) { ***/\n"
         "\t\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\t\tglPushMatrix();\n"
         "\t\t\tglPopMatrix();\n\t\t\tglPopAttrib();\n"
         "\t\t/*** End of ACTIVE Level of Detail (01) } ***/\n"
         "\t\t/*** INACTIVE Level of Detail (02) (IGNORED) ***/\n"
         "\t\t/*** End of DEF: G } ***/\n"
         "\t\t/*** End of DEF: L } ***/\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"},
        {"LOD without Separator children is translated whole",
         "LOD {\n  Group {\n    DEF A Group {\n    }\n  }\n}\n",
         "\t/*** Start of DEF: A  { ***/\n\t/*** End of DEF: A } ***/\n"},
        {"Separator inside a Group inside an LOD is a child",
         "LOD {\n Group {\n  Separator {\n  }\n  Separator {\n  }\n }\n}\n",
         "\t/*** Start of ACTIVE Level of Detail (01) { ***/\n"
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"
         "\t/*** End of ACTIVE Level of Detail (01) } ***/\n"
         "\t/*** INACTIVE Level of Detail (02) (IGNORED) ***/\n"},
        {"content of an INACTIVE child is skipped",
         "LOD {\n Separator {\n }\n Separator {\n  DEF M Material { diffuseColor 1 0 0 }\n"
         "  DEF H Group {\n  }\n }\n}\n",
         "\t/*** Start of ACTIVE Level of Detail (01) { ***/\n"
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"
         "\t/*** End of ACTIVE Level of Detail (01) } ***/\n"
         "\t/*** INACTIVE Level of Detail (02) (IGNORED) ***/\n"
         "\t\t/*** DEF: M (IGNORED!) ***/\n"},
        {"two braces on one line close one", "Separator {\nSeparator {\n} }\n}\n",
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\t\tglPushMatrix();\n"
         "\t\t\tglPopMatrix();\n\t\t\tglPopAttrib();\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"},
        {"closing-mark in a DEF name cannot end the comment", "DEF a*/b Separator {\n}\n",
         "\t\t/*** Start of DEF: a* /b { ***/\n"
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\tglPopMatrix();\n\t\tglPopAttrib();\n"
         "\t\t/*** End of DEF: a* /b } ***/\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input);
        // The row with two closing braces on one line depends on this check. That line closes one
        // Separator, and the brace on the next line closes the outer one. If both were counted,
        // the last brace would be one too many and end the run with code 3.
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.result.code, 0);
        EXPECT_EQ(DrawingBody(run.code), row.body);
    }
}

struct FailureRow {
    const char* name;
    std::string input;
    // The statements already translated when the run stopped.
    std::string body;
    std::string err;
    // The exit code, which is also the number in the last line of err.
    int code;
};

TEST(GroupingNodes, RefuseBadStructure) {
    // The bodies show when each refusal happens. An extra closing brace has its pop lines written
    // before it is refused. Missing braces are noticed at the end of the input, so the push lines
    // are already there and the message counts the levels still open: 2 close braces were, 1 close
    // brace was. The last row has two braces of each kind, yet with the keyword parted from its
    // brace the run ends one close short.
    const FailureRow rows[] = {
        {"extra closing brace at level 0", "}\n", "\tglPopMatrix();\n\tglPopAttrib();\n",
         "Found more close braces than open braces (syntax error?)\n"
         "Error code 3 detected - aborted\n",
         3},
        {"nested LOD", "LOD {\nSeparator {\nLOD {\n}\n}\n}\n",
         "\t/*** Start of ACTIVE Level of Detail (01) { ***/\n"
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n",
         "Nested LOD nodes are not supported\nError code 5 detected - aborted\n", 5},
        {"two unclosed levels", "Separator {\nSeparator {\n",
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n"
         "\t\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\t\tglPushMatrix();\n",
         "2 close braces were not found - corrupt input file?\nError code 3 detected - aborted\n",
         3},
        {"keyword and brace on different lines", "Separator\n{\n Separator {\n }\n}\n",
         "\t\tglPushAttrib(GL_ALL_ATTRIB_BITS);\n\t\tglPushMatrix();\n",
         "1 close brace was not found - corrupt input file?\nError code 3 detected - aborted\n",
         3},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input);
        EXPECT_EQ(run.result.err, row.err);
        EXPECT_EQ(run.result.code, row.code);
        EXPECT_EQ(run.translated, row.body);
    }
}

TEST(GroupingNodes, NestingStopsBeforeLevelOneHundred) {
    std::string deepest;
    for (int i = 0; i < 99; ++i) deepest += "Separator {\n";
    for (int i = 0; i < 99; ++i) deepest += "}\n";
    Conversion fits(kHeader + deepest);
    EXPECT_EQ(fits.result.code, 0);
    // Separator 99 is indented by 99 + 1 = 100 tabs, so this finds the deepest level allowed.
    EXPECT_NE(fits.code.find(std::string(100, '\t') + "glPushMatrix();\n"), std::string::npos);

    std::string tooDeep;
    // No closing braces follow, so the error text matters here as well as the code: missing braces
    // would also end with code 3, but with another message.
    for (int i = 0; i < 101; ++i) tooDeep += "Separator {\n";
    Conversion refused(kHeader + tooDeep);
    EXPECT_EQ(refused.result.code, 3);
    EXPECT_EQ(refused.result.err,
              "Separator nodes nested deeper than 99 levels are not supported\n"
              "Error code 3 detected - aborted\n");
    // Separator 100 would be indented by 101 tabs, and a deeper one would contain that run of tabs
    // too, so one search rules them all out.
    EXPECT_EQ(refused.code.find(std::string(101, '\t') + "glPush"), std::string::npos);
}

TEST(GroupingNodes, FiftyFirstDefInOneLevelIsWarnedAndNotClosed) {
    std::string input = kHeader;
    // Nested Groups share one indent level, so all 51 names, G0 to G50, are open on the same level
    // at once.
    for (int i = 0; i < 51; ++i) input += "DEF G" + std::to_string(i) + " Group {\n";
    for (int i = 0; i < 51; ++i) input += "}\n";
    Conversion run(input);
    // Running out of room for names gives a warning and does not fail the conversion.
    EXPECT_EQ(run.result.code, 0);
    EXPECT_EQ(run.result.err, "Warning: Maximum number of DEFs per indent reached ignoring: G50\n");
    std::string expected;
    // The start comment is written for every name, also for G50, which has no room.
    for (int i = 0; i < 51; ++i) expected += "\t/*** Start of DEF: G" + std::to_string(i) + "  { ***/\n";
    // The innermost node closes first, so the end comments run from G49 down to G0. The closing
    // brace of G50 writes nothing.
    for (int i = 49; i >= 0; --i) expected += "\t/*** End of DEF: G" + std::to_string(i) + " } ***/\n";
    EXPECT_EQ(DrawingBody(run.code), expected);
}

// Under -x a WWWAnchor draws its children like a Group, its own fields
// skipped; without -x it is skipped with its children, like any node
// without a row.
TEST(GroupingNodes, WwwAnchorDrawsItsChildrenLikeAGroupUnderWholeSceneMode) {
    // One face whose corners come out as glVertex3f calls; the searches for that call tell a drawn
    // square from a skipped one.
    const std::string square =
        "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
        "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n}\n";
    const std::string fields =
        " name \"http://example.org/a.wrl\"\n description \"a link\"\n map NONE\n";
    // The last row uses the named anchor again after a Translation, so USE has to repeat the
    // children of an anchor just as it does for a Group.
    struct Row {
        const char* name;
        std::string anchor;  // the scene with the anchor
        std::string group;   // the same scene with a Group instead
        // A skipped node with a DEF name can leave a comment of its own, so the named rows keep an
        // empty anchor here; an unnamed one can be left out altogether.
        std::string without; // the same scene with an empty anchor or none
    } rows[] = {
        {"children", "Separator {\nWWWAnchor {\n" + fields + square + "}\n}\n",
         "Separator {\nGroup {\n" + square + "}\n}\n", "Separator {\n}\n"},
        {"named", "Separator {\nDEF Link WWWAnchor {\n" + fields + square + "}\n}\n",
         "Separator {\nDEF Link Group {\n" + square + "}\n}\n",
         "Separator {\nDEF Link WWWAnchor {\n}\n}\n"},
        {"nested with a Separator",
         "Separator {\nWWWAnchor {\n" + fields + "WWWAnchor {\n" + fields +
             "Separator {\n" + square + "}\n}\n" + square + "}\n}\n",
         "Separator {\nGroup {\nGroup {\nSeparator {\n" + square + "}\n}\n" + square +
             "}\n}\n",
         "Separator {\n}\n"},
        {"used again", "Separator {\nDEF Link WWWAnchor {\n" + fields + square +
                           "}\nTranslation { translation 2 0 0 }\nUSE Link\n}\n",
         "Separator {\nDEF Link Group {\n" + square +
             "}\nTranslation { translation 2 0 0 }\nUSE Link\n}\n",
         "Separator {\nDEF Link WWWAnchor {\n}\n"
         "Translation { translation 2 0 0 }\nUSE Link\n}\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion anchor(kHeader + row.anchor, {"-x"});
        Conversion group(kHeader + row.group, {"-x"});
        ASSERT_EQ(0, anchor.result.code) << anchor.result.err;
        ASSERT_EQ(0, group.result.code) << group.result.err;
        // Two bodies without any drawing would be equal as well, so the square has to be found
        // before the comparison means anything.
        EXPECT_NE(std::string::npos, anchor.code.find("glVertex3f("));
        EXPECT_EQ(DrawingBody(group.code), DrawingBody(anchor.code));
        EXPECT_EQ(group.data, anchor.data);
        EXPECT_EQ(group.result.err, anchor.result.err);
        Conversion classic(kHeader + row.anchor);
        // Comparing with a second run shows that what a skipped anchor leaves behind does not
        // depend on its content.
        Conversion left(kHeader + row.without);
        ASSERT_EQ(0, classic.result.code) << classic.result.err;
        EXPECT_EQ(std::string::npos, classic.code.find("glVertex3f("));
        EXPECT_EQ(DrawingBody(left.code), DrawingBody(classic.code));
    }
}

// Under -x a keyword written against its opening brace names its node as if
// a blank stood between them; without -x the node is skipped as unknown.
TEST(GroupingNodes, KeywordAgainstItsBraceNamesItsNodeUnderWholeSceneMode) {
    const std::string square =
        "Coordinate3{ point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
        "IndexedFaceSet{\n coordIndex [ 0, 1, 2, 3, -1 ]\n}\n";
    struct Row {
        const char* name;
        std::string joined;  // keywords against their braces
        std::string spaced;  // the same with a blank before each brace
    } rows[] = {
        {"Group", "Group{\n" + square + "}\n", "Group {\n" + square + "}\n"},
        {"named Separator", "DEF S Separator{\n" + square + "}\n",
         "DEF S Separator {\n" + square + "}\n"},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        // row.spaced has a blank before its outer brace only, since the square inside it still has
        // its braces against the keywords. The loop adds the missing ones.
        std::string spacedSquare = row.spaced;
        // An inserted blank moves the brace from at to at + 1, so the search goes on at at + 2,
        // just behind it. In the Group row the brace at 6 already has its blank and the search
        // resumes at 8; the brace of Coordinate3 at 19 moves to 20 and the search resumes at 21.
        // Where nothing is inserted, one character after the brace goes unexamined, here a blank
        // or a line end.
        for (std::size_t at = spacedSquare.find("{"); at != std::string::npos;
             at = spacedSquare.find("{", at + 2)) {
            // Looking at at - 1 needs a character before the brace, which holds because these
            // scenes begin with a keyword.
            if (spacedSquare[at - 1] != ' ') spacedSquare.insert(at, " ");
        }
        Conversion joined(kHeader + row.joined, {"-x"});
        Conversion spaced(kHeader + spacedSquare, {"-x"});
        ASSERT_EQ(0, joined.result.code) << joined.result.err;
        ASSERT_EQ(0, spaced.result.code) << spaced.result.err;
        EXPECT_NE(std::string::npos, joined.code.find("glVertex3f("));
        EXPECT_EQ(DrawingBody(spaced.code), DrawingBody(joined.code));
        Conversion classic(kHeader + row.joined);
        // Skipping an unknown node is no error, so the exit code stays 0 and only the vertices are
        // missing.
        ASSERT_EQ(0, classic.result.code) << classic.result.err;
        EXPECT_EQ(std::string::npos, classic.code.find("glVertex3f("));
    }
}

}  // namespace
}  // namespace meshcode
