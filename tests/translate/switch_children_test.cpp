/*
 * Checks that under -x a Switch translates just the child its whichChild selects, and that without
 * -x it translates its children one and all. The helpers come in pairs: one writes a child as
 * scene input, the other writes the statements expected for it, and both scale the triangle by the
 * same number so that the output shows which child was drawn. The tests join these pieces into a
 * scene, convert it and compare the body of the drawing function as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "translate/scene_text.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::ExpandedDrawingBody;
using namespace testing::scene;

// Child k of the test Switches: a Separator drawing the triangle scaled by k + 1.
std::string Child(int k) {
    // Each child brings its own points, so its output does not depend on whether its siblings were
    // read. Child(1) spans 0 0 0, 2 0 0 and 0 2 0.
    const std::string s = std::to_string(k + 1);
    return " Separator {\n  Coordinate3 { point [ 0 0 0, " + s + " 0 0, 0 " + s + " 0 ] }\n  " +
           kFace + " }\n";
}

// The filler is two tabs because the child's Separator opens one level below the drawing function,
// and the Switch around it adds no depth. Drawn(1) holds the coordinate 2.0000, matching Child(1).
std::string Drawn(int k) { return Push(t2) + Face(t2, std::to_string(k + 1) + ".0000") + Pop(t2); }

// A Switch of three children with the given field line.
std::string ThreeChildren(const std::string& field) {
    // The field has to bring its own line end; an empty string leaves whichChild out altogether.
    return "Switch {\n" + field + Child(0) + Child(1) + Child(2) + "}\n";
}

struct Row {
    const char* name;
    std::string input;  // after the header line
    std::string body;   // the drawing function's translated statements
};

TEST(SwitchChildren, DrawOnlyTheChosenChild) {
    // The argument of Child sets the size of the triangle, not its position in the Switch. In the
    // camera row PerspectiveCamera is child 0, so Child(1) stands at position 1 and is drawn. In
    // the row with USE children, position 1 is USE A, an empty Group, so just its pair of comments
    // appears.
    const Row rows[] = {
        {"no whichChild: none", ThreeChildren(""), ""},
        {"whichChild -1: none", ThreeChildren(" whichChild -1\n"), ""},
        {"whichChild 0: the first", ThreeChildren(" whichChild 0\n"), Drawn(0)},
        {"whichChild 1: the second", ThreeChildren(" whichChild 1\n"), Drawn(1)},
        {"whichChild 2: the last", ThreeChildren(" whichChild 2\n"), Drawn(2)},
        {"whichChild -3: all", ThreeChildren(" whichChild -3\n"), Drawn(0) + Drawn(1) + Drawn(2)},
        {"a child beyond the last: none", ThreeChildren(" whichChild 3\n"), ""},
        {"whichChild on the keyword line", "Switch { whichChild 1\n" + Child(0) + Child(1) + "}\n",
         Drawn(1)},
        {"a node without a row of its own is a child too",
         "Switch {\n whichChild 1\n PerspectiveCamera {\n  position 0 0 1\n }\n" + Child(1) + "}\n",
         Drawn(1)},
        {"a DEF on a line of its own is no child",
         "Switch {\n whichChild 1\n DEF Front\n PerspectiveCamera { }\n" + Child(1) + "}\n",
         Drawn(1)},
        {"the chosen child's properties stay in force after the Switch",
         kPoints + "Switch {\n whichChild 1\n " + kBigPoints +
             " Coordinate3 { point [ 0 0 0, 3 0 0, 0 3 0 ] }\n}\n" + kFace,
         Face(t1, "3.0000")},
        {"names inside an unchosen child write nothing; the Switch's own name is written",
         kPoints +
             "DEF Sw Switch {\n whichChild 1\n DEF Hidden Separator {\n  DEF G Group {\n"
             "  }\n  DEF Tri " +
             kFace + " }\n DEF Shown " + kFace + "}\n",
         t1 + "/*** Start of DEF: Sw  { ***/\n" + DefFace(t1, "Shown", Face(t1)) + t1 +
             "/*** End of DEF: Sw } ***/\n"},
        {"a Switch inside an unchosen child draws nothing, whatever it chooses",
         "Switch {\n whichChild 1\n Switch {\n  whichChild 0\n" + Child(0) + " }\n" + Child(1) +
             "}\n",
         Drawn(1)},
        {"a Switch inside the chosen child chooses among its own children",
         "Switch {\n whichChild 0\n Group {\n  Switch {\n   whichChild 1\n" + Child(0) + Child(1) +
             "  }\n" + Child(2) + " }\n}\n",
         Drawn(1) + Drawn(2)},
        {"USE children are chosen like others",
         kPoints + "DEF A Group {\n}\nDEF B " + kFace +
             "Switch {\n whichChild 1\n USE B\n USE A\n USE B\n}\n",
         t1 + "/*** Start of DEF: A  { ***/\n" + t1 + "/*** End of DEF: A } ***/\n" +
             DefFace(t1, "B", Face(t1)) + Use(t1, "A", "")},
        {"a node kept in an unchosen child is drawn where it is USE'd",
         "Switch {\n DEF Kept Separator {\n " + kPoints + " " + kFace + " }\n}\nUSE Kept\n",
         Use(t1, "Kept", Push(t2) + Face(t2) + Pop(t2))},
        {"a USE'd Switch chooses again", "DEF Sw " + ThreeChildren(" whichChild 2\n") + "USE Sw\n",
         t1 + "/*** Start of DEF: Sw  { ***/\n" + Drawn(2) + t1 + "/*** End of DEF: Sw } ***/\n" +
             Use(t1, "Sw", Drawn(2))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input, {"-x"});
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.result.code, 0);
        // A USE'd Separator is written as a call of a separate function, so the body is compared
        // with such calls expanded to the statements they stand for.
        EXPECT_EQ(ExpandedDrawingBody(run.code), row.body);
    }
}

// Only the chosen child's Material writes arrays and counts a block number.
TEST(SwitchChildren, UnchosenMaterialsWriteNoArrays) {
    // The three colours differ so that the data shows which Material was read: whichChild 1 must
    // give the green one.
    const std::string input =
        kHeader + kPoints + "Switch {\n whichChild 1\n Material { diffuseColor 1 0 0 }\n" +
        " Material { diffuseColor 0 1 0 }\n Material { diffuseColor 0 0 1 }\n}\n" + kFace;
    Conversion run(input, {"-x"});
    EXPECT_EQ(run.result.code, 0);
    EXPECT_EQ(CountOf(run.data, "GLfloat diffMatScene"), 1u);
    // Block 0000 shows that the red Material before the chosen one used up no number.
    EXPECT_NE(run.data.find("diffMatScene0000[]=\n{\n\t0.0000, 1.0000, 0.0000, 1.0000\n"),
              std::string::npos);
    // The chosen Material stays in force after the Switch, so the face set names its arrays. The
    // shininess is the VRML default 0.2 times 128, which is 25.6000.
    EXPECT_EQ(ExpandedDrawingBody(run.code), Face(t1, "1.0000", Materials(t1, "0000", "25.6000")));
}

// Without -x every child is translated, as it always was.
TEST(SwitchChildren, WithoutTheSwitchEveryChildIsTranslated) {
    Conversion run(kHeader + ThreeChildren(" whichChild 1\n"));
    EXPECT_EQ(run.result.code, 0);
    std::string all;
    for (int k = 0; k < 3; ++k) {
        // The expected face comes from ClassicFace, which lacks the two-sided drawing lines that
        // -x adds when a scene has no ShapeHints.
        all += Push(t2) + ClassicFace(t2, std::to_string(k + 1) + ".0000") + Pop(t2);
    }
    EXPECT_EQ(ExpandedDrawingBody(run.code), all);
}

}  // namespace
}  // namespace meshcode
