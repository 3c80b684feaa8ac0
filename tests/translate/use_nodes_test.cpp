#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "translate/scene_text.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::ExpandedDrawingBody;

using namespace testing::scene;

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
         kPoints + "DEF Tri\n" + kFace + "USE Tri\n",
         DefFace(t1, "Tri", Face(t1)) + Use(t1, "Tri", Face(t1))},
        {"the text after the name is read: here the parent's closing brace",
         kPoints + "DEF Tri " + kFace + "Separator {\n USE Tri }\n" + kFace,
         DefFace(t1, "Tri", Face(t1)) + Push(t2) + Use(t2, "Tri", Face(t2)) + Pop(t2) + Face(t1)},
        {"two USEs on one line are both drawn", kPoints + "DEF Tri " + kFace + "USE Tri USE Tri\n",
         DefFace(t1, "Tri", Face(t1)) + Use(t1, "Tri", Face(t1)) + Use(t1, "Tri", Face(t1))},
        {"a USE after a keyword on its line is drawn, as any two nodes on a line are",
         kPoints + "DEF Tri " + kFace + "Separator { USE Tri\n}\n",
         DefFace(t1, "Tri", Face(t1)) + Push(t2) + Use(t2, "Tri", Face(t2)) + Pop(t2)},
        {"the name is made safe for the comment", kPoints + "DEF a*/b " + kFace + "USE a*/b\n",
         DefFace(t1, "a* /b", Face(t1)) + Use(t1, "a* /b", Face(t1))},
        {"the last line may end without a line end", kPoints + "DEF Tri " + kFace + "USE Tri",
         DefFace(t1, "Tri", Face(t1)) + Use(t1, "Tri", Face(t1))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input, {"-x"});
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.result.code, 0);
        EXPECT_EQ(ExpandedDrawingBody(run.code), row.body);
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
    const std::string body = ExpandedDrawingBody(run.code);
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
             Use(t1, "Red",
                 Push(t2) + Face(t2, "1.0000", Materials(t2, "0000", "25.6000")) + Pop(t2)) +
             Face(t1, "1.0000", Materials(t1, "0001", "25.6000")),
         2},
        {"a Material skipped where it stands writes its arrays once, at its first USE",
         kPoints + "Switch {\n DEF Blue Material { diffuseColor 0 0 1 }\n}\n" +
             "Separator {\n USE Blue\n " + kFace + "}\nUSE Blue\n" + kFace,
         Push(t2) + Use(t2, "Blue", "") + Face(t2, "1.0000", Materials(t2, "0000", "25.6000")) +
             Pop(t2) + Use(t1, "Blue", "") + Face(t1, "1.0000", Materials(t1, "0000", "25.6000")),
         1},
        {"a Material without values sets its default colours; read again, it names them",
         kPoints + "Material { diffuseColor 0 1 0 }\nDEF None Material {\n}\nUSE None\n" + kFace,
         t1 + "/*** DEF: None (Material *MatScene0001) ***/\n" + Use(t1, "None", "") +
             Face(t1, "1.0000", Materials(t1, "0001", "25.6000")),
         2},
    };
    for (const MaterialRow& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input, {"-x"});
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.result.code, 0);
        EXPECT_EQ(ExpandedDrawingBody(run.code), row.body);
        EXPECT_EQ(CountOf(run.data, "GLfloat diffMatScene"), row.arrays);
        EXPECT_EQ(CountOf(run.header, "extern GLfloat diffMatScene"), row.arrays);
    }
}

// A Material read again ends where its first reading ended, also where the
// value of a field was sought past the line holding its brace: a USE'd
// Separator then draws what its definition drew, not the node the first
// reading took as values.
TEST(UseNodes, AMaterialReadAgainEndsWhereItsFirstReadingEnded) {
    for (const char* field : {"diffuseColor", "shininess", "transparency"}) {
        SCOPED_TRACE(field);
        const std::string input = kHeader + kPoints + "DEF S Separator {\n Material {\n  " + field +
                                  "\n }\n Coordinate3 { point [ 0 0 1, 1 0 1, 0 1 1 ] }\n " +
                                  kFace + "}\nUSE S\n";
        Conversion run(input, {"-x"});
        ASSERT_EQ(run.result.code, 0) << run.result.err;
        const std::string body = ExpandedDrawingBody(run.code);
        const std::string definition = Between(body, "/*** Start of DEF: S", "/*** End of DEF: S");
        EXPECT_EQ(CountOf(definition, "glVertex3f(0.0000, 1.0000, 0.0000)"), 1u);
        EXPECT_EQ(Between(body, "/*** Start of USE: S", "/*** End of USE: S"), definition);
        EXPECT_EQ(CountOf(run.data, "GLfloat diffMatScene"), 1u);
    }
}

// Children of an LOD given by USE count like any other: the first
// Separator is drawn, later ones write their INACTIVE comment only, and a
// USE inside a skipped child writes nothing.
TEST(UseNodes, CountAsChildrenOfAnLod) {
    const std::string input = kHeader + kPoints + "DEF Near Separator {\n " + kFace +
                              "}\nDEF Far Separator {\n}\n" + "DEF Tri " + kFace +
                              "LOD {\n range [ 10, 20 ]\n USE Near\n USE Far\n" +
                              " Separator {\n  USE Tri\n }\n USE Near\n}\n";
    const std::string body =
        DefSeparator(t2, "Near", Face(t2)) + DefSeparator(t2, "Far", "") +
        DefFace(t1, "Tri", Face(t1)) +
        Use(t1, "Near",
            t1 + "/*** Start of ACTIVE Level of Detail (01) { ***/\n" + Push(t2) + Face(t2) +
                Pop(t2) + t1 + "/*** End of ACTIVE Level of Detail (01) } ***/\n") +
        Use(t1, "Far", t1 + "/*** INACTIVE Level of Detail (02) (IGNORED) ***/\n") + t1 +
        "/*** INACTIVE Level of Detail (03) (IGNORED) ***/\n" +
        Use(t1, "Near", t1 + "/*** INACTIVE Level of Detail (04) (IGNORED) ***/\n");
    Conversion run(input, {"-x"});
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.result.code, 0);
    EXPECT_EQ(ExpandedDrawingBody(run.code), body);
}

struct FailRow {
    const char* name;
    std::string input;
    std::string err;
    int code;
    std::string body;
};

TEST(UseNodes, UnknownNamesAreWarnedAndRecursionIsRefused) {
    const FailRow rows[] = {
        {"a name never defined draws nothing and the run goes on",
         kPoints + "USE Missing\n" + kFace, "Warning: USE of an undefined name ignored: Missing\n",
         0, Face(t1)},
        {"a name defined only after the USE is unknown there",
         kPoints + "USE Later\nDEF Later " + kFace,
         "Warning: USE of an undefined name ignored: Later\n", 0, DefFace(t1, "Later", Face(t1))},
        {"a USE inside its own Separator", "DEF Loop Separator {\n USE Loop\n}\n",
         "USE Loop stands inside its own definition (endless recursion)\n"
         "at line 3 of scene.wrl\n"
         "Error code 3 detected - aborted\n",
         3, t2 + "/*** Start of DEF: Loop { ***/\n" + Push(t2)},
        {"a USE inside its own Group, deeper down",
         "DEF Loop Group {\n Separator {\n  USE Loop\n }\n}\n",
         "USE Loop stands inside its own definition (endless recursion)\n"
         "at line 4 of scene.wrl\n"
         "Error code 3 detected - aborted\n",
         3, t1 + "/*** Start of DEF: Loop  { ***/\n" + Push(t2)},
        {"a USE inside its own definition in an unchosen Switch child is not drawn",
         "DEF Loop Switch {\n Separator {\n  USE Loop\n }\n}\n", "", 0,
         t1 + "/*** Start of DEF: Loop  { ***/\n" + t1 + "/*** End of DEF: Loop } ***/\n"},
    };
    for (const FailRow& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input, {"-x"});
        EXPECT_EQ(run.result.err, row.err);
        EXPECT_EQ(run.result.code, row.code);
        EXPECT_EQ(run.translated, row.body);
    }
}

// Groups named D0 to Dn, each drawing the one before: drawing Dn nests n USEs.
std::string UseChain(int n) {
    std::string text = kHeader + "DEF D0 Group {\n}\n";
    for (int k = 1; k <= n; ++k) {
        text += "DEF D" + std::to_string(k) + " Group {\n USE D" + std::to_string(k - 1) + "\n}\n";
    }
    return text;
}

TEST(UseNodes, NestingIsBounded) {
    Conversion fits(UseChain(kUseNestingLimit), {"-x"});
    EXPECT_EQ(fits.result.err, "");
    EXPECT_EQ(fits.result.code, 0);
    const std::string deepest = "/*** Start of USE: D0 { ***/\n";
    EXPECT_EQ(CountOf(fits.code, deepest), static_cast<std::size_t>(kUseNestingLimit));
    Conversion refused(UseChain(kUseNestingLimit + 1), {"-x"});
    EXPECT_EQ(refused.result.err,
              "USE nested deeper than 100 levels is not supported\n"
              "at line 305 of scene.wrl\n"  // the USE of the main pass that draws the chain
              "Error code 3 detected - aborted\n");
    EXPECT_EQ(refused.result.code, 3);
}

// Without -x a USE line is a line without a keyword, as it always was.
TEST(UseNodes, WithoutTheSwitchNothingIsDrawnAgain) {
    const std::string input = kHeader + kPoints + "DEF Tri " + kFace + "DEF Pair Separator {\n" +
                              " USE Tri\n}\nUSE Pair\nUSE Missing\n";
    Conversion run(input);
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.result.code, 0);
    EXPECT_EQ(ExpandedDrawingBody(run.code),
              DefFace(t1, "Tri", ClassicFace(t1)) + DefSeparator(t2, "Pair", ""));
}

TEST(UseNodes, ProgressLineNamesEachUse) {
    Conversion run(kHeader + kPoints + "DEF Tri " + kFace + "USE Tri\nUSE Missing\n", {"-x", "-d"});
    EXPECT_EQ(run.result.code, 0);
    EXPECT_EQ(CountOf(run.result.out, "USE Found!\n"), 2u);
}

// ---- nodes drawn again are calls of one function per context ------------

// The code file with its comment lines taken out: only the drawing remains.
std::string WithoutComments(const std::string& text) {
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        if (line.find("/***") == std::string::npos) kept += line;
        start = end;
    }
    return kept;
}

// Level 0 is a face set in a Separator; level n is a Separator that USEs
// level n-1 twice. Written out, level n holds 2^n copies of the face.
std::string DoublingScene(int levels) {
    std::string text = "Separator {\nDEF L0 Separator {\n" + kPoints + kFace + "}\n";
    for (int i = 1; i <= levels; ++i) {
        const std::string previous = "USE L" + std::to_string(i - 1) + "\n";
        text += "DEF L" + std::to_string(i) + " Separator {\n" + previous + previous + "}\n";
    }
    return text + "}\n";
}

std::string WrittenOut(int level) {
    if (level == 0) return "Separator {\n" + kPoints + kFace + "}\n";
    const std::string inner = WrittenOut(level - 1);
    return "Separator {\n" + inner + inner + "}\n";
}

std::string DoublingWrittenOut(int levels) {
    std::string text = "Separator {\n";
    for (int i = 0; i <= levels; ++i) text += WrittenOut(i);
    return text + "}\n";
}

// The code draws what the scene written out without USEs draws, statement
// for statement, with one function per level, and grows by the same number
// of bytes per level.
TEST(UseNodes, ADoublingChainIsOneFunctionPerLevel) {
    std::size_t sizes[7] = {};
    for (int levels = 1; levels <= 6; ++levels) {
        SCOPED_TRACE("levels " + std::to_string(levels));
        Conversion shared(kHeader + DoublingScene(levels), {"-x"});
        Conversion copies(kHeader + DoublingWrittenOut(levels), {"-x"});
        ASSERT_EQ(shared.result.code, 0) << shared.result.err;
        ASSERT_EQ(copies.result.code, 0) << copies.result.err;
        EXPECT_EQ(WithoutComments(ExpandedDrawingBody(shared.code)),
                  WithoutComments(testing::DrawingBody(copies.code)));
        EXPECT_EQ(testing::UseFunctionBodies(shared.code).size(), static_cast<std::size_t>(levels));
        EXPECT_EQ(CountOf(shared.code, "static void DrawSceneUse"), 2u * levels);
        sizes[levels] = shared.code.size();
    }
    for (int levels = 3; levels <= 6; ++levels) {
        EXPECT_EQ(sizes[levels] - sizes[levels - 1], sizes[2] - sizes[1]);
    }
}

// A USE'd Separator inside an unchosen Switch child in an LOD counts as an
// LOD child, as the Separator written out there does: the Separator after it
// is a skipped child in both.
TEST(UseNodes, AUseInAnUnchosenChildStillCountsAsAnLodChild) {
    const std::string part = "DEF Part Separator {\n " + kFace + "}\n";
    const std::string lod =
        "LOD {\n range [ 10 ]\n Switch {\n  whichChild -1\n  %s }\n"
        " Separator {\n  " +
        kBigPoints + "  " + kFace + " }\n}\n";
    auto withChild = [&](const std::string& child) {
        std::string text = lod;
        text.replace(text.find("%s"), 2, child);
        return kHeader + kPoints + part + text;
    };
    Conversion used(withChild("USE Part\n"), {"-x"});
    Conversion written(withChild("Separator {\n   " + kFace + "  }\n"), {"-x"});
    ASSERT_EQ(used.result.code, 0) << used.result.err;
    ASSERT_EQ(written.result.code, 0) << written.result.err;
    const std::string drawn = ExpandedDrawingBody(used.code);
    EXPECT_EQ(CountOf(drawn, "2.0000"), 0u);
    // The number in the comment follows how LOD children are counted; the
    // Separator after the Switch is the one skipped child either way.
    EXPECT_EQ(CountOf(drawn, "INACTIVE Level of Detail ("), 1u);
    EXPECT_EQ(WithoutComments(drawn), WithoutComments(testing::DrawingBody(written.code)));
}

struct ContextRow {
    const char* name;
    std::string input;      // after the header line; USEs of Part
    std::size_t functions;  // written
    std::size_t calls;      // of those functions in the code
};

// What the node's code depends on decides whether a USE calls a function
// written before: the same state gives one function, a different one its own.
TEST(UseNodes, OneFunctionPerContextOfAUse) {
    const std::string part = "DEF Part Separator {\n " + kFace + "}\n";
    const std::string red = "Material { diffuseColor 1 0 0 }\n";
    const ContextRow rows[] = {
        {"twice in the same state", kPoints + part + "USE Part\nUSE Part\n", 1, 2},
        {"the same state at another depth",
         kPoints + part + "USE Part\nSeparator {\n Separator {\n  USE Part\n }\n}\n", 1, 2},
        {"after another Material", kPoints + part + "USE Part\n" + red + "USE Part\n", 2, 2},
        {"after the same Material drawn again",
         kPoints + "DEF Red " + red + part + "USE Part\nUSE Red\nUSE Part\n", 1, 2},
        {"after other points", kPoints + part + "USE Part\n" + kBigPoints + "USE Part\n", 2, 2},
        {"after the same points read again",
         "DEF P " + kPoints + part + "USE Part\nUSE P\nUSE Part\n", 1, 2},
        {"after another vertex ordering",
         kPoints + part + "USE Part\nShapeHints { vertexOrdering CLOCKWISE }\nUSE Part\n", 2, 2},
        {"a face set on its own", kPoints + "DEF Tri " + kFace + "USE Tri\nUSE Tri\n", 1, 2},
        {"a shape on its own", "DEF Box Cube { }\nUSE Box\n" + red + "USE Box\n", 2, 2},
        {"after another NormalBinding",
         kPoints + "DEF Lit Separator {\n Normal { vector [ 0 0 1, 1 0 0 ] }\n"
                   " IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] normalIndex [ 1, 0, 1, -1 ] }\n}\n"
                   "USE Lit\nNormalBinding { value PER_FACE_INDEXED }\nUSE Lit\n",
         2, 2},
        {"inside Switches of other choices, where its own Switch takes theirs",
         "DEF Part Separator {\n Switch {\n  whichChild -2\n  Cube { }\n  Sphere { }\n }\n}\n"
         "Switch {\n whichChild 0\n USE Part\n}\nSwitch {\n whichChild 0\n USE Part\n}\n"
         "Switch {\n whichChild 1\n Info { }\n USE Part\n}\n",
         2, 3},
    };
    for (const ContextRow& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input, {"-x"});
        ASSERT_EQ(run.result.code, 0) << run.result.err;
        EXPECT_EQ(testing::UseFunctionBodies(run.code).size(), row.functions);
        EXPECT_EQ(CountOf(testing::DrawingBody(run.code), "DrawSceneUse"), row.calls);
    }
}

// A node whose effect goes on after it is read again where it is used, as
// before: no function is written for it.
TEST(UseNodes, PropertiesAndGroupsAreReadAgain) {
    const std::string group = "DEF G Group {\n " + kBigPoints + "}\n";
    const Row rows[] = {
        {"a Material", "DEF Red Material { diffuseColor 1 0 0 }\n" + kPoints + "USE Red\n" + kFace,
         t1 + "/*** DEF: Red (Material *MatScene0000) ***/\n" + Use(t1, "Red", "") +
             Face(t1, "1.0000", Materials(t1, "0000", "25.6000"))},
        {"a Coordinate3", "DEF Big " + kBigPoints + kPoints + "USE Big\n" + kFace,
         t1 + "/*** DEF: Big (Coordinate3) ***/\n" + Use(t1, "Big", "") + Face(t1, "2.0000")},
        {"a Transform", "DEF Move Transform { translation 1 2 3 }\nUSE Move\n",
         t1 + "/*** Start of DEF: Move (Transform) { ***/\n" + t1 +
             "glTranslatef(1.0000, 2.0000, 3.0000);\n" + t1 +
             "/*** End of DEF: Move (Transform) } ***/\n" +
             Use(t1, "Move", t1 + "glTranslatef(1.0000, 2.0000, 3.0000);\n")},
        {"a Group whose points stay in force", kPoints + group + "USE G\n" + kFace,
         t1 + "/*** Start of DEF: G  { ***/\n" + t1 + "/*** End of DEF: G } ***/\n" +
             Use(t1, "G", "") + Face(t1, "2.0000")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input, {"-x", "-it"});
        EXPECT_EQ(run.result.err, "");
        ASSERT_EQ(run.result.code, 0);
        EXPECT_EQ(testing::DrawingBody(run.code), row.body);
        EXPECT_EQ(CountOf(run.code, "DrawSceneUse"), 0u);
    }
}

// Under -va a face set's arrays, and a MatrixTransform's matrix, belong to
// the function: every call names the same ones.
TEST(UseNodes, ArraysAndMatricesOfAnInstanceAreWrittenOnce) {
    const std::string input = kHeader + kPoints + "DEF Part Separator {\n" +
                              " MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1 }\n " +
                              kFace + "}\nUSE Part\nSeparator {\n USE Part\n}\nUSE Part\n";
    Conversion run(input, {"-x", "-va", "-it"});
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    // The definition where it stands, and one function for the three USEs.
    EXPECT_EQ(CountOf(run.data, "GLfloat vertScene"), 2u);
    EXPECT_EQ(CountOf(run.data, "GLfloat matrixScene"), 2u);
    EXPECT_EQ(CountOf(run.header, "extern GLfloat vertScene"), 2u);
    EXPECT_EQ(CountOf(testing::DrawingBody(run.code), "DrawSceneUse0000();"), 3u);
    const std::string expanded = ExpandedDrawingBody(run.code);
    EXPECT_EQ(CountOf(expanded, "glInterleavedArrays(GL_N3F_V3F, 0, vertScene0001);"), 3u);
    EXPECT_EQ(CountOf(expanded, "glMultMatrixf(matrixScene01);"), 3u);
}

// The functions are declared between the include lines and the drawing
// function and defined after it, each once.
TEST(UseNodes, FunctionsAreDeclaredBeforeAndDefinedAfterTheDrawingFunction) {
    Conversion run(kHeader + kPoints + "DEF Tri " + kFace + "USE Tri\n", {"-x"});
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    const std::size_t declared =
        run.code.find("\n\nstatic void DrawSceneUse0000(void);\n\nvoid DrawScene(void)\n{\n");
    const std::size_t closed = run.code.find("\tglPopAttrib();\n}\n");
    const std::size_t defined = run.code.find("}\n\nstatic void DrawSceneUse0000(void)\n{\n");
    ASSERT_NE(declared, std::string::npos);
    ASSERT_NE(closed, std::string::npos);
    EXPECT_EQ(defined, closed + std::string("\tglPopAttrib();\n").size());
    const std::string end = "\tglEnd();\n}\n";
    ASSERT_GT(run.code.size(), end.size());
    EXPECT_EQ(run.code.substr(run.code.size() - end.size()), end);
    EXPECT_EQ(testing::UseFunctionBodies(run.code).at("DrawSceneUse0000"), Face(t1));
}

struct WordRow {
    const char* name;
    const char* line;
    int column;  // of "USE", -1 when the line holds none
    const char* useName;
};

TEST(UseNodes, FindUseTakesTheWordAndTheNameAfterIt) {
    const WordRow rows[] = {
        {"alone on its line", "\t\tUSE Body\n", 2, "Body"},
        {"after other text", "material USE Red\n", 9, "Red"},
        {"name ends at a brace", "USE Arm}\n", 0, "Arm"},
        {"name with any other characters", "USE a*/b-1.x\n", 0, "a*/b-1.x"},
        {"part of a longer word", "MOUSE Trap\n", -1, ""},
        {"followed by more letters", "USES Trap\n", -1, ""},
        {"without a name on the line", "USE\n", -1, ""},
        {"a later word counts when the first is no USE", "REUSE x USE y\n", 8, "y"},
    };
    for (const WordRow& row : rows) {
        SCOPED_TRACE(row.name);
        const UseMark mark = FindUse(row.line);
        EXPECT_EQ(mark.at == nullptr ? -1 : static_cast<int>(mark.at - row.line), row.column);
        EXPECT_EQ(mark.name, row.useName);
        if (mark.at != nullptr) {
            EXPECT_EQ(mark.column, row.column);
        }
    }
}

TEST(UseNodes, FirstDefNameIsTheWordAfterDef) {
    EXPECT_EQ(FirstDefName("DEF Body "), "Body");
    EXPECT_EQ(FirstDefName("\tDEF\tBody\t"), "Body");
    EXPECT_EQ(FirstDefName("DEF Arm{"), "Arm");
    EXPECT_EQ(FirstDefName("UNDEF Body "), "");
    EXPECT_EQ(FirstDefName("DEFAULT Body "), "");
    EXPECT_EQ(FirstDefName("DEF "), "");
}

}  // namespace
}  // namespace meshcode

namespace meshcode {
namespace {

// The DEFs a scene records have a ceiling: one more ends the translation
// with code 6 and a message, before the memory they keep runs out. A USE
// read again records nothing new.
TEST(UseNodes, DefinitionsStopAtTheirCeiling) {
    struct Row {
        const char* name;
        const char* scene;
        ErrorCode code;
        const char* err;
    };
    const Row rows[] = {
        {"two names", "DEF A Info { }\nDEF B Info { }\nUSE A\nUSE B\nUSE A\n", Ok, ""},
        {"a name given twice counts twice", "DEF A Info { }\nDEF A Info { }\nDEF A Info { }\n",
         WorkArrayFull, "More than 2 DEF names in one scene are not supported\n"},
        {"a DEF inside a USE'd node",
         "DEF A Separator {\n DEF B Info { }\n}\nUSE A\nUSE A\nDEF C Info { }\n", WorkArrayFull,
         "More than 2 DEF names in one scene are not supported\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options options;
        options.wholeScene = true;
        testing::TestRun test(std::string("#VRML V1.0 ascii\n") + row.scene, options);
        test.run.definitionCeiling = 2;
        EXPECT_EQ(TranslateNodes(test.run, nullptr), row.code);
        EXPECT_EQ(test.Err(), row.err);
    }
}

// The functions written for USE'd nodes, and the Materials whose arrays a
// USE may name, have ceilings (set small here): one more ends the
// translation with code 6 and a message. A USE drawn again in the same
// context calls its function and makes no new one; a Material read again
// records nothing new.
TEST(UseNodes, FunctionsAndMaterialsStopAtTheirCeilings) {
    struct Row {
        const char* name;
        const char* scene;
        ErrorCode code;
        const char* err;
    };
    const char* const boxes =
        "DEF A Separator {\n Cube { }\n}\nDEF B Separator {\n Sphere { }\n}\n";
    const std::string again = std::string(boxes) + "USE A\nUSE A\nUSE B\nUSE B\n";
    const std::string third =
        std::string(boxes) + "DEF C Separator {\n Cone { }\n}\n" + "USE A\nUSE B\nUSE C\n";
    const std::string materials =
        "DEF R Material { diffuseColor 1 0 0 }\nDEF G Material { diffuseColor 0 1 0 }\n"
        "USE R\nUSE G\nUSE R\n";
    const std::string moreMaterials = materials + "Material { diffuseColor 0 0 1 }\n";
    const Row rows[] = {
        {"two functions, each called twice", again.c_str(), Ok, ""},
        {"a third function", third.c_str(), WorkArrayFull,
         "More than 2 functions for USE in one scene are not supported\n"},
        {"two Materials read again", materials.c_str(), Ok, ""},
        {"a third Material", moreMaterials.c_str(), WorkArrayFull,
         "More than 2 Material nodes in one scene are not supported\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options options;
        options.wholeScene = true;
        testing::TestRun test(std::string("#VRML V1.0 ascii\n") + row.scene, options);
        test.run.useFunctionCeiling = 2;
        test.run.materialBlockCeiling = 2;
        EXPECT_EQ(TranslateNodes(test.run, nullptr), row.code);
        EXPECT_EQ(test.Err(), row.err);
    }
}

}  // namespace
}  // namespace meshcode
